// Shifting every live object by the loop wrap of the camera step
// (Camera.wrap_shift_x / _y, only in a frame with Camera.wrapped = 1).
#pragma once

// Player shots of slots [first, end).
void ShiftPlayerShots(int first, int end);
// Enemies of slots [first, end) with their listed parts.
void ShiftEnemies(int first, int end);
// Enemy bullets of slots [first, end); their end points stay.
void ShiftEnemyBullets(int first, int end);
void ShiftMissiles();
void ShiftEffectLayer(int layer);
void ShiftItems();
