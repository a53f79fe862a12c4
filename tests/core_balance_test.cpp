#include <gtest/gtest.h>

#include <cstring>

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
