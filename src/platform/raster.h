// The picture store and the software rasterizer (see raster.cpp for the rules).
// Platform-internal: game code uses kit_draw.h.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// Pixels are 32-bit ARGB (0xAARRGGBB) with straight alpha.
struct PixelBlock {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
};

// The texels of one picture row that can show: every texel outside
// [lo, hi) has alpha 0. SOLID: none inside has alpha 0; FULL: all inside
// have alpha 255.
struct RowSpan {
  int32_t lo = 0, hi = 0;
  uint8_t flags = 0;
  enum { SOLID = 1, FULL = 2 };
};

// A set of texels (c, r) lies in c in [c0, c1], r in [r0, r1], c + r in
// [s0, s1] and c - r in [d0, d1]; c0 > c1 when the set is empty.
struct TexelBounds {
  int c0 = 0, c1 = -1, r0 = 0, r1 = -1, s0 = 0, s1 = -1, d0 = 0, d1 = -1;
  void Add(int c_lo, int c_hi, int r);  // texels c_lo..c_hi of row r (c_lo <= c_hi)
};

// A picture is a rectangle of a pixel block; the cells of a sheet share one
// block. Draw targets own their block and are always opaque.
struct Picture {
  std::shared_ptr<PixelBlock> block;
  int x0 = 0, y0 = 0, w = 0, h = 0;
  bool target = false;
  int handle = 0;
  // One per row for pictures that are not draw targets (filled by
  // AddPicture; their pixels never change afterwards). Empty for draw
  // targets, whose pixels all have alpha 255.
  std::vector<RowSpan> spans;
  // Bounds of the texels (c, r) with alpha > 0 (shown), found with the
  // spans, and of those that are also not black (lit: all that an added draw
  // changes). For draw targets: the whole picture.
  TexelBounds shown, lit;
  // Every texel has alpha 255 (draw targets, pictures without keyed or
  // translucent texels): such pictures draw as if transparent were 0.
  bool opaque = false;
  const uint32_t* Row(int y) const { return block->px.data() + (size_t)(y0 + y) * block->w + x0; }
  uint32_t* MutRow(int y) { return block->px.data() + (size_t)(y0 + y) * block->w + x0; }
  int Stride() const { return block->w; }
};

// Largest side of any picture (bigger files are refused).
constexpr int MAX_PICTURE_SIDE = 16384;

// Adds a picture to the store and returns its new image handle.
int AddPicture(const Picture& p);
// The picture of a live image handle, else null. The pointer stays valid
// until that handle is deleted.
Picture* PictureOf(int handle);
// Releases an image handle; false when it is not a live image.
bool RemovePicture(int handle);
// Releases every picture (shutdown and tests).
void RemoveAllPictures();

// The back buffer, a CPU picture of the SetScreenMode size (0 x 0 before).
Picture* BackBufferPicture();
void ResizeBackBuffer(int w, int h);

// Chooses the AVX2 kernels (on by default where the processor has them) or
// the SSE2 ones; both give the same pixels. Returns whether AVX2 is in use.
bool UseWideRasterKernels(bool on);

// Turned and scaled draws skip the ends of rows where every texel is keyed,
// added draws those where every texel is black or keyed (on by default; the
// pixels are the same either way).
void TrimKeyedEnds(bool on);

// Resets the drawing state: target back buffer, no clip, NONE, white tint,
// nearest sampling.
void ResetDrawState();
// The handle last selected as a draw target other than the back buffer
// (the game's draw screen), 0 if none.
int LastPictureTarget();
// The current draw target: a handle or DRAW_TARGET_BACK_BUFFER.
int CurrentDrawTargetHandle();

// Colour key applied by the loaders (exact RGB match gets alpha 0).
bool ColorKey(uint32_t* rgb);

// Draw-call recording for tests (hooks_draw.h).
struct DrawCall;
void RecordDrawCall(const DrawCall& call);
bool DrawRecordingOn();
bool DrawRecordingSuppressesPixels();
