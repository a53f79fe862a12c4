// The enemy bullet pass: each bullet's kind routine, then the rules every
// bullet shares (the player's body circles, the rolling-dash cancel, the
// terrain sweep, the view edge and the carrying part), the drawing, and the
// laser step the beam kinds share.
#pragma once

#include <cstdint>

#include "world/records.h"

// EnemyBullet.kind. 12 is a second number of the small shot.
enum BulletKind {
  BULLET_KIND_ACCEL = 0,
  BULLET_KIND_STRAIGHT = 1,
  BULLET_KIND_BLAST = 2,
  BULLET_KIND_STRAIGHT_LARGE = 3,
  BULLET_KIND_LOB = 4,
  BULLET_KIND_SMALL = 5,
  BULLET_KIND_BOMB = 6,
  BULLET_KIND_ACCEL_BLAST = 7,
  BULLET_KIND_LASER_GLOW = 8,
  BULLET_KIND_LASER = 9,
  BULLET_KIND_STRAIGHT_BIG = 10,
  BULLET_KIND_HEAVY_LOB = 11,
  BULLET_KIND_SMALL_B = 12,
  BULLET_KIND_LASER_PLAIN = 13,
  BULLET_KIND_DEBRIS_WALL = 14,
  BULLET_KIND_DEBRIS = 15,
  BULLET_KIND_AREA_A = 16,
  BULLET_KIND_AREA_B = 17,
  BULLET_KIND_AREA_C = 18,
  BULLET_KIND_BLAST_SMALL = 19,
  BULLET_KIND_STAGE_A = 20,
  BULLET_KIND_STAGE_B = 21,
  BULLET_KIND_STAGE_C = 22,
  BULLET_KIND_STAGE_D = 23,
  BULLET_KIND_STAGE_E = 24,
  BULLET_KIND_STAGE_F = 25,
};

// One pass over a half: slots from start while below *used_count, which is
// read again before every step (a bullet spawned during the pass into a
// higher slot runs in the same pass). Afterwards the count drops to one past
// the last live slot, unless a spawn raised it during the pass.
void UpdateEnemyBullets(int start, int16_t* used_count);
// The kind routine of the bullet, chosen by kind, area and stage code.
void RunBulletKind(EnemyBullet* bullet);
void DrawEnemyBullet(EnemyBullet* bullet);
// The step of a laser held by its owner part; a negative glow kind spawns no
// glow bullets.
void UpdateLaserBeam(EnemyBullet* bullet, short glow_kind, double growth, double trace_step);
