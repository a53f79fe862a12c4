// Area-6 rooms of the generated world played through the real stage loop:
// the stage-504 boss arena, the lifts, the switch gate and the shaft
// elevators with their turrets.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "core_folder.h"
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
#include "world/pools.h"
#include "world/progress.h"

namespace {

int g_frames = 0;
int g_frame_cap = 1500;
std::function<void()> g_each_frame;
std::function<bool()> g_done;

void Watch(const char* step, int, int) {
  if (std::string(step) != "sky") return;
  ++g_frames;
  if (g_each_frame) g_each_frame();
  if ((g_done && g_done()) || g_frames > g_frame_cap) {
    g_leave_stage = 1;
    g_stage_code = 0;
  }
}

class AreaSixRooms : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    std::string error;
    ASSERT_TRUE(WriteAllMaps(DefaultRecipeDir(), folder_.path(), &error)) << error;
    folder_.MakeDir("Option/sav");
    BuildTrigTables();
    memset(&g_settings, 0, sizeof g_settings);
    LoadOptions();
    ClearInputState();
    ClearInputScript();
    ApplyInputFrame(0);
    ResetGameLoopState();
    StartNewGame();
    g_difficulty = 1;
    g_keep_running = 1;
    g_reuse_stage_assets = 0;
    g_leave_reason = LEAVE_NONE;
    g_message.active = 0;
    g_input_mode = INPUT_MODE_PAD;
    g_frames = 0;
    g_frame_cap = 1500;
    g_stage_step_hook = Watch;
    start_ = PlatformFrameIndex();
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    g_done = nullptr;
    g_each_frame = nullptr;
    ClearInputScript();
    ClearInputState();
  }
  // Enters the room of the stage through the door of point k.
  void Enter(int stage, int point) {
    g_stage_code = (short)stage;
    g_progress.checkpoint_index = (short)point;
    g_keep_checkpoint = 1;
  }
  void Hold(int first, int last, int button) { ScriptHoldPad(start_ + first, start_ + last, button); }
  ScopedGameFolder folder_;
  int start_ = 0;
};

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

}  // namespace
