#include "lib/room_recipes.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>

namespace fs = std::filesystem;

#ifndef GLIMSPARK_ROOMS_DIR
#define GLIMSPARK_ROOMS_DIR "tools/rooms"
#endif

std::string DefaultRecipeDir() {
  const char* env = getenv("GLIMSPARK_ROOMS");
  if (env != nullptr && env[0] != '\0') return env;
  return GLIMSPARK_ROOMS_DIR;
}

static int DirectionOf(const std::string& word) {
  if (word == "right") return 0;
  if (word == "down") return 1;
  if (word == "left") return 2;
  if (word == "up") return 3;
  return -1;
}

// Map fixtures by name: they become enemy, attribute and event cells.
//   stand COL ROW ITEM FLAG [MESSAGE]  an item stand holding item kind ITEM
//       (0..19 but 12 and 13); FLAG (0..61) is the area flag that remembers it
//       was taken and picks its picture; MESSAGE, on the cell above, is what
//       the sign it leaves says
//   box COL ROW key|map FLAG           an item box opened with up
//   gate COL ROW KEYS [right|left|centre]  a gate for 1..3 keys, standing
//       32 px right of the cell (the default), left of it, or on it
//   block COL ROW                      a breakable block
//   platform COL ROW SPEED DIRECTION   a moving platform (speed 0..15: 1.6 +
//       0.4 x SPEED px per frame) leaving in DIRECTION
//   turn COL ROW DIRECTION             a cell where platforms turn
//   sign COL ROW MESSAGE               a readable sign showing stage message
//       MESSAGE (0..99)
static int DirectionCode(const std::string& word) {
  const int d = DirectionOf(word);
  return d < 0 ? -1 : d * 4;  // direction codes count in sixteenths of a turn
}

static bool ParseFixtureLine(const std::string& key, std::istringstream& words, RoomRecipe* out,
                             std::string* why) {
  int col = 0, row = 0;
  if (!(words >> col >> row)) {
    *why = key + " COL ROW ...";
    return false;
  }
  auto add = [&](int layer, int c, int r, int chip) { out->cells.push_back({layer, c, r, chip}); };
  constexpr int kDeviceChip = 176;  // map device, variant = chip - 176
  constexpr int kDoorEvent = 80;
  constexpr int kDirectionEvent = 48;
  if (key == "stand") {
    int item = -1, flag = -1, message = -1;
    if (!(words >> item >> flag) || item < 0 || item > 19 || item == 12 || item == 13 || flag < 0 ||
        flag > 61) {
      *why = "stand COL ROW ITEM FLAG [MESSAGE]: ITEM 0..19 but 12 and 13, FLAG 0..61";
      return false;
    }
    if (words >> message) {
      if (message < 0 || message > 99 || row < 1) {
        *why = "a stand's MESSAGE is 0..99, on the cell above";
        return false;
      }
      add(ROOM_LAYER_EVENT, col, row - 1, kDoorEvent + message);
    }
    add(ROOM_LAYER_ATTR, col, row, kDeviceChip + item);
    add(ROOM_LAYER_EVENT, col, row, kDoorEvent + flag);
  } else if (key == "box") {
    std::string what;
    int flag = -1;
    if (!(words >> what >> flag) || (what != "key" && what != "map") || flag < 0 || flag > 61) {
      *why = "box COL ROW key|map FLAG: FLAG 0..61";
      return false;
    }
    add(ROOM_LAYER_ATTR, col, row, kDeviceChip + (what == "key" ? 12 : 13));
    add(ROOM_LAYER_EVENT, col, row, kDoorEvent + flag);
  } else if (key == "gate") {
    int keys = 0;
    std::string side = "right";
    if (!(words >> keys) || keys < 1 || keys > 3) {
      *why = "gate COL ROW KEYS: KEYS 1..3";
      return false;
    }
    words >> side;
    add(ROOM_LAYER_ATTR, col, row, kDeviceChip + 47 + keys);
    if (side == "left") add(ROOM_LAYER_EVENT, col, row, kDirectionEvent + DirectionCode("left"));
    else if (side == "centre") add(ROOM_LAYER_EVENT, col, row, kDirectionEvent + DirectionCode("down"));
    else if (side != "right") {
      *why = "a gate stands right, left or centre";
      return false;
    }
  } else if (key == "block") {
    add(ROOM_LAYER_ENEMY, col, row, 64 + 13 + 1);  // band 1, so that shots reach it
  } else if (key == "platform" || key == "turn") {
    int speed = 0;
    std::string dir;
    if (key == "platform" && (!(words >> speed) || speed < 0 || speed > 15)) {
      *why = "platform COL ROW SPEED DIRECTION: SPEED 0..15";
      return false;
    }
    if (!(words >> dir) || DirectionCode(dir) < 0) {
      *why = key + ": DIRECTION right, down, left or up";
      return false;
    }
    if (key == "platform") {
      add(ROOM_LAYER_ENEMY, col, row, 64 + 14 + 1);  // band 1: riders stand on it
      if (speed > 0) add(ROOM_LAYER_ATTR, col, row, 160 + speed);
    }
    add(ROOM_LAYER_EVENT, col, row, kDirectionEvent + DirectionCode(dir));
  } else {  // sign
    int message = -1;
    if (!(words >> message) || message < 0 || message > 99) {
      *why = "sign COL ROW MESSAGE: MESSAGE 0..99";
      return false;
    }
    add(ROOM_LAYER_ENEMY, col, row, 15 + 1);
    add(ROOM_LAYER_EVENT, col, row, kDoorEvent + message);
  }
  return true;
}

