// Test hooks of the picture half of the platform layer: pixel peeks, live
// handle counts, a recording of draw calls, the headless configuration and
// the frame counter. Tests and tools only; the game never calls these.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct PictureView {
  int w = 0, h = 0, stride = 0;
  const uint32_t* pixels = nullptr;
  uint32_t At(int x, int y) const { return pixels[(size_t)y * stride + x]; }
};
// Pixels of a live image (picture, cell or draw target); false otherwise.
bool PeekImage(int handle, PictureView* out);
// Pixels of the back buffer (the SetScreenMode size).
bool PeekBackBuffer(PictureView* out);
// Live image handles.
int LiveImageCount();

enum DrawOp {
  DRAW_OP_IMAGE,
  DRAW_OP_STRETCHED,
  DRAW_OP_ROTATED,
  DRAW_OP_PIVOT,
  DRAW_OP_QUAD,
  DRAW_OP_RECT,
  DRAW_OP_TEXT,
  DRAW_OP_CLEAR,
};

// One draw call as the game made it, with the drawing state in force.
struct DrawCall {
  int op = 0;
  int target = 0;  // handle, or DRAW_TARGET_BACK_BUFFER
  int image = 0;   // image handle (0 for rectangles, text and clears)
  int x = 0, y = 0;    // position (top-left, centre or first corner)
  int x2 = 0, y2 = 0;  // second corner (stretched, rectangle)
  int quad[8] = {0, 0, 0, 0, 0, 0, 0, 0};
  int cx = 0, cy = 0;  // pivot
  double scale_x = 1.0, scale_y = 1.0, angle = 0.0;
  int mirror = 0;
  int transparent = 1;
  unsigned int colour = 0;
  int fill = 0;
  int blend = 0, param = 0;
  int tint_r = 255, tint_g = 255, tint_b = 255;
  int clip[4] = {0, 0, 0, 0};
};

// Starts recording every draw call in order (clearing the previous record).
// With draw_pixels false the calls are only recorded, not rasterized.
void StartDrawRecording(bool draw_pixels);
void StopDrawRecording();
const std::vector<DrawCall>& RecordedDrawCalls();

// Closes the window: the next PumpWindowMessages returns -1.
void RequestClose();
// PumpWindowMessages calls since InitPlatform.
int FrameIndex();

// Headless set-up from C++, in place of the environment variables; call it
// before InitPlatform. snap_frames are PumpWindowMessages call numbers.
struct HeadlessOptions {
  bool headless = true;
  int frames = -1;  // -1: no limit
  std::string snap_dir;
  std::vector<int> snap_frames;
};
void ConfigureHeadless(const HeadlessOptions& options);
// Back to the environment variables.
void ClearHeadlessConfig();

// Where the window shows the back buffer on the screen (windowed runs).
bool GetWindowScreenRect(int* x, int* y, int* w, int* h);
