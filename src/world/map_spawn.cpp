// Map-driven enemy spawning.
#include "world/map_spawn.h"

#include "core/globals.h"
#include "platform/crt.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"

static bool CellInMap(int row, int col) {
  return col >= 0 && col < g_stage_map.width && row >= 0 && row < g_stage_map.height &&
         col < MAP_MAX_WIDTH && row < MAP_MAX_HEIGHT;
}

void SpawnFromMapCell(int row, int col, int16_t spawn_class) {
  if (!CellInMap(row, col)) return;
  const StageMap& m = g_stage_map;
  const int code = m.enemy_codes[row][col];
  if (code < 0 || code > 999) return;
  const int param = m.spawn_params[row][col];
  if (param % 10 != spawn_class) return;
  if (spawn_class > 0 && m.respawn_timers[row][col] > 0) return;
  const int16_t variant = (int16_t)(param / 10 % 100);
  SpawnEnemy(code, variant, col * 32.0 + 16, row * 32.0 + 16, DirectionAtCell(col, row, 1), col,
             row, spawn_class > 0 ? 1 : 0, 0);
}

namespace {
struct ViewCells {
  int left, right, top, bottom;
};

ViewCells CellsOfView(double left, double top) {
  ViewCells v;
  v.left = TruncToIntSaturated(left / 32.0);
  v.right = TruncToIntSaturated((left + VIEW_WIDTH) / 32.0);
  v.top = TruncToIntSaturated(top / 32.0);
  v.bottom = TruncToIntSaturated((top + VIEW_HEIGHT) / 32.0);
  return v;
}
}  // namespace

void RunMapSpawnScan(double prev_left, double prev_top) {
  StageMap& m = g_stage_map;
  const ViewCells v = CellsOfView(-g_camera.x, -g_camera.y);
  const ViewCells p = CellsOfView(prev_left, prev_top);
  const bool first = g_frame_count <= 1;

  // Room start: strip the 1000 flags, clear every timer, spawn class 0.
  if (g_frame_count == 1) {
    for (int c = 0; c < m.width && c < MAP_MAX_WIDTH; ++c) {
      for (int r = 0; r < m.height && r < MAP_MAX_HEIGHT; ++r) {
        if (m.enemy_codes[r][c] >= 1000) m.enemy_codes[r][c] -= 1000;
        m.respawn_timers[r][c] = 0;
        SpawnFromMapCell(r, c, SPAWN_AT_ROOM_START);
      }
    }
  }

  // Which ring tests apply: the column tests unless every column is
  // scanned, the row tests unless every row is scanned.
  bool test_cols = true, test_rows = true;
  auto class1 = [&](int r, int c) {
    bool hit;
    if (first) {
      hit = (test_cols && v.left - 3 <= c && c <= v.right + 2) ||
            (test_rows && v.top - 3 <= r && r <= v.bottom + 2);
    } else {
      hit = (test_cols && ((c == v.left - 3 && v.left < p.left) ||
                           (c == v.right + 2 && v.right > p.right))) ||
            (test_rows && ((r == v.top - 3 && v.top < p.top) ||
                           (r == v.bottom + 2 && v.bottom > p.bottom)));
    }
    if (hit) SpawnFromMapCell(r, c, SPAWN_AT_VIEW_EDGE);
    SpawnFromMapCell(r, c, SPAWN_NEAR_VIEW);
  };

  if (m.scrolls_x == 1 && m.scrolls_y == 1) {
    for (int c = v.left - 7; c <= v.right + 6; ++c) {
      const bool inner_col = !first && c >= v.left - 2 && c <= v.right + 1;
      for (int r = v.top - 7; r <= v.bottom + 6; ++r) {
        if (inner_col && r == v.top - 2) r = v.bottom + 2;  // skip the inside of the ring
        class1(r, c);
      }
    }
  } else if (m.scrolls_y == 0) {
    test_rows = false;  // every row is scanned: only the column tests apply
    for (int c = v.left - 7; c <= v.right + 6; ++c) {
      if (!first && c >= v.left - 2 && c <= v.right + 1) continue;
      for (int r = 0; r < m.height; ++r) class1(r, c);
    }
  } else {
    test_cols = false;  // every column is scanned: only the row tests apply
    for (int c = 0; c <= m.width; ++c) {
      for (int r = v.top - 7; r <= v.bottom + 5; ++r) {
        if (!first && r == v.top - 2) r = v.bottom + 2;
        if (r > v.bottom + 5) break;
        class1(r, c);
      }
    }
  }

  // Respawn countdown of the listed cells outside the ring box.
  const int count = m.timed_cell_count < 0 ? 0 : (m.timed_cell_count > 128 ? 128 : m.timed_cell_count);
  for (int i = 0; i < count; ++i) {
    const int c = m.timed_cell_cols[i], r = m.timed_cell_rows[i];
    if (!CellInMap(r, c)) continue;  // neighbours of edge cells may lie outside the map
    const bool inside = v.left - 3 < c && c < v.right + 2 && v.top - 3 < r && r < v.bottom + 2;
    if (!inside && m.respawn_timers[r][c] > 0) m.respawn_timers[r][c] -= 1;
  }
}