// A looping part: LEFT TOP RIGHT BOTTOM cells (inclusive). Once the view has
// been wholly inside it, a view leaving it on one side comes back on the
// other, shifted by the loop's size less one view (the recipe should repeat
// itself with that period: its first view shows what its last one shows).
//   loop LEFT TOP RIGHT BOTTOM
// A camera zone: while the player's cell lies in FIRST..LAST, the view's top
// edge (top zone) or bottom edge (bottom zone) moves to row ROW; outside every
// zone the edges stay where they are.
//   zone top|bottom FIRST LAST ROW
// Both become event cells of their corners. The game pairs the n-th start of
// a zone kind with the n-th end in the map's row order, so each zone's end
// lies on its start's row, and zones of one kind that would pair wrongly are
// refused.
static bool AddLoopAndZoneCells(RoomRecipe* r, std::string* why) {
  auto add = [&](int c, int row, int code) { r->cells.push_back({ROOM_LAYER_EVENT, c, row, code, true}); };
  if (r->loop[0] >= 0 || r->loop[1] >= 0 || r->loop[2] >= 0 || r->loop[3] >= 0) {
    const int* l = r->loop;
    if (l[0] < 0 || l[1] < 0 || l[2] >= r->width || l[3] >= r->height) {
      *why = "the loop lies outside the room";
      return false;
    }
    const int w = l[2] - l[0] + 1, h = l[3] - l[1] + 1;
    if (w < 28 || h < 14 || (w == 28 && h == 14)) {
      *why = "a loop holds one view (28 x 14 cells) and more";
      return false;
    }
    add(l[0], l[1], 14);
    add(l[2], l[3], 15);
  }
  struct Corner {
    int row, col;
    bool operator<(const Corner& o) const { return row != o.row ? row < o.row : col < o.col; }
  };
  for (int top = 0; top <= 1; top++) {
    std::vector<Corner> starts, ends;
    std::vector<std::tuple<int, int, int>> wanted;
    for (const RecipeZone& z : r->zones) {
      if (z.top != (top == 1)) continue;
      const int event_row = top ? z.row : z.row - 1;  // a bottom zone's edge is below its cell
      if (z.first < 0 || z.last < z.first || z.last >= r->width || event_row < 0 || event_row >= r->height) {
        *why = "zone top|bottom FIRST LAST ROW: the cells FIRST..LAST of the room, a top ROW of 0..height-1, a bottom ROW of 1..height";
        return false;
      }
      starts.push_back({event_row, z.first});
      ends.push_back({event_row, z.last});
      wanted.emplace_back(z.first, z.last, z.row);
      add(z.first, event_row, top ? 29 : 27);
      add(z.last, event_row, top ? 30 : 28);
    }
    if (starts.size() > 4) {
      *why = "at most four zones of each kind";
      return false;
    }
    std::sort(starts.begin(), starts.end());
    std::sort(ends.begin(), ends.end());
    std::vector<std::tuple<int, int, int>> paired;
    for (size_t i = 0; i < starts.size(); i++)
      paired.emplace_back(starts[i].col, ends[i].col, top ? starts[i].row : starts[i].row + 1);
    std::sort(wanted.begin(), wanted.end());
    std::sort(paired.begin(), paired.end());
    if (paired != wanted) {
      *why = std::string("the ") + (top ? "top" : "bottom") +
             " zones pair wrongly in the map's row order: give nested zones rows of their own";
      return false;
    }
  }
  return true;
}

