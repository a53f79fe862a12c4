/*
 * Keeps the game's random generator state and a count of its calls in file-level variables, and
 * turns reals into int or short by truncation, with NaN giving 0 and out-of-range values clamped
 * to the type's limits.
 */
#include "platform/crt.h"

#include <cmath>
#include <climits>

namespace {
unsigned int g_rand_state = 1;
unsigned long long g_rand_calls = 0;
}  // namespace

int GameRand() {
  g_rand_state = g_rand_state * 214013u + 2531011u;
  ++g_rand_calls;
  // Only bits 16 to 30 of the state are returned, so every result lies in 0..GAME_RAND_MAX.
  return static_cast<int>((g_rand_state >> 16) & 0x7FFF);
}

void GameSrand(unsigned int seed) { g_rand_state = seed; }

unsigned long long GameRandCount() { return g_rand_calls; }

int TruncToIntSaturated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return INT_MAX;
  if (v <= -2147483648.0) return INT_MIN;
  return static_cast<int>(v);
}

short TruncToShortSaturated(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 32767.0) return 32767;
  if (v <= -32768.0) return -32768;
  return static_cast<short>(static_cast<int>(v));
}
