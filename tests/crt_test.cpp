/*
 * Checks the game's random generator, whose seed 1 gives a fixed sequence and whose reseeding
 * repeats values. Also checks that double-to-int conversion truncates toward zero, clamps
 * out-of-range values and infinity to the int limits, and turns NaN into 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/crt.h"

TEST(GameRand, SequenceFromSeedOne) {
  GameSrand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int e : expected) EXPECT_EQ(GameRand(), e);
}

TEST(GameRand, ReseedRepeats) {
  GameSrand(7);
  int a = GameRand(), b = GameRand();
  GameSrand(7);
  EXPECT_EQ(GameRand(), a);
  EXPECT_EQ(GameRand(), b);
}

TEST(TruncToIntSaturated, TowardZeroAndDefinedForBadValues) {
  struct Case { double in; int out; } cases[] = {
      {1.9, 1}, {-1.9, -1}, {0.0, 0}, {-0.5, 0}, {1e12, 2147483647}, {-1e12, -2147483647 - 1},
      {std::numeric_limits<double>::quiet_NaN(), 0}, {std::numeric_limits<double>::infinity(), 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(TruncToIntSaturated(c.in), c.out) << c.in;
  // 40000 is above the short maximum, so it clamps to 32767, while -2.7 truncates toward zero to
  // -2.
  EXPECT_EQ(TruncToShortSaturated(40000.0), 32767);
  EXPECT_EQ(TruncToShortSaturated(-2.7), -2);
}