bool ParseRoomRecipe(const std::string& text, RoomRecipe* out, std::string* error) {
  *out = RoomRecipe();
  std::istringstream in(text);
  std::string line;
  bool in_rows = false;
  bool ended = false;
  int line_no = 0;
  auto fail = [&](const std::string& why) {
    *error = "line " + std::to_string(line_no) + ": " + why;
    return false;
  };
  while (std::getline(in, line)) {
    line_no++;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (in_rows) {
      if (line == "end") {
        in_rows = false;
        ended = true;
        continue;
      }
      out->rows.push_back(line);
      continue;
    }
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    words >> key;
    if (key == "room") {
      std::string flag;
      if (!(words >> out->area >> out->map)) return fail("room AREA MAP");
      if (words >> flag) out->easy_variant = flag == "easy-variant";
    } else if (key == "exit") {
      std::string letter, dir;
      RecipeExit e;
      if (!(words >> letter >> dir >> e.door) || letter.size() != 1) return fail("exit LETTER DIRECTION DOOR");
      e.direction = DirectionOf(dir);
      if (e.direction < 0) return fail("bad exit direction " + dir);
      if (e.door < 0 || e.door > 175) return fail("an exit needs a door code 0..175");
      out->exits[letter[0]] = e;
    } else if (key == "point") {
      int k;
      std::string door_word, flag;
      RecipePoint p{-1, false};
      if (!(words >> k >> door_word >> p.door) || door_word != "door" || k < 0 || k > 8)
        return fail("point K door DOOR");
      if (words >> flag) p.terminal = flag == "terminal";
      out->points[k] = p;
    } else if (key == "scroll") {
      if (!(words >> out->scroll[0] >> out->scroll[1] >> out->scroll[2] >> out->scroll[3]))
        return fail("scroll LEFT TOP RIGHT BOTTOM");
    } else if (key == "enemy" || key == "attr" || key == "event" || key == "back" || key == "front") {
      RecipeCell c;
      if (!(words >> c.col >> c.row >> c.chip)) return fail(key + " COL ROW VALUE");
      c.layer = key == "back" ? ROOM_LAYER_BACK
                : key == "front" ? ROOM_LAYER_FRONT
                : key == "enemy" ? ROOM_LAYER_ENEMY
                : key == "attr"  ? ROOM_LAYER_ATTR
                                 : ROOM_LAYER_EVENT;
      if (key == "enemy") {
        // enemy COL ROW CODE [VARIANT] [edge|near]: the variant goes into the
        // attribute layer, the spawn class into the event layer of the cell
        std::string word;
        if (words >> word && !word.empty() && word[0] >= '0' && word[0] <= '9') {
          const int variant = atoi(word.c_str());
          if (variant < 0 || variant > 15) return fail("enemy variant 0..15");
          out->cells.push_back({ROOM_LAYER_ATTR, c.col, c.row, 160 + variant});
          word.clear();
          words >> word;
        }
        if (!word.empty()) {
          // listed cells whose enemy comes back: "edge" appears when the
          // ring of cells around the view passes over it, "near" whenever
          // the cell is near the view
          std::string more;
          if ((word != "edge" && word != "near") || words >> more)
            return fail("enemy COL ROW CODE [VARIANT] [edge|near]");
          out->cells.push_back({ROOM_LAYER_EVENT, c.col, c.row, word == "edge" ? 1 : 6});
        }
        c.chip += 1;  // layer 2 holds the code plus one
      }
      if (c.chip < 0 || c.chip > 4095) return fail("value out of range");
      out->cells.push_back(c);
    } else if (key == "stand" || key == "box" || key == "gate" || key == "block" ||
               key == "platform" || key == "turn" || key == "sign") {
      std::string why;
      if (!ParseFixtureLine(key, words, out, &why)) return fail(why);
    } else if (key == "loop") {
      if (!(words >> out->loop[0] >> out->loop[1] >> out->loop[2] >> out->loop[3]))
        return fail("loop LEFT TOP RIGHT BOTTOM");
    } else if (key == "zone") {
      std::string edge;
      RecipeZone z;
      if (!(words >> edge >> z.first >> z.last >> z.row) || (edge != "top" && edge != "bottom"))
        return fail("zone top|bottom FIRST LAST ROW");
      z.top = edge == "top";
      out->zones.push_back(z);
    } else if (key == "rows") {
      in_rows = true;
    } else {
      return fail("unknown line '" + key + "'");
    }
  }
  if (!ended) return fail("missing rows ... end");
  if (out->rows.empty()) return fail("no rows");
  out->height = (int)out->rows.size();
  out->width = (int)out->rows[0].size();
  for (const std::string& r : out->rows)
    if ((int)r.size() != out->width) return fail("rows of different lengths");
  if (out->width < 28 || out->height < 14 || out->width > 512 || out->height > 192)
    return fail("a room is 28 x 14 to 512 x 192 cells");
  std::string why;
  if (!AddLoopAndZoneCells(out, &why)) return fail(why);
  for (const RecipeCell& c : out->cells)
    if (c.col < 0 || c.row < 0 || c.col >= out->width || c.row >= out->height) return fail("cell outside the room");
  // Attribute and event values of the lines go on empty cells (the rows own
  // the cells of walls, slopes, exits and points), one value per cell.
  std::map<std::tuple<int, int, int>, int> given;
  if (out->scroll[0] >= 0) {
    given[{ROOM_LAYER_EVENT, out->scroll[0], out->scroll[1]}] = 12;
    given[{ROOM_LAYER_EVENT, out->scroll[2], out->scroll[3]}] = 13;
  }
  for (const RecipeCell& c : out->cells) {
    if (c.layer == ROOM_LAYER_ATTR || c.layer == ROOM_LAYER_EVENT) {
      const char cell = out->rows[c.row][c.col];
      // a corner marker may sit on a wall, never on an exit or a point
      const bool open = cell == '.' || (c.marker && (cell == '#' || cell == '/' || cell == '\\' ||
                                                     cell == 'h' || cell == 'H'));
      if (!open)
        return fail("cell " + std::to_string(c.col) + " " + std::to_string(c.row) + " is not an empty cell");
    }
    auto at = given.find({c.layer, c.col, c.row});
    if (at != given.end() && at->second != c.chip)
      return fail("cell " + std::to_string(c.col) + " " + std::to_string(c.row) + " is given two values");
    given[{c.layer, c.col, c.row}] = c.chip;
  }
  for (const std::string& r : out->rows) {
    for (char ch : r) {
      if (ch == '#' || ch == '.' || ch == '/' || ch == '\\' || ch == 'h' || ch == 'H') continue;
      if (ch >= '0' && ch <= '8') {
        if (!out->points.count(ch - '0')) return fail(std::string("point ") + ch + " has no point line");
        continue;
      }
      if (!out->exits.count(ch)) return fail(std::string("unknown cell '") + ch + "'");
    }
  }
  return true;
}

