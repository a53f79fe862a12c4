// The rasterizer's fast paths against the plain rules: blits that skip keyed
// ends of rows and copy keyless spans, the AVX2 and SSE2 kernels of turned
// draws, and the bilinear present of a draw target.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform_draw_util.h"

namespace {

const uint32_t BG = Argb(10, 20, 30);
const uint32_t KEY = Argb(255, 0, 255, 0);

uint32_t Div255(uint32_t x) { return x / 255; }

// One pixel by the blend rules written at the top of the rasterizer.
uint32_t BlendByRule(uint32_t d, uint32_t s, int mode, int param, const int tint[3], bool transparent) {
  uint32_t a = transparent ? s >> 24 : 255;
  if (a == 0) return d;
  param = std::min(255, std::max(0, param));
  const uint32_t P = Div255((uint32_t)param * a + 127);
  uint32_t out = 0xFF000000u;
  for (int k = 0; k < 3; ++k) {
    const int shift = 16 - 8 * k;
    uint32_t sc = Div255(((s >> shift) & 255) * (uint32_t)tint[k] + 127);
    uint32_t dc = (d >> shift) & 255;
    uint32_t o;
    if (mode == BLEND_MODE_NONE) o = sc;
    else if (mode == BLEND_MODE_ALPHA) o = Div255(sc * P + dc * (255 - P) + 127);
    else o = std::min<uint32_t>(255, dc + Div255(sc * P + 127));
    out |= o << shift;
  }
  return out;
}

// A target of w x h filled with a pattern of different colours.
int PatternTarget(int w, int h) {
  int t = CreateDrawTargetImage(w, h, 0);
  SelectDrawTarget(t);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) DrawRect(x, y, x + 1, y + 1, PackColor(x * 7, y * 11, 200 - x - y), 1);
  return t;
}

std::vector<uint32_t> Pixels(int image) {
  PictureView v;
  std::vector<uint32_t> out;
  if (!PeekImage(image, &v)) return out;
  for (int y = 0; y < v.h; ++y)
    for (int x = 0; x < v.w; ++x) out.push_back(v.At(x, y));
  return out;
}

// Rows of 1..13 texels: fully keyed rows, keys at both ends of a row, holes,
// half-alpha texels, rows with no key at all.
std::vector<uint32_t> MixedRows(int w, int h) {
  std::vector<uint32_t> px((size_t)w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = Argb(30 + 13 * x, 40 + 17 * y, 90 + x * y % 100);
      switch (y % 6) {
        case 0: c = KEY; break;                                   // fully keyed
        case 1: if (x == 0 || x == w - 1) c = KEY; break;          // key at both ends
        case 2: if (x == w / 2) c = KEY; break;                    // a hole
        case 3: break;                                             // no key
        case 4: if (x % 3 == 1) c = (c & 0xFFFFFFu) | 0x80000000u; break;  // half alpha
        case 5: if (x < 2) c = KEY; break;                         // keyed left end
      }
      px[(size_t)y * w + x] = c;
    }
  return px;
}

}  // namespace

using DrawFastPaths = DrawTest;

