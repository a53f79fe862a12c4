// The frame loop, the stage frame order and the stage exit, run headless on
// the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/stage_frame.h"
#include "core/text.h"
#include "frontend/options.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "player/player.h"
#include "support/headless_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

std::vector<std::string> g_steps;

void RecordStep(const char* step, int a, int b) {
  std::string s = step;
  if (a != -1 || b != -1) s += " " + std::to_string(a);
  if (b != -1) s += " " + std::to_string(b);
  g_steps.push_back(s);
}

int Count(const char* step) {
  int n = 0;
  for (const std::string& s : g_steps) n += s == step;
  return n;
}

// Holds keys and pad buttons (logical entries) from the next poll on, until
// the next call.
void Hold(std::initializer_list<int> keys, std::initializer_list<int> pads = {}) {
  ClearInputScript();
  for (int k : keys) ScriptHoldKey(0, 1 << 30, k);
  for (int b : pads) ScriptHoldPad(0, 1 << 30, b);
  ApplyInputFrame(PlatformFrameIndex());
}
void Release() { Hold({}); }

class LoopTest : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    BuildTrigTables();
    ResetSettings();
    ClearInputState();
    memset(&g_player, 0, sizeof g_player);
    memset(&g_progress, 0, sizeof g_progress);
    memset(&g_camera, 0, sizeof g_camera);
    for (int i = 0; i < 3; ++i) g_camera.parallax_factor[i] = 1.0;
    g_camera.overlay_factor = 1.0;
    g_camera.limit_right = 896 * 4;
    g_camera.limit_bottom = 448 * 2;
    ResetWorld();
    ResetGameLoopState();
    g_status_bar_hidden = 0;
    g_stage_code = 5;
    g_area = 1;
    g_keep_running = 1;
    g_stage_loop_done = 0;
    g_leave_reason = LEAVE_NONE;
    g_next_stage_code = 0;
    g_player.x = 400;
    g_player.y = 200;
    g_steps.clear();
    g_stage_step_hook = RecordStep;
    g_message.active = 0;
    Release();
  }
  void TearDown() override {
    g_stage_step_hook = nullptr;
    Release();
    g_message.active = 0;
  }
};

TEST_F(LoopTest, StageExitTimeline) {
  // The camera step has just seen the player in an exit cell.
  g_stage_exit = 1;
  g_stage_exit_timer = 145;
  g_next_stage_code = 0;
  int running = 0, black = 0, stop_frame = -1;
  for (int frame = 0; frame < 200 && g_stage_loop_done == 0; ++frame) {
    g_steps.clear();
    RunFrame();
    if (Count("sky") == 1) ++running;
    else ++black;
    if (Count("stop_sounds") == 1) {
      EXPECT_EQ(stop_frame, -1);
      stop_frame = frame;
      EXPECT_EQ(g_stage_exit_timer, 160);
    }
  }
  EXPECT_EQ(running, 16);  // counts 145..160 still run the room
  EXPECT_EQ(stop_frame, 14);
  EXPECT_EQ(black, 80);
  EXPECT_EQ(g_stage_loop_done, 1);
  EXPECT_EQ(g_stage_code, 6);
  EXPECT_EQ(g_previous_stage_code, 5);
  EXPECT_EQ(g_leave_reason, LEAVE_NONE);
}

TEST_F(LoopTest, StageExitDestinationsAndGameComplete) {
  struct Case { short code, next, expect_code; int reason; } cases[] = {
      {5, 0, 6, LEAVE_NONE}, {5, 213, 213, LEAVE_NONE}, {100, 0, 0, LEAVE_GAME_COMPLETE},
      {7, 101, 0, LEAVE_GAME_COMPLETE}};
  for (const Case& c : cases) {
    ResetWorld();
    g_stage_code = c.code;
    g_next_stage_code = c.next;
    g_stage_loop_done = 0;
    g_stage_exit = 1;
    g_stage_exit_timer = 9990;
    for (int i = 0; i < 20 && g_stage_loop_done == 0; ++i) RunFrame();
    EXPECT_EQ(g_stage_code, c.expect_code) << c.code << " -> " << c.next;
    EXPECT_EQ(g_leave_reason, c.reason) << c.code << " -> " << c.next;
  }
}

