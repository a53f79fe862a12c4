// Microseconds per call of the terrain walk of a box body, of a swept point
// and of a laser trace, on a room of floors, slopes, steps and walls.
#include <chrono>
#include <cstdio>
#include <cstring>

#include "world/angle.h"
#include "world/camera.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/sweep.h"

namespace {

using Clock = std::chrono::steady_clock;

double Us(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// A floor of solid cells in rows 16 and 17 across all 200 columns, with a feature in row 15 at
// five of every 12 columns; every event cell is -1, and the whole terrain array is cleared first,
// beyond the 200 x 20 in use.
void BuildCourse() {
  StageMap& m = g_stage_map;
  m.width = 200;
  m.height = 20;
  std::memset(m.terrain, 0, sizeof m.terrain);
  for (int c = 0; c < m.width; ++c) {
    m.terrain[16][c] = 1;
    m.terrain[17][c] = 1;
    switch (c % 12) {  // steps, slopes up and down, a short wall
      case 3: m.terrain[15][c] = 15; break;
      case 6: m.terrain[15][c] = 4; break;
      case 7: m.terrain[15][c] = 5; break;
      case 8: m.terrain[15][c] = 1; break;
      case 9: m.terrain[15][c] = 3; break;
      default: break;
    }
    for (int r = 0; r < 20; ++r) m.events[r][c] = -1;
  }
  m.liquid_enemy = -1;
}

}  // namespace

int main() {
  // The sine table is read in the walk loop, so it is built first.
  BuildTrigTables();
  BuildCourse();
  g_camera = Camera{};
  ResetAllEnemies();
  g_late_update_count = 0;

  const int kWalks = 200000;
  // The body starts at y = 16 * 32 - 32 = 480, 32 px above the top of floor row 16.
  double x = 40, y = 16 * 32 - 32, vx = 2.4, vy = 0, sf = 1, push = 0;
  uint16_t angle = 0;
  uint8_t airborne = 0, ceiling = 1;
  short ridden = -1, wall = 0;
  Clock::time_point t0 = Clock::now();
  for (int i = 0; i < kWalks; ++i) {
    // Wraps well before the course's end at 200 * 32 = 6400 px, so the body stays on built cells.
    if (x > 6000) x = 40;
    // Reset each call, since MoveOnTerrain gets vx by pointer and may change it.
    vx = 2.4;
    // On the ground the vertical speed follows the slope angle.
    if (!airborne) vy = vx * g_sin_table[angle];
    MoveOnTerrain(&angle, &sf, &x, &y, &airborne, &ceiling, 6, 24, 32, &ridden, &wall, &vx, &vy,
                  1, &push, x + vx * sf, y + vy, 3.6);
    // The float literals pass their float-rounded values as doubles.
    if (airborne) vy = Approach(vy, (double)0.16f, (double)6.4f);
  }
  const double walk_us = Us(Clock::now() - t0) / kWalks;

  const int kSweeps = 200000;
  t0 = Clock::now();
  for (int i = 0; i < kSweeps; ++i) {
    double sx = 100 + (i % 5000), sy = 400;
    // From (sx, 400) to (sx + 12, 405), a 13-px move since 12 squared plus 5 squared is 13
    // squared, above the features of row 15; sx cycles through 100 to 5099.
    MoveWithCollision(&sx, &sy, nullptr, 0, 0, 0, 1, 0, sx + 12, sy + 5, 8);
  }
  const double sweep_us = Us(Clock::now() - t0) / kSweeps;

  const int kBeams = 20000;
  t0 = Clock::now();
  for (int i = 0; i < kBeams; ++i) {
    double ex = 100 + (i % 3000), ey = 420, len = 600;
    TraceBeam(&ex, &ey, 1, &len, 0, 32);
  }
  const double beam_us = Us(Clock::now() - t0) / kBeams;

  std::printf("terrain walk of the player's box: %.3f us per frame (%d frames)\n", walk_us, kWalks);
  std::printf("swept point, 13 px in 8-px steps: %.3f us (%d sweeps)\n", sweep_us, kSweeps);
  std::printf("beam trace of up to 600 px in 32-px steps: %.3f us (%d traces)\n", beam_us, kBeams);
  return 0;
}
