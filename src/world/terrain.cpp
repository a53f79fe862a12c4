// Terrain codes and cell queries.
#include "world/terrain.h"

#include <cmath>

#include "core/input.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

// Checked besides the map's own size, so a map larger than the arrays can never index past them.
constexpr int GRID_ROWS = 192;
constexpr int GRID_COLUMNS = 512;

bool InsideMap(int column, int row) {
  const StageMap& m = g_stage_map;
  return column >= 0 && row >= 0 && column < m.width && row < m.height && column < GRID_COLUMNS &&
         row < GRID_ROWS;
}

// The code a floor or ceiling search works with: placed codes lose their
// 1000 and keep what is left; hidden passages and the stored codes from 32 on
// (ghost shapes, hazards) are empty. Only an empty cell ends a walk, so a
// negative code, or a placed code that is no shape (1076, a barrier written
// at run time), is passed over like a slope of the other kind.
int SearchCode(int column, int row) {
  const int c = GetTerrainCode(column, row);
  // A placed 1005 therefore searches as shape 5.
  if (c >= TERRAIN_PLACED_OFFSET) return c - TERRAIN_PLACED_OFFSET;
  if (c >= TERRAIN_NO_SHAPE) return TERRAIN_EMPTY;
  return c;
}

// Solid counts as both a floor and a ceiling shape.
bool IsFloorShape(int c) { return c >= TERRAIN_SOLID && c <= TERRAIN_FLOOR_SLOPE_LAST; }
bool IsCeilingShape(int c) {
  return c == TERRAIN_SOLID || (c >= TERRAIN_CEILING_SLOPE_FIRST && c <= TERRAIN_CEILING_SLOPE_LAST);
}

// Floor left/right and ceiling left/right of codes 1..31 (16, 17 unused).
const signed char kSlopeHeights[32][4] = {
    {0, 0, 0, 0},     {0, 0, 32, 32},   {32, 0, 32, 32},  {0, 32, 32, 32},  {32, 16, 32, 32},
    {16, 0, 32, 32},  {0, 16, 32, 32},  {16, 32, 32, 32}, {32, 24, 32, 32}, {24, 16, 32, 32},
    {16, 8, 32, 32},  {8, 0, 32, 32},   {0, 8, 32, 32},   {8, 16, 32, 32},  {16, 24, 32, 32},
    {24, 32, 32, 32}, {0, 0, 0, 0},     {0, 0, 0, 0},     {0, 0, 0, 32},    {0, 0, 32, 0},
    {0, 0, 0, 16},    {0, 0, 16, 32},   {0, 0, 32, 16},   {0, 0, 16, 0},    {0, 0, 0, 8},
    {0, 0, 8, 16},    {0, 0, 16, 24},   {0, 0, 24, 32},   {0, 0, 32, 24},   {0, 0, 24, 16},
    {0, 0, 16, 8},    {0, 0, 8, 0},
};

// Heights are px from the cell top at its left and right edges. For left 32, right 16: slope -0.5,
// angle 949, left_edge the cell's bottom y; placed is read from the raw code.
void FillSurface(TerrainSurface* out, int column, int row, double left, double right) {
  if (!out) return;
  const double top = row * CELL_SIZE;
  const short angle = SlopeAngle(left, right);
  out->speed_factor = g_cos_table[WrapAngle(angle)];
  out->slope_angle = angle;
  out->slope = (right - left) * 0.03125;
  out->left_edge = top + left;
  out->right_edge = top + right;
  out->hint = HintAtCell(column, row);
  out->placed = GetTerrainCode(column, row) >= TERRAIN_PLACED_OFFSET ? 1 : 0;
  out->cell_left = column * CELL_SIZE;
}

// Defaults for no surface: flat, full speed, both edges at the given y beyond every row of the
// map.
void StartSurface(TerrainSurface* out, int column, double none) {
  if (!out) return;
  out->speed_factor = 1.0;
  out->slope_angle = 0;
  out->slope = 0.0;
  out->cell_left = column * CELL_SIZE;
  out->left_edge = none;
  out->right_edge = none;
  out->hint = 0;
  out->placed = 0;
}

}  // namespace

// Integer division truncates toward zero, so px -31 through 31 all give cell 0.
int CellOf(double v) { return TruncToIntSaturated(v) / CELL_SIZE; }

