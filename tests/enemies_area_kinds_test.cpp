// Area 1 and area 2 enemy kinds in a small flat room, run through the enemy
// frame with their parts.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

constexpr double FLOOR_Y = 256.0;  // top of the floor of FlatRoomRows

class AreaKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(40), 600, 224);
    g_area = 1;
    g_stage_code = 1;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    for (int r = 0; r < MAP_MAX_HEIGHT; ++r)
      for (int c = 0; c < MAP_MAX_WIDTH; ++c) g_stage_map.spawn_params[r][c] = 0;
    GameSrand(1);
  }

  static Enemy* Spawn(int code, int variant, double x, double y, int angle = 0) {
    Enemy* e = SpawnEnemy(code, (int16_t)variant, x, y, angle, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, 0);
  }
  static int LiveParts(const Enemy* e) {
    int n = 0;
    for (int i = 0; i < e->back_part_count; ++i)
      if (e->back_parts[i] >= 0 && g_enemy_parts[e->back_parts[i]].state != 0) ++n;
    for (int i = 0; i < e->front_part_count; ++i)
      if (e->front_parts[i] >= 0 && g_enemy_parts[e->front_parts[i]].state != 0) ++n;
    return n;
  }

  PlayerRig rig;
};

TEST(AreaKindsSpread, SlotSpreadDistance) {
  EXPECT_EQ(SlotSpreadDistance(256, 0), 184);
  EXPECT_EQ(SlotSpreadDistance(256, 1), 232);
  double lo = 1e9, hi = -1e9;
  for (int s = 0; s < 1024; ++s) {
    lo = std::min(lo, SlotSpreadDistance(256, s));
    hi = std::max(hi, SlotSpreadDistance(256, s));
  }
  EXPECT_EQ(lo, 184);
  EXPECT_EQ(hi, 376);
}

