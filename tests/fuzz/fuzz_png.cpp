// libFuzzer target: a PNG file from memory, decoded, keyed, cut into cells
// and drawn through every kind of draw.
#include <cstddef>
#include <cstdint>

#include "fuzz_picture_draws.h"
#include "platform/images.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodedImage img;
  if (!DecodePng(data, size, &img, 1u << 20)) return 0;  // a megapixel keeps runs quick
  if (img.w <= 0 || img.h <= 0 || img.px.size() != (size_t)img.w * img.h) __builtin_trap();
  DrawDecodedEveryWay(&img);
  return 0;
}
