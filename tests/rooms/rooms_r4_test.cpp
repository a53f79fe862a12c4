// Area-6 rooms of the generated world played through the real stage loop:
// the stage-504 boss arena, the lifts, the switch gate and the shaft
// elevators with their turrets.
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
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "stages/stage504_boss.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

using namespace room_play;

class AreaSixRooms : public RoomPlayTest {};

// --- stage 504 -------------------------------------------------------------

Enemy* Body() { return g_stage_code == 504 ? Stage504Body() : nullptr; }

TEST_F(AreaSixRooms, TheStage504BossClimbsGripsThePlatformAndThrowsThePlayerUpTheShaft) {
  Enter(504, 0);
  Hold(60, 100, BUTTON_RIGHT);  // off the corridor onto the platform
  static bool released, thrown, died;
  static double top_y, end_y;
  released = thrown = died = false;
  top_y = 1e9;
  end_y = 0;
  g_each_frame = [] {
    g_progress.hp = g_progress.max_hp;
    if (g_player.death_counter != 0) died = true;
    Enemy* body = Body();
    if (!body || body->state != ENEMY_STATE_ACTIVE) return;
    if (body->phase == 0 && !released) {
      released = true;
      body->timer_a = 6;  // skip the six steps: straight to the throw
    }
    if (body->phase == 6) thrown = true;
    if (thrown && g_player.y < top_y) top_y = g_player.y;
    end_y = g_player.y;
  };
  g_done = [] {
    const Enemy* body = Body();
    return died || (thrown && body && body->phase == 0);
  };
  g_frame_cap = 2400;
  RunStageLoop();
  EXPECT_FALSE(died);
  EXPECT_TRUE(released) << "the platform never released the body";
  ASSERT_TRUE(thrown);
  EXPECT_LT(top_y, 1100.0);  // carried up the shaft with the platform
  EXPECT_GT(end_y, 2600.0);  // and caught again at the floor
}

// The gates hold the player in the arena until the core is shot down: the
// body sinks away, the platform settles level with the corridors, the gates
// open and the way to the next room is free.
TEST_F(AreaSixRooms, BeatingTheStage504BossLetsThePlayerWalkOnToTheNextRoom) {
  Enter(504, 0);
  Hold(60, 2400, BUTTON_RIGHT);
  static bool gate_opened, died, walked_out;
  static int next_room, standing;
  gate_opened = died = walked_out = false;
  next_room = standing = 0;
  g_each_frame = [] {
    g_progress.hp = g_progress.max_hp;
    if (g_player.death_counter != 0) died = true;
    if (g_stage_code != 504) {
      next_room = g_stage_code;
      return;
    }
    if (IsAreaFlagSet(0)) gate_opened = true;
    Enemy* body = Body();
    if (!body || body->state != ENEMY_STATE_ACTIVE) return;
    if (g_player.x > 34 * 32) walked_out = true;  // past the exit gate
    if (body->phase == 0 && ++standing > 200) {
      EnemyPart* core = FrontPart(body, 15);
      if (core && core->state == PART_STATE_ACTIVE) core->state = PART_STATE_DYING;
    }
  };
  g_done = [] { return died || next_room != 0; };
  g_frame_cap = 2400;
  RunStageLoop();
  EXPECT_FALSE(died);
  EXPECT_FALSE(walked_out) << "the exit corridor was open during the fight";
  EXPECT_TRUE(gate_opened);
  EXPECT_EQ(next_room, 505);
}

