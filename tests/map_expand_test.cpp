// Expanding a room map into the grids: events, attributes, points, doors,
// zones, the timed-cell list and the scroll region.
#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core_folder.h"
#include "lib/fmf_writer.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

constexpr int kEvents = 4;
constexpr int kAttrs = 3;

FmfBuilder Room(int w, int h, int layers = 5) {
  FmfBuilder b = FmfNew(w, h, layers, 16, 0);
  FmfFillLayer(&b, 0, FMF_EMPTY_16);
  FmfFillLayer(&b, 1, FMF_EMPTY_16);
  return b;
}

RoomLimits Expand(const FmfBuilder& b, int entry_door = -7, int keep = 0) {
  std::vector<uint8_t> bytes = FmfBytes(b);
  FmfFile f;
  EXPECT_EQ(LoadFmfFromMemory(&f, bytes.data(), bytes.size()), 1);
  RoomLimits limits{};
  ExpandRoomMap(&f, entry_door, keep, &limits);
  return limits;
}

const StageMap& M() { return g_stage_map; }

TEST(MapExpand, ChipLayersAndEnemyCodes) {
  FmfBuilder b = Room(30, 16);
  FmfSetChip(&b, 0, 1, 1, 21);
  FmfSetChip(&b, 1, 2, 1, 300);
  FmfSetChip(&b, 2, 3, 1, 65);  // enemy code = chip - 1
  Expand(b);
  EXPECT_EQ(M().back_chips[1][1], 21);
  EXPECT_EQ(M().back_chips[1][2], -1);
  EXPECT_EQ(M().front_chips[1][2], 300);
  EXPECT_EQ(M().enemy_codes[1][3], 64);
  EXPECT_EQ(M().enemy_codes[1][4], -1);  // chip 0: no enemy
  EXPECT_EQ(M().width, 30);
  EXPECT_EQ(M().height, 16);
  // Cells beyond the map keep their reset values.
  EXPECT_EQ(M().back_chips[1][30], -1);
  EXPECT_EQ(M().enemy_codes[16][0], -1);

  // A map of two layers has no enemy layer: every cell reads -1 there,
  // which decodes to enemy code -2.
  Expand(Room(30, 16, 2));
  EXPECT_EQ(M().enemy_codes[0][0], -2);
  EXPECT_EQ(M().enemy_codes[15][29], -2);
  EXPECT_EQ(M().events[0][0], -1);
}

TEST(MapExpand, EventTable) {
  struct Case {
    int code;
    int tx, ty;    // cell expected to change
    int param;     // spawn param there
    bool listed;   // appended to the timed-cell list
  } cases[] = {
      {1, 10, 5, 1, true},     {2, 11, 5, 1, true},     {3, 10, 6, 1, true},
      {4, 9, 5, 1, true},      {5, 10, 4, 1, true},     {6, 10, 5, 2, true},
      {7, 11, 5, 2, true},     {8, 10, 6, 2, true},     {9, 9, 5, 2, true},
      {10, 10, 4, 2, true},    {17, 10, 5, 1000, false}, {18, 11, 5, 1000, false},
      {21, 10, 4, 1000, false}, {22, 10, 5, 2000, false}, {26, 10, 4, 2000, false},
  };
  for (const Case& c : cases) {
    FmfBuilder b = Room(30, 16);
    FmfSetChip(&b, kEvents, 10, 5, c.code);
    Expand(b);
    EXPECT_EQ(M().spawn_params[c.ty][c.tx], c.param) << "code " << c.code;
    EXPECT_EQ(M().timed_cell_count, c.listed ? 1 : 0) << "code " << c.code;
    if (c.listed) {
      EXPECT_EQ(M().timed_cell_cols[0], c.tx);
      EXPECT_EQ(M().timed_cell_rows[0], c.ty);
    }
  }

  FmfBuilder b = Room(30, 16);
  FmfSetChip(&b, kEvents, 1, 1, 33);
  FmfSetChip(&b, kEvents, 2, 1, 47);
  FmfSetChip(&b, kEvents, 3, 1, 48);
  FmfSetChip(&b, kEvents, 4, 1, 79);
  FmfSetChip(&b, kEvents, 5, 1, 80);
  FmfSetRaw(&b, kEvents, 6, 1, 255);     // raw value (column 255): door 175
  FmfSetRaw(&b, kEvents, 7, 1, 0x0110);  // raw 272: not a code
  FmfSetChip(&b, kEvents, 8, 1, 14);
  FmfSetChip(&b, kEvents, 9, 3, 15);
  Expand(b);
  EXPECT_EQ(M().enemy_hints[1][1], 1);
  EXPECT_EQ(M().enemy_hints[1][2], 15);
  EXPECT_EQ(M().directions[1][3], 0);
  EXPECT_EQ(M().directions[1][4], 31);
  EXPECT_EQ(M().door_codes[1][5], 0);
  EXPECT_EQ(M().door_codes[1][6], 175);
  EXPECT_EQ(M().door_codes[1][7], -1);
  EXPECT_EQ(M().enemy_hints[1][7], 0);
  EXPECT_EQ(M().loop_left, 8);
  EXPECT_EQ(M().loop_top, 1);
  EXPECT_EQ(M().loop_right, 9);
  EXPECT_EQ(M().loop_bottom, 3);
}

