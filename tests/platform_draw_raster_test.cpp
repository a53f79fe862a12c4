// Pixel rules of the rasterizer: blit, key and clip, blend equations,
// transforms, quads, stretches and the present into the back buffer.
#include <algorithm>
#include <cmath>
#include <set>
#include <utility>

#include "platform_draw_util.h"

namespace {

const uint32_t BG = Argb(10, 20, 30);

// Pixels of a target that differ from the background.
std::set<std::pair<int, int>> Changed(int target, uint32_t bg) {
  PictureView v;
  PeekImage(target, &v);
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < v.h; ++y)
    for (int x = 0; x < v.w; ++x)
      if (v.At(x, y) != bg) out.insert({x, y});
  return out;
}

// A 4 x 2 picture whose eight texels are all different: texel (c, r) is
// Argb(10 + c, 20 + r, 99).
int Asymmetric() {
  std::vector<uint32_t> px;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) px.push_back(Argb(10 + c, 20 + r, 99));
  return MakePicture(4, 2, px);
}

// Where each texel of the asymmetric picture landed: {(c, r) -> (x, y)}.
std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> Landed(int target) {
  std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> out;
  PictureView v;
  PeekImage(target, &v);
  for (int y = 0; y < v.h; ++y)
    for (int x = 0; x < v.w; ++x) {
      uint32_t c = v.At(x, y);
      if (c == BG) continue;
      out.push_back({{R(c) - 10, G(c) - 20}, {x, y}});
    }
  return out;
}

}  // namespace

using DrawRaster = DrawTest;

TEST_F(DrawRaster, BlitKeyAndHalfOpenClip) {
  const uint32_t K = Argb(255, 0, 255, 0);  // keyed texel: alpha 0
  const uint32_t A = Argb(200, 0, 0), O = Argb(1, 2, 3);
  int img = MakePicture(4, 4, {A, A, A, A,  //
                               A, K, A, A,  //
                               A, A, O, A,  //
                               A, A, A, A});
  int t = MakeTarget(6, 6, BG);
  SetDrawClip(0, 1, 3, 4);  // x 0..2, y 1..3
  EXPECT_EQ(DrawImage(-1, 0, img, 1), 0);
  // Texel (c, r) lands on (c - 1, r); inside the clip only; the keyed texel
  // (1, 1) -> (0, 1) is left out.
  std::set<std::pair<int, int>> expect = {{1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2},
                                          {0, 3}, {1, 3}, {2, 3}};
  EXPECT_EQ(Changed(t, BG), expect);
  EXPECT_EQ(PixelAt(t, 1, 2), O);
  EXPECT_EQ(PixelAt(t, 0, 1), BG);

  // transparent = 0 draws the keyed texel's colour too.
  SetDrawClip(0, 0, 6, 6);
  DrawImage(2, 2, img, 0);
  EXPECT_EQ(PixelAt(t, 3, 3), Argb(255, 0, 255));

  // Selecting a target resets the clip to the whole target.
  SelectDrawTarget(t);
  DrawRect(0, 0, 6, 6, PackColor(9, 9, 9), 1);
  EXPECT_EQ(PixelAt(t, 5, 5), Argb(9, 9, 9));
  EXPECT_EQ(PixelAt(t, 0, 0), Argb(9, 9, 9));
}