TEST_F(LoopTest, DeathDuringExitHoldsTheCountAtZero) {
  g_stage_exit = 1;
  g_stage_exit_timer = 150;
  g_player.death_counter = 3;
  RunFrame();
  EXPECT_EQ(g_stage_exit_timer, 0);
  g_stage_exit = 0;
  g_player.death_counter = 0;
  g_stage_exit_timer = -1;  // held by a room script
  RunFrame();
  EXPECT_EQ(g_stage_exit_timer, -1);
}

TEST_F(LoopTest, DeathCounterAt64EndsTheStageAfterTheFrame) {
  g_player.death_counter = 64;
  RunFrame();
  EXPECT_EQ(g_stage_loop_done, 1);
  EXPECT_EQ(g_leave_reason, LEAVE_DEATH);
  // The whole stage frame still ran after the death was seen.
  ASSERT_FALSE(g_steps.empty());
  auto death = std::find(g_steps.begin(), g_steps.end(), "death");
  ASSERT_NE(death, g_steps.end());
  EXPECT_NE(std::find(death, g_steps.end(), "camera"), g_steps.end());

  g_stage_loop_done = 0;
  g_leave_reason = LEAVE_NONE;
  g_player.death_counter = 65;
  RunFrame();
  EXPECT_EQ(g_stage_loop_done, 0);
  EXPECT_EQ(g_leave_reason, LEAVE_NONE);
}

TEST_F(LoopTest, RunningFrameCounters) {
  g_player.weapon_ready_frames[2] = 3;
  g_player.ammo_flash[0] = 12;
  g_player.ammo_flash[1] = -5;
  g_player.hp_flash = 20;
  g_fire_enabled = 0;
  g_progress.play_time_frames = 0x0FFFFFFE;
  g_frame_count = 0x0FFFFFFE;
  RunFrame();
  EXPECT_EQ(g_frame_count, 0);
  EXPECT_EQ(g_progress.play_time_frames, 0x0FFFFFFFu);
  EXPECT_EQ(g_player.weapon_ready_frames[2], 2);
  EXPECT_EQ(g_player.ammo_flash[0], 4);
  EXPECT_EQ(g_player.ammo_flash[1], 0);
  EXPECT_EQ(g_player.hp_flash, 12);
  EXPECT_EQ(g_fire_enabled, 1);
  EXPECT_EQ(g_blink_phase, 32);
  RunFrame();
  EXPECT_EQ(g_progress.play_time_frames, 0x0FFFFFFFu);  // stops at its cap
}

TEST_F(LoopTest, PausedFrameRedrawsWithoutUpdates) {
  g_paused = 1;
  g_pause_screen = PAUSE_MENU;
  g_frame_count = 10;
  g_progress.play_time_frames = 10;
  g_player.weapon_ready_frames[0] = 5;
  for (int i = 0; i < 33; ++i) RunFrame();
  EXPECT_EQ(g_frame_count, 10);
  EXPECT_EQ(g_progress.play_time_frames, 10u);
  EXPECT_EQ(g_player.weapon_ready_frames[0], 5);
  EXPECT_EQ(g_blink_phase, 32);  // 33 x 32 mod 1024
  EXPECT_EQ(g_pause_tick, 33 % 12);
  EXPECT_EQ(Count("camera"), 0);
  EXPECT_EQ(Count("pause_step"), 33);
}

