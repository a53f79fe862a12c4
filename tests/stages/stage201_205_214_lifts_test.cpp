// The area-3 lift of stage 201, the platform, switch and liquid surface of
// stage 205 and the drained liquid of stage 214, run through the enemy frame.
#include <gtest/gtest.h>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_system.h"
#include "enemies_standard_rig.h"
#include "player/player.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

class Area3Lifts : public testing::Test {
 protected:
  void Start(int stage) {
    enemy_rig::Start(enemy_rig::OpenRoom(40, 50), 300.0, 200.0);
    g_area = 3;
    g_stage_code = (short)stage;
    g_progress = Progress{};
    g_progress.max_hp = g_progress.hp = 1000;
    g_player.riding_enemy = -1;
    g_exit_direction = -1;
  }
  static Enemy* Spawn(int kind, double x, double y) {
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Frame() {
    for (int b = 0; b < ENEMY_BAND_COUNT; ++b) UpdateEnemyBand(ENEMY_BAND_FIRST[b], &g_enemy_band_ends[b]);
    for (int i = 0; i < g_late_update_count && i < LATE_UPDATE_LIST_SIZE; ++i)
      if (g_late_update_list[i] >= 0) UpdateEnemy(&g_enemies[g_late_update_list[i]], 1);
  }
};

TEST_F(Area3Lifts, Stage201LiftWaitsForItsRiderThenEasesToTheBottom) {
  Start(201);
  Enemy* lift = Spawn(30, 560.0, 400.0);
  UpdateEnemy(lift, 0);  // its band pass sets it up
  EXPECT_EQ(lift->x, 576.0);
  EXPECT_EQ(lift->y, 416.0);
  EXPECT_EQ(lift->late_type, LATE_UPDATE_PLATFORM);
  EnemyPart* fade = enemy_rig::Back(lift, 1);
  // the pieces only set themselves up with it; they follow it from its
  // next update (the platform pass) on
  EXPECT_EQ(enemy_rig::Back(lift, 0)->placed, 0);
  EXPECT_EQ(fade->placed, 0);
  Frame();
  EXPECT_EQ(fade->placed, 1);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(lift->y, 416.0);  // nobody on it

  g_player.riding_enemy = lift->slot;
  double top = 0.0, last_step = 1e9;
  bool flag_before_1024 = false;
  int frames = 0;
  while (lift->phase != 2 && frames < 2000) {
    const double y0 = lift->y;
    Frame();
    ++frames;
    if (lift->phase == 2) break;
    const double step = lift->y - y0;
    if (step > top) top = step;
    last_step = step;
    if (lift->y < 1024.0 && IsAreaFlagSet(0)) flag_before_1024 = true;
  }
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(lift->x, 576.0);
  EXPECT_EQ(lift->y, 1344.0);
  EXPECT_NEAR(top, 3.2, 1e-9);
  EXPECT_GE(last_step, 0.2 - 1e-9);  // brakes but never below the least speed
  EXPECT_LT(last_step, 3.2);
  EXPECT_FALSE(flag_before_1024);
  EXPECT_TRUE(IsAreaFlagSet(0));
  // Down: the translucent piece fades out by 2 per frame.
  const int a0 = fade->alpha;
  Frame();
  EXPECT_EQ(fade->alpha, a0 - 2);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_EQ(lift->y, 1344.0);

  // Entered again: at the bottom at once, the piece already invisible.
  Start(201);
  SetAreaFlag(0);
  lift = Spawn(30, 560.0, 400.0);
  Frame();
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(lift->y, 1344.0);
  EXPECT_EQ(enemy_rig::Back(lift, 1)->alpha, 0);
  EXPECT_EQ(enemy_rig::Back(lift, 1)->brightness_override, 0);
}

TEST_F(Area3Lifts, Stage205SwitchReleasesThePlatformAndTheLiquidFollows) {
  Start(205);
  Enemy* sw = Spawn(31, 200.0, 300.0);
  Enemy* platform = Spawn(30, 560.0, 600.0);
  Enemy* liquid = Spawn(32, 576.0, 900.0);
  Frame();
  EXPECT_EQ(g_stage_vars[0], 0);
  EXPECT_EQ(g_stage_map.liquid_enemy, liquid->slot);
  for (int i = 0; i < 30; ++i) Frame();
  EXPECT_EQ(platform->y, 632.0);  // never released
  EXPECT_EQ(liquid->y, 632.0);

  g_player.riding_enemy = sw->slot;
  Frame();
  EXPECT_EQ(sw->phase, 1);
  for (int i = 0; i < 20 && g_stage_vars[0] != 1; ++i) Frame();
  EXPECT_EQ(g_stage_vars[0], 1);
  EXPECT_EQ(sw->y, 324.0);  // pressed 8 px in
  g_player.riding_enemy = -1;
  Frame();
  Frame();
  EXPECT_EQ(platform->phase, 1);
  for (int i = 0; i < 40; ++i) Frame();
  EXPECT_GT(platform->y, 632.0);
  EXPECT_LE(platform->y - platform->ref_y, 1.6 + 1e-9);
  EXPECT_FALSE(IsAreaFlagSet(4));
  g_exit_direction = 1;  // leaving through an exit still above y 1024
  const double published = g_stage_reals[0];
  Frame();
  EXPECT_TRUE(IsAreaFlagSet(4));
  EXPECT_EQ(liquid->y, published);  // the platform moves later in the frame

  // Entered again: the switch is pressed, the platform down.
  Start(205);
  SetAreaFlag(4);
  sw = Spawn(31, 200.0, 300.0);
  platform = Spawn(30, 560.0, 600.0);
  Frame();
  EXPECT_EQ(g_stage_vars[0], 2);
  EXPECT_EQ(sw->y, 324.0);
  EXPECT_EQ(platform->y, 1440.0);
  EXPECT_EQ(platform->phase, 2);
}

TEST_F(Area3Lifts, LiquidKillsOnceAndStage214IsDrainedByTheFlag) {
  Start(214);
  Enemy* liquid = Spawn(32, 576.0, 300.0);
  Frame();
  g_player.invincible_frames = 60;  // the kill is forced
  g_player.y = 501.0;
  Frame();
  EXPECT_EQ(g_progress.hp, 0);
  EXPECT_EQ(liquid->phase, 1);
  EXPECT_EQ(liquid->y, 300.0);
  g_progress.hp = 1000;
  g_player.death_counter = 0;
  Frame();
  EXPECT_EQ(g_progress.hp, 1000);

  Start(214);
  SetAreaFlag(4);
  liquid = Spawn(32, 576.0, 300.0);
  Frame();
  EXPECT_EQ(liquid->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_stage_map.liquid_enemy, -1);
}

// The frame that sees the rider (or the pressed switch) only sets the lifts
// moving; the first step of the descent comes in the next frame.
TEST_F(Area3Lifts, TheDescentStartsInTheFrameAfterTheTrigger) {
  struct Case {
    const char* name;
    int stage, kind;
    double speed;
  };
  const Case cases[] = {
      {"lift 201", 201, 30, 0.2}, {"platform 205", 205, 30, 0.1}, {"switch 205", 205, 31, 0.2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(c.stage);
    Enemy* e = Spawn(c.kind, 560.0, 400.0);
    Frame();
    if (c.stage == 205 && c.kind == 30)
      g_stage_vars[0] = 1;  // the switch has been pressed
    else
      g_player.riding_enemy = e->slot;
    Frame();
    EXPECT_EQ(e->phase, 1);
    EXPECT_EQ(e->speed, 0.0);
    Frame();
    EXPECT_DOUBLE_EQ(e->speed, c.speed);
  }
}

// The liquid surface's set-up frame only sets it up: it takes the
// platform's height and tests the player from its next frame.
TEST_F(Area3Lifts, LiquidFollowsAndTestsFromTheFrameAfterItsSetUp) {
  Start(205);
  g_stage_reals[0] = 700.0;
  Enemy* liquid = Spawn(32, 576.0, 900.0);
  Frame();
  EXPECT_EQ(liquid->y, 900.0);
  Frame();
  EXPECT_EQ(liquid->y, 700.0);
  Start(214);
  g_player.invincible_frames = 60;
  g_player.y = 501.0;
  liquid = Spawn(32, 576.0, 300.0);
  Frame();
  EXPECT_EQ(g_progress.hp, 1000);
  EXPECT_EQ(liquid->phase, 0);
  Frame();
  EXPECT_EQ(g_progress.hp, 0);
  EXPECT_EQ(liquid->phase, 1);
}

// The surface of stage 205 keeps its place until the platform has told its
// height, so it never drowns the player from the top of the room.
TEST_F(Area3Lifts, Stage205LiquidWaitsForThePlatform) {
  Start(205);
  Enemy* liquid = Spawn(32, 576.0, 900.0);
  g_player.y = 600.0;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_EQ(liquid->y, 900.0);
  EXPECT_EQ(liquid->phase, 0);
  EXPECT_EQ(g_progress.hp, 1000);
}

}  // namespace