TEST_F(DrawFastPaths, BlitsMatchTheRulesPixelByPixel) {
  struct Blend {
    int mode, param, tint[3];
  };
  const Blend blends[] = {{BLEND_MODE_NONE, 0, {255, 255, 255}},
                          {BLEND_MODE_NONE, 0, {90, 255, 10}},
                          {BLEND_MODE_ALPHA, 140, {255, 255, 255}},
                          {BLEND_MODE_ADD, 200, {255, 120, 255}}};
  const int tw = 24, th = 14;
  for (int w : {1, 3, 4, 5, 8, 9, 13})
    for (int mirror = 0; mirror < 2; ++mirror)
      for (int transparent = 0; transparent < 2; ++transparent)
        for (const Blend& bl : blends) {
          SCOPED_TRACE(testing::Message() << "w " << w << " mirror " << mirror << " transparent "
                                          << transparent << " mode " << bl.mode << " tint " << bl.tint[1]);
          RemoveAllPictures();
          ResetDrawState();
          const int h = 12;
          std::vector<uint32_t> px = MixedRows(w, h);
          int img = MakePicture(w, h, px);
          int t = PatternTarget(tw, th);
          std::vector<uint32_t> before = Pixels(t);
          // the clip cuts rows inside their spans on both sides
          const int cx1 = w > 2 ? 3 : 2, cy1 = 1, cx2 = w > 2 ? 1 + w : 2 + w, cy2 = 12;
          SetDrawClip(cx1, cy1, cx2, cy2);
          SelectBlendMode(bl.mode, bl.param);
          SetDrawTint(bl.tint[0], bl.tint[1], bl.tint[2]);
          const int x = 2, y = 0;
          // angle 0 at scale 1 is the exact blit at (x - w/2, y - h/2)
          if (mirror)
            DrawImageRotated(x + w / 2, y + h / 2, 1.0, 0.0, img, transparent, 1);
          else
            DrawImage(x, y, img, transparent);
          std::vector<uint32_t> after = Pixels(t);
          for (int py = 0; py < th; ++py)
            for (int pxl = 0; pxl < tw; ++pxl) {
              uint32_t want = before[py * tw + pxl];
              const int c = pxl - x, r = py - y;
              if (pxl >= cx1 && pxl < cx2 && py >= cy1 && py < cy2 && c >= 0 && c < w && r >= 0 && r < h) {
                uint32_t s = px[r * w + (mirror ? w - 1 - c : c)];
                want = BlendByRule(want, s, bl.mode, bl.param, bl.tint, transparent != 0);
              }
              ASSERT_EQ(after[py * tw + pxl], want) << "at " << pxl << "," << py;
            }
        }
}

TEST_F(DrawFastPaths, SheetCellsKeepTheirOwnKeyedRows) {
  // Two cells of one block: the left one keyed on its first row, the right
  // one not. Each cell's rows are judged by its own texels.
  std::vector<uint32_t> px = {KEY, KEY, Argb(1, 2, 3), Argb(4, 5, 6),  //
                              Argb(7, 8, 9), KEY, Argb(10, 11, 12), KEY};
  auto block = std::make_shared<PixelBlock>();
  block->w = 4;
  block->h = 2;
  block->px = px;
  Picture left, right;
  left.block = right.block = block;
  left.w = right.w = 2;
  left.h = right.h = 2;
  right.x0 = 2;
  int l = AddPicture(left), r = AddPicture(right);
  int t = MakeTarget(4, 2, BG);
  DrawImage(0, 0, l, 1);
  DrawImage(2, 0, r, 1);
  EXPECT_EQ(Pixels(t), (std::vector<uint32_t>{BG, BG, Argb(1, 2, 3), Argb(4, 5, 6),  //
                                              Argb(7, 8, 9), BG, Argb(10, 11, 12), BG}));
}

