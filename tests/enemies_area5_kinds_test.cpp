// Area 5 enemy kinds (stream hatch and stream, crumbling block, fatal pool,
// bubble spout and bubbles, slime dropper, catcher and slime) in a flat room,
// run through the enemy frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"

namespace {

constexpr double PLAYER_X = 300.0;

class Area5Kinds : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(80), PLAYER_X, 224);
    g_area = 5;
    g_stage_code = 401;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    GameSrand(1);
  }

  static Enemy* Spawn(int code, int variant, double x, double y, int angle = 0, int col = -1, int row = -1) {
    Enemy* e = SpawnEnemy(code, (int16_t)variant, x, y, angle, col, row, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
  }
  static int CountKind(int kind) {
    int n = 0;
    for (const Enemy& e : g_enemies) n += e.state != ENEMY_STATE_FREE && e.kind == kind;
    return n;
  }
  static int Effects(short kind) {
    int n = 0;
    for (const Effect& fx : g_effects) n += fx.state != 0 && fx.kind == kind;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Area5Kinds, StreamCutsAFatalColumnToThePoolAndClearsItBehindItsLastDrop) {
  // a pool on the floor row (row 8) under columns 20-21
  Enemy* pool = Spawn(128 + 24, 1, 20 * 32 + 16, 8 * 32 + 16, 0, 20, 8);
  Run(pool);
  EXPECT_EQ(g_stage_map.terrain[8][20], TERRAIN_FATAL_HORIZONTAL);
  Enemy* s = Spawn(64 + 16, 1, 20 * 32 + 16, 2 * 32 + 16, 0, 20, 2);
  Run(s);
  ASSERT_EQ(s->state, ENEMY_STATE_ACTIVE);
  bool column = false;
  for (int f = 0; f < 60 && s->phase == 0; ++f) {
    Run(s);
    column = column || (GetTerrainCode(20, 4) == TERRAIN_FATAL_VERTICAL && GetTerrainCode(21, 4) == TERRAIN_FATAL_VERTICAL);
  }
  EXPECT_TRUE(column);
  ASSERT_EQ(s->phase, 1);  // landed on the pool
  EXPECT_EQ(s->frame, -1);
  // the landing frame clears nothing yet: the column behind the last drop,
  // still waiting at the top, is cleared from the next frame on
  EXPECT_EQ(GetTerrainCode(20, 2), TERRAIN_FATAL_VERTICAL);
  Run(s);
  EXPECT_EQ(GetTerrainCode(20, 2), 0);
  for (int f = 0; f < 400 && s->state != ENEMY_STATE_FREE; ++f) {
    for (int i = 0; i < s->front_part_count; ++i)
      if (s->front_parts[i] >= 0) UpdateEnemyPart(&g_enemy_parts[s->front_parts[i]]);
    Run(s);
  }
  EXPECT_EQ(s->state, ENEMY_STATE_FREE);
  for (int r = 2; r < 8; ++r) EXPECT_NE(GetTerrainCode(20, r), TERRAIN_FATAL_VERTICAL) << r;
}

TEST_F(Area5Kinds, HatchStaggeredByItsDirectionAndCrumblingBlockCountsOn) {
  Enemy* h = Spawn(64 + 16, 0, 400, 64, 512, 12, 2);
  Run(h);
  EXPECT_EQ(h->age, ScaleByDifficulty(120, BALANCE_INTERVAL_0) / 2 + 1);  // and the frame's count

  // a block in the floor row; the player stands on it, steps off, comes back
  Enemy* b = Spawn(64 + 20, 0, 10 * 32 + 16, 7 * 32 + 16, 0, 10, 7);
  Run(b);
  ASSERT_EQ(b->state, ENEMY_STATE_ACTIVE);
  const int crumble = ScaleByDifficulty(20, BALANCE_INTERVAL_0);
  g_player.x = b->x;
  g_player.y = b->y - 16 - g_player.box_down + 1;
  g_player.air_state = 0;
  Run(b, crumble - 5);
  EXPECT_EQ(b->phase, 0);
  g_player.x = b->x + 100;
  Run(b, 20);
  EXPECT_EQ(b->y, b->scratch_real[0]);  // still while nobody stands on it
  g_player.x = b->x;
  Run(b, 5);
  EXPECT_EQ(b->phase, 1);
  Run(b, 17);
  EXPECT_EQ(b->state, ENEMY_STATE_FREE);
  EXPECT_EQ(GetTerrainCode(10, 7), 0);
}

TEST_F(Area5Kinds, PoolSplashesOnceEachWayAcrossItsSurface) {
  Enemy* pool = Spawn(128 + 24, 2, 10 * 32 + 16, 6 * 32 + 16, 0, 10, 6);
  Run(pool);
  const double surface = 6 * 32 + 8;
  g_player.x = 11 * 32;
  auto step = [&](double from, double to) {
    g_player.prev_y = from - g_player.box_down;
    g_player.y = to - g_player.box_down;
    Run(pool);
  };
  step(surface - 4, surface - 1);  // above
  EXPECT_EQ(Effects(EFFECT_SPLASH), 0);
  step(surface - 1, surface + 3);  // in
  EXPECT_EQ(Effects(EFFECT_SPLASH), 1);
  step(surface + 3, surface + 9);  // within
  EXPECT_EQ(Effects(EFFECT_SPLASH), 1);
  step(surface + 9, surface - 2);  // out
  EXPECT_EQ(Effects(EFFECT_SPLASH), 2);
  g_player.x = 20 * 32;  // beside it
  step(surface - 1, surface + 3);
  EXPECT_EQ(Effects(EFFECT_SPLASH), 2);
}

// A pool as wide as its variant: its own cell and one cell per part become
// fatal. A part list holds 40, so a wider pool has 40 fatal cells past its
// own, but the rest of its set-up (own cell, drop, edges, splashes) is whole.
TEST_F(Area5Kinds, PoolWiderThanItsPartListStillSetsItselfUp) {
  for (int width : {1, 40, 41, 60}) {
    SCOPED_TRACE(width);
    SetUp();  // a fresh room: the terrain too
    const int col = 2, row = 6;
    Enemy* pool = Spawn(128 + 24, width, col * 32 + 16, row * 32 + 16, 0, col, row);
    Run(pool);
    ASSERT_EQ(pool->state, ENEMY_STATE_ACTIVE);
    const int parts = std::min(width, 40);
    EXPECT_EQ(pool->front_part_count, parts);
    for (int i = 0; i < pool->front_part_count; ++i) UpdateEnemyPart(&g_enemy_parts[pool->front_parts[i]]);
    EXPECT_EQ(g_stage_map.terrain[row][col], TERRAIN_FATAL_HORIZONTAL);
    for (int c = col + 1; c <= col + parts; ++c) EXPECT_EQ(GetTerrainCode(c, row), 78) << c;
    EXPECT_NE(GetTerrainCode(col + parts + 1, row), 78);
    EXPECT_DOUBLE_EQ(pool->y, row * 32 + 32);  // dropped 16 px
    EXPECT_EQ(pool->frame, 0);
    // it splashes across its whole width, to its right edge
    const double surface = row * 32 + 8;
    for (double x : {(col + width + 1) * 32.0, (col + width + 1) * 32.0 + 1}) {
      g_player.x = x;
      g_player.prev_y = surface - 1 - g_player.box_down;
      g_player.y = surface + 3 - g_player.box_down;
      Run(pool);
    }
    EXPECT_EQ(Effects(EFFECT_SPLASH), 1);
  }
}

TEST_F(Area5Kinds, LargeBubbleIsOutOfReachAtFirstAndAStuckOneSplits) {
  Enemy* b = Spawn(128 + 26, 10, 400, 120, 0);
  Run(b);
  EXPECT_DOUBLE_EQ(b->speed, 2.4);
  int frames_unreachable = 0;
  for (int f = 0; f < 40; ++f) {
    Run(b);
    if (b->collision_mode == COLLISION_NONE) ++frames_unreachable;
  }
  EXPECT_GT(frames_unreachable, 0);
  EXPECT_EQ(b->collision_mode, COLLISION_CONTACT_AND_SHOTS);
  EXPECT_GT(b->scratch_real[0], 41.0);

  // straight down: no horizontal speed, it never leaves its launch phase
  ResetWorld();
  Enemy* still = Spawn(128 + 26, 8, 400, 120, 256);
  Run(still);
  int f = 0;
  while (still->state == ENEMY_STATE_ACTIVE && f < 20) {
    Run(still);
    ++f;
  }
  EXPECT_EQ(f, 9);
  Run(still);  // the burst
  EXPECT_EQ(still->state, ENEMY_STATE_FREE);
  int medium = 0;
  for (const Enemy& e : g_enemies)
    if (e.state != 0 && e.kind == 26) {
      ++medium;
      EXPECT_EQ(e.frame, 4);
      EXPECT_TRUE(e.draw_angle == 128 || e.draw_angle == 384) << e.draw_angle;
    }
  EXPECT_EQ(medium, 2);
}

TEST_F(Area5Kinds, SlimeIsHarmlessAtFirstAndACatcherKeepsItSo) {
  g_stage_code = 417;
  Enemy* d = Spawn(128 + 27, 0, PLAYER_X + 100, 208, 960);  // slimes leave it down-right
  Run(d);
  EXPECT_EQ(d->timer_a, 192);
  EXPECT_EQ(d->timer_b, ScaleByDifficulty(160, BALANCE_INTERVAL_2));
  int first = -1;
  for (int f = 1; f <= 500 && first < 0; ++f) {
    Run(d);
    if (CountKind(28) > 0) first = f;
  }
  EXPECT_GE(first, 192);
  Enemy* s = nullptr;
  for (Enemy& e : g_enemies)
    if (e.state != 0 && e.kind == 28) s = &e;
  ASSERT_NE(s, nullptr);
  Run(s);
  for (int f = 0; f < 11; ++f) {
    Run(s);
    EXPECT_EQ(s->collision_mode, COLLISION_NONE) << f;
  }
  Run(s);
  EXPECT_EQ(s->collision_mode, COLLISION_CONTACT_AND_SHOTS);

  // a catcher on its cell (a door code there) takes it
  g_stage_map.door_codes[7][11] = 3;
  Enemy* c = Spawn(128 + 27, 0, s->x, s->y, 0, 11, 7);
  Run(c);
  EXPECT_EQ(c->anim_timer, 3);
  Run(c);
  EXPECT_EQ(s->timer_c, 99);
  Run(s, 3);
  EXPECT_EQ(s->collision_mode, COLLISION_NONE);
}

}  // namespace
