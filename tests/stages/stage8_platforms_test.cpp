// The moving platforms of stages 8, 15 and 30: the shuttle's travel, pause
// and arrival shake, and the segment block's wait, slam, rest and return.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "stage1_rig.h"
#include "stages/stage_kinds.h"

namespace {

using enemy_rig::Step;

void Start(int stage, double player_x, int difficulty = DIFFICULTY_NORMAL) {
  enemy_rig::Start(enemy_rig::OpenRoom(60, 30), player_x, 300.0, difficulty);
  g_stage_code = (short)stage;
  g_area = 1;
  g_late_update_count = 0;
  for (int16_t& s : g_late_update_list) s = -1;
}

struct ShuttleCase {
  int variant;
  int difficulty;
  int pause;
  double top;
};

TEST(Stage8Platforms, ShuttleTravelsPausesAndShakesOnArrival) {
  for (ShuttleCase c : {ShuttleCase{0, DIFFICULTY_NORMAL, 16, 1.44},
                        ShuttleCase{0, DIFFICULTY_INSANE, 16, 2.4},
                        ShuttleCase{4, DIFFICULTY_EASY, 0, 4.8 * 0.4}}) {
    SCOPED_TRACE(c.variant * 10 + c.difficulty);
    Start(15, 100.0, c.difficulty);
    Enemy* e = SpawnEnemy(64 + 30, (int16_t)c.variant, 96.0, 96.0, 0, 3, 3, 1, 0);
    Step(UpdateStage8EnemyKind30, e);
    EXPECT_EQ(e->late_type, LATE_UPDATE_PLATFORM);
    EXPECT_EQ(e->x, 112.0);
    EXPECT_EQ(e->scratch_real[2], 112.0 + 256.0);
    // Standing still through the pause, then up to the top speed.
    int moved_at = 0;
    double top = 0.0;
    for (int f = 1; f < 400 && e->phase == 1; ++f) {
      const double x0 = e->x;
      g_camera.shake_on = 0;
      Step(UpdateStage8EnemyKind30, e);
      if (!moved_at && e->x != x0) moved_at = f;
      if (e->phase == 1) top = std::max(top, e->vx);
      EXPECT_EQ(e->ref_x, x0);  // the riders' reference: the position before the move
    }
    EXPECT_EQ(moved_at, (c.pause > 0 ? c.pause : 1) + 1);  // moves on the frame after
    EXPECT_NEAR(top, c.top, 1e-9);
    EXPECT_EQ(e->phase, -1);
    EXPECT_EQ(e->x, 112.0 + 256.0);  // snapped to the far end
    EXPECT_EQ(e->heading, 512.0);
    EXPECT_EQ(g_camera.shake_on, 1);
    // Back home, off screen this time: no shake.
    g_camera.x = -2000.0;
    while (e->phase == -1) {
      g_camera.shake_on = 0;
      Step(UpdateStage8EnemyKind30, e);
    }
    EXPECT_EQ(e->x, 112.0);
    EXPECT_EQ(g_camera.shake_on, 0);
  }
}

TEST(Stage8Platforms, BlockWaitsSlamsRestsAndReturns) {
  Start(8, 1500.0);
  // Two columns, heading down: it starts 224 px above its home.
  Enemy* e = SpawnEnemy(64 + 31, 2, 304.0, 304.0, 256, 9, 9, 1, 0);
  Step(UpdateStage8EnemyKind31, e);
  EXPECT_EQ(e->frame, -1);
  EXPECT_EQ(e->y, 320.0 - 224.0);
  EXPECT_EQ(e->front_part_count, 6);
  EXPECT_EQ(e->half_width, 128);
  const double offsets[6][2] = {{-64, -128}, {-64, 0}, {-64, 128}, {64, -128}, {64, 0}, {64, 128}};
  for (int i = 0; i < 6; ++i) {
    const EnemyPart& p = g_enemy_parts[e->front_parts[i]];
    EXPECT_EQ(p.offset_x, offsets[i][0]);
    EXPECT_EQ(p.offset_y, offsets[i][1]);
  }
  Step(UpdateStage8EnemyKind31, e, 50);
  EXPECT_EQ(e->phase, 0);  // the player is far
  g_player.x = 320.0 + 63.0;
  g_camera.shake_on = 0;
  int frames = 0;
  while (e->phase != -1 && frames < 400) {
    Step(UpdateStage8EnemyKind31, e);
    ++frames;
  }
  EXPECT_EQ(e->y, 320.0);
  EXPECT_EQ(g_camera.shake_on, 1);
  // 224 px at 1.2 a frame on NORMAL (187 frames), after the frame that
  // sees the player, one of speeding up and the move a frame late.
  EXPECT_EQ(frames, 190);
  // It rests 96 frames after the slam and moves back from its 97th.
  EXPECT_EQ(e->anim_timer, 0);
  Step(UpdateStage8EnemyKind31, e, 96);
  EXPECT_EQ(e->speed, 0.0);
  Step(UpdateStage8EnemyKind31, e);
  EXPECT_EQ(e->speed, -0.8);
  EXPECT_EQ(e->y, 320.0);
  frames = 0;
  while (e->phase != 0 && frames < 400) {
    Step(UpdateStage8EnemyKind31, e);
    ++frames;
  }
  EXPECT_EQ(e->y, 320.0 - 224.0);
  EXPECT_EQ(e->speed, 0.0);

  // Fourteen columns: the front list holds 40 tiles, the rest are not made.
  Start(30, 1500.0);
  Enemy* wide = SpawnEnemy(64 + 31, 14, 304.0, 304.0, 768, 9, 9, 1, 0);
  Step(UpdateStage8EnemyKind31, wide);
  EXPECT_EQ(wide->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(wide->front_part_count, 40);
  EXPECT_EQ(wide->y, 320.0 + 224.0);
}

}  // namespace