TEST_F(AreaKinds, GunWalkersStandOnTheFloorOrFall) {
  struct Case {
    int kind, hp, height_down;
  };
  for (const Case& c : {Case{18, 640, 40}, Case{19, 880, 43}}) {
    ResetWorld();
    Enemy* e = Spawn(64 + c.kind, 0, 300, FLOOR_Y - c.height_down - 10);
    Run(e);
    EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(e->hp, c.hp);
    EXPECT_EQ(e->airborne, 0);
    EXPECT_DOUBLE_EQ(e->y, FLOOR_Y - c.height_down);
    EXPECT_EQ(LiveParts(e), 4);
    EXPECT_EQ(g_enemy_parts[e->back_parts[1]].kind, PART_KIND_EXHAUST);
    EXPECT_EQ(g_enemy_parts[e->front_parts[1]].kind, c.kind);

    // too high above its floor it falls instead of being refused
    Enemy* high = Spawn(64 + c.kind, 0, 500, 60);
    Run(high);
    EXPECT_EQ(high->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(high->airborne, 1);
    Run(high, 120);
    EXPECT_EQ(high->airborne, 0);
    EXPECT_NEAR(high->y, FLOOR_Y - c.height_down, 1.0);
  }
}

TEST_F(AreaKinds, GunWalkerDiesInAHazardCell) {
  Enemy* e = Spawn(64 + 18, 0, 300, FLOOR_Y - 40);
  Run(e, 3);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  const int col = (int)(e->x / 32), row = (int)(e->y / 32);
  g_stage_map.terrain[row][col] = 78;  // a fatal band in its box
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  int effects_before = 0;
  for (const Effect& fx : g_effects) effects_before += fx.state != 0;
  Run(e);
  int effects_after = 0;
  for (const Effect& fx : g_effects) effects_after += fx.state != 0;
  EXPECT_GT(effects_after, effects_before);
  Run(e);  // freed with its parts
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  int parts = 0;
  for (const EnemyPart& p : g_enemy_parts) parts += p.state != 0;
  EXPECT_EQ(parts, 0);
}

TEST_F(AreaKinds, HeavyWalkersAreRefusedFarAboveTheFloor) {
  for (int kind : {16, 20}) {
    ResetWorld();
    // no floor within the six cells the search looks through
    Enemy* high = Spawn(64 + kind, 0, 300, -200);
    Run(high);
    EXPECT_EQ(high->state, ENEMY_STATE_FREE) << kind;
    Run(high);
    int parts = 0;
    for (const EnemyPart& p : g_enemy_parts) parts += p.state != 0;
    EXPECT_EQ(parts, 0) << kind;
    Enemy* low = Spawn(64 + kind, 0, 500, 100);
    Run(low);
    EXPECT_EQ(low->state, ENEMY_STATE_ACTIVE) << kind;
    EXPECT_DOUBLE_EQ(low->y, FLOOR_Y - 144) << kind;
  }
}

TEST_F(AreaKinds, HeavyWalkerStopsWhileItsTurretFires) {
  Enemy* e = Spawn(64 + 16, 0, 300, FLOOR_Y - 144);
  g_player.x = 900;  // far to its right: it walks toward its standoff point
  Run(e, 60);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(LiveParts(e), 14);
  EXPECT_GT(std::fabs(e->vx), 0.0);
  const int facing = e->facing;
  EnemyPart* turret = &g_enemy_parts[e->back_parts[7]];
  turret->scratch_short = 1;  // a burst starts
  turret->scratch_int[0] = 0;
  turret->scratch_real[0] = 0.0;
  g_player.x = 40;  // now behind it
  for (int i = 0; i < 40; ++i) {
    Run(e);
    ASSERT_GT(turret->scratch_short, 0) << i;
  }
  EXPECT_EQ(e->vx, 0.0);
  EXPECT_EQ(e->facing, facing);
}

TEST_F(AreaKinds, WaterfallHangsItsSegments) {
  struct Case {
    int variant;
    std::vector<int> frames;  // the hanging segments' cells after the set-up
  };
  const Case cases[] = {{0, {}}, {1, {}}, {2, {4}}, {3, {0, 4}}, {5, {0, 0, 0, 4}}};
  for (const Case& c : cases) {
    ResetWorld();
    Enemy* e = Spawn(64 + 25, c.variant, 300, 100);
    Run(e, 2);
    EXPECT_EQ(e->touchable, 0);
    EXPECT_EQ(e->collision_mode, COLLISION_NONE);
    ASSERT_EQ(e->front_part_count, (int)c.frames.size()) << c.variant;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const EnemyPart& p = g_enemy_parts[e->front_parts[i]];
      EXPECT_EQ(p.frame, c.frames[i] + e->frame % 4) << c.variant << " " << i;
      EXPECT_DOUBLE_EQ(p.offset_y, 64.0 * (i + 1));
    }
  }
}

TEST_F(AreaKinds, LargeGateVariantAndTier) {
  struct Case {
    int difficulty, variant, tier;
    int variant_kept;
    double dx;
  };
  const Case cases[] = {{DIFFICULTY_NORMAL, 1, 0, 1, 0},  {DIFFICULTY_NORMAL, 2, 1, 2, 16},
                        {DIFFICULTY_EASY, 2, 2, 0, -16}, {DIFFICULTY_HARD, 0, 3, 0, 0}};
  for (const Case& c : cases) {
    ResetWorld();
    g_difficulty = (short)c.difficulty;
    g_stage_map.spawn_params[3][9] = (short)(c.tier * 1000 + c.variant * 10);
    Enemy* e = SpawnEnemy(64 + 22, (int16_t)c.variant, 9 * 32 + 16, 3 * 32 + 16, 0, 9, 3, 1, 0);
    ASSERT_NE(e, nullptr);
    Run(e);
    EXPECT_EQ(e->timer_a, c.variant_kept);
    EXPECT_DOUBLE_EQ(e->x, 9 * 32 + 16 + c.dx);
  }
}

}  // namespace
