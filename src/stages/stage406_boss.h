// The flight of the bursting missiles that the stage-406 pods and the
// stage-412 launchers and hands fire: they cruise, slow down and burst.
#pragma once

struct Missile;

// One flying frame: moves by speed along the angle, animates, cruises 12
// frames, slows toward scratch_real[1] and is set to burst after
// ScaleByDifficulty(80) frames (the flash effect 18 frames before). The move
// is swept with a box of the given half size; a contact stops it there.
void FlyBurstingMissile(Missile* missile, short flash_effect, int box);
