// Decoders of picture files from memory (platform-internal; also driven by
// the fuzz targets and the tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DecodedImage {
  int w = 0, h = 0;
  std::vector<uint32_t> px;  // ARGB, top row first
};

// false on anything malformed, truncated or too large (more than max_pixels).
constexpr size_t MAX_PICTURE_PIXELS = 1u << 25;  // 32 Mpixel, 128 MB
bool DecodeBmp(const uint8_t* data, size_t size, DecodedImage* out,
               size_t max_pixels = MAX_PICTURE_PIXELS);
bool DecodePng(const uint8_t* data, size_t size, DecodedImage* out,
               size_t max_pixels = MAX_PICTURE_PIXELS);
// By signature: "BM" is a BMP, anything else is tried as a PNG.
bool DecodeImage(const uint8_t* data, size_t size, DecodedImage* out);
// Exact RGB match with the colour key (SetImageColorKey) gets alpha 0.
void ApplyColorKey(DecodedImage* img);

// Encoders for screenshots and snapshots.
// Classic BMP: 24-bit, BI_RGB, 40-byte header, bottom-up.
std::vector<uint8_t> EncodeBmp24(const uint32_t* px, int w, int h, int stride);
// PNG, RGB 8-bit.
bool EncodePng(const uint32_t* px, int w, int h, int stride, std::vector<uint8_t>* out);
