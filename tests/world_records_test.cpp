/*
 * Checks that each per-record reset function overwrites a struct filled with the byte 0x5A with
 * fixed starting values, and that the age counter wraps. Filling with the pattern first means any
 * field that reset skipped would show as pattern bytes rather than a lucky zero.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "world/pools.h"

TEST(WorldRecords, EnemyResetValuesAndSlotKept) {
  Enemy e;
  std::memset(&e, 0x5A, sizeof(e));
  e.slot = 321;
  ResetEnemy(&e);
  // ResetEnemy keeps the slot field, so a reset record still knows its position in the pool.
  EXPECT_EQ(e.slot, 321);
  EXPECT_EQ(e.state, 0);
  EXPECT_EQ(e.collision_mode, 2);
  EXPECT_EQ(e.alpha, 255);
  EXPECT_EQ(e.brightness, 255);
  EXPECT_EQ(e.scale_pct, 100.0);
  EXPECT_EQ(e.awake, 1);
  EXPECT_EQ(e.can_sleep, 1);
  EXPECT_EQ(e.touchable, 1);
  EXPECT_EQ(e.cell_x, -1);
  EXPECT_EQ(e.cell_y, -1);
  EXPECT_EQ(e.target_facing, -1);
  EXPECT_EQ(e.late_slot, -1);
  EXPECT_EQ(e.crouch, 0);
  EXPECT_EQ(e.ref_x, 0.0);
  for (int i = 0; i < ENEMY_CIRCLES; ++i) EXPECT_EQ(e.hit_radius[i], -1);
  for (int i = 0; i < ENEMY_MAX_BACK_PARTS; ++i) EXPECT_EQ(e.back_parts[i], -1);
  for (int i = 0; i < ENEMY_MAX_FRONT_PARTS; ++i) EXPECT_EQ(e.front_parts[i], -1);
  // OR-ing the two 16-entry scratch tables checks that both are zero in one comparison.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(e.scratch_table_a[i] | e.scratch_table_b[i], 0);
}

TEST(WorldRecords, PartBulletMissileResetValues) {
  EnemyPart p;
  std::memset(&p, 0x5A, sizeof(p));
  ResetEnemyPart(&p);
  EXPECT_EQ(p.owner, nullptr);
  EXPECT_EQ(p.parent, nullptr);
  EXPECT_EQ(p.separate_target, 1);
  EXPECT_EQ(p.collision_mode, 0);
  EXPECT_EQ(p.brightness_override, -1);
  EXPECT_EQ(p.brightness, 255);
  EXPECT_EQ(p.scale_pct, 100.0);
  EXPECT_EQ(p.alpha, 255);
  for (int i = 0; i < PART_CIRCLES; ++i) EXPECT_EQ(p.hit_radius[i], -1);

  EnemyBullet b;
  std::memset(&b, 0x5A, sizeof(b));
  ResetEnemyBullet(&b);
  EXPECT_EQ(b.owner_part, nullptr);
  EXPECT_EQ(b.terrain_mode, 1);
  EXPECT_EQ(b.harmful, 1);
  EXPECT_EQ(b.blend, 0);
  EXPECT_EQ(b.alpha, 255);
  EXPECT_EQ(b.damage, 60);
  EXPECT_EQ(b.scale_pct, 100.0);
  EXPECT_EQ(b.end_x, -999999.0);
  EXPECT_EQ(b.end_y, -999999.0);
  EXPECT_EQ(b.beam_picture, -1);
  EXPECT_EQ(b.beam_half_width, -1);
  EXPECT_EQ(b.limit_b, 0.0);
  for (int i = 0; i < BULLET_CIRCLES; ++i) EXPECT_EQ(b.hit_radius[i], -1);

  Missile m;
  std::memset(&m, 0x5A, sizeof(m));
  ResetMissile(&m);
  EXPECT_EQ(m.hits_terrain, 1);
  EXPECT_EQ(m.collision_mode, 2);
  EXPECT_EQ(m.contact_damage, 100);
  EXPECT_EQ(m.brightness, 255);
  EXPECT_EQ(m.phase, 0);
  EXPECT_EQ(m.counter, 0);
  EXPECT_EQ(m.scratch_int[0], 0);
  for (int i = 0; i < MISSILE_CIRCLES; ++i) EXPECT_EQ(m.hit_radius[i], -1);
}

// NextAge adds one up to 268435454 and then returns 0 rather than going higher, so an age never
// turns negative.
TEST(WorldRecords, AgeWrapsToZeroAndNeverNegative) {
  EXPECT_EQ(NextAge(268435453), 268435454);
  EXPECT_EQ(NextAge(268435454), 0);
  EXPECT_EQ(NextAge(0), 1);
}
