// A capture of the X screen (xwd -root) as 0xRRGGBB pixels, for the tests
// that run in a real window under Xvfb.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

namespace xcapture {

inline uint32_t Be32(const std::vector<uint8_t>& v, size_t at) {
  return ((uint32_t)v[at] << 24) | (v[at + 1] << 16) | (v[at + 2] << 8) | v[at + 3];
}

// A capture of the root window as 0xRRGGBB pixels.
struct Capture {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t At(int x, int y) const { return px[(size_t)y * w + x]; }
};

inline bool CaptureScreen(Capture* out) {
  FILE* p = popen("xwd -root -silent", "r");
  if (!p) return false;
  std::vector<uint8_t> f;
  uint8_t buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) f.insert(f.end(), buf, buf + n);
  pclose(p);
  if (f.size() < 100) return false;
  // The header is 25 big-endian words.
  uint32_t header_size = Be32(f, 0), format = Be32(f, 8), w = Be32(f, 16), h = Be32(f, 20);
  uint32_t byte_order = Be32(f, 28), bpp = Be32(f, 44), bpl = Be32(f, 48), ncolors = Be32(f, 76);
  uint32_t red = Be32(f, 56), green = Be32(f, 60), blue = Be32(f, 64);
  size_t data = header_size + (size_t)ncolors * 12;
  if (format != 2 || (bpp != 32 && bpp != 24) || red != 0xFF0000 || green != 0xFF00 || blue != 0xFF ||
      f.size() < data + (size_t)bpl * h) {
    ADD_FAILURE() << "unexpected capture: format " << format << ", " << bpp << " bits, masks " << red
                  << " " << green << " " << blue << ", " << f.size() << " bytes";
    return false;
  }
  out->w = (int)w;
  out->h = (int)h;
  out->px.resize((size_t)w * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      const uint8_t* q = f.data() + data + (size_t)y * bpl + (bpp / 8) * x;
      uint32_t v;
      if (byte_order == 0)  // least significant byte first
        v = q[0] | (q[1] << 8) | (q[2] << 16);
      else
        v = bpp == 32 ? ((q[1] << 16) | (q[2] << 8) | q[3]) : ((q[0] << 16) | (q[1] << 8) | q[2]);
      out->px[(size_t)y * w + x] = v & 0xFFFFFF;
    }
  return true;
}

}  // namespace xcapture

using xcapture::Capture;
using xcapture::CaptureScreen;
