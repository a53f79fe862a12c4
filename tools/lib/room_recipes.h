// Room recipes: readable text descriptions of rooms (tools/rooms/), compiled
// into the room maps, the area maps and the background maps of the sample
// data set. Shared by the data generator and the tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "lib/fmf_writer.h"

struct RecipeExit {
  int direction;  // 0 right, 1 down, 2 left, 3 up
  int door;
};

struct RecipePoint {
  int door;       // -1: no door code
  bool terminal;  // a save terminal stands there
};

struct RecipeCell {
  int layer;
  int col, row;
  int chip;
  bool marker = false;  // a loop or zone corner: may lie on a wall cell
};

struct RecipeZone {
  bool top;       // a top zone holds the view's top edge, a bottom zone its bottom edge
  int first, last;  // the player's cells: first * 32 < x <= (last + 1) * 32
  int row;        // the edge, in cells from the top of the room
};

struct RoomRecipe {
  int area = 0;
  int map = 0;
  bool easy_variant = false;
  int width = 0, height = 0;
  std::vector<std::string> rows;
  std::map<char, RecipeExit> exits;
  std::map<int, RecipePoint> points;
  int scroll[4] = {-1, -1, -1, -1};  // left, top, right, bottom cells (inclusive)
  int loop[4] = {-1, -1, -1, -1};    // left, top, right, bottom cells (inclusive), -1 none
  std::vector<RecipeZone> zones;
  std::vector<RecipeCell> cells;     // enemy, attr, event, back and front lines
};

// Map layers of a room.
enum {
  ROOM_LAYER_BACK = 0,
  ROOM_LAYER_FRONT = 1,
  ROOM_LAYER_ENEMY = 2,
  ROOM_LAYER_ATTR = 3,
  ROOM_LAYER_EVENT = 4,
};

// Besides the rows and the room, exit, point and scroll lines, a recipe may
// place cells directly (enemy COL ROW CODE [VARIANT] [edge|near], attr,
// event, back, front), map fixtures by name: stand, box, gate, block,
// platform, turn and sign, a looping part (loop) and camera zones (zone)
// (see room_recipes.cpp). Attribute and event values go on empty cells only,
// one value per cell; the corners of loops and zones may lie on walls.
bool ParseRoomRecipe(const std::string& text, RoomRecipe* out, std::string* error);
FmfBuilder CompileRoom(const RoomRecipe& recipe);

// Every recipe under dir (areaNN/mapMM.txt and mapMMe.txt; a recipe in
// dir/hard/areaNN/ replaces the shared one for the hard set). set_hard
// selects the hard overrides.
bool LoadRoomRecipes(const std::string& dir, bool set_hard, std::vector<RoomRecipe>* out,
                     std::string* error);

// Area grid of one area and set: pictures, overlays and room numbers.
FmfBuilder BuildAreaMap(const std::vector<RoomRecipe>& rooms, int area);
// Background map of an area and style: three layers of 64-px tiles.
FmfBuilder BuildBackgroundMap(int area, int style);

// Writes every map file under out_dir/data_noenc/map/. Returns false with a
// message on a bad recipe or a failed write.
bool WriteAllMaps(const std::string& recipe_dir, const std::string& out_dir, std::string* error);

// The recipe folder: $GLIMSPARK_ROOMS, else tools/rooms/ of the source tree.
std::string DefaultRecipeDir();
