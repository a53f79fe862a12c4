#include <gtest/gtest.h>

#include "core/globals.h"
#include "player/player.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

void BlankRoom(int width, int height) {
  BuildTrigTables();
  StageMap& m = g_stage_map;
  m.width = (short)width;
  m.height = (short)height;
  m.scrolls_x = 1;
  m.scrolls_y = 1;
  for (int r = 0; r < MAP_MAX_HEIGHT; ++r)
    for (int c = 0; c < MAP_MAX_WIDTH; ++c) {
      m.enemy_codes[r][c] = -1;
      m.spawn_params[r][c] = 0;
      m.respawn_timers[r][c] = 0;
      m.events[r][c] = -1;
      m.door_codes[r][c] = -1;
      m.directions[r][c] = -1;
    }
  m.timed_cell_count = 0;
  m.loop_left = m.loop_top = m.loop_right = m.loop_bottom = -1;
  m.wrap_bg_x = m.wrap_bg_y = 1;
  m.bg_width = m.bg_height = 8;
  for (int i = 0; i < CAMERA_ZONE_MAX; ++i) {
    m.bottom_zones[i] = CameraZone{-1, -1, -1};
    m.top_zones[i] = CameraZone{-1, -1, -1};
  }
  for (int k = 0; k < CHECKPOINT_MAX; ++k) m.checkpoint_x[k] = m.checkpoint_y[k] = -1;
  ResetWorld();
  g_camera = Camera();
  Camera& c = g_camera;
  c.parallax_factor[0] = 8;
  c.parallax_factor[1] = 4;
  c.parallax_factor[2] = 2;
  c.overlay_factor = 1;
  c.limit_left = c.target_left = 0;
  c.limit_right = c.target_right = width * 32.0;
  c.limit_top = c.target_top = 0;
  c.limit_bottom = c.target_bottom = height * 32.0;
  c.look_ahead_x = 384;
  c.look_ahead_y = 192;
  g_status_bar_hidden = 0;
  g_player = Player();
  g_player.x = 400;
  g_player.y = 200;
  g_frame_count = 50;
  g_stage_exit_timer = 0;
  g_stage_exit = 0;
}

TEST(WorldCamera, FadeSchedule) {
  struct Case {
    int frame, timer, fade_before, fade;
  } cases[] = {
      {1, 0, 0, 255},    {6, 0, 0, 255},     {7, 0, 0, 247},     {37, 0, 0, 7},
      {38, 0, 99, 0},    {50, 145, 0, 15},   {50, 159, 0, 239},  {50, 144, 77, 77},
      {50, 160, 0, 255}, {3, -1, 0, 255},    {20, -1, 0, 143},   {50, -1, 66, 66},
      {50, 9999, 12, 12},
  };
  for (const Case& k : cases) {
    BlankRoom(64, 32);
    g_frame_count = k.frame;
    g_stage_exit_timer = k.timer;
    g_fade_alpha = (short)k.fade_before;
    UpdateCameraAndSpawns();
    EXPECT_EQ(g_fade_alpha, k.fade) << k.frame << " " << k.timer;
  }
}

TEST(WorldCamera, LimitsEaseAndJump) {
  BlankRoom(200, 60);
  Camera& c = g_camera;
  c.locked = 1;  // hold the view where the test puts it
  c.x = -1000;
  c.y = -400;
  c.limits_moving = 1;
  c.target_left = 200;   // the view stands beyond both ends: plain easing
  c.target_top = 200;
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.limit_left, 16.0);
  EXPECT_EQ(c.limit_top, 4.0);
  for (int i = 0; i < 11; ++i) UpdateCameraAndSpawns();
  EXPECT_EQ(c.limit_left, 192.0);
  EXPECT_EQ(c.limit_top, 48.0);
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.limit_left, 200.0);  // lands exactly
  EXPECT_EQ(c.limits_moving, 1);   // the top limit is still on its way

  // the view's edge between a limit and its target: the limit jumps there
  BlankRoom(200, 60);
  c.locked = 1;
  c.x = -100;
  c.y = -300;
  c.limits_moving = 1;
  c.target_left = 200;
  c.target_bottom = 1000;  // bottom limit 1920 moving up; view bottom 748
  c.limit_bottom = 1920;
  c.target_bottom = 600;
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.limit_left, 100.0);
  EXPECT_EQ(c.limit_bottom, 748.0);
  for (int i = 0; i < 40; ++i) UpdateCameraAndSpawns();
  EXPECT_EQ(c.limit_left, 200.0);
  EXPECT_EQ(c.limit_bottom, 600.0);
  EXPECT_EQ(c.limits_moving, 0);
}

