// The option pages of the title screen: CONFIG, KEY CONFIG, PAD CONFIG,
// SOUND, DISPLAY and DATA RESET.
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core_folder.h"
#include "front_title_rig.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "frontend/title.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"

namespace {

using title_rig::TextLine;

class OptionPages : public title_rig::TitleRig {
 protected:
  void Fresh() {
    ClearInputState();
    memset(g_sounds.requests, 0, sizeof g_sounds.requests);
    memset(g_sounds.cooldowns, 0, sizeof g_sounds.cooldowns);
  }
};

TEST_F(OptionPages, KeyNamesAndTheCaptureOrder) {
  struct Name {
    int code;
    const char* name;
  } names[] = {{1, "ESCAPE"},  {11, "0"},       {28, "RETURN"}, {80, "NUMPAD2"}, {211, "DELETE"},
               {13, nullptr},  {0, nullptr},    {-1, nullptr},  {212, nullptr},  {256, nullptr}};
  for (const Name& n : names) {
    if (n.name) EXPECT_STREQ(KeyName(n.code), n.name) << n.code;
    else EXPECT_EQ(KeyName(n.code), nullptr) << n.code;
  }
  struct Held {
    std::vector<int> keys;
    int captured;
  } held[] = {
      {{}, 0},
      {{16, 14}, 14},          // BACK comes first in the list
      {{10, 2}, 2},            // the digits from 1 to 9
      {{1, 200, 56, 58, 59}, 0},  // Escape, arrows, Alt, Caps Lock, F1: never
      {{59, 30}, 30},
  };
  for (const Held& h : held) {
    ClearInputScript();
    for (int k : h.keys) ScriptHoldKey(0, 1 << 30, k);
    ApplyInputFrame(PlatformFrameIndex());
    EXPECT_EQ(CaptureHeldKey(), h.captured);
  }
  ClearInputScript();
  ApplyInputFrame(PlatformFrameIndex());
}

TEST_F(OptionPages, ConfigMenuOpensEachPage) {
  struct Case {
    int cursor, state, cursor_out;
  } cases[] = {{0, TITLE_STATE_KEY_CONFIG, 0}, {1, TITLE_STATE_PAD_CONFIG, 0},
               {2, TITLE_STATE_SOUND, 0},      {3, TITLE_STATE_DISPLAY, 0},
               {4, TITLE_STATE_DATA_RESET, 0}, {5, TITLE_STATE_MENU, 3}};  // RETURN: on QUIT
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    Fresh();
    g_input.key_hold[KEY_RETURN] = 1;
    g_confirm_cursor = 0;
    g_menu_armed = 1;
    TitleScreen t = PageIn(TITLE_STATE_CONFIG, c.cursor);
    t.saved_screen_mode = 1;
    t.saved_windowed = 0;
    UpdateConfigPage(&t);
    EXPECT_EQ(t.state, c.state);
    EXPECT_EQ(t.cursor, c.cursor_out);
    EXPECT_EQ(g_sounds.requests[SE_OK], 1);
    if (c.state == TITLE_STATE_DISPLAY) {
      EXPECT_EQ(t.saved_screen_mode, g_settings.screen_mode);
      EXPECT_EQ(t.saved_windowed, g_settings.windowed);
    }
    if (c.state == TITLE_STATE_DATA_RESET) {
      EXPECT_EQ(g_confirm_cursor, 1);  // NO preselected
      EXPECT_EQ(g_menu_armed, 0);
    }
  }
  // Cancel with the jump pad button: back to the title menu on QUIT.
  Fresh();
  g_input.button_hold[kDefaultPadButton[CONTROL_JUMP]] = 1;
  TitleScreen t = PageIn(TITLE_STATE_CONFIG, 2);
  UpdateConfigPage(&t);
  EXPECT_EQ(t.state, TITLE_STATE_MENU);
  EXPECT_EQ(t.cursor, 3);
  EXPECT_EQ(g_sounds.requests[SE_CANCEL], 1);
  // Drawn only while the state stays.
  Fresh();
  t = PageIn(TITLE_STATE_CONFIG, 4);
  StartDrawRecording(false);
  UpdateConfigPage(&t);
  std::vector<TextLine> texts = Texts();
  StopDrawRecording();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0].text, "CONFIG");
  EXPECT_EQ(texts[0].highlight, 1);
  EXPECT_EQ(texts[5].text, "DATA RESET");
  EXPECT_EQ(texts[5].y, 190 + 24 * 4);
  EXPECT_EQ(texts[5].highlight, 1);
  EXPECT_EQ(texts[6].highlight, 0);
}

