// A room of the generated world played through the real stage loop: the maps
// written from the recipes into a scratch game folder, a new game started on
// NORMAL with the difficulty factors loaded, and a hook on every frame (the
// sky step) that runs the test's check and leaves the stage when the test is
// done or after a frame cap.
#pragma once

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
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/progress.h"

namespace room_play {

inline int g_frames = 0;
inline int g_frame_cap = 1500;
inline bool g_full_hp = false;  // the player's life is topped up every frame
inline std::function<void()> g_each_frame;
inline std::function<bool()> g_done;

inline void Watch(const char* step, int, int) {
  if (std::string(step) != "sky") return;
  ++g_frames;
  if (g_full_hp) g_progress.hp = g_progress.max_hp;
  if (g_each_frame) g_each_frame();
  if ((g_done && g_done()) || g_frames > g_frame_cap) {
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
}

class RoomPlayTest : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    std::string error;
    ASSERT_TRUE(WriteAllMaps(DefaultRecipeDir(), folder_.path(), &error)) << error;
    folder_.MakeDir("Option/sav");
    BuildTrigTables();
    memset(&g_settings, 0, sizeof g_settings);
    LoadOptions();
    LoadBalance();  // the difficulty factors of shot speeds and intervals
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
    g_full_hp = false;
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
  void Enter(int stage, int point = 0) {
    g_stage_code = (short)stage;
    g_progress.checkpoint_index = (short)point;
    g_keep_checkpoint = 1;
  }
  void Hold(int first, int last, int button) { ScriptHoldPad(start_ + first, start_ + last, button); }
  ScopedGameFolder folder_;
  int start_ = 0;
};

}  // namespace room_play
