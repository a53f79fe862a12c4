// Fixture lines of the room recipes (stands, boxes, gates, blocks, platforms,
// turns, signs) and the map cells they compile into, read back the way the
// stage loader reads them.
#include <gtest/gtest.h>

#include <string>

#include "lib/fmf_writer.h"
#include "lib/room_recipes.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// A recipe of room 1 1 with the lines given and the rows drawn by cell(x, y).
std::string RecipeText(const std::string& lines, int width, int height, char (*cell)(int x, int y)) {
  std::string text = "room 1 1\n" + lines + "rows\n";
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) text += cell(x, y);
    text += "\n";
  }
  return text + "end\n";
}

// 28 x 14: a floor at row 13, a wall cell at (20, 12).
std::string Recipe(const std::string& lines) {
  return RecipeText("point 0 door 0\n" + lines, 28, 14, [](int x, int y) {
    if (y == 13 || (y == 12 && x == 20)) return '#';
    return y == 12 && x == 1 ? '0' : '.';
  });
}

TEST(RoomFixtures, LinesCompileToEnemyAttributeAndEventCells) {
  RoomRecipe r;
  std::string error;
  ASSERT_TRUE(ParseRoomRecipe(Recipe("stand 5 12 5 40 7\n"
                                     "box 7 12 map 41\n"
                                     "gate 9 12 2 left\n"
                                     "gate 11 12 3\n"
                                     "block 13 10\n"
                                     "platform 3 5 2 up\n"
                                     "turn 3 1 right\n"
                                     "sign 15 12 1\n"),
                              &r, &error))
      << error;
  const FmfBuilder b = CompileRoom(r);
  struct Cell {
    int layer, col, row, chip;
  } cells[] = {
      {ROOM_LAYER_ATTR, 5, 12, 176 + 5},   // stand of the machine gun
      {ROOM_LAYER_EVENT, 5, 12, 80 + 40},  // its flag as the cell's door code
      {ROOM_LAYER_EVENT, 5, 11, 80 + 7},   // the sign's message above
      {ROOM_LAYER_ATTR, 7, 12, 176 + 13},  // map box
      {ROOM_LAYER_EVENT, 7, 12, 80 + 41},
      {ROOM_LAYER_ATTR, 9, 12, 176 + 49},  // gate for two keys
      {ROOM_LAYER_EVENT, 9, 12, 48 + 8},   // standing left of its cell
      {ROOM_LAYER_ATTR, 11, 12, 176 + 50},
      {ROOM_LAYER_ENEMY, 13, 10, 64 + 13 + 1},
      {ROOM_LAYER_ENEMY, 3, 5, 64 + 14 + 1},
      {ROOM_LAYER_ATTR, 3, 5, 160 + 2},    // speed variant
      {ROOM_LAYER_EVENT, 3, 5, 48 + 12},   // leaves upward
      {ROOM_LAYER_EVENT, 3, 1, 48 + 0},
      {ROOM_LAYER_ENEMY, 15, 12, 15 + 1},
      {ROOM_LAYER_EVENT, 15, 12, 80 + 1},
  };
  for (const Cell& c : cells)
    EXPECT_EQ(FmfGetRaw(b, c.layer, c.col, c.row), FmfChipValue(c.chip))
        << "layer " << c.layer << " cell " << c.col << "," << c.row;
  // A gate right of its cell needs no direction code.
  EXPECT_NE(FmfGetRaw(b, ROOM_LAYER_EVENT, 11, 12), FmfChipValue(48));
}

TEST(RoomFixtures, BadLinesAreRefusedWithTheirLine) {
  const char* bad[] = {
      "stand 5 12 12 40\n",      // a key on a stand would run as a box
      "stand 5 12 20 40\n",      // no such item
      "stand 5 12 4 62\n",       // beyond the area flags
      "stand 20 12 4 40\n",      // on a wall cell
      "stand 1 12 4 40\n",       // on a point
      "stand 5 12 4 40\nsign 5 12 3\n",  // two door codes in one cell
      "box 7 12 gold 41\n",
      "gate 9 12 4\n",
      "gate 9 12 1 up\n",
      "platform 3 5 16 up\n",
      "platform 3 5 0 sideways\n",
      "turn 3 1\n",
      "sign 15 12 100\n",
      "block 13\n",
  };
  for (const char* line : bad) {
    RoomRecipe r;
    std::string error;
    EXPECT_FALSE(ParseRoomRecipe(Recipe(line), &r, &error)) << line;
    EXPECT_NE(error.find("line "), std::string::npos) << line;
  }
}

// 56 x 16: a floor at rows 14-15, a door at the left, a wall column at 30.
std::string WideRecipe(const std::string& lines) {
  return RecipeText("exit < left 0\npoint 0 door 0\nscroll 0 1 55 15\n" + lines, 56, 16, [](int x, int y) {
    if (y >= 14 || y == 0 || (x == 30 && y <= 9)) return '#';
    if (x == 0 && y >= 11 && y <= 13) return '<';
    return x == 2 && y == 13 ? '0' : '.';
  });
}

