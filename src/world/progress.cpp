// Progress, checkpoints, area flags and the area map.
#include "world/progress.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/images.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/stage_map.h"

// Holds the run's live state, a checkpoint copy of it and the grid of the loaded area.
// StartNewGame fills the live record and stores it as the first checkpoint. StoreCheckpoint and
// RestoreCheckpoint copy between the two records, and the live drop bonus and play time never
// travel through that copy. Area flags are bits in the live record, chosen by g_area. One shared
// grid is refilled by LoadAreaMap, and the completion count, the minimap and the map screen all
// read it.
Progress g_progress;
Progress g_checkpoint;
AreaMap g_area_map;

void StartNewGame() {
  Player& pl = g_player;
  for (int i = 0; i < 3; i++) {
    pl.hit_radius[i] = 9;
    pl.hit_offset_x[i] = 0;
  }
  pl.hit_offset_y[0] = 21;
  pl.hit_offset_y[1] = 3;
  pl.hit_offset_y[2] = -14;
  pl.cull_size = 32;

  g_stage_code = 0;
  Progress& p = g_progress;
  p.checkpoint_index = 0;
  pl.facing = 3;
  memset(p.area_flags, 0, sizeof(p.area_flags));
  memset(p.visited, 0, sizeof(p.visited));
  p.stage_code = 0;
  p.facing = 3;
  p.items_collected = 0;
  p.max_hp = 300;
  p.hp = 300;
  p.drop_progress = 0;
  p.drop_count = 0;
  p.drop_bonus = 45;
  p.max_energy = 30;
  p.energy = 30;
  p.energy_delay = 0;
  p.upgrade_level = 0;
  // Only weapon 1 is owned at the start. Every other weapon gets level and charge -1, and weapon 1
  // gets level 0 and a full charge.
  p.weapon = 1;
  for (int w = 0; w < WEAPON_COUNT; w++) {
    p.weapon_charge[w] = -1;
    p.weapon_level[w] = -1;
    p.weapon_bonus_frames[w] = 0;
  }
  p.weapon_level[1] = 0;
  p.weapon_charge[1] = (short)GetWeaponCapacity(1);
  p.upgrade_points = 0;
  p.has_glasses = p.has_rolling = p.has_glasses_2 = 0;
  p.keys = 0;
  memset(p.has_area_map, 0, sizeof(p.has_area_map));
  p.map_hint_seen = 0;
  p.play_time_frames = 0;
  StoreCheckpoint();
}

// Every field but the drop bonus and the play time.
static void CopyProgress(Progress* to, const Progress& from) {
  // The destination keeps its own values of these two fields, so storing never copies the live
  // play time or drop bonus into the checkpoint, and restoring never rolls them back.
  unsigned int play_time = to->play_time_frames;
  int drop_bonus = to->drop_bonus;
  *to = from;
  to->play_time_frames = play_time;
  to->drop_bonus = drop_bonus;
}

void StoreCheckpoint() {
  Progress& cp = g_checkpoint;
  // A checkpoint that never held a stage (0 after a new game) reads as stage 1. So the new-stage
  // test below fires for stage 0 but not for stage 1.
  if (cp.stage_code <= 0) cp.stage_code = 1;
  g_progress.facing = g_player.facing;
  // A checkpoint in a new stage brings a low drop bonus up to 30.
  if (cp.stage_code != g_stage_code && g_progress.drop_bonus < 30) g_progress.drop_bonus = 30;
  CopyProgress(&cp, g_progress);
  cp.stage_code = g_stage_code;
}

void RestoreCheckpoint() {
  g_stage_code = g_checkpoint.stage_code;
  CopyProgress(&g_progress, g_checkpoint);
  g_progress.stage_code = g_stage_code;
  // a checkpoint from a save file may hold anything
  if (g_progress.checkpoint_index < 0 || g_progress.checkpoint_index >= CHECKPOINT_MAX)
    g_progress.checkpoint_index = 0;
  g_player.facing = g_progress.facing;
  // The copy kept the live drop bonus, and a restart sets it back to 45 in its place.
  g_progress.drop_bonus = 45;
}