// A player who waits out the throw in the right corridor is not shut in there:
// the platform rests 16 to 56 px above the corridor floor while the boss
// fights, and the corridors are tall enough to jump from their floor onto it
// at its highest. With a corridor of three cells the ceiling cut the jump
// short and the only way left was the pit. Both map sets (NORMAL and HARD).
void JumpBackFromTheCorridorAfterTheThrow(int difficulty) {
  g_difficulty = (short)difficulty;
  static int phase;  // 0 waiting for the throw, 1 thrown, 2 jumped
  static bool died, aboard;
  static int jumped_at, want_difficulty;
  want_difficulty = difficulty;
  phase = 0;
  died = aboard = false;
  jumped_at = -1;
  g_each_frame = [] {
    g_progress.hp = g_progress.max_hp;
    g_player.invincible_frames = 100;
    if (g_player.death_counter != 0) died = true;
    if (g_frames == 1) {
      EXPECT_EQ(g_difficulty, want_difficulty);
    }
    if (g_frames < 30) g_player.x = 1081;  // in the right corridor
    Enemy* body = Body();
    if (!body || body->state != ENEMY_STATE_ACTIVE) return;
    const Enemy* platform = &g_enemies[g_stage_vars[1]];
    if (phase == 0) {
      if (body->phase == 0 && body->timer_a < 6) body->timer_a = 6;  // straight to the throw
      if (body->phase == 6) phase = 1;
      return;
    }
    body->timer_a = 0;  // no second throw
    if (phase == 1 && body->phase >= 0 && body->phase <= 2 && platform->phase == 2 &&
        platform->anim_timer == 10) {  // resting at its upper stop
      EXPECT_GT(g_player.x, 32 * 31.0);
      EXPECT_EQ(g_player.y, 2720.0);  // still on the corridor floor
      phase = 2;
      jumped_at = g_frames;
      const int f = PlatformFrameIndex();
      ScriptHoldPad(f + 1, f + 60, BUTTON_LEFT);
      ScriptHoldPad(f + 1, f + 20, g_settings.pad_button[CONTROL_JUMP]);
    }
    if (phase == 2 && g_player.riding_enemy == platform->slot) aboard = true;
  };
  g_done = [] { return died || aboard || (jumped_at > 0 && g_frames - jumped_at > 120); };
  g_frame_cap = 3000;
  RunStageLoop();
  EXPECT_FALSE(died);
  ASSERT_EQ(phase, 2) << "the throw and the catch never came";
  EXPECT_TRUE(aboard) << "the corridor gives no way back onto the platform";
}

TEST_F(AreaSixRooms, AfterTheStage504ThrowThePlayerJumpsFromTheCorridorBackOntoThePlatform) {
  Enter(504, 0);
  JumpBackFromTheCorridorAfterTheThrow(DIFFICULTY_NORMAL);
}

TEST_F(AreaSixRooms, AfterTheStage504ThrowThePlayerJumpsFromTheCorridorBackOntoThePlatformHard) {
  Enter(504, 0);
  JumpBackFromTheCorridorAfterTheThrow(DIFFICULTY_HARD);
}

// --- lifts, switch and elevators -------------------------------------------

// Holds a pad button on the next frame only: the tests steer the player from
// what they see.
void HoldNext(int button) {
  const int f = PlatformFrameIndex();
  ScriptHoldPad(f + 1, f + 1, button);
}

// Frees every enemy but the stage's own kinds 30-34, so that walkers and
// fliers of the room cannot knock the player off a lift.
void KeepOnlyStageKinds() {
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && (e.kind < 30 || e.kind > 34)) e.state = ENEMY_STATE_FREE;
}

Enemy* RiddenEnemy() {
  const int slot = g_player.riding_enemy;
  return slot >= 0 && slot < ENEMY_POOL_SIZE ? &g_enemies[slot] : nullptr;
}

// Entered through either door, the track lift of that side waits at the
// pit's edge, carries the player along its own arrows to the far side and
// stops there for good; the player walks on into the next room.
TEST_F(AreaSixRooms, TheTrackLiftsCarryThePlayerAcrossTheirPits) {
  struct Case {
    int stage, point, next;
  };
  const Case cases[] = {{503, 0, 504}, {503, 1, 502}, {525, 0, 526},
                        {525, 1, 524}, {527, 0, 528}, {527, 1, 526}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage) + " from point " + std::to_string(c.point));
    TearDown();
    SetUp();
    Enter(c.stage, c.point);
    static int stage, toward, ridden_slot, next_room;
    static bool stopped, died;
    stage = c.stage;
    toward = c.point == 0 ? BUTTON_RIGHT : BUTTON_LEFT;
    ridden_slot = -1;
    next_room = 0;
    stopped = died = false;
    g_each_frame = [] {
      g_progress.hp = g_progress.max_hp;
      if (g_player.death_counter != 0) died = true;
      if (g_stage_code != stage) {
        next_room = g_stage_code;
        return;
      }
      KeepOnlyStageKinds();
      const Enemy* ridden = RiddenEnemy();
      if (ridden_slot < 0 && ridden && ridden->kind == 30) ridden_slot = g_player.riding_enemy;
      if (ridden_slot >= 0 && g_enemies[ridden_slot].phase == 2) stopped = true;
      // walk to the lift, ride it without a step, walk off once it stops
      if (ridden_slot < 0 || stopped) HoldNext(toward);
    };
    g_done = [] { return died || next_room != 0; };
    g_frame_cap = 1500;
    RunStageLoop();
    EXPECT_FALSE(died);
    EXPECT_GE(ridden_slot, 0) << "never stood on a lift";
    EXPECT_TRUE(stopped);
    EXPECT_EQ(next_room, c.next);
  }
}

