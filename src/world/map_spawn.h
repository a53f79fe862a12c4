// Enemies placed by the room map: the room-start pass, the ring and window
// scans around the view, and the respawn countdown of the timed cells.
#pragma once

#include <cstdint>

enum SpawnClass {
  SPAWN_AT_ROOM_START = 0,
  SPAWN_AT_VIEW_EDGE = 1,
  SPAWN_NEAR_VIEW = 2,
};

// Creates the cell's enemy when the cell is inside the map, holds a code
// 0..999 of the given class and (for classes above 0) its timer is 0.
void SpawnFromMapCell(int row, int col, int16_t spawn_class);
// The spawn step of the camera: the view is read from g_camera, the previous
// view's left and top edges (shifted by a loop wrap) are passed in.
void RunMapSpawnScan(double prev_left, double prev_top);