TEST_F(OptionPages, KeyAssignmentSwapsAndCancelWaits) {
  Fresh();
  // Q onto JUMP AND CANCEL, while CHANGE WEAPON LEFT has Q: it gets the old
  // jump key. Escape in the same frame is not taken as cancel.
  ASSERT_EQ(g_settings.key_code[CONTROL_WEAPON_PREV], 16);
  g_input.key_hold[16] = 1;
  g_input.key_hold[KEY_ESCAPE] = 1;
  TitleScreen t = PageIn(TITLE_STATE_KEY_CONFIG, CONTROL_JUMP);
  t.held_key = 16;
  UpdateKeyConfigPage(&t);
  EXPECT_EQ(g_settings.key_code[CONTROL_JUMP], 16);
  EXPECT_EQ(g_settings.key_code[CONTROL_WEAPON_PREV], 80);
  EXPECT_EQ(t.state, TITLE_STATE_KEY_CONFIG);
  EXPECT_EQ(g_screenshot_blocked, 1);

  // Held on: no second assignment, and the Escape press now cancels.
  Fresh();
  g_input.key_hold[16] = 2;
  g_input.key_hold[KEY_ESCAPE] = 1;
  t.held_key = 16;
  t.cursor = CONTROL_ROCKET;
  UpdateKeyConfigPage(&t);
  EXPECT_EQ(g_settings.key_code[CONTROL_ROCKET], kDefaultKeyCode[CONTROL_ROCKET]);
  EXPECT_EQ(t.state, TITLE_STATE_CONFIG);
  EXPECT_EQ(t.cursor, 0);
  EXPECT_EQ(g_sounds.requests[SE_CANCEL], 1);

  // DEFAULT puts every key back; RETURN goes to CONFIG on its first row.
  Fresh();
  g_input.key_hold[KEY_RETURN] = 1;
  t = PageIn(TITLE_STATE_KEY_CONFIG, 13);
  t.held_key = KEY_RETURN;  // not a function row: nothing assigned
  UpdateKeyConfigPage(&t);
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) EXPECT_EQ(g_settings.key_code[f], kDefaultKeyCode[f]);
  EXPECT_EQ(t.state, TITLE_STATE_KEY_CONFIG);
  t.cursor = 14;
  memset(g_sounds.cooldowns, 0, sizeof g_sounds.cooldowns);
  UpdateKeyConfigPage(&t);
  EXPECT_EQ(t.state, TITLE_STATE_CONFIG);
  EXPECT_EQ(t.cursor, 0);
  EXPECT_EQ(g_sounds.requests[SE_OK], 1);
  // Enter leaving the page is not assigned to the row the cursor returns to.
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) EXPECT_EQ(g_settings.key_code[f], kDefaultKeyCode[f]) << f;
}

// Through the title loop: on KEY CONFIG the configured direction keys do
// not move the cursor, so DOWN's key S lands on the LEFT row.
TEST_F(OptionPages, DirectionKeysAssignWithoutMovingTheCursor) {
  g_reopen_config = 1;
  int start = PlatformFrameIndex();
  ScriptHoldKey(start + 2, start + 2, KEY_RETURN);  // skips the drop and opens KEY CONFIG
  ScriptHoldKey(start + 6, start + 6, 31);
  ScriptHoldKey(start + 9, start + 9, KEY_ESCAPE);
  ScriptHoldKey(start + 300, start + 300, KEY_ESCAPE);
  ApplyInputFrame(start);
  StartDrawRecording(false);
  EXPECT_EQ(RunTitleScreen(), 0);
  std::vector<TextLine> texts = Texts();
  StopDrawRecording();
  EXPECT_EQ(PlatformFrameIndex() - start, 10);
  EXPECT_EQ(g_settings.key_code[CONTROL_LEFT], 31);
  EXPECT_EQ(g_settings.key_code[CONTROL_DOWN], 30);
  int left_lit = 0, others_lit = 0;
  for (const TextLine& l : texts) {
    if (l.x != 96 || l.highlight != 1 || l.text == "KEY CONFIG") continue;
    if (l.text == "LEFT") ++left_lit;
    else ++others_lit;
  }
  EXPECT_EQ(left_lit, 4);  // frames 5-8 (Escape in 9 leaves the page)
  EXPECT_EQ(others_lit, 0);
}

