// Progress: area flags, the checkpoint copy, the area map and the map
// completion.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/globals.h"
#include "lib/fmf_writer.h"
#include "player/player.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace fs = std::filesystem;

namespace {

TEST(Progress, AreaFlags) {
  StartNewGame();
  g_area = 2;
  struct Case {
    int n;
    int word;
    uint32_t bit;
  } cases[] = {{0, 0, 1u << 1}, {30, 0, 1u << 31}, {31, 1, 1u << 1}, {61, 1, 1u << 31}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsAreaFlagSet(c.n), 0);
    SetAreaFlag(c.n);
    EXPECT_EQ(IsAreaFlagSet(c.n), 1) << c.n;
    EXPECT_NE(g_progress.area_flags[1][c.word] & c.bit, 0u) << c.n;
  }
  EXPECT_EQ(g_progress.area_flags[1][0], 0x80000002u);
  EXPECT_EQ(g_progress.area_flags[1][1], 0x80000002u);
  // Outside 0..61 nothing is set and nothing reads as set.
  SetAreaFlag(-1);
  SetAreaFlag(62);
  EXPECT_EQ(IsAreaFlagSet(-1), 0);
  EXPECT_EQ(IsAreaFlagSet(62), 0);
  EXPECT_EQ(g_progress.area_flags[1][0], 0x80000002u);
  EXPECT_EQ(g_progress.area_flags[1][1], 0x80000002u);
  // Flags belong to the loaded area.
  g_area = 3;
  EXPECT_EQ(IsAreaFlagSet(30), 0);
  EXPECT_EQ(g_progress.area_flags[0][0] | g_progress.area_flags[2][1], 0u);
}

TEST(Progress, NewGameValues) {
  g_progress.hp = 5;
  StartNewGame();
  EXPECT_EQ(g_progress.hp, 300);
  EXPECT_EQ(g_progress.max_energy, 30);
  EXPECT_EQ(g_progress.weapon, 1);
  EXPECT_EQ(g_progress.weapon_level[1], 0);
  EXPECT_EQ(g_progress.weapon_level[0], -1);
  EXPECT_EQ(g_progress.weapon_level[7], -1);
  EXPECT_EQ(g_player.facing, 3);
  EXPECT_EQ(g_player.hit_offset_y[2], -14);
  EXPECT_EQ(g_stage_code, 0);
  EXPECT_EQ(g_checkpoint.hp, 300);
}

TEST(Progress, CheckpointRoundTrip) {
  StartNewGame();
  g_area = 1;
  g_stage_code = 12;
  g_progress.hp = 250;
  g_progress.checkpoint_index = 3;
  g_progress.weapon_level[4] = 2;
  g_progress.visited[0][7][2] = 1;
  g_player.facing = 1;
  g_progress.play_time_frames = 1000;
  StoreCheckpoint();
  EXPECT_EQ(g_checkpoint.stage_code, 12);

  g_stage_code = 13;
  g_progress.hp = 20;
  g_progress.weapon_level[4] = -1;
  g_progress.visited[0][8][2] = 1;
  g_progress.checkpoint_index = 0;
  g_player.facing = 3;
  g_progress.drop_bonus = 7;
  g_progress.play_time_frames = 1500;
  RestoreCheckpoint();
  EXPECT_EQ(g_stage_code, 12);
  EXPECT_EQ(g_progress.hp, 250);
  EXPECT_EQ(g_progress.weapon_level[4], 2);
  EXPECT_EQ(g_progress.visited[0][7][2], 1);
  EXPECT_EQ(g_progress.visited[0][8][2], 0);
  EXPECT_EQ(g_progress.checkpoint_index, 3);
  EXPECT_EQ(g_player.facing, 1);
  EXPECT_EQ(g_progress.drop_bonus, 45);
  EXPECT_EQ(g_progress.play_time_frames, 1500u);  // time before a death counts

  // A checkpoint index from a bad save is not used as it stands.
  g_checkpoint.checkpoint_index = 40;
  RestoreCheckpoint();
  EXPECT_EQ(g_progress.checkpoint_index, 0);
}