static uint32_t* FlagWord(int n, uint32_t* bit) {
  // Out-of-range flag numbers and an area outside 1..6 give nullptr, which both callers treat as
  // doing nothing or reading 0. For example, n = 31 lands on bit 1 of word 1, so bit 0 of either
  // word is never used.
  if (n < 0 || n >= AREA_FLAG_COUNT || g_area < 1 || g_area > AREA_COUNT) return nullptr;
  int word = n <= 30 ? 0 : 1;
  *bit = 1u << (n <= 30 ? n + 1 : n - 30);
  return &g_progress.area_flags[g_area - 1][word];
}

void SetAreaFlag(int n) {
  uint32_t bit;
  uint32_t* w = FlagWord(n, &bit);
  if (w != nullptr) *w |= bit;
}

int IsAreaFlagSet(int n) {
  uint32_t bit;
  uint32_t* w = FlagWord(n, &bit);
  return w != nullptr && (*w & bit) != 0 ? 1 : 0;
}

int LoadAreaMapFile(const char* path) {
  FmfFile f;
  if (!LoadFmf(&f, path)) return 0;
  AreaMap& m = g_area_map;
  for (int i = 0; i < AREA_MAP_WIDTH * AREA_MAP_HEIGHT; i++)
    m.pictures[i] = m.overlays[i] = m.room_numbers[i] = -1;
  // A larger file gives its first 25 rows of 50 cells; the size kept is that
  // of the grid, so the minimap, the map screen and the completion count
  // never look past it.
  m.width = (short)(f.header.width < (uint32_t)AREA_MAP_WIDTH ? f.header.width : AREA_MAP_WIDTH);
  m.height = (short)(f.header.height < (uint32_t)AREA_MAP_HEIGHT ? f.header.height : AREA_MAP_HEIGHT);
  for (int r = 0; r < m.height; r++) {
    for (int c = 0; c < m.width; c++) {
      int i = r * AREA_MAP_WIDTH + c;
      for (int layer = 0; layer < 2; layer++) {
        int v = FmfCell(&f, layer, c, r);
        // Codes whose low four bits are 8-15 are skipped, and the cell stays at -1. Worked
        // through: v = 259 gives chip 19 and n = 1 * 8 + 3 = 11.
        if (v % 16 >= 8) continue;
        // the left half of a 16-wide palette, renumbered 8 wide
        int chip = (v / 256) * 16 + v % 256;
        int n = (v / 256) * 8 + chip % 8;
        if (layer == 0) {
          if (n < 128) m.pictures[i] = n;
        } else {
          m.overlays[i] = n;
        }
      }
      int v = FmfCell(&f, 2, c, r);
      m.room_numbers[i] = (v / 256) * 16 + v % 256;
    }
  }
  return 1;
}

int LoadAreaMap(int area) {
  char path[64];
  snprintf(path, sizeof(path), "data_noenc/map/%s/area%02d/areamap.fmf", g_difficulty > 1 ? "hard" : "easy",
           area);
  return LoadAreaMapFile(path);
}

static int AreaPercent(int area, const Progress& p) {
  int rooms = 0, visited = 0;
  for (int r = 0; r < g_area_map.height; r++) {
    for (int c = 0; c < g_area_map.width; c++) {
      // Only cells with a picture count as rooms, and visited must be exactly 1. The division
      // truncates: 2 of 3 rooms visited gives 66.
      if (g_area_map.pictures[r * AREA_MAP_WIDTH + c] < 0) continue;
      rooms++;
      if (p.visited[area - 1][c][r] == 1) visited++;
    }
  }
  // an area without rooms counts 0 %
  return rooms > 0 ? visited * 100 / rooms : 0;
}

