// Map files (FMF) and the grids of the room being played.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int MAP_MAX_WIDTH = 512;   // room cells across
constexpr int MAP_MAX_HEIGHT = 192;  // room cells down
constexpr int MAP_MAX_LAYERS = 5;
constexpr int BG_MAX_WIDTH = 256;    // background tiles across
constexpr int BG_MAX_HEIGHT = 256;
constexpr int BG_LAYER_COUNT = 3;
constexpr int TIMED_CELL_MAX = 128;
constexpr int CHECKPOINT_MAX = 9;
constexpr int CAMERA_ZONE_MAX = 4;
constexpr int MAP_CELL_PX = 32;

constexpr uint32_t FMF_MAGIC = 0x5F464D46;  // "FMF_" in file order
constexpr int FMF_HEADER_SIZE = 20;
// The largest body any map of the game can need: five 16-bit layers of a
// full-size room (a background or an area map needs less).
constexpr uint32_t FMF_MAX_DATA_SIZE = 5u * 512u * 192u * 2u;

struct FmfHeader {
  uint32_t magic;
  uint32_t data_size;
  uint32_t width;
  uint32_t height;
  uint8_t chip_width;
  uint8_t chip_height;
  uint8_t layer_count;
  uint8_t bits_per_cell;  // 8, or anything else for 16
};

// A map file in memory. The cells are the only heap buffer of the game.
struct FmfFile {
  FmfHeader header;
  std::vector<uint8_t> cells;  // header.data_size bytes; empty when not loaded
};

// Loads path (a plain file, never through packs). 1 loaded, 0 failed: no
// cells are held then. Refuses a file whose header is short or has the wrong
// magic, whose body is shorter than data_size, whose data_size is larger than
// any map of the game can need, whose width, height or layer count is zero,
// or whose layers * width * height cells do not fit in data_size.
int LoadFmf(FmfFile* file, const char* path);
// The same over bytes already in memory (the fuzzer and the tests use it).
int LoadFmfFromMemory(FmfFile* file, const uint8_t* data, size_t size);
void FreeFmf(FmfFile* file);
// Raw cell value; -1 outside the layers, width or height.
int FmfCell(const FmfFile* file, int layer, int x, int y);
// 1 when the map's width and height are within the given grid.
int FmfFits(const FmfFile* file, int max_width, int max_height);
// Chip number of a cell value in the 16-wide palette, -1 for none.
int FmfChip(int value);

// Vertical camera-limit zone of a room (built from the map's events).
struct CameraZone {
  short first_col;
  short end_col;
  short limit_row;  // -1 = no zone
};

struct StageMap {
  short width, height;                          // cells, at most 512 x 192
  int back_chips[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];   // layer 0, -1 none
  int front_chips[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];  // layer 1, -1 none
  int enemy_codes[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];  // band * 64 + kind, -1 none
  short terrain[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];    // TerrainCode
  // value % 10 = SpawnClass, value / 10 % 100 = variant, value / 1000 = tier
  short spawn_params[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];
  short respawn_timers[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];
  // -1 none; exit 0/256/512/768 (right/down/left/up); 10000 + k checkpoint
  // point k; 20000 + k save-terminal point k
  int events[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];
  short door_codes[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];   // 0..175, -1 none
  short directions[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];   // 0..31, -1 none
  short enemy_hints[MAP_MAX_HEIGHT][MAP_MAX_WIDTH];  // 1..15, 0 none
  short timed_cell_cols[TIMED_CELL_MAX];
  short timed_cell_rows[TIMED_CELL_MAX];
  short timed_cell_count;
  double checkpoint_x[CHECKPOINT_MAX], checkpoint_y[CHECKPOINT_MAX];  // -1 absent
  double origin_x, origin_y;  // top-left corner of the scroll region, px
  char scrolls_x, scrolls_y;
  short loop_left, loop_top, loop_right, loop_bottom;  // inclusive, -1 none
  CameraZone bottom_zones[CAMERA_ZONE_MAX];
  CameraZone top_zones[CAMERA_ZONE_MAX];
  char wrap_bg_x, wrap_bg_y;
  short bg_width, bg_height;  // 64-px tiles, at most 256 x 256
  int bg_layers[BG_LAYER_COUNT][BG_MAX_HEIGHT][BG_MAX_WIDTH];  // raw, -1 none
  short liquid_enemy;
  short chip_anim_frame;
};

extern StageMap g_stage_map;

// Map event codes of room layer 4.
enum MapEventCode {
  MAP_EVENT_CLASS1_HERE = 1,
  MAP_EVENT_CLASS2_HERE = 6,
  MAP_EVENT_SCROLL_TOP_LEFT = 12,
  MAP_EVENT_SCROLL_BOTTOM_RIGHT = 13,
  MAP_EVENT_LOOP_TOP_LEFT = 14,
  MAP_EVENT_LOOP_BOTTOM_RIGHT = 15,
  MAP_EVENT_TIER1_HERE = 17,
  MAP_EVENT_TIER2_HERE = 22,
  MAP_EVENT_BOTTOM_ZONE_START = 27,
  MAP_EVENT_BOTTOM_ZONE_END = 28,
  MAP_EVENT_TOP_ZONE_START = 29,
  MAP_EVENT_TOP_ZONE_END = 30,
  MAP_EVENT_HINT_FIRST = 33,
  MAP_EVENT_HINT_LAST = 47,
  MAP_EVENT_DIRECTION_FIRST = 48,
  MAP_EVENT_DIRECTION_LAST = 79,
  MAP_EVENT_DOOR_FIRST = 80,
  MAP_EVENT_DOOR_LAST = 255,
};

// Attribute chips of room layer 3.
enum MapAttributeChip {
  ATTR_CHECKPOINT_HIDDEN_DEEP = 96,
  ATTR_CHECKPOINT_HIDDEN = 112,
  ATTR_EXIT_HIDDEN_DEEP = 122,
  ATTR_CHECKPOINT = 128,
  ATTR_EXIT = 138,
  ATTR_SAVE_TERMINAL = 144,
  ATTR_EXIT_HIDDEN = 154,
  ATTR_VARIANT_FIRST = 160,
  ATTR_DEVICE_FIRST = 176,
  ATTR_NO_BG_WRAP_X = 240,
  ATTR_NO_BG_WRAP_Y = 241,
};

// Loads the room of g_stage_code: 1, or 0 when either map file failed.
int LoadStage();
// The view limits of a room's scroll region, in px.
struct RoomLimits {
  double left, right, top, bottom;
};
// Expands a loaded room map into g_stage_map (the room-state reset and the
// cell tables of LoadStage, then the scroll region). The first point whose
// door code equals entry_door becomes Progress.checkpoint_index (unless
// keep_checkpoint; without a match the index is 0). The map must fit the
// grids (FmfFits).
void ExpandRoomMap(const FmfFile* room, int entry_door, int keep_checkpoint, RoomLimits* limits);
// Copies a loaded background map into the background grids.
void ExpandBackgroundMap(const FmfFile* bg);
// Parallax factors of the room's background; returns the area.
int SetRoomParallax(int stage_code, int map);
// 1 when EASY plays a variant map for that room (reads g_difficulty).
int HasEasyMap(int map, int area);
int HasEasyMapFor(int map, int area, int difficulty);
// Relative path of the room map of a stage code for a difficulty.
void RoomMapPath(int stage_code, int difficulty, char* out, int size);
// Relative path of the background map of an area and style.
void BackgroundMapPath(int area, int style, char* out, int size);