TEST_F(DrawFastPaths, WideAndNarrowKernelsDrawTheSamePixels) {
  if (!UseWideRasterKernels(true)) GTEST_SKIP() << "no AVX2 on this processor";
  struct Draw {
    double scale, angle;
    int mode, param, tint, transparent, mirror;
  };
  const Draw draws[] = {
      {1.0, 0.7, BLEND_MODE_NONE, 0, 255, 1, 0},   {1.7, 2.1, BLEND_MODE_NONE, 0, 255, 1, 1},
      {0.6, 4.0, BLEND_MODE_NONE, 0, 120, 1, 0},   {2.3, 1.2, BLEND_MODE_NONE, 0, 255, 0, 1},
      {1.3, 5.5, BLEND_MODE_ALPHA, 170, 255, 1, 0}, {0.9, 3.3, BLEND_MODE_ALPHA, 255, 60, 1, 1},
      {1.9, 0.3, BLEND_MODE_ALPHA, 90, 255, 0, 0},  {1.1, 2.8, BLEND_MODE_ADD, 200, 255, 1, 0},
      {2.6, 6.0, BLEND_MODE_ADD, 300, 180, 1, 1},   {0.7, 1.6, BLEND_MODE_ADD, 128, 255, 0, 1},
  };
  std::vector<uint32_t> result[2];
  for (int wide = 1; wide >= 0; --wide) {
    RemoveAllPictures();
    ResetDrawState();
    UseWideRasterKernels(wide != 0);
    // odd sizes so that rows end at every offset of the 8- and 4-pixel steps
    int img = MakePicture(13, 9, MixedRows(13, 9));
    int glow = MakePicture(7, 11, MixedRows(7, 11));
    int t = PatternTarget(61, 47);
    SetDrawClip(3, 2, 58, 44);
    int i = 0;
    for (const Draw& d : draws) {
      SelectBlendMode(d.mode, d.param);
      SetDrawTint(d.tint, 255, d.tint);
      const int x = 5 + (i * 17) % 55, y = 4 + (i * 11) % 40;
      DrawImageRotated(x, y, d.scale, d.angle, i % 2 ? glow : img, d.transparent, d.mirror);
      DrawImageRotatedAtPivot(x + 3, y + 2, 4, 1, d.scale, 1.0 + d.scale / 2, -d.angle, img,
                              d.transparent, d.mirror);
      ++i;
    }
    result[wide] = Pixels(t);
  }
  UseWideRasterKernels(true);
  ASSERT_EQ(result[0].size(), result[1].size());
  for (size_t k = 0; k < result[0].size(); ++k)
    ASSERT_EQ(result[0][k], result[1][k]) << "pixel " << k % 61 << "," << k / 61;
}

TEST_F(DrawFastPaths, WideAddOfOpaquePicturesMatchesNarrowForEveryParameter) {
  // untinted ADD of a picture without keyed texels takes its own wide kernel:
  // every parameter, every channel value, over a target of varied colours
  if (!UseWideRasterKernels(true)) GTEST_SKIP() << "no AVX2 on this processor";
  std::vector<uint32_t> px(16 * 16);
  for (int v = 0; v < 256; ++v) px[(size_t)v] = Argb(v, 255 - v, v * 77 % 256);
  std::vector<uint32_t> result[2];
  for (int wide = 1; wide >= 0; --wide) {
    RemoveAllPictures();
    ResetDrawState();
    UseWideRasterKernels(wide != 0);
    int img = MakePicture(16, 16, px);
    for (int param = 0; param < 256; ++param) {
      int t = PatternTarget(27, 27);  // afresh: the sums must not saturate
      SelectBlendMode(BLEND_MODE_ADD, param);
      // rows of odd lengths end at every offset of the 8-pixel step
      DrawImageRotated(13 + param % 3, 13, 1.5 + (param % 7) * 0.01, param * 0.0245, img, 1, param % 2);
      const std::vector<uint32_t> p = Pixels(t);
      result[wide].insert(result[wide].end(), p.begin(), p.end());
      DeleteHandle(t, 0);
    }
  }
  UseWideRasterKernels(true);
  ASSERT_EQ(result[0].size(), result[1].size());
  for (size_t k = 0; k < result[0].size(); ++k)
    ASSERT_EQ(result[0][k], result[1][k]) << "parameter " << k / (27 * 27) << ", pixel " << k % (27 * 27);
}

