// The minimap and the area-map screen: which cells are drawn where.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>

#include "core/globals.h"
#include "core/images.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// Drawn pictures are read back as names: cell n is 1000 + n, icon n 2000 + n.
constexpr int kCellBase = 1000;
constexpr int kIconBase = 2000;
std::map<int, int> g_names;

void FreePictures() {
  StopDrawRecording();
  for (const auto& p : g_names) DeleteHandle(p.first, 0);
  g_names.clear();
  memset(g_images.area_map_cells, 0, sizeof(g_images.area_map_cells));
  memset(g_images.area_map_icons, 0, sizeof(g_images.area_map_icons));
}

int Pic(int name) {
  int h = CreateDrawTargetImage(2, 2, 0);
  g_names[h] = name;
  return h;
}

void SetUpGrid() {
  FreePictures();
  StartNewGame();
  g_area = 2;
  for (int i = 0; i < 128; i++) g_images.area_map_cells[i] = Pic(kCellBase + i);
  for (int i = 0; i < 32; i++) g_images.area_map_icons[i] = Pic(kIconBase + i);
  AreaMap& m = g_area_map;
  for (int i = 0; i < AREA_MAP_WIDTH * AREA_MAP_HEIGHT; i++) m.pictures[i] = m.overlays[i] = m.room_numbers[i] = -1;
  m.width = 10;
  m.height = 6;
  for (int r = 0; r < 6; r++)
    for (int c = 0; c < 10; c++) m.pictures[r * AREA_MAP_WIDTH + c] = 8 * r + c % 4;
  m.room_col = 0;
  m.room_row = 0;
  g_stage_map.origin_x = g_stage_map.origin_y = 0;
  g_player.x = 100;
  g_player.y = 100;
  g_stage_exit = 0;
  g_blink_phase = 0;
  g_area_map_scroll = 0;
  BuildTrigTables();
}

std::vector<DrawCall> Record(void (*draw)()) {
  StartDrawRecording(false);
  draw();
  std::vector<DrawCall> calls = RecordedDrawCalls();
  StopDrawRecording();
  for (DrawCall& d : calls) d.image = g_names.count(d.image) ? g_names[d.image] : -1;
  return calls;
}

TEST(ProgressMinimap, EdgeOfTheGridAndVisitedCells) {
  SetUpGrid();
  // Every cell around the player's cell (0, 0) visited.
  for (int c = 0; c < 10; c++)
    for (int r = 0; r < 6; r++) g_progress.visited[1][c][r] = 1;
  g_area_map.overlays[1 * AREA_MAP_WIDTH + 1] = 3;
  g_area_map.overlays[0 * AREA_MAP_WIDTH + 2] = 40;  // beyond the icon sheet: not drawn
  std::vector<DrawCall> calls = Record(DrawMinimap);
  std::set<std::pair<int, int>> cells;
  int icons = 0, player = 0;
  for (const DrawCall& d : calls) {
    if (d.image >= kIconBase) {
      icons++;
      EXPECT_EQ(d.image, kIconBase + 3);
      continue;
    }
    if (d.image == kCellBase + 127) {
      player++;
      EXPECT_EQ(d.x, 796);
      EXPECT_EQ(d.y, 468);
      EXPECT_EQ(d.blend, BLEND_MODE_ALPHA);
      EXPECT_EQ(d.param, 255);  // cos(0) = 1
      continue;
    }
    int c = (d.x - 796) / 32, r = (d.y - 468) / 16;
    EXPECT_GE(c, 0);  // nothing left of or above the grid
    EXPECT_GE(r, 0);
    EXPECT_EQ(d.image, kCellBase + 8 * r + c % 4);
    cells.insert({c, r});
  }
  EXPECT_EQ(cells.size(), 6u);  // columns 0..2, rows 0..1
  EXPECT_EQ(icons, 1);
  EXPECT_EQ(player, 1);

  // While the player walks out through an exit nothing is drawn.
  g_stage_exit = 1;
  EXPECT_TRUE(Record(DrawMinimap).empty());
  FreePictures();
}

TEST(ProgressMinimap, KnownRoomsNeedTheAreaMapItem) {
  SetUpGrid();
  g_player.x = 896 * 4 + 10;  // column 4, row 2
  g_player.y = 448 * 2 + 10;
  g_area_map.pictures[2 * AREA_MAP_WIDTH + 5] = 125;  // + 4 passes the sheet
  // Not visited and no area-map item: only the player's symbol.
  std::vector<DrawCall> alone = Record(DrawMinimap);
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0].image, kCellBase + 127);
  g_progress.has_area_map[1] = 1;
  std::vector<DrawCall> calls = Record(DrawMinimap);
  // 15 known cells minus the one past the sheet; the player's blinking cell
  // is drawn only while visible (blend parameter of cos).
  int known = 0;
  for (const DrawCall& d : calls)
    if (d.image != kCellBase + 127) {
      known++;
      int c = 4 + (d.x - 796) / 32, r = 2 + (d.y - 468) / 16;
      EXPECT_EQ(d.image, kCellBase + 8 * r + c % 4 + 4);
    }
  EXPECT_EQ(known, 14);
  FreePictures();
}

TEST(ProgressMinimap, AreaMapScreenFillsTheView) {
  SetUpGrid();
  g_progress.visited[1][3][2] = 1;
  g_area_map_scroll = -64;
  std::vector<DrawCall> calls = Record(DrawAreaMapScreen);
  int blank = 0, rooms = 0, player = 0;
  for (const DrawCall& d : calls) {
    if (d.image == kCellBase + 127) {
      player++;
      EXPECT_EQ(d.x, -64);
      EXPECT_EQ(d.y, 0);
    } else if (d.image == kCellBase + 123) {
      blank++;
    } else {
      rooms++;
      EXPECT_EQ(d.x, 3 * 32 - 64);
      EXPECT_EQ(d.y, 2 * 16);
    }
  }
  EXPECT_EQ(rooms, 1);
  EXPECT_EQ(blank, 10 * 28 - 1);  // every other cell down to row 27
  EXPECT_EQ(player, 1);
  FreePictures();
}

}  // namespace
