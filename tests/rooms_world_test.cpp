// The whole world of the generated maps: every exit leads to a room that
// exists and has the entry door the tables expect, every room is reachable
// from stage 1, and the ending room is reached.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <queue>
#include <set>
#include <string>

#include <unistd.h>

#include "lib/room_recipes.h"
#include "world/progress.h"
#include "world/rooms.h"
#include "world/stage_map.h"

namespace fs = std::filesystem;

namespace {

// Generates every map once per process and returns the folder holding them; the static string is
// empty only until the first call sets it. The folder name carries the pid, so test processes
// running side by side never share or delete each other's maps.
const std::string& GeneratedData() {
  static std::string dir;
  if (dir.empty()) {
    // one folder per process: ctest runs the tests in parallel processes
    dir = std::string(GLIMSPARK_BINARY_DIR) + "/test_rooms_world_" + std::to_string(getpid());
    // Clears whatever an earlier process with the same pid left behind, so the maps are always
    // written into an empty folder.
    fs::remove_all(dir);
    // At exit, GeneratedData only returns the already-set path without generating again. The
    // error_code overload makes a failed removal quiet instead of throwing during shutdown.
    atexit([] {
      std::error_code ec;
      fs::remove_all(GeneratedData(), ec);
    });
    std::string error;
    // The path is set before generation, so a failure is recorded once and not retried. Later
    // callers get the same folder, and their room loads fail on the missing files.
    bool ok = WriteAllMaps(std::string(GLIMSPARK_SOURCE_DIR) + "/tools/rooms", dir, &error);
    EXPECT_TRUE(ok) << error;
  }
  return dir;
}

// True only when the file at the generated folder plus RoomMapPath's relative path loads with
// result 1 and fits in MAP_MAX_WIDTH by MAP_MAX_HEIGHT.
bool LoadRoom(int code, int difficulty, FmfFile* f) {
  char rel[96];
  RoomMapPath(code, difficulty, rel, sizeof(rel));
  return LoadFmf(f, (GeneratedData() + "/" + rel).c_str()) == 1 &&
         FmfFits(f, MAP_MAX_WIDTH, MAP_MAX_HEIGHT);
}

struct Exit {
  int door;
  int direction;
};

// Ways that go one way only: a room entered from `from` cannot reach its
// exit of door `door` (the descent platform of 323 goes down once and stays
// at the bottom, so a player coming up from 324 never gets back to 322).
struct OneWay {
  int stage, from, door;
};
// The only one-way passage known to the walk. A room entered from 324 does not follow its door 22.
constexpr OneWay kOneWay[] = {{323, 324, 22}};

// Linear scan of kOneWay. An exit is barred only when stage, predecessor and door all match one
// entry.
bool BarredExit(int code, int previous, int door) {
  for (const OneWay& w : kOneWay)
    if (w.stage == code && w.from == previous && w.door == door) return true;
  return false;
}

// Breadth-first walk from stage 1 over (room, previous room) pairs. A pair is the unit because the
// entry door and the one-way bars depend on where the player came from. One room can therefore be
// expanded once per distinct neighbour, while `seen` collects plain room codes.
void WalkWorld(int difficulty) {
  SCOPED_TRACE("difficulty " + std::to_string(difficulty));
  std::set<int> seen;
  std::queue<std::pair<int, int>> todo;  // (stage, previous stage)
  std::set<std::pair<int, int>> entered;
  todo.push({1, 0});
  while (!todo.empty()) {
    auto [code, previous] = todo.front();
    todo.pop();
    // Skips only an exact repeat of room and predecessor. Entering 323 from 322 and from 324 are
    // both checked.
    if (!entered.insert({code, previous}).second) continue;
    seen.insert(code);
    FmfFile f;
    ASSERT_TRUE(LoadRoom(code, difficulty, &f)) << "room " << code << " from " << previous;
    int door = EntryDoorCodeFrom(code, previous);
    RoomLimits limits;
    // Set to -1 first, so the ASSERT_GE below proves that ExpandRoomMap chose a checkpoint for
    // this entry instead of passing on a value left by the previous room.
    g_progress.checkpoint_index = -1;
    ExpandRoomMap(&f, door, 0, &limits);
    // The entry door has its point.
    bool found = false;
    // Looks for a cell whose event is 10000 or more and whose door code equals the entry door
    // computed from the predecessor.
    for (int y = 0; y < g_stage_map.height && !found; y++)
      for (int x = 0; x < g_stage_map.width && !found; x++)
        found = g_stage_map.events[y][x] >= 10000 && g_stage_map.door_codes[y][x] == door;
    EXPECT_TRUE(found) << "room " << code << " entered from " << previous << " has no point for door " << door;
    int k = g_progress.checkpoint_index;
    ASSERT_GE(k, 0);
    EXPECT_GE(g_stage_map.checkpoint_x[k], 0) << "room " << code;
    // At least one view, with a scroll region.
    EXPECT_GE(g_stage_map.width, 28);
    EXPECT_GE(g_stage_map.height, 14);
    // The scroll limits may span at most the map width in pixels at 32 per cell. The narrowest
    // allowed map, 28 cells, gives 896.
    EXPECT_LE(limits.right - limits.left, g_stage_map.width * 32);
    // Follow every exit.
    std::set<int> doors;
    for (int y = 0; y < g_stage_map.height; y++) {
      for (int x = 0; x < g_stage_map.width; x++) {
        int e = g_stage_map.events[y][x];
        // Cells with event 0, 256, 512 or 768 count as exits here. Their door codes go into a set,
        // so a door drawn over several cells is followed once.
        if (e == 0 || e == 256 || e == 512 || e == 768) {
          ASSERT_GE(g_stage_map.door_codes[y][x], 0);
          doors.insert(g_stage_map.door_codes[y][x]);
        }
      }
    }
    for (int d : doors) {
      if (BarredExit(code, previous, d)) continue;
      // Every exit must name a real room. Destination 101 would end the game from an ordinary
      // door, so it is refused.
      int dest = ExitDestinationFrom(code, d);
      ASSERT_GT(dest, 0);
      ASSERT_NE(dest, 101) << "room " << code << " door " << d << " ends the game";
      // The current room goes in as predecessor, so the destination's entry door is looked up for
      // this way in.
      todo.push({dest, code});
    }
  }
  // Every room of the set is reached.
  for (int area = 1; area <= 6; area++) {
    for (int map = 0; map < 100; map++) {
      int code = (area - 1) * 100 + map;
      FmfFile f;
      char rel[96];
      RoomMapPath(code, difficulty, rel, sizeof(rel));
      if (!fs::exists(GeneratedData() + "/" + rel)) continue;
      EXPECT_TRUE(seen.count(code)) << "room " << code << " cannot be reached";
    }
  }
  EXPECT_TRUE(seen.count(526)) << "the ending room cannot be reached";
  EXPECT_FALSE(seen.count(101));
  // More than 100 distinct rooms guards against a walk that stopped early yet still touched 526.
  EXPECT_GT(seen.size(), 100u);
}

TEST(RoomsWorld, EveryRoomIsReachableOnEveryDifficulty) {
  for (int difficulty = 0; difficulty <= 2; difficulty++) WalkWorld(difficulty);
}

TEST(RoomsWorld, BackgroundsAndAreaMapsExist) {
  // Uses the difficulty-1 set to find existing rooms. The area passed is code / 100 + 1, so 412
  // uses area 5, together with the room's background style.
  for (int code = 1; code < 600; code++) {
    char rel[96];
    RoomMapPath(code, 1, rel, sizeof(rel));
    if (!fs::exists(GeneratedData() + "/" + rel)) continue;
    BackgroundMapPath(code / 100 + 1, BackgroundStyleOf(code), rel, sizeof(rel));
    FmfFile f;
    EXPECT_EQ(LoadFmf(&f, (GeneratedData() + "/" + rel).c_str()), 1) << rel;
    EXPECT_TRUE(FmfFits(&f, BG_MAX_WIDTH, BG_MAX_HEIGHT));
  }
  // Every room of an area is placed on its area grid.
  for (int hard = 0; hard <= 1; hard++) {
    for (int area = 1; area <= 6; area++) {
      char rel[96];
      snprintf(rel, sizeof(rel), "data_noenc/map/%s/area%02d/areamap.fmf", hard ? "hard" : "easy", area);
      FmfFile f;
      ASSERT_EQ(LoadFmf(&f, (GeneratedData() + "/" + rel).c_str()), 1) << rel;
      std::set<int> placed;
      for (int y = 0; y < 25; y++)
        for (int x = 0; x < 50; x++) placed.insert(FmfChip(FmfCell(&f, 2, x, y)));
      for (int map = 0; map < 100; map++) {
        RoomMapPath((area - 1) * 100 + map, hard ? 2 : 1, rel, sizeof(rel));
        if (fs::exists(GeneratedData() + "/" + rel)) {
          EXPECT_TRUE(placed.count(map)) << "area " << area << " map " << map;
        }
      }
    }
  }
}

TEST(RoomsWorld, RecipeErrorsAreReported) {
  struct Case {
    const char* text;
    const char* why;
  } cases[] = {
      {"room 1 1\nrows\n" "############################\n" "end\n", "too small"},
      {"room 1 1\nrows\n#\n", "no end"},
      {"room 1 1\nexit > right -1\nrows\n#\nend\n", "exit without a door"},
      {"room 1 1\nbogus 1\n", "unknown line"},
  };
  // Each malformed recipe must be refused with a non-empty error text, so a bad file is always
  // explained.
  for (const Case& c : cases) {
    RoomRecipe r;
    std::string error;
    EXPECT_FALSE(ParseRoomRecipe(c.text, &r, &error)) << c.why;
    EXPECT_FALSE(error.empty());
  }
  std::string rows;
  // Fourteen rows of 27 characters plus a Q, so each row is 28 wide. Row 13 is all '#', row 12 is
  // '5's, the rest are '.', and every row ends in a Q at column 27.
  for (int y = 0; y < 14; y++) rows += std::string(28, y == 13 ? '#' : (y == 12 ? '5' : '.')).substr(0, 27) + "Q\n";
  RoomRecipe r;
  std::string error;
  // The grid uses Q and 5 without any line defining them. The next parse adds an exit for Q and a
  // door-2 point for 5, plus one enemy.
  EXPECT_FALSE(ParseRoomRecipe("room 1 1\nrows\n" + rows + "end\n", &r, &error));  // Q and 5 undefined
  EXPECT_TRUE(ParseRoomRecipe("room 1 1\nexit Q right 2\npoint 5 door 2\nenemy 3 4 12 2\nrows\n" + rows + "end\n",
                              &r, &error))
      << error;
  // Compiles the accepted recipe and checks the chip values written at the enemy's cell (3, 4) and
  // at the top Q in column 27 on the enemy, attribute and event layers.
  FmfBuilder b = CompileRoom(r);
  EXPECT_EQ(FmfGetRaw(b, ROOM_LAYER_ENEMY, 3, 4), FmfChipValue(13));
  EXPECT_EQ(FmfGetRaw(b, ROOM_LAYER_ATTR, 3, 4), FmfChipValue(162));
  EXPECT_EQ(FmfGetRaw(b, ROOM_LAYER_ATTR, 27, 0), FmfChipValue(138));
  EXPECT_EQ(FmfGetRaw(b, ROOM_LAYER_EVENT, 27, 0), FmfChipValue(82));
}

}  // namespace