TEST_F(DrawFastPaths, TurnedDrawsSkipOnlyTexelsThatChangeNothing) {
  // Shapes whose texels leave margins and corners that change nothing: a
  // disc, a diagonal band, an L, a single texel, a sheet cell, on keyed
  // texels (skipped when drawn transparent), on black (skipped when added),
  // or on black inside a keyed rim (an added draw that is not transparent
  // adds the rim's colour). Drawn turned, scaled and mirrored, added or not,
  // transparent or not, with and without skipping.
  auto shape = [](int kind, int w, int h, int back) {
    std::vector<uint32_t> px((size_t)w * h, back == 0 ? KEY : Argb(0, 0, 0));
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const int dx = 2 * x + 1 - w, dy = 2 * y + 1 - h;
        bool on = false;
        switch (kind) {
          case 0: on = dx * dx + dy * dy <= (w - 3) * (h - 3); break;
          case 1: on = std::abs(x - y) <= 1; break;
          case 2: on = (x >= 2 && x <= 4 && y >= 1) || (y >= h - 3 && x >= 2 && y < h - 1); break;
          case 3: on = x == w / 3 && y == h / 2; break;
          case 4: on = x + y >= w / 2 && x - y <= w / 3 && y < h - 2; break;
        }
        if (back == 2 && (x == 0 || y == 0 || x == w - 1)) px[(size_t)y * w + x] = KEY;
        // on black, texels of one channel (a blue one is as lit as a red one)
        if (on)
          px[(size_t)y * w + x] = back == 0 ? Argb(20 + 9 * x, 30 + 7 * y, 200 - x * y % 150)
                                            : 0xFF000000u | (uint32_t)(60 + 5 * x) << (8 * ((x + y) % 3));
      }
    return px;
  };
  std::vector<uint32_t> result[2];
  for (int trim = 0; trim < 2; ++trim) {
    RemoveAllPictures();
    ResetDrawState();
    TrimKeyedEnds(trim != 0);
    int pics[15];
    for (int k = 0; k < 15; ++k)
      pics[k] = MakePicture(11 + k % 2, 9 + k % 3, shape(k % 5, 11 + k % 2, 9 + k % 3, k / 5));
    int t = PatternTarget(64, 64);
    int i = 0;
    for (int k = 0; k < 15; ++k)
      for (double scale : {0.8, 1.0, 2.7})
        for (int mirror = 0; mirror < 2; ++mirror) {
          const double angle = (i * 97 % 1024) * 0.006135;
          const int transparent = k < 5 || i % 4 != 1;
          SelectBlendMode(i % 3 != 1 ? BLEND_MODE_ADD : BLEND_MODE_NONE, 200);
          DrawImageRotated(8 + i * 13 % 50, 8 + i * 29 % 50, scale, angle, pics[k], transparent, mirror);
          DrawImageRotatedAtPivot(6 + i * 7 % 52, 6 + i * 17 % 52, 3, 7, scale, 1.5, -angle, pics[k], transparent,
                                  mirror);
          ++i;
        }
    result[trim] = Pixels(t);
  }
  TrimKeyedEnds(true);
  ASSERT_EQ(result[0].size(), result[1].size());
  for (size_t k = 0; k < result[0].size(); ++k)
    ASSERT_EQ(result[0][k], result[1][k]) << "pixel " << k % 64 << "," << k / 64;
}

TEST_F(DrawFastPaths, BilinearPresentMatchesTheRule) {
  // A draw target stretched bilinearly, up and down, partly clipped: vertical
  // blend of the two rows, then of the two columns, 8-bit weights, neighbours
  // clamped at the edges.
  auto lerp = [](uint32_t a, uint32_t b, uint32_t f) {
    uint32_t out = 0;
    for (int s = 0; s < 32; s += 8)
      out |= ((((a >> s) & 255) * (256 - f) + ((b >> s) & 255) * f + 128) >> 8) << s;
    return out;
  };
  struct Axis {
    int i0, i1;
    uint32_t f;
  };
  auto axis = [](int p, int len, int size) {
    int64_t num = (2 * (int64_t)p + 1) * size - len, den = 2 * (int64_t)len;
    int64_t q = num >= 0 ? num / den : -((-num + den - 1) / den);
    Axis a;
    a.f = (uint32_t)(((num - q * den) * 256) / den);
    a.i0 = (int)std::min<int64_t>(std::max<int64_t>(q, 0), size - 1);
    a.i1 = (int)std::min<int64_t>(std::max<int64_t>(q + 1, 0), size - 1);
    return a;
  };
  const int sw = 11, sh = 7;
  struct Case {
    int x1, y1, x2, y2;
  };
  const Case cases[] = {{0, 0, 40, 23}, {-3, 2, 30, 20}, {1, 1, 8, 5}, {5, 0, 45, 25}};
  for (int wide = 0; wide < 2; ++wide)
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " " << c.x2 << "," << c.y2 << " wide " << wide);
    RemoveAllPictures();
    ResetDrawState();
    UseWideRasterKernels(wide != 0);
    int src = PatternTarget(sw, sh);
    std::vector<uint32_t> spx = Pixels(src);
    int t = MakeTarget(42, 24, BG);
    SetDrawClip(0, 0, 42, 24);
    SetSamplingMode(SAMPLING_BILINEAR);
    DrawImageStretched(c.x1, c.y1, c.x2, c.y2, src, 1);
    for (int py = 0; py < 24; ++py)
      for (int pxl = 0; pxl < 42; ++pxl) {
        uint32_t want = BG;
        if (pxl >= c.x1 && pxl < c.x2 && py >= c.y1 && py < c.y2) {
          Axis ax = axis(pxl - c.x1, c.x2 - c.x1, sw), ay = axis(py - c.y1, c.y2 - c.y1, sh);
          uint32_t a = lerp(spx[ay.i0 * sw + ax.i0], spx[ay.i1 * sw + ax.i0], ay.f);
          uint32_t b = lerp(spx[ay.i0 * sw + ax.i1], spx[ay.i1 * sw + ax.i1], ay.f);
          want = lerp(a, b, ax.f) | 0xFF000000u;
        }
        ASSERT_EQ(PixelAt(t, pxl, py), want) << "at " << pxl << "," << py;
      }
  }
  UseWideRasterKernels(true);
}

