#include <gtest/gtest.h>

#include <cmath>

#include "core/input.h"
#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"

namespace {

class TerrainQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    g_input_mode = INPUT_MODE_SCRIPTED;
    for (short& b : g_scripted_buttons) b = 0;
  }
  void TearDown() override { g_input_mode = INPUT_MODE_PAD; }
};

TEST_F(TerrainQueries, StoredCodesAndWrites) {
  BuildMap({
      "?.P",
      "..#",
  }, {{'?', 16}});
  g_stage_map.terrain[1][0] = 17;
  EXPECT_EQ(GetTerrainCode(0, 0), 0);  // 16 reads as empty
  EXPECT_EQ(GetTerrainCode(0, 1), 0);  // 17 too
  EXPECT_EQ(GetTerrainCode(2, 0), 1001);
  EXPECT_EQ(GetTerrainCode(2, 1), 1);
  for (auto cell : {std::pair<int, int>{-1, 0}, {3, 0}, {0, 2}, {0, -1}, {100000, 0}})
    EXPECT_EQ(GetTerrainCode(cell.first, cell.second), 0) << cell.first << "," << cell.second;

  struct Case { int code; short stored; };
  const Case cases[] = {{70, 0}, {1076, 1076}, {1001, 1001}, {66, 66}, {67, 0}, {80, 0},
                        {999, 0}, {1000, 0}, {-5, -5}, {79, 79}};
  for (const Case& c : cases) {
    EXPECT_EQ(SetTerrainCode(c.code, 1, 0), c.stored) << c.code;
    EXPECT_EQ(g_stage_map.terrain[0][1], c.stored) << c.code;
  }
  // outside the map: nothing written, the code comes back
  EXPECT_EQ(SetTerrainCode(1, 5, 0), 1);
  EXPECT_EQ(SetTerrainCode(1, -1, 0), 1);

  EXPECT_EQ(NormalizeTerrainCode(1076), 76);
  EXPECT_EQ(NormalizeTerrainCode(31), 31);
  EXPECT_EQ(NormalizeTerrainCode(40), 0);
}

TEST_F(TerrainQueries, FloorBelowASlope) {
  BuildMap({
      "....",
      ".a..",
      "####",
  });
  TerrainSurface s;
  EXPECT_DOUBLE_EQ(FindFloorBelow(40, 10, &s), 56.0);
  EXPECT_DOUBLE_EQ(s.slope, -1.0);
  EXPECT_EQ(s.slope_angle, 896);
  EXPECT_DOUBLE_EQ(s.speed_factor, g_cos_table[896]);
  EXPECT_DOUBLE_EQ(s.left_edge, 64.0);
  EXPECT_DOUBLE_EQ(s.right_edge, 32.0);
  EXPECT_DOUBLE_EQ(s.cell_left, 32.0);
  // a point inside the slope's solid part is lifted to the top of the run
  EXPECT_DOUBLE_EQ(FindFloorBelow(40, 80, &s), 56.0);
  // a flat column: the top of the solid row
  EXPECT_DOUBLE_EQ(FindFloorBelow(10, 5, &s), 64.0);
  EXPECT_EQ(s.slope_angle, 0);
  EXPECT_DOUBLE_EQ(s.speed_factor, 1.0);
}

TEST_F(TerrainQueries, FloorSearchReachesSixCells) {
  std::vector<std::string> rows(12, "..");
  rows[5][0] = '#';  // five rows below the probe row 0
  rows[6][1] = '#';  // six rows below
  BuildMap(rows);
  EXPECT_DOUBLE_EQ(FindFloorBelow(5, 5), 160.0);
  TerrainSurface s;
  EXPECT_DOUBLE_EQ(FindFloorBelow(37, 5, &s), 12 * 64.0);
  EXPECT_DOUBLE_EQ(s.left_edge, 12 * 64.0);
  EXPECT_DOUBLE_EQ(s.speed_factor, 1.0);
}

