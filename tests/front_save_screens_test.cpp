// The save and load screens over real save files, with scripted input and
// the draw recorder.
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "frontend/save_screens.h"
#include "frontend/save_slot.h"
#include "frontend/screens.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "support/headless_rig.h"
#include "support/save_run.h"
#include "world/progress.h"

namespace {

int FixedDate(LocalDateTime* out) {
  *out = LocalDateTime{2026, 12, 14, 9, 5, 0};
  return 0;
}

int g_failed_writes = 0;
bool FailingWriter(const char*, const void*, size_t) {
  ++g_failed_writes;
  return false;
}

// The n-th (1-based) number of a save file's line.
std::string Field(const std::string& text, int n) {
  std::istringstream in(text);
  std::string f;
  for (int i = 0; i < n && (in >> f); ++i) {
  }
  return f;
}

class SaveScreens : public testing::Test {
 protected:
  void SetUp() override {
    StartHeadlessScreens();
    if (bar_ == 0) bar_ = CreateDrawTargetImage(620, 32, 0);
    g_images.save_select = bar_;
    g_images.confirm_dialog = 0;
    SetDefaultControls();
    g_settings.se_volume = 0;
    ClearInputScript();
    ClearInputState();
    folder_.MakeDir("Option/sav");
    static const char* const labels[5] = {"  EASY", "NORMAL", "  HARD", "INSANE", ""};
    for (int d = 0; d < 5; ++d) snprintf(g_difficulty_labels[d], 8, "%s", labels[d]);
    memset(g_area_names, 0, sizeof g_area_names);
    for (int a = 0; a < 6; ++a) snprintf(g_area_names[a][2], 64, "AREA NAME %d", a + 1);
    StartSaveRun(FixedDate);
    g_stage_loop_done = 0;
  }
  void TearDown() override {
    StopDrawRecording();
    ClearInputScript();
    ClearInputState();
    EndSaveRun();
    g_images.save_select = 0;
    g_stage_loop_done = 0;
    ResetSoundBank();
  }
  // Writes the current run into the slot (the slot becomes current).
  void MakeSave(int slot, short stage, short hp) {
    g_stage_code = stage;
    g_progress.hp = hp;
    ASSERT_EQ(WriteSaveSlot(static_cast<short>(slot)), 1);
  }
  std::string SaveText(int slot) {
    char path[64];
    SaveSlotPath(slot, path, sizeof path);
    return folder_.Read(path);
  }
  void Key(int first, int last, int code) { ScriptHoldKey(start_ + first, start_ + last, code); }
  void Pad(int first, int last, int button) { ScriptHoldPad(start_ + first, start_ + last, button); }
  void Begin() { start_ = PlatformFrameIndex(); }
  // Runs a screen from its first frame; returns the frames it presented.
  // A far Escape keeps a broken screen from running for ever.
  void SafetyNet() {
    Key(400, 400, KEY_ESCAPE);
    Key(402, 402, KEY_ESCAPE);
  }
  int RunLoad(int* not_loaded, int expect_result = 1) {
    SafetyNet();
    ApplyInputFrame(start_);
    EXPECT_EQ(RunLoadScreen(not_loaded), expect_result);
    return PlatformFrameIndex() - start_;
  }
  int RunSave(int* saved) {
    SafetyNet();
    ApplyInputFrame(start_);
    EXPECT_EQ(RunSaveScreen(saved), 1);
    return PlatformFrameIndex() - start_;
  }
  // Rows of the cursor bar drawn, one per drawn frame (-1: none that frame).
  std::vector<int> BarRows() {
    std::vector<int> rows;
    for (const DrawCall& c : RecordedDrawCalls()) {
      if (c.op == DRAW_OP_RECT && c.x2 == 640 && c.y2 == 480) rows.push_back(-1);
      if (c.op == DRAW_OP_IMAGE && c.image == bar_) rows.back() = (c.y + 8 - 112) / 38;
    }
    return rows;
  }
  ScopedGameFolder folder_;
  int start_ = 0;
  static int bar_;
};
int SaveScreens::bar_ = 0;

TEST_F(SaveScreens, ListShowsUsedSlotsAndBoundsItsTexts) {
  g_progress.max_hp = 600;
  MakeSave(0, 412, 300);
  g_difficulty = 3;
  MakeSave(59, 599, 1);
  // A damaged file is listed as far as it reads (its difficulty 9 has no
  // label, its stage 9 lies in area 1).
  folder_.Write("Option/sav/save07.dat", "2026 1 1 1 1 9 9 9\r\n");
  // A name as long as the line allows is cut to the field, never splitting a
  // double-byte character.
  std::string long_name = "X" + std::string(60, '\x82');
  for (size_t i = 1; i < long_name.size(); i += 2) long_name[i + 1 < long_name.size() ? i + 1 : i] = '\xa0';
  snprintf(g_area_names[5][2], 64, "%s", long_name.c_str());
  memset(g_slot_summaries, 0x55, sizeof g_slot_summaries);
  BuildSaveSlotList();

  const SaveSlotSummary& a = g_slot_summaries[0];
  EXPECT_EQ(a.used, 1);
  EXPECT_STREQ(a.date_text, "2026/12/14 09:05");
  EXPECT_STREQ(a.area_text, "NORMAL AREA NAME 5");
  EXPECT_EQ(a.difficulty, 1);
  EXPECT_EQ(a.max_hp, 600);
  EXPECT_EQ(a.hp, 300);
  const SaveSlotSummary& b = g_slot_summaries[59];
  EXPECT_EQ(b.used, 1);
  EXPECT_EQ(strncmp(b.area_text, "INSANE X", 8), 0);
  EXPECT_LE(strlen(b.area_text), 59u);
  // The cut falls between characters: an even count of double bytes follows "X".
  EXPECT_EQ((strlen(b.area_text) - 8) % 2, 0u);
  const SaveSlotSummary& d = g_slot_summaries[7];
  EXPECT_EQ(d.used, 1);
  EXPECT_STREQ(d.date_text, "2026/01/01 01:01");
  EXPECT_STREQ(d.area_text, " AREA NAME 1");
  EXPECT_EQ(d.difficulty, 9);
  EXPECT_EQ(d.max_hp | d.hp | d.item_percent | d.map_percent, 0);
  for (int s : {1, 8, 58}) {
    const SaveSlotSummary& e = g_slot_summaries[s];
    EXPECT_EQ(e.used, 0) << s;
    EXPECT_EQ(e.difficulty, 4) << s;
    EXPECT_EQ(e.max_hp | e.hp | e.item_percent | e.map_percent, 0) << s;
    EXPECT_STREQ(e.date_text, "") << s;
    EXPECT_STREQ(e.area_text, "") << s;
  }
}

TEST_F(SaveScreens, ListDrawsTenRowsWithBarsAndCursor) {
  memset(g_slot_summaries, 0, sizeof g_slot_summaries);
  g_slot_summaries[9].max_hp = 600;
  g_slot_summaries[9].hp = 1;  // rounds to 0: still 1 px
  g_slot_summaries[10].max_hp = 300;  // not shown: below the 10 rows
  StartDrawRecording(false);
  DrawSaveSlotList(0, 9, 0);
  StopDrawRecording();
  std::vector<DrawCall> rects;
  int bar_y = -1;
  for (const DrawCall& c : RecordedDrawCalls()) {
    if (c.op == DRAW_OP_RECT) rects.push_back(c);
    if (c.op == DRAW_OP_IMAGE && c.image == bar_) {
      bar_y = c.y;
      EXPECT_EQ(c.blend, BLEND_MODE_ALPHA);
      EXPECT_EQ(c.param, 192);
    }
  }
  EXPECT_EQ(bar_y, 112 + 38 * 9 - 8);
  ASSERT_EQ(rects.size(), 4u);  // veil, grey bar, its outline, green bar
  EXPECT_EQ(rects[0].param, 128);
  EXPECT_EQ(rects[0].x2, 640);
  const int y = 112 + 38 * 9;  // row 9 at 454, inside the 504-line picture
  EXPECT_EQ(rects[1].y, y);
  EXPECT_EQ(rects[1].x2, 567 + 160);
  EXPECT_EQ(rects[1].fill, 1);
  EXPECT_EQ(rects[2].fill, 0);
  EXPECT_EQ(rects[3].x, 566);
  EXPECT_EQ(rects[3].x2, 567);
  EXPECT_EQ(rects[3].y2, y + 15);
}

TEST_F(SaveScreens, LoadWrapsScrollsAndLoadsTheChosenSlot) {
  MakeSave(59, 412, 40);
  MakeSave(10, 105, 50);
  g_current_save_slot = -1;
  g_stage_code = 1;
  // Up at frame 2 wraps to slot 60; two downs wrap back to 1 and on to 2;
  // nine more reach row 11, which scrolls by one row.
  Begin();
  Pad(2, 2, BUTTON_UP);
  Pad(4, 4, BUTTON_DOWN);
  Pad(6, 6, BUTTON_DOWN);
  for (int i = 0; i < 9; ++i) Pad(8 + 2 * i, 8 + 2 * i, BUTTON_DOWN);
  Key(27, 27, KEY_RETURN);
  int not_loaded = 7;
  const unsigned long long draws = GameRandCount();
  StartDrawRecording(false);
  EXPECT_EQ(RunLoad(&not_loaded), 27);
  StopDrawRecording();
  EXPECT_EQ(GameRandCount(), draws);  // the seeded sequences of the game do not move
  EXPECT_EQ(not_loaded, 0);
  EXPECT_EQ(g_current_save_slot, 10);
  EXPECT_EQ(g_stage_code, 105);
  EXPECT_EQ(g_progress.hp, 50);
  std::vector<int> rows = BarRows();
  ASSERT_EQ(rows.size(), 26u);  // the list is drawn from the third frame on
  EXPECT_EQ(rows[0], 9);        // slot 60 as the last row (first row 50)
  EXPECT_EQ(rows[2], 0);        // wrapped to slot 1 at the top
  EXPECT_EQ(rows[4], 1);
  EXPECT_EQ(rows[20], 9);       // slot 10 in the last row
  EXPECT_EQ(rows[22], 9);       // slot 11: the list scrolled, the cursor stays last
}

TEST_F(SaveScreens, LoadIgnoresEmptySlotsAndEarlyInputAndCancels) {
  MakeSave(1, 105, 50);
  g_current_save_slot = -1;
  g_stage_code = 3;
  g_settings.se_volume = 100;
  g_sounds.effects[SE_CANCEL] = 999999;  // a stand-in: the request is what counts
  g_sounds.effects[SE_OK] = 999998;
  struct Case {
    int frame, key, expect_frames;
  } cases[] = {
      {1, KEY_ESCAPE, -1},                              // second frame: ignored
      {2, KEY_ESCAPE, 2},                               // third frame: leaves before presenting it
      {2, kDefaultKeyCode[CONTROL_RESET], 2},          // the reset key cancels the load screen
      {5, -1, 5},                                      // the JUMP button too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    Begin();
    Key(1, 1, KEY_RETURN);  // OK in the second frame: ignored
    Key(3, 3, KEY_RETURN);  // OK on the empty slot 1: nothing happens
    if (c.key >= 0) {
      Key(c.frame, c.frame, c.key);
    } else {
      Pad(c.frame, c.frame, kDefaultPadButton[CONTROL_JUMP]);
    }
    Key(12, 12, KEY_ESCAPE);
    int not_loaded = 0;
    int frames = RunLoad(&not_loaded);
    EXPECT_EQ(frames, c.expect_frames < 0 ? 12 : c.expect_frames);
    EXPECT_EQ(not_loaded, 1);
    EXPECT_EQ(g_stage_code, 3);
    EXPECT_EQ(g_sounds.requests[SE_CANCEL], 1);  // for the caller's next frame to play
    ClearInputScript();
    g_sounds.requests[SE_CANCEL] = 0;
    g_sounds.cooldowns[SE_CANCEL] = 0;
  }
  // Escape stays held for the caller (the title screen ends on it).
  Begin();
  Key(2, 4, KEY_ESCAPE);
  int not_loaded = 0;
  RunLoad(&not_loaded);
  EXPECT_TRUE(MenuEscapeHeld());
}

TEST_F(SaveScreens, LoadWaitsForAHeldDirectionToBeReleased) {
  MakeSave(0, 105, 50);
  MakeSave(58, 412, 60);
  g_current_save_slot = -1;
  // UP was held on the screen before and stays held for 30 frames: without
  // the hold-off the cursor would have run up to slot 59 and beyond.
  g_input.button_hold[BUTTON_UP] = 9;
  Begin();
  Pad(0, 30, BUTTON_UP);
  Key(33, 33, KEY_RETURN);
  int not_loaded = 1;
  RunLoad(&not_loaded);
  EXPECT_EQ(not_loaded, 0);
  EXPECT_EQ(g_current_save_slot, 0);
  EXPECT_EQ(g_stage_code, 105);

  // The same hold released at once: the next press moves.
  ClearInputScript();
  g_input.button_hold[BUTTON_UP] = 9;
  Begin();
  Pad(3, 3, BUTTON_UP);
  Pad(5, 5, BUTTON_UP);
  Key(7, 7, KEY_RETURN);
  RunLoad(&not_loaded);
  EXPECT_EQ(g_current_save_slot, 58);
}

TEST_F(SaveScreens, LoadStoresThePlayTimeOfTheCurrentSlotFirst) {
  MakeSave(0, 105, 50);
  MakeSave(3, 203, 60);  // current
  g_progress.play_time_frames = 4321;
  Begin();
  Key(2, 2, KEY_RETURN);
  int not_loaded = 1;
  RunLoad(&not_loaded);
  EXPECT_EQ(not_loaded, 0);
  EXPECT_EQ(Field(SaveText(3), SAVE_PLAY_TIME_FIELD), "4321");
  EXPECT_EQ(g_current_save_slot, 0);
}

// A closed window and a graphics restart both make EndFrame return 0.
TEST_F(SaveScreens, EndFrameOfZeroEndsEitherScreen) {
  Begin();
  g_restart_graphics = 1;
  int flag = 5;
  g_stage_code = 7;
  ApplyInputFrame(start_);
  EXPECT_EQ(RunLoadScreen(&flag), 0);
  EXPECT_EQ(g_stage_loop_done, 1);
  EXPECT_EQ(g_stage_code, 0);
  EXPECT_EQ(flag, 0);
  g_stage_loop_done = 0;
  g_stage_code = 7;
  EXPECT_EQ(RunSaveScreen(&flag), 0);
  EXPECT_EQ(g_stage_loop_done, 1);
  EXPECT_EQ(g_stage_code, 0);
  EXPECT_EQ(flag, 0);
  g_restart_graphics = 0;
}

TEST_F(SaveScreens, EmptySlotIsWrittenAtOnceAndTheListStays) {
  MakeSave(5, 105, 50);  // current, an older play time
  g_progress.play_time_frames = 9876;
  g_stage_code = 203;
  Begin();
  Key(1, 1, KEY_RETURN);  // ignored: second frame
  Key(3, 3, KEY_RETURN);  // slot 1, empty
  int saved = 0;
  const unsigned long long draws = GameRandCount();
  SelectDrawTarget(g_draw_screen);
  SetDrawClip(0, 0, VIEW_WIDTH, 448);  // the stage frame's clip
  StartDrawRecording(false);
  EXPECT_EQ(RunSave(&saved), 4 + 64);
  StopDrawRecording();
  EXPECT_EQ(GameRandCount(), draws);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(g_current_save_slot, 0);
  EXPECT_EQ(Field(SaveText(0), 7), "203");
  // The slot that was current got the play time first.
  EXPECT_EQ(Field(SaveText(5), SAVE_PLAY_TIME_FIELD), "9876");
  // After the save: no cursor bar, the new slot listed.
  // Row 9 and the down arrow of the first frame are not cut off.
  EXPECT_EQ(RecordedDrawCalls().at(0).clip[3], SCREEN_HEIGHT);
  std::vector<int> rows = BarRows();
  ASSERT_EQ(rows.size(), 68u);
  EXPECT_EQ(rows[3], 0);
  EXPECT_EQ(rows[4], -1);
  EXPECT_EQ(rows[67], -1);
  EXPECT_EQ(g_slot_summaries[0].used, 1);
}

TEST_F(SaveScreens, UsedSlotAsksFirstWithNoPreselected) {
  MakeSave(0, 105, 50);
  const std::string before = SaveText(0);
  g_stage_code = 412;
  // OK on frame 2 opens the question; OK on frame 3 is ignored (new mode);
  // OK on frame 4 answers the preselected NO; back on the list, Escape on
  // frame 5 is ignored, the reset key on frame 6 does not cancel, JUMP on
  // frame 8 does.
  Begin();
  Key(2, 2, KEY_RETURN);
  Pad(3, 3, kDefaultPadButton[CONTROL_SHOT]);
  Key(4, 4, KEY_RETURN);
  Key(5, 5, KEY_ESCAPE);
  Key(6, 6, kDefaultKeyCode[CONTROL_RESET]);
  Pad(8, 8, kDefaultPadButton[CONTROL_JUMP]);
  int saved = 1;
  EXPECT_EQ(RunSave(&saved), 9);  // a cancel leaves at the end of its frame
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(SaveText(0), before);

  // YES: up to move the dialog cursor, then OK.
  ClearInputScript();
  Begin();
  Key(2, 2, KEY_RETURN);
  Pad(5, 5, BUTTON_UP);
  Key(6, 6, KEY_RETURN);
  EXPECT_EQ(RunSave(&saved), 7 + 64);
  EXPECT_EQ(saved, 1);
  EXPECT_EQ(Field(SaveText(0), 7), "412");
}

// A damaged save is a used slot: the save screen asks before writing over
// it, and the load screen refuses it with the cancel sound.
TEST_F(SaveScreens, DamagedSaveIsAskedAboutAndNotLoaded) {
  const std::string damaged = "2026 1 1 1 1 1 105 77\r\n";
  folder_.Write("Option/sav/save00.dat", damaged);
  g_current_save_slot = -1;
  g_stage_code = 412;
  Begin();
  Key(2, 2, KEY_RETURN);  // the question
  Key(4, 4, KEY_RETURN);  // NO
  Pad(8, 8, kDefaultPadButton[CONTROL_JUMP]);
  int saved = 1;
  EXPECT_EQ(RunSave(&saved), 9);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(SaveText(0), damaged);

  g_settings.se_volume = 100;
  g_sounds.effects[SE_CANCEL] = 999999;  // a stand-in: the request is what counts
  const Progress live = g_progress;
  ClearInputScript();
  Begin();
  Key(2, 2, KEY_RETURN);
  int not_loaded = 0;
  EXPECT_EQ(RunLoad(&not_loaded), 2);
  EXPECT_EQ(not_loaded, 1);
  EXPECT_EQ(g_sounds.requests[SE_CANCEL], 1);
  EXPECT_EQ(g_stage_code, 412);
  EXPECT_EQ(g_current_save_slot, -1);
  EXPECT_EQ(memcmp(&live, &g_progress, sizeof live), 0);
  g_sounds.requests[SE_CANCEL] = 0;
  g_sounds.cooldowns[SE_CANCEL] = 0;
}

TEST_F(SaveScreens, FailedWriteShowsNoSuccess) {
  MakeSave(1, 105, 50);
  const std::string before = SaveText(1);
  g_current_save_slot = -1;
  g_save_file_writer = FailingWriter;
  Begin();
  Key(2, 2, KEY_RETURN);  // slot 1, empty: the write fails
  Key(6, 6, KEY_ESCAPE);
  int saved = 1;
  EXPECT_EQ(RunSave(&saved), 7);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(g_current_save_slot, -1);
  EXPECT_EQ(g_slot_summaries[0].used, 0);

  // Overwriting slot 2 with YES fails too: back on the list, nothing saved.
  ClearInputScript();
  Begin();
  Pad(2, 2, BUTTON_DOWN);
  Key(3, 3, KEY_RETURN);   // used: the question
  Pad(6, 6, BUTTON_UP);    // onto YES once the dialog is armed
  Key(7, 7, KEY_RETURN);   // YES: the write fails
  Key(9, 9, KEY_ESCAPE);   // the list takes input again two frames later
  g_failed_writes = 0;
  EXPECT_EQ(RunSave(&saved), 10);
  EXPECT_EQ(g_failed_writes, 1);
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(g_current_save_slot, -1);
  EXPECT_EQ(SaveText(1), before);
}

}  // namespace
