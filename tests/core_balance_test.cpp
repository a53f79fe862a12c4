#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/balance.h"
#include "core_folder.h"

namespace {

TEST(Balance, MissingFileKeepsTheDefaults) {
  ScopedGameFolder folder;
  memset(g_balance, 0, sizeof g_balance);
  LoadBalance();
  EXPECT_EQ(memcmp(g_balance, kDefaultBalance, sizeof g_balance), 0);
  EXPECT_EQ(g_balance[0][0], 2500);
  EXPECT_EQ(g_balance[3][5], 1000);
}

}  // namespace

namespace {

// The file as the game ships it: six blocks of a heading, the four rows and
// a blank line, with CR LF line ends.
std::string BalanceFile(const int table[4][6]) {
  std::string s;
  for (int b = 0; b < 6; ++b) {
    s += "factor " + std::to_string(b) + "\r\n";
    for (int r = 0; r < 4; ++r) s += std::to_string(table[r][b]) + "\r\n";
    s += "\r\n";
  }
  return s;
}

TEST(Balance, EveryValueComesFromTheFile) {
  ScopedGameFolder folder;
  folder.MakeDir("data");
  int table[4][6];
  for (int r = 0; r < 4; ++r)
    for (int b = 0; b < 6; ++b) table[r][b] = 100 * r + b + 1;
  folder.Write("data/balance.txt", BalanceFile(table));
  LoadBalance();
  EXPECT_EQ(memcmp(g_balance, table, sizeof table), 0);
}

TEST(Balance, BadLinesKeepTheirDefault) {
  ScopedGameFolder folder;
  folder.MakeDir("data");
  std::string s = BalanceFile(kDefaultBalance);
  // Block 0: EASY "1500 abc", NORMAL empty, HARD 0, INSANE -5.
  size_t at = s.find("2500\r\n2000\r\n1500\r\n1000\r\n");
  ASSERT_NE(at, std::string::npos);
  s.replace(at, 24, "  1500 abc\r\n\r\n0\r\n-5\r\n");
  // Block 1, EASY: far beyond the int range saturates instead of overflowing.
  at = s.find("2050\r\n");
  s.replace(at, 4, "99999999999999999999");
  folder.Write("data/balance.txt", s);
  LoadBalance();
  EXPECT_EQ(g_balance[0][0], 1500);
  EXPECT_EQ(g_balance[1][0], 2000);
  EXPECT_EQ(g_balance[2][0], 1500);
  EXPECT_EQ(g_balance[3][0], 1000);
  EXPECT_EQ(g_balance[0][1], 2147483647);
}

TEST(Balance, ShortFileLeavesNoStaleValues) {
  ScopedGameFolder folder;
  folder.MakeDir("data");
  // Only the first block, with a changed INSANE value, and no final line end.
  folder.Write("data/balance.txt", "interval 0\r\n2500\r\n2000\r\n1500\r\n777");
  LoadBalance();
  EXPECT_EQ(g_balance[3][0], 777);
  for (int r = 0; r < 4; ++r)
    for (int b = 1; b < 6; ++b) EXPECT_EQ(g_balance[r][b], kDefaultBalance[r][b]) << r << "," << b;
}

}  // namespace