TEST_F(LoopTest, StageFrameOrder) {
  // One live record in every range; the order is both update and draw order.
  g_enemy_band_ends[0] = 1;
  g_enemy_band_ends[1] = 193;
  g_enemy_band_ends[2] = 385;
  g_enemy_band_ends[3] = 577;
  for (int slot : {0, 192, 384, 576}) {  // live enemies of a kind without a routine keep the ends
    g_enemies[slot].state = ENEMY_STATE_ACTIVE;
    g_enemies[slot].kind = 37;
  }
  g_effect_layer_ends[0] = 1;
  g_effect_layer_ends[1] = 257;
  g_effect_layer_ends[2] = 601;
  for (int slot : {0, 256, 600}) {  // effects waiting for their area keep their layer's end
    g_effects[slot].state = 1;
    g_effects[slot].kind = 31;
  }
  g_area = 1;
  g_items[0].state = 2;  // a placed item far away keeps the item end
  g_items[0].held = 1;
  g_items[0].kind = 11;
  g_items[0].x = 5000;
  g_missile_end = 1;
  g_item_end = 1;
  g_enemy_bullet_ends[0] = 1;
  g_enemy_bullet_ends[1] = 129;
  for (int slot : {0, 128}) {  // bullets and a missile of kinds without a routine keep the ends
    g_enemy_bullets[slot].state = 1;
    g_enemy_bullets[slot].kind = 30;
  }
  g_missiles[0].state = 1;
  g_missiles[0].kind = 7;
  g_missiles[0].offscreen_margin = -1.0;
  g_player_shots.group_end[0] = 1;
  g_player_shots.group_end[1] = 2;
  g_player_shots.group_end[2] = 98;
  for (int slot : {0, 1, 97}) {  // live shots of a kind without a routine stay put
    g_player_shots.state[slot] = SHOT_STATE_ACTIVE;
    g_player_shots.kind[slot] = SHOT_KIND_NONE;
    g_player_shots.cull_margin[slot] = -1;
  }
  g_late_update_list[0] = 3;
  g_late_update_list[1] = -1;
  g_late_update_list[2] = 700;
  g_late_update_count = 3;
  g_stage_exit = 1;  // no visited flag while leaving

  for (int behind = 0; behind <= 1; ++behind) {
    g_player.draw_behind_enemies = static_cast<char>(behind);
    g_steps.clear();
    RunStageFrame();
    std::vector<std::string> expected = {
        "sky", "parallax 0", "parallax 1", "parallax 2", "enemy_band 0 1", "map_layer 0",
        "effect_layer 0"};
    if (behind) expected.push_back("draw_player");
    for (const char* s : {"enemy_band 192 193", "enemy_band 384 385", "effect_layer 1",
                          "missiles", "player", "drill", "shot_group 0"})
      expected.push_back(s);
    if (!behind) expected.push_back("draw_player");
    for (const char* s : {"items", "shot_group 1", "shot_group 2", "bullets 0 1", "bullets 128 129",
                          "effect_layer 2", "enemy_band 576 577", "map_layer 1", "weather",
                          "liquid", "late_update 3", "late_update 700", "weapon_popup", "camera"})
      expected.push_back(s);
    EXPECT_EQ(g_steps, expected) << "behind " << behind;

    // The frozen redraw walks the same order over the same ranges.
    g_steps.clear();
    RedrawFrozenStage();
    std::vector<std::string> frozen = {
        "sky", "parallax 0", "parallax 1", "parallax 2", "draw_enemies 0 1", "map_layer 0",
        "draw_effects 0 1"};
    if (behind) frozen.push_back("draw_player");
    for (const char* s : {"draw_enemies 192 193", "draw_enemies 384 385", "draw_effects 256 257",
                          "draw_missiles 0 1", "drill", "draw_shots 0 1"})
      frozen.push_back(s);
    if (!behind) frozen.push_back("draw_player");
    for (const char* s : {"draw_items 0 1", "draw_shots 1 2", "draw_shots 97 98",
                          "draw_bullets 0 1", "draw_bullets 128 129", "draw_effects 600 601",
                          "draw_enemies 576 577", "map_layer 1", "weather", "liquid",
                          "weapon_popup", "shake_borders", "hud"})
      frozen.push_back(s);
    EXPECT_EQ(g_steps, frozen) << "behind " << behind;
  }

  // Past count 160 a frozen frame draws only the borders and the status bar.
  g_stage_exit_timer = 161;
  g_steps.clear();
  RedrawFrozenStage();
  EXPECT_EQ(g_steps, (std::vector<std::string>{"shake_borders", "hud"}));
}

TEST_F(LoopTest, VisitedRoomFlag) {
  g_stage_map.origin_x = 1000;
  g_stage_map.origin_y = 500;
  g_area_map.room_col = 3;
  g_area_map.room_row = 2;
  g_area = 2;
  g_input_mode = INPUT_MODE_LOCKED;  // the player stays where the cases put it
  struct Case { double x, y; int col, row; } cases[] = {
      {1000, 500, 3, 2}, {990, 495, 3, 2},  // a little left and above: still the origin cell
      {1000 + 896 * 2 + 5, 500 + 448, 5, 3}};
  for (const Case& c : cases) {
    memset(g_progress.visited, 0, sizeof g_progress.visited);
    g_player.x = c.x;
    g_player.y = c.y;
    g_stage_exit = 0;
    RunStageFrame();
    EXPECT_EQ(g_progress.visited[1][c.col][c.row], 1) << c.x << "," << c.y;
  }
  // Not while leaving, not outside the 50 x 25 grid, not with a bad area.
  memset(g_progress.visited, 0, sizeof g_progress.visited);
  g_player.x = 1000;
  g_player.y = 500;
  g_stage_exit = 1;
  RunStageFrame();
  g_stage_exit = 0;
  g_player.x = 1000 + 896.0 * 47;
  RunStageFrame();
  g_player.x = 1000 - 896.0 * 4;
  RunStageFrame();
  g_area = 7;
  g_player.x = 1000;
  RunStageFrame();
  char none[sizeof g_progress.visited] = {};
  EXPECT_EQ(memcmp(g_progress.visited, none, sizeof none), 0);
  g_input_mode = INPUT_MODE_PAD;
}

