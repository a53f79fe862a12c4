// The frame of every enemy of the room: the band pass with body contact,
// one enemy's frame (kind routine, parts, census, wake and sleep, map-cell
// bookkeeping, player shots, boss counter) and the drawing of an enemy with
// its parts.
#pragma once

#include <cstdint>

struct Enemy;
struct EnemyPart;

// One pass over the slots [start_slot, *band_end) with body contact. The end
// is re-read every step (enemies spawned meanwhile run in the same pass) and
// lowered to the last live slot + 1 when nothing raised it during the pass.
void UpdateEnemyBand(int start_slot, int16_t* band_end);

// One frame of one enemy; late_pass is 0 in the band pass, 1 in the
// late-update pass of blocks and platforms.
void UpdateEnemy(Enemy* enemy, uint8_t late_pass);

// Wake and sleep of an enemy that was not placed from the map.
void UpdateEnemyWakeState(Enemy* enemy);

// Removes the enemy (state 0) when it and all its visible parts are outside
// the view; 1 when it was removed, else 0.
int DespawnEnemyIfOffScreen(Enemy* enemy);

// Draws the enemy with its back and front parts.
void DrawEnemy(Enemy* enemy);
// Draws one part of that enemy.
void DrawEnemyPart(Enemy* enemy, EnemyPart* part);

// The enemy kind dispatcher: runs the kind routine of the enemy's kind for
// the current area or stage code (nothing for unlisted kinds).
void RunEnemyKind(Enemy* enemy);

// Player shots against one enemy (the enemy's hit test with the pierce rules).
void TestPlayerShotsVsEnemy(Enemy* enemy);

// Shared by the enemy and the part hit tests.
// The next player-shot slot to test after `slot` (-1 starts): slot 0 while
// group 0 is in use, then slots 1 up to group 1's end, then 97 up to group
// 2's end; -1 after the last.
int NextPlayerShotSlot(int slot);
// A hit spark of the given effect kind in the front layer.
void SpawnShotSpark(double x, double y, int kind);
// The pierce rules of shot s after a circle hit at (hx, hy) on a target
// that had h0 hit points (hp after the hit, m its dash mark before it).
void ApplyShotPierce(int s, int h0, int hp, int m, double hx, double hy);
// A beam that hit with result r at (ex, ey) is cut there unless the hit
// destroys the target (r is -1 for a target that cannot be destroyed).
void CutBeamIfStopped(int s, int r, double ex, double ey);