int GetMapCompletionPercent(int use_checkpoint) {
  const Progress& p = use_checkpoint == 1 ? g_checkpoint : g_progress;
  int sum = 0;
  for (int area = 1; area <= AREA_COUNT; area++) {
    // Each area's grid is loaded in turn because AreaPercent reads the shared g_area_map.
    // Afterwards that grid holds the last area loaded, not the current one.
    LoadAreaMap(area);
    sum += AreaPercent(area, p);
  }
  // The six truncated area percentages are averaged, again with truncation: 100, 50 and four 0s
  // give 150 / 6 = 25.
  int percent = sum / AREA_COUNT;
  return percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

static bool InsideGrid(int c, int r) {
  return c >= 0 && r >= 0 && c < g_area_map.width && r < g_area_map.height && c < AREA_MAP_WIDTH &&
         r < AREA_MAP_HEIGHT;
}

static void DrawGridCell(int c, int r, int x, int y, bool empty_cell) {
  int i = r * AREA_MAP_WIDTH + c;
  int p = g_area_map.pictures[i];
  int area = g_area >= 1 && g_area <= AREA_COUNT ? g_area : 1;
  int visited = g_progress.visited[area - 1][c][r];
  int cell = -1;
  // A visited room shows its picture. An unvisited one shows picture + 4 only when the area's map
  // is owned, so picture 2 becomes 6. Icons are drawn only on a shown room, and empty_cell fills
  // hidden or empty cells with picture 123.
  if (p >= 0 && visited) cell = p;
  else if (p >= 0 && g_progress.has_area_map[area - 1] == 1) cell = p + 4;
  if (cell >= 0 && cell < 128) {
    DrawImage(x, y, g_images.area_map_cells[cell], 1);
    int o = g_area_map.overlays[i];
    if (o >= 0 && o < 32) DrawImage(x, y, g_images.area_map_icons[o], 1);
  } else if (empty_cell) {
    DrawImage(x, y, g_images.area_map_cells[123], 1);
  }
}

static void PlayerAreaCell(int* col, int* row) {
  *col = g_area_map.room_col + TruncToIntSaturated((g_player.x - g_stage_map.origin_x) / 896.0);
  *row = g_area_map.room_row + TruncToIntSaturated((g_player.y - g_stage_map.origin_y) / 448.0);
}

static void DrawBlinkingPlayer(int x, int y) {
  SelectBlendMode(BLEND_MODE_ALPHA, TruncToIntSaturated(g_cos_table[g_blink_phase & 1023] * 255));
  DrawImage(x, y, g_images.area_map_cells[127], 1);
  SelectBlendMode(BLEND_MODE_NONE, 100);
}

void DrawMinimap() {
  if (g_stage_exit == 1) return;
  int column, row;
  PlayerAreaCell(&column, &row);
  // Draws a 5 x 3 window of cells centred on the player's cell, 32 x 16 px each, around screen
  // point (796, 468).
  for (int c = column - 2; c <= column + 2; c++)
    for (int r = row - 1; r <= row + 1; r++)
      if (InsideGrid(c, r)) DrawGridCell(c, r, 796 + 32 * (c - column), 468 + 16 * (r - row), false);
  if (InsideGrid(column, row) && g_area_map.pictures[row * AREA_MAP_WIDTH + column] >= 0)
    DrawBlinkingPlayer(796, 468);
}

void DrawAreaMapScreen() {
  int s = g_area_map_scroll;
  int width = g_area_map.width < AREA_MAP_WIDTH ? g_area_map.width : AREA_MAP_WIDTH;
  int height = g_area_map.height < AREA_MAP_HEIGHT ? g_area_map.height : AREA_MAP_HEIGHT;
  for (int c = 0; c < width; c++) {
    for (int r = 0; r < height; r++) DrawGridCell(c, r, c * 32 + s, r * 16, true);
    for (int r = height; r < 28; r++) DrawImage(c * 32 + s, r * 16, g_images.area_map_cells[123], 1);
  }
  int column, row;
  PlayerAreaCell(&column, &row);
  if (InsideGrid(column, row) && g_area_map.pictures[row * AREA_MAP_WIDTH + column] >= 0)
    DrawBlinkingPlayer(column * 32 + s, row * 16);
}