TEST_F(TerrainQueries, StackedSolidsAndCodesThatAreNotShapes) {
  BuildMap({
      "......",
      ".#....",
      ".#....",
      ".#....",
      "######",
  }, {{'x', 40}, {'y', -3}, {'z', 1076}, {'w', 1002}});
  EXPECT_DOUBLE_EQ(FindFloorBelow(40, 100), 32.0);  // inside the column: its top
  // column 3: the code alone above the floor row; column 4: the code between
  // two solid cells (rows 2 and 4)
  g_stage_map.terrain[2][4] = TERRAIN_SOLID;
  struct Case {
    short code;
    bool passed_over;  // else empty: it ends the walks
  };
  // ghost shapes and stored hazards are empty for the searches; only an
  // empty cell ends a walk, so a negative code, or a placed code that is no
  // shape after losing its 1000, is passed over like a slope of the other kind
  const Case cases[] = {{40, false}, {76, false},  {-3, true},   {-1000, true}, {-1, true},
                        {1076, true}, {1040, true}, {1017, true}, {32767, true}};
  for (const Case& c : cases) {
    g_stage_map.terrain[3][3] = c.code;
    g_stage_map.terrain[3][4] = c.code;
    EXPECT_DOUBLE_EQ(FindFloorBelow(100, 70), 128.0) << c.code;
    // the ceiling walk from an empty start goes down through the code to row 4
    EXPECT_DOUBLE_EQ(FindCeilingAbove(100, 120), c.passed_over ? 160.0 : -5 * 64.0) << c.code;
    // from inside the lower solid the floor walk climbs to the upper one
    EXPECT_DOUBLE_EQ(FindFloorBelow(140, 140), c.passed_over ? 64.0 : 128.0) << c.code;
    EXPECT_DOUBLE_EQ(FindCeilingAbove(140, 70), c.passed_over ? 160.0 : 96.0) << c.code;
  }
  g_stage_map.terrain[2][4] = TERRAIN_EMPTY;
  g_stage_map.terrain[3][4] = TERRAIN_EMPTY;
  // a placed slope counts, and is reported as placed
  g_stage_map.terrain[3][3] = 1002;
  TerrainSurface s;
  EXPECT_DOUBLE_EQ(FindFloorBelow(100, 70, &s), 96 + 32 - 4);
  EXPECT_EQ(s.placed, 1);
}

TEST_F(TerrainQueries, CeilingAboveIsTheMirror) {
  BuildMap({
      "####",
      ".A..",  // ceiling slope 18: 0 at the left edge, 32 at the right
      "....",
      "....",
  });
  TerrainSurface s;
  EXPECT_DOUBLE_EQ(FindCeilingAbove(40, 100, &s), 32 + 8);
  EXPECT_EQ(s.slope_angle, 128);
  EXPECT_DOUBLE_EQ(s.left_edge, 32.0);
  EXPECT_DOUBLE_EQ(s.right_edge, 64.0);
  EXPECT_DOUBLE_EQ(FindCeilingAbove(10, 100), 32.0);
  EXPECT_DOUBLE_EQ(GetCeilingY(24, 10, 100), 56.0);
  g_stage_map.terrain[0][0] = 0;
  EXPECT_DOUBLE_EQ(FindCeilingAbove(10, 100), -4 * 64.0);
}