TEST_F(DrawFastPaths, TurnedDrawsFollowTheMapAwayFromTexelEdges) {
  // Every pixel whose centre maps clearly inside a texel (not within a hair
  // of a texel edge, where the stepped map may fall either way) shows that
  // texel blended by the rules; every pixel that maps clearly outside the
  // picture keeps the background. Rows of every length and start, keyed and
  // half-alpha texels, both kernel widths, with and without the keyed ends.
  // kinds: 0 keyed and half-alpha rows, 1 every texel opaque, 2 no keyed
  // texel but some at half alpha, 3 opaque with black rows and runs (which
  // an added draw may pass over). Pictures 15 texels wide or more take the
  // wide kernel's one-load fetch in the draws near the axes, up to the
  // last texel of their pixel block.
  struct Pic {
    int w, h, kind;
  };
  const Pic pics[] = {{13, 9, 0}, {7, 11, 0}, {1, 1, 0}, {40, 3, 0}, {2, 17, 0}, {12, 10, 1}, {9, 14, 2},
                      {24, 6, 0}, {32, 7, 3}};
  struct Draw {
    double sx, sy, angle;
    int pivot, mode, param, tint, transparent, mirror;
  };
  const Draw draws[] = {
      {1.0, 1.0, 0.7, 0, BLEND_MODE_NONE, 0, 255, 1, 0},     {2.6, 2.6, 2.1, 0, BLEND_MODE_NONE, 0, 255, 1, 1},
      {0.37, 0.37, 4.0, 0, BLEND_MODE_NONE, 0, 120, 0, 0},   {-1.4, -1.4, 1.2, 0, BLEND_MODE_ADD, 200, 255, 1, 1},
      {1.3, 2.2, 5.5, 1, BLEND_MODE_ALPHA, 170, 255, 1, 0},  {3.1, 0.8, 3.3, 1, BLEND_MODE_ADD, 255, 90, 1, 1},
      {1.9, 1.9, 1.5708, 0, BLEND_MODE_ALPHA, 90, 255, 0, 1}, {5.3, 5.3, 0.05, 0, BLEND_MODE_ADD, 128, 255, 1, 0},
      {1.0, -2.0, 3.14159, 1, BLEND_MODE_NONE, 0, 255, 1, 0}, {0.9, 1.1, 256 * 0.006135, 0, BLEND_MODE_ADD, 77, 255, 0, 0},
      {1.6, 1.6, -0.007, 0, BLEND_MODE_ADD, 239, 255, 1, 1}, {2.0, 1.3, 3.1350, 1, BLEND_MODE_ALPHA, 200, 90, 1, 0},
      // near the axes with texels running either way, mirrored or not
      {1.6, 1.6, 0.009, 0, BLEND_MODE_ADD, 200, 255, 1, 0},  {1.2, 1.2, 3.15, 0, BLEND_MODE_NONE, 0, 255, 1, 1},
      {0.9, 0.9, 0.08, 0, BLEND_MODE_ADD, 255, 255, 0, 0},
  };
  const int tw = 72, th = 64;
  for (int wide = 0; wide < 2; ++wide)
    for (int trim = 0; trim < 2; ++trim) {
      RemoveAllPictures();
      ResetDrawState();
      UseWideRasterKernels(wide != 0);
      TrimKeyedEnds(trim != 0);
      const int pattern = PatternTarget(tw, th);
      std::vector<uint32_t> before = Pixels(pattern);
      const int t = CreateDrawTargetImage(tw, th, 0);
      int i = 0;
      for (const Pic& pc : pics) {
        std::vector<uint32_t> px = MixedRows(pc.w, pc.h);
        for (size_t k = 0; k < px.size() && pc.kind != 0; ++k) {
          px[k] |= 0xFF000000u;
          if (pc.kind == 2 && k % 7 == 3) px[k] = (px[k] & 0xFFFFFFu) | 0x60000000u;
          if (pc.kind == 3 && ((k / pc.w) % 2 == 0 || k % pc.w >= 20)) px[k] = 0xFF000000u;
          if (pc.kind == 3 && k % pc.w >= 26) px[k] = 0xFF000000u | 0x40u << (8 * (k % 3));  // one channel lit
        }
        const int img = MakePicture(pc.w, pc.h, px);
        for (const Draw& d : draws) {
          SCOPED_TRACE(testing::Message() << "wide " << wide << " trim " << trim << " picture " << pc.w << "x"
                                          << pc.h << " kind " << pc.kind << " draw " << (&d - draws));
          ResetDrawState();
          SelectDrawTarget(t);
          DrawImage(0, 0, pattern, 0);
          SetDrawClip(2, 1, tw - 1, th - 2);
          SelectBlendMode(d.mode, d.param);
          SetDrawTint(d.tint, 255, 255 - d.tint / 2);
          const int x = 20 + (i * 13) % 30, y = 18 + (i * 7) % 26, cx = d.pivot ? 1 : pc.w / 2, cy = d.pivot ? pc.h - 1 : pc.h / 2;
          if (d.pivot)
            DrawImageRotatedAtPivot(x, y, cx, cy, d.sx, d.sy, d.angle, img, d.transparent, d.mirror);
          else
            DrawImageRotated(x, y, d.sx, d.angle, img, d.transparent, d.mirror);
          ++i;
          const std::vector<uint32_t> after = Pixels(t);
          const int tint[3] = {d.tint, 255, 255 - d.tint / 2};
          const double c = std::cos(d.angle), s = std::sin(d.angle);
          for (int py = 0; py < th; ++py)
            for (int pxl = 0; pxl < tw; ++pxl) {
              const double dx = pxl + 0.5 - x, dy = py + 0.5 - y;
              const double u = (c * dx + s * dy) / d.sx + cx, v = (-s * dx + c * dy) / (d.pivot ? d.sy : d.sx) + cy;
              const double hair = 1e-6;
              if (std::fabs(u - std::round(u)) < hair || std::fabs(v - std::round(v)) < hair) continue;
              uint32_t want = before[py * tw + pxl];
              const bool in_clip = pxl >= 2 && pxl < tw - 1 && py >= 1 && py < th - 2;
              if (in_clip && u >= 0 && u < pc.w && v >= 0 && v < pc.h) {
                const int col = (int)u, row = (int)v;
                want = BlendByRule(want, px[row * pc.w + (d.mirror ? pc.w - 1 - col : col)], d.mode, d.param,
                                   tint, d.transparent != 0);
              }
              ASSERT_EQ(after[py * tw + pxl], want) << "at " << pxl << "," << py;
            }
        }
      }
    }
  UseWideRasterKernels(true);
  TrimKeyedEnds(true);
}
