// The area-3 rooms of the lift (stage 201), of the liquid (stages 205 and
// 214) and of the hovering machine (stage 213), loaded from the generated
// maps and run through the real stage frame: the lift carries a rider down
// its shaft, the switch sinks the platform and the liquid with it, the
// drained basin of stage 214 stays dry, and the machine hovers in full view.
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/stage_frame.h"
#include "platform/kit.h"
#include "player/player.h"
#include "res_sample_tree.h"
#include "rooms/stage_frame_rooms.h"
#include "support/headless_rig.h"
#include "support/room_folder.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

class AreaThreeRooms : public StageFrameRooms {
 protected:
  AreaThreeRooms() : StageFrameRooms("test_rooms_r3") {}
};

TEST_F(AreaThreeRooms, TheLiftCarriesItsRiderDownTheShaftAndStaysDown) {
  Enter(201);
  Enemy* lift = Find(30);
  ASSERT_NE(lift, nullptr);
  // it fills the gap of the corridor floor, top flush with it
  EXPECT_DOUBLE_EQ(lift->x, 576.0);
  EXPECT_DOUBLE_EQ(lift->y - lift->height_up, 448.0);
  Frames(60);
  EXPECT_EQ(lift->phase, 0);  // nobody on it yet
  StandAt(576.0, 448.0);
  ASSERT_GE(RunUntil([&] { return lift->phase == 2; }, 900), 0);
  EXPECT_DOUBLE_EQ(lift->x, 576.0);
  EXPECT_DOUBLE_EQ(lift->y, 1344.0);
  EXPECT_EQ(IsAreaFlagSet(0), 1);
  Frames(4);
  // the rider came down with it, standing level with the hall floor
  EXPECT_EQ(g_player.riding_enemy, lift->slot);
  EXPECT_NEAR(g_player.y + g_player.box_down, 1312.0, 1.0);
  EXPECT_EQ(g_player.death_counter, 0);

  // On the next visit the lift waits at the bottom.
  Enter(201);
  lift = Find(30);
  ASSERT_NE(lift, nullptr);
  EXPECT_EQ(lift->phase, 2);
  EXPECT_DOUBLE_EQ(lift->y, 1344.0);
}

TEST_F(AreaThreeRooms, TheSwitchSinksThePlatformAndTheLiquidBelowTheHallExit) {
  Enter(205);
  Enemy* platform = Find(30);
  Enemy* button = Find(31);
  ASSERT_NE(platform, nullptr);
  ASSERT_NE(button, nullptr);
  ASSERT_GE(g_stage_map.liquid_enemy, 0);
  const Enemy& liquid = g_enemies[g_stage_map.liquid_enemy];
  // The liquid stands at the platform, just below the entry floor (y 448),
  // over the lower hall and its exit (point 1).
  EXPECT_DOUBLE_EQ(platform->y - platform->height_up, 448.0);
  EXPECT_DOUBLE_EQ(liquid.y, platform->y);
  EXPECT_GT(liquid.y, 448.0);
  EXPECT_LT(liquid.y, g_stage_map.checkpoint_y[1]);
  Frames(60);
  EXPECT_EQ(g_stage_vars[0], 0);  // released: nothing moves
  EXPECT_DOUBLE_EQ(liquid.y, platform->y);
  EXPECT_EQ(platform->phase, 0);

  // Stepping on the switch...
  StandAt(button->x, button->y - button->height_up);
  ASSERT_GE(RunUntil([] { return g_stage_vars[0] == 1; }, 120), 0);
  // ...and riding the sinking platform to the bottom.
  StandAt(platform->x, platform->y - platform->height_up);
  ASSERT_GE(RunUntil([&] { return platform->phase == 2; }, 1200), 0);
  EXPECT_DOUBLE_EQ(platform->y, 1440.0);
  EXPECT_EQ(IsAreaFlagSet(4), 1);
  Frames(4);
  EXPECT_DOUBLE_EQ(liquid.y, 1440.0);  // it reads the platform's y a frame late
  // The rider steps off onto the hall floor above the liquid, alive.
  EXPECT_NEAR(g_player.y + g_player.box_down, 1408.0, 1.0);
  EXPECT_EQ(g_player.death_counter, 0);
  EXPECT_EQ(g_progress.hp, g_progress.max_hp);
}

TEST_F(AreaThreeRooms, TheBasinOfStage214IsFloodedUntilThePlatformWentDown) {
  for (int drained = 0; drained <= 1; ++drained) {
    SCOPED_TRACE(drained);
    ResetForStageLoad(0);
    g_area = 3;
    if (drained) SetAreaFlag(4);
    Enter(214);
    if (drained) {
      EXPECT_EQ(g_stage_map.liquid_enemy, -1);
      continue;
    }
    ASSERT_GE(g_stage_map.liquid_enemy, 0);
    const double level = g_enemies[g_stage_map.liquid_enemy].y;
    // below the stepping stones (top y 448) and within the view from them,
    // above the basin floor
    EXPECT_GT(level, 448.0 + 32.0);
    EXPECT_LT(level, 448.0 + 224.0);
    EXPECT_LT(level, 34 * 32.0);
    // the player crossing the stones is safe; one sunk into the basin dies
    StandAt(26 * 32.0 + 32.0, 448.0);
    Frames(30);
    EXPECT_EQ(g_player.death_counter, 0);
    g_player.x = 24 * 32.0;
    g_player.y = level + 240.0;
    g_player.invincible_frames = 100;
    Frames(2);
    EXPECT_NE(g_player.death_counter, 0);
  }
}

TEST_F(AreaThreeRooms, TheHoveringMachineStaysInViewOverItsHall) {
  Enter(213);
  Enemy* body = Find(30);
  ASSERT_NE(body, nullptr);
  ASSERT_EQ(body->is_boss, 1);
  int generators = 0;  // enemy kind 31 of this stage: one at either end
  for (const Enemy& e : g_enemies) generators += e.state == ENEMY_STATE_ACTIVE && e.kind == 31;
  EXPECT_EQ(generators, 2);
  // It drifts after the player within the scroll limits less 384 px; that
  // range must fit the hall between its walls.
  const double low = g_camera.limit_left + 384, high = g_camera.limit_right - 384;
  EXPECT_LT(low, high);
  EXPECT_GE(low - 192, 32.0);
  EXPECT_LE(high + 192, g_stage_map.width * 32.0 - 32);
  for (double x : {160.0, 640.0, 1200.0}) {
    g_player.x = x;
    g_player.invincible_frames = 999;
    Frames(200);
    if (g_player.death_counter != 0) break;
    // the whole machine (its big circle, bob included) and the floor under
    // the player are on screen
    const double top = -g_camera.y;
    EXPECT_GE(body->y - 128, top) << x;
    EXPECT_LE(body->y + 128, top + VIEW_HEIGHT) << x;
    EXPECT_LE(g_player.y + g_player.box_down, top + VIEW_HEIGHT) << x;
    EXPECT_GE(body->x, low - 1) << x;
    EXPECT_LE(body->x, high + 1) << x;
  }
}

}  // namespace
