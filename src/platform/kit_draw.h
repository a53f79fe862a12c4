// Pictures and drawing: our own software rasterizer into 32-bit pictures.
#pragma once

constexpr int DRAW_TARGET_BACK_BUFFER = -2;

enum BlendMode { BLEND_MODE_NONE = 0, BLEND_MODE_ALPHA = 1, BLEND_MODE_ADD = 2 };
enum SamplingMode { SAMPLING_NEAREST = 0, SAMPLING_BILINEAR = 1 };
enum ImageFileType { IMAGE_FILE_BMP = 0 };

int CreateDrawTargetImage(int width, int height, int use_alpha);
int SelectDrawTarget(int target);
// Half-open: x1 <= x < x2, y1 <= y < y2. Reset to the whole target by SelectDrawTarget.
int SetDrawClip(int x1, int y1, int x2, int y2);
int ClearDrawTarget();
// Saves a rectangle of the current target as an uncompressed 24-bit BMP.
int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* path, int type,
                   int jpeg_quality, int jpeg_sample2, int png_level);

int LoadImageFile(const char* path, int flags);
// Cuts count cells of cell_w x cell_h, row by row, into handles[]. On failure
// returns -1 and leaves handles[] untouched.
int LoadImageCells(const char* path, int count, int cols, int rows, int cell_w, int cell_h,
                   int* handles, int flags);
int SetImageColorKey(int r, int g, int b);
// Releases an image or a sound.
int DeleteHandle(int handle, int flags);
int GetImageSize(int image, int* width, int* height);

int DrawImage(int x, int y, int image, int transparent);
int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
int DrawImageRotated(int x, int y, double scale, double angle, int image, int transparent,
                     int mirror);
int DrawImageRotatedAtPivot(int x, int y, int cx, int cy, double scale_x, double scale_y,
                            double angle, int image, int transparent, int mirror);
int DrawImageQuad(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4, int image,
                  int transparent);
int DrawRect(int x1, int y1, int x2, int y2, unsigned int colour, int fill);
unsigned int PackColor(int r, int g, int b);
int SelectBlendMode(int mode, int parameter);
int SetDrawTint(int r, int g, int b);
int SetSamplingMode(int mode);