TEST_F(DrawRaster, BlendEquations) {
  struct Case {
    const char* name;
    int mode, param;
    int tint[3];
    uint32_t texel, background, expect;
  };
  const uint32_t S = Argb(200, 100, 50);
  const Case cases[] = {
      {"none", BLEND_MODE_NONE, 100, {255, 255, 255}, S, BG, Argb(200, 100, 50)},
      {"none tinted", BLEND_MODE_NONE, 0, {128, 255, 0}, S, BG, Argb(100, 100, 0)},
      {"none half alpha texel", BLEND_MODE_NONE, 0, {255, 255, 255}, Argb(200, 100, 50, 128), BG,
       Argb(200, 100, 50)},
      {"alpha 128", BLEND_MODE_ALPHA, 128, {255, 255, 255}, S, BG, Argb(105, 60, 40)},
      {"alpha 255 over half alpha texel", BLEND_MODE_ALPHA, 255, {255, 255, 255},
       Argb(200, 100, 50, 128), BG, Argb(105, 60, 40)},
      {"alpha -5 clamps to 0", BLEND_MODE_ALPHA, -5, {255, 255, 255}, S, BG, BG},
      {"alpha 300 clamps to 255", BLEND_MODE_ALPHA, 300, {255, 255, 255}, S, BG, S},
      {"add 128", BLEND_MODE_ADD, 128, {255, 255, 255}, S, BG, Argb(110, 70, 55)},
      {"add 255", BLEND_MODE_ADD, 255, {255, 255, 255}, S, Argb(100, 100, 100),
       Argb(255, 200, 150)},
      {"add -5 clamps to 0", BLEND_MODE_ADD, -5, {255, 255, 255}, S, BG, BG},
      {"add 300 saturates", BLEND_MODE_ADD, 300, {255, 255, 255}, S, Argb(100, 200, 250),
       Argb(255, 255, 255)},
      {"add with red tint", BLEND_MODE_ADD, 255, {255, 0, 0}, S, BG, Argb(210, 20, 30)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveAllPictures();
    ResetDrawState();
    // Nine texels in a row, with a keyed one among them: the rows are
    // blended four pixels at a time and the rest one by one.
    std::vector<uint32_t> row(9, c.texel);
    row[5] = Argb(255, 0, 255, 0);
    int img = MakePicture(9, 1, row);
    int t = MakeTarget(11, 1, c.background);
    SelectBlendMode(c.mode, c.param);
    SetDrawTint(c.tint[0], c.tint[1], c.tint[2]);
    EXPECT_EQ(DrawImage(1, 0, img, 1), 0);
    for (int x = 0; x < 11; ++x)
      EXPECT_EQ(PixelAt(t, x, 0), (x == 0 || x == 6 || x == 10) ? c.background : c.expect) << x;
  }
}

TEST_F(DrawRaster, RectanglesFillOutlineAndIgnoreTint) {
  int t = MakeTarget(6, 6, BG);
  SetDrawTint(0, 0, 0);
  SelectBlendMode(BLEND_MODE_ALPHA, 128);
  DrawRect(0, 0, 2, 2, PackColor(255, 255, 255), 1);
  EXPECT_EQ(PixelAt(t, 0, 0), Argb(133, 138, 143));
  EXPECT_EQ(PixelAt(t, 1, 1), Argb(133, 138, 143));
  EXPECT_EQ(PixelAt(t, 2, 2), BG);

  // The outline is the border of the same half-open rectangle; with ALPHA
  // each border pixel (corners too) is blended exactly once.
  SelectDrawTarget(t);
  SelectBlendMode(BLEND_MODE_NONE, 0);
  DrawRect(0, 0, 6, 6, BG, 1);
  SelectBlendMode(BLEND_MODE_ALPHA, 128);
  DrawRect(1, 1, 5, 5, PackColor(255, 255, 255), 0);
  std::set<std::pair<int, int>> border;
  for (int i = 1; i < 5; ++i) {
    border.insert({i, 1});
    border.insert({i, 4});
    border.insert({1, i});
    border.insert({4, i});
  }
  EXPECT_EQ(Changed(t, BG), border);
  for (auto p : border) EXPECT_EQ(PixelAt(t, p.first, p.second), Argb(133, 138, 143));

  // Degenerate rectangles draw nothing; one pixel wide outlines draw once.
  SelectBlendMode(BLEND_MODE_NONE, 0);
  DrawRect(0, 0, 6, 6, BG, 1);
  DrawRect(3, 3, 3, 5, PackColor(1, 1, 1), 1);
  DrawRect(4, 2, 2, 5, PackColor(1, 1, 1), 0);
  EXPECT_TRUE(Changed(t, BG).empty());
  SelectBlendMode(BLEND_MODE_ADD, 255);
  DrawRect(2, 0, 3, 6, PackColor(1, 1, 1), 0);
  EXPECT_EQ(PixelAt(t, 2, 0), Argb(11, 21, 31));
  EXPECT_EQ(PixelAt(t, 2, 3), Argb(11, 21, 31));
}

TEST_F(DrawRaster, WideRectanglesAndClearsFillExactlyTheirSpan) {
  // spans around the widths filled eight pixels at a time, clipped too
  int t = MakeTarget(40, 3, BG);
  const uint32_t c = PackColor(200, 100, 50);
  for (int x1 = 0; x1 < 4; ++x1)
    for (int n : {7, 8, 9, 16, 17, 23, 31}) {
      SelectBlendMode(BLEND_MODE_NONE, 0);
      DrawRect(0, 0, 40, 3, BG, 1);
      SetDrawClip(0, 0, 30, 3);
      for (int mode : {BLEND_MODE_NONE, BLEND_MODE_ADD}) {
        SelectBlendMode(mode, 255);
        DrawRect(x1, mode == BLEND_MODE_NONE ? 0 : 2, x1 + n, mode == BLEND_MODE_NONE ? 1 : 3, c, 1);
      }
      SetDrawClip(0, 0, 40, 3);
      for (int x = 0; x < 40; ++x) {
        const bool in = x >= x1 && x < std::min(x1 + n, 30);
        EXPECT_EQ(PixelAt(t, x, 0), in ? Argb(200, 100, 50) : BG) << x1 << " " << n << " " << x;
        EXPECT_EQ(PixelAt(t, x, 1), BG) << x;
        EXPECT_EQ(PixelAt(t, x, 2), in ? Argb(210, 120, 80) : BG) << x1 << " " << n << " " << x;
      }
    }
  SetDrawClip(5, 1, 6, 2);  // the clear ignores the clip
  ClearDrawTarget();
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 40; ++x) EXPECT_EQ(PixelAt(t, x, y), 0xFF000000u) << x << " " << y;
}