TEST_F(LoopTest, PauseOpensAndIsRefused) {
  enum { PAUSE_KEY = 29, ESCAPE = 1, INVENTORY_KEY = 57 };
  struct Case {
    const char* name;
    int key;            // -1: no key
    short stage;
    int exit_timer, fade;
    char message;
    short mode;
    char shop;
    char paused;        // expected
    short screen;       // expected when opened
  } cases[] = {
      {"pause key", PAUSE_KEY, 5, 0, 0, 0, INPUT_MODE_PAD, 0, 1, PAUSE_MENU},
      {"escape", ESCAPE, 5, 0, 0, 0, INPUT_MODE_PAD, 0, 1, PAUSE_MENU},
      {"inventory", INVENTORY_KEY, 5, 0, 0, 0, INPUT_MODE_PAD, 0, 1, PAUSE_EQUIPMENT},
      {"shop event", -1, 5, 0, 0, 0, INPUT_MODE_PAD, 1, 1, PAUSE_SHOP_EVENT},
      {"exit count 159", PAUSE_KEY, 5, 159, 0, 0, INPUT_MODE_PAD, 0, 1, PAUSE_MENU},
      {"exit count 160", PAUSE_KEY, 5, 160, 0, 0, INPUT_MODE_PAD, 0, 0, 0},
      {"fade 127", PAUSE_KEY, 5, 0, 127, 0, INPUT_MODE_PAD, 0, 1, PAUSE_MENU},
      {"fade 128", ESCAPE, 5, 0, 128, 0, INPUT_MODE_PAD, 0, 0, 0},
      {"ending room", PAUSE_KEY, 526, 0, 0, 0, INPUT_MODE_PAD, 0, 0, 0},
      {"message open", PAUSE_KEY, 5, 0, 0, 1, INPUT_MODE_PAD, 0, 0, 0},
      {"inventory scripted", INVENTORY_KEY, 5, 0, 0, 0, INPUT_MODE_SCRIPTED, 0, 0, 0},
      {"inventory locked", INVENTORY_KEY, 5, 0, 0, 0, INPUT_MODE_LOCKED, 0, 0, 0},
      {"shop scripted", -1, 5, 0, 0, 0, INPUT_MODE_SCRIPTED, 1, 0, 0},
      {"pause key scripted", PAUSE_KEY, 5, 0, 0, 0, INPUT_MODE_SCRIPTED, 0, 1, PAUSE_MENU},
      {"escape locked", ESCAPE, 5, 0, 0, 0, INPUT_MODE_LOCKED, 0, 1, PAUSE_MENU},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ResetWorld();
    ResetGameLoopState();
    ClearInputState();
    g_status_bar_hidden = 0;
    g_stage_code = c.stage;
    g_stage_exit_timer = c.exit_timer;
    g_fade_alpha = c.fade;
    g_message.active = c.message;
    g_message.total_chars = 86;
    g_message.shown_chars = 0;
    g_input_mode = c.mode;
    g_open_shop_request = c.shop;
    g_player.selected_weapon = 3;
    if (c.key >= 0) Hold({c.key});
    else Release();
    g_steps.clear();
    RunFrame();
    g_fade_alpha = c.fade;  // the camera step may have moved it
    EXPECT_EQ(g_paused, c.paused);
    if (c.paused) {
      EXPECT_EQ(g_pause_screen, c.screen);
      EXPECT_EQ(g_equipment_column, 3);
      EXPECT_EQ(g_pause_cursor, c.shop ? 8 : 0);
      // the shop step of the opening frame already counted the delay down once
      EXPECT_EQ(g_shop_input_delay, c.shop ? 31 : 0);
      EXPECT_EQ(g_open_shop_request, 0);
      EXPECT_EQ(Count("pause_open"), 1);
    }
  }
}

