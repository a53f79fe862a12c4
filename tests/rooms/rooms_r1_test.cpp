// Boss rooms of areas 1 and 2 of the generated world played through the real
// stage loop: the stage-6 hall, the stage-111 arena, the stage-119 scene and
// the stage-120 hall.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "core_folder.h"
#include "rooms/room_play_rig.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

using namespace room_play;

int g_exit_to = 0;  // the room the first exit of the stage leads to

// The first live enemy of a kind, or null.
Enemy* FindEnemy(int kind) {
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.kind == kind) return &e;
  return nullptr;
}

int CountLive(int kind) {
  int n = 0;
  for (Enemy& e : g_enemies) n += e.state != ENEMY_STATE_FREE && e.kind == kind;
  return n;
}

bool InView(const Enemy* e) {
  const double left = -g_camera.x;
  return e->x >= left && e->x <= left + VIEW_WIDTH;
}

class BossRooms : public RoomPlayTest {};

// --- stage 6 ---------------------------------------------------------------

// Both doors of the hall are gated while the boss lives; once it is beaten
// the gates rise and the player walks out through the right door.
TEST_F(BossRooms, TheStage6BossFightsInItsHallAndTheWayOnOpensAfterIt) {
  Enter(6, 0);
  static bool seen, in_view, gates_closed, killed, gates_open;
  seen = in_view = gates_closed = killed = gates_open = false;
  g_each_frame = [] {
    g_progress.hp = g_progress.max_hp;
    Enemy* body = FindEnemy(30);
    if (body && body->state == ENEMY_STATE_ACTIVE) {
      seen = true;
      in_view = InView(body);
      int closed = 0;
      for (Enemy& e : g_enemies)
        closed += e.state == ENEMY_STATE_ACTIVE && e.kind == 32 && e.phase == 0;
      gates_closed = gates_closed || closed == 2;
      if (g_frames == 300 && !killed) {
        killed = true;
        body->hp = 0;
        body->state = ENEMY_STATE_KILLED;
      }
    }
    int open = 0;
    for (Enemy& e : g_enemies) open += e.state == ENEMY_STATE_ACTIVE && e.kind == 32 && e.phase == 2;
    if (killed && open == 2 && !gates_open) {
      gates_open = true;
      const int now = PlatformFrameIndex();
      ScriptHoldKey(now + 1, now + 900, 205);  // right
      // the item texts of the stands on the way wait for the shot button
      for (int k = 1; k <= 45; ++k)
        ScriptHoldPad(now + 20 * k, now + 20 * k, g_settings.pad_button[CONTROL_SHOT]);
    }
  };
  g_exit_to = 0;
  g_done = [] {
    if (g_stage_exit == 1 && g_exit_to == 0) g_exit_to = g_next_stage_code;
    return g_stage_exit == 1;
  };
  RunStageLoop();
  EXPECT_TRUE(seen);
  EXPECT_TRUE(in_view);
  EXPECT_TRUE(gates_closed) << "the two gates never closed the hall";
  EXPECT_TRUE(gates_open) << "the gates did not rise after the boss";
  EXPECT_TRUE(IsAreaFlagSet(2));
  EXPECT_EQ(g_exit_to, 7);
}

// --- stage 111 -------------------------------------------------------------

// The walker pins the view's left edge at x 576; the pit below the entry
// ledge is exactly that view, so its walls stop the saw dash on screen.
TEST_F(BossRooms, TheStage111SawDashEndsAgainstTheArenaWallInsideThePinnedView) {
  Enter(111, 0);
  ScriptHoldKey(start_ + 20, start_ + 320, 205);  // along the ledge and into the pit
  static bool seen, dashed, left_view, died;
  static double min_x, max_x;
  static int dash_frames;
  seen = dashed = left_view = died = false;
  min_x = 1e9;
  max_x = -1e9;
  dash_frames = 0;
  g_each_frame = [] {
    g_progress.hp = g_progress.max_hp;
    if (g_player.death_counter != 0) died = true;
    Enemy* body = FindEnemy(30);
    if (!body || body->state != ENEMY_STATE_ACTIVE) return;
    if (!seen) {
      seen = true;
      body->timer_b = 3;  // the next attack is the first special: the saw dash
    }
    EXPECT_EQ(g_camera.limit_left, 576.0);
    if (body->x < min_x) min_x = body->x;
    if (body->x > max_x) max_x = body->x;
    if (!InView(body)) left_view = true;
    if (body->phase == 3 && body->dashing == 1) dashed = true;
    if (dashed) ++dash_frames;
  };
  g_done = [] { return died || (dashed && dash_frames > 120); };
  RunStageLoop();
  EXPECT_FALSE(died);
  ASSERT_TRUE(seen) << "the boss never came in";
  EXPECT_TRUE(dashed);
  EXPECT_FALSE(left_view);
  EXPECT_GE(min_x, 576.0);
  EXPECT_LE(max_x, 1472.0);
}

