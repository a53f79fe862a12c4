// The title screen: the intro, the title and difficulty menus, leaving the
// screen, and where it opens after a graphics restart.
#include <gtest/gtest.h>

#include <string>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "front_title_rig.h"
#include "core_folder.h"
#include "frontend/results.h"
#include "frontend/save_slot.h"
#include "frontend/screens.h"
#include "frontend/title.h"
#include "platform/crt.h"
#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "world/progress.h"

namespace {

using title_rig::TextLine;

class Title : public title_rig::TitleRig {
 protected:
  // Input is scripted by frames of the screen (0 = its first frame).
  void Begin() {
    start_ = PlatformFrameIndex();
    HoldKey(400, 400, KEY_ESCAPE);  // a screen that misses its input still ends
  }
  void Press(int frame, int key) { ScriptHoldKey(start_ + frame, start_ + frame, key); }
  void HoldKey(int first, int last, int key) { ScriptHoldKey(start_ + first, start_ + last, key); }
  void PressPad(int frame, int button) { ScriptHoldPad(start_ + frame, start_ + frame, button); }
  // Runs the screen; frames_ receives the frames it ended.
  int Run() {
    ApplyInputFrame(start_);
    int result = RunTitleScreen();
    frames_ = PlatformFrameIndex() - start_;
    return result;
  }
  int Frame(int f) const { return start_ + f; }
  int start_ = 0;
  int frames_ = 0;
};

TEST_F(Title, NewGameOnHardAfterTheIntro) {
  GameSrand(77);
  int expected_next = GameRand();
  GameSrand(77);
  g_stage_code = 0;
  Begin();
  Press(1, KEY_RETURN);   // the fade is still at 247: the drop goes on
  Press(3, KEY_RETURN);   // fade 239: the pictures land at once
  PressPad(8, 4);         // flash 245: too early for the menu (shot button)
  Press(9, KEY_RETURN);   // flash 243: NEW GAME
  Press(12, KEY_DOWN_ARROW);  // the difficulty menu runs from its third frame
  Press(17, KEY_RETURN);  // after the OK sound's repeat guard of 8 frames
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(frames_, 18);
  EXPECT_EQ(g_stage_code, 1);
  EXPECT_EQ(g_difficulty, DIFFICULTY_HARD);
  EXPECT_EQ(g_current_save_slot, -1);
  EXPECT_EQ(g_fade_alpha, 0);
  // The landing frame is 3; the boss-death sound comes with the first
  // frame of the flash.
  EXPECT_EQ(title_rig::SoundStarts(SE_BOSS_DEATH), 1);
  EXPECT_EQ(title_rig::SoundStarts(SE_BOSS_DEATH, Frame(4)), 1);
  EXPECT_EQ(title_rig::SoundStarts(SE_OK, Frame(8)), 0);
  EXPECT_EQ(title_rig::SoundStarts(SE_OK, Frame(9)), 1);
  EXPECT_EQ(title_rig::SoundStarts(SE_CURSOR, Frame(12)), 1);
  EXPECT_EQ(title_rig::SoundStarts(SE_OK, Frame(17)), 1);
  // The front end draws no random numbers.
  EXPECT_EQ(GameRand(), expected_next);
}

TEST_F(Title, EscapeAndQuitLeaveWithZero) {
  g_stage_code = 5;
  Begin();
  HoldKey(0, 400, KEY_ESCAPE);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(frames_, 1);
  EXPECT_EQ(g_stage_code, 0);

  // QUIT: up from NEW GAME wraps onto it; the screen ends in that frame.
  ClearInputScript();
  g_stage_code = 5;
  Begin();
  Press(2, KEY_RETURN);
  Press(3, KEY_UP_ARROW);
  Press(8, KEY_RETURN);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(frames_, 8);
  EXPECT_EQ(g_stage_code, 0);
}

TEST_F(Title, DifficultyMenuChoices) {
  struct Case {
    int cursor, key, pad;
    int state, out_cursor, play, sound;
  } cases[] = {
      {0, KEY_RETURN, -1, TITLE_STATE_DIFFICULTY, 0, 1, SE_OK},
      {3, -1, 4, TITLE_STATE_DIFFICULTY, 3, 1, SE_OK},  // the shot pad button is OK too
      {4, KEY_RETURN, -1, TITLE_STATE_MENU, 0, 0, SE_OK},  // RETURN: back on NEW GAME
      {2, KEY_ESCAPE, -1, TITLE_STATE_MENU, 0, 0, SE_CANCEL},
      {2, -1, 6, TITLE_STATE_MENU, 0, 0, SE_CANCEL},  // the jump pad button cancels
      {2, KEY_ESCAPE, 4, TITLE_STATE_MENU, 0, 0, SE_CANCEL},  // cancel before OK
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cursor " << c.cursor << " key " << c.key << " pad " << c.pad);
    ClearInputState();
    if (c.key >= 0) g_input.key_hold[c.key] = 1;
    if (c.pad >= 0) g_input.button_hold[c.pad] = 1;
    memset(g_sounds.requests, 0, sizeof g_sounds.requests);
    memset(g_sounds.cooldowns, 0, sizeof g_sounds.cooldowns);
    g_difficulty = 1;
    g_stage_code = 0;
    TitleScreen t = PageIn(TITLE_STATE_DIFFICULTY, c.cursor);
    UpdateDifficultyMenu(&t);
    EXPECT_EQ(t.state, c.state);
    EXPECT_EQ(t.cursor, c.out_cursor);
    EXPECT_EQ(t.play_chosen, c.play);
    EXPECT_EQ(g_sounds.requests[c.sound], 1);
    if (c.play) {
      EXPECT_EQ(g_difficulty, c.cursor);
      EXPECT_EQ(g_stage_code, 1);
    } else {
      EXPECT_EQ(g_difficulty, 1);
      EXPECT_EQ(g_stage_code, 0);
    }
  }
}

TEST_F(Title, BestTimeOfTheDifficultyUnderTheCursor) {
  g_results[2].entries[RESULTS_CATEGORY_NORMAL].best_time_frames = 223380;  // 1:02:03
  g_results[0].entries[RESULTS_CATEGORY_EVENT].best_time_frames = 5000;     // not shown here
  struct Case {
    int cursor;
    const char* time;  // nullptr: no box
  } cases[] = {{2, " BEST TIME: 1:02:03"}, {0, nullptr}, {1, nullptr}, {4, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cursor);
    ClearInputState();
    TitleScreen t = PageIn(TITLE_STATE_DIFFICULTY, c.cursor);
    StartDrawRecording(false);
    UpdateDifficultyMenu(&t);
    std::vector<TextLine> texts = Texts();
    StopDrawRecording();
    const char* rows[5] = {"EASY", "NORMAL", "HARD", "INSANE", "RETURN"};
    for (int i = 0; i < 5; ++i) {
      const TextLine* row = Find(texts, rows[i]);
      ASSERT_NE(row, nullptr) << rows[i];
      EXPECT_EQ(row->x, 96);
      EXPECT_EQ(row->y, 280 + 24 * i);
      EXPECT_EQ(row->highlight, i == c.cursor ? 1 : 0);
    }
    const TextLine* heading = Find(texts, "RESULTS");
    const TextLine* time = c.time ? Find(texts, c.time) : nullptr;
    if (c.time) {
      ASSERT_NE(heading, nullptr);
      ASSERT_NE(time, nullptr);
      EXPECT_EQ(heading->x, 392);
      EXPECT_EQ(heading->y, 104);
      EXPECT_EQ(time->y, 136);
      EXPECT_EQ(time->highlight, 1);
    } else {
      EXPECT_EQ(heading, nullptr);
      EXPECT_EQ(texts.size(), 5u);
    }
  }
}

TEST_F(Title, OpensWhereTheRestartAsks) {
  struct Case {
    int restart, reopen;
    const char* heading;
  } cases[] = {{0, 0, "NEW GAME"}, {2, 0, "DISPLAY"}, {2, 1, "CONFIG"}, {0, 1, "CONFIG"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heading);
    ClearInputScript();
    g_restart_graphics = static_cast<short>(c.restart);
    g_reopen_config = static_cast<char>(c.reopen);
    Begin();
    // No skip: a fresh OK would act on the page. The pictures land in
    // frame 119; the page runs from then on.
    Press(121, KEY_ESCAPE);
    StartDrawRecording(false);
    EXPECT_EQ(Run(), 0);
    std::vector<TextLine> texts = Texts();
    StopDrawRecording();
    EXPECT_EQ(frames_, 122);
    EXPECT_EQ(g_restart_graphics, 0);
    EXPECT_EQ(g_reopen_config, 0);
    const TextLine* heading = Find(texts, c.heading);
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->highlight, 1);
    EXPECT_EQ(heading->y, c.restart == 0 && c.reopen == 0 ? 280 : 136);
  }
}

