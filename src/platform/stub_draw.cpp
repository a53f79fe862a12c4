// Placeholder kit operations until the real rasterizer lands.
#include "platform/kit.h"

// Every call that would produce a handle returns -1, so callers see a failed creation and never
// get a handle to draw or delete.
int CreateDrawTargetImage(int, int, int) { return -1; }
int SelectDrawTarget(int) { return 0; }
int SetDrawClip(int, int, int, int) { return 0; }
int ClearDrawTarget() { return 0; }
int SaveDrawScreen(int, int, int, int, const char*, int, int, int, int) { return -1; }
int LoadImageFile(const char*, int) { return -1; }
int LoadImageCells(const char*, int, int, int, int, int, int*, int) { return -1; }
int SetImageColorKey(int, int, int) { return 0; }
int DeleteHandle(int, int) { return -1; }
int GetImageSize(int, int*, int*) { return -1; }
int DrawImage(int, int, int, int) { return -1; }
int DrawImageStretched(int, int, int, int, int, int) { return -1; }
int DrawImageRotated(int, int, double, double, int, int, int) { return -1; }
int DrawImageRotatedAtPivot(int, int, int, int, double, double, double, int, int, int) { return -1; }
int DrawImageQuad(int, int, int, int, int, int, int, int, int, int) { return -1; }
int DrawRect(int, int, int, int, unsigned int, int) { return 0; }
// Packs into 0xAARRGGBB with alpha fixed at 255, each channel masked to its low 8 bits;
// PackColor(300, 0, 0) keeps 44 of the red and gives 0xFF2C0000.
unsigned int PackColor(int r, int g, int b) {
  return 0xFF000000u | ((r & 255) << 16) | ((g & 255) << 8) | (b & 255);
}
int SelectBlendMode(int, int) { return 0; }
int SetDrawTint(int, int, int) { return 0; }
int SetSamplingMode(int) { return 0; }

#include "platform/internal.h"
// Takes any buffer and reports success without reading it.
int RasterDrawArgbBuffer(int, int, const unsigned int*, int, int, int) { return 0; }
