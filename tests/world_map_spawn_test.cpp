#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/map_spawn.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

// A blank room: no enemies, no timers, no directions.
void BlankMap(int width, int height, int scrolls_x, int scrolls_y) {
  BuildTrigTables();
  StageMap& m = g_stage_map;
  m.width = (short)width;
  m.height = (short)height;
  m.scrolls_x = (char)scrolls_x;
  m.scrolls_y = (char)scrolls_y;
  for (int r = 0; r < MAP_MAX_HEIGHT; ++r)
    for (int c = 0; c < MAP_MAX_WIDTH; ++c) {
      m.enemy_codes[r][c] = -1;
      m.spawn_params[r][c] = 0;
      m.respawn_timers[r][c] = 0;
      m.directions[r][c] = -1;
    }
  m.timed_cell_count = 0;
  ResetWorld();
  g_camera = Camera();
  g_status_bar_hidden = 0;
}

void PutEnemy(int col, int row, int code, int param) {
  g_stage_map.enemy_codes[row][col] = code;
  g_stage_map.spawn_params[row][col] = (short)param;
}

// Runs one frame of the scan with the view's left/top edge moving from
// (pl, pt) to (l, t).
void Frame(int frame, double pl, double pt, double l, double t) {
  g_frame_count = frame;
  g_camera.x = -l;
  g_camera.y = -t;
  RunMapSpawnScan(pl, pt);
}

const Enemy* EnemyFromCell(int col, int row) {
  for (const Enemy& e : g_enemies)
    if (e.state != 0 && e.cell_x == col && e.cell_y == row) return &e;
  return nullptr;
}

// View at left 320 / top 320: columns 10..38, rows 10..24.
constexpr double L = 320, T = 320;

TEST(WorldMapSpawn, ScanCases) {
  struct Step {
    double l, t;
  };
  struct Case {
    const char* name;
    int scrolls_x, scrolls_y;
    int col, row, param;
    std::vector<Step> steps;  // frames 2, 3, ... (frame 1 is never run here)
    int spawn_step;           // index of the step that spawns it, -1 never
  } cases[] = {
      {"class 2 beyond the right edge, view still", 1, 1, 43, 15, 2, {{L, T}}, 0},
      {"class 1 there, view still", 1, 1, 43, 15, 1, {{L, T}, {L, T}}, -1},
      {"class 1 there, ring reaches it", 1, 1, 43, 15, 1,
       {{L, T}, {L + 32, T}, {L + 64, T}, {L + 96, T}}, 3},
      {"class 1, view jumps two columns past it", 1, 1, 41, 15, 1, {{L + 64, T}}, -1},
      {"class 1 above, ring moves up onto it", 1, 1, 20, 6, 1, {{L, T - 32}}, 0},
      {"class 2 inside the ring is not rescanned", 1, 1, 20, 15, 2, {{L, T}}, -1},
      {"class 3 never spawns", 1, 1, 43, 15, 3, {{L, T}}, -1},
      {"class 2 beyond the window", 1, 1, 45, 15, 2, {{L, T}}, -1},
      {"no vertical scroll: every row of the column window", 1, 0, 43, 37, 2, {{L, 0}}, 0},
      {"vertical only: bottomRow + 5 is scanned", 0, 1, 3, 29, 2, {{0, T}}, 0},
      {"vertical only: bottomRow + 6 is not", 0, 1, 3, 30, 2, {{0, T}}, -1},
      {"vertical only: topRow - 7 is scanned", 0, 1, 3, 3, 2, {{0, T}}, 0},
      {"the tier digit leaves the class alone", 1, 1, 43, 15, 1002, {{L, T}}, 0},
  };
  for (const Case& c : cases) {
    BlankMap(100, 40, c.scrolls_x, c.scrolls_y);
    PutEnemy(c.col, c.row, 70, c.param);
    double pl = L, pt = T;  // the view before frame 2
    int spawned = -1;
    for (size_t i = 0; i < c.steps.size(); ++i) {
      Frame(2 + (int)i, pl, pt, c.steps[i].l, c.steps[i].t);
      pl = c.steps[i].l;
      pt = c.steps[i].t;
      if (spawned < 0 && EnemyFromCell(c.col, c.row)) spawned = (int)i;
    }
    EXPECT_EQ(spawned, c.spawn_step) << c.name;
  }
}