// LOAD from the title: the load screen runs inside the title's frame 8 and
// takes input from its own third frame (10) on.
class TitleLoad : public Title {
 protected:
  void SetUp() override {
    Title::SetUp();
    folder_.MakeDir("Option/sav");
    StartNewGame();
    g_area = 2;
    g_difficulty = DIFFICULTY_HARD;
    g_stage_code = 105;
    g_progress.checkpoint_index = 3;
    g_checkpoint = g_progress;
    ASSERT_EQ(WriteSaveSlot(0), 1);
    StartNewGame();
    g_difficulty = DIFFICULTY_NORMAL;
    g_stage_code = 0;
    g_current_save_slot = -1;
    Begin();
    Press(2, KEY_RETURN);
    Press(3, KEY_DOWN_ARROW);
    Press(8, KEY_RETURN);
  }
  ScopedGameFolder folder_;
};

TEST_F(TitleLoad, LoadsTheChosenSaveAtItsStageAndCheckpoint) {
  Press(10, KEY_RETURN);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(frames_, 11);
  EXPECT_EQ(g_stage_code, 105);
  EXPECT_EQ(g_difficulty, DIFFICULTY_HARD);
  EXPECT_EQ(g_progress.checkpoint_index, 3);
  EXPECT_EQ(g_current_save_slot, 0);
  EXPECT_EQ(g_keep_checkpoint, 1);
  EXPECT_EQ(g_previous_stage_code, 0);
}

TEST_F(TitleLoad, CancelledLoadStaysOnTheMenuWithBothSounds) {
  PressPad(10, kDefaultPadButton[CONTROL_JUMP]);
  Press(30, KEY_ESCAPE);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(frames_, 31);  // still on the title until Escape
  EXPECT_EQ(title_rig::SoundStarts(SE_OK, Frame(10)), 1);
  EXPECT_EQ(title_rig::SoundStarts(SE_CANCEL, Frame(10)), 1);
  EXPECT_EQ(g_current_save_slot, -1);
  EXPECT_EQ(g_progress.checkpoint_index, 0);
}

// Escape cancels the load screen and, still held when the title's frame
// ends, ends the title and with it the program.
TEST_F(TitleLoad, EscapeOnTheLoadScreenEndsTheProgram) {
  g_stage_code = 9;
  Press(10, KEY_ESCAPE);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(frames_, 11);
  EXPECT_EQ(g_stage_code, 0);
  EXPECT_EQ(title_rig::SoundStarts(SE_CANCEL, Frame(10)), 1);
}

}  // namespace
