/*
 * Implements the RgbImage drawing helpers and encoders. The fill helpers clip to the canvas,
 * FillEllipse reduces to one FillRect per row, and DrawLine plots through Set. The encoders turn
 * the 0xRRGGBB pixels into a 24-bit bottom-up BMP, or into an 8-bit RGB PNG built in memory
 * through libpng write callbacks.
 */
#include "lib/image_writer.h"

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <strings.h>

void FillRect(RgbImage* img, int x, int y, int w, int h, uint32_t c) {
  // Clipping by clamping the loop ranges; a zero or negative width or height leaves the loops
  // empty.
  for (int j = std::max(0, y); j < std::min(img->h, y + h); j++) {
    for (int i = std::max(0, x); i < std::min(img->w, x + w); i++) img->px[(size_t)j * img->w + i] = c;
  }
}

// Four one-pixel strips; for a width or height of 1 they overlap, with the same result.
void FrameRect(RgbImage* img, int x, int y, int w, int h, uint32_t c) {
  FillRect(img, x, y, w, 1, c);
  FillRect(img, x, y + h - 1, w, 1, c);
  FillRect(img, x, y, 1, h, c);
  FillRect(img, x + w - 1, y, 1, h, c);
}

void FillEllipse(RgbImage* img, int x, int y, int w, int h, uint32_t c) {
  if (w <= 0 || h <= 0) return;
  // row by row: the pixels with ((2i+1-w)/w)^2 + ((2j+1-h)/h)^2 <= 1
  long long ww = (long long)w * w, hh = (long long)h * h;
  for (int j = 0; j < h; j++) {
    long long dy = 2LL * j + 1 - h;
    long long rest = ww * hh - dy * dy * ww;  // dx^2 * hh must not pass this
    if (rest < 0) continue;
    int i0 = 0;
    while (i0 < w) {
      long long dx = 2LL * i0 + 1 - w;
      // Example for w = h = 4, row 0: dy = -3 and rest = 256 - 144 = 112; i0 = 0 gives 9 * 16 =
      // 144 > 112, and i0 = 1 gives 16 <= 112, so pixels 1..2 are filled.
      if (dx * dx * hh <= rest) break;
      i0++;
    }
    // The row is symmetric, so its right end mirrors i0.
    int i1 = w - 1 - i0;
    if (i1 >= i0) FillRect(img, x + i0, y + j, i1 - i0 + 1, 1, c);
  }
}

// Bresenham's line with one combined error term; both endpoints are plotted, and points off the
// canvas are dropped by Set.
void DrawLine(RgbImage* img, int x0, int y0, int x1, int y1, uint32_t c) {
  int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  for (;;) {
    img->Set(x0, y0, c);
    if (x0 == x1 && y0 == y1) break;
    int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

namespace {

void Put16(std::vector<unsigned char>* v, uint32_t x) {
  v->push_back(x & 0xFF);
  v->push_back((x >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>* v, uint32_t x) {
  Put16(v, x & 0xFFFF);
  Put16(v, x >> 16);
}

// libpng hands each encoded chunk here; it is appended to the vector given as the io pointer.
void PngWrite(png_structp png, png_bytep data, png_size_t len) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + len);
}
// Nothing is buffered, so there is nothing to flush.
void PngFlush(png_structp) {}

}  // namespace

std::vector<unsigned char> EncodeBmp24(const RgbImage& img) {
  std::vector<unsigned char> v;
  // BMP rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded to 16.
  int stride = (img.w * 3 + 3) & ~3;
  uint32_t data_size = (uint32_t)stride * img.h;
  v.reserve(54 + data_size);
  v.push_back('B');
  v.push_back('M');
  Put32(&v, 54 + data_size);
  Put32(&v, 0);
  Put32(&v, 54);
  Put32(&v, 40);
  Put32(&v, (uint32_t)img.w);
  // A positive height means rows are stored from the bottom up, which is why the loop below starts
  // at the last row.
  Put32(&v, (uint32_t)img.h);  // bottom-up
  Put16(&v, 1);
  Put16(&v, 24);
  Put32(&v, 0);
  Put32(&v, data_size);
  // Resolution of 2835 pixels per metre in both directions.
  Put32(&v, 2835);
  Put32(&v, 2835);
  Put32(&v, 0);
  Put32(&v, 0);
  size_t at = v.size();
  v.resize(at + data_size, 0);
  unsigned char* out = v.data() + at;
  for (int y = img.h - 1; y >= 0; y--, out += stride) {
    const uint32_t* row = &img.px[(size_t)y * img.w];
    for (int x = 0; x < img.w; x++) {
      uint32_t c = row[x];
      // BMP pixels are stored blue, green, red.
      out[x * 3] = c & 0xFF;
      out[x * 3 + 1] = (c >> 8) & 0xFF;
      out[x * 3 + 2] = (c >> 16) & 0xFF;
    }
  }
  return v;
}

std::vector<unsigned char> EncodePng(const RgbImage& img) {
  std::vector<unsigned char> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  std::vector<unsigned char> row((size_t)img.w * 3);
  // libpng jumps back here on any error; the partly written output is discarded and an empty
  // vector is returned.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  png_set_IHDR(png, info, (png_uint_32)img.w, (png_uint_32)img.h, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  for (int y = 0; y < img.h; y++) {
    for (int x = 0; x < img.w; x++) {
      uint32_t c = img.Get(x, y);
      row[(size_t)x * 3] = (c >> 16) & 0xFF;
      row[(size_t)x * 3 + 1] = (c >> 8) & 0xFF;
      row[(size_t)x * 3 + 2] = c & 0xFF;
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<unsigned char> EncodeImageFor(const std::string& path, const RgbImage& img) {
  size_t n = path.size();
  // The extension test ignores case; any other path, including one without an extension, gets a
  // BMP.
  if (n >= 4 && (strcasecmp(path.c_str() + n - 4, ".png") == 0)) return EncodePng(img);
  return EncodeBmp24(img);
}