short GetTerrainCode(int column, int row) {
  // Outside cells and both hidden codes read as 0, empty, so hidden passages never stop a search.
  if (!InsideMap(column, row)) return 0;
  const short c = g_stage_map.terrain[row][column];
  if (c == TERRAIN_HIDDEN_DEEP || c == TERRAIN_HIDDEN) return 0;
  return c;
}

// Stores only inside the map and returns what the cell now holds, or the 16-bit code when outside.
// Negatives, shapes up to the last ghost shape and the hazard-to-fatal range are kept, with or
// without the placed offset; anything else is stored as 0.
short SetTerrainCode(int code, int column, int row) {
  const short code16 = static_cast<short>(code);
  if (!InsideMap(column, row)) return code16;
  const int c = code16 >= TERRAIN_PLACED_OFFSET ? code16 - TERRAIN_PLACED_OFFSET : code16;
  const bool kept = c < 0 || (c >= 1 && c <= TERRAIN_GHOST_SHAPE_LAST) ||
                    (c >= TERRAIN_HAZARD_UP && c <= TERRAIN_FATAL_VERTICAL);
  const short stored = kept ? code16 : static_cast<short>(0);
  g_stage_map.terrain[row][column] = stored;
  return stored;
}

// Codes below TERRAIN_NO_SHAPE, negatives included, pass unchanged; codes from there to the placed
// offset become 0.
short NormalizeTerrainCode(int code) {
  if (code >= TERRAIN_PLACED_OFFSET) return static_cast<short>(code - TERRAIN_PLACED_OFFSET);
  if (code < TERRAIN_NO_SHAPE) return static_cast<short>(code);
  return 0;
}

// Only 0..1023 are exits, so checkpoint codes from 10000 fall outside. Right (0) opens only while
// right is held and left (512) only while left is held; other values return at once.
int ExitAtCell(int column, int row) {
  if (!InsideMap(column, row)) return -1;
  const int e = g_stage_map.events[row][column];
  if (e < 0 || e >= 1024) return -1;
  if (e == 0) return GetGameButtonHold(CONTROL_RIGHT) > 0 ? 0 : -1;
  if (e == 512) return GetGameButtonHold(CONTROL_LEFT) > 0 ? 512 : -1;
  return e;
}

int CheckpointAtCell(int column, int row) {
  if (!InsideMap(column, row)) return -1;
  const int e = g_stage_map.events[row][column];
  // Terminal points come back 1000 above their number, checkpoints as the number: 20003 gives
  // 1003, 10003 gives 3.
  if (e > 19999) return e - 19000;
  if (e > 9999) return e - 10000;
  return -1;
}

short GetDoorCode(int column, int row) {
  if (!InsideMap(column, row)) return -1;
  return g_stage_map.door_codes[row][column];
}

short HintAtCell(int column, int row) {
  if (!InsideMap(column, row)) return 0;
  return g_stage_map.enemy_hints[row][column];
}

// Scales a code by 64 into an angle, 4 giving 256; outside the map gives 0 in either mode.
short DirectionAtCell(int column, int row, int lenient) {
  if (!InsideMap(column, row)) return 0;
  const int c = g_stage_map.directions[row][column];
  if (!lenient && (c < 0 || c >= 16)) return -1;
  // lenient: every code up to 15 is scaled, so a cell with no direction (-1)
  // gives -64, as the stored maps were made with
  if (c <= 15) return static_cast<short>(c * 64);
  // Lenient codes 16 and up give 0.
  return 0;
}

// Other codes and both hidden codes leave every output unchanged, so callers preset them, as the
// searches do with 0; any pointer may be null.
void SlopeHeights(int code, double* floor_left, double* floor_right, double* ceiling_left,
                  double* ceiling_right) {
  if (code < TERRAIN_SOLID || code > TERRAIN_CEILING_SLOPE_LAST || code == TERRAIN_HIDDEN_DEEP ||
      code == TERRAIN_HIDDEN)
    return;
  const signed char* h = kSlopeHeights[code];
  if (floor_left) *floor_left = h[0];
  if (floor_right) *floor_right = h[1];
  if (ceiling_left) *ceiling_left = h[2];
  if (ceiling_right) *ceiling_right = h[3];
}