TEST(Progress, DropBonusRule) {
  struct Case {
    int stored_stage, stage, bonus, expected;
  } cases[] = {
      {12, 13, 10, 30},  // a new stage raises a low bonus to 30
      {12, 13, 40, 40},  // a higher one stays
      {12, 12, 10, 10},  // the same stage leaves it
      {0, 1, 10, 10},    // a stored stage of 0 counts as stage 1
  };
  for (const Case& c : cases) {
    StartNewGame();
    g_checkpoint.stage_code = (short)c.stored_stage;
    g_stage_code = (short)c.stage;
    g_progress.drop_bonus = c.bonus;
    StoreCheckpoint();
    EXPECT_EQ(g_progress.drop_bonus, c.expected) << c.stored_stage << "->" << c.stage;
  }
}

class AreaMapFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof(cwd)), nullptr);
    old_cwd_ = cwd;
    dir_ = std::string(GLIMSPARK_BINARY_DIR) + "/test_area_maps_" + std::to_string(getpid());
    fs::remove_all(dir_);
    for (int a = 1; a <= 6; a++) fs::create_directories(AreaDir(a));
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    g_difficulty = 1;
    StartNewGame();
  }
  void TearDown() override {
    EXPECT_EQ(chdir(old_cwd_.c_str()), 0);
    fs::remove_all(dir_);
  }
  std::string AreaDir(int a) {
    char sub[48];
    snprintf(sub, sizeof(sub), "/data_noenc/map/easy/area%02d", a);
    return dir_ + sub;
  }
  // An area grid with `rooms` room cells in row 2 from column 1 on.
  void WriteArea(int a, int rooms) {
    FmfBuilder b = FmfNew(50, 25, 3, 16, FMF_EMPTY_16);
    for (int i = 0; i < rooms; i++) {
      FmfSetRaw(&b, 0, 1 + i, 2, 0x0102);  // picture 8 + 2 = 10
      FmfSetChip(&b, 2, 1 + i, 2, 20 + i);
    }
    ASSERT_TRUE(FmfWriteFile(AreaDir(a) + "/areamap.fmf", b));
  }
  std::string old_cwd_, dir_;
};

TEST_F(AreaMapFiles, CompletionIsTheMeanOfTheSixAreas) {
  const int rooms[6] = {4, 3, 0, 7, 1, 2};
  const int visited[6] = {1, 3, 0, 2, 0, 1};
  for (int a = 1; a <= 6; a++) {
    WriteArea(a, rooms[a - 1]);
    for (int i = 0; i < visited[a - 1]; i++) g_progress.visited[a - 1][1 + i][2] = 1;
  }
  // A visited flag outside any room does not count.
  g_progress.visited[0][40][20] = 1;
  // 25 + 100 + 0 (no rooms) + 28 + 0 + 50 = 203 -> 33
  EXPECT_EQ(GetMapCompletionPercent(0), 33);
  EXPECT_EQ(GetMapCompletionPercent(1), 0);  // the checkpoint copy has nothing visited
  StoreCheckpoint();
  EXPECT_EQ(GetMapCompletionPercent(1), 33);
}

TEST_F(AreaMapFiles, CellConversionAndBadFiles) {
  FmfBuilder b = FmfNew(50, 25, 3, 16, FMF_EMPTY_16);
  FmfSetRaw(&b, 0, 0, 0, 0x0103);  // row 1, column 3 -> picture 11
  FmfSetRaw(&b, 0, 1, 0, 0x0109);  // column 9: right half, no picture
  FmfSetRaw(&b, 0, 2, 0, 0x1001);  // row 16 -> 129: beyond the sheet
  FmfSetRaw(&b, 1, 0, 0, 0x1002);  // overlays keep any number
  FmfSetChip(&b, 2, 3, 4, 17);
  ASSERT_TRUE(FmfWriteFile(AreaDir(2) + "/areamap.fmf", b));
  ASSERT_EQ(LoadAreaMap(2), 1);
  EXPECT_EQ(g_area_map.width, 50);
  EXPECT_EQ(g_area_map.pictures[0], 11);
  EXPECT_EQ(g_area_map.pictures[1], -1);
  EXPECT_EQ(g_area_map.pictures[2], -1);
  EXPECT_EQ(g_area_map.overlays[0], 130);
  EXPECT_EQ(g_area_map.overlays[1], -1);
  EXPECT_EQ(g_area_map.room_numbers[4 * 50 + 3], 17);

  // A missing file leaves the grids alone.
  EXPECT_EQ(LoadAreaMap(4), 0);
  EXPECT_EQ(g_area_map.pictures[0], 11);
  EXPECT_EQ(g_area_map.room_numbers[4 * 50 + 3], 17);

  // Drawing with overlays and pictures past their sheets stays inside them.
  g_area = 2;
  g_progress.has_area_map[1] = 1;
  g_area_map.pictures[5] = 126;  // + 4 passes the 128-cell sheet
  g_area_map.room_col = 0;
  g_area_map.room_row = 0;
  g_player.x = 10;
  g_player.y = 10;
  g_stage_exit = 0;
  DrawMinimap();
  DrawAreaMapScreen();
  g_area_map.room_col = 49;  // the player at the grid's right edge
  g_area_map.room_row = 24;
  DrawMinimap();
}