// Neighbour events at the map's edges point outside it and do nothing.
TEST(MapExpand, EdgeNeighbourEventsDoNothing) {
  FmfBuilder b = Room(30, 16);
  FmfSetChip(&b, kEvents, 0, 0, 4);    // left of column 0
  FmfSetChip(&b, kEvents, 5, 0, 5);    // above row 0
  FmfSetChip(&b, kEvents, 29, 3, 7);   // right of the last column
  FmfSetChip(&b, kEvents, 6, 15, 8);   // below the last row
  FmfSetChip(&b, kEvents, 0, 7, 20);   // tier, left
  Expand(b);
  EXPECT_EQ(M().timed_cell_count, 0);
  // The cells a wrapped index would have hit stay untouched.
  EXPECT_EQ(M().spawn_params[3][30], 0);
  EXPECT_EQ(M().spawn_params[4][0], 0);
  EXPECT_EQ(M().spawn_params[6][29], 0);
  EXPECT_EQ(M().spawn_params[16][6], 0);
  for (int y = 0; y < 16; y++)
    for (int x = 0; x < 30; x++) ASSERT_EQ(M().spawn_params[y][x], 0) << x << "," << y;
}

TEST(MapExpand, TimedCellListStopsAt128) {
  FmfBuilder b = Room(40, 10);
  for (int i = 0; i < 200; i++) FmfSetChip(&b, kEvents, i % 40, i / 40, 1);
  Expand(b);
  EXPECT_EQ(M().timed_cell_count, 128);
  EXPECT_EQ(M().timed_cell_cols[127], 127 % 40);
  EXPECT_EQ(M().timed_cell_rows[127], 127 / 40);
  EXPECT_EQ(M().spawn_params[4][39], 1);  // the cell itself still counts
}

TEST(MapExpand, ScrollRegion) {
  struct Case {
    int width;
    int start;  // code 12 column (or -1: none)
    int end;    // code 13 column (or -1: none)
    int scrolls_x;
    double left, right;
  } cases[] = {
      {36, -1, -1, 0, 128, 1024},   // default 4 .. w - 4: 28 wide
      {37, -1, -1, 1, 128, 1056},   // 29 wide
      {60, 2, 29, 0, 64, 960},      // region 2..30: 28
      {60, 2, 30, 1, 64, 992},      // 29
  };
  for (const Case& c : cases) {
    FmfBuilder b = Room(c.width, 16);
    if (c.start >= 0) FmfSetChip(&b, kEvents, c.start, 1, 12);
    if (c.end >= 0) FmfSetChip(&b, kEvents, c.end, 14, 13);
    RoomLimits l = Expand(b);
    EXPECT_EQ(M().scrolls_x, c.scrolls_x) << c.width << " " << c.end;
    EXPECT_EQ(l.left, c.left);
    EXPECT_EQ(l.right, c.right);
    EXPECT_EQ(M().origin_x, c.left);
    EXPECT_EQ(M().scrolls_y, 0);
  }
  // The code 12 found later in row-major order wins.
  FmfBuilder b = Room(60, 40);
  FmfSetChip(&b, kEvents, 20, 2, 12);
  FmfSetChip(&b, kEvents, 3, 5, 12);
  FmfSetChip(&b, kEvents, 50, 38, 13);
  RoomLimits l = Expand(b);
  EXPECT_EQ(l.left, 3 * 32);
  EXPECT_EQ(l.top, 5 * 32);
  EXPECT_EQ(l.right, 51 * 32);
  EXPECT_EQ(l.bottom, 39 * 32);
  EXPECT_EQ(M().origin_y, 5 * 32);
  EXPECT_EQ(M().scrolls_y, 1);  // 34 rows
}

