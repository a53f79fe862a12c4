// The balance table: per-mille factors per difficulty that stretch enemy
// timings and scale enemy bullet speeds. Built-in defaults, overwritten from
// "data/balance.txt".
#pragma once

enum Difficulty {
  DIFFICULTY_EASY = 0,
  DIFFICULTY_NORMAL = 1,
  DIFFICULTY_HARD = 2,
  DIFFICULTY_INSANE = 3,
};

enum BalanceFactor {
  BALANCE_INTERVAL_0 = 0,
  BALANCE_INTERVAL_1 = 1,
  BALANCE_INTERVAL_2 = 2,
  BALANCE_SPEED_0 = 3,
  BALANCE_SPEED_1 = 4,
  BALANCE_SPEED_2 = 5,
};

constexpr int BALANCE_ROWS = 4;
constexpr int BALANCE_COLUMNS = 6;

extern const int kDefaultBalance[BALANCE_ROWS][BALANCE_COLUMNS];
// [difficulty][factor], thousandths; every factor is above 0.
extern int g_balance[BALANCE_ROWS][BALANCE_COLUMNS];
// 1 = the scaling operations use the hardest row whatever the difficulty.
// Set by scripted scenes, cleared at every room start.
extern unsigned char g_force_hardest_balance;

// Writes the defaults, then reads "data/balance.txt" (36 lines: six blocks
// of a heading, the four row values and a blank line). A value line that is
// missing, not a number or not above 0 keeps its default.
void LoadBalance();
