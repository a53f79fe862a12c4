// The stage-419 factory on a small floor: the arrival with its belt,
// presses, switch, machines, loose objects and guard, and the still room
// of a later checkpoint. Every enemy runs through the enemy frame in slot
// order, platforms in the late pass.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

// 40 x 16 cells, floor top at row 12 (y 384).
std::vector<std::string> Floor() {
  std::vector<std::string> rows(16, std::string(40, '.'));
  rows[12] = rows[13] = rows[14] = rows[15] = std::string(40, '#');
  return rows;
}

constexpr int BAND0 = 0, BAND1 = 64, BAND2 = 128;

class Stage419Factory : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(Floor(), 200.0, 352.0);
    g_area = 5;
    g_stage_code = 419;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_camera.x = 0.0;  // the view: x 0..896, y 0..448
    g_camera.y = 0.0;
    g_progress.checkpoint_index = 0;
    g_input_mode = INPUT_MODE_PAD;
    g_fade_alpha = 0;
    GameSrand(1);
  }
  void TearDown() override { g_force_hardest_balance = 0; }

  static Enemy* Spawn(int code, int variant, double x, double y, int angle = 0) {
    Enemy* e = SpawnEnemy(code, (int16_t)variant, x, y, angle, (int)(x / 32), (int)(y / 32), 1, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Frame() {
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i)
      if (g_enemies[i].state != 0) UpdateEnemy(&g_enemies[i], 0);
    for (int i = 0; i < ENEMY_POOL_SIZE; ++i)
      if (g_enemies[i].state != 0 && g_enemies[i].late_type > 0) UpdateEnemy(&g_enemies[i], 1);
    g_frame_count += 1;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  static int Count(int kind) {
    int n = 0;
    for (const Enemy& e : g_enemies) n += e.state != 0 && e.kind == kind;
    return n;
  }
  static Enemy* Find(int kind, int frame = -100) {
    for (Enemy& e : g_enemies)
      if (e.state != 0 && e.kind == kind && (frame == -100 || e.frame == frame)) return &e;
    return nullptr;
  }

  // The whole scene: controller first (band 0), the rest after it.
  struct Scene {
    Enemy *belt, *press, *sw, *machine, *gears, *guard, *near_object, *far_object;
  };
  static Scene Build() {
    Scene s;
    Spawn(BAND0 + 32, 0, 16.0, 16.0);
    s.belt = Spawn(BAND1 + 31, 0, 16.0, 368.0);
    s.press = Spawn(BAND1 + 33, 0, 496.0, 336.0);
    s.sw = Spawn(BAND1 + 34, 0, 720.0, 208.0, 256);
    s.machine = Spawn(BAND1 + 36, 0, 80.0, 80.0);
    s.gears = Spawn(BAND1 + 37, 0, 160.0, 80.0);
    s.near_object = Spawn(BAND1 + 35, 0, 304.0, 348.0);
    s.far_object = Spawn(BAND1 + 35, 1, 784.0, 348.0);
    s.guard = Spawn(BAND2 + 30, 0, 688.0, 336.0);
    return s;
  }

  PlayerRig rig;
};

TEST_F(Stage419Factory, LaterCheckpointLeavesTheRoomStill) {
  g_progress.checkpoint_index = 1;
  Scene s = Build();
  Frames(2);
  EXPECT_EQ(g_stage_vars[0], -1);
  EXPECT_EQ(Count(ENEMY_KIND_MESSAGE_SIGN), 0);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  EXPECT_EQ(g_force_hardest_balance, 0);
  EXPECT_EQ(s.guard->state, ENEMY_STATE_FREE);
  EXPECT_EQ(s.near_object->state, ENEMY_STATE_FREE);  // left of x 704
  EXPECT_EQ(s.far_object->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(s.machine->frame, 4);  // wrecked
  EXPECT_EQ(s.sw->x, s.sw->scratch_real[2]);
  EXPECT_EQ(s.sw->y, s.sw->scratch_real[3]);  // pressed in
  const double belt_x = s.belt->x, press_y = s.press->y, player_x = g_player.x;
  const double gear_angle = g_enemy_parts[s.gears->front_parts[0]].draw_angle;
  Frames(300);
  EXPECT_EQ(s.belt->x, belt_x);
  EXPECT_EQ(s.press->y, press_y);
  EXPECT_EQ(g_player.x, player_x);
  EXPECT_EQ(g_enemy_parts[s.gears->front_parts[0]].draw_angle, gear_angle);
}

TEST_F(Stage419Factory, BeltCarriesThePlayerAndThePressesDropInThePause) {
  Scene s = Build();
  Frame();
  EXPECT_EQ(g_stage_vars[0], 0);
  EXPECT_EQ(g_input_mode, INPUT_MODE_LOCKED);
  EXPECT_EQ(g_force_hardest_balance, 1);
  EXPECT_EQ(Count(ENEMY_KIND_MESSAGE_SIGN), 1);
  EXPECT_EQ(s.machine->frame, 0);  // set up only: it runs from the next frame
  ASSERT_EQ(s.belt->front_part_count, 20);
  const double start = s.belt->x, player0 = g_player.x;
  int run = 0;
  while (g_stage_vars[3] == 0 && run < 200) Frame(), ++run;
  // 192 px at 1.6 (the sum of the steps may fall a hair short of the end)
  EXPECT_NEAR(run, 120, 1);
  EXPECT_EQ(s.belt->x, start + 192.0);
  const double carried = g_player.x - player0;
  EXPECT_NEAR(carried, 1.6 * run, 1e-6);
  int pause = 0;
  bool press_low = false;
  while (g_stage_vars[3] == 1 && pause < 200) {
    Frame(), ++pause;
    press_low = press_low || s.press->phase == 1;
  }
  EXPECT_EQ(pause, 65);
  EXPECT_TRUE(press_low);
  EXPECT_EQ(s.belt->x, start);  // the picture jumps back...
  EXPECT_EQ(g_player.x - player0, carried);  // ...the player keeps his way
  // the column stays on the press
  const Enemy* column = Find(33, 1);
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->x, s.press->x);
  EXPECT_EQ(column->y, s.press->y - 144.0);
}

TEST_F(Stage419Factory, LoosePieceUnderALoweredPressExplodes) {
  Scene s = Build();
  Frame();
  s.near_object->x = s.press->x - 190.0;  // the belt brings it under the press
  int frames = 0;
  while (s.near_object->state == ENEMY_STATE_ACTIVE && frames < 400) Frame(), ++frames;
  EXPECT_EQ(s.near_object->state, ENEMY_STATE_KILLED);
  Frame();
  EXPECT_EQ(s.near_object->state, ENEMY_STATE_FREE);
  EXPECT_GE(frames, 120);  // not before the press came down
  EXPECT_EQ(s.far_object->state, ENEMY_STATE_ACTIVE);
}

TEST_F(Stage419Factory, OnlyASmallShotOfTheUpperHalfNearItsColumnTripsTheSwitch) {
  struct Case {
    int kind;
    int half;
    double dx;
    bool trips;
  } cases[] = {
      {BULLET_KIND_SMALL, 1, 0.0, true},   {BULLET_KIND_SMALL, 1, 23.0, true},
      {BULLET_KIND_SMALL, 1, -30.0, false}, {BULLET_KIND_SMALL, 0, 0.0, false},
      {BULLET_KIND_STRAIGHT, 1, 0.0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Scene s = Build();
    Frame();
    // far off in y: only x counts
    EnemyBullet* b = SpawnEnemyBullet(c.kind, (int16_t)c.half, 1, 0, 0, s.sw->x + c.dx, 40.0, 0.0,
                                      0.0, -1.0, 0.0);
    ASSERT_NE(b, nullptr);
    b->state = BULLET_STATE_FLYING;
    Frame();
    EXPECT_EQ(g_stage_vars[1] == 1, c.trips) << c.kind << " " << c.half << " " << c.dx;
    EXPECT_EQ(b->state == BULLET_STATE_VANISHING, c.trips);
    // the switch runs in the late pass: the machine learns it a frame later
    // and is wrecked in the frame after that
    Frame();
    EXPECT_EQ(s.machine->state == ENEMY_STATE_KILLED, c.trips);
    EXPECT_NE(s.machine->frame, 4);
    Frame();
    EXPECT_EQ(s.machine->frame == 4, c.trips);
    if (c.trips) {
      EXPECT_EQ(s.sw->frame, 1);
      EXPECT_EQ(s.belt->phase, 2);
    }
  }
}

TEST_F(Stage419Factory, GuardShootsTheSwitchLeavesAndTheViewFades) {
  Scene s = Build();
  g_player.x = 560.0;  // the player stands between the guard and the switch... to the guard's left
  int frames = 0;
  while (s.guard->age < 600 && frames < 700) Frame(), ++frames;
  EXPECT_EQ(g_stage_vars[1], -1);
  // the guard turns toward the player and fires once
  for (int f = 0; f < 120; ++f) Frame();
  int shots = 0;
  for (const EnemyBullet& b : g_enemy_bullets) shots += b.state != 0 && b.kind == BULLET_KIND_SMALL;
  EXPECT_LE(shots, 1);
  // the guard leaves to the right at age 820; input stays locked meanwhile
  while (s.guard->state != ENEMY_STATE_FREE && frames < 2000) {
    Frame(), ++frames;
    if (s.guard->state != ENEMY_STATE_FREE) {
      EXPECT_EQ(g_input_mode, INPUT_MODE_LOCKED);
    }
  }
  ASSERT_EQ(s.guard->state, ENEMY_STATE_FREE);
  EXPECT_GT(s.guard->x, 896.0);
  EXPECT_EQ(g_stage_vars[0], 1);
  int fade = 0;
  while (g_stage_vars[0] == 1 && fade < 100) Frame(), ++fade;
  EXPECT_EQ(fade, 32);  // 8 per frame up to 255
  EXPECT_EQ(g_fade_alpha, 255);
  Frame();
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  EXPECT_EQ(s.far_object->state, ENEMY_STATE_ACTIVE);  // variant 1 stays
  while (g_stage_vars[0] == 2 && fade < 200) Frame(), ++fade;
  EXPECT_EQ(g_fade_alpha, 0);
  EXPECT_EQ(g_stage_vars[0], -1);
  EXPECT_EQ(g_stage_exit_timer, 0);
  EXPECT_EQ(g_force_hardest_balance, 1);
}

}  // namespace