// Height change across a cell to 1024ths of a turn: 32 gives 128, 16 gives 75, and a falling edge
// the mirror, 949 for -16. Other differences give 0.
short SlopeAngle(double left, double right) {
  const double d = right - left;
  if (d == -32.0) return 896;
  if (d == -16.0) return 949;
  if (d == -8.0) return 985;
  if (d == 8.0) return 39;
  if (d == 16.0) return 75;
  if (d == 32.0) return 128;
  return 0;
}

// Walks down at most six rows for a floor shape, then up from there through at most six non-empty
// cells, keeping the topmost floor shape, so a stack of solid cells reports its top; without a hit
// the walk starts at the point's row.
double FindFloorBelow(double x, double y, TerrainSurface* out) {
  const int column = CellOf(x);
  const int row = CellOf(y);
  const int height = g_stage_map.height;
  const double none = height * 64.0;
  StartSurface(out, column, none);

  int start = row;
  for (int r = row; r < row + 6 && r < height; ++r) {
    if (IsFloorShape(SearchCode(column, r))) {
      start = r;
      break;
    }
  }
  int answer_row = -1;
  double left = 0.0, right = 0.0;
  for (int r = start; r > start - 6 && r >= 0; --r) {
    const int c = SearchCode(column, r);
    if (c == TERRAIN_EMPTY) break;
    if (IsFloorShape(c)) {
      answer_row = r;
      SlopeHeights(c, &left, &right, nullptr, nullptr);
    }
  }
  if (answer_row < 0) return none;
  FillSurface(out, column, answer_row, left, right);
  // Row 10, left 32, right 16 and x 16 px into the cell give 320 + 32 - 8 = 344.
  return answer_row * CELL_SIZE + left + (right - left) * (x - column * CELL_SIZE) * 0.03125;
}

// Mirrors FindFloorBelow: up to the first ceiling shape, then down the non-empty run keeping its
// lowest; none reads far above the map.
double FindCeilingAbove(double x, double y, TerrainSurface* out) {
  const int column = CellOf(x);
  const int row = CellOf(y);
  const int height = g_stage_map.height;
  const double none = -height * 64.0;
  StartSurface(out, column, none);

  int start = row;
  for (int r = row; r > row - 6 && r >= 0; --r) {
    if (IsCeilingShape(SearchCode(column, r))) {
      start = r;
      break;
    }
  }
  int answer_row = -1;
  double left = 0.0, right = 0.0;
  for (int r = start; r < start + 6 && r < height; ++r) {
    // A point above the map leaves start negative, so no row below 0 is read.
    if (r < 0) break;
    const int c = SearchCode(column, r);
    if (c == TERRAIN_EMPTY) break;
    if (IsCeilingShape(c)) {
      answer_row = r;
      SlopeHeights(c, nullptr, nullptr, &left, &right);
    }
  }
  if (answer_row < 0) return none;
  FillSurface(out, column, answer_row, left, right);
  return answer_row * CELL_SIZE + left + (right - left) * (x - column * CELL_SIZE) * 0.03125;
}

double GetCeilingY(int offset, double x, double y) { return FindCeilingAbove(x, y) + offset; }

namespace {

// +1: the neighbour's meeting edge is higher, -1 lower, 0 level or same column.
int CompareStep(double x1, double left1, double right1, double x2, double left2, double right2,
                double* dy) {
  if (dy) *dy = 0.0;
  const double c1 = std::trunc(x1 / 32.0);
  const double c2 = std::trunc(x2 / 32.0);
  if (c1 == c2) return 0;
  double mine, theirs;
  // The meeting edges are compared: right1 16 against left2 8 gives dy -8 and 1.
  if (c1 < c2) {
    mine = right1;
    theirs = left2;
  } else {
    mine = left1;
    theirs = right2;
  }
  if (dy) *dy = theirs - mine;
  if (mine > theirs) return 1;
  if (mine < theirs) return -1;
  return 0;
}

}  // namespace

int IsStepUp(double x1, double left1, double right1, double x2, double left2, double right2,
             double* dy) {
  return CompareStep(x1, left1, right1, x2, left2, right2, dy) > 0 ? 1 : 0;
}

int IsStepDown(double x1, double left1, double right1, double x2, double left2, double right2,
               double* dy) {
  return CompareStep(x1, left1, right1, x2, left2, right2, dy) < 0 ? 1 : 0;
}

