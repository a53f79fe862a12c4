// Swept box collision and beams.
#include "world/sweep.h"

#include <cmath>

#include "player/player.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/terrain.h"

// Checks in order the list index, the pool slot it holds, platform type and active state, a
// nonzero box on all three extents, then the awake and touchable flags; any failure gives -1.
int SolidPlatformAt(int i) {
  if (i < 0 || i >= LATE_UPDATE_LIST_SIZE) return -1;
  const int slot = g_late_update_list[i];
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return -1;
  const Enemy& e = g_enemies[slot];
  if (e.late_type != LATE_UPDATE_PLATFORM || e.state != ENEMY_STATE_ACTIVE) return -1;
  if (e.half_width == 0 || e.height_up == 0 || e.height_down == 0) return -1;
  if (e.awake == 0 || e.touchable == 0) return -1;
  return slot;
}

namespace {

// Clamps the live count into 0..LATE_UPDATE_LIST_SIZE so loops over the list never read outside
// it.
int LateCount() {
  const int n = g_late_update_count;
  return n < 0 ? 0 : (n > LATE_UPDATE_LIST_SIZE ? LATE_UPDATE_LIST_SIZE : n);
}

int NonNegative(int v) { return v < 0 ? 0 : v; }

// Twice the signed area of triangle a, b, c: the sign tells which side of line ab the point c lies
// on, 0 meaning collinear. For a (0,0), b (1,0), c (0,1) it gives 1.
double Orientation(double ax, double ay, double bx, double by, double cx, double cy) {
  return (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
}

}  // namespace

int DoSegmentsCross(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                    double y3) {
  if (std::fmax(x0, x1) < std::fmin(x2, x3) || std::fmax(x2, x3) < std::fmin(x0, x1)) return 0;
  if (std::fmax(y0, y1) < std::fmin(y2, y3) || std::fmax(y2, y3) < std::fmin(y0, y1)) return 0;
  // A product is 0 or less when one segment's ends lie on opposite sides of, or on, the other's
  // line; both must hold, so touching ends count as crossing. For (0,0)-(2,2) against (0,2)-(2,0)
  // both products are -16.
  const double a = Orientation(x2, y2, x3, y3, x0, y0) * Orientation(x2, y2, x3, y3, x1, y1);
  const double b = Orientation(x0, y0, x1, y1, x2, y2) * Orientation(x0, y0, x1, y1, x3, y3);
  return a <= 0 && b <= 0 ? 1 : 0;
}

// Tests only the box placed at the target, not the path to it; the start (x, y) serves just to
// classify the contact, after which the target is reset to the start.
short TestBoxAgainstTerrain(int half_width, int up, int down, int bounce, double x, double y,
                            double* target_x, double* target_y) {
  // A zero-length move reports no contact without sampling, even when the box already overlaps
  // terrain.
  if (*target_x == x && *target_y == y) return TERRAIN_HIT_NONE;
  const int hw = NonNegative(half_width);
  up = NonNegative(up);
  down = NonNegative(down);
  // samples every 32 px across the box at the target, the last on its edge
  for (int i = 0; i <= 2048; ++i) {
    // With hw 40 the columns sit at -40, -8, 24, then 56 clamped to the edge 40; the cap of 2048
    // bounds the loop for any extent.
    int dx = -hw + i * CELL_SIZE;
    const bool last_dx = dx >= hw || i == 2048;
    if (last_dx) dx = hw;
    for (int j = 0; j <= 2048; ++j) {
      int dy = -up + j * CELL_SIZE;
      const bool last_dy = dy >= down || j == 2048;
      if (last_dy) dy = down;
      const double px = *target_x + dx, py = *target_y + dy;
      TerrainSurface ceil, floor;
      const double c = FindCeilingAbove(px, py, &ceil);
      const double f = FindFloorBelow(px, py, &floor);
      // A sample is free only when the ceiling lies strictly above it and the floor strictly
      // below, so a point exactly on a surface is a contact.
      if (!(c < py && py < f)) {
        // the first sample that is not free classifies the contact
        const double qx = x + dx, qy = y + dy;
        const double cl = floor.cell_left;
        short result;
        // Without bounce any contact blocks; otherwise the ceiling's angle is tried first (start
        // beside the cell below its line, or the path crossing it), then the floor's likewise,
        // then a wall when the start is beside the cell.
        if (bounce == 0) {
          result = TERRAIN_HIT_BLOCKED;
        } else if ((qx <= cl && qy >= ceil.left_edge) ||
                   (qx >= cl + CELL_SIZE && qy >= ceil.right_edge) ||
                   (py <= c && DoSegmentsCross(qx, qy, px, py, cl, ceil.left_edge, cl + CELL_SIZE,
                                               ceil.right_edge))) {
          result = ceil.slope_angle;
        } else if ((qx <= cl && qy <= floor.left_edge) ||
                   (qx >= cl + CELL_SIZE && qy <= floor.right_edge) ||
                   (py >= f && DoSegmentsCross(qx, qy, px, py, cl, floor.left_edge,
                                               cl + CELL_SIZE, floor.right_edge))) {
          result = floor.slope_angle;
        } else if (qx < cl || qx > cl + CELL_SIZE) {
          result = TERRAIN_HIT_WALL;
        } else {
          result = TERRAIN_HIT_BLOCKED;
        }
        *target_x = x;
        *target_y = y;
        // The target now equals the start, so the box stays where it was rather than moving part
        // of the way.
        return result;
      }
      if (last_dy) break;
    }
    if (last_dx) break;
  }
  return TERRAIN_HIT_NONE;
}

// Pushes the target out of each overlapped solid platform in list order and returns the last push:
// TERRAIN_HIT_WALL, 0 for a top or bottom, or TERRAIN_HIT_BLOCKED after resetting the target.
short TestBoxAgainstPlatforms(double* target_x, double* target_y, int ignore_shootable,
                              int half_width, int up, int down, int bounce, double x, double y) {
  short answer = TERRAIN_HIT_NONE;
  int side = 0;      // -1 left of a platform, +1 right of one
  int vertical = 0;  // -1 on top of a platform, +1 below one
  const int count = LateCount();
  for (int i = 0; i < count; ++i) {
    const int slot = SolidPlatformAt(i);
    if (slot < 0) continue;
    const Enemy& e = g_enemies[slot];
    if (ignore_shootable && e.collision_mode >= 2) continue;
    // Each platform box is grown by the mover's extents so the test is a point in a box. For a
    // platform at y 100 with height_up 16 and a mover with down 24, top is 60, where the mover's
    // feet sit at 84, the platform's top.
    const double left = e.x - e.half_width - half_width;
    const double right = e.x + e.half_width + half_width;
    const double top = e.y - e.height_up - down;
    const double bottom = e.y + e.height_down + up;
    if (!(left <= *target_x && *target_x <= right && top <= *target_y && *target_y <= bottom))
      continue;
    auto refuse = [&]() {
      *target_x = x;
      *target_y = y;
      return TERRAIN_HIT_BLOCKED;
    };
    if (bounce == 0) return refuse();
    // The same grown box around ref_x, ref_y places the start; a start already inside it cannot be
    // pushed out, so the move is refused.
    const double prev_left = e.ref_x - e.half_width - half_width;
    const double prev_right = e.ref_x + e.half_width + half_width;
    const double prev_top = e.ref_y - e.height_up - down;
    const double prev_bottom = e.ref_y + e.height_down + up;
    if (prev_left < x && x < prev_right && prev_top < y && y < prev_bottom) return refuse();
    // A start beside the box with the target inside its vertical span snaps to the grown side as a
    // wall; an earlier push the opposite way means the box is squeezed, so the move is refused.
    if ((x <= prev_left || x >= prev_right) && top < *target_y && *target_y < bottom) {
      const int s = x <= prev_left ? -1 : 1;
      *target_x = s < 0 ? left : right;
      if (side == -s) return refuse();
      side = s;
      answer = TERRAIN_HIT_WALL;
    } else {
      // Otherwise the start must be above or below: the target snaps to the grown top or bottom
      // with angle 0, and a start that is neither, or an opposite earlier push, refuses.
      int v = 0;
      if (y <= prev_top) {
        *target_y = top;
        v = -1;
      } else if (y >= prev_bottom) {
        *target_y = bottom;
        v = 1;
      }
      if (v == 0 || vertical == -v) return refuse();
      vertical = v;
      answer = 0;
    }
  }
  return answer;
}

// Terrain is tested at the target the platforms may have moved; the position is written back even
// on a terrain refusal, which has already reset the target to the start.
short MoveStep(double* x, double* y, int half_width, int up, int down, short* direction,
               int ignore_shootable, int response, double target_x, double target_y) {
  // a target that is not a point is refused like a wall corner
  if (!std::isfinite(target_x) || !std::isfinite(target_y)) return TERRAIN_HIT_BLOCKED;
  // COLLIDE_STOP makes every contact in both tests TERRAIN_HIT_BLOCKED.
  const int bounce = response != COLLIDE_STOP ? 1 : 0;
  const short p = TestBoxAgainstPlatforms(&target_x, &target_y, ignore_shootable, half_width, up,
                                          down, bounce, *x, *y);
  if (p == TERRAIN_HIT_BLOCKED) return TERRAIN_HIT_BLOCKED;
  const short t = TestBoxAgainstTerrain(half_width, up, down, bounce, *x, *y, &target_x, &target_y);
  *x = target_x;
  *y = target_y;
  if (t == TERRAIN_HIT_BLOCKED) return TERRAIN_HIT_BLOCKED;
  if (p < 0 && t < 0) return TERRAIN_HIT_NONE;
  if (p < 0) {
    if (direction) *direction = ReflectAngle(*direction, t, static_cast<short>(response));
    return t;
  }
  // A platform alone, or both tests agreeing on the angle, reflects off the platform; two
  // different angles fall through to a refusal.
  if (t < 0 || t == p) {
    if (direction) *direction = ReflectAngle(*direction, p, static_cast<short>(response));
    return p;
  }
  return TERRAIN_HIT_BLOCKED;  // two different surfaces at once
}

// Steps above 32 px test the target in one MoveStep. Otherwise samples go along direction d, each
// a MoveStep from where the previous one left the box, until one reports a contact.
short MoveWithCollision(double* x, double* y, short* direction, int half_width, int up, int down,
                        int ignore_shootable, int response, double target_x, double target_y,
                        double step) {
  if (step > 32)
    return MoveStep(x, y, half_width, up, down, direction, ignore_shootable, response, target_x,
                    target_y);
  short d;
  if (direction && *direction >= 0) {
    d = *direction;
  } else {
    d = GetAngleTo(*x, *y, target_x, target_y);
    if (direction) *direction = d;
  }
  const double dist = std::sqrt((*x - target_x) * (*x - target_x) + (*y - target_y) * (*y - target_y));
  // A step of 0 or less, a distance that is not a number or a step too small
  // to reach the target in a sane count of samples would never end: one move.
  const bool sane = step > 0 && std::isfinite(dist) && dist / step <= 65536.0;
  if (!sane || step >= dist)
    return MoveStep(x, y, half_width, up, down, direction, ignore_shootable, response, target_x,
                    target_y);
  const double x0 = *x, y0 = *y;
  // The direction vector is fixed here, so a reflection stored by MoveStep does not bend later
  // samples.
  const double c = g_cos_table[WrapAngle(d)], s = g_sin_table[WrapAngle(d)];
  // the n-th sample lies step x n along (not a running sum, which drifts in
  // the last bits for steps like 3.2); the last one exactly at the target
  for (int n = 1;; ++n) {
    double along = step * n;
    // With step 4 and distance 10 the samples lie 4, 8, then 10 px along.
    const bool last = along >= dist;
    if (last) along = dist;
    const short r = MoveStep(x, y, half_width, up, down, direction, ignore_shootable, response,
                             x0 + c * along, y0 + s * along);
    // Any result of 0 or more (an angle, a wall or blocked) ends the move; only TERRAIN_HIT_NONE
    // continues.
    if (r >= 0) return r;
    if (last) break;
  }
  return TERRAIN_HIT_NONE;
}

// Sweeps a point from (x, y) toward the player's hit point 2 in 32-px samples with COLLIDE_STOP,
// so any contact reads as blocked; x and y are copies, so the caller's position never moves.
int IsLineToPlayerBlocked(double angle, double x, double y) {
  const double aim_x = g_player.x + g_player.hit_offset_x[2];
  const double aim_y = GetPlayerHitPointY(2);
  short d = TruncToShortWrap(angle);
  return MoveWithCollision(&x, &y, &d, 0, 0, 0, 0, COLLIDE_STOP, aim_x, aim_y, 32) ==
                 TERRAIN_HIT_BLOCKED
             ? 1
             : 0;
}

void TraceBeam(double* end_x, double* end_y, int ignore_shootable, double* length, double angle,
               double step) {
  // NaN fails both tests and is left unchanged; 0 or less becomes 0.
  if (!(*length > 0)) {
    if (*length <= 0) *length = 0;
    return;
  }
  // a step that never advances, or an end that is not a point, would spin
  if (!(step > 0) || !std::isfinite(step) || !std::isfinite(*end_x) || !std::isfinite(*end_y))
    return;
  const int a = WrapAngle(TruncToShortWrap(angle));
  const double ux = g_cos_table[a] * step, uy = g_sin_table[a] * step;
  // The view in world px with a 128-px margin on each side, the right side reaching a further 448
  // px.
  const double left = -g_camera.x - 128;
  const double right = VIEW_WIDTH - g_camera.x + 448 + 128;
  const double top = -g_camera.y - 128;
  const double bottom = VIEW_HEIGHT - g_camera.y + 128;
  double reached = 0;
  // the view's surroundings hold a few thousand px: any sane step ends the
  // trace long before this many samples
  for (int samples = 0; samples < 65536; ++samples) {
    double vx = ux, vy = uy;
    // The last piece is shortened: with length 100 and step 30, reached goes 30, 60, 90, then the
    // move is scaled by 10 / 30 and reached becomes 100.
    if (reached + step >= *length) {
      vx = ux * (*length - reached) / step;
      vy = uy * (*length - reached) / step;
      reached = *length;
    } else {
      reached += step;
    }
    const double move = std::sqrt(vx * vx + vy * vy);
    // Step equals the move, so each sample is one MoveStep of a 2-px box; a refusal leaves the end
    // at its last free point.
    if (MoveWithCollision(end_x, end_y, nullptr, 2, 2, 2, ignore_shootable, COLLIDE_STOP,
                          *end_x + vx, *end_y + vy, move) == TERRAIN_HIT_BLOCKED)
      break;
    // Only the side the beam travels toward is checked, so a beam starting outside still runs
    // while heading back in.
    if ((ux < 0 && *end_x < left) || (ux > 0 && *end_x > right) || (uy < 0 && *end_y < top) ||
        (uy > 0 && *end_y > bottom))
      break;
    if (!(reached < *length)) break;
  }
  *length = reached;
}
