// Pieces of the stage-119 pair that the stage-320 boss shares.
#pragma once

struct Enemy;
struct EnemyPart;

// The rear leg of a two-legged body (the one drawn behind it) bobs its owner
// with the stride, holds it briefly on landing and sets its sway.
void BobOwnerWithRearLeg(EnemyPart* leg, Enemy* owner);