TEST(WorldCamera, FollowAndNarrowRooms) {
  BlankRoom(100, 40);
  Camera& c = g_camera;
  g_player.x = 2000;
  g_player.y = 700;
  EXPECT_EQ(CameraTargetX(), 896 - 2000 - 384.0);
  EXPECT_EQ(CameraTargetY(), 448 - 700 - 192.0);
  g_player.x = 100;  // pinned at the left and top limits
  g_player.y = 50;
  EXPECT_EQ(CameraTargetX(), 0.0);
  EXPECT_EQ(CameraTargetY(), 0.0);
  g_player.x = 3190;  // pinned at the right and bottom limits
  g_player.y = 1270;
  EXPECT_EQ(CameraTargetX(), 896 - 3200.0);
  EXPECT_EQ(CameraTargetY(), 448 - 1280.0);
  // a room narrower and lower than the view shows its left and top edges
  c.limit_left = 64;
  c.limit_right = 640;
  c.limit_top = 32;
  c.limit_bottom = 320;
  for (double px : {0.0, 100.0, 250.0}) {
    g_player.x = px;
    g_player.y = px;
    EXPECT_EQ(CameraTargetX(), -64.0);
    EXPECT_EQ(CameraTargetY(), -32.0);
  }
  // a negative top limit leaves the view free above
  c.limit_top = -1;
  g_player.y = -500;
  EXPECT_EQ(CameraTargetY(), 448 + 500 - 192.0);
  c.locked = 1;
  c.x = -5;
  c.y = -6;
  EXPECT_EQ(CameraTargetX(), -5.0);
  EXPECT_EQ(CameraTargetY(), -6.0);
}

TEST(WorldCamera, LoopWrapShiftsEverything) {
  BlankRoom(60, 14);
  StageMap& m = g_stage_map;
  Camera& c = g_camera;
  m.loop_left = 10;  // 40 columns, 14 rows: a shift of 384 across
  m.loop_right = 49;
  m.loop_top = 0;
  m.loop_bottom = 13;
  c.limit_right = c.target_right = 60 * 32.0;
  c.limit_bottom = c.target_bottom = 448.0;
  // the view starts partly outside the rectangle: not armed
  g_player.x = 512 - (-100);  // camera target x = 512 - player x
  c.x = -100;
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.loop_armed, 0);
  EXPECT_EQ(c.x, -100.0);
  g_player.x = 512 + 400;
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.x, -400.0);
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.loop_armed, 1);
  EXPECT_EQ(c.wrapped, 0);

  // one live record of each pool
  Enemy* e = SpawnEnemy(70, 0, 700.0, 100.0, 0, -1, -1, 0, 0);
  ASSERT_NE(e, nullptr);
  e->state = ENEMY_STATE_ACTIVE;
  e->prev_x = 690.0;
  AttachFrontPart(e, 0, 6, 0, 0, 0, nullptr, 0);
  EnemyPart& part = g_enemy_parts[e->front_parts[0]];
  part.x = 710.0;
  EnemyBullet* b = SpawnEnemyBullet(1, 1, 1, 0, 0, 720.0, 100.0, 1.0, 0, -1, 0);
  ASSERT_NE(b, nullptr);
  Missile* mi = SpawnMissile(0, 0, 730.0, 100.0, 0);
  ASSERT_NE(mi, nullptr);
  g_effects[300].state = 2;
  g_effects[300].kind = 3;
  g_effects[300].x = 740.0;
  g_effect_layer_ends[1] = 301;
  g_items[0].state = 2;
  g_items[0].x = 750.0;
  g_item_end = 1;
  g_player_shots.state[5] = 2;
  g_player_shots.x[5] = 760.0;
  g_player_shots.group_end[1] = 6;

  // the view moves left past the loop's left edge: everything moves +384
  const double player_before = 512 + 300 + 0.0;
  g_player.x = player_before;
  c.x = -300;
  const double parallax_before = c.parallax_x[0];
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.wrapped, 1);
  EXPECT_EQ(c.wrap_shift_x, 384.0);
  EXPECT_EQ(c.wrap_shift_y, 0.0);
  EXPECT_EQ(g_player.x, player_before + 384);
  EXPECT_EQ(c.x, -684.0);
  EXPECT_EQ(e->x, 1084.0);
  EXPECT_EQ(e->prev_x, 1074.0);
  EXPECT_EQ(part.x, 1094.0);
  EXPECT_EQ(b->x, 1104.0);
  EXPECT_EQ(b->origin_x, 1104.0);
  EXPECT_EQ(mi->x, 1114.0);
  EXPECT_EQ(g_effects[300].x, 1124.0);
  EXPECT_EQ(g_items[0].x, 1134.0);
  EXPECT_EQ(g_player_shots.x[5], 1144.0);
  EXPECT_EQ(c.parallax_x[0], parallax_before);  // no jump of the background

  // and back past the right edge
  c.x = -(1600 - 896 + 10);
  g_player.x = 512 + 1600 - 896 + 10;
  UpdateCameraAndSpawns();
  EXPECT_EQ(c.wrap_shift_x, -384.0);
  EXPECT_EQ(e->x, 700.0);
}

