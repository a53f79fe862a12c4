// Terrain codes of the room's cells and the queries over them: floors,
// ceilings, slopes, steps, hazards, exits and the other cell grids.
#pragma once

enum TerrainCode : short {
  TERRAIN_EMPTY = 0,
  TERRAIN_SOLID = 1,
  TERRAIN_FLOOR_SLOPE_FIRST = 2,
  TERRAIN_FLOOR_SLOPE_LAST = 15,
  TERRAIN_HIDDEN_DEEP = 16,  // looks like wall, passable: read as empty
  TERRAIN_HIDDEN = 17,       // read as empty
  TERRAIN_CEILING_SLOPE_FIRST = 18,
  TERRAIN_CEILING_SLOPE_LAST = 31,
  TERRAIN_NO_SHAPE = 32,
  TERRAIN_GHOST_SHAPE_FIRST = 33,  // 33..66: kept in the grid, empty for the searches
  TERRAIN_GHOST_SHAPE_LAST = 66,
  TERRAIN_HAZARD_UP = 72,
  TERRAIN_HAZARD_DOWN = 73,
  TERRAIN_HAZARD_LEFT = 74,
  TERRAIN_HAZARD_RIGHT = 75,
  TERRAIN_BARRIER_HORIZONTAL = 76,
  TERRAIN_BARRIER_VERTICAL = 77,
  TERRAIN_FATAL_HORIZONTAL = 78,
  TERRAIN_FATAL_VERTICAL = 79,
  TERRAIN_PLACED_OFFSET = 1000,  // code + 1000: written at run time by an object
};

enum HazardKind : short {
  HAZARD_NONE = 0,
  HAZARD_STRIP = 1,    // 72..75
  HAZARD_BARRIER = 2,  // 76, 77
  HAZARD_FATAL = 3,    // 78, 79, or below the liquid surface
};

constexpr int CELL_SIZE = 32;

// Cell of a world coordinate: the value truncated to an integer, then divided
// by 32 truncating toward zero (so -31..31 all give 0).
int CellOf(double v);

// The stored code; 0 outside the map and for the hidden passages 16 and 17.
short GetTerrainCode(int column, int row);
// Writes the code (0 for codes that are not stored) and returns what was
// written; outside the map nothing is written and the code is returned.
short SetTerrainCode(int code, int column, int row);
// code - 1000 for placed codes, the code itself below 32, else 0.
short NormalizeTerrainCode(int code);

// Exit direction 0, 256, 512 or 768 of the cell, or -1. Right and left exits
// count only while the matching direction button is held.
int ExitAtCell(int column, int row);
// Checkpoint k, 1000 + k for a save-terminal point, or -1.
int CheckpointAtCell(int column, int row);
short GetDoorCode(int column, int row);  // -1 none or outside
short HintAtCell(int column, int row);   // 0 none or outside
// Direction code x 64 for codes 0..15; otherwise 0 when lenient, -1 when
// strict; 0 outside.
short DirectionAtCell(int column, int row, int lenient);

// Floor left, floor right, ceiling left, ceiling right heights of a shape in
// px below the cell's top; codes without a shape leave the outputs unchanged.
void SlopeHeights(int code, double* floor_left, double* floor_right, double* ceiling_left,
                  double* ceiling_right);
short SlopeAngle(double left, double right);

// What a floor or ceiling search found besides the surface height.
struct TerrainSurface {
  double speed_factor;   // cosine of the slope angle; 1.0 when none
  short slope_angle;     // 0 when none
  double slope;          // px of height per px of x; 0 when none
  double cell_left;      // column x 32 of the probe
  double left_edge;      // surface y at the cell's left edge; none value when none
  double right_edge;     // surface y at the cell's right edge
  short hint;            // navigation hint of the answer cell, 0 when none
  char placed;           // 1 when the answer cell holds a placed code
};

// Surface y of the topmost floor of the run that starts at the first floor
// cell within six cells below (x, y); StageMap.height x 64 when none.
double FindFloorBelow(double x, double y, TerrainSurface* out = nullptr);
// The mirror image: lowest ceiling above; -StageMap.height x 64 when none.
double FindCeilingAbove(double x, double y, TerrainSurface* out = nullptr);
double GetCeilingY(int offset, double x, double y);

// Compare the floor edges where the cells of x1 and x2 meet.
int IsStepUp(double x1, double left1, double right1, double x2, double left2, double right2,
             double* dy = nullptr);
int IsStepDown(double x1, double left1, double right1, double x2, double left2, double right2,
               double* dy = nullptr);

// Push angle of the hazard band at the point, or -1.
int HazardAtPoint(double x, double y, int include_strips, short* kind = nullptr);
// Push angle of the first hazard found in the box (or below the liquid
// surface), or -1.
int FindHazardInBox(int up, int include_strips, double x, double y, int half_width, int down,
                    short* kind = nullptr);
