// The stage loop on generated room maps: what each leave reason loads next.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/progress.h"

namespace {

struct Event {
  std::string step;
  int a, b;
  short stage;
};
std::vector<Event> g_events;
// Called at the start of every running stage frame with its number in the
// current room (1 = first).
std::function<void(int)> g_on_frame;
int g_room_frames = 0;

void Record(const char* step, int a, int b) {
  g_events.push_back({step, a, b, g_stage_code});
  std::string s = step;
  if (s == "stage_load") g_room_frames = 0;
  if (s == "sky" && g_on_frame) g_on_frame(++g_room_frames);
  // A loop that never leaves fails instead of hanging the suite.
  if (s == "sky" && g_events.size() > 200000) {
    ADD_FAILURE() << "the stage loop does not end";
    g_on_frame = nullptr;
    g_keep_running = 0;
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
}

int Count(const char* step) {
  int n = 0;
  for (const Event& e : g_events) n += e.step == step;
  return n;
}
const Event* Nth(const char* step, int n) {
  for (const Event& e : g_events)
    if (e.step == step && n-- == 0) return &e;
  return nullptr;
}

class StageLoopTest : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    std::string error;
    ASSERT_TRUE(WriteAllMaps(DefaultRecipeDir(), folder_.path(), &error)) << error;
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
    g_keep_checkpoint = 0;
    g_reuse_stage_assets = 0;
    g_leave_reason = LEAVE_NONE;
    g_message.active = 0;
    g_events.clear();
    g_stage_step_hook = Record;
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    g_on_frame = nullptr;
  }
  // Leaves the room the way the reset key does.
  static void LeaveForTitle() {
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
  ScopedGameFolder folder_;
};

TEST_F(StageLoopTest, DeathRestoresTheCheckpointInTheSameRoom) {
  g_stage_code = 1;
  g_previous_stage_code = 0;
  g_on_frame = [&](int frame) {
    if (Count("stage_load") > 1) {
      g_player.death_counter = 0;  // the player reset of the respawn
      LeaveForTitle();
      return;
    }
    if (frame == 2) {
      StoreCheckpoint();
      g_checkpoint.hp = 77;  // what the checkpoint holds
      g_progress.hp = 5;
      g_player.death_counter = 64;
    }
  };
  RunStageLoop();
  ASSERT_EQ(Count("stage_load"), 2);
  EXPECT_EQ(Count("death"), 1);
  EXPECT_EQ(Count("area_card"), 0);
  const Event* second = Nth("stage_load", 1);
  EXPECT_EQ(second->stage, 1);
  EXPECT_EQ(second->a, 1);  // reuses the loaded assets
  EXPECT_EQ(second->b, 1);  // keeps the checkpoint
  EXPECT_EQ(g_progress.hp, 77);
  EXPECT_EQ(g_previous_stage_code, 0);
  EXPECT_EQ(g_stage_code, 0);
}

TEST_F(StageLoopTest, LoadedSaveOfTheSameRoomReusesItsAssets) {
  g_stage_code = 1;
  int loads = 0;
  g_on_frame = [&](int frame) {
    if (frame != 1) return;
    if (++loads == 1) {
      g_progress.hp = 5;
      g_checkpoint.hp = 77;
      g_leave_reason = LEAVE_LOADED_SAVE;  // the pause menu loaded a save
      g_stage_loop_done = 1;
    } else {
      LeaveForTitle();
    }
  };
  RunStageLoop();
  ASSERT_EQ(Count("stage_load"), 2);
  EXPECT_EQ(Nth("stage_load", 1)->a, 1);
  EXPECT_EQ(Nth("stage_load", 1)->b, 1);
  EXPECT_EQ(g_progress.hp, 5);  // no checkpoint restore for a loaded save
}

TEST_F(StageLoopTest, ExitToAnotherAreaShowsItsCard) {
  g_stage_code = 9;
  int loads = 0;
  g_on_frame = [&](int frame) {
    if (frame != 1) return;
    if (++loads == 1) {
      g_next_stage_code = 102;
      g_stage_exit = 1;
      g_stage_exit_timer = 9999;  // the last black frame of the exit
    } else {
      LeaveForTitle();
    }
  };
  RunStageLoop();
  ASSERT_EQ(Count("stage_load"), 2);
  EXPECT_EQ(Nth("stage_load", 1)->stage, 102);
  EXPECT_EQ(Nth("stage_load", 1)->a, 0);  // a new room loads its assets
  EXPECT_EQ(Count("area_card"), 1);
  EXPECT_EQ(Nth("area_card", 0)->stage, 102);
}

TEST_F(StageLoopTest, ExitWithinTheAreaShowsNoCard) {
  g_stage_code = 1;
  int loads = 0;
  g_on_frame = [&](int frame) {
    if (frame != 1) return;
    if (++loads == 1) {
      g_next_stage_code = 0;  // code + 1
      g_stage_exit = 1;
      g_stage_exit_timer = 9999;
    } else {
      LeaveForTitle();
    }
  };
  RunStageLoop();
  ASSERT_EQ(Count("stage_load"), 2);
  EXPECT_EQ(Nth("stage_load", 1)->stage, 2);
  EXPECT_EQ(Count("area_card"), 0);
  EXPECT_EQ(g_previous_stage_code, 1);
}

TEST_F(StageLoopTest, GameCompleteShowsTheEndScreenThenTheTitle) {
  g_stage_code = 9;
  g_on_frame = [&](int frame) {
    if (frame != 1) return;
    g_next_stage_code = 101;
    g_stage_exit = 1;
    g_stage_exit_timer = 9999;
    // The GAME END screen waits for OK: press Return a few times once its
    // first frames (which ignore OK) are over.
    int now = PlatformFrameIndex();
    for (int k = 1; k <= 6; ++k) ScriptHoldKey(now + 20 * k, now + 20 * k, 28);
  };
  RunStageLoop();
  ClearInputScript();
  EXPECT_EQ(Count("stage_load"), 1);
  EXPECT_EQ(g_stage_code, 0);
  EXPECT_EQ(g_keep_running, 1);
  EXPECT_EQ(g_current_save_slot, -1);  // the end screen ran
}

TEST_F(StageLoopTest, UnreadableMapEndsTheProgram) {
  g_stage_code = 1;
  ASSERT_EQ(remove((folder_.path() + "/data_noenc/map/easy/area01/map01.fmf").c_str()), 0);
  testing::internal::CaptureStderr();
  RunStageLoop();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(g_keep_running, 0);
  EXPECT_EQ(g_map_load_failed, 1);
  EXPECT_NE(err.find("map01.fmf"), std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  g_map_load_failed = 0;
}

}  // namespace