TEST(MapExpand, ZonesFillInOrderAndAFifthIsIgnored) {
  FmfBuilder b = Room(60, 16);
  for (int i = 0; i < 5; i++) {
    FmfSetChip(&b, kEvents, 10 * i, 6 + i, 27);
    FmfSetChip(&b, kEvents, 10 * i + 5, 2, 28);
  }
  FmfSetChip(&b, kEvents, 7, 3, 29);
  FmfSetChip(&b, kEvents, 9, 3, 30);
  Expand(b);
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(M().bottom_zones[i].first_col, 10 * i);
    EXPECT_EQ(M().bottom_zones[i].limit_row, 7 + i);
    EXPECT_EQ(M().bottom_zones[i].end_col, 10 * i + 6);
  }
  EXPECT_EQ(M().top_zones[0].first_col, 7);
  EXPECT_EQ(M().top_zones[0].limit_row, 3);
  EXPECT_EQ(M().top_zones[0].end_col, 10);
  EXPECT_EQ(M().top_zones[1].limit_row, -1);
}

TEST(MapExpand, AttributeTable) {
  struct Case {
    int chip;
    int terrain, event, enemy, param;
  } cases[] = {
      {1, 1, -1, -1, 0},      {66, 66, -1, -1, 0},     {67, 0, -1, -1, 0},
      {72, 72, -1, -1, 0},    {79, 79, -1, -1, 0},     {90, 0, -1, -1, 0},
      {98, 16, 10002, -1, 0}, {113, 17, 10001, -1, 0}, {136, 0, 10008, -1, 0},
      {145, 0, 20001, 76, 600},
      {160, 0, -1, -1, 0},    {175, 0, -1, -1, 150},
      {227, 0, -1, 13, 140},  {228, 0, -1, 13, 150},
      {176, 0, -1, 76, 0},    {223, 0, -1, 76, 470},   {224, 0, -1, 204, 480},
      {239, 0, -1, 204, 630},
  };
  for (const Case& c : cases) {
    FmfBuilder b = Room(30, 16);
    FmfSetChip(&b, kAttrs, 4, 9, c.chip);
    Expand(b);
    EXPECT_EQ(M().terrain[9][4], c.terrain) << "chip " << c.chip;
    EXPECT_EQ(M().events[9][4], c.event) << "chip " << c.chip;
    EXPECT_EQ(M().enemy_codes[9][4], c.enemy) << "chip " << c.chip;
    EXPECT_EQ(M().spawn_params[9][4], c.param) << "chip " << c.chip;
  }
  FmfBuilder b = Room(30, 16);
  FmfSetChip(&b, kAttrs, 4, 9, 240);
  Expand(b);
  EXPECT_EQ(M().wrap_bg_x, 0);
  EXPECT_EQ(M().wrap_bg_y, 1);
}

TEST(MapExpand, ExitsWithADoorCode) {
  FmfBuilder b = Room(30, 16);
  FmfSetChip(&b, kAttrs, 1, 2, 138);   // right, door 5
  FmfSetChip(&b, kEvents, 1, 2, 85);
  FmfSetChip(&b, kAttrs, 2, 2, 123);   // down, hidden deep, door 0
  FmfSetChip(&b, kEvents, 2, 2, 80);
  FmfSetChip(&b, kAttrs, 3, 2, 157);   // up, hidden, door 9
  FmfSetChip(&b, kEvents, 3, 2, 89);
  Expand(b);
  EXPECT_EQ(M().events[2][1], 0);
  EXPECT_EQ(M().events[2][2], 256);
  EXPECT_EQ(M().terrain[2][2], 16);
  EXPECT_EQ(M().events[2][3], 768);
  EXPECT_EQ(M().terrain[2][3], 17);
}

