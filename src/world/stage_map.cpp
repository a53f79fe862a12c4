// Map files (FMF) and stage loading.
#include "world/stage_map.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/end_frame.h"
#include "core/images.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "world/camera.h"
#include "platform/kit.h"
#include "player/status_bar.h"
#include "world/progress.h"
#include "world/rooms.h"
#include "world/stage_draw.h"

// Filled by ExpandRoomMap and ExpandBackgroundMap; read by the stage drawing and room rules.
StageMap g_stage_map;

static uint32_t ReadU32(const uint8_t* p) {
  // Little-endian, assembled byte by byte, so the host byte order does not matter.
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

void FreeFmf(FmfFile* file) {
  // Swapping with an empty vector releases the storage, not just the size.
  std::vector<uint8_t>().swap(file->cells);
}

// Any depth other than 8 bits is read as two bytes per cell.
static int CellBytes(const FmfHeader& h) { return h.bits_per_cell == 8 ? 1 : 2; }

int LoadFmfFromMemory(FmfFile* file, const uint8_t* data, size_t size) {
  // The file is emptied first, so a failed load leaves a zeroed header. FmfCell then answers -1
  // for every cell.
  FreeFmf(file);
  memset(&file->header, 0, sizeof(file->header));
  if (data == nullptr || size < (size_t)FMF_HEADER_SIZE) return 0;
  FmfHeader h;
  h.magic = ReadU32(data);
  h.data_size = ReadU32(data + 4);
  h.width = ReadU32(data + 8);
  h.height = ReadU32(data + 12);
  h.chip_width = data[16];
  h.chip_height = data[17];
  h.layer_count = data[18];
  h.bits_per_cell = data[19];
  if (h.magic != FMF_MAGIC) return 0;
  // The body is allocated from the header: refuse sizes no map of the game
  // can have before trusting any of them.
  if (h.data_size > FMF_MAX_DATA_SIZE) return 0;
  if (h.width == 0 || h.height == 0 || h.layer_count == 0) return 0;
  // No map of the game is larger than a room across or a background down.
  if (h.width > (uint32_t)MAP_MAX_WIDTH || h.height > (uint32_t)BG_MAX_HEIGHT) return 0;
  // Computed in 64 bits: for example, 3 layers × 200 × 100 cells × 2 bytes is 120000 bytes, which
  // must fit in data_size.
  uint64_t need = (uint64_t)h.layer_count * h.width * h.height * (uint64_t)CellBytes(h);
  if (need > h.data_size) return 0;
  // Written as a subtraction, which cannot wrap because size is at least the header size; an
  // addition could overflow.
  if (size - FMF_HEADER_SIZE < h.data_size) return 0;
  file->header = h;
  // Only data_size bytes are kept; any trailing bytes are ignored.
  file->cells.assign(data + FMF_HEADER_SIZE, data + FMF_HEADER_SIZE + h.data_size);
  return 1;
}

int LoadFmf(FmfFile* file, const char* path) {
  FreeFmf(file);
  std::vector<unsigned char> bytes;
  if (!ReadPlainWholeFile(path, &bytes)) {
    memset(&file->header, 0, sizeof(file->header));
    return 0;
  }
  return LoadFmfFromMemory(file, bytes.data(), bytes.size());
}

// The load only bounds the height by BG_MAX_HEIGHT, so room maps need this check against the room
// limits.
int FmfFits(const FmfFile* file, int max_width, int max_height) {
  return file->header.width <= (uint32_t)max_width && file->header.height <= (uint32_t)max_height;
}

// Cells are stored layer by layer, then row by row. For layer 1, x 3, y 2 in a 10×5 map, the index
// is 50 + 20 + 3 = 73. Two-byte cells are little-endian at bytes 146 and 147. A layer the file
// lacks gives -1.
int FmfCell(const FmfFile* file, int layer, int x, int y) {
  const FmfHeader& h = file->header;
  if (layer < 0 || x < 0 || y < 0) return -1;
  if ((uint32_t)layer >= h.layer_count || (uint32_t)x >= h.width || (uint32_t)y >= h.height) return -1;
  uint64_t index = (uint64_t)layer * h.width * h.height + (uint64_t)y * h.width + (uint64_t)x;
  if (CellBytes(h) == 1) {
    if (index >= file->cells.size()) return -1;
    return file->cells[index];
  }
  if (index * 2 + 1 >= file->cells.size()) return -1;
  return file->cells[index * 2] | (file->cells[index * 2 + 1] << 8);
}

// The low byte is the column in a 16-wide chip sheet and the high byte the row. For example, 515
// (row 2, column 3) gives chip 35. -1 gives -1, because -1 % 256 is -1 and the row is 0.
int FmfChip(int value) {
  int c = value % 256;
  int r = value / 256;
  if (c < 16) return r * 16 + c;
  return -1;
}

// ---------------------------------------------------------------------------
// Expansion of a room map into the grids.

static void ResetRoomGrids() {
  StageMap& m = g_stage_map;
  m.origin_x = m.origin_y = 0;
  for (int k = 0; k < CHECKPOINT_MAX; k++) m.checkpoint_x[k] = m.checkpoint_y[k] = -1;
  // Whole grids: -1 is all bits set in int and short alike.
  memset(m.enemy_codes, 0xFF, sizeof(m.enemy_codes));
  memset(m.respawn_timers, 0, sizeof(m.respawn_timers));
  memset(m.terrain, 0, sizeof(m.terrain));
  memset(m.spawn_params, 0, sizeof(m.spawn_params));
  memset(m.enemy_hints, 0, sizeof(m.enemy_hints));
  memset(m.directions, 0xFF, sizeof(m.directions));
  memset(m.events, 0xFF, sizeof(m.events));
  memset(m.door_codes, 0xFF, sizeof(m.door_codes));
  memset(m.back_chips, 0xFF, sizeof(m.back_chips));
  memset(m.front_chips, 0xFF, sizeof(m.front_chips));
  m.wrap_bg_x = m.wrap_bg_y = 1;
  m.timed_cell_count = 0;
  memset(m.timed_cell_cols, 0, sizeof(m.timed_cell_cols));
  memset(m.timed_cell_rows, 0, sizeof(m.timed_cell_rows));
  for (int i = 0; i < CAMERA_ZONE_MAX; i++) {
    m.bottom_zones[i] = CameraZone{-1, -1, -1};
    m.top_zones[i] = CameraZone{-1, -1, -1};
  }
  m.loop_left = m.loop_top = m.loop_right = m.loop_bottom = -1;
  // Both axes scroll until ExpandRoomMap finds the scroll region too small.
  m.scrolls_x = m.scrolls_y = 1;
}

// Uses the width and height ExpandRoomMap stores before its cell loop.
static bool InsideMap(int x, int y) {
  return x >= 0 && y >= 0 && x < g_stage_map.width && y < g_stage_map.height;
}

// Adds to the spawn parameter of the cell next to (x, y) in direction dir
// (0 here, 1 right, 2 below, 3 left, 4 above); class events also list the
// cell for the respawn timers. A neighbour outside the map is left alone.
static void AddSpawnParam(int x, int y, int dir, int amount, bool listed) {
  static const int kDx[5] = {0, 1, 0, -1, 0};
  static const int kDy[5] = {0, 0, 1, 0, -1};
  int tx = x + kDx[dir];
  int ty = y + kDy[dir];
  if (!InsideMap(tx, ty)) return;
  StageMap& m = g_stage_map;
  // Amounts add up: two class-2 codes aiming at the same cell give it 4.
  m.spawn_params[ty][tx] = (short)(m.spawn_params[ty][tx] + amount);
  // Once the list is full, further cells still get their parameter but are not listed. A cell
  // aimed at twice is listed twice.
  if (listed && m.timed_cell_count < TIMED_CELL_MAX) {
    m.timed_cell_cols[m.timed_cell_count] = (short)tx;
    m.timed_cell_rows[m.timed_cell_count] = (short)ty;
    m.timed_cell_count++;
  }
}

struct ScrollCells {
  int start_x, start_y;  // -1 when no code 12 was found
  int end_x, end_y;      // -1 when no code 13 was found
};

// Event-layer codes. 1-5, 6-10, 17-21 and 22-26 add 1, 2, 1000 or 2000 to a neighbour, in the
// direction code minus the range start. For example, code 8 adds 2 to the cell below, and code 19
// adds 1000 to the cell below. Only the first two ranges are listed for the respawn timers.
static void ApplyEventCode(int code, int x, int y, ScrollCells* scroll) {
  StageMap& m = g_stage_map;
  if (code >= 1 && code <= 5) {
    AddSpawnParam(x, y, code - 1, 1, true);
  } else if (code >= 6 && code <= 10) {
    AddSpawnParam(x, y, code - 6, 2, true);
  } else if (code == MAP_EVENT_SCROLL_TOP_LEFT) {
    // Scanned row by row, so a later scroll or loop code overwrites an earlier one.
    scroll->start_x = x;
    scroll->start_y = y;
  } else if (code == MAP_EVENT_SCROLL_BOTTOM_RIGHT) {
    // The end is stored one cell further on, as an exclusive bound.
    scroll->end_x = x + 1;
    scroll->end_y = y + 1;
  } else if (code == MAP_EVENT_LOOP_TOP_LEFT) {
    m.loop_left = (short)x;
    m.loop_top = (short)y;
  } else if (code == MAP_EVENT_LOOP_BOTTOM_RIGHT) {
    m.loop_right = (short)x;
    m.loop_bottom = (short)y;
  } else if (code >= 17 && code <= 21) {
    AddSpawnParam(x, y, code - 17, 1000, false);
  } else if (code >= 22 && code <= 26) {
    AddSpawnParam(x, y, code - 22, 2000, false);
  } else if (code == MAP_EVENT_BOTTOM_ZONE_START || code == MAP_EVENT_TOP_ZONE_START) {
    // A start takes the first free slot. A bottom zone's limit is the row below the code, a top
    // zone's the row itself. Starts beyond CAMERA_ZONE_MAX are dropped.
    CameraZone* zones = code == MAP_EVENT_BOTTOM_ZONE_START ? m.bottom_zones : m.top_zones;
    for (int i = 0; i < CAMERA_ZONE_MAX; i++) {
      if (zones[i].first_col == -1) {
        zones[i].first_col = (short)x;
        zones[i].limit_row = (short)(code == MAP_EVENT_BOTTOM_ZONE_START ? y + 1 : y);
        break;
      }
    }
  } else if (code == MAP_EVENT_BOTTOM_ZONE_END || code == MAP_EVENT_TOP_ZONE_END) {
    CameraZone* zones = code == MAP_EVENT_BOTTOM_ZONE_END ? m.bottom_zones : m.top_zones;
    // Ends close slots in scan order, the i-th end code going to the i-th slot, whatever their
    // columns.
    for (int i = 0; i < CAMERA_ZONE_MAX; i++) {
      if (zones[i].end_col == -1) {
        zones[i].end_col = (short)(x + 1);
        break;
      }
    }
  } else if (code >= MAP_EVENT_HINT_FIRST && code <= MAP_EVENT_HINT_LAST) {
    m.enemy_hints[y][x] = (short)(code - 32);
  } else if (code >= MAP_EVENT_DIRECTION_FIRST && code <= MAP_EVENT_DIRECTION_LAST) {
    m.directions[y][x] = (short)(code - 48);
  } else if (code >= MAP_EVENT_DOOR_FIRST && code <= MAP_EVENT_DOOR_LAST) {
    m.door_codes[y][x] = (short)(code - 80);
  }
}

// Stores the pixel centre of the cell: cell x 3 gives 3*32 + 16 = 112.
static void SetPoint(int k, int x, int y) {
  g_stage_map.checkpoint_x[k] = x * 32 + 16;
  g_stage_map.checkpoint_y[k] = y * 32 + 16;
}

// Returns the point number the cell defines, or -1.
// An exit cell without a door code leads where door -1 does: in area 1 to
// the next stage, elsewhere to map 99 of the area before, which no set has.
// A room that does not exist would stop the game at its load, so such a cell
// is no exit; the answer is looked up once per room.
static int g_no_door_exit = -1;  // -1 not looked up yet, else 0 or 1

static int NoDoorExitLeadsToARoom() {
  if (g_no_door_exit < 0) {
    // A non-positive answer falls back to the next stage code.
    int next = ExitDestinationFrom(g_stage_code, -1);
    if (next <= 0) next = g_stage_code + 1;
    char path[96];
    RoomMapPath(next, g_difficulty, path, sizeof(path));
    // Cached in g_no_door_exit until ExpandRoomMap resets it for the next room.
    g_no_door_exit = PlainFileExists(path) ? 1 : 0;
  }
  return g_no_door_exit;
}

static int ApplyAttributeChip(int chip, int x, int y) {
  StageMap& m = g_stage_map;
  // Terrain chips. Chips outside every listed range leave the cell's reset terrain 0 and return
  // -1.
  if ((chip >= 1 && chip <= 66) || (chip >= 72 && chip <= 79)) {
    m.terrain[y][x] = (short)chip;
  } else if (chip == 0 || (chip >= 67 && chip <= 71)) {
    m.terrain[y][x] = 0;
  } else if (chip >= 96 && chip <= 104) {
    // Point chips 96-104, 112-120, 128-136 and 144-152 store point k = chip minus the range start,
    // and the event 10000 + k (20000 + k for the last range). For example, chip 114 sets point 2,
    // event 10002 and terrain 17. The return value k lets ExpandRoomMap match the entry door.
    SetPoint(chip - 96, x, y);
    m.events[y][x] = 10000 + chip - 96;
    m.terrain[y][x] = 16;
    return chip - 96;
  } else if (chip >= 112 && chip <= 120) {
    SetPoint(chip - 112, x, y);
    m.events[y][x] = 10000 + chip - 112;
    m.terrain[y][x] = 17;
    return chip - 112;
  } else if (chip >= 128 && chip <= 136) {
    SetPoint(chip - 128, x, y);
    m.events[y][x] = 10000 + chip - 128;
    return chip - 128;
  } else if (chip >= 144 && chip <= 152) {
    SetPoint(chip - 144, x, y);
    m.events[y][x] = 20000 + chip - 144;
    // The last point range also places enemy 76 with 600 added to its spawn parameter.
    m.enemy_codes[y][x] = 76;
    m.spawn_params[y][x] = (short)(m.spawn_params[y][x] + 600);
    return chip - 144;
  } else if ((chip >= 122 && chip <= 125) || (chip >= 138 && chip <= 141) ||
             (chip >= 154 && chip <= 157)) {
    // Exit chips sit in three runs of four. The exit number is the offset in its run times 256:
    // chip 124 gives event 512. The first run marks the cell hidden terrain 16, the last terrain
    // 17.
    int first = chip <= 125 ? 122 : chip <= 141 ? 138 : 154;
    if (chip <= 125) m.terrain[y][x] = 16;
    if (chip >= 154) m.terrain[y][x] = 17;
    // The door code is already set here, because ExpandRoomMap applies the event layer first.
    if (m.door_codes[y][x] >= 0 || NoDoorExitLeadsToARoom()) m.events[y][x] = (chip - first) * 256;
  } else if (chip >= 160 && chip <= 175) {
    // Adds 10 per step: chip 165 adds 50.
    m.spawn_params[y][x] = (short)(m.spawn_params[y][x] + 10 * (chip - 160));
  } else if (chip == 227 || chip == 228) {
    // Tested before the 176-239 range, which also holds these two chips: 227 gives enemy 13 and
    // adds 140.
    m.enemy_codes[y][x] = 13;
    m.spawn_params[y][x] = (short)(m.spawn_params[y][x] + 10 * (chip - 213));
  } else if (chip >= 176 && chip <= 239) {
    // Enemy 76 below chip 224, enemy 204 from 224 up. For example, chip 180 adds 40 and chip 230
    // adds 540.
    m.enemy_codes[y][x] = chip < 224 ? 76 : 204;
    m.spawn_params[y][x] = (short)(m.spawn_params[y][x] + 10 * (chip - 176));
  } else if (chip == ATTR_NO_BG_WRAP_X) {
    m.wrap_bg_x = 0;
  } else if (chip == ATTR_NO_BG_WRAP_Y) {
    m.wrap_bg_y = 0;
  }
  return -1;
}

static int Abs(int v) { return v < 0 ? -v : v; }

void ExpandRoomMap(const FmfFile* room, int entry_door, int keep_checkpoint, RoomLimits* limits) {
  StageMap& m = g_stage_map;
  ResetRoomGrids();
  // Forces the no-door exit answer to be looked up again for this room.
  g_no_door_exit = -1;
  int width = (int)room->header.width;
  int height = (int)room->header.height;
  if (width > MAP_MAX_WIDTH) width = MAP_MAX_WIDTH;
  if (height > MAP_MAX_HEIGHT) height = MAP_MAX_HEIGHT;
  m.width = (short)width;
  m.height = (short)height;
  // Unless the checkpoint is kept, entry starts at point 0 until a point cell with the entry door
  // code is found.
  if (!keep_checkpoint) g_progress.checkpoint_index = 0;
  bool door_found = false;
  ScrollCells scroll = {-1, -1, -1, -1};
  for (int y = 0; y < height; y++) {
    for (int x = 0; x < width; x++) {
      // Only cells whose column byte is under 16 are chips. Others, and layers the file lacks
      // (-1), leave the reset -1.
      int v0 = FmfCell(room, 0, x, y);
      if (v0 % 256 < 16) m.back_chips[y][x] = FmfChip(v0);
      int v1 = FmfCell(room, 1, x, y);
      if (v1 % 256 < 16) m.front_chips[y][x] = FmfChip(v1);
      int v2 = FmfCell(room, 2, x, y);
      // Enemy chips are stored one lower, so chip 0 means no enemy (-1).
      if (v2 % 256 < 16) m.enemy_codes[y][x] = FmfChip(v2) - 1;
      int v4 = FmfCell(room, 4, x, y);
      // An event value whose column byte is 16 or more is passed on raw.
      int code = v4 % 256 < 16 ? FmfChip(v4) : v4;
      // The event layer must come before the attribute layer, so exit chips and the entry match
      // see this cell's door code.
      ApplyEventCode(code, x, y, &scroll);
      int v3 = FmfCell(room, 3, x, y);
      if (v3 % 256 < 16) {
        int k = ApplyAttributeChip(FmfChip(v3), x, y);
        // Row-major scan: the first point cell carrying the entry door code picks the checkpoint.
        if (k >= 0 && !door_found && m.door_codes[y][x] == entry_door) {
          if (!keep_checkpoint) g_progress.checkpoint_index = (short)k;
          door_found = true;
        }
      }
    }
  }
  // Scroll region: without codes, four cells in from every edge.
  int sx = scroll.start_x >= 0 ? scroll.start_x : 4;
  int sy = scroll.start_x >= 0 ? scroll.start_y : 4;
  int ex = scroll.end_x >= 0 ? scroll.end_x : width - 4;
  int ey = scroll.end_x >= 0 ? scroll.end_y : height - 4;
  // A region of 28 cells (896 pixels) or less fits the view, so that axis does not scroll. For
  // example, a 30-wide map without codes spans 22 cells.
  if (Abs(ey - sy) <= 28) m.scrolls_y = 0;
  if (Abs(ex - sx) <= 28) m.scrolls_x = 0;
  m.origin_x = sx * 32;
  m.origin_y = sy * 32;
  limits->left = sx * 32;
  limits->right = ex * 32;
  limits->top = sy * 32;
  limits->bottom = ey * 32;
}

void ExpandBackgroundMap(const FmfFile* bg) {
  StageMap& m = g_stage_map;
  int width = (int)bg->header.width;
  int height = (int)bg->header.height;
  if (width > BG_MAX_WIDTH) width = BG_MAX_WIDTH;
  if (height > BG_MAX_HEIGHT) height = BG_MAX_HEIGHT;
  m.bg_width = (short)width;
  m.bg_height = (short)height;
  // Cells past the file's size stay -1. Values are stored raw, unlike the room chips, and
  // DrawParallaxLayer uses them directly as picture indices.
  memset(m.bg_layers, 0xFF, sizeof(m.bg_layers));
  for (int y = 0; y < height; y++)
    for (int x = 0; x < width; x++)
      for (int l = 0; l < BG_LAYER_COUNT; l++) m.bg_layers[l][y][x] = FmfCell(bg, l, x, y);
}

int HasEasyMapFor(int map, int area, int difficulty) {
  // Only difficulty 0 or below has easy variants, and only for the listed maps.
  if (difficulty > 0) return 0;
  switch (area) {
    case 1:
      return map == 9 || map == 17 || map == 18 || map == 25 || map == 29;
    case 2:
      return map == 3 || map == 4 || map == 6 || map == 10;
    case 3:
      return map == 7;
    case 4:
      return map == 23;
    case 6:
      return map == 25 || map == 27;
  }
  return 0;
}

int HasEasyMap(int map, int area) { return HasEasyMapFor(map, area, g_difficulty); }

void RoomMapPath(int stage_code, int difficulty, char* out, int size) {
  int map = stage_code % 100;
  int area = stage_code / 100 + 1;
  // The code splits into map and area: code 9 is area 1, map 9. At difficulty 0 that gives
  // data_noenc/map/easy/area01/map09e.fmf. Difficulty above 1 reads the hard folder.
  if (difficulty > 1)
    snprintf(out, size, "data_noenc/map/hard/area%02d/map%02d.fmf", area, map);
  else if (HasEasyMapFor(map, area, difficulty))
    snprintf(out, size, "data_noenc/map/easy/area%02d/map%02de.fmf", area, map);
  else
    snprintf(out, size, "data_noenc/map/easy/area%02d/map%02d.fmf", area, map);
}

void BackgroundMapPath(int area, int style, char* out, int size) {
  snprintf(out, size, "data_noenc/map/area%02d/mapbg%02d.fmf", area, style);
}

// ---------------------------------------------------------------------------
// Stage loading.

int SetRoomParallax(int stage_code, int map) {
  Camera& c = g_camera;
  // Defaults, which the area and style cases below override. BackgroundStyle may also set the
  // drift for some area 1 maps.
  c.parallax_factor[0] = 8;
  c.parallax_factor[1] = 4;
  c.parallax_factor[2] = 2;
  c.overlay_factor = 1;
  c.overlay_on = 0;
  g_stage_map.chip_anim_frame = 0;
  // Every room starts with clear weather; the area 1 scene controller sets it again.
  ClearWeatherState();
  int area = stage_code / 100 + 1;
  int style = BackgroundStyle(stage_code);
  auto set = [&](double a, double b, double d) {
    c.parallax_factor[0] = a;
    c.parallax_factor[1] = b;
    c.parallax_factor[2] = d;
  };
  if (area == 1 && style == 1) set(8, 6, 4);
  else if (area == 1 && style == 2) set(4.5, 3, 1.5);
  else if ((area == 1 || area == 2 || area == 3 || area == 5) && style == 3) set(1.25, 1, 1);
  else if (area == 4 && (style == 2 || style == 6)) set(1.25, 1.125, 1);
  else if (area == 4 && style == 3) set(1.75, 1.5, 1.25);
  else if (area == 6 && style == 2) set(4, 1, 1);
  else if (area == 6 && (style == 3 || style == 5)) set(1.25, 1, 1);
  else if (area == 6 && style == 4) set(1, 2, 1);
  // the weather overlay of the first rooms
  if (area == 1 && (map == 1 || map == 3)) c.overlay_on = 1;
  return area;
}

static int MusicSetOfRoom(int area, int map) {
  // Area 6 map 26 takes the ending set; every other room plays its area's set.
  if (area == 6) return map == 26 ? MUSIC_ENDING : MUSIC_AREA_6;
  return area;
}

static void LoadSky(int stage_code, int area) {
  int n = SkyNumber(stage_code);
  // Key area*10 + sky, for example area 2 sky 3 gives 23. An unchanged key keeps the loaded
  // picture.
  int key = n == -1 ? -1 : area * 10 + n;
  // A different key, including -1 for no sky, frees the old picture. DrawSky then skips while
  // sky_key is -1.
  if (g_images.sky_key >= 0 && g_images.sky_key != key) {
    DeleteHandle(g_images.sky, 0);
    g_images.sky = 0;
    g_images.sky_key = -1;
  }
  if (n != -1 && g_images.sky_key != key) {
    char path[64];
    snprintf(path, sizeof(path), "data/map/area%02d/sky%02d.bmp", area, n);
    g_images.sky = LoadImageFile(path, 0);
    g_images.sky_key = (short)key;
  }
}

static void FindRoomOnAreaGrid(int map) {
  // The first grid entry holding the map wins. For example, index 2*AREA_MAP_WIDTH + 5 gives
  // column 5, row 2. If none holds it, the last position stays.
  for (int i = 0; i < AREA_MAP_WIDTH * AREA_MAP_HEIGHT; i++) {
    if (g_area_map.room_numbers[i] == map) {
      g_area_map.room_col = (short)(i % AREA_MAP_WIDTH);
      g_area_map.room_row = (short)(i / AREA_MAP_WIDTH);
      return;
    }
  }
}

int LoadStage() {
  int code = g_stage_code;
  int map = code % 100;
  int area = code / 100 + 1;
  char path[96];

  FmfFile bg;
  BackgroundMapPath(area, BackgroundStyle(code), path, sizeof(path));
  // The background is loaded and expanded first, and its file is freed as soon as the grids are
  // filled.
  if (!LoadFmf(&bg, path) || !FmfFits(&bg, BG_MAX_WIDTH, BG_MAX_HEIGHT)) return 0;
  ExpandBackgroundMap(&bg);
  FreeFmf(&bg);

  FmfFile room;
  RoomMapPath(code, g_difficulty, path, sizeof(path));
  if (!LoadFmf(&room, path) || !FmfFits(&room, MAP_MAX_WIDTH, MAP_MAX_HEIGHT)) return 0;

  // The view is cleared to black and the frame ended before the room grids are rebuilt.
  DrawRect(0, 0, 896, 504, PackColor(0, 0, 0), 1);
  EndFrame();

  Camera& c = g_camera;
  c.limit_left = c.limit_right = c.target_left = c.target_right = 0;
  // Limits stay zeroed (top and bottom -1) during the load and are set from the room's limits at
  // the end.
  c.limit_top = c.limit_bottom = c.target_top = c.target_bottom = -1;
  c.limits_moving = 0;
  for (int i = 0; i < 9; i++) g_terminal_lit[i] = 0;
  c.auto_scroll_x = c.auto_scroll_y = 0;
  c.overlay_on = 0;
  RoomLimits limits;
  // EntryDoorCode judges the entry door from g_previous_stage_code.
  ExpandRoomMap(&room, EntryDoorCode(code), g_keep_checkpoint, &limits);
  FreeFmf(&room);
  // Run after the expansion; it resets the parallax factors, the chip animation frame and the
  // weather.
  SetRoomParallax(code, map);

  // Music: the same set with a slot selected keeps playing.
  int set = MusicSetOfRoom(area, map);
  int set_before = g_sounds.music_set;
  // Music keeps playing only when a slot is selected and the set is unchanged. Otherwise it fades
  // out. With the volume above 0 the slot's playback is also stopped and the slot cleared.
  if (!(g_sounds.music_slot >= 0 && set == g_sounds.music_set)) {
    if (g_sounds.music_slot >= 0) FadeOutMusic();
    if (g_settings.music_volume != 0) {
      int slot = g_sounds.music_slot;
      if (slot >= 0 && slot < 3 && IsSoundPlaybackActive(g_sounds.music[slot]) == 1)
        StopSoundPlayback(g_sounds.music[slot]);
      g_sounds.music_slot = -1;
    }
  }

  g_message.total_chars = 0;
  g_message.shown_chars = 0;
  g_message.tick = 0;
  g_message.item_text = 0;
  g_message.active = 0;
  ResetCreditScroll();

  // Reused assets skip all reloading. The flag is consumed below, so it holds for one load only.
  if (!g_reuse_stage_assets) {
    LoadTileSheets(area);
    LoadAreaImages(area);
    LoadSky(code, area);
    FindRoomOnAreaGrid(map);
    LoadStageImages(code);
    LoadMusicSet(set);
    LoadStageSounds(code);
  }
  // Ensures the new music set is loaded even when the assets were reused.
  if (set != set_before) LoadMusicSet(set);

  c.overlay_speed_x = -9.6;
  c.overlay_speed_y = 19.2;
  g_stage_assets_loaded = 1;
  g_reuse_stage_assets = 0;
  g_sounds.fading_slot = -1;

  // Limits and targets start equal, so the limits do not move on entry.
  c.limit_left = c.target_left = limits.left;
  c.limit_right = c.target_right = limits.right;
  c.limit_top = c.target_top = limits.top;
  c.limit_bottom = c.target_bottom = limits.bottom;
  // A kept checkpoint applies only to this load.
  g_keep_checkpoint = 0;
  return 1;
}