static bool Solid(const RoomRecipe& r, int x, int y) {
  if (x < 0 || y < 0 || x >= r.width || y >= r.height) return true;
  char c = r.rows[y][x];
  return c == '#' || c == 'h' || c == 'H';
}

// In a room with a loop the back wall repeats with the loop's shift (its size
// less one view) from the loop's first cell on, so that the wrap shows the
// same wall. axis 0: columns, 1: rows.
static int Repeat(const RoomRecipe& r, int v, int axis) {
  if (r.loop[0] < 0) return v;
  const int first = r.loop[axis], period = r.loop[axis + 2] - first + 1 - (axis == 0 ? 28 : 14);
  if (period <= 0 || v < first) return v;
  return first + (v - first) % period;
}

FmfBuilder CompileRoom(const RoomRecipe& r) {
  FmfBuilder b = FmfNew(r.width, r.height, 5, 16, 0);
  FmfFillLayer(&b, ROOM_LAYER_BACK, FMF_EMPTY_16);
  FmfFillLayer(&b, ROOM_LAYER_FRONT, FMF_EMPTY_16);
  for (int y = 0; y < r.height; y++) {
    for (int x = 0; x < r.width; x++) {
      char c = r.rows[y][x];
      if (Solid(r, x, y)) {
        // a wall face where the cell above is open, the inside elsewhere
        FmfSetChip(&b, ROOM_LAYER_FRONT, x, y, Solid(r, x, y - 1) ? 17 : 1);
        if (c == 'h') FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, 17);
        else if (c == 'H') FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, 16);
        else FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, 1);
        continue;
      }
      // a low back wall along the floor; the sky and the background show above it
      if (y >= r.height - 6) FmfSetChip(&b, ROOM_LAYER_BACK, x, y, 48 + (Repeat(r, x, 0) / 2 + Repeat(r, y, 1) / 2) % 4);
      if (c == '/') {
        FmfSetChip(&b, ROOM_LAYER_FRONT, x, y, 2);
        FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, 2);  // floor rising to the right
      } else if (c == '\\') {
        FmfSetChip(&b, ROOM_LAYER_FRONT, x, y, 3);
        FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, 3);
      } else if (c >= '0' && c <= '8') {
        const RecipePoint& p = r.points.at(c - '0');
        FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, (p.terminal ? 144 : 128) + (c - '0'));
        if (p.door >= 0) FmfSetChip(&b, ROOM_LAYER_EVENT, x, y, 80 + p.door);
      } else if (r.exits.count(c)) {
        const RecipeExit& e = r.exits.at(c);
        FmfSetChip(&b, ROOM_LAYER_ATTR, x, y, 138 + e.direction);
        FmfSetChip(&b, ROOM_LAYER_EVENT, x, y, 80 + e.door);
      }
    }
  }
  if (r.scroll[0] >= 0) {
    FmfSetChip(&b, ROOM_LAYER_EVENT, r.scroll[0], r.scroll[1], 12);
    FmfSetChip(&b, ROOM_LAYER_EVENT, r.scroll[2], r.scroll[3], 13);
  }
  for (const RecipeCell& c : r.cells) FmfSetChip(&b, c.layer, c.col, c.row, c.chip);
  // A cell that spawns an enemy (the enemy layer, or a save terminal or item
  // chip of the attribute layer) and holds no event of its own gets direction
  // 0, facing right: the game spawns a map enemy in a cell without a direction
  // at angle -64, which turns its picture and sends a platform off at a slant.
  const size_t layer_cells = static_cast<size_t>(r.width) * r.height;
  for (size_t i = 0; i < layer_cells; ++i) {
    const uint16_t enemy = b.cells[ROOM_LAYER_ENEMY * layer_cells + i];
    const uint16_t attr = b.cells[ROOM_LAYER_ATTR * layer_cells + i];
    const bool spawns = enemy != 0 || (attr >= 144 && attr <= 152) || (attr >= 176 && attr <= 239);
    uint16_t& event = b.cells[ROOM_LAYER_EVENT * layer_cells + i];
    if (spawns && event == 0) event = 48;
  }
  return b;
}

