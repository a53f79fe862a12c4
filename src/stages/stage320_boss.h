// The flying boss of stages 320 and 520.
#pragma once

struct Enemy;

// Chooses the body's next dive target (types 0..7, around the player) or its
// charge through the player (type 10) and sets the flight toward it.
void SetStage320DiveTarget(short type, Enemy* body);
