// The fixtures of area 1 that run without parts of their own: the sky and
// weather controller, the wall cannon, and the waterfall's cell cycle.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_kinds.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_draw.h"
#include "world/stage_map.h"

namespace {

constexpr int AREA_FLAG_STORM_OVER = 15;

class Area1Fixtures : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(40), 200, 224);
    g_area = 1;
    g_stage_code = 1;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    ClearWeatherState();
    g_stage_map.chip_anim_frame = 0;
    GameSrand(1);
  }

  // One frame of an enemy the way the enemy frame runs it: the kind
  // routine, then its two clocks.
  static void Run(Enemy* e, void (*kind)(Enemy*), int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      kind(e);
      e->age = NextAge(e->age);
      e->awake_timer = NextAge(e->awake_timer);
    }
  }

  static Enemy* Spawn(int kind, int variant, double x, double y, int angle = 0) {
    Enemy* e = SpawnEnemy(64 + kind, (int16_t)variant, x, y, angle, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }

  PlayerRig rig;
};

TEST_F(Area1Fixtures, StormLightningAndChipAnimation) {
  Enemy* e = Spawn(29, 0, 100, 100);
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->frame, -1);
  EXPECT_EQ(e->touchable, 0);
  EXPECT_EQ(g_weather_level, 255);

  // the first strike comes after 64 frames, with one draw for the next delay
  const unsigned long long draws = GameRandCount();
  Run(e, UpdateArea1EnemyKind29, 63);
  EXPECT_EQ(g_lightning_flash, 0);
  EXPECT_EQ(GameRandCount(), draws);
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(g_lightning_flash, 255);
  EXPECT_EQ(GameRandCount(), draws + 1);
  EXPECT_GE(e->anim_timer, 64);
  EXPECT_LE(e->anim_timer, 255);
  // the flash fades over 64 frames
  Run(e, UpdateArea1EnemyKind29, 63);
  EXPECT_EQ(g_lightning_flash, 3);
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(g_lightning_flash, 0);

  // the storm band scrolls one px per frame and starts over below -448
  EXPECT_EQ(g_storm_sky_scroll, -128);
  g_storm_sky_scroll = -448;
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(g_storm_sky_scroll, 0);

  // the map chips step every sixth frame: 0, 1, 2, 3, 0
  g_stage_map.chip_anim_frame = 0;
  while (e->age % 6 != 0) Run(e, UpdateArea1EnemyKind29);
  int steps[5];
  for (int& s : steps) {
    Run(e, UpdateArea1EnemyKind29, 6);
    s = g_stage_map.chip_anim_frame;
  }
  EXPECT_EQ(steps[0], 1);
  EXPECT_EQ(steps[2], 3);
  EXPECT_EQ(steps[3], 0);
  EXPECT_EQ(steps[4], 1);
  // only stage 3 ends the storm
  g_player.x = 5000;
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(e->phase, 0);
  EXPECT_FALSE(IsAreaFlagSet(AREA_FLAG_STORM_OVER));
}

TEST_F(Area1Fixtures, StormEndsWithARainbowForGood) {
  g_stage_code = 3;
  Enemy* e = Spawn(29, 0, 100, 100);
  Run(e, UpdateArea1EnemyKind29, 10);
  g_player.x = 3264;  // the aim point reaches the end of the storm
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(e->phase, 1);
  EXPECT_TRUE(IsAreaFlagSet(AREA_FLAG_STORM_OVER));

  // the storm clears in 255 frames, the rainbow fades in over 255 more
  int frames = 0;
  while (e->phase == 1 && frames < 1000) {
    Run(e, UpdateArea1EnemyKind29);
    ++frames;
  }
  EXPECT_EQ(frames, 255);
  EXPECT_EQ(g_weather_level, 0);
  frames = 0;
  while (e->phase == 2 && frames < 1000) {
    Run(e, UpdateArea1EnemyKind29);
    ++frames;
  }
  EXPECT_EQ(frames, 255);
  EXPECT_EQ(g_weather_level, -255);
  // while it clears, the chips slow down and stop on picture 0
  EXPECT_EQ(g_stage_map.chip_anim_frame, 0);
  EXPECT_GE(e->timer_a, 9999);

  // shown for 640 frames, then 255 frames of fading out
  Run(e, UpdateArea1EnemyKind29, 640);
  EXPECT_EQ(g_weather_level, -255);
  Run(e, UpdateArea1EnemyKind29, 254);
  EXPECT_EQ(e->phase, 3);
  Run(e, UpdateArea1EnemyKind29);
  EXPECT_EQ(e->phase, 4);
  EXPECT_EQ(g_weather_level, 0);

  // a controller placed again in this area removes itself at once
  ClearWeatherState();
  Enemy* again = Spawn(29, 0, 100, 100);
  Run(again, UpdateArea1EnemyKind29);
  EXPECT_EQ(again->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_weather_level, 0);
}