static bool ReadText(const fs::path& p, std::string* out) {
  std::ifstream f(p, std::ios::binary);
  if (!f) return false;
  std::ostringstream s;
  s << f.rdbuf();
  *out = s.str();
  return true;
}

bool LoadRoomRecipes(const std::string& dir, bool set_hard, std::vector<RoomRecipe>* out,
                     std::string* error) {
  out->clear();
  std::error_code ec;
  for (int area = 1; area <= 6; area++) {
    char sub[16];
    snprintf(sub, sizeof(sub), "area%02d", area);
    fs::path base = fs::path(dir) / sub;
    if (!fs::is_directory(base, ec)) continue;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(base, ec))
      if (e.path().extension() == ".txt") files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const fs::path& p : files) {
      std::string name = p.filename().string();
      int map_number = -1;
      char e = 0, tail = 0;
      // mapMM.txt, or mapMMe.txt for an EASY variant
      int fields = sscanf(name.c_str(), "map%2d%c%c", &map_number, &e, &tail);
      bool variant = fields == 3 && e == 'e';
      if (fields < 2 || map_number < 0 || (name != "map" + std::string(name.substr(3, 2)) + (variant ? "e" : "") + ".txt")) {
        *error = p.string() + ": a recipe is named mapMM.txt or mapMMe.txt";
        return false;
      }
      if (set_hard && variant) continue;  // variants are EASY maps
      fs::path use = p;
      fs::path hard = fs::path(dir) / "hard" / sub / name;
      if (set_hard && fs::exists(hard, ec)) use = hard;
      std::string text;
      RoomRecipe r;
      std::string why;
      if (!ReadText(use, &text) || !ParseRoomRecipe(text, &r, &why)) {
        *error = use.string() + ": " + (why.empty() ? "cannot read" : why);
        return false;
      }
      if (r.area != area || r.map != map_number || r.easy_variant != variant) {
        *error = use.string() + ": the room line does not match the file name";
        return false;
      }
      out->push_back(r);
    }
  }
  return true;
}

