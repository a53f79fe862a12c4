// Bitmap-font drawing: where each glyph and digit goes, and a test screen
// with every font and a Japanese message window saved for a look.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "core/images.h"
#include "core/text.h"
#include "lib/sample_texts.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "res_sample_tree.h"

namespace {

struct Glyph {
  int x, y, image;
  bool operator==(const Glyph& o) const { return x == o.x && y == o.y && image == o.image; }
};
std::ostream& operator<<(std::ostream& os, const Glyph& g) {
  return os << "(" << g.x << "," << g.y << " #" << g.image << ")";
}

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string root = SampleTree();
    char cwd[4096];
    if (getcwd(cwd, sizeof cwd)) old_ = cwd;
    ASSERT_EQ(chdir(root.c_str()), 0);
    ResetImageBank();
    SetImageColorKey(255, 0, 255);  // as the outer loop sets it before loading
    // the five fonts of the common set
    for (int i = 0; i < kCommonImageList.count; i++) {
      const ImageLoad& e = kCommonImageList.entries[i];
      if (e.target >= IMG_FONT && e.target <= IMG_FONT_MINI) {
        ASSERT_EQ(LoadImageEntry(e), 1) << e.path;
      }
    }
  }
  void TearDown() override {
    StopDrawRecording();
    FreeCommonImages();
    if (!old_.empty()) {
      EXPECT_EQ(chdir(old_.c_str()), 0);
    }
  }
  template <typename F>
  std::vector<Glyph> Record(F draw) {
    StartDrawRecording(false);
    draw();
    StopDrawRecording();
    std::vector<Glyph> out;
    for (const DrawCall& c : RecordedDrawCalls()) {
      EXPECT_EQ(c.op, DRAW_OP_ROTATED);
      EXPECT_EQ(c.scale_x, 1.0);
      EXPECT_EQ(c.angle, 0.0);
      EXPECT_EQ(c.mirror, 0);
      out.push_back({c.x, c.y, c.image});
    }
    return out;
  }
  std::string old_;
};

TEST_F(FontTest, NumbersAreRightAlignedWithoutLeadingZeros) {
  const int* f = g_images.font;
  // 1234 in six cells: the two left cells stay empty
  EXPECT_EQ(Record([] { DrawLargeNumber(1234, 100, 50, 5, 1); }),
            (std::vector<Glyph>{{188, 60, f['4']}, {172, 60, f['3']}, {156, 60, f['2']}, {140, 60, f['1']}}));
  // too many digits: the leading ones are lost
  EXPECT_EQ(Record([] { DrawLargeNumber(123456, 0, 0, 2, 1); }),
            (std::vector<Glyph>{{40, 10, f['6']}, {24, 10, f['5']}, {8, 10, f['4']}}));
  // 0 is one "0" in the last cell, from the dim font when not highlighted
  EXPECT_EQ(Record([] { DrawLargeNumber(0, 0, 0, 3, 0); }),
            (std::vector<Glyph>{{56, 10, g_images.font_dim['0']}}));
  const int* s = g_images.font_small;
  EXPECT_EQ(Record([] { DrawSmallNumber(70, 10, 20, 2); }),
            (std::vector<Glyph>{{37, 28, s['0']}, {26, 28, s['7']}}));
}

TEST_F(FontTest, TextAdvancesPerByteAndSkippedBytesKeepTheirPlace) {
  const int* f = g_images.font;
  // lower case draws the capital, '`' the '[' glyph; '{' and both bytes of a
  // double-byte character draw nothing but take their places
  EXPECT_EQ(Record([] { DrawLargeText(10, "a`{\x82\xA0Z", 1, 100); }),
            (std::vector<Glyph>{{18, 110, f['A']}, {34, 110, f['[']}, {98, 110, f['Z']}}));
  const int* s = g_images.font_small;
  EXPECT_EQ(Record([] { DrawSmallText(0, 0, "0 9"); }),
            (std::vector<Glyph>{{5, 8, s['0']}, {16, 8, s[' ']}, {27, 8, s['9']}}));  // a space has a (blank) cell
  EXPECT_TRUE(Record([] { DrawLargeText(0, "", 1, 0); }).empty());
}

// Draws a font sheet's cells for a string with the given advance.
void DrawWithCells(const int* font, const char* text, int x, int y, int advance) {
  for (int i = 0; text[i]; i++) {
    int cell = MapFontChar((unsigned char)text[i]);
    if (cell >= 0) DrawImageRotated(x + advance * i + advance / 2, y, 1.0, 0.0, font[cell], 1, 0);
  }
}

TEST_F(FontTest, TestScreenWithEveryFontAndAJapaneseMessageWindow) {
  g_images.message_window = LoadImageFile("data/demo/window.bmp", 0);
  ASSERT_GT(g_images.message_window, 0);
  int screen = CreateDrawTargetImage(896, 504, 0);
  ASSERT_GT(screen, 0);
  SelectDrawTarget(screen);
  SelectBlendMode(BLEND_MODE_NONE, 255);
  DrawRect(0, 0, 896, 504, PackColor(24, 32, 56), 1);
  // the message window as the status-bar step draws it: the window picture
  // at alpha 204, then the lines in the system font
  SelectBlendMode(BLEND_MODE_ALPHA, 204);
  DrawImage(176, 24, g_images.message_window, 1);
  SelectBlendMode(BLEND_MODE_NONE, 255);
  const char* lines[] = {"谷は水に沈み、工場は静まり返っている。", "製鉄所への道を探せ。",
                         "看板の前で上を押すともう一度読める。", "ENGLISH AND 日本語 MIXED"};
  for (int k = 0; k < 4; k++) {
    DrawFontText(220, 60 + 20 * k, PackColor(255, 255, 255), ToShiftJis(lines[k]).c_str());
  }
  DrawLargeText(16, "LARGE BRIGHT: GLIMSPARK 0123456789", 1, 392);
  DrawLargeText(16, "large dim: area 1 [the drowned valley]", 0, 414);
  DrawLargeNumber(1234, 640, 392, 5, 1);
  DrawLargeNumber(99, 640, 414, 5, 0);
  DrawSmallText(16, 440, "SMALL FONT: SCORE 42, TIME 12:34 !?");
  DrawSmallNumber(65535, 640, 440, 6);
  DrawWithCells(g_images.font_small2, "FONT_SMALL2 ABC 123", 16, 474, 16);
  DrawWithCells(g_images.font_mini, "FONT_MINI: THE QUICK BROWN FOX 0123456789", 16, 494, 8);
  std::string out = std::string(GLIMSPARK_BINARY_DIR) + "/res_test_screen.bmp";
  EXPECT_EQ(SaveDrawScreen(0, 0, 896, 504, out.c_str(), IMAGE_FILE_BMP, 0, 0, 0), 0);
  // the bright "L" has white ink in its cell, and no key colour shows
  PictureView v;
  ASSERT_TRUE(PeekImage(screen, &v));
  int white = 0, magenta = 0;
  for (int y = 0; y < 504; y++) {
    for (int x = 0; x < 896; x++) magenta += (v.At(x, y) & 0xFFFFFF) == 0xFF00FF;
  }
  EXPECT_EQ(magenta, 0);
  for (int y = 392; y < 412; y++) {
    for (int x = 16; x < 32; x++) white += (v.At(x, y) & 0xFFFFFF) == 0xFFFFFF;
  }
  EXPECT_GT(white, 10);
  SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
  DeleteHandle(screen, 0);
}

}  // namespace
