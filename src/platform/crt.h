// The C runtime as the game relies on it.
#pragma once

#include <string>

// The game's own generator: state * 214013 + 2531011, result (state >> 16) & 0x7FFF.
// Named apart from the C library's rand/srand so that no library linked into
// the process (which may call the system's rand) can move the game's sequence.
int GameRand();
void GameSrand(unsigned int seed);
// How many times GameRand has been called since start (for tests).
unsigned long long GameRandCount();
constexpr int GAME_RAND_MAX = 0x7FFF;

// Real to integer, truncating toward zero; NaN gives 0 and out-of-range
// values saturate.
int TruncToIntSaturated(double v);
short TruncToShortSaturated(double v);