TEST_F(OptionPages, KeyNamesBlinkOnTheCursorRow) {
  for (int frame_count : {0, 8, 15, 16}) {
    SCOPED_TRACE(frame_count);
    Fresh();
    g_frame_count = frame_count;
    TitleScreen t = PageIn(TITLE_STATE_KEY_CONFIG, CONTROL_UP);
    StartDrawRecording(false);
    UpdateKeyConfigPage(&t);
    std::vector<TextLine> texts = Texts();
    StopDrawRecording();
    bool shown = (frame_count / 8) % 2 == 0;
    // UP's key W at x 416 on its row, and A on LEFT's row all the time.
    const TextLine* w = Find(texts, "W");
    const TextLine* a = Find(texts, "A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->x, 416);
    EXPECT_EQ(a->y, 68);
    EXPECT_EQ(w != nullptr, shown);
    if (w) {
      EXPECT_EQ(w->y, 68 + 16 * CONTROL_UP);
      EXPECT_EQ(w->highlight, 1);
    }
    const TextLine* also = Find(texts, "            AND UP");
    ASSERT_NE(also, nullptr);
    EXPECT_EQ(also->x, 416);
  }
}

TEST_F(OptionPages, PadAssignmentSwaps) {
  // Pad button 0 (logical 4, SHOT's) pressed on the ROCKET row.
  Fresh();
  g_input.button_hold[4] = 1;
  TitleScreen t = PageIn(TITLE_STATE_PAD_CONFIG, 2);
  t.pressed_pad_button = 4;
  StartDrawRecording(false);
  UpdatePadConfigPage(&t);
  std::vector<TextLine> texts = Texts();
  StopDrawRecording();
  EXPECT_EQ(g_settings.pad_button[CONTROL_ROCKET], 4);
  EXPECT_EQ(g_settings.pad_button[CONTROL_SHOT], 9);  // ROCKET's old button
  EXPECT_EQ(t.state, TITLE_STATE_PAD_CONFIG);
  EXPECT_EQ(g_sounds.requests[SE_OK], 0);  // the shot button assigned, not OK
  // ROCKET's row shows 1 at x 416 + 16 (right-aligned in two cells).
  bool found = false;
  for (const TextLine& l : texts) found = found || (l.text == "1" && l.y == 190 + 28 * 2 && l.x == 432);
  EXPECT_TRUE(found);

  // No fresh button: nothing; the jump button alone then cancels.
  Fresh();
  g_input.button_hold[4] = 5;
  g_input.button_hold[6] = 1;
  t = PageIn(TITLE_STATE_PAD_CONFIG, 9);
  t.pressed_pad_button = 4;
  UpdatePadConfigPage(&t);
  EXPECT_EQ(t.state, TITLE_STATE_CONFIG);
  EXPECT_EQ(t.cursor, 1);
  EXPECT_EQ(g_sounds.requests[SE_CANCEL], 1);

  // DEFAULT with Enter.
  Fresh();
  g_input.key_hold[KEY_RETURN] = 1;
  t = PageIn(TITLE_STATE_PAD_CONFIG, 8);
  UpdatePadConfigPage(&t);
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) EXPECT_EQ(g_settings.pad_button[f], kDefaultPadButton[f]);
  EXPECT_EQ(t.state, TITLE_STATE_PAD_CONFIG);
}

