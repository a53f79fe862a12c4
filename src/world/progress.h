// What a run keeps from room to room, its checkpoint copy, the area flags
// and the area map.
#pragma once

#include <cstdint>

constexpr int AREA_COUNT = 6;
constexpr int AREA_MAP_WIDTH = 50;   // columns
constexpr int AREA_MAP_HEIGHT = 25;  // rows
constexpr int AREA_FLAG_COUNT = 62;
constexpr int WEAPON_COUNT = 8;

struct Progress {
  short stage_code;        // stage of the checkpoint; live it is g_stage_code
  short checkpoint_index;  // point 0..8 of the room where the player restarts
  short facing;            // live it is Player.facing
  // 62 flags per area: flag n <= 30 is bit n + 1 of word 0, flag n >= 31
  // bit n - 30 of word 1. Unsigned, since flags 30 and 61 are bit 31.
  uint32_t area_flags[AREA_COUNT][2];
  char visited[AREA_COUNT][AREA_MAP_WIDTH][AREA_MAP_HEIGHT];  // [area-1][col][row]
  short items_collected;
  short max_hp;
  short hp;
  int drop_progress;
  int drop_count;
  int drop_bonus;  // live only
  short max_energy;
  short energy;
  short energy_delay;
  short upgrade_level;
  short weapon;
  short weapon_charge[WEAPON_COUNT];
  short weapon_level[WEAPON_COUNT];  // -1 not owned
  short weapon_bonus_frames[WEAPON_COUNT];
  short upgrade_points;
  char has_glasses, has_rolling, has_glasses_2;
  short keys;
  char has_area_map[AREA_COUNT];
  char map_hint_seen;
  unsigned int play_time_frames;  // live only
};

extern Progress g_progress;
extern Progress g_checkpoint;

// The room grid of the loaded area; cell (c, r) at index r * 50 + c.
struct AreaMap {
  short width, height;  // at most 50 x 25
  int pictures[AREA_MAP_HEIGHT * AREA_MAP_WIDTH];      // -1 no room
  int overlays[AREA_MAP_HEIGHT * AREA_MAP_WIDTH];      // -1 none
  int room_numbers[AREA_MAP_HEIGHT * AREA_MAP_WIDTH];  // -1 none
  short room_col, room_row;  // cell of the current room's top-left screen
};

extern AreaMap g_area_map;

void StartNewGame();
void StoreCheckpoint();
void RestoreCheckpoint();
// Flags of the loaded area (g_area); n outside 0..61 does nothing / reads 0.
void SetAreaFlag(int n);
int IsAreaFlagSet(int n);
// Loads the area map of area 1..6 for the current difficulty; a missing or
// bad file leaves the grids as they were. Returns 1 when loaded.
int LoadAreaMap(int area);
// The same from a given file (the tests use it).
int LoadAreaMapFile(const char* path);
int GetMapCompletionPercent(int use_checkpoint);
void DrawMinimap();
void DrawAreaMapScreen();