TEST_F(TerrainQueries, SlopeTables) {
  struct Case { int code; double fl, fr, cl, cr; short angle; };
  const Case cases[] = {
      {1, 0, 0, 32, 32, 0},     {2, 32, 0, 32, 32, 896},  {5, 16, 0, 32, 32, 949},
      {8, 32, 24, 32, 32, 985}, {12, 0, 8, 32, 32, 39},   {6, 0, 16, 32, 32, 75},
      {3, 0, 32, 32, 32, 128},  {18, 0, 0, 0, 32, 128},   {31, 0, 0, 8, 0, 985},
  };
  for (const Case& c : cases) {
    double fl = -1, fr = -1, cl = -1, cr = -1;
    SlopeHeights(c.code, &fl, &fr, &cl, &cr);
    EXPECT_EQ(fl, c.fl) << c.code;
    EXPECT_EQ(fr, c.fr) << c.code;
    EXPECT_EQ(cl, c.cl) << c.code;
    EXPECT_EQ(cr, c.cr) << c.code;
    EXPECT_EQ(SlopeAngle(c.code < 18 ? fl : cl, c.code < 18 ? fr : cr), c.angle) << c.code;
  }
  // codes without a shape leave the outputs alone, whatever their value
  for (int code : {0, 16, 17, 32, 50, 64, -1, 1001, -32768}) {
    double fl = -7;
    SlopeHeights(code, &fl, nullptr, nullptr, nullptr);
    EXPECT_EQ(fl, -7) << code;
  }
  EXPECT_EQ(SlopeAngle(0, 12), 0);  // not a shape difference
}

TEST_F(TerrainQueries, StepsBetweenNeighbours) {
  double dy = 99;
  // right neighbour whose left edge is 8 px higher
  EXPECT_EQ(IsStepUp(20, 64, 64, 40, 56, 56, &dy), 1);
  EXPECT_EQ(dy, -8);
  EXPECT_EQ(IsStepDown(20, 64, 64, 40, 56, 56), 0);
  // left neighbour lower
  EXPECT_EQ(IsStepDown(40, 64, 64, 20, 72, 72, &dy), 1);
  EXPECT_EQ(dy, 8);
  // same column
  EXPECT_EQ(IsStepUp(20, 64, 64, 25, 0, 0, &dy), 0);
  EXPECT_EQ(dy, 0);
}

TEST_F(TerrainQueries, CellAccessors) {
  BuildMap({"....", "...."});
  StageMap& m = g_stage_map;
  m.events[0][0] = 0;      // exit right
  m.events[0][1] = 512;    // exit left
  m.events[0][2] = 256;    // exit down
  m.events[0][3] = 10003;  // checkpoint 3
  m.events[1][0] = 20002;  // save terminal point 2
  m.events[1][1] = 2000;   // not an exit
  EXPECT_EQ(ExitAtCell(0, 0), -1);
  EXPECT_EQ(ExitAtCell(1, 0), -1);
  g_scripted_buttons[CONTROL_RIGHT] = 1;
  EXPECT_EQ(ExitAtCell(0, 0), 0);
  EXPECT_EQ(ExitAtCell(1, 0), -1);
  g_scripted_buttons[CONTROL_LEFT] = 30;
  EXPECT_EQ(ExitAtCell(1, 0), 512);
  EXPECT_EQ(ExitAtCell(2, 0), 256);
  EXPECT_EQ(ExitAtCell(1, 1), -1);
  EXPECT_EQ(ExitAtCell(3, 0), -1);
  EXPECT_EQ(ExitAtCell(-1, 0), -1);
  EXPECT_EQ(CheckpointAtCell(3, 0), 3);
  EXPECT_EQ(CheckpointAtCell(0, 1), 1002);
  EXPECT_EQ(CheckpointAtCell(0, 0), -1);
  EXPECT_EQ(CheckpointAtCell(9, 9), -1);

  m.directions[0][0] = 5;
  m.directions[0][1] = 20;
  EXPECT_EQ(DirectionAtCell(0, 0, 0), 320);
  EXPECT_EQ(DirectionAtCell(1, 0, 0), -1);
  EXPECT_EQ(DirectionAtCell(1, 0, 1), 0);
  EXPECT_EQ(DirectionAtCell(2, 0, 0), -1);  // none
  EXPECT_EQ(DirectionAtCell(2, 0, 1), -64);  // none, leniently: scaled like a code
  m.directions[0][3] = -2;
  EXPECT_EQ(DirectionAtCell(3, 0, 1), -128);
  EXPECT_EQ(DirectionAtCell(3, 0, 0), -1);
  EXPECT_EQ(DirectionAtCell(50, 0, 0), 0);  // outside
  m.door_codes[1][2] = 7;
  m.enemy_hints[1][2] = 4;
  EXPECT_EQ(GetDoorCode(2, 1), 7);
  EXPECT_EQ(GetDoorCode(2, 5), -1);
  EXPECT_EQ(HintAtCell(2, 1), 4);
  EXPECT_EQ(HintAtCell(-3, 1), 0);
}