TEST_F(LoopTest, PauseTogglesOncePerPressAndCountersStandStill) {
  g_frame_count = 100;
  g_progress.play_time_frames = 100;
  g_player.weapon_ready_frames[1] = 9;
  Hold({29});
  for (int i = 0; i < 5; ++i) RunFrame();  // held: toggles once
  EXPECT_EQ(g_paused, 1);
  EXPECT_EQ(g_frame_count, 100);  // the opening frame is already frozen
  EXPECT_EQ(g_progress.play_time_frames, 100u);
  EXPECT_EQ(g_player.weapon_ready_frames[1], 9);
  EXPECT_EQ(g_blink_phase, 5 * 32);
  Release();
  RunFrame();
  Hold({29});
  RunFrame();
  EXPECT_EQ(g_paused, 0);
  EXPECT_EQ(g_frame_count, 101);
  EXPECT_EQ(g_progress.play_time_frames, 101u);

  // A message window freezes the room the same way.
  Release();
  g_message.active = 1;
  g_message.total_chars = 86 * 3;
  g_message.shown_chars = 0;
  RunFrame();
  EXPECT_EQ(g_frame_count, 101);
  EXPECT_EQ(Count("typewriter"), 1);
}

TEST_F(LoopTest, ClosingThePauseLeavesTheQuitConfirmationOpen) {
  g_frame_count = 100;  // past the fade-in of the room start
  Hold({1});
  RunFrame();
  ASSERT_EQ(g_paused, 1);
  g_confirm_dialog_open = 1;  // the pause menu's QUIT asked for confirmation
  Release();
  RunFrame();
  Hold({1});
  RunFrame();
  EXPECT_EQ(g_paused, 0);
  EXPECT_EQ(g_confirm_dialog_open, 1);
  Release();
  RunFrame();
  Hold({29});
  RunFrame();
  EXPECT_EQ(g_paused, 1);
  EXPECT_EQ(g_confirm_dialog_open, 1);  // the next pause opens with it showing
}

TEST_F(LoopTest, ResetKeyReturnsToTheTitle) {
  for (int paused = 0; paused <= 1; ++paused) {
    for (int held_before : {0, 500}) {
      SCOPED_TRACE(paused * 1000 + held_before);
      g_paused = static_cast<char>(paused);
      g_stage_loop_done = 0;
      g_stage_code = 5;
      g_keep_running = 1;
      g_input.key_hold[50] = held_before;
      Hold({50});
      RunFrame();
      EXPECT_EQ(g_stage_loop_done, 1);
      EXPECT_EQ(g_stage_code, 0);
      EXPECT_EQ(g_keep_running, 1);
    }
  }
  // A reset key configured out of range (a damaged option file) is just up.
  g_paused = 0;
  g_stage_loop_done = 0;
  g_stage_code = 5;
  g_settings.key_code[CONTROL_RESET] = 999;
  Hold({50});
  RunFrame();
  EXPECT_EQ(g_stage_loop_done, 0);
  EXPECT_EQ(g_stage_code, 5);
}

// The card polls nothing: only the counters of the last poll before it can
// end it early, and keys pressed while it shows are fresh presses for the
// room's first frame.
TEST_F(LoopTest, AreaTitleCardPollsNothing) {
  struct Case {
    int key, held_before;  // key counter left by the last poll
    bool leaves;
  } cases[] = {{KEY_ESCAPE, 0, false}, {KEY_ESCAPE, 1, true}, {KEY_ESCAPE, 40, true},
               {50, 0, false},         {50, 3, true},         {28, 5, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key * 1000 + c.held_before);
    ClearInputState();
    g_input.key_hold[c.key] = c.held_before;
    Hold({c.key});  // held through the whole card
    g_stage_code = 104;
    const int frame = PlatformFrameIndex();
    ShowAreaTitleCard(2);
    EXPECT_EQ(g_stage_code, c.leaves ? 0 : 104);
    EXPECT_EQ(PlatformFrameIndex() - frame, c.leaves ? 1 : 96);
    EXPECT_EQ(g_input.key_hold[c.key], c.held_before);  // untouched by the card
    if (c.held_before == 0) {
      PollInput(1);  // the room's first frame
      EXPECT_EQ(g_input.key_hold[c.key], 1);
    }
  }
  Release();
  ClearInputState();
  g_stage_code = 104;
  g_input.key_hold[50] = 1;
  ShowAreaTitleCard(9);  // a bad area number is bounded
  EXPECT_EQ(g_stage_code, 0);
}

}  // namespace