TEST(WorldCamera, ShakeDrawsAndRange) {
  BlankRoom(64, 32);
  Camera& c = g_camera;
  GameSrand(1);
  c.shake_on = 1;
  c.shake_frames = 0;
  c.shake_duration = 16;
  const unsigned long long before = GameRandCount();
  int shaken_frames = 0;
  for (int i = 0; i < 30; ++i) {
    UpdateScreenShake();
    if (c.shake_on) ++shaken_frames;
    EXPECT_GE(c.shake_x, -4);
    EXPECT_LE(c.shake_x, 3);
    EXPECT_GE(c.shake_y, -4);
    EXPECT_LE(c.shake_y, 3);
  }
  EXPECT_EQ(shaken_frames, 16);
  EXPECT_EQ(GameRandCount() - before, 34u);
  EXPECT_EQ(c.shake_x, 0);
  EXPECT_EQ(c.shake_amplitude, 0);  // decays by 1 per frame after the shake

  // a long shake at full amplitude stays within -4..3 and reaches both ends
  c.shake_on = 1;
  c.shake_frames = 0;
  c.shake_duration = 100000;
  int lo = 0, hi = 0;
  for (int i = 0; i < 5000; ++i) {
    UpdateScreenShake();
    lo = std::min(lo, std::min(c.shake_x, c.shake_y));
    hi = std::max(hi, std::max(c.shake_x, c.shake_y));
  }
  EXPECT_EQ(lo, -4);
  EXPECT_EQ(hi, 3);
}

TEST(WorldCamera, OffScreenTests) {
  BlankRoom(64, 32);
  Camera& c = g_camera;
  c.x = 0;
  c.y = 0;
  struct Case {
    double x, y, margin;
    int hidden_bar;
    int off;
  } cases[] = {
      {896, 10, 0, 0, 0},    {897, 10, 0, 0, 1},   {-1, 10, 0, 0, 1},   {0, 10, 0, 0, 0},
      {5000, 10, -1, 0, 0},  {10, 449, 0, 0, 1},   {10, 449, 0, 1, 0},  {10, 505, 0, 1, 1},
      {-40, 10, 40, 0, 0},   {-41, 10, 40, 0, 1},  {10, -9000, -0.5, 0, 0},
  };
  for (const Case& k : cases) {
    g_status_bar_hidden = (short)k.hidden_bar;
    EXPECT_EQ(IsOffScreen(k.x, k.y, k.margin, 1.0), k.off) << k.x << "," << k.y;
  }
  g_status_bar_hidden = 0;
  c.shake_x = 3;
  EXPECT_EQ(IsOffScreenX(893, 0, 1.0), 0);
  EXPECT_EQ(IsOffScreenX(894, 0, 1.0), 1);
  c.shake_x = 0;
  // per-axis margins: a negative one leaves that axis untested
  EXPECT_EQ(IsOffScreenXY(5000, 10, -1, 0, 1.0), 0);
  EXPECT_EQ(IsOffScreenXY(10, 5000, 0, -1, 1.0), 0);
  EXPECT_EQ(IsOffScreenXY(10, 5000, 0, 0, 1.0), 1);
  EXPECT_EQ(IsOffScreenXY(5000, 10, 0, -1, 1.0), 1);
  // above the view counts as on screen for the sides-or-below test
  EXPECT_EQ(IsOffScreenSidesOrBelow(10, -5000, 0), 0);
  EXPECT_EQ(IsOffScreenSidesOrBelow(10, 449, 0), 1);
  EXPECT_EQ(IsOffScreenSidesOrBelow(-1, 10, 0), 1);
}

