// The enemy generator (one creature out at a time, once per period) and the
// boss-room gate (closes behind the player, opens when the boss is beaten).
#include <gtest/gtest.h>

#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "enemies/enemy_kinds.h"
#include "enemies/generator_gate.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

constexpr int kCellX = 9, kCellY = 6;

class Generator : public ::testing::Test {
 protected:
  PlayerRig rig;

  void SetUp() override {
    rig.Start(FlatRoomRows(40), 100, 224);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
    g_area = 1;
    g_stage_code = 6;
    g_boss_counter = 0;
  }

  // A generator placed at the room start from cell (kCellX, kCellY).
  Enemy* Place(double x = kCellX * 32 + 16, double y = kCellY * 32 + 16) {
    Enemy* e = SpawnEnemy(64 + 20, 0, x, y, 0, kCellX, kCellY, 0, 0);
    UpdateEnemyGenerator(20, e, 1, 6, 3);
    e->age = NextAge(e->age);
    return e;
  }

  // One generator frame and the age step of the enemy frame.
  static void Frame(Enemy* e) {
    UpdateEnemyGenerator(20, e, 1, 6, 3);
    e->age = NextAge(e->age);
  }

  static int Released() {
    int n = 0;
    for (int s = ENEMY_BAND_FIRST[ENEMY_BAND_UPPER]; s < ENEMY_BAND_END[ENEMY_BAND_UPPER]; ++s)
      n += g_enemies[s].state != ENEMY_STATE_FREE;
    return n;
  }
};

TEST_F(Generator, FirstFrameBuildsTheHatchAndThePeriodFollowsTheDifficulty) {
  const int periods[4] = {256, 224, 192, 160};
  for (int d = 0; d < 4; ++d) {
    ResetWorld();
    g_difficulty = (short)d;
    Enemy* e = Place();
    EXPECT_EQ(e->timer_b, periods[d]) << d;
  }
  ResetWorld();
  g_difficulty = DIFFICULTY_EASY;
  g_force_hardest_balance = 1;
  EXPECT_EQ(Place()->timer_b, 160);

  ResetWorld();
  Enemy* e = Place();
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->collision_mode, COLLISION_NONE);
  EXPECT_EQ(e->touchable, 0);
  EXPECT_EQ(e->size, 64);
  EXPECT_EQ(e->y, kCellY * 32 + 16 - 32);
  ASSERT_EQ(e->back_part_count, 3);
  const int frames[3] = {4, 6, 0};
  const double offsets[3] = {0, 16, 0};
  for (int i = 0; i < 3; ++i) {
    const EnemyPart& p = g_enemy_parts[e->back_parts[i]];
    EXPECT_EQ(p.kind, 20);
    EXPECT_EQ(p.frame, frames[i]);
    EXPECT_EQ(p.offset_y, offsets[i]);
    EXPECT_EQ(p.brightness, 192);
  }
}

TEST_F(Generator, OpensOncePerPeriodAndReleasesOneCreature) {
  g_player.x = 100;  // left of the generator
  Enemy* e = Place();
  const int period = e->timer_b;
  EnemyPart& lid = g_enemy_parts[e->back_parts[2]];
  EnemyPart& creature = g_enemy_parts[e->back_parts[1]];
  int opened_at = -1, released_at = -1, closed_at = -1;
  for (int f = 1; f <= period + 60; ++f) {
    Frame(e);
    if (opened_at < 0 && e->phase == 1) opened_at = f;
    if (released_at < 0 && Released() == 1) released_at = f;
    if (released_at > 0 && closed_at < 0 && e->phase == 0) closed_at = f;
  }
  EXPECT_EQ(opened_at, period);
  EXPECT_EQ(released_at - opened_at, 9 + 16);
  EXPECT_EQ(closed_at - opened_at, 9 + 20 + 9);
  EXPECT_EQ(lid.frame, 0);
  EXPECT_EQ(creature.frame, -1);
  EXPECT_EQ(creature.facing, FACING_LEFT);
  ASSERT_EQ(Released(), 1);
  const Enemy* out = nullptr;
  for (int s = ENEMY_BAND_FIRST[ENEMY_BAND_UPPER]; s < ENEMY_BAND_END[ENEMY_BAND_UPPER]; ++s)
    if (g_enemies[s].state != 0) out = &g_enemies[s];
  EXPECT_EQ(out->kind, 3);
  EXPECT_EQ(out->walk_dir, -1);
  EXPECT_EQ(out->from_map, 1);
  EXPECT_EQ(out->cell_x, kCellX);
  EXPECT_EQ(g_stage_map.respawn_timers[kCellY][kCellX], 999);

  // while the creature lives its cell's timer holds the hatch shut
  for (int f = 0; f < 3 * period; ++f) Frame(e);
  EXPECT_EQ(Released(), 1);
  EXPECT_EQ(e->phase, 0);
  EXPECT_LT(e->age, period);  // the period keeps running
  // once the cell is free again it opens at the next period
  g_stage_map.respawn_timers[kCellY][kCellX] = 0;
  for (int f = 0; f < period + 30; ++f) Frame(e);
  EXPECT_EQ(Released(), 2);
}