namespace {

// A minimal valid room: 14 rows of the given width, a floor of '#' on row 13 and the door-0 point
// '0' at column 2 of row 12. The map number goes in the room line, and `variant` marks it as the
// easy variant.
std::string PlainRoom(int map, int width, bool variant) {
  std::string text = "room 1 " + std::to_string(map) + (variant ? " easy-variant" : "") + "\npoint 0 door 0\nrows\n";
  for (int y = 0; y < 14; y++) {
    std::string row(width, y == 13 ? '#' : '.');
    if (y == 12) row[2] = '0';
    text += row + "\n";
  }
  return text + "end\n";
}

// A recipe under hard/ replaces the shared one in the hard set only, and
// the EASY variants stay out of the hard set.
TEST(RoomsWorld, HardRecipesOverrideTheSharedOnes) {
  // A private recipe tree named by pid, with a shared area01 and a hard/area01 that overrides it.
  std::string dir = std::string(GLIMSPARK_BINARY_DIR) + "/test_recipes_" + std::to_string(getpid());
  fs::remove_all(dir);
  fs::create_directories(dir + "/area01");
  fs::create_directories(dir + "/hard/area01");
  auto write = [](const std::string& path, const std::string& text) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
  };
  write(dir + "/area01/map01.txt", PlainRoom(1, 28, false));
  write(dir + "/area01/map01e.txt", PlainRoom(1, 29, true));
  write(dir + "/hard/area01/map01.txt", PlainRoom(1, 40, false));
  // The file is named map02, but its room line says map 3. Loading must fail, and the error must
  // name the file.
  write(dir + "/area01/map02.txt", PlainRoom(3, 28, false));  // wrong room line
  std::vector<RoomRecipe> rooms;
  std::string error;
  EXPECT_FALSE(LoadRoomRecipes(dir, false, &rooms, &error));
  EXPECT_NE(error.find("map02"), std::string::npos) << error;
  fs::remove(dir + "/area01/map02.txt");
  // With the mismatch gone, the shared load returns map01 (width 28) and its easy variant (width
  // 29). The hard load returns only the override (width 40), with the variant left out.
  ASSERT_TRUE(LoadRoomRecipes(dir, false, &rooms, &error)) << error;
  ASSERT_EQ(rooms.size(), 2u);
  EXPECT_EQ(rooms[0].width, 28);
  EXPECT_TRUE(rooms[1].easy_variant);
  ASSERT_TRUE(LoadRoomRecipes(dir, true, &rooms, &error)) << error;
  ASSERT_EQ(rooms.size(), 1u);
  EXPECT_EQ(rooms[0].width, 40);
  fs::remove_all(dir);
}

}  // namespace
