// Pictures for the data generator and the tests: a plain RGB canvas with a
// few drawing helpers, and BMP (24-bit) and PNG (8-bit RGB) encoders.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RgbImage {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // 0xRRGGBB, row by row from the top

  RgbImage() = default;
  RgbImage(int width, int height, uint32_t fill) : w(width), h(height), px((size_t)width * height, fill) {}
  void Set(int x, int y, uint32_t c) {
    if (x >= 0 && y >= 0 && x < w && y < h) px[(size_t)y * w + x] = c;
  }
  uint32_t Get(int x, int y) const { return px[(size_t)y * w + x]; }
};

constexpr uint32_t kMagenta = 0xFF00FF;

void FillRect(RgbImage* img, int x, int y, int w, int h, uint32_t c);
void FrameRect(RgbImage* img, int x, int y, int w, int h, uint32_t c);
void FillEllipse(RgbImage* img, int x, int y, int w, int h, uint32_t c);
void DrawLine(RgbImage* img, int x0, int y0, int x1, int y1, uint32_t c);

std::vector<unsigned char> EncodeBmp24(const RgbImage& img);
std::vector<unsigned char> EncodePng(const RgbImage& img);
// Picks the encoder by the path's extension (.png, else BMP).
std::vector<unsigned char> EncodeImageFor(const std::string& path, const RgbImage& img);
