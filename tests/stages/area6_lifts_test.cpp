// Area 6 platforms: the track lift on its arrows, the floor switch and its
// gate, the shaft elevator and its pieces.
#include <gtest/gtest.h>

#include "area6_rig.h"
#include "frontend/options.h"
#include "stages/stage_kinds.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

constexpr int kCode30 = 64 + 30;
constexpr int kCode31 = 64 + 31;
constexpr int kCode32 = 64 + 32;

Enemy* Place(int code, int variant, int col, int row) {
  return SpawnEnemy(code, (int16_t)variant, col * 32 + 16, row * 32 + 16, 0, col, row, 0, 0);
}

void Arrow(int col, int row, int code, int track) {
  g_stage_map.directions[row][col] = (short)code;
  g_stage_map.spawn_params[row][col] = (short)(track * 10);
}

// The lift runs right over an arrow of another track, turns up at its own
// track's arrow on the cell centre, and a reversing arrow stops it for good.
TEST(Area6TrackLift, RunsItsOwnTrackAndStopsAtAReversal) {
  area6_rig::Start(503, 30, 14, 100, 100);
  area6_rig::View(0, 0);
  for (int r = 0; r < 14; ++r)
    for (int c = 0; c < 30; ++c) g_stage_map.directions[r][c] = -1;
  Arrow(2, 10, 0, 0);   // its start cell: heading right
  Arrow(6, 10, 4, 3);   // down, but another track
  Arrow(8, 10, 0, 0);   // the way it already goes
  Arrow(12, 10, 12, 0);  // up
  Arrow(12, 3, 4, 0);   // down: a reversal
  Enemy* lift = Place(kCode30, 0, 2, 10);
  area6_rig::Frame();
  ASSERT_EQ(lift->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(lift->late_type, LATE_UPDATE_PLATFORM);
  area6_rig::Frames(30);
  EXPECT_EQ(lift->x, 2 * 32 + 16);  // waits until ridden
  g_player.riding_enemy = lift->slot;
  area6_rig::Frame();
  EXPECT_EQ(lift->speed, 0.0);  // the frame it is ridden only takes the rider on
  area6_rig::Frames(16);
  EXPECT_DOUBLE_EQ(lift->speed, 2.4);  // top speed after 16 frames
  ASSERT_GE(area6_rig::RunUntil([&] { return lift->heading == 768.0; }, 600), 0);
  EXPECT_EQ(lift->x, 12 * 32 + 16);
  EXPECT_EQ(lift->y, 10 * 32 + 16);
  ASSERT_GE(area6_rig::RunUntil([&] { return lift->phase == 2; }, 600), 0);
  EXPECT_EQ(lift->y, 3 * 32 + 16);
  EXPECT_EQ(lift->speed, 0.0);
  area6_rig::Frames(20);
  EXPECT_EQ(lift->y, 3 * 32 + 16);
}

// Variant 0 serves the first door, the others a checkpoint start; variant 1
// stands 32 px left of its cell and reads the arrows one column right.
TEST(Area6TrackLift, VariantsByEntry) {
  for (int checkpoint : {0, 1}) {
    area6_rig::Start(525, 30, 14, 100, 100);
    g_progress.checkpoint_index = (short)checkpoint;
    Enemy* a = Place(kCode30, 0, 4, 5);
    Enemy* b = Place(kCode30, 1, 4, 8);
    area6_rig::Frame();
    EXPECT_EQ(a->state, checkpoint == 0 ? ENEMY_STATE_ACTIVE : ENEMY_STATE_FREE);
    EXPECT_EQ(b->state, checkpoint == 0 ? ENEMY_STATE_FREE : ENEMY_STATE_ACTIVE);
    if (checkpoint == 1) {
      EXPECT_EQ(b->x, 4 * 32 + 16 - 32);
      EXPECT_DOUBLE_EQ(b->scratch_real[0], 3.0);  // stage 525 runs faster
    }
  }
}

// The gate drops in 40 frames; the switch sounds once, sinks 8 px and sets
// flag 11 even when the player steps off; the gate rises in 80 frames. On
// the next visit the gate is absent and the switch lies pressed.
TEST(Area6SwitchGate, SwitchOpensTheGateForGood) {
  area6_rig::Start(506, 30, 14, 100, 100);
  Enemy* sw = Place(kCode31, 0, 3, 10);
  Enemy* gate = Place(kCode32, 0, 10, 8);
  area6_rig::Frame();
  const double rest = gate->scratch_real[1];
  EXPECT_EQ(gate->y, rest - 128.0);
  const int drop = area6_rig::RunUntil([&] { return gate->phase == 0; }, 200);
  EXPECT_EQ(drop, 41);  // 40 frames of motion after its first frame
  EXPECT_EQ(gate->y, rest);
  const double sw_y = sw->y;
  g_sounds.effects[SE_SWITCH] = 1;
  g_settings.se_volume = 100;
  g_player.riding_enemy = sw->slot;
  area6_rig::Frame();
  EXPECT_EQ(g_sounds.requests[SE_SWITCH], 1);
  g_player.riding_enemy = -1;
  ASSERT_GE(area6_rig::RunUntil([&] { return sw->phase == 2; }, 100), 0);
  EXPECT_EQ(sw->y, sw_y + 8.0);
  EXPECT_TRUE(IsAreaFlagSet(11));
  const int rise = area6_rig::RunUntil([&] { return gate->phase == 2; }, 300);
  EXPECT_GE(rise, 80);
  EXPECT_LE(rise, 82);
  EXPECT_NEAR(gate->y, rest - 128.0, 1e-9);

  // the next visit
  const unsigned flags = g_progress.area_flags[5][0];
  area6_rig::Start(506, 30, 14, 100, 100);
  g_progress.area_flags[5][0] = flags;
  sw = Place(kCode31, 0, 3, 10);
  gate = Place(kCode32, 0, 10, 8);
  area6_rig::Frame();
  EXPECT_EQ(gate->state, ENEMY_STATE_FREE);
  EXPECT_EQ(sw->phase, 2);
  EXPECT_EQ(sw->y, 10 * 32 + 16 + 16 + 8);
}

// The elevator waits, climbs to its top when ridden, holds the view's
// bottom on itself and publishes its height; a checkpoint start in stage
// 508 finds it at the top.
TEST(Area6Elevator, ClimbsWhenRiddenAndCarriesTheView) {
  area6_rig::Start(508, 30, 60, 400, 1700);
  Enemy* lift = SpawnEnemy(kCode30, 0, 448, 1584, 0, -1, -1, 0, 0);
  area6_rig::Frame();
  ASSERT_EQ(lift->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(lift->y, 1600.0);
  EXPECT_EQ(g_stage_reals[0], 1600.0 - 32.0);
  EXPECT_EQ(enemy_rig::Back(lift, 1)->frame, 1);
  area6_rig::Frames(10);
  EXPECT_EQ(lift->y, 1600.0);
  g_player.riding_enemy = lift->slot;
  area6_rig::Frame();
  EXPECT_EQ(lift->phase, 1);
  EXPECT_EQ(lift->speed, 0.0);  // it climbs from the next frame
  ASSERT_GE(area6_rig::RunUntil([&] { return lift->phase == 2; }, 2000), 0);
  EXPECT_EQ(lift->y, 1472.0);
  EXPECT_EQ(g_camera.target_bottom, 1472.0);
  EXPECT_EQ(g_camera.limits_moving, 1);
  EXPECT_EQ(g_stage_reals[0], 1440.0);
  // the lit piece fades out in 128 frames once it has arrived
  EnemyPart* lit = enemy_rig::Back(lift, 1);
  area6_rig::Frames(130);
  EXPECT_EQ(lit->alpha, 0);
  EXPECT_EQ(lit->brightness_override, 0);

  area6_rig::Start(508, 30, 60, 400, 1700);
  g_progress.checkpoint_index = 2;
  lift = SpawnEnemy(kCode30, 0, 448, 1584, 0, -1, -1, 0, 0);
  area6_rig::Frame();
  EXPECT_EQ(lift->y, 1472.0);
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(g_camera.limit_bottom, 1472.0);
}

// In stage 516 the climb past y 3488 sets flag 9, and the next visit finds
// the elevator at the top without touching the view.
TEST(Area6Elevator, Stage516RemembersTheClimb) {
  area6_rig::Start(516, 36, 120, 1000, 3560);
  Enemy* lift = SpawnEnemy(kCode30, 0, 448, 3504, 0, -1, -1, 0, 0);
  area6_rig::Frame();
  g_player.riding_enemy = lift->slot;
  area6_rig::Frames(2);
  EXPECT_EQ(g_player.x, 880.0);  // held back from the shaft's right side
  ASSERT_GE(area6_rig::RunUntil([] { return IsAreaFlagSet(9) == 1; }, 200), 0);
  EXPECT_LE(lift->y, 3488.0);

  const unsigned flags = g_progress.area_flags[5][0];
  area6_rig::Start(516, 36, 120, 1000, 3560);
  g_progress.area_flags[5][0] = flags;
  g_camera.target_bottom = 9999.0;
  lift = SpawnEnemy(kCode30, 0, 448, 3504, 0, -1, -1, 0, 0);
  area6_rig::Frames(3);
  EXPECT_EQ(lift->y, 576.0);
  EXPECT_EQ(lift->phase, 3);
  EXPECT_EQ(g_camera.target_bottom, 9999.0);
}

}  // namespace