TEST_F(DrawRaster, TransformsPlaceEachTexel) {
  using L = std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>>;
  auto sorted = [](L v) {
    std::sort(v.begin(), v.end());
    return v;
  };
  int img = Asymmetric();  // centre (2, 1)

  // Angle 0, mirrored: top-left at (x - 2, y - 1), columns reversed.
  int t = MakeTarget(16, 16, BG);
  DrawImageRotated(4, 4, 1.0, 0.0, img, 1, 1);
  L expect;
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) expect.push_back({{c, r}, {2 + (3 - c), 3 + r}});
  EXPECT_EQ(sorted(Landed(t)), sorted(expect));

  // The game's inexact quarter turn (256 steps x 0.006135 rad) turns +x
  // toward +y: texel (c, r) lands on (x - r, y - 2 + c).
  t = MakeTarget(16, 16, BG);
  DrawImageRotated(4, 4, 1.0, 256 * 0.006135, img, 1, 0);
  expect.clear();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c) expect.push_back({{c, r}, {4 - r, 2 + c}});
  EXPECT_EQ(sorted(Landed(t)), sorted(expect));

  // Scale 2: each texel covers a 2 x 2 block, the centre texel corner at (x, y).
  t = MakeTarget(16, 16, BG);
  DrawImageRotated(8, 8, 2.0, 0.0, img, 1, 0);
  expect.clear();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) expect.push_back({{c, r}, {2 * c + 4 + k % 2, 2 * r + 6 + k / 2}});
  EXPECT_EQ(sorted(Landed(t)), sorted(expect));

  // Pivot (1, 0) placed at (10, 10), stretched 2 x vertically only.
  t = MakeTarget(16, 16, BG);
  DrawImageRotatedAtPivot(10, 10, 1, 0, 1.0, 2.0, 0.0, img, 1, 0);
  expect.clear();
  for (int r = 0; r < 2; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 2; ++k) expect.push_back({{c, r}, {9 + c, 10 + 2 * r + k}});
  EXPECT_EQ(sorted(Landed(t)), sorted(expect));
}

TEST_F(DrawRaster, InexactTurnsPickTheTexelsOfExactTurns) {
  // For odd and even sizes, the turns of 256, 512 and 768 steps of 0.006135
  // rad choose the same texels as exact quarter turns (sin and cos in {0, 1, -1}).
  const int exact[3][2] = {{0, 1}, {-1, 0}, {0, -1}};  // cos, sin
  for (int w = 1; w <= 7; w += 3)
    for (int h = 1; h <= 8; h += 1) {
      std::vector<uint32_t> px;
      for (int i = 0; i < w * h; ++i) px.push_back(Argb(i % 256, i / 256, 7));
      int img = MakePicture(w, h, px);
      for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(testing::Message() << w << "x" << h << " turn " << q + 1);
        int t = MakeTarget(24, 24, BG);
        DrawImageRotated(12, 11, 1.0, 256 * (q + 1) * 0.006135, img, 1, 0);
        const int c = exact[q][0], s = exact[q][1];
        for (int py = 0; py < 24; ++py)
          for (int pxl = 0; pxl < 24; ++pxl) {
            double dx = pxl + 0.5 - 12, dy = py + 0.5 - 11;
            int u = (int)std::floor(c * dx + s * dy + w / 2);
            int v = (int)std::floor(-s * dx + c * dy + h / 2);
            uint32_t want = (u >= 0 && u < w && v >= 0 && v < h) ? px[v * w + u] : BG;
            ASSERT_EQ(PixelAt(t, pxl, py), want) << "at " << pxl << "," << py;
          }
      }
    }
}

