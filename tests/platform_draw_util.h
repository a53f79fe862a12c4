// Small fixtures for the drawing tests: pictures made from pixel lists,
// draw targets filled with a background, pixel reads.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/hooks_draw.h"
#include "platform/internal.h"
#include "platform/kit.h"
#include "platform/raster.h"

inline uint32_t Argb(int r, int g, int b, int a = 255) {
  return ((uint32_t)a << 24) | ((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b;
}
inline int R(uint32_t c) { return (c >> 16) & 255; }
inline int G(uint32_t c) { return (c >> 8) & 255; }
inline int B(uint32_t c) { return c & 255; }

// A picture (not a draw target) of w x h pixels, rows top first.
inline int MakePicture(int w, int h, const std::vector<uint32_t>& px) {
  Picture p;
  p.block = std::make_shared<PixelBlock>();
  p.block->w = w;
  p.block->h = h;
  p.block->px = px;
  p.w = w;
  p.h = h;
  return AddPicture(p);
}

// A draw target filled with one colour, selected.
inline int MakeTarget(int w, int h, uint32_t fill) {
  int t = CreateDrawTargetImage(w, h, 0);
  SelectDrawTarget(t);
  SelectBlendMode(BLEND_MODE_NONE, 255);
  DrawRect(0, 0, w, h, fill, 1);
  return t;
}

inline uint32_t PixelAt(int image, int x, int y) {
  PictureView v;
  if (!PeekImage(image, &v) || x < 0 || y < 0 || x >= v.w || y >= v.h) return 0xDEADBEEF;
  return v.At(x, y);
}

// Every test starts from a clean drawing state and an empty picture store.
class DrawTest : public testing::Test {
 protected:
  void SetUp() override {
    RemoveAllPictures();
    ResetDrawState();
    SetImageColorKey(-1, -1, -1);
    StopDrawRecording();
  }
  void TearDown() override {
    RemoveAllPictures();
    ResetDrawState();
  }
};