// After the boss the way back leads up the 128 px ledge: a jump with the
// rocket from the arena floor reaches it, and the left door leads to 110.
TEST_F(BossRooms, TheStage111LedgeIsClimbedOnTheWayBack) {
  Enter(111, 1);
  g_area = 2;
  SetAreaFlag(2);
  ScriptHoldKey(start_ + 20, start_ + 1200, 203);  // left from the right door
  static bool jumped;
  jumped = false;
  g_each_frame = [] {
    if (jumped || g_player.x > 730.0) return;
    jumped = true;  // near the wall: jump, aim up and fire the rocket
    const int now = PlatformFrameIndex();
    ScriptHoldKey(now + 1, now + 1, 80);
    ScriptHoldKey(now + 1, now + 41, 200);
    ScriptHoldKey(now + 11, now + 41, 81);
  };
  g_exit_to = 0;
  g_done = [] {
    if (g_stage_exit == 1 && g_exit_to == 0) g_exit_to = g_next_stage_code;
    return g_stage_exit == 1;
  };
  RunStageLoop();
  EXPECT_EQ(FindEnemy(30), nullptr);  // the beaten boss stays away
  EXPECT_EQ(g_exit_to, 110);
}

// --- stage 119 -------------------------------------------------------------

// The scene plays out in the room: the camera pans one view right, the
// dasher lands in that view, strikes the gunner down and leaves, the camera
// pans back and the controls return; flag 9 then remembers it.
TEST_F(BossRooms, TheStage119ScenePlaysInItsRoomAndHandsTheControlsBack) {
  Enter(119, 0);
  static bool panned, landed_in_view, gunner_struck;
  panned = landed_in_view = gunner_struck = false;
  g_each_frame = [] {
    if (g_camera.x == -896.0) panned = true;
    Enemy* dasher = FindEnemy(30);
    if (dasher && dasher->state == ENEMY_STATE_ACTIVE && dasher->phase == 1 && InView(dasher) &&
        dasher->y == 496.0)
      landed_in_view = true;
    if (g_stage_vars[1] == 1) gunner_struck = true;
  };
  g_done = [] { return IsAreaFlagSet(9); };
  RunStageLoop();
  EXPECT_TRUE(panned);
  EXPECT_TRUE(landed_in_view) << "the dasher never stood on the floor line in view";
  EXPECT_TRUE(gunner_struck);
  EXPECT_TRUE(IsAreaFlagSet(9)) << "the scene never ended";
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  EXPECT_EQ(CountLive(31), 0);
}

// --- stage 120 -------------------------------------------------------------

// The floor switch takes the player, calls the boss above the view and the
// gunner; the boss's claws and the gunner come into view, the crash ends
// the scene, the gate rises and the player walks back out of the door.
TEST_F(BossRooms, TheStage120SwitchCallsTheBossAndTheGateOpensAfterTheCrash) {
  Enter(120, 0);
  static bool called, boss_in_view, gunner_in_view, scene_over, walking_out;
  called = boss_in_view = gunner_in_view = scene_over = walking_out = false;
  g_each_frame = [] {
    g_progress.hp = g_progress.max_hp;
    Enemy* sw = FindEnemy(33);
    if (g_frames == 60 && sw) {  // drop the player onto the switch
      g_player.x = sw->x;
      g_player.y = sw->y - 56.0;
    }
    if (g_stage_vars[0] == 2) called = true;
    Enemy* boss = FindEnemy(30);
    if (boss && boss->state == ENEMY_STATE_ACTIVE && InView(boss)) boss_in_view = true;
    Enemy* gunner = FindEnemy(31);
    if (gunner && gunner->state == ENEMY_STATE_ACTIVE && InView(gunner)) gunner_in_view = true;
    if (!walking_out && IsAreaFlagSet(11) && g_input_mode == INPUT_MODE_PAD) {
      scene_over = true;
      walking_out = true;
      ScriptHoldKey(PlatformFrameIndex() + 1, PlatformFrameIndex() + 600, 203);  // left
    }
  };
  g_exit_to = 0;
  g_done = [] {
    if (g_stage_exit == 1 && g_exit_to == 0) g_exit_to = g_next_stage_code;
    return g_stage_exit == 1;
  };
  g_frame_cap = 3000;
  RunStageLoop();
  EXPECT_TRUE(called) << "the switch never went down";
  EXPECT_TRUE(boss_in_view);
  EXPECT_TRUE(gunner_in_view);
  EXPECT_TRUE(scene_over) << "the gate never opened or the controls never came back";
  EXPECT_EQ(g_exit_to, 119);
}

}  // namespace