TEST(WorldCamera, ExitDetection) {
  BlankRoom(64, 32);
  g_stage_map.events[6][12] = 256;  // an exit downward
  g_stage_map.door_codes[6][12] = 3;
  g_player.x = 12 * 32 + 5;
  g_player.y = 6 * 32 + 5;
  g_player.death_counter = 1;
  UpdateCameraAndSpawns();
  EXPECT_EQ(g_stage_exit, 0);  // no exit while dying
  EXPECT_EQ(g_stage_exit_timer, 0);
  g_player.death_counter = 0;
  g_exit_direction = -1;
  UpdateCameraAndSpawns();
  EXPECT_EQ(g_stage_exit, 1);
  EXPECT_EQ(g_exit_direction, 256);
  EXPECT_EQ(g_stage_exit_timer, 144);
  g_stage_exit_timer = 150;
  UpdateCameraAndSpawns();
  EXPECT_EQ(g_stage_exit_timer, 150);  // only raised, never lowered
}

TEST(WorldCamera, RespawnAtCheckpointIgnoresBadIndex) {
  BlankRoom(64, 32);
  g_stage_map.checkpoint_x[2] = 10 * 32 + 16;
  g_stage_map.checkpoint_y[2] = 8 * 32 + 16;
  g_stage_map.events[8][10] = 10002;
  Enemy* e = SpawnEnemy(70, 0, 0, 0, 0, -1, -1, 0, 0);
  ASSERT_NE(e, nullptr);
  for (short k : {(short)-1, (short)9, (short)-32768, (short)3}) {
    g_progress.checkpoint_index = k;
    g_player.x = 77;
    RespawnAtCheckpoint();
    EXPECT_EQ(g_player.x, 77.0) << k;
    EXPECT_EQ(e->state, ENEMY_STATE_NEW) << k;  // the world was not reset
  }
  g_progress.checkpoint_index = 2;
  g_player.box_down = 32;
  g_player.facing = 3;
  // zones at the start position: a later matching zone overrides an earlier one
  g_stage_map.bottom_zones[0] = CameraZone{5, 20, 12};
  g_stage_map.bottom_zones[1] = CameraZone{0, 11, 13};
  g_stage_map.bottom_zones[2] = CameraZone{11, 30, 9};   // x 336 is not beyond 352
  g_stage_map.top_zones[3] = CameraZone{10, 11, 2};      // 320 < 336 <= 352
  RespawnAtCheckpoint();
  EXPECT_EQ(g_camera.target_bottom, 13 * 32.0);
  EXPECT_EQ(g_camera.limit_bottom, 13 * 32.0);
  EXPECT_EQ(g_camera.target_top, 64.0);
  EXPECT_EQ(g_camera.limit_top, 64.0);
  EXPECT_EQ(e->state, 0);
  EXPECT_EQ(g_player.x, 336.0);
  EXPECT_EQ(g_player.y, 8 * 32 + 16 + 16 - 32.0);
  EXPECT_EQ(g_camera.look_ahead_x, 512);
  EXPECT_EQ(g_camera.look_ahead_y, 192);
  EXPECT_EQ(g_camera.x, 0.0);  // pinned at the room's left edge
  EXPECT_EQ(g_camera.y, -64.0);  // and at the zone's top
  EXPECT_EQ(g_camera.parallax_x[1], g_camera.x / 4);
  EXPECT_EQ(g_fade_alpha, 255);
}

}  // namespace
