/*
 * Checks the virtual millisecond clock, where every GetMilliseconds read moves time forward by one
 * and the value wraps at 31 bits, together with WaitSince across that wrap and the local date
 * query.
 */
#include <gtest/gtest.h>

#include "platform/hooks_media.h"
#include "platform/kit.h"

TEST(VirtualClock, EachReadAdvancesOneMillisecond) {
  UseVirtualClock(true);
  SetVirtualTime(0);
  EXPECT_EQ(GetMilliseconds(0), 0);
  EXPECT_EQ(GetMilliseconds(0), 1);
  EXPECT_EQ(VirtualTime(), 2);
  AdvanceVirtualTime(10);
  EXPECT_EQ(GetMilliseconds(0), 12);
}

TEST(VirtualClock, WaitEndsSeventeenMillisecondsLaterAcrossTheWrap) {
  UseVirtualClock(true);
  struct Case { long long start; } cases[] = {{0}, {0x7FFFFFFFLL - 5}, {0x7FFFFFFFLL}, {0x7FFFFFF0LL}};
  for (const auto& c : cases) {
    SetVirtualTime(c.start);
    int start = GetMilliseconds(0);
    EXPECT_EQ(start, static_cast<int>(c.start & 0x7FFFFFFF));
    WaitSince(start, 17);
    // The read that ended the wait was exactly 17 ms after the start.
    EXPECT_EQ(VirtualTime(), c.start + 18) << c.start;
    // The mask undoes the wrap. For a start of 0x7FFFFFFF, the later read is 17 and the raw
    // difference is negative, but masking gives 18.
    EXPECT_EQ((GetMilliseconds(0) - start) & 0x7FFFFFFF, 18) << c.start;
  }
  // The 31-bit value wraps to 0.
  SetVirtualTime(0x7FFFFFFFLL);
  EXPECT_EQ(GetMilliseconds(0), 0x7FFFFFFF);
  EXPECT_EQ(GetMilliseconds(0), 0);
}

TEST(RealClock, DateIsPlausible) {
  LocalDateTime t{};
  ASSERT_EQ(GetLocalDateTime(&t), 0);
  EXPECT_GE(t.year, 2020);
  EXPECT_TRUE(t.month >= 1 && t.month <= 12);
  EXPECT_TRUE(t.day >= 1 && t.day <= 31);
  EXPECT_TRUE(t.hour >= 0 && t.hour <= 23);
  EXPECT_TRUE(t.minute >= 0 && t.minute <= 59);
  // A null output pointer is rejected with -1.
  EXPECT_EQ(GetLocalDateTime(nullptr), -1);
}