// An exit chip without a door code leads where door -1 does: in area 1 the
// next stage, elsewhere map 99 of the area before. It is an exit only when
// that room's map is there; one into a missing room would stop the game.
TEST(MapExpand, ExitsWithoutADoorCodeNeedTheirRoom) {
  struct Case {
    int stage, difficulty;
    const char* room;  // the only room map in the folder, or nullptr
    bool exit;
  } cases[] = {
      {5, 1, "data_noenc/map/easy/area01/map06.fmf", true},   // the next stage is there
      {5, 1, nullptr, false},                                 // nothing after it
      {7, 1, "data_noenc/map/easy/area01/map06.fmf", false},  // a room, not the next one
      {5, 2, "data_noenc/map/hard/area01/map06.fmf", true},   // the difficulty's own set
      {5, 2, "data_noenc/map/easy/area01/map06.fmf", false},
      {0, 0, "data_noenc/map/easy/area01/map01.fmf", true},
      {305, 1, "data_noenc/map/easy/area04/map06.fmf", false},  // area 4: door -1 is stage 299
      {305, 1, "data_noenc/map/easy/area03/map99.fmf", true},
  };
  const short saved_stage = g_stage_code, saved_difficulty = g_difficulty;
  for (const Case& c : cases) {
    ScopedGameFolder folder;
    if (c.room) {
      std::string dir = c.room;
      folder.MakeDir(dir.substr(0, dir.rfind('/')).c_str());
      ASSERT_TRUE(FmfWriteFile(c.room, Room(30, 16)));
    }
    g_stage_code = (short)c.stage;
    g_difficulty = (short)c.difficulty;
    FmfBuilder b = Room(30, 16);
    FmfSetChip(&b, kAttrs, 4, 2, 141);  // up
    FmfSetChip(&b, kAttrs, 5, 2, 156);  // left, hidden
    Expand(b);
    const std::string name = std::to_string(c.stage) + " " + (c.room ? c.room : "-");
    EXPECT_EQ(M().events[2][4], c.exit ? 768 : -1) << name;
    EXPECT_EQ(M().events[2][5], c.exit ? 512 : -1) << name;
    EXPECT_EQ(M().terrain[2][5], 17) << name;  // hidden terrain either way
  }
  g_stage_code = saved_stage;
  g_difficulty = saved_difficulty;
}

TEST(MapExpand, EntryDoorChoosesTheCheckpoint) {
  FmfBuilder b = Room(30, 16);
  FmfSetChip(&b, kAttrs, 2, 3, 128);   // point 0, door 4
  FmfSetChip(&b, kEvents, 2, 3, 84);
  FmfSetChip(&b, kAttrs, 20, 3, 131);  // point 3, door 7
  FmfSetChip(&b, kEvents, 20, 3, 87);
  FmfSetChip(&b, kAttrs, 25, 3, 133);  // point 5, door 7 again: ignored
  FmfSetChip(&b, kEvents, 25, 3, 87);
  g_progress.checkpoint_index = 8;
  Expand(b, 7);
  EXPECT_EQ(g_progress.checkpoint_index, 3);
  EXPECT_EQ(M().checkpoint_x[3], 20 * 32 + 16);
  EXPECT_EQ(M().checkpoint_y[3], 3 * 32 + 16);
  EXPECT_EQ(M().checkpoint_x[5], 25 * 32 + 16);
  EXPECT_EQ(M().checkpoint_x[1], -1);
  // No door matches: point 0.
  g_progress.checkpoint_index = 8;
  Expand(b, 99);
  EXPECT_EQ(g_progress.checkpoint_index, 0);
  // Keeping the checkpoint (a death or a loaded save).
  g_progress.checkpoint_index = 5;
  Expand(b, 4, 1);
  EXPECT_EQ(g_progress.checkpoint_index, 5);
}

}  // namespace
