// The map fixtures of the first generated room through the real stage loop
// with scripted pad input: the player starts at the save terminal, opens the
// save screen with up, and walks right into the machine gun's item stand.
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
#include "frontend/options.h"
#include "lib/room_recipes.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/weapons.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

int g_running_frames = 0;
int g_frozen_frames = 0;
std::function<bool()> g_done;

void Watch(const char* step, int, int) {
  const std::string s = step;
  if (s == "sky") ++g_running_frames;
  if (s == "typewriter" || s == "pause_step") ++g_frozen_frames;
  if (s != "sky" && s != "typewriter") return;
  // Leave for the title once the test has seen what it waits for, or when
  // the run takes far too long.
  if ((g_done && g_done()) || g_running_frames + g_frozen_frames > 1500) {
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
}

class DevicesRoom : public testing::Test {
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
    g_keep_checkpoint = 0;
    g_reuse_stage_assets = 0;
    g_leave_reason = LEAVE_NONE;
    g_message.active = 0;
    g_input_mode = INPUT_MODE_PAD;
    g_running_frames = g_frozen_frames = 0;
    g_stage_step_hook = Watch;
    g_stage_code = 1;
    // Stage 1 opens with a scripted scene on a new game; these tests start
    // at the checkpoint past it, where the terminal stands.
    g_progress.checkpoint_index = 1;
    g_keep_checkpoint = 1;
    start_ = PlatformFrameIndex();
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    g_done = nullptr;
    ClearInputScript();
    ClearInputState();
  }
  ScopedGameFolder folder_;
  int start_ = 0;
};

TEST_F(DevicesRoom, WalkingRightTakesTheMachineGunFromItsStand) {
  ASSERT_LT(g_progress.weapon_level[WEAPON_MACHINE_GUN], 0);
  // Right held from the room's 20th frame on.
  ScriptHoldPad(start_ + 20, start_ + 2000, BUTTON_RIGHT);
  // SHOT tapped every 8 frames: it fires, and it closes the item's message
  // once the text is out (the room stands still while the window is open).
  for (int f = 30; f < 1500; f += 8)
    ScriptHoldPad(start_ + f, start_ + f, g_settings.pad_button[CONTROL_SHOT]);
  // The stand remembers in the area's flag 40 (its cell's door code) that
  // its item was taken.
  g_done = [] { return IsAreaFlagSet(40) == 1; };
  RunStageLoop();
  EXPECT_EQ(g_progress.weapon_level[WEAPON_MACHINE_GUN], 0);
  EXPECT_EQ(g_player.selected_weapon, WEAPON_MACHINE_GUN);
  EXPECT_GT(g_player.x, 100 * 32);  // the item flies to the player from 64 px off
  EXPECT_LT(g_running_frames, 400);
}

TEST_F(DevicesRoom, UpAtTheStartingTerminalOpensTheSaveScreen) {
  // Up on the room's 10th frame, while the player stands at the terminal;
  // Escape a few frames into the save screen leaves it without saving.
  ScriptHoldPad(start_ + 10, start_ + 10, BUTTON_UP);
  ScriptHoldKey(start_ + 16, start_ + 16, KEY_ESCAPE);
  g_done = [] { return g_running_frames >= 30; };
  RunStageLoop();
  const int presented = PlatformFrameIndex() - start_;
  // The save screen's own frames come on top of the room's.
  EXPECT_GT(presented, g_running_frames + g_frozen_frames + 3);
  EXPECT_EQ(g_progress.checkpoint_index, 1);
  EXPECT_EQ(g_checkpoint.stage_code, 1);
}

// Stage 3: the gate 32 px right of cell (30, 13) holds the player back
// without a key and rises for one.
TEST_F(DevicesRoom, TheGateOfStageThreeLetsOnlyAKeyHolderThrough) {
  constexpr double kGateX = 30 * 32 + 16 + 32;
  for (int keys = 0; keys <= 1; ++keys) {
    SCOPED_TRACE(keys);
    if (keys > 0) {
      TearDown();
      SetUp();
    }
    g_stage_code = 3;
    g_keep_checkpoint = 0;
    g_progress.keys = (short)keys;
    g_progress.checkpoint_index = 0;
    StoreCheckpoint();
    ScriptHoldPad(start_ + 5, start_ + 1400, BUTTON_RIGHT);
    for (int f = 10; f < 1400; f += 6)
      ScriptHoldPad(start_ + f, start_ + f, g_settings.pad_button[CONTROL_SHOT]);
    static double furthest;
    furthest = 0;
    g_done = [] {
      if (g_stage_code == 3 && g_player.x > furthest) furthest = g_player.x;
      return g_running_frames >= 520 || furthest > kGateX + 64;
    };
    RunStageLoop();
    if (keys == 0) {
      EXPECT_LT(furthest, kGateX - 16);
      EXPECT_GT(furthest, kGateX - 64);  // it got as far as the gate
    } else {
      EXPECT_GT(furthest, kGateX + 64);
    }
  }
}

TEST_F(DevicesRoom, ASaveAtTheStartingTerminalWritesTheSlotAndLightsIt) {
  ScriptHoldPad(start_ + 10, start_ + 10, BUTTON_UP);
  // Enter on the save screen's fourth frame saves into the first (empty)
  // slot; the screen closes by itself a little later.
  ScriptHoldKey(start_ + 13, start_ + 13, KEY_RETURN);
  static bool lit_seen;
  lit_seen = false;
  g_done = [] {
    lit_seen = lit_seen || g_terminal_lit[1] == 1;
    return g_running_frames >= 30;
  };
  RunStageLoop();
  EXPECT_EQ(g_current_save_slot, 0);
  EXPECT_TRUE(folder_.Exists("Option/sav/save00.dat"));
  EXPECT_TRUE(lit_seen);
}

}  // namespace