TEST_F(TerrainQueries, HazardBands) {
  BuildMap({
      "=|-!",
      "^v<>",
  });
  struct Case { double x, y; int strips; int push; short kind; };
  const Case cases[] = {
      {10, 18, 1, 256, HAZARD_BARRIER},   // 76, 2 px below the centre line
      {10, 16, 1, 768, HAZARD_BARRIER},   // exactly on it
      {10, 4, 1, -1, HAZARD_NONE},        // above the band
      {50, 5, 1, 0, HAZARD_BARRIER},      // 77, right of its centre
      {42, 5, 1, 512, HAZARD_BARRIER},
      {70, 20, 1, 256, HAZARD_FATAL},     // 78
      {105, 5, 0, 512, HAZARD_FATAL},     // 79, strips not needed
      {10, 60, 1, 768, HAZARD_STRIP},     // 72, bottom strip
      {10, 60, 0, -1, HAZARD_NONE},       // strips left out
      {10, 50, 1, -1, HAZARD_NONE},
      {40, 40, 1, 256, HAZARD_STRIP},     // 73, top strip
      {90, 40, 1, 512, HAZARD_STRIP},     // 74, right strip
      {100, 40, 1, 0, HAZARD_STRIP},      // 75, left strip
      {110, 40, 1, -1, HAZARD_NONE},
  };
  for (const Case& c : cases) {
    short kind = 99;
    EXPECT_EQ(HazardAtPoint(c.x, c.y, c.strips, &kind), c.push) << c.x << "," << c.y;
    EXPECT_EQ(kind, c.kind) << c.x << "," << c.y;
  }
}

TEST_F(TerrainQueries, HazardBoxSamplesAndLiquid) {
  // A strip covering x 96..104 of column 3 and a bottom strip (y 88..96) in row 2.
  BuildMap({
      "....",
      "...>",
      "^...",
  });
  // the box of half width 6 is sampled at x - 5 and x + 5 only
  struct Case { double x, y; int push; };
  const Case cases[] = {
      {99, 48, 0},    // x + 5 = 104 is on the strip
      {100, 48, -1},  // x + 5 = 105 misses it, although the box overlaps
      {10, 57, 768},  // rows y - 23, y + 9, y + 31: y + 31 = 88 is on the strip
      {10, 56, -1},   // y + 31 = 87 is above it
  };
  for (const Case& c : cases)
    EXPECT_EQ(FindHazardInBox(24, 1, c.x, c.y, 6, 32), c.push) << c.x << "," << c.y;

  // below the liquid surface
  ResetAllEnemies();
  g_stage_map.liquid_enemy = 5;
  g_enemies[5].y = 40;
  short kind = 0;
  EXPECT_EQ(FindHazardInBox(24, 1, 10, 9, 6, 32, &kind), 768);
  EXPECT_EQ(kind, HAZARD_FATAL);
  EXPECT_EQ(FindHazardInBox(24, 1, 10, 8, 6, 32, &kind), -1);
  // a liquid slot outside the pool is no liquid
  g_stage_map.liquid_enemy = 4000;
  EXPECT_EQ(FindHazardInBox(24, 1, 10, 9, 6, 32), -1);
  g_stage_map.liquid_enemy = -1;
  // extents that are negative, zero or absurd end quickly
  EXPECT_EQ(FindHazardInBox(-24, 1, 99, 48, -6, -32), 0);  // a point box at x
  EXPECT_EQ(FindHazardInBox(0, 1, 110, 48, 0, 0), -1);
  EXPECT_EQ(FindHazardInBox(32767, 1, 1e300, NAN, 32767, 32767), -1);
}

}  // namespace