// The gate drops in at every entry until the floor switch is pressed: a
// player walking on drops off the entry floor onto the switch, and the gate
// rises before the player gets there. A later visit finds no gate and the
// switch down, and the player walks through just the same.
TEST_F(AreaSixRooms, TheFloorSwitchOfStage506OpensItsGateForGood) {
  for (int visit = 0; visit < 2; ++visit) {
    SCOPED_TRACE(visit == 0 ? "first visit" : "after the switch");
    if (visit > 0) {
      TearDown();
      SetUp();
      SetAreaFlag(11);
    }
    Enter(506, 0);
    Hold(1, 1200, BUTTON_RIGHT);
    static int next_room;
    static bool died, gate_shut, gate_seen;
    next_room = 0;
    died = gate_shut = gate_seen = false;
    g_each_frame = [] {
      if (g_player.death_counter != 0) died = true;
      if (g_stage_code != 506) {
        next_room = g_stage_code;
        return;
      }
      for (const Enemy& e : g_enemies) {
        if (e.state != ENEMY_STATE_ACTIVE || e.kind != 32) continue;
        gate_seen = true;
        if (e.phase == 0 && !IsAreaFlagSet(11)) gate_shut = true;
      }
    };
    g_done = [] { return died || next_room != 0; };
    g_frame_cap = 1200;
    RunStageLoop();
    EXPECT_FALSE(died);
    EXPECT_EQ(next_room, 507);
    EXPECT_TRUE(IsAreaFlagSet(11));
    EXPECT_EQ(gate_shut, visit == 0);
    EXPECT_EQ(gate_seen, visit == 0);
  }
}

// The shaft elevators wait at the foot of their shafts by the entry
// corridor; ridden, they climb with the player, hold the view's bottom on
// themselves, and the first turret above opens as they come and shuts for
// good once they pass it.
TEST_F(AreaSixRooms, TheShaftElevatorsCarryThePlayerPastTheirTurrets) {
  struct Case {
    int stage, toward;
  };
  const Case cases[] = {{508, BUTTON_RIGHT}, {516, BUTTON_LEFT}};
  for (const Case& c : cases) {
    SCOPED_TRACE("stage " + std::to_string(c.stage));
    TearDown();
    SetUp();
    Enter(c.stage, 0);
    static int stage, toward, lift_slot, lowest_turret;
    static double start_y, climbed;
    static bool died, view_follows, opened, shut;
    stage = c.stage;
    toward = c.toward;
    lift_slot = lowest_turret = -1;
    start_y = climbed = 0;
    died = opened = shut = false;
    view_follows = true;
    g_each_frame = [] {
      g_progress.hp = g_progress.max_hp;
      if (g_player.death_counter != 0) died = true;
      if (g_stage_code != stage) return;
      if (lowest_turret < 0) {
        for (const Enemy& e : g_enemies)
          if (e.state != ENEMY_STATE_FREE && e.kind >= 31 && e.kind <= 34 &&
              (lowest_turret < 0 || e.y > g_enemies[lowest_turret].y))
            lowest_turret = e.slot;
      }
      const Enemy* ridden = RiddenEnemy();
      if (lift_slot < 0) {
        if (ridden && ridden->kind == 30) {
          lift_slot = g_player.riding_enemy;
          start_y = ridden->y;
        } else {
          HoldNext(toward);
        }
        return;
      }
      const Enemy& lift = g_enemies[lift_slot];
      climbed = start_y - lift.y;
      if (g_camera.target_bottom != lift.y) view_follows = false;
      if (lowest_turret >= 0) {
        const int phase = g_enemies[lowest_turret].phase;
        if (phase == 0) opened = true;
        if (opened && phase == 3) shut = true;
      }
    };
    g_done = [] { return died || climbed > 400; };
    g_frame_cap = 1500;
    RunStageLoop();
    EXPECT_FALSE(died);
    ASSERT_GE(lift_slot, 0) << "never stood on the elevator";
    EXPECT_GT(climbed, 400);
    EXPECT_TRUE(view_follows);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(shut);
  }
}

}  // namespace