TEST_F(DrawRaster, QuadMatchesStretchAndCoversEachPixelOnce) {
  // An axis-aligned quad equals the stretched blit, including sizes whose
  // texel boundaries fall exactly on pixel centres (8 texels into 4 pixels).
  for (int w : {4, 8, 3}) {
    std::vector<uint32_t> px;
    for (int i = 0; i < w * 2; ++i) px.push_back(Argb(i * 20, 7, 9));
    int img = MakePicture(w, 2, px);
    for (auto box : {std::vector<int>{2, 3, 9, 7}, std::vector<int>{1, 1, 5, 3}}) {
      int a = MakeTarget(12, 10, BG);
      DrawImageQuad(box[0], box[1], box[2], box[1], box[2], box[3], box[0], box[3], img, 1);
      int b = MakeTarget(12, 10, BG);
      DrawImageStretched(box[0], box[1], box[2], box[3], img, 1);
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x) ASSERT_EQ(PixelAt(a, x, y), PixelAt(b, x, y)) << x << "," << y;
    }
  }

  // A rectangle turned a quarter (as DrawWorldQuad makes for a vertical
  // beam): texel TL sits at corner 1, TR at corner 2, BL at corner 4.
  int img = Asymmetric();
  int t = MakeTarget(16, 16, BG);
  DrawImageQuad(10, 2, 10, 10, 6, 10, 6, 2, img, 1);
  EXPECT_EQ(PixelAt(t, 9, 2), Argb(10, 20, 99));
  EXPECT_EQ(PixelAt(t, 9, 9), Argb(13, 20, 99));
  EXPECT_EQ(PixelAt(t, 6, 2), Argb(10, 21, 99));
  EXPECT_EQ(PixelAt(t, 10, 2), BG);

  // A general quad blended at ALPHA 128: every covered pixel is blended once,
  // so none shows a double blend along the shared diagonal.
  int white = MakePicture(1, 1, {Argb(255, 255, 255)});
  t = MakeTarget(16, 16, BG);
  SelectBlendMode(BLEND_MODE_ALPHA, 128);
  DrawImageQuad(1, 1, 14, 3, 12, 15, 2, 11, white, 1);
  int covered = 0;
  PictureView v;
  PeekImage(t, &v);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t c = v.At(x, y);
      if (c == BG) continue;
      ++covered;
      ASSERT_EQ(c, Argb(133, 138, 143)) << x << "," << y;
    }
  EXPECT_GT(covered, 100);
  // Degenerate and far-away corners draw nothing and do not fail.
  EXPECT_EQ(DrawImageQuad(1, 1, 1, 1, 1, 1, 1, 1, white, 1), 0);
  EXPECT_EQ(DrawImageQuad(-2000000000, 0, 2000000000, 0, 2000000000, 5, -2000000000, 5, white, 1), 0);
}

TEST_F(DrawRaster, BilinearRampAndNearestStretch) {
  // A step from black to white stretched 16 -> 64 ramps through the 8-bit
  // weights of the sample at u - 0.5.
  std::vector<uint32_t> px(16 * 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) px[y * 16 + x] = x < 8 ? Argb(0, 0, 0) : Argb(255, 255, 255);
  int img = MakePicture(16, 16, px);
  int t = MakeTarget(64, 64, BG);
  SetSamplingMode(SAMPLING_BILINEAR);
  DrawImageStretched(0, 0, 64, 64, img, 1);
  const int ramp[] = {0, 0, 32, 96, 159, 223, 255, 255};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(R(PixelAt(t, 28 + i, 5)), ramp[i]) << 28 + i;
  EXPECT_EQ(PixelAt(t, 0, 0), Argb(0, 0, 0));     // clamped edge
  EXPECT_EQ(PixelAt(t, 63, 63), Argb(255, 255, 255));

  // Nearest: texel floor((p + 0.5 - x1) * w / (x2 - x1)).
  SetSamplingMode(SAMPLING_NEAREST);
  int ramp_img = MakePicture(3, 1, {Argb(1, 0, 0), Argb(2, 0, 0), Argb(3, 0, 0)});
  t = MakeTarget(10, 1, BG);
  DrawImageStretched(2, 0, 9, 1, ramp_img, 1);
  const int want[] = {10, 10, 1, 1, 2, 2, 2, 3, 3, 10};
  for (int x = 0; x < 10; ++x) EXPECT_EQ(R(PixelAt(t, x, 0)), want[x]) << x;
  // Empty and reversed rectangles draw nothing.
  EXPECT_EQ(DrawImageStretched(5, 0, 5, 1, ramp_img, 1), 0);
  EXPECT_EQ(DrawImageStretched(6, 0, 4, 1, ramp_img, 1), 0);
  EXPECT_EQ(R(PixelAt(t, 5, 0)), 2);
}

