// Fixture lines of the room recipes (stands, boxes, gates, blocks, platforms,
// turns, signs) and the map cells they compile into, read back the way the
// stage loader reads them.
#include <gtest/gtest.h>

#include <string>

#include "lib/room_recipes.h"

namespace {

// 28 x 14: a floor at row 13, a wall cell at (20, 12).
std::string Recipe(const std::string& lines) {
  std::string text = "room 1 1\npoint 0 door 0\n" + lines + "rows\n";
  for (int y = 0; y < 14; y++) {
    std::string row(28, y == 13 ? '#' : '.');
    if (y == 12) {
      row[1] = '0';
      row[20] = '#';
    }
    text += row + "\n";
  }
  return text + "end\n";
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

}  // namespace
