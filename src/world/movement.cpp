// Movement of box-shaped bodies on terrain and solid platforms.
#include "world/movement.h"

#include <cmath>

#include "platform/crt.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/sweep.h"
#include "world/terrain.h"

namespace {

// Column of a coordinate as a real truncation (the same column as CellOf).
double Column(double v) { return std::trunc(v / CELL_SIZE); }

// The surfaces found by one probe, as limits of the body's reference point:
// a ceiling limit is where the box's top touches, a floor limit where its
// bottom rests.
struct Probe {
  double ceil, floor;             // at the probe x
  double ceil_left, ceil_right;   // at the edges of the probe's cell
  double floor_left, floor_right;
  TerrainSurface cs, fs;          // the raw searches (surface heights, slopes)
};

Probe ProbeAt(double px, double wy, int up, int down, int offset) {
  Probe r;
  r.ceil = FindCeilingAbove(px, wy - up - offset, &r.cs) + up;
  r.floor = FindFloorBelow(px, wy + down + offset, &r.fs) - down;
  r.ceil_left = r.cs.left_edge + up;
  r.ceil_right = r.cs.right_edge + up;
  r.floor_left = r.fs.left_edge - down;
  r.floor_right = r.fs.right_edge - down;
  return r;
}

void TakeSurface(const TerrainSurface& s, double* speed_factor, uint16_t* angle) {
  *speed_factor = s.speed_factor;
  *angle = static_cast<uint16_t>(s.slope_angle);
}

void LeaveSurface(double* speed_factor, uint16_t* angle) {
  *speed_factor = 1.0;
  *angle = 0;
}

// One side of a probe as limits: at the probe x, at its cell's edges, and
// the search that found it.
struct Face {
  double at, left, right;
  const TerrainSurface* surface;
};

// The side a body stands on: floors with gravity down, ceilings with it up.
Face GroundOf(const Probe& p, bool down_gravity) {
  return down_gravity ? Face{p.floor, p.floor_left, p.floor_right, &p.fs}
                      : Face{p.ceil, p.ceil_left, p.ceil_right, &p.cs};
}

Face SkyOf(const Probe& p, bool down_gravity) { return GroundOf(p, !down_gravity); }

// Walls and low steps at the leading edge. d: +1 moving left, -1 moving
// right. The four edges are the surface heights found at the current
// leading x. Returns the wall side (0 when not blocked).
short CheckWallAhead(double* tx, double* ty, int d, int ceil_offset, int floor_offset,
                     double* push, int hw, int up, int down, double ceil_left0,
                     double ceil_right0, double floor_left0, double floor_right0, double* wy,
                     double x) {
  *push = 0.0;
  const double lead = -d * hw;
  const double lx = *tx + lead;
  const int n = CellOf(lx);
  TerrainSurface cs, fs;
  FindCeilingAbove(lx, *wy - up - ceil_offset, &cs);
  FindFloorBelow(lx, *wy + down + floor_offset, &fs);
  const bool rightward = x < *tx;
  const double c_limit = (rightward ? cs.left_edge : cs.right_edge) + up;
  const double f_limit = (rightward ? fs.left_edge : fs.right_edge) - down;
  const bool changes_column = CellOf(x + lead) != n;

  bool steps = false;
  if (c_limit > *wy && changes_column) {
    // the new cell's ceiling comes lower at the shared border
    if (d < 0 ? cs.left_edge > ceil_right0 : cs.right_edge > ceil_left0) steps = true;
  }
  if (!steps && f_limit < *wy && changes_column) {
    // the new cell's floor comes higher at the shared border
    if (d < 0 ? fs.left_edge < floor_right0 : fs.right_edge < floor_left0) steps = true;
  }

  if (steps) {
    bool stepped = false;
    if (c_limit > *wy && f_limit >= *wy) {
      *push = *wy - c_limit;
      if (*wy >= *ty && std::fabs(*push) <= 10) {  // step down under the ceiling
        if (c_limit > *ty) *ty = c_limit;
        *wy = c_limit;
        stepped = true;
      }
    }
    if (f_limit < *wy && c_limit <= *wy) {
      *push = *wy - f_limit;
      if (*wy <= *ty && std::fabs(*push) <= 10) {  // step up onto the ledge
        if (f_limit < *ty) *ty = f_limit;
        *wy = f_limit;
        return 0;
      }
    }
    if (stepped) return 0;
  } else {
    // a solid cell strictly inside the box's height stops it too
    const int first = TruncToIntSaturated(*wy - up - ceil_offset) / CELL_SIZE + 1;
    const int last = TruncToIntSaturated(*wy + down + floor_offset) / CELL_SIZE - 1;
    bool solid = false;
    for (int row = first; row <= last && !solid; ++row) {
      int c = GetTerrainCode(n, row);
      if (c >= TERRAIN_PLACED_OFFSET) c -= TERRAIN_PLACED_OFFSET;
      solid = c == TERRAIN_SOLID;
    }
    if (!solid) return 0;
  }
  // blocked: the leading edge stops 0.01 px short of the cell on the right,
  // exactly on the border on the left
  if (d < 0)
    *tx = n * CELL_SIZE - hw - 0.01;
  else
    *tx = n * CELL_SIZE + CELL_SIZE + hw;
  return static_cast<short>(d);
}

short WalkTerrain(double* ty, int airborne, double* speed_factor, short* wall, int gravity, int hw,
                  int up, int down, double x, double y, double vx, double vy, double step_limit,
                  uint16_t* angle, double* push, double* tx) {
  LeaveSurface(speed_factor, angle);
  *wall = 0;
  const int d = x > *tx ? 1 : (x < *tx ? -1 : 0);
  const double lead = -d * hw;
  const int offset =
      TruncToIntSaturated(y - up) / CELL_SIZE == TruncToIntSaturated(y + down) / CELL_SIZE ? 16 : 0;
  const Probe leading = ProbeAt(x + lead, y, up, down, offset);

  *push = 0.0;
  const double target_y = *ty;  // where the caller wants the body
  double wy = y;                // this pass's working y
  if (d != 0)
    *wall = CheckWallAhead(tx, ty, d, offset, offset, push, hw, up, down,
                           leading.cs.left_edge, leading.cs.right_edge, leading.fs.left_edge,
                           leading.fs.right_edge, &wy, x);

  const Probe at_x = ProbeAt(x, wy, up, down, offset);
  const Probe at_t = ProbeAt(*tx, wy, up, down, offset);
  const Probe x_left = hw > 0 ? ProbeAt(x - hw, wy, up, down, offset) : at_x;
  const Probe x_right = hw > 0 ? ProbeAt(x + hw, wy, up, down, offset) : at_x;
  const Probe t_left = hw > 0 ? ProbeAt(*tx - hw, wy, up, down, offset) : at_t;
  const Probe t_right = hw > 0 ? ProbeAt(*tx + hw, wy, up, down, offset) : at_t;

  const double col_x = Column(x), col_t = Column(*tx);
  double ce = at_t.ceil, fe = at_t.floor;  // limits where the target cell is entered
  if (col_t > col_x) {
    ce = at_t.ceil_left;
    fe = at_t.floor_left;
  } else if (col_t < col_x) {
    ce = at_t.ceil_right;
    fe = at_t.floor_right;
  }
  const bool left_neighbour = hw > 0 && Column(*tx - hw) < col_t;
  const bool right_neighbour = hw > 0 && Column(*tx + hw) > col_t;

  // The trailing edge of the box: the left one moving right, the right one
  // moving left, the centre for a point.
  const Probe& old_side = hw > 0 ? (d < 0 ? x_left : x_right) : at_x;
  const Probe& new_side = hw > 0 ? (d < 0 ? t_left : t_right) : at_t;
  const double trail_x = x - (d < 0 ? hw : -hw);
  const double trail_tx = *tx - (d < 0 ? hw : -hw);
  const bool trail_crosses = d != 0 && Column(trail_x) != Column(trail_tx);

  // One walk serves both gravities. The ground is the surface the body stands
  // on (floors with gravity down, ceilings with gravity up), the sky the one
  // on the other side; heights are compared as g x y, so that a smaller value
  // lies farther from the ground side (higher, for gravity down).
  const bool down_gravity = gravity > 0;
  const double g = down_gravity ? 1.0 : -1.0;
  const short on_ground = down_gravity ? CONTACT_BELOW : CONTACT_ABOVE;
  const short on_sky = -on_ground;
  const Face t_ground = GroundOf(at_t, down_gravity), t_sky = SkyOf(at_t, down_gravity);
  const Face x_ground = GroundOf(at_x, down_gravity);
  const Face tl_ground = GroundOf(t_left, down_gravity), tl_sky = SkyOf(t_left, down_gravity);
  const Face tr_ground = GroundOf(t_right, down_gravity), tr_sky = SkyOf(t_right, down_gravity);
  const double ground_entry = down_gravity ? fe : ce;
  auto take = [&](const Face& f, double limit) {
    *ty = limit;
    TakeSurface(*f.surface, speed_factor, angle);
  };

  if (!airborne) {
    // falling off an edge: the ground on the new side of the border lies
    // farther away than on the old side
    const Face old_ground = GroundOf(old_side, down_gravity);
    const Face new_ground = GroundOf(new_side, down_gravity);
    if (trail_crosses && (d < 0 ? g * old_ground.right < g * new_ground.left
                                : g * old_ground.left < g * new_ground.right))
      return 0;
    take(t_ground, t_ground.at);
    if (left_neighbour && g * tl_ground.right < g * t_ground.left) take(tl_ground, tl_ground.right);
    if (right_neighbour && g * tr_ground.left < g * t_ground.right) take(tr_ground, tr_ground.left);
    // take-off: the body moves away from the ground faster than walking along
    // the surface would carry it
    const double t = vx != 0 ? vx * g_sin_table[*angle & 1023] : 0.0;
    if ((g * t > 0 || g * vy < 0) && g * (t - vy) >= step_limit) {
      // The body is held where it was. At a crest that can leave it a little
      // inside the ground at its new x, which its own speed carries it out
      // of; a body pressed toward the ground beyond its own speed (a
      // knock-back pushing down while it still rises) would stay in there and
      // never land again, so it leaves from the ground's surface instead.
      const bool pressed = g * (target_y - (y + vy)) > 0;
      if (!pressed || g * (wy - *ty) <= 0) *ty = wy;
      LeaveSurface(speed_factor, angle);
      return 0;
    }
    if (g * (*ty - wy) >= 16) {  // the surface fell away
      *ty = wy;
      LeaveSurface(speed_factor, angle);
      return 0;
    }
    return on_ground;
  }
  if (g * t_sky.at > g * *ty) {
    take(t_sky, t_sky.at);
    return on_sky;
  }
  bool matched = false;
  if (left_neighbour && g * tl_sky.right > g * t_sky.left && g * tl_sky.right > g * *ty) {
    take(tl_sky, tl_sky.right);
    matched = true;
  }
  if (right_neighbour && g * tr_sky.left > g * t_sky.right && g * tr_sky.left > g * *ty) {
    take(tr_sky, tr_sky.left);
    return on_sky;
  }
  if (matched) return on_sky;
  if (!(g * wy <= g * x_ground.at)) return 0;  // beyond the ground at its own x
  // landing; a rise of 30 px or more met from beyond the entry edge is not
  // landed on
  if (g * t_ground.at <= g * *ty &&
      (g * wy <= g * ground_entry || g * (x_ground.at - t_ground.at) < 30)) {
    take(t_ground, t_ground.at);
    return on_ground;
  }
  auto lands_on_side = [&](double m, double centre_edge) {
    return g * m < g * centre_edge && g * m <= g * *ty &&
           (g * m >= g * wy || g * (x_ground.at - m) < 30);
  };
  if (left_neighbour && lands_on_side(tl_ground.right, t_ground.left)) {
    take(tl_ground, tl_ground.right);
    matched = true;
  }
  if (right_neighbour && lands_on_side(tr_ground.left, t_ground.right)) {
    take(tr_ground, tr_ground.left);
    return on_ground;
  }
  return matched ? on_ground : 0;
}

bool RideableSlot(int slot) { return slot >= 0 && slot < ENEMY_POOL_SIZE; }

short RidePlatforms(double* tx, double* ty, int airborne, double* platform_vx, uint8_t* crushed,
                    short* ridden, int gravity, double* push, int hw, int up, int down, double x,
                    double y, uint8_t* carried, short* wall) {
  *crushed = 0;
  *wall = 0;
  *carried = 0;
  *push = 0.0;
  // carried by the ridden platform's horizontal speed, standing where it is now
  if (gravity != 0 && !airborne && RideableSlot(*ridden)) {
    const Enemy& e = g_enemies[*ridden];
    if (e.awake && e.touchable) {
      *ty = gravity > 0 ? e.y - e.height_up - down : e.y + e.height_down + up;
      *tx += e.vx;
      if (e.vx != 0) *carried = 1;
    }
  }
  *ridden = -1;
  short result = 0;
  const int count = g_late_update_count < 0 ? 0
                    : g_late_update_count > LATE_UPDATE_LIST_SIZE ? LATE_UPDATE_LIST_SIZE
                                                                   : g_late_update_count;
  for (int i = 0; i < count; ++i) {
    const int slot = SolidPlatformAt(i);
    if (slot < 0) continue;
    const Enemy& e = g_enemies[slot];
    const double w = e.half_width + hw;
    const double fl = e.ref_x - w, fr = e.ref_x + w;  // previous box
    const double gl = e.x - w, gr = e.x + w;          // current box
    const double ft = e.ref_y - e.height_up - down, fb = e.ref_y + e.height_down + up;
    const double gt = e.y - e.height_up - down, gb = e.y + e.height_down + up;

    const bool was_across = fl < x && x < fr;
    if (!was_across && !(gl <= *tx && *tx <= gr)) continue;
    if (was_across && ft < y && y < fb && gl < *tx && *tx < gr && gt < *ty && *ty < gb) {
      *crushed = 1;  // inside the platform before and after
      return result;
    }
    if (!(ft < y && y < fb) && !(gt <= *ty && *ty <= gb)) continue;

    // side contact
    const double a = std::fabs(y - ft) < std::fabs(y - fb) ? y - ft : y - fb;
    const bool level = (gt < *ty && *ty < gb) || (ft < y && y < fb);
    if ((x <= fl || *tx <= fl) && level && !(fl <= gl && x > *tx && *tx < gl)) {
      *push = a;
      if (*tx >= gl) *tx = gl - 1;
      if (*wall == WALL_LEFT) *crushed = 1;
      *platform_vx = e.vx;
      *wall = WALL_RIGHT;
      if (*crushed) return result;
      continue;
    }
    if ((x >= fr || *tx >= fr) && level && !(fr >= gr && x < *tx && *tx > gr)) {
      *push = a;
      if (*tx <= gr) *tx = gr;
      if (*wall == WALL_RIGHT) *crushed = 1;
      *platform_vx = e.vx;
      *wall = WALL_LEFT;
      if (*crushed) return result;
      continue;
    }

    // vertical contact
    short c = 0;
    if (y <= ft || *ty <= ft) {
      if (gt <= *ty) {
        *ty = gt;
        c = (y < ft || ft > gt) ? CONTACT_BELOW : 0;
        if (gravity >= 1) {
          *ridden = e.slot;
          c = CONTACT_BELOW;
        }
      }
    } else if ((y >= fb || *ty >= fb) && *ty <= gb) {
      *ty = gb;
      c = (fb < y || fb < gb) ? CONTACT_ABOVE : 0;
      if (gravity < 0) {
        *ridden = e.slot;
        c = CONTACT_ABOVE;
      }
    }
    if (c * result < 0) *crushed = 1;  // pressed from above and below
    if (c != 0) result = c;
    if (*crushed) return result;
  }
  return result;
}

}  // namespace