TEST_F(DrawRaster, PresentLetterboxesEveryScreenMode) {
  struct Mode {
    int w, h, x1, y1, x2, y2;
  };
  const Mode modes[] = {{640, 480, 0, 60, 640, 420},
                        {1024, 768, 0, 96, 1024, 672},
                        {1280, 800, 0, 40, 1280, 760},
                        {1280, 720, 0, 0, 1280, 720}};
  const uint32_t C = Argb(40, 80, 120);
  int screen = MakeTarget(896, 504, C);
  DrawRect(0, 0, 1, 1, PackColor(250, 0, 0), 1);  // a marked corner
  for (const Mode& m : modes) {
    SCOPED_TRACE(m.w);
    ResizeBackBuffer(m.w, m.h);
    SelectDrawTarget(screen);
    SetDrawClip(0, 0, 896, 448);  // a play-view clip left over from the frame
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    ClearDrawTarget();
    SetSamplingMode(SAMPLING_BILINEAR);
    DrawImageStretched(m.x1, m.y1, m.x2, m.y2, screen, 1);
    SetSamplingMode(SAMPLING_NEAREST);
    PictureView v;
    ASSERT_TRUE(PeekBackBuffer(&v));
    ASSERT_EQ(v.w, m.w);
    ASSERT_EQ(v.h, m.h);
    EXPECT_EQ(v.At(m.x2 - 1, m.y2 - 1), C);
    EXPECT_EQ(v.At(m.w / 2, m.y1), C);
    EXPECT_GT(R(v.At(0, m.y1)), 150);
    if (m.y1 > 0) {
      EXPECT_EQ(v.At(0, m.y1 - 1), Argb(0, 0, 0));
      EXPECT_EQ(v.At(m.w - 1, m.y2), Argb(0, 0, 0));
      EXPECT_EQ(v.At(m.w / 2, 0), Argb(0, 0, 0));
      EXPECT_EQ(v.At(m.w / 2, m.h - 1), Argb(0, 0, 0));
    }
  }
}

TEST_F(DrawRaster, TextBuffersBlendByCoverage) {
  int t = MakeTarget(4, 1, BG);
  const uint32_t text[3] = {Argb(255, 255, 255, 255), Argb(255, 255, 255, 128),
                            Argb(255, 255, 255, 0)};
  SetDrawTint(0, 0, 0);  // text ignores the tint
  SetDrawClip(0, 0, 3, 1);
  EXPECT_EQ(RasterDrawArgbBuffer(0, 0, text, 3, 1, 3), 0);
  EXPECT_EQ(PixelAt(t, 0, 0), Argb(255, 255, 255));
  EXPECT_EQ(PixelAt(t, 1, 0), Argb(133, 138, 143));
  EXPECT_EQ(PixelAt(t, 2, 0), BG);
  RasterDrawArgbBuffer(1, 0, text, 3, 1, 3);  // its last pixel is clipped
  EXPECT_EQ(PixelAt(t, 3, 0), BG);
  EXPECT_EQ(RasterDrawArgbBuffer(0, 0, nullptr, 3, 1, 3), -1);
}

TEST_F(DrawRaster, RecordingKeepsOrderAndState) {
  int img = Asymmetric();
  int t = MakeTarget(8, 8, BG);
  StartDrawRecording(false);
  SelectBlendMode(BLEND_MODE_ADD, 64);
  SetDrawTint(255, 0, 0);
  DrawImage(1, 2, img, 1);
  SelectBlendMode(BLEND_MODE_NONE, 100);
  SetDrawTint(255, 255, 255);
  DrawImageRotated(4, 4, 1.5, 0.25, img, 1, 1);
  DrawRect(0, 0, 2, 2, PackColor(1, 2, 3), 0);
  StopDrawRecording();
  const auto& calls = RecordedDrawCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].op, DRAW_OP_IMAGE);
  EXPECT_EQ(calls[0].image, img);
  EXPECT_EQ(calls[0].target, t);
  EXPECT_EQ(calls[0].x, 1);
  EXPECT_EQ(calls[0].blend, BLEND_MODE_ADD);
  EXPECT_EQ(calls[0].param, 64);
  EXPECT_EQ(calls[0].tint_g, 0);
  EXPECT_EQ(calls[1].op, DRAW_OP_ROTATED);
  EXPECT_EQ(calls[1].mirror, 1);
  EXPECT_DOUBLE_EQ(calls[1].scale_x, 1.5);
  EXPECT_EQ(calls[2].op, DRAW_OP_RECT);
  EXPECT_EQ(calls[2].colour, PackColor(1, 2, 3));
  // Recording without pixels left the target untouched.
  EXPECT_TRUE(Changed(t, BG).empty());
}