// Rooms are laid out on the area grid in shelves, in map-number order; a
// room covers one grid cell per view (28 x 14 cells).
FmfBuilder BuildAreaMap(const std::vector<RoomRecipe>& rooms, int area) {
  const int kW = 50, kH = 25;
  FmfBuilder b = FmfNew(kW, kH, 3, 16, FMF_EMPTY_16);
  int cx = 0, cy = 0, shelf = 0;
  for (const RoomRecipe& r : rooms) {
    if (r.area != area || r.easy_variant) continue;
    int w = (r.width + 27) / 28;
    int h = (r.height + 13) / 14;
    if (cx + w > kW) {
      cx = 0;
      cy += shelf;
      shelf = 0;
    }
    if (cy + h > kH) break;  // no room left on the grid
    bool terminal = false;
    for (const auto& p : r.points) terminal = terminal || p.second.terminal;
    for (int y = 0; y < h; y++) {
      for (int x = 0; x < w; x++) {
        int edges = (x == 0 ? 1 : 0) | (x == w - 1 ? 2 : 0) | (y == 0 ? 4 : 0) | (y == h - 1 ? 8 : 0);
        int picture = edges * 8;  // row = the walls drawn around the cell
        // layer 0 keeps the left half of a 16-wide palette: row * 16 + column
        FmfSetRaw(&b, 0, cx + x, cy + y, (uint16_t)((picture / 8) * 256 + picture % 8));
        if (terminal && x == 0 && y == 0) FmfSetRaw(&b, 1, cx + x, cy + y, 0);
        FmfSetChip(&b, 2, cx + x, cy + y, r.map);
      }
    }
    cx += w;
    shelf = std::max(shelf, h);
  }
  return b;
}

FmfBuilder BuildBackgroundMap(int area, int style) {
  const int w = 16, h = 8;
  FmfBuilder b = FmfNew(w, h, 3, 16, 0);  // tile 0 of the parallax sheets is empty
  for (int y = 0; y < h; y++) {
    for (int x = 0; x < w; x++) {
      FmfSetRaw(&b, 0, x, y, (uint16_t)(1 + (y * 16 + x + style * 3 + area) % 63));
      if (y >= h / 2) FmfSetRaw(&b, 1, x, y, (uint16_t)(64 + (x * 7 + y + style) % 32));
      if (y == h - 1 || (x + style) % 5 == 0) FmfSetRaw(&b, 2, x, y, (uint16_t)(128 + (x + y) % 16));
    }
  }
  return b;
}

static bool MakeDirs(const fs::path& p, std::string* error) {
  std::error_code ec;
  fs::create_directories(p, ec);
  if (ec) {
    *error = "cannot create " + p.string();
    return false;
  }
  return true;
}

bool WriteAllMaps(const std::string& recipe_dir, const std::string& out_dir, std::string* error) {
  fs::path root = fs::path(out_dir) / "data_noenc" / "map";
  for (int hard = 0; hard <= 1; hard++) {
    std::vector<RoomRecipe> rooms;
    if (!LoadRoomRecipes(recipe_dir, hard == 1, &rooms, error)) return false;
    if (rooms.empty()) {
      *error = "no room recipes in " + recipe_dir;
      return false;
    }
    for (int area = 1; area <= 6; area++) {
      char sub[16];
      snprintf(sub, sizeof(sub), "area%02d", area);
      fs::path dir = root / (hard ? "hard" : "easy") / sub;
      if (!MakeDirs(dir, error)) return false;
      for (const RoomRecipe& r : rooms) {
        if (r.area != area) continue;
        char name[32];
        snprintf(name, sizeof(name), "map%02d%s.fmf", r.map, r.easy_variant ? "e" : "");
        if (!FmfWriteFile((dir / name).string(), CompileRoom(r))) {
          *error = "cannot write " + (dir / name).string();
          return false;
        }
      }
      if (!FmfWriteFile((dir / "areamap.fmf").string(), BuildAreaMap(rooms, area))) {
        *error = "cannot write the area map of " + dir.string();
        return false;
      }
    }
  }
  for (int area = 1; area <= 6; area++) {
    char sub[16];
    snprintf(sub, sizeof(sub), "area%02d", area);
    fs::path dir = root / sub;
    if (!MakeDirs(dir, error)) return false;
    for (int style = 1; style <= 6; style++) {
      char name[32];
      snprintf(name, sizeof(name), "mapbg%02d.fmf", style);
      if (!FmfWriteFile((dir / name).string(), BuildBackgroundMap(area, style))) {
        *error = "cannot write " + (dir / name).string();
        return false;
      }
    }
  }
  return true;
}