// Returns a push angle (0 right, 256 down, 512 left, 768 up) or -1 from the code of the cell under
// the point; kind is set only with a push.
int HazardAtPoint(double x, double y, int include_strips, short* kind) {
  if (kind) *kind = HAZARD_NONE;
  const int xi = TruncToIntSaturated(x);
  const int yi = TruncToIntSaturated(y);
  const int column = xi / CELL_SIZE;
  const int row = yi / CELL_SIZE;
  const int code = GetTerrainCode(column, row);
  const int rx = xi - column * CELL_SIZE;
  const int ry = yi - row * CELL_SIZE;
  auto in_box = [&](int x0, int x1, int y0, int y1) {
    return rx >= x0 && rx <= x1 && ry >= y0 && ry <= y1;
  };
  int push = -1;
  short found = HAZARD_NONE;
  switch (code) {
    case TERRAIN_HAZARD_UP:
    case TERRAIN_HAZARD_DOWN:
    case TERRAIN_HAZARD_LEFT:
    case TERRAIN_HAZARD_RIGHT:
      // Strips count only when include_strips is exactly 1, each pushing from one band of its
      // cell.
      if (include_strips != 1) break;
      if (code == TERRAIN_HAZARD_UP && in_box(0, 32, 24, 32)) push = 768;
      if (code == TERRAIN_HAZARD_DOWN && in_box(0, 32, 0, 16)) push = 256;
      if (code == TERRAIN_HAZARD_LEFT && in_box(24, 32, 0, 32)) push = 512;
      if (code == TERRAIN_HAZARD_RIGHT && in_box(0, 8, 0, 32)) push = 0;
      found = HAZARD_STRIP;
      break;
    case TERRAIN_BARRIER_HORIZONTAL:
    case TERRAIN_FATAL_HORIZONTAL:
      // The middle band 8..24 pushes away from the centre line: 20 px into the cell lies below 16,
      // so the push is 256.
      if (in_box(0, 32, 8, 24)) push = row * CELL_SIZE + 16 < y ? 256 : 768;
      found = code == TERRAIN_BARRIER_HORIZONTAL ? HAZARD_BARRIER : HAZARD_FATAL;
      break;
    case TERRAIN_BARRIER_VERTICAL:
    case TERRAIN_FATAL_VERTICAL:
      if (in_box(8, 24, 0, 32)) push = column * CELL_SIZE + 16 < x ? 0 : 512;
      found = code == TERRAIN_BARRIER_VERTICAL ? HAZARD_BARRIER : HAZARD_FATAL;
      break;
    default:
      break;
  }
  if (push >= 0 && kind) *kind = found;
  return push;
}

int FindHazardInBox(int up, int include_strips, double x, double y, int half_width, int down,
                    short* kind) {
  if (kind) *kind = HAZARD_NONE;
  const int liquid = g_stage_map.liquid_enemy;
  // A box bottom below the liquid enemy's y reads as fatal with an upward push, before any cell is
  // sampled.
  if (liquid >= 0 && liquid < ENEMY_POOL_SIZE && y + down > g_enemies[liquid].y) {
    if (kind) *kind = HAZARD_FATAL;
    return 768;
  }
  // negative extents would turn the sampling grid inside out
  if (up < 0) up = 0;
  if (down < 0) down = 0;
  // The box is inset 1 px each side; a half width of at least 1 keeps left from passing right.
  const int hw = half_width < 1 ? 1 : half_width;
  const double left = x - hw + 1, right = x + hw - 1;
  const double top = y - up + 1, bottom = y + down - 1;
  if (!std::isfinite(left) || !std::isfinite(top)) return -1;
  // columns from the left edge every 32 px, the last one on the right edge;
  // the same for the rows (the counts bound the loops for any input)
  for (int i = 0; i <= 2048; ++i) {
    double sx = left + i * CELL_SIZE;
    const bool last_column = sx >= right || i == 2048;
    if (last_column) sx = right;
    for (int j = 0; j <= 2048; ++j) {
      double sy = top + j * CELL_SIZE;
      const bool last_row = sy >= bottom || j == 2048;
      if (last_row) sy = bottom;
      // Columns run left to right, each top to bottom; the first push found wins.
      const int push = HazardAtPoint(sx, sy, include_strips, kind);
      if (push >= 0) return push;
      if (last_row) break;
    }
    if (last_column) break;
  }
  return -1;
}