uint8_t MoveOnTerrain(uint16_t* slope_angle, double* speed_factor, double* x, double* y,
                      uint8_t* airborne, uint8_t* ceiling_free, int half_width, int up, int down,
                      short* ridden, short* wall_contact, double* vx, double* vy, int gravity,
                      double* push, double target_x, double target_y, double step_limit) {
  *slope_angle = 0;
  *speed_factor = 1.0;
  const short s0 = *ridden;
  double tx = target_x, ty = target_y;

  double platform_vx = 0.0, p1 = 0.0;
  uint8_t crushed = 0, carried = 0;
  short w1 = 0;
  const short r1 = RidePlatforms(&tx, &ty, *airborne, &platform_vx, &crushed, ridden, gravity, &p1,
                                 half_width, up, down, *x, *y, &carried, &w1);
  const double ty1 = ty;

  // a body that rode a platform into this step is in the air for the terrain
  const int terrain_airborne = s0 >= 0 ? 1 : *airborne;
  double p2 = 0.0;
  short w2 = 0;
  const short r2 = WalkTerrain(&ty, terrain_airborne, speed_factor, &w2, gravity, half_width, up,
                               down, *x, *y, *vx, *vy, step_limit, slope_angle, &p2, &tx);
  const double ty2 = ty;

  if (push) {
    *push = 0.0;
    if (p1 == 0)
      *push = p2;
    else if (p2 == 0)
      *push = p1;
    else
      *push = std::fabs(p1) < std::fabs(p2) ? p1 : p2;
  }
  if (r1 * r2 < 0 || w1 * w2 < 0) crushed = 1;

  // a platform that itself moves away from the body does not stop it
  if (*vx > 0) {
    if ((w1 < 0 && platform_vx <= 0) || w2 < 0) *vx = 0;
  } else if (*vx < 0) {
    if ((w1 > 0 && platform_vx >= 0) || w2 > 0) *vx = 0;
  }
  if (wall_contact) *wall_contact = crushed ? 0 : (w1 != 0 ? w1 : w2);

  uint8_t ceiling = 1;
  if (gravity > 0) {
    if (r1 < 0 || r2 < 0) {
      if (r1 < 0) {
        if (r2 < 0) {
          ty = ty1 < ty2 ? ty1 : ty2;
          if (ty2 <= ty1) *ridden = -1;
        } else {
          ty = ty1;
        }
      }
      if (*vy > 0) *vy = 0;
      *airborne = 0;
    } else if (r1 > 0 || r2 > 0) {
      if (*vy < 0) *vy = 0;
      *airborne = 1;
      ceiling = 0;
    } else {
      *airborne = 1;
    }
  } else {
    if (r1 > 0 || r2 > 0) {
      if (r1 > 0) {
        if (r2 > 0) {
          ty = ty1 > ty2 ? ty1 : ty2;
          if (ty2 >= ty1) *ridden = -1;
        } else {
          ty = ty1;
        }
      }
      if (*vy < 0) *vy = 0;
      *airborne = 0;
    } else if (r1 != 0 || r2 != 0) {
      if (*vy > 0) *vy = 0;
      *airborne = 1;
      ceiling = 0;
    } else {
      *airborne = 1;
    }
  }
  if (ceiling_free) *ceiling_free = ceiling;

  if (!carried && *ridden < 0 && tx == *x) *vx = 0;
  *x = tx;
  *y = ty;
  return crushed;
}