TEST_F(OptionPages, VolumeStepsAndRepeats) {
  // Right held on SE VOLUME from 95: +1 on the press, then +1 per frame
  // after 16 frames, up to 100.
  g_settings.se_volume = 95;
  const int right = kDefaultPadButton[CONTROL_RIGHT];
  int after_press = -1, after_16 = -1, after_17 = -1;
  for (int held = 1; held <= 40; ++held) {
    Fresh();
    g_input.button_hold[right] = held;
    TitleScreen t = PageIn(TITLE_STATE_SOUND, 0);
    UpdateSoundPage(&t);
    if (held == 1) after_press = g_settings.se_volume;
    if (held == 16) after_16 = g_settings.se_volume;
    if (held == 17) after_17 = g_settings.se_volume;
  }
  EXPECT_EQ(after_press, 96);
  EXPECT_EQ(after_16, 96);
  EXPECT_EQ(after_17, 97);
  EXPECT_EQ(g_settings.se_volume, 100);

  // Left on MUSIC VOLUME at 0 stays 0; at 50 goes to 49. Left wins over right.
  struct Case {
    int from, left, right, to;
  } cases[] = {{0, 1, 0, 0}, {50, 1, 0, 49}, {50, 1, 1, 49}, {100, 0, 1, 100}, {7, 0, 2, 7}};
  for (const Case& c : cases) {
    Fresh();
    g_settings.music_volume = static_cast<short>(c.from);
    g_input.button_hold[kDefaultPadButton[CONTROL_LEFT]] = c.left;
    g_input.button_hold[right] = c.right;
    TitleScreen t = PageIn(TITLE_STATE_SOUND, 1);
    UpdateSoundPage(&t);
    EXPECT_EQ(g_settings.music_volume, c.to) << c.from << " " << c.left << " " << c.right;
  }

  // RETURN with OK, or cancel: CONFIG on the SOUND row.
  for (int cancel : {0, 1}) {
    Fresh();
    if (cancel) g_input.button_hold[kDefaultPadButton[CONTROL_JUMP]] = 1;
    else g_input.key_hold[KEY_RETURN] = 1;
    TitleScreen t = PageIn(TITLE_STATE_SOUND, 2);
    UpdateSoundPage(&t);
    EXPECT_EQ(t.state, TITLE_STATE_CONFIG);
    EXPECT_EQ(t.cursor, 2);
    EXPECT_EQ(g_sounds.requests[cancel ? SE_CANCEL : SE_OK], 1);
  }
}

TEST_F(OptionPages, DisplayChangesRestartTheGraphics) {
  struct Case {
    int cursor, mode, windowed, function;
    int mode_out, windowed_out, restart;
  } cases[] = {
      {1, 3, 1, CONTROL_RIGHT, 0, 1, 1},  // 1280*720 -> 640*480
      {1, 0, 1, CONTROL_LEFT, 3, 1, 1},
      {1, 2, 1, CONTROL_LEFT, 1, 1, 1},
      {0, 3, 1, CONTROL_LEFT, 3, 0, 1},   // either direction toggles the window
      {0, 3, 0, CONTROL_RIGHT, 3, 1, 1},
      {2, 3, 1, CONTROL_RIGHT, 3, 1, 0},  // RETURN row: no change
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cursor << " " << c.mode << " " << c.function);
    Fresh();
    g_restart_graphics = 0;
    g_settings.screen_mode = static_cast<short>(c.mode);
    g_settings.windowed = static_cast<char>(c.windowed);
    g_input.button_hold[kDefaultPadButton[c.function]] = 1;
    TitleScreen t = PageIn(TITLE_STATE_DISPLAY, c.cursor);
    UpdateDisplayPage(&t);
    EXPECT_EQ(g_settings.screen_mode, c.mode_out);
    EXPECT_EQ(g_settings.windowed, c.windowed_out);
    EXPECT_EQ(g_restart_graphics, c.restart);
    EXPECT_EQ(g_display_cursor_keep, c.restart ? c.cursor : 0);
    g_display_cursor_keep = 0;
  }
}

// Through the title loop: RESOLUTION changed ends the screen with 0 and a
// restart request; the next title opens on DISPLAY with the cursor kept.
TEST_F(OptionPages, DisplayRestartRoundTrip) {
  g_restart_graphics = 2;  // as the outer loop leaves it after a restart
  int start = PlatformFrameIndex();
  ScriptHoldKey(start + 2, start + 2, KEY_RETURN);  // skips the drop; RETURN is not on row 0
  ScriptHoldKey(start + 3, start + 3, KEY_DOWN_ARROW);
  ScriptHoldKey(start + 5, start + 5, KEY_RIGHT_ARROW);
  ScriptHoldKey(start + 300, start + 300, KEY_ESCAPE);
  ApplyInputFrame(start);
  EXPECT_EQ(RunTitleScreen(), 0);
  EXPECT_EQ(PlatformFrameIndex() - start, 5);  // EndFrame refuses the frame at once
  EXPECT_EQ(g_settings.screen_mode, SCREEN_MODE_640X480);
  EXPECT_EQ(g_restart_graphics, 1);
  EXPECT_EQ(g_display_cursor_keep, 1);
  EXPECT_EQ(g_stage_code, 0);

  ClearInputScript();
  g_restart_graphics = 2;
  start = PlatformFrameIndex();
  ScriptHoldKey(start + 2, start + 2, KEY_RETURN);
  ScriptHoldKey(start + 4, start + 4, KEY_ESCAPE);
  ApplyInputFrame(start);
  StartDrawRecording(false);
  EXPECT_EQ(RunTitleScreen(), 0);
  std::vector<TextLine> texts = Texts();
  StopDrawRecording();
  const TextLine* resolution = Find(texts, "RESOLUTION");
  ASSERT_NE(resolution, nullptr);
  EXPECT_EQ(resolution->highlight, 1);
  const TextLine* mode = Find(texts, "640*480(4:3)");
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->x, 387);
  EXPECT_EQ(g_restart_graphics, 0);
  EXPECT_EQ(g_display_cursor_keep, 0);
}

