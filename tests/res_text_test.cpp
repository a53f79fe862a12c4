// Bitmap-font mapping, message files and the typewriter's timeline.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "core_folder.h"
#include "frontend/options.h"

namespace {

// Lowercase letters fold to capitals and bytes 17 to 91 map to themselves. The tested bytes from
// '\\' to '`' all fall back to cell 91. Bytes from '{' up, below 17, and high lead bytes give -1.
TEST(FontMapping, LettersFoldToCapitalsAndOnly17To91Draw) {
  struct Case {
    int byte, cell;
  };
  const Case cases[] = {
      {'A', 'A'}, {'z', 'Z'}, {'a', 'A'}, {'0', 48}, {'9', 57}, {17, 17}, {' ', 32},
      {'[', 91},  {'\\', 91}, {'_', 91},  {'`', 91}, {'{', -1}, {127, -1}, {16, -1},
      {0, -1},    {0x82, -1}, {0xA0, -1}, {0xFF, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(MapFontChar((unsigned char)c.byte), c.cell) << c.byte;
}

class TypewriterTest : public ::testing::Test {
 protected:
  // The effects volume of 0 keeps sound quiet. Pad buttons 4 and 6 match the indices Hold writes.
  // Stage 1 makes OpenMessage read from stage001. g_paused and g_fire_enabled start at 1 so the
  // tests can see OpenMessage and a SHOT close clear them.
  void SetUp() override {
    ResetMessageWindow();
    ResetSoundBank();
    memset(&g_input, 0, sizeof g_input);
    g_settings.se_volume = 0;
    g_settings.japanese = 0;
    g_settings.pad_button[CONTROL_SHOT] = 4;
    g_settings.pad_button[CONTROL_JUMP] = 6;
    g_stage_code = 1;
    g_paused = 1;
    g_fire_enabled = 1;
    folder_.MakeDir("data/txt/en/stage001");
  }
  void Message(const std::string& text) { folder_.Write("data/txt/en/stage001/msg00.txt", text); }
  // The values are hold counters. The tests close with 1 after a frame at 0, and larger values
  // stand for a button still held.
  void Hold(int shot, int jump) {
    g_input.button_hold[4] = shot;
    g_input.button_hold[6] = jump;
  }
  // Runs frames with no button and gives shown_chars after each.
  std::vector<int> Run(int frames) {
    std::vector<int> shown;
    for (int i = 0; i < frames; i++) {
      StepMessageTypewriter();
      shown.push_back(g_message.shown_chars);
    }
    return shown;
  }

  ScopedGameFolder folder_;
};

// Lines sit in 86-byte slots. "AB" shows one byte per two frames, and its line end takes one step
// to jump to 86. The wide character waits four frames and then adds 2 (88). Its CR gives 89 and
// the jump gives 172. The empty third line stops reading, so total_chars covers two slots.
TEST_F(TypewriterTest, TypesTwoFramesPerByteFourPerWideCharAndAStepPerLineEnd) {
  Message("AB\r\n\x82\xA0\r\n\r\nnever shown\r\n");
  OpenMessage(0);
  EXPECT_EQ(g_message.active, 1);
  EXPECT_EQ(g_paused, 0);
  EXPECT_EQ(g_message.item_text, 0);
  EXPECT_EQ(g_message.total_chars, 2 * 86);
  std::vector<int> shown = Run(14);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 1, 2, 2, 3, 86, 86, 86, 86, 88, 88, 89, 172}));
  // then 64 waiting steps of two frames each
  shown = Run(128);
  // After typing, shown_chars climbs by one every two frames up to total plus 64.
  EXPECT_EQ(shown[126], 235);
  EXPECT_EQ(shown[127], 172 + 64);
  // the window stays until a press
  Run(50);
  EXPECT_EQ(g_message.active, 1);
  Hold(1, 0);
  StepMessageTypewriter();
  EXPECT_EQ(g_message.active, 0);
  EXPECT_EQ(g_message.shown_chars, 0);
  EXPECT_EQ(g_fire_enabled, 0);
}

TEST_F(TypewriterTest, HeldShotSpeedsUpAndDoesNotCloseWhileStillHeld) {
  Message("AB\r\n\x82\xA0\r\n\r\n");
  OpenMessage(0);
  std::vector<int> shown;
  for (int f = 0; f < 5; f++) {
    Hold(f + 1, 0);
    StepMessageTypewriter();
    shown.push_back(g_message.shown_chars);
  }
  // A held SHOT moves two bytes a frame, and each line end still takes a step of its own.
  EXPECT_EQ(shown, (std::vector<int>{2, 4, 86, 90, 172}));
  for (int f = 5; f < 40; f++) {
    Hold(f + 1, 0);
    StepMessageTypewriter();
  }
  EXPECT_GE(g_message.shown_chars, 236);
  EXPECT_EQ(g_message.active, 1);  // held, not pressed
  Hold(0, 0);
  StepMessageTypewriter();
  Hold(1, 0);
  StepMessageTypewriter();
  EXPECT_EQ(g_message.active, 0);
}

