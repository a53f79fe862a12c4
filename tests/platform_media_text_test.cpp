/*
 * Checks the text layer: Shift JIS (code page 932) lead-byte lengths, conversion to UTF-8, and
 * line rendering into a pixel buffer whose width is 8 pixels per source byte. It also checks
 * colour, antialiasing, and drawing onto a draw target within its clip and blend mode. The font
 * tests reset the text module with fixed size, weight and antialiased rendering, and skip when no
 * font is available. InkBox measures where non-black pixels landed on a picture.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/hooks_draw.h"
#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace {

TEST(ShiftJis, LeadBytesOfCodePage932) {
  // Bytes 0x81-0x9F and 0xE0-0xFC start two-byte characters. Bytes 0x80, 0xA0, 0xFD-0xFF and the
  // half-width range 0xA1-0xDF stand alone.
  struct Case { unsigned char c; int len; } cases[] = {
      {0x00, 1}, {0x41, 1}, {0x7F, 1}, {0x80, 1}, {0x81, 2}, {0x9F, 2}, {0xA0, 1},
      {0xB1, 1}, {0xDF, 1}, {0xE0, 2}, {0xFC, 2}, {0xFD, 1}, {0xFF, 1}};
  for (const auto& c : cases) EXPECT_EQ(GetCharByteLength(c.c), c.len) << int(c.c);
}

TEST(ShiftJis, ConvertsToUtf8AndNeverBreaks) {
  struct Case { const char* sjis; const char* utf8; } cases[] = {
      {"ABC", "ABC"},
      {"\x83\x65\x83\x58\x83\x67", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},  // katakana "tesuto"
      {"\x81\x40", "\xE3\x80\x80"},                                           // full-width space
      {"\x5C", "\\"},
      {"\xB1", "\xEF\xBD\xB1"},  // half-width katakana A
      {"AB\x83", "AB"},           // lead byte dangling at the end: dropped
      {"\x83", ""},
      {"\x85\x40Z", "??Z"},       // no character there: one '?' per byte
      {"\x80Z", "?Z"},
      {"", ""}};
  // A two-byte sequence with no character becomes one '?' per byte. A lead byte at the very end is
  // dropped.
  for (const auto& c : cases) EXPECT_EQ(ShiftJisToUtf8(c.sjis), c.utf8) << c.sjis;
}

class FontText : public ::testing::Test {
 protected:
  void SetUp() override {
    TextShutdown();
    TextInit();
    SetDefaultFontSize(16);
    SetDefaultFontWeight(3);
    SetDefaultFontRendering(FONT_RENDER_ANTIALIASED);
    if (!TextFontAvailable()) GTEST_SKIP() << "ipag.ttf is not installed";
  }
  void TearDown() override { TextShutdown(); }
};

// Boxes only: glyph pixels depend on the font and FreeType versions.
TEST_F(FontText, OneByteIsOneEightPixelColumn) {
  // Width is 8 times the bytes that survive conversion, so "AB\x83" counts 2. Heights of 16 to 18
  // allow for font metrics.
  struct Case { const char* text; int bytes; } cases[] = {
      {"A", 1}, {"Hello, world", 12}, {"\x83\x65\x83\x58\x83\x67", 6},
      {"AB\x83\x65", 4}, {"AB\x83", 2}, {"\x85\x40Z", 3}};
  for (const auto& c : cases) {
    int w = 0, h = 0;
    ASSERT_TRUE(RenderTextLine(c.text, 0xFFFFFFFF, &w, &h, nullptr)) << c.text;
    EXPECT_EQ(w, 8 * c.bytes) << c.text;
    EXPECT_GE(h, 16) << c.text;
    EXPECT_LE(h, 18) << c.text;
  }
  int w = 0;
  // Text that is empty, or becomes empty, renders nothing. DrawFontText still returns 0 for it and
  // returns -1 only for a null pointer.
  EXPECT_FALSE(RenderTextLine("", 0xFFFFFFFF, &w, nullptr, nullptr));
  EXPECT_FALSE(RenderTextLine("\x83", 0xFFFFFFFF, &w, nullptr, nullptr));
  EXPECT_EQ(DrawFontText(0, 0, 0xFFFFFFFF, "\x83"), 0);
  EXPECT_EQ(DrawFontText(0, 0, 0xFFFFFFFF, nullptr), -1);
}

TEST_F(FontText, InkTakesTheColourWithSoftEdges) {
  std::vector<unsigned int> px;
  int w = 0, h = 0;
  // Pixels carry alpha in the top 8 bits and colour below. PackColor(10, 200, 30) is expected to
  // give 0x0AC81E.
  ASSERT_TRUE(RenderTextLine("\x83\x65W", PackColor(10, 200, 30), &w, &h, &px));
  int ink = 0, partial = 0;
  for (unsigned int p : px) {
    unsigned int a = p >> 24;
    // A pixel with no coverage must be all zero. Inked pixels keep the exact colour, and only
    // their alpha varies.
    if (!a) {
      EXPECT_EQ(p, 0u);
      continue;
    }
    ++ink;
    partial += a < 255;
    EXPECT_EQ(p & 0xFFFFFF, 0x0AC81Eu);
  }
  EXPECT_GT(ink, 20);
  EXPECT_GT(partial, 0);
  // Hard-edged rendering has no partial coverage.
  SetDefaultFontRendering(FONT_RENDER_NORMAL);
  ASSERT_TRUE(RenderTextLine("\x83\x65W", PackColor(10, 200, 30), &w, &h, &px));
  for (unsigned int p : px) EXPECT_TRUE((p >> 24) == 0 || (p >> 24) == 255);
}

}  // namespace


namespace {

// The ink's bounding box on a picture, or an empty box when nothing changed.
struct Box { int x1 = 1 << 30, y1 = 1 << 30, x2 = -1, y2 = -1; };
// x2 and y2 are exclusive. The box stays at its initial values (x2 = -1) when the picture cannot
// be read or holds no non-black pixel.
Box InkBox(int picture) {
  PictureView v;
  Box b;
  if (!PeekImage(picture, &v)) return b;
  for (int y = 0; y < v.h; ++y)
    for (int x = 0; x < v.w; ++x)
      if ((v.At(x, y) & 0xFFFFFF) != 0) {
        b.x1 = std::min(b.x1, x);
        b.y1 = std::min(b.y1, y);
        b.x2 = std::max(b.x2, x + 1);
        b.y2 = std::max(b.y2, y + 1);
      }
  return b;
}

// Text goes through the rasterizer onto the current target, inside its clip.
TEST_F(FontText, DrawnOntoTheTargetInsideTheClip) {
  int t = CreateDrawTargetImage(96, 40, 0);
  ASSERT_GT(t, 0);
  // Each pass reselects the 96 × 40 target, turns blending off and fills it black, so InkBox sees
  // only the text drawn afterwards.
  auto fresh = [&] {
    SelectDrawTarget(t);
    SelectBlendMode(BLEND_MODE_NONE, 0);
    DrawRect(0, 0, 96, 40, PackColor(0, 0, 0), 1);
  };
  fresh();
  ASSERT_EQ(DrawFontText(10, 12, PackColor(255, 255, 255), "\x83\x65W"), 0);
  Box b = InkBox(t);
  // Three bytes make a 24-pixel box starting at x 10, and the ink must stay inside it.
  EXPECT_GE(b.x1, 10);
  EXPECT_LE(b.x2, 10 + 24);
  EXPECT_GE(b.y1, 12);
  EXPECT_LE(b.y2, 12 + 18);
  EXPECT_GT(b.x2 - b.x1, 12);  // both characters have ink
  // A clip cuts it; a zero alpha blend hides it.
  fresh();
  // With the clip ending at x 18, ink must stop there, yet some must still appear past the start
  // at x 10.
  SetDrawClip(0, 0, 18, 40);
  DrawFontText(10, 12, PackColor(255, 255, 255), "\x83\x65W");
  b = InkBox(t);
  EXPECT_LE(b.x2, 18);
  EXPECT_GE(b.x2, 11);
  fresh();
  // An alpha blend with alpha 0 must leave the target untouched.
  SelectBlendMode(BLEND_MODE_ALPHA, 0);
  DrawFontText(10, 12, PackColor(255, 255, 255), "\x83\x65W");
  EXPECT_EQ(InkBox(t).x2, -1);
  // The blend mode and back-buffer target are restored and the target is freed, so later tests
  // start from the defaults.
  SelectBlendMode(BLEND_MODE_NONE, 0);
  SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
  DeleteHandle(t, 0);
}

}  // namespace