TEST_F(Generator, StaysShutOffScreenOrWhileThePlayerDies) {
  for (int which = 0; which < 2; ++which) {
    ResetWorld();
    g_player.death_counter = which == 0 ? 0 : 5;
    Enemy* e = which == 0 ? Place(2000, kCellY * 32 + 16) : Place();
    for (int f = 0; f < 3 * e->timer_b; ++f) {
      Frame(e);
      ASSERT_EQ(e->phase, 0);
    }
    EXPECT_EQ(Released(), 0);
    EXPECT_LT(e->age, e->timer_b);
  }
}

TEST_F(Generator, StageKindChoosesTheCreatureByVariantAndStage) {
  struct Case {
    short stage;
    short variant;
    int open_frame;
    double dy;
  } cases[] = {{6, 0, 6, 16 - 32}, {6, 1, 6, -32}, {213, 1, 7, -32}, {412, 0, 6, -32}};
  for (const Case& c : cases) {
    ResetWorld();
    g_stage_code = c.stage;
    Enemy* e = SpawnEnemy(128 + 31, c.variant, 300, 200, 0, -1, -1, 0, 0);
    UpdateStage6EnemyKind31(e);
    EXPECT_EQ(e->timer_a, c.variant);
    EXPECT_EQ(e->y, 200 + c.dy) << c.stage << " " << c.variant;
    EXPECT_EQ(g_enemy_parts[e->back_parts[1]].frame, c.open_frame) << c.stage << " " << c.variant;
  }
}

// --- boss-room gate ---------------------------------------------------------

class Gate : public Generator {
 protected:
  Enemy* PlaceGate(int flag) {
    Enemy* e = SpawnEnemy(64 + 32, 0, 400, 200, 0, -1, -1, 0, 0);
    UpdateBossRoomGate(e, flag);
    return e;
  }
  // Frames until the gate reaches the phase (or 500).
  static int RunUntilPhase(Enemy* e, int flag, int phase) {
    int f = 0;
    while (e->phase != phase && f < 500) {
      UpdateBossRoomGate(e, flag);
      ++f;
    }
    return f;
  }
};

TEST_F(Gate, ClosesBehindThePlayerAndOpensWhenTheBossIsBeaten) {
  g_input_mode = INPUT_MODE_PAD;
  Enemy* e = PlaceGate(2);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->y, 216 - 128);
  EXPECT_EQ(e->hp, -1);
  EXPECT_EQ(e->late_type, LATE_UPDATE_PLATFORM);
  EXPECT_EQ(g_late_update_list[e->late_slot], e->slot);
  EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);

  const int closing = RunUntilPhase(e, 2, 0);
  // 40 steps of 3.2 px after the set-up frame leave it a hair above its
  // closed place (215.99999999999972), so a 41st step takes it there.
  EXPECT_EQ(closing, 42);
  EXPECT_EQ(e->y, 216);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);

  g_boss_counter = 2;  // the boss fights on
  for (int f = 0; f < 50; ++f) UpdateBossRoomGate(e, 2);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(IsAreaFlagSet(2), 0);

  g_boss_counter = 1;
  UpdateBossRoomGate(e, 2);
  EXPECT_EQ(e->phase, 1);
  EXPECT_EQ(IsAreaFlagSet(2), 1);
  const int opening = RunUntilPhase(e, 2, 2);
  // 80 steps of 1.6 px after the frame that starts it leave it a hair below
  // its open place (88.00000000000045), so an 81st step takes it past
  // there, where it stays: an opening gate is not set onto its place.
  EXPECT_EQ(opening, 82);
  EXPECT_NEAR(e->y, 86.4, 1e-9);
  EXPECT_EQ(e->vy, 0);

  // back in the room: no gate, and the player keeps control
  ResetWorld();
  Enemy* again = PlaceGate(2);
  EXPECT_EQ(again->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
}

TEST_F(Gate, WithoutAFlagItAlwaysClosesAndRecordsNothing) {
  for (int round = 0; round < 2; ++round) {
    ResetWorld();
    Enemy* e = PlaceGate(-1);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE) << round;
    RunUntilPhase(e, -1, 0);
    g_boss_counter = 1;
    RunUntilPhase(e, -1, 2);
    EXPECT_EQ(e->phase, 2);
    g_boss_counter = 0;
  }
  for (int n = 0; n < 32; ++n) EXPECT_EQ(IsAreaFlagSet(n), 0) << n;
}

}  // namespace