TEST_F(TypewriterTest, JumpSkipsToTheEndAndOnlyALaterPressCloses) {
  Message("HELLO\r\n\r\n");
  OpenMessage(0);
  Run(3);
  Hold(0, 1);
  StepMessageTypewriter();
  // JUMP goes straight to total plus the 64 waiting steps but does not close in the same frame.
  EXPECT_EQ(g_message.shown_chars, 86 + 64);
  EXPECT_EQ(g_message.active, 1);
  Hold(0, 2);
  StepMessageTypewriter();
  EXPECT_EQ(g_message.active, 1);
  Hold(0, 0);
  StepMessageTypewriter();
  Hold(0, 1);
  StepMessageTypewriter();
  EXPECT_EQ(g_message.active, 0);
  EXPECT_EQ(g_fire_enabled, 1);  // only a SHOT close holds the fire back
}

TEST_F(TypewriterTest, AnEmptyLineEndsTheMessage) {
  // The empty third line ends reading, so FOUR is never loaded.
  Message("ONE\r\nTWO\r\n\r\nFOUR\r\n");
  OpenMessage(0);
  EXPECT_EQ(g_message.total_chars, 2 * 86);
  EXPECT_STREQ(g_message.lines[1], "TWO");
  EXPECT_STREQ(g_message.lines[2], "");
}

TEST_F(TypewriterTest, ItemTextsTakeFourLinesAfterTheFirstAndStopAtAFullWidthSpace) {
  folder_.Write("data/txt/en/item.txt",
                "HEAD\r\nI0 A\r\nI0 B\r\n\x81\x40\r\nI0 D\r\nI1 A\r\nI1 B\r\nI1 C\r\nI1 D\r\n");
  // OpenMessage(100 + n) reads item.txt past its first line, four lines per item. The full-width
  // space line cuts item 0 to two lines.
  OpenMessage(100);
  EXPECT_EQ(g_message.item_text, 1);
  EXPECT_EQ(g_message.total_chars, 2 * 86);
  EXPECT_STREQ(g_message.lines[0], "I0 A");
  OpenMessage(101);
  EXPECT_EQ(g_message.total_chars, 4 * 86);
  EXPECT_STREQ(g_message.lines[3], "I1 D");
  // past the end of the file: an empty window that still waits 64 steps
  OpenMessage(150);
  EXPECT_EQ(g_message.total_chars, 0);
  EXPECT_EQ(g_message.active, 1);
  std::vector<int> shown = Run(128);
  EXPECT_EQ(shown[126], 63);
  EXPECT_EQ(shown[127], 64);
}

TEST_F(TypewriterTest, AMissingFileGivesAnEmptyWindow) {
  OpenMessage(7);
  EXPECT_EQ(g_message.active, 1);
  EXPECT_EQ(g_message.total_chars, 0);
}

TEST_F(TypewriterTest, SixtyFourFullLinesTypeToTheEndWithoutReadingPastThem) {
  std::string text;
  // 84 bytes plus CR and LF fill one 86-byte slot exactly. Only 64 of the 70 lines are kept.
  for (int i = 0; i < 70; i++) text += std::string(84, 'X') + "\r\n";  // 84 + CR LF fit the 86-byte read
  Message(text);
  OpenMessage(0);
  EXPECT_EQ(g_message.total_chars, 64 * 86);
  // The frame cap stops the loop if typing never reaches the end.
  for (int f = 0; f < 20000 && g_message.shown_chars < 64 * 86 + 64; f++) {
    Hold(f + 1, 0);  // held SHOT: two bytes a frame
    StepMessageTypewriter();
  }
  EXPECT_EQ(g_message.shown_chars, 64 * 86 + 64);
}

TEST_F(TypewriterTest, ALineSplitByTheSpeedUpInsideAWideCharacterStillAdvances) {
  // "A" then wide characters: +2 from the single byte lands on a trail byte
  Message("A\x82\xA0\x82\xA0\r\n\r\n");
  OpenMessage(0);
  // The frame cap ends the loop if the line never advances.
  for (int f = 0; f < 300 && g_message.shown_chars < 86 + 64; f++) {
    Hold(f + 1, 0);
    StepMessageTypewriter();
  }
  EXPECT_GE(g_message.shown_chars, 86 + 64);
}

}  // namespace
