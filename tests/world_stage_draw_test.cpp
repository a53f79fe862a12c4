#include <gtest/gtest.h>

#include "world/stage_draw.h"

namespace {

TEST(WorldStageDraw, AnimatedChipTable) {
  struct Range {
    int first, last, offset;  // picture = n + 5a + offset
  } back[] = {
      {123, 127, -128}, {139, 143, -128}, {155, 159, -128}, {171, 175, -128}, {187, 191, -128},
      {203, 207, -128}, {222, 223, -131}, {238, 239, -131}, {254, 255, -131}, {131, 132, -38},
      {0, 2, 139},      {4, 5, 151},      {67, 68, 104},
  };
  int animated = 0;
  for (int n = -1; n <= 256; ++n) {
    const Range* hit = nullptr;
    for (const Range& r : back)
      if (n >= r.first && n <= r.last) hit = &r;
    if (hit) ++animated;
    EXPECT_EQ(AnimatedBackChipIndex(n, 0), -1) << n;  // step 0: every chip is its own
    for (int a = 1; a <= 3; ++a)
      EXPECT_EQ(AnimatedBackChipIndex(n, a), hit ? n + 5 * a + hit->offset : -1) << n << " " << a;
  }
  EXPECT_EQ(animated, 30 + 6 + 2 + 3 + 2 + 2);
  const int front[] = {192, 193, 194, 195, 196, 202, 203, 208, 209, 210, 211, 212,
                       224, 225, 226, 227, 228, 240, 241, 242, 243, 244};
  int count = 0;
  for (int n = 0; n < 256; ++n) count += IsAnimatedFrontChip(n) ? 1 : 0;
  EXPECT_EQ(count, (int)(sizeof front / sizeof front[0]));
  for (int n : front) EXPECT_TRUE(IsAnimatedFrontChip(n)) << n;
}

}  // namespace