// Room numbers are row x 16 + column of the cell, whatever the column: an
// 8-bit map numbers rooms by the byte itself, and a column of 16 or more is
// no reason to lose the room.
TEST_F(AreaMapFiles, RoomNumbersTakeEveryColumn) {
  struct Case {
    int bits;
    uint16_t cell;
    int room;
  } cases[] = {{8, 20, 20},         {8, 15, 15},         {8, FMF_EMPTY_8, 255}, {16, 0x0003, 3},
               {16, 0x0110, 32},    {16, 0x0205, 37},    {16, FMF_EMPTY_16, 255}};
  for (const Case& c : cases) {
    FmfBuilder b = FmfNew(50, 25, 3, c.bits, c.bits == 8 ? FMF_EMPTY_8 : FMF_EMPTY_16);
    FmfSetRaw(&b, 2, 7, 3, c.cell);
    ASSERT_TRUE(FmfWriteFile(AreaDir(5) + "/areamap.fmf", b));
    ASSERT_EQ(LoadAreaMap(5), 1);
    EXPECT_EQ(g_area_map.room_numbers[3 * 50 + 7], c.room) << c.bits << " bits, cell " << c.cell;
  }
}

// A map larger than the grid gives its first 25 rows of 50 cells; the size
// kept is the grid's, so nothing reads past it.
TEST_F(AreaMapFiles, LargerMapsGiveTheirFirstRowsAndColumns) {
  struct Case {
    int width, height, kept_width, kept_height;
  } cases[] = {{51, 25, 50, 25}, {60, 30, 50, 25}, {20, 40, 20, 25}, {50, 25, 50, 25}};
  for (const Case& c : cases) {
    FmfBuilder b = FmfNew(c.width, c.height, 3, 16, FMF_EMPTY_16);
    for (int y = 0; y < c.height; y++)
      for (int x = 0; x < c.width; x++) {
        FmfSetRaw(&b, 0, x, y, 0x0102);  // picture 10
        FmfSetChip(&b, 2, x, y, y * 100 + x);
      }
    ASSERT_TRUE(FmfWriteFile(AreaDir(3) + "/areamap.fmf", b));
    ASSERT_EQ(LoadAreaMap(3), 1) << c.width << "x" << c.height;
    EXPECT_EQ(g_area_map.width, c.kept_width);
    EXPECT_EQ(g_area_map.height, c.kept_height);
    const int last = (c.kept_height - 1) * 50 + c.kept_width - 1;
    EXPECT_EQ(g_area_map.pictures[last], 10);
    EXPECT_EQ(g_area_map.room_numbers[last], (c.kept_height - 1) * 100 + c.kept_width - 1);
    EXPECT_EQ(g_area_map.pictures[50 * 25 - 1], c.kept_width == 50 ? 10 : -1);
    // the player in the last kept cell: both maps stay inside the grid
    g_area = 3;
    g_area_map.room_col = (short)(c.kept_width - 1);
    g_area_map.room_row = (short)(c.kept_height - 1);
    DrawMinimap();
    DrawAreaMapScreen();
  }
}

}  // namespace
