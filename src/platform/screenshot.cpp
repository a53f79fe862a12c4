// Writing pictures: the game's BMP screenshots and the PNG snapshots of
// headless runs. Every file is written atomically.
#include <png.h>

#include <algorithm>
#include <cstring>

#include "platform/hooks_draw.h"
#include "platform/images.h"
#include "platform/kit_draw.h"
#include "platform/kit_files.h"
#include "platform/raster.h"

namespace {
// Turns 0xAARRGGBB pixel rectangles into 24-bit BMP or RGB PNG bytes, dropping alpha.
// SaveDrawScreen saves part of the current draw target as a BMP. Small little-endian helpers fill
// in the BMP header. The PNG path gathers libpng's output into a vector through a write callback.
// A libpng error becomes a longjmp back into EncodePng, which then returns false. SaveDrawScreen
// reads the back buffer or the target picture, clamps the rectangle to it, encodes the result and
// writes it with WriteFileAtomic.
void Put16(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  v[at] = x & 255;
  v[at + 1] = (x >> 8) & 255;
}
void Put32(std::vector<uint8_t>& v, size_t at, uint32_t x) {
  for (int i = 0; i < 4; ++i) v[at + i] = (x >> (8 * i)) & 255;
}
}  // namespace

std::vector<uint8_t> EncodeBmp24(const uint32_t* px, int w, int h, int stride) {
  // BMP rows are padded to a multiple of 4 bytes; for example, w = 5 gives 15 bytes, rounded up to
  // 16.
  const size_t row = ((size_t)w * 3 + 3) & ~(size_t)3;
  const size_t data = row * h;
  // 54 is the 14-byte file header plus the 40-byte info header; the zero fill provides the row
  // padding and the header fields left unset.
  std::vector<uint8_t> out(54 + data, 0);
  out[0] = 'B';
  out[1] = 'M';
  Put32(out, 2, (uint32_t)out.size());
  Put32(out, 10, 54);
  Put32(out, 14, 40);
  Put32(out, 18, (uint32_t)w);
  // A positive height marks bottom-up rows, so the loop below writes the last source row first.
  Put32(out, 22, (uint32_t)h);
  Put16(out, 26, 1);
  Put16(out, 28, 24);
  Put32(out, 30, 0);  // BI_RGB
  Put32(out, 34, (uint32_t)data);
  Put32(out, 38, 2835);  // 72 dpi
  Put32(out, 42, 2835);
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = px + (size_t)(h - 1 - y) * stride;
    uint8_t* d = out.data() + 54 + (size_t)y * row;
    for (int x = 0; x < w; ++x) {
      // BMP stores each pixel as blue, green, red.
      d[3 * x] = s[x] & 255;
      d[3 * x + 1] = (s[x] >> 8) & 255;
      d[3 * x + 2] = (s[x] >> 16) & 255;
    }
  }
  return out;
}

namespace {
void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
void PngFlush(png_structp) {}
// libpng's error handler must not return, so it jumps to the setjmp in EncodePng.
void PngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
}  // namespace

bool EncodePng(const uint32_t* px, int w, int h, int stride, std::vector<uint8_t>* out) {
  if (w <= 0 || h <= 0) return false;
  out->clear();
  std::vector<uint8_t> row((size_t)w * 3);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFail, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // setjmp returns nonzero when an error jumps back here; out may then hold partial bytes.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, out, PngWrite, PngFlush);
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = px + (size_t)y * stride;
    for (int x = 0; x < w; ++x) {
      // PNG stores red, green, blue, the reverse of the BMP order.
      row[3 * x] = (s[x] >> 16) & 255;
      row[3 * x + 1] = (s[x] >> 8) & 255;
      row[3 * x + 2] = s[x] & 255;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

int SaveDrawScreen(int x1, int y1, int x2, int y2, const char* path, int type, int jpeg_quality,
                   int jpeg_sample2, int png_level) {
  // Only IMAGE_FILE_BMP is written; any other type returns -1.
  if (!path || type != IMAGE_FILE_BMP) return -1;
  PictureView v;
  int cur = CurrentDrawTargetHandle();
  bool ok = cur == DRAW_TARGET_BACK_BUFFER ? PeekBackBuffer(&v) : PeekImage(cur, &v);
  if (!ok || !v.pixels) return -1;
  // x2 and y2 are exclusive; on a 640-wide target, x from -10 to 700 becomes 0 to 640.
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, v.w);
  y2 = std::min(y2, v.h);
  if (x1 >= x2 || y1 >= y2) return -1;
  std::vector<uint8_t> bytes =
      EncodeBmp24(v.pixels + (size_t)y1 * v.stride + x1, x2 - x1, y2 - y1, v.stride);
  return WriteFileAtomic(path, bytes.data(), bytes.size()) ? 0 : -1;
}