TEST_F(OptionPages, DataResetClearsEverythingOnYesOnly) {
  ScopedGameFolder folder;
  folder.MakeDir("Option/sav/keep");
  folder.MakeDir("ScreenShots");
  folder.Write("Option/sav/save00.dat", "x");
  folder.Write("Option/sav/save59.dat", "x");
  folder.Write("Option/sav/keep/inner.dat", "x");
  std::string long_name = "Option/sav/" + std::string(200, 'n');  // too long for the path buffer
  folder.Write(long_name.c_str(), "x");
  folder.Write("ScreenShots/SS0001.bmp", "x");
  folder.Write("Option/results2.dat", "1 2 3 4 5 6 7 8 9\r\n");
  g_results[2].entries[0].best_time_frames = 1;

  // NO: nothing happens, back on CONFIG's DATA RESET row.
  struct Case {
    int cursor, key;
  } answers[] = {{1, KEY_RETURN}, {0, KEY_ESCAPE}};
  for (const Case& a : answers) {
    Fresh();
    g_confirm_cursor = static_cast<short>(a.cursor);
    g_menu_armed = 1;
    g_input.key_hold[a.key] = 1;
    TitleScreen t = PageIn(TITLE_STATE_DATA_RESET, 0);
    UpdateDataResetPage(&t);
    EXPECT_EQ(t.state, TITLE_STATE_CONFIG);
    EXPECT_EQ(t.cursor, 4);
    EXPECT_TRUE(folder.Exists("Option/sav/save00.dat"));
    EXPECT_EQ(g_restart_graphics, 0);
  }

  // YES.
  Fresh();
  g_settings.se_volume = 3;
  g_settings.music_volume = 4;
  g_settings.screen_mode = 1;
  g_settings.windowed = 0;
  g_settings.japanese = 0;
  g_settings.screenshot_number = 12;
  g_settings.key_code[CONTROL_SHOT] = 44;
  g_settings.pad_button[CONTROL_PAUSE] = 4;
  g_confirm_cursor = 0;
  g_menu_armed = 1;
  g_input.key_hold[KEY_RETURN] = 1;
  TitleScreen t = PageIn(TITLE_STATE_DATA_RESET, 0);
  UpdateDataResetPage(&t);
  EXPECT_EQ(t.state, TITLE_STATE_CONFIG);
  EXPECT_EQ(t.cursor, 4);
  EXPECT_FALSE(folder.Exists("Option/sav/save00.dat"));
  EXPECT_FALSE(folder.Exists("Option/sav/save59.dat"));
  EXPECT_FALSE(folder.Exists("ScreenShots/SS0001.bmp"));
  EXPECT_TRUE(folder.Exists("Option/sav/keep/inner.dat"));  // sub-folders stay
  EXPECT_TRUE(folder.Exists(long_name.c_str()));            // skipped, not cut short
  for (int d = 0; d < 4; ++d) {
    std::string path = "Option/results" + std::to_string(d) + ".dat";
    EXPECT_EQ(folder.Read(path.c_str()), "0 0 0 0 0 0 0 0 0\r\n") << d;
  }
  EXPECT_EQ(g_results[2].entries[0].best_time_frames, 0);
  EXPECT_EQ(g_settings.se_volume, 50);
  EXPECT_EQ(g_settings.music_volume, 50);
  EXPECT_EQ(g_settings.screen_mode, SCREEN_MODE_1280X720);
  EXPECT_EQ(g_settings.windowed, 1);
  EXPECT_EQ(g_settings.japanese, 1);
  EXPECT_EQ(g_settings.screenshot_number, 1);
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    EXPECT_EQ(g_settings.key_code[f], kDefaultKeyCode[f]);
    EXPECT_EQ(g_settings.pad_button[f], kDefaultPadButton[f]);
  }
  EXPECT_EQ(g_reopen_config, 1);
  EXPECT_EQ(g_restart_graphics, 1);

  // Folders that cannot be listed are left alone.
  DeleteFilesInFolder("no/such/folder");
  DeleteFilesInFolder(std::string(300, 'f').c_str());
}

}  // namespace
