#include "core/balance.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/kit.h"

const int kDefaultBalance[BALANCE_ROWS][BALANCE_COLUMNS] = {
    {2500, 2050, 1600, 550, 700, 850},
    {2000, 1700, 1400, 700, 800, 900},
    {1500, 1350, 1200, 850, 900, 950},
    {1000, 1000, 1000, 1000, 1000, 1000},
};

int g_balance[BALANCE_ROWS][BALANCE_COLUMNS];
unsigned char g_force_hardest_balance = 0;

namespace {

// Like atoi (leading blanks, an optional sign, digits up to the first
// non-digit), but without overflow: the value saturates to the int range.
// An empty line or one without digits reads as 0.
int ParseBalanceValue(const char* text) {
  errno = 0;
  long v = strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

}  // namespace

void LoadBalance() {
  memcpy(g_balance, kDefaultBalance, sizeof g_balance);
  int handle = OpenLineReader("data/balance.txt", 0);
  if (handle == 0) return;
  char buffer[80];
  for (int i = 0; i < 36; ++i) {
    // A fresh buffer per line: at the end of a short file the reader leaves
    // it untouched, and a stale value must not be read twice.
    memset(buffer, 0, sizeof buffer);
    int length = ReadNextLine(buffer, sizeof buffer, handle);
    int row = i % 6 - 1;
    if (row < 0 || row > 3) continue;
    if (length < 0) continue;  // past the end of the file: keep the default
    int value = ParseBalanceValue(buffer);
    // Factors are multipliers and divisors; 0 or below would divide by zero.
    if (value <= 0) continue;
    g_balance[row][i / 6] = value;
  }
  CloseLineReader(handle);
}
