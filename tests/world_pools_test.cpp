/*
 * Exercises the world object pools: enemies spread over four slot bands, enemy parts kept in back
 * and front lists of an owner, bullets split into two halves, missiles, and the ResetWorld call
 * that returns all of them and related world state to their starting values. Each test first calls
 * FreshWorld so pools, camera and a 64 by 32 room that scrolls both ways begin from a known state.
 * It then drives the spawn functions and checks slot choice, copied fields and refusals. The band,
 * half and missile end counters are shared state that each spawn moves to one past the slot it
 * used, and a refused spawn must leave them unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "core/balance.h"
#include "core/input.h"
#include "core/globals.h"
#include "player/player.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

// Trig tables are rebuilt so g_cos_table is filled before any bullet velocity is compared against
// it. Both scroll flags set give the wake margins 256 and 512 checked below. The status bar flag
// is cleared after ResetWorld because ResetWorld sets it to 2, as the last test shows.
void FreshWorld() {
  BuildTrigTables();
  ResetWorld();
  g_camera = Camera();
  g_stage_map.width = 64;
  g_stage_map.height = 32;
  g_stage_map.scrolls_x = 1;
  g_stage_map.scrolls_y = 1;
  g_status_bar_hidden = 0;
}

// The code picks both band and kind: 70 and -70 fill band 1 from slot 192, 130 goes to band 2 at
// 384, 200 and 229 go to band 3 from 576, and 10 lands in band 0 at slot 0 as an untouchable kind
// 10. Codes 230, 999, -999, INT_MIN and 102 get no slot.
TEST(WorldPools, SpawnEnemyBandsKindsAndRefusals) {
  FreshWorld();
  struct Case {
    int code;
    int slot;  // -1: refused
    int kind;
    int touchable;
  } cases[] = {
      {70, 192, 6, 1},    {-70, 193, 6, 1},  {200, 576, 8, 1}, {10, 0, 10, 0},
      {130, 384, 2, 1},   {229, 577, 37, 1},  // the last kind of the list
      {230, -1, 0, 0},    {999, -1, 0, 0},   {-999, -1, 0, 0}, {INT_MIN, -1, 0, 0},
      {102, -1, 0, 0},  // kind 38 in band 1
  };
  // The random draw count is taken before the loop so the final check proves that no spawn,
  // refused or not, consumed a number.
  const unsigned long long draws = GameRandCount();
  for (const Case& c : cases) {
    Enemy* e = SpawnEnemy(c.code, 0, 100.0, 50.0, 256, -1, -1, 0, 0);
    if (c.slot < 0) {
      EXPECT_EQ(e, nullptr) << c.code;
      continue;
    }
    ASSERT_NE(e, nullptr) << c.code;
    EXPECT_EQ(e - g_enemies, c.slot) << c.code;
    EXPECT_EQ(e->slot, c.slot);
    EXPECT_EQ(e->kind, c.kind) << c.code;
    EXPECT_EQ(e->touchable, c.touchable) << c.code;
    EXPECT_EQ(e->state, ENEMY_STATE_NEW);
    EXPECT_EQ(e->draw_angle, 256);
    EXPECT_EQ(e->heading, 256.0);
    EXPECT_EQ(e->size, 32.0);
    EXPECT_EQ(e->wake_margin_x, 256.0);
    EXPECT_EQ(e->wake_margin_y, 512.0);
  }
  // Each band end is one past the highest slot handed out: slot 0 gives 1, slots 192 and 193 give
  // 194, 384 gives 385, and 576 and 577 give 578.
  EXPECT_EQ(g_enemy_band_ends[0], 1);
  EXPECT_EQ(g_enemy_band_ends[1], 194);
  EXPECT_EQ(g_enemy_band_ends[2], 385);
  EXPECT_EQ(g_enemy_band_ends[3], 578);
  EXPECT_EQ(GameRandCount(), draws);  // spawning never draws random numbers
}

// Band 1 (slots 192..383) is filled, so codes 64 and 101 must be refused rather than spill into
// slot 0, 384 or 576, and no band end may move.
TEST(WorldPools, FullBandRefusedOthersUntouched) {
  FreshWorld();
  for (int i = 192; i < 384; ++i) g_enemies[i].state = ENEMY_STATE_ACTIVE;
  const int16_t ends[4] = {g_enemy_band_ends[0], g_enemy_band_ends[1], g_enemy_band_ends[2],
                           g_enemy_band_ends[3]};
  EXPECT_EQ(SpawnEnemy(64, 0, 0, 0, 0, -1, -1, 0, 0), nullptr);
  EXPECT_EQ(SpawnEnemy(127 - 26, 0, 0, 0, 0, -1, -1, 0, 0), nullptr);
  for (int b = 0; b < 4; ++b) EXPECT_EQ(g_enemy_band_ends[b], ends[b]);
  EXPECT_EQ(g_enemies[0].state, 0);
  EXPECT_EQ(g_enemies[384].state, 0);
  EXPECT_EQ(g_enemies[576].state, 0);
}

// A negative second argument forces a slot relative to the band start: -3 with code 64 gives 192 +
// 3 = 195. That slot is reset even though it was active, so hp 77 becomes 0.
TEST(WorldPools, ForcedSlotsOffsetsAndMapCells) {
  FreshWorld();
  g_enemies[195].state = ENEMY_STATE_ACTIVE;
  g_enemies[195].hp = 77;
  Enemy* e = SpawnEnemy(64, -3, 0, 0, 0, -1, -1, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e - g_enemies, 195);
  EXPECT_EQ(e->frame, 0);
  EXPECT_EQ(e->hp, 0);  // the forced slot was reset
  // a forced slot at or beyond the band end, or below its start: nothing
  EXPECT_EQ(SpawnEnemy(64, -192, 0, 0, 0, -1, -1, 0, 0), nullptr);
  // -192 would reach slot 384, which is already the next band, and -1 with offset -10 would be 192
  // + 1 - 10 = 183, below band 1; both return null.
  EXPECT_EQ(SpawnEnemy(64, -1, 0, 0, 0, -1, -1, 0, -10), nullptr);
  // the search starts at the offset; a negative offset never reads before slot 0
  EXPECT_EQ(SpawnEnemy(3, 5, 0, 0, 0, -1, -1, 0, 10) - g_enemies, 10);
  // A positive second argument is kept as the frame, so the enemy that code 3 placed at offset 10
  // in band 0 has frame 5.
  EXPECT_EQ(g_enemies[10].frame, 5);
  // The large negative offsets are clamped to the band start: -300 in band 0 gives slot 0, and
  // -100 in band 1 gives 192. An offset of 200 from band 0 runs past its last slot 191 and is
  // refused.
  EXPECT_EQ(SpawnEnemy(3, 0, 0, 0, 0, -1, -1, 0, -300) - g_enemies, 0);
  EXPECT_EQ(SpawnEnemy(70, 0, 0, 0, 0, -1, -1, 0, -100) - g_enemies, 192);
  EXPECT_EQ(SpawnEnemy(3, 0, 0, 0, 0, -1, -1, 0, 200), nullptr);  // offset past the band

  // wake margins follow the scroll flags
  g_stage_map.scrolls_x = 0;
  // With scrolls_x cleared the horizontal wake margin becomes -1, while the vertical margin stays
  // 512 because scrolls_y is still set.
  g_stage_map.scrolls_y = 1;
  e = SpawnEnemy(70, 0, 0, 0, 0, -1, -1, 0, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->wake_margin_x, -1.0);
  EXPECT_EQ(e->wake_margin_y, 512.0);

  // a map spawn flags its cell; cells outside the grids are left alone
  g_stage_map.respawn_timers[7][9] = 0;
  // Arguments 9, 7 and 1 are the cell column, cell row and from-map flag; the spawn copies them
  // and sets that cell's respawn timer to 999.
  e = SpawnEnemy(70, 0, 0, 0, 0, 9, 7, 1, 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->cell_x, 9);
  EXPECT_EQ(e->cell_y, 7);
  EXPECT_EQ(e->from_map, 1);
  EXPECT_EQ(g_stage_map.respawn_timers[7][9], 999);
  // Column -1, and column 512 with row 192, lie outside the grids, yet the spawn still succeeds.
  EXPECT_NE(SpawnEnemy(70, 0, 0, 0, 0, -1, 5, 1, 0), nullptr);
  EXPECT_NE(SpawnEnemy(70, 0, 0, 0, 0, 512, 192, 1, 0), nullptr);
}

// Setting back_part_count to 2 and then attaching at index 5 raises the count to 6 and fills the
// skipped entries 2..4 with -1. The new part gets brightness 192, copies the owner's x, keeps the
// offset, angle 900 and frame as given, and records list index 5.
TEST(WorldPools, PartLists) {
  FreshWorld();
  Enemy* owner = SpawnEnemy(70, 0, 300.0, 200.0, 0, -1, -1, 0, 0);
  ASSERT_NE(owner, nullptr);
  owner->back_part_count = 2;
  AttachBackPart(owner, 5, 6, 10.0, -4.0, 900, nullptr, 3);
  EXPECT_EQ(owner->back_part_count, 6);
  for (int i = 2; i <= 4; ++i) EXPECT_EQ(owner->back_parts[i], -1);
  const int back = owner->back_parts[5];
  ASSERT_GE(back, 0);
  const EnemyPart& bp = g_enemy_parts[back];
  EXPECT_EQ(bp.state, PART_STATE_NEW);
  EXPECT_EQ(bp.owner, owner);
  EXPECT_EQ(bp.brightness, 192);
  EXPECT_EQ(bp.x, 300.0);
  EXPECT_EQ(bp.offset_x, 10.0);
  EXPECT_EQ(bp.aim_angle, 900.0);  // the back list keeps the angle as given
  EXPECT_EQ(bp.frame, 3);
  EXPECT_EQ(bp.list_index, 5);
  EXPECT_EQ(bp.size, 32.0);

  // A front part returns its pool index and links the given parent. Its angle is wrapped before it
  // is stored, so 1100 becomes 1100 - 1024 = 76, and it gets brightness 255 instead of the back
  // list's 192.
  const int front = AttachFrontPart(owner, 0, 6, 0.0, 0.0, 1100, &g_enemy_parts[back], 1);
  ASSERT_GE(front, 0);
  EXPECT_EQ(owner->front_parts[0], front);
  EXPECT_EQ(owner->front_part_count, 1);
  EXPECT_EQ(g_enemy_parts[front].draw_angle, 76.0);  // wrapped first
  EXPECT_EQ(g_enemy_parts[front].brightness, 255);
  EXPECT_EQ(g_enemy_parts[front].parent, &g_enemy_parts[back]);

  // indices outside the lists (29, 40, negative) do nothing
  const int count_before = owner->back_part_count;
  // Indices 29 and -1 fall outside the back list, and 40 and -2 fall outside the front list. Each
  // such call attaches nothing, leaves the count and the owner's state alone, and AttachFrontPart
  // returns 0.
  AttachBackPart(owner, 29, 6, 0, 0, 0, nullptr, 0);
  AttachBackPart(owner, -1, 6, 0, 0, 0, nullptr, 0);
  EXPECT_EQ(AttachFrontPart(owner, 40, 6, 0, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(AttachFrontPart(owner, -2, 6, 0, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(owner->back_part_count, count_before);
  EXPECT_EQ(owner->state, ENEMY_STATE_NEW);

  // with every part in use the owner is removed
  for (EnemyPart& p : g_enemy_parts) p.state = PART_STATE_ACTIVE;
  // Once the part pool is exhausted, SpawnEnemyPart returns -1 and both attach calls free the
  // owner. The owner is set back to NEW between the two calls so the front call's effect is
  // observed on its own.
  EXPECT_EQ(SpawnEnemyPart(owner, 0, 6, 0, 0, 0, nullptr, 0), -1);
  AttachBackPart(owner, 1, 6, 0, 0, 0, nullptr, 0);
  EXPECT_EQ(owner->state, ENEMY_STATE_FREE);
  owner->state = ENEMY_STATE_NEW;
  EXPECT_EQ(AttachFrontPart(owner, 1, 6, 0, 0, 0, nullptr, 0), 0);
  EXPECT_EQ(owner->state, ENEMY_STATE_FREE);
}

// Half 1 starts at slot 128, and when it is full the search falls back to half 0 from slot 0. Here
// half 1 is filled except slot 200, which is taken next; the spawn after that lands in slot 0.
TEST(WorldPools, BulletHalvesMarginsAndScaling) {
  FreshWorld();
  g_camera.x = 0.0;
  g_camera.y = 0.0;
  // half 1: 128, then 129.., then 0..
  EnemyBullet* b = SpawnEnemyBullet(3, 1, 1, 0, 0, 10, 10, 2.0, 0, 0, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->slot, 128);
  EXPECT_EQ(g_enemy_bullet_ends[1], 129);
  g_enemy_bullets[129].state = 0;
  for (int i = 128; i < 256; ++i) g_enemy_bullets[i].state = BULLET_STATE_FLYING;
  g_enemy_bullets[200].state = 0;
  EXPECT_EQ(SpawnEnemyBullet(3, 1, 1, 0, 0, 10, 10, 2.0, 0, 0, 0)->slot, 200);
  b = SpawnEnemyBullet(3, 1, 1, 0, 0, 10, 10, 2.0, 0, 0, 0);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->slot, 0);
  EXPECT_EQ(g_enemy_bullet_ends[0], 1);
  // half 0 goes to the lower half first
  EXPECT_EQ(SpawnEnemyBullet(3, 0, 1, 0, 0, 10, 10, 2.0, 0, 0, 0)->slot, 1);

  // off-screen refusal by the margin; a negative margin spawns anywhere
  EXPECT_EQ(SpawnEnemyBullet(3, 0, 1, 0, 0, 5000, 10, 2.0, 0, 0, 0), nullptr);
  // With the camera at 0,0, x 5000 is off screen under the default margin. A y of -100 is refused
  // with margin 50 but accepted with 200.
  EXPECT_EQ(SpawnEnemyBullet(3, 0, 1, 0, 0, 10, -100, 2.0, 0, 50, 0), nullptr);
  EXPECT_NE(SpawnEnemyBullet(3, 0, 1, 0, 0, 10, -100, 2.0, 0, 200, 0), nullptr);
  // Margin -1 accepts any position. Angle 256 gives vy equal to the speed 2.0 and vx from the
  // cosine table, and end_x keeps the value -999999 set on reset.
  b = SpawnEnemyBullet(3, 0, 1, 0, -7, 90000, -90000, 2.0, 256, -1, 0.25);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->param, -7);
  EXPECT_EQ(b->accel, 0.25);
  EXPECT_EQ(b->move_angle, 256);
  EXPECT_EQ(b->origin_angle, 256);
  EXPECT_EQ(b->vx, g_cos_table[256] * 2.0);
  EXPECT_EQ(b->vy, 2.0);
  EXPECT_EQ(b->hit_radius[0], 2);
  EXPECT_EQ(b->frame, 4);
  EXPECT_EQ(b->size, 16.0);
  EXPECT_EQ(b->origin_x, 90000.0);
  EXPECT_EQ(b->end_x, -999999.0);
  EXPECT_EQ(b->offscreen_margin, -1.0);

  // EASY scales speed 4.0 of class 0 to 3.3
  FreshWorld();
  const short old_diff = g_difficulty;
  g_difficulty = 0;
  g_force_hardest_balance = 0;
  g_balance[0][BALANCE_SPEED_0] = 550;
  b = SpawnEnemyBullet(3, 0, 0, 0, 0, 10, 10, 4.0, -256.7, -1, 0);
  // The difficulty is restored straight after the spawn so later tests see its earlier value even
  // if an assertion below fails.
  g_difficulty = old_diff;
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->speed, 3.3, 1e-12);
  EXPECT_EQ(b->base_speed, 4.0);
  EXPECT_EQ(b->move_angle, 768);  // -256 wrapped

  // both halves full
  for (EnemyBullet& x : g_enemy_bullets) x.state = BULLET_STATE_FLYING;
  EXPECT_EQ(SpawnEnemyBullet(3, 0, 1, 0, 0, 10, 10, 2.0, 0, -1, 0), nullptr);
  // AttachBulletToPart draws on the same full bullet pool and so returns null too.
  EXPECT_EQ(AttachBulletToPart(nullptr, &g_enemy_parts[0], 1, 2, 3, 4), nullptr);
}

// A negative last argument aims at the player's hit point, (500, 300 - 14) = (500, 286), and the
// second argument is stored as param. A non-negative last argument is used as the angle after
// wrapping, so 1100.9 gives 76.
TEST(WorldPools, MissilesAimAndWrap) {
  FreshWorld();
  g_player = Player();
  g_player.x = 500.0;
  g_player.y = 300.0;
  g_player.hit_offset_y[2] = -14;
  Missile* m = SpawnMissile(2, -5, 100.0, 286.0, -1.0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->angle, (double)GetAngleTo(100.0, 286.0, 500.0, 286.0));
  EXPECT_EQ(m->param, -5);
  EXPECT_EQ(m->offscreen_margin, -1.0);
  EXPECT_EQ(m->size, 32.0);
  EXPECT_EQ(m->state, MISSILE_STATE_NEW);
  EXPECT_EQ(g_missile_end, 1);
  m = SpawnMissile(2, 0, 0, 0, 1100.9);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->angle, 76.0);
  EXPECT_EQ(g_missile_end, 2);
  for (Missile& x : g_missiles) x.state = MISSILE_STATE_FLYING;
  EXPECT_EQ(SpawnMissile(2, 0, 0, 0, 0), nullptr);
}

// Every pool and world global is dirtied first, so each check below proves that ResetWorld wrote
// that value. The enemy slot must come back equal to its index, and the band, half, layer and
// group ends must return to their fixed starting positions.
TEST(WorldPools, ResetWorldClearsEverything) {
  FreshWorld();
  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    g_enemies[i].state = 2;
    g_enemies[i].alpha = 3;
    g_enemies[i].front_parts[39] = 7;
    g_enemies[i].slot = (int16_t)i;
  }
  for (EnemyPart& p : g_enemy_parts) p.state = 2, p.separate_target = 0;
  for (EnemyBullet& b : g_enemy_bullets) b.state = 3, b.damage = 1;
  for (Missile& m : g_missiles) m.state = 4, m.contact_damage = 1;
  for (Effect& f : g_effects) f.state = 2, f.x = 5;
  for (Item& it : g_items) it.state = 2, it.holder = &g_enemies[3];
  for (int i = 0; i < PLAYER_SHOT_SLOTS; ++i) g_player_shots.state[i] = 2;
  for (int16_t& v : g_late_update_list) v = 9;
  g_late_update_count = 9;
  g_enemy_census[39].previous = 4;
  g_enemy_band_ends[2] = 500;
  g_enemy_bullet_ends[1] = 200;
  g_missile_end = 20;
  g_effect_layer_ends[1] = 400;
  g_item_end = 9;
  g_camera.shake_on = 1;
  g_camera.shake_x = 3;
  g_camera.loop_armed = 1;
  g_stage_map.liquid_enemy = 4;
  g_stage_vars[5] = 2;
  g_stage_reals[0] = 1.5;
  g_area_end_band[1] = 1;

  ResetWorld();

  for (int i = 0; i < ENEMY_POOL_SIZE; ++i) {
    const Enemy& e = g_enemies[i];
    ASSERT_EQ(e.state, 0);
    ASSERT_EQ(e.alpha, 255);
    ASSERT_EQ(e.front_parts[39], -1);
    ASSERT_EQ(e.slot, i);
  }
  for (const EnemyPart& p : g_enemy_parts) ASSERT_TRUE(p.state == 0 && p.separate_target == 1);
  for (const EnemyBullet& b : g_enemy_bullets) ASSERT_TRUE(b.state == 0 && b.damage == 60);
  for (const Missile& m : g_missiles) ASSERT_TRUE(m.state == 0 && m.contact_damage == 100);
  for (const Effect& f : g_effects) ASSERT_TRUE(f.state == 0 && f.x == 0.0);
  for (const Item& it : g_items) ASSERT_TRUE(it.state == 0 && it.holder == nullptr);
  for (int i = 0; i < PLAYER_SHOT_SLOTS; ++i) ASSERT_EQ(g_player_shots.state[i], 0);
  for (int16_t v : g_late_update_list) ASSERT_EQ(v, -1);
  EXPECT_EQ(g_late_update_count, 0);
  EXPECT_EQ(g_enemy_census[39].previous, 0);
  const int16_t bands[4] = {0, 192, 384, 576};
  for (int b = 0; b < 4; ++b) EXPECT_EQ(g_enemy_band_ends[b], bands[b]);
  EXPECT_EQ(g_enemy_bullet_ends[0], 0);
  EXPECT_EQ(g_enemy_bullet_ends[1], 128);
  EXPECT_EQ(g_missile_end, 0);
  EXPECT_EQ(g_effect_layer_ends[0], 0);
  EXPECT_EQ(g_effect_layer_ends[1], 256);
  EXPECT_EQ(g_effect_layer_ends[2], 600);
  EXPECT_EQ(g_item_end, 0);
  EXPECT_EQ(g_player_shots.group_end[1], 1);
  EXPECT_EQ(g_player_shots.group_end[2], 97);
  EXPECT_EQ(g_camera.shake_on, 0);
  EXPECT_EQ(g_camera.shake_x, 0);
  EXPECT_EQ(g_camera.loop_armed, 0);
  EXPECT_EQ(g_stage_map.liquid_enemy, -1);
  EXPECT_EQ(g_stage_vars[5], -1);
  EXPECT_EQ(g_stage_reals[0], 0.0);
  EXPECT_EQ(g_area_end_band[1], 0);
  EXPECT_EQ(g_status_bar_hidden, 2);
  EXPECT_EQ(g_exit_direction, -1);
  EXPECT_EQ(g_fire_enabled, 1);
}

}  // namespace