TEST_F(Area1Fixtures, SlowingChipsWaitOneFrameMoreEachStep) {
  g_stage_code = 3;
  Enemy* e = Spawn(29, 0, 100, 100);
  Run(e, UpdateArea1EnemyKind29);
  e->phase = 1;
  e->timer_b = 0;
  e->timer_a = 6;
  g_stage_map.chip_anim_frame = 1;
  // waits 6, 7, 8, ... frames; the step to 0 after a wait of 12 or more stops it
  std::vector<int> waits;
  int since = 0;
  for (int f = 0; f < 400 && e->timer_a < 9999; ++f) {
    const int before = g_stage_map.chip_anim_frame;
    Run(e, UpdateArea1EnemyKind29);
    ++since;
    if (g_stage_map.chip_anim_frame != before) {
      waits.push_back(since);
      since = 0;
    }
  }
  const std::vector<int> expected = {6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(waits, expected);
  EXPECT_EQ(g_stage_map.chip_anim_frame, 0);
}

// Frames until the cannon's first bullet.
int FramesToFirstShot(Enemy* e) {
  for (int f = 1; f <= 1000; ++f) {
    UpdateArea1EnemyKind24(e);
    e->age = NextAge(e->age);
    e->awake_timer = NextAge(e->awake_timer);
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0) return f;
  }
  return -1;
}

TEST_F(Area1Fixtures, WallCannonPeriods) {
  const int period = ScaleByDifficulty(200, BALANCE_INTERVAL_2);
  const int short_period = ScaleByDifficulty(100, BALANCE_INTERVAL_2);
  struct Case {
    int stage, variant, expect_period, first_from_half;
  };
  const Case cases[] = {{1, 0, period, 0}, {1, 1, period, 1}, {14, 2, period, 1},
                        {15, 0, short_period, 0}, {30, 1, short_period, 1}};
  int base = -1;
  for (const Case& c : cases) {
    ResetWorld();
    g_stage_code = (short)c.stage;
    Enemy* e = Spawn(24, c.variant, 400, 200, 0);
    const int t = FramesToFirstShot(e);
    EXPECT_EQ(e->timer_a, c.expect_period) << c.stage;
    EXPECT_EQ(e->collision_mode, COLLISION_NONE);
    EXPECT_EQ(e->touchable, 0);
    // the wind-up after the period is the same for every cannon
    const int windup = t - (c.first_from_half ? c.expect_period - c.expect_period / 2 : c.expect_period);
    if (base < 0) base = windup;
    EXPECT_EQ(windup, base) << c.stage << " " << c.variant;
  }
  EXPECT_GT(base, 40);
}

TEST_F(Area1Fixtures, WallCannonShotAndWallChip) {
  g_stage_map.back_chips[6][11] = 7;   // left of the cannon's cell (12, 6)
  g_stage_map.back_chips[6][13] = 7;
  Enemy* e = Spawn(24, 1, 12 * 32 + 16, 6 * 32 + 16, 0);
  FramesToFirstShot(e);
  EXPECT_EQ(g_stage_map.back_chips[6][11], -1);
  EXPECT_EQ(g_stage_map.back_chips[6][13], 7);
  const EnemyBullet* shot = nullptr;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0) shot = &b;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->kind, 16);
  EXPECT_GE(shot - g_enemy_bullets, 128);  // the upper half
  EXPECT_DOUBLE_EQ(shot->x, e->x - 17);
  EXPECT_DOUBLE_EQ(shot->y, e->y);

  // a cannon pointing up clears the cell below it
  ResetWorld();
  g_stage_map.back_chips[7][3] = 5;
  UpdateArea1EnemyKind24(Spawn(24, 0, 3 * 32 + 16, 6 * 32 + 16, 768));
  EXPECT_EQ(g_stage_map.back_chips[7][3], -1);
}

}  // namespace