// Loops, zones and the spawn classes of enemy lines reach the room state as
// the stage loader builds it: the loop rectangle, the zones paired in the
// map's row order with their edges, and the listed cells with their class.
TEST(RoomFixtures, LoopsZonesAndReturningEnemiesReachTheRoomState) {
  RoomRecipe r;
  std::string error;
  ASSERT_TRUE(ParseRoomRecipe(WideRecipe("loop 0 0 39 15\n"
                                         "zone top 0 13 8\n"
                                         "zone top 14 29 0\n"
                                         "zone bottom 0 29 16\n"
                                         "zone bottom 30 55 10\n"
                                         "enemy 36 13 64 edge\n"
                                         "enemy 40 5 71 3 near\n"
                                         "enemy 44 13 65 2\n"),
                              &r, &error))
      << error;
  const std::vector<uint8_t> bytes = FmfBytes(CompileRoom(r));
  FmfFile f;
  ASSERT_EQ(LoadFmfFromMemory(&f, bytes.data(), bytes.size()), 1);
  RoomLimits limits;
  g_progress.checkpoint_index = -1;
  ExpandRoomMap(&f, 0, 0, &limits);
  const StageMap& m = g_stage_map;
  EXPECT_EQ(m.loop_left, 0);
  EXPECT_EQ(m.loop_top, 0);
  EXPECT_EQ(m.loop_right, 39);
  EXPECT_EQ(m.loop_bottom, 15);
  EXPECT_EQ(limits.top, 32.0);  // the scroll region still starts below the loop's corner
  struct Zone {
    const CameraZone* z;
    int first, end, row;
  } zones[] = {
      {&m.top_zones[0], 14, 30, 0},  // found first: its corners lie in row 0
      {&m.top_zones[1], 0, 14, 8},
      {&m.bottom_zones[0], 30, 56, 10},
      {&m.bottom_zones[1], 0, 30, 16},
  };
  for (const Zone& z : zones) {
    EXPECT_EQ(z.z->first_col, z.first);
    EXPECT_EQ(z.z->end_col, z.end);
    EXPECT_EQ(z.z->limit_row, z.row);
  }
  EXPECT_EQ(m.top_zones[2].limit_row, -1);
  EXPECT_EQ(m.bottom_zones[2].limit_row, -1);
  // the walker appears at the view's edge ring, the flier near the view;
  // both cells are listed and count down; the gunner spawns at the room start
  EXPECT_EQ(m.spawn_params[13][36], 1);
  EXPECT_EQ(m.spawn_params[5][40], 32);
  EXPECT_EQ(m.spawn_params[13][44], 20);
  ASSERT_EQ(m.timed_cell_count, 2);
  EXPECT_EQ(m.timed_cell_cols[0], 40);  // listed in the map's row order
  EXPECT_EQ(m.timed_cell_rows[0], 5);
  EXPECT_EQ(m.timed_cell_cols[1], 36);
  // The back wall repeats with the loop's shift of 12 cells from its first
  // cell on: the wrap shows the same wall.
  const FmfBuilder b = CompileRoom(r);
  for (int x = 12; x < 56; x++) {
    for (int y = 10; y < 14; y++) {
      if (x == 30 || x - 12 == 30 || x - 12 == 0) continue;  // walls and the door have no back wall
      EXPECT_EQ(FmfGetRaw(b, ROOM_LAYER_BACK, x, y), FmfGetRaw(b, ROOM_LAYER_BACK, x - 12, y)) << x << "," << y;
    }
  }
}

TEST(RoomFixtures, BadLoopsAndZonesAreRefused) {
  const char* bad[] = {
      "loop 0 0 27 13\n",                          // one view only: it would never move
      "loop 0 0 56 15\n",                          // beyond the room
      "loop 0 2 39 14\n",                          // lower than a view
      "zone top 0 13 16\n",                        // no row 16 for a top edge
      "zone bottom 0 13 0\n",                      // a bottom edge at the room's top
      "zone left 0 13 8\n",
      "zone top 10 5 4\n",                         // last before first
      "zone top 0 40 4\nzone top 10 20 4\n",      // nested in one row: they would pair wrongly
      "zone top 0 1 2\nzone top 2 3 3\nzone top 4 5 4\nzone top 6 7 5\nzone top 8 9 6\n",
      "zone top 0 13 13\n",                        // its corner would be the point's cell
      "zone top 0 13 1\n",                         // its corner would be the scroll region's
      "enemy 40 5 71 far\n",
      "enemy 40 5 71 0 edge near\n",
      "enemy 2 13 64 edge\n",                      // the class goes on the enemy's empty cell
  };
  for (const char* line : bad) {
    RoomRecipe r;
    std::string error;
    EXPECT_FALSE(ParseRoomRecipe(WideRecipe(line), &r, &error)) << line;
    EXPECT_NE(error.find("line "), std::string::npos) << line;
  }
}

}  // namespace