TEST(WorldMapSpawn, RoomStartAndOrder) {
  BlankMap(100, 40, 1, 1);
  // class 0 far away; a flagged code; class 1 cells on the ring and beyond it
  PutEnemy(90, 35, 3, 0);
  PutEnemy(91, 35, 1003, 0);
  PutEnemy(7, 30, 70, 1);   // on the left ring column
  PutEnemy(60, 15, 70, 1);  // not on the ring rectangle, and outside the window
  PutEnemy(39, 12, 70, 12);  // class 2, variant 1, inside the window
  PutEnemy(39, 11, 70, 2);
  PutEnemy(38, 3, 70, 2);
  g_stage_map.respawn_timers[35][90] = 50;
  Frame(1, L, T, L, T);
  const Enemy* e = EnemyFromCell(90, 35);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->from_map, 0);
  EXPECT_EQ(e->x, 90 * 32 + 16.0);
  EXPECT_EQ(g_stage_map.respawn_timers[35][90], 0);  // class 0 does not flag its cell
  EXPECT_NE(EnemyFromCell(91, 35), nullptr);  // the 1000 was stripped
  EXPECT_EQ(g_stage_map.enemy_codes[35][91], 3);
  EXPECT_NE(EnemyFromCell(7, 30), nullptr);
  EXPECT_EQ(EnemyFromCell(60, 15), nullptr);
  EXPECT_EQ(g_stage_map.respawn_timers[30][7], 999);
  // columns outer, rows inner: (38,3), (39,11), (39,12) in that slot order
  const Enemy* a = EnemyFromCell(38, 3);
  const Enemy* b = EnemyFromCell(39, 11);
  const Enemy* d = EnemyFromCell(39, 12);
  ASSERT_TRUE(a && b && d);
  EXPECT_LT(a->slot, b->slot);
  EXPECT_LT(b->slot, d->slot);
  EXPECT_EQ(d->frame, 1);
  EXPECT_EQ(d->from_map, 1);
}

TEST(WorldMapSpawn, RespawnCountdown) {
  BlankMap(100, 40, 1, 1);
  StageMap& m = g_stage_map;
  struct Cell {
    int col, row;
    bool listed;
    int expect;  // timer after one frame from 10
  } cells[] = {
      {7, 15, true, 9},    // on the left ring column: outside the box
      {8, 15, true, 10},   // inside the box
      {40, 15, true, 9},   // on the right ring column
      {20, 7, true, 9},    // on the top ring row
      {20, 26, true, 9},   // on the bottom ring row
      {20, 25, true, 10},  // inside
      {60, 30, true, 9},   // far away
      {61, 30, false, 10},  // not listed: never counts
  };
  for (const Cell& c : cells) {
    m.respawn_timers[c.row][c.col] = 10;
    if (c.listed) {
      m.timed_cell_cols[m.timed_cell_count] = (short)c.col;
      m.timed_cell_rows[m.timed_cell_count] = (short)c.row;
      ++m.timed_cell_count;
    }
  }
  // neighbours of edge cells listed outside the map are skipped
  const short outside[][2] = {{-1, 5}, {100, 5}, {5, -1}, {5, 40}, {600, 300}};
  for (const auto& o : outside) {
    m.timed_cell_cols[m.timed_cell_count] = o[0];
    m.timed_cell_rows[m.timed_cell_count] = o[1];
    ++m.timed_cell_count;
  }
  m.respawn_timers[5][100] = 10;  // inside the fixed grid, outside the room
  m.respawn_timers[40][5] = 10;
  Frame(2, L, T, L, T);
  for (const Cell& c : cells)
    EXPECT_EQ(m.respawn_timers[c.row][c.col], c.expect) << c.col << "," << c.row;
  EXPECT_EQ(m.respawn_timers[5][100], 10);
  EXPECT_EQ(m.respawn_timers[40][5], 10);
  // a timer at 0 stays there
  m.respawn_timers[30][60] = 0;
  Frame(3, L, T, L, T);
  EXPECT_EQ(m.respawn_timers[30][60], 0);
}

TEST(WorldMapSpawn, BadCellsRefused) {
  BlankMap(100, 40, 1, 1);
  PutEnemy(5, 5, 1500, 2);  // beyond 999: none
  SpawnFromMapCell(5, 5, 2);
  SpawnFromMapCell(-1, 5, 2);
  SpawnFromMapCell(5, 100, 2);
  SpawnFromMapCell(40, 5, 2);
  PutEnemy(6, 5, 999, 2);  // kind 807: refused by the spawner
  SpawnFromMapCell(5, 6, 2);
  for (const Enemy& e : g_enemies) ASSERT_EQ(e.state, 0);
  PutEnemy(7, 5, 70, 2);
  g_stage_map.directions[5][7] = 20;  // no direction code: the lenient read gives 0
  SpawnFromMapCell(5, 7, 2);
  const Enemy* e = EnemyFromCell(7, 5);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->draw_angle, 0);
  g_stage_map.directions[5][8] = 3;
  PutEnemy(8, 5, 70, 2);
  SpawnFromMapCell(5, 8, 2);
  ASSERT_NE(EnemyFromCell(8, 5), nullptr);
  EXPECT_EQ(EnemyFromCell(8, 5)->draw_angle, 192);
  EXPECT_EQ(EnemyFromCell(8, 5)->heading, 192.0);
}

}  // namespace
