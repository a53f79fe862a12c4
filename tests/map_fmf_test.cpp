// Map files: reading cells, decoding chips and refusing malformed files.
#include <gtest/gtest.h>

#include <cstring>

#include "lib/fmf_writer.h"
#include "world/stage_map.h"

namespace {

// Returns the loaded file and passes the loader's result out through ok, which is 1 for a file it
// takes and 0 for one it refuses.
FmfFile Load(const std::vector<uint8_t>& bytes, int* ok) {
  FmfFile f;
  *ok = LoadFmfFromMemory(&f, bytes.data(), bytes.size());
  return f;
}

TEST(MapFmf, ChipDecode) {
  struct Case {
    int bits;
    uint16_t value;
    int chip;
  } cases[] = {
      {8, 255, -1},      // empty 8-bit cell
      {8, 7, 7},
      {16, 0x0110, -1},  // row 1, column 16: no chip
      {16, 0x0105, 21},  // row 1, column 5
      {16, 0x0000, 0},
      {16, 0x0F0F, 255},
  };
  // Each case is a 3x2 map with one layer and a single raw value at (2, 1); a 16-bit value holds a
  // row in its high byte and a column in its low byte, so 0x0105 gives 1 * 16 + 5 = 21 and 0x0F0F
  // gives 255.
  for (const Case& c : cases) {
    FmfBuilder b = FmfNew(3, 2, 1, c.bits);
    FmfSetRaw(&b, 0, 2, 1, c.value);
    int ok = 0;
    FmfFile f = Load(FmfBytes(b), &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(FmfCell(&f, 0, 2, 1), c.value);
    EXPECT_EQ(FmfChip(FmfCell(&f, 0, 2, 1)), c.chip) << c.bits << " bits, value " << c.value;
  }
  EXPECT_EQ(FmfChip(-1), -1);  // column -1, row 0: "chip" -1
}

TEST(MapFmf, CellsOutsideReadMinusOne) {
  FmfBuilder b = FmfNew(4, 3, 2, 16, 5);
  int ok = 0;
  FmfFile f = Load(FmfBytes(b), &ok);
  ASSERT_EQ(ok, 1);
  // (3, 2) is the last cell of the 4x3 layers and still reads the fill value 5; one step past any
  // limit, or below zero, reads -1.
  EXPECT_EQ(FmfCell(&f, 1, 3, 2), 5);
  EXPECT_EQ(FmfCell(&f, 2, 0, 0), -1);  // layer beyond the count
  EXPECT_EQ(FmfCell(&f, 0, 4, 0), -1);
  EXPECT_EQ(FmfCell(&f, 0, 0, 3), -1);
  EXPECT_EQ(FmfCell(&f, 0, -1, 0), -1);
}

// Every malformed file is refused and leaves no cells behind.
TEST(MapFmf, MalformedFilesAreRefused) {
  // Two bytes for each 16-bit cell of a 4x3 layer make 24, the data size the good header declares.
  std::vector<uint8_t> body(2 * 4 * 3, 0);
  std::vector<uint8_t> good = FmfRawBytes(FMF_MAGIC, 24, 4, 3, 1, 16, body);
  std::vector<uint8_t> short_header(good.begin(), good.begin() + 19);
  std::vector<uint8_t> short_body(good.begin(), good.end() - 1);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"bad magic", FmfRawBytes(0x5F464D47, 24, 4, 3, 1, 16, body)},
      {"short header", short_header},
      {"empty file", {}},
      {"short body", short_body},
      {"cells beyond data size", FmfRawBytes(FMF_MAGIC, 24, 4, 3, 2, 16, body)},
      {"huge width", FmfRawBytes(FMF_MAGIC, 24, 0x40000000u, 3, 1, 16, body)},
      {"huge height", FmfRawBytes(FMF_MAGIC, 24, 4, 0x80000001u, 1, 16, body)},
      {"huge data size", FmfRawBytes(FMF_MAGIC, 0xFFFFFFF0u, 4, 3, 1, 16, body)},
      {"zero width", FmfRawBytes(FMF_MAGIC, 24, 0, 3, 1, 16, body)},
      {"zero height", FmfRawBytes(FMF_MAGIC, 24, 4, 0, 1, 16, body)},
      {"zero layers", FmfRawBytes(FMF_MAGIC, 24, 4, 3, 0, 16, body)},
      {"wider than a room", FmfRawBytes(FMF_MAGIC, 24, 513, 1, 1, 8, std::vector<uint8_t>(24))},
  };
  for (const Case& c : cases) {
    // ok starts at 1, so a case passes only if the loader writes 0 itself.
    int ok = 1;
    FmfFile f = Load(c.bytes, &ok);
    EXPECT_EQ(ok, 0) << c.name;
    EXPECT_TRUE(f.cells.empty()) << c.name;
    EXPECT_EQ(FmfCell(&f, 0, 0, 0), -1) << c.name;
  }
  int ok = 0;
  Load(good, &ok);
  EXPECT_EQ(ok, 1);
  // A body longer than the header says is fine: only data_size bytes are read.
  good.push_back(9);
  FmfFile f = Load(good, &ok);
  EXPECT_EQ(ok, 1);
  // The cells keep exactly the declared 24 bytes; the extra byte is dropped.
  EXPECT_EQ(f.cells.size(), 24u);
}

// A path that can't be opened fails the same way a malformed file does: 0 and no cells.
TEST(MapFmf, MissingFileFails) {
  FmfFile f;
  EXPECT_EQ(LoadFmf(&f, "no/such/dir/map99.fmf"), 0);
  EXPECT_TRUE(f.cells.empty());
}

}  // namespace
