/*
 * Tests a reader and a writer of decimal number files. A read that fails, because the field is out
 * of the target's range or not a number, leaves the target unchanged, and every later read on that
 * reader fails too until its failed flag is cleared. The writer gathers fields and commits them as
 * one space-separated line ending in CRLF.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/numfile.h"

static std::string TempPath(const char* name) {
  return std::string(testing::TempDir()) + name;
}

// ASSERT_NE inside a void helper returns only from this helper, so a failed open does not stop the
// calling test.
static void WriteText(const std::string& path, const char* text) {
  FILE* f = fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs(text, f);
  fclose(f);
}

TEST(NumberFile, FieldsKeepTheirValueOnFailure) {
  std::string p = TempPath("numfile_a.dat");
  WriteText(p, "12 -7 40000 x 5\r\n");
  NumberReader r;
  ASSERT_TRUE(OpenNumberReader(&r, p.c_str()));
  int a = 0, b = 0;
  short c = 99, d = 98;
  int e = 97;
  EXPECT_TRUE(ReadNumberField(&r, &a));
  EXPECT_TRUE(ReadNumberField(&r, &b));
  EXPECT_FALSE(ReadNumberField(&r, &c));  // out of 16-bit range
  EXPECT_FALSE(ReadNumberField(&r, &d));  // later fields fail too
  EXPECT_FALSE(ReadNumberField(&r, &e));
  EXPECT_EQ(a, 12);
  EXPECT_EQ(b, -7);
  EXPECT_EQ(c, 99);
  EXPECT_EQ(d, 98);
  EXPECT_EQ(e, 97);
}

TEST(NumberFile, MissingFileAndRoundTrip) {
  NumberReader r;
  // The failed open leaves the reader failed, so the read below returns false and v keeps its 5.
  EXPECT_FALSE(OpenNumberReader(&r, TempPath("no_such_file.dat").c_str()));
  int v = 5;
  EXPECT_FALSE(ReadNumberField(&r, &v));
  EXPECT_EQ(v, 5);

  std::string p = TempPath("numfile_b.dat");
  NumberWriter w;
  WriteNumberField(&w, 3);
  // This is the smallest 32-bit value, stored through a long long field and read back into an int
  // below.
  WriteNumberField(&w, -2147483648LL);
  ASSERT_TRUE(CommitNumberFile(&w, p.c_str()));
  FILE* f = fopen(p.c_str(), "rb");
  char buf[64] = {0};
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  EXPECT_EQ(std::string(buf, n), "3 -2147483648\r\n");
  ASSERT_TRUE(OpenNumberReader(&r, p.c_str()));
  int x = 0, y = 0;
  EXPECT_TRUE(ReadNumberField(&r, &x));
  EXPECT_TRUE(ReadNumberField(&r, &y));
  EXPECT_EQ(x, 3);
  // Written as -2147483647 - 1 because 2147483648 does not fit an int, so -2147483648 would not
  // have type int.
  EXPECT_EQ(y, -2147483647 - 1);
  EXPECT_FALSE(CommitNumberFile(&w, TempPath("missing_dir/x.dat").c_str()));
}

TEST(NumberFile, HugeNumbersAreRefused) {
  std::string p = TempPath("numfile_c.dat");
  // 922337203685477580 x 10 + 9 would pass the largest 64-bit value.
  WriteText(p, "9223372036854775809 -99999999999999999999\r\n");
  for (int field = 0; field < 2; ++field) {
    NumberReader r;
    ASSERT_TRUE(OpenNumberReader(&r, p.c_str()));
    long long skip = 0, v = 7;
    if (field == 1) {
      EXPECT_FALSE(ReadNumberField(&r, &skip));
      // Clearing failed lets the second field be tried on its own; it lies below the smallest
      // 64-bit value.
      r.failed = false;
    }
    EXPECT_FALSE(ReadNumberField(&r, &v));
    EXPECT_EQ(v, 7);
  }
}
