#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "player/player.h"
#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/sweep.h"

namespace {

class Sweep : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    g_camera = Camera{};
    ResetAllEnemies();
    for (int16_t& e : g_late_update_list) e = -1;
    g_late_update_count = 0;
    g_player = Player{};
    // 60 columns: a floor in row 3, a wall in column 5 above it
    std::vector<std::string> rows(6, std::string(60, '.'));
    rows[3] = std::string(60, '#');
    for (int r = 0; r < 3; ++r) rows[r][5] = '#';
    BuildMap(rows);
  }

  // A solid platform (late-update list entry) with its previous position.
  Enemy* MakePlatform(int slot, double x, double y, double ref_x, double ref_y) {
    Enemy* e = &g_enemies[slot];
    e->slot = static_cast<int16_t>(slot);
    e->state = ENEMY_STATE_ACTIVE;
    e->late_type = LATE_UPDATE_PLATFORM;
    e->half_width = 32;
    e->height_up = 8;
    e->height_down = 8;
    e->x = x;
    e->y = y;
    e->ref_x = ref_x;
    e->ref_y = ref_y;
    g_late_update_list[g_late_update_count++] = static_cast<int16_t>(slot);
    return e;
  }
};

TEST_F(Sweep, StopMirrorAndRebound) {
  // a bullet of 12 px per frame into the wall stops at its last free sample
  double x = 150, y = 48;
  EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 0, 0, COLLIDE_STOP, 162, 48, 8), 1024);
  EXPECT_DOUBLE_EQ(x, 158);
  EXPECT_DOUBLE_EQ(y, 48);

  // mirrored off the flat floor: straight down becomes straight up
  x = 50, y = 90;
  short dir = 256;
  EXPECT_EQ(MoveWithCollision(&x, &y, &dir, 0, 0, 0, 0, COLLIDE_MIRROR, 50, 100, 8), 0);
  EXPECT_EQ(dir, 768);
  EXPECT_DOUBLE_EQ(y, 90);

  // a null move
  x = 100, y = 100;
  EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 0, 0, COLLIDE_MIRROR, 100, 100, 8), -1);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);

  // a box meeting the wall from the left: a wall, mirrored about the vertical
  x = 140, y = 48;
  dir = 0;
  EXPECT_EQ(MoveWithCollision(&x, &y, &dir, 4, 4, 4, 0, COLLIDE_MIRROR, 158, 48, 40), 768);
  EXPECT_EQ(dir, 512);
  EXPECT_DOUBLE_EQ(x, 140);
  // rebound turns to the normal farther from the incoming direction
  dir = 100;
  EXPECT_EQ(MoveStep(&x, &y, 4, 4, 4, &dir, 0, COLLIDE_REBOUND, 158, 48), 768);
  EXPECT_EQ(dir, 512);

  // free all the way: the box ends on the last sample, the result is -1
  x = 10, y = 48;
  dir = -1;
  EXPECT_EQ(MoveWithCollision(&x, &y, &dir, 0, 0, 0, 0, COLLIDE_STOP, 110, 48, 8), -1);
  EXPECT_EQ(dir, 0);  // worked out and stored
  EXPECT_DOUBLE_EQ(x, 110);
}

TEST_F(Sweep, SamplesLieStepTimesNAlong) {
  // a point moving right toward the wall at x 160: it stops on the last
  // sample before the wall, the n-th sample at start + step x n; a running
  // sum of the steps drifts in the last bits and would stand elsewhere
  struct Case { double x0, step, stop; };
  const Case cases[] = {
      {0, 3.2, 156.8},               // the sum's 50th sample, 159.99999999999994, is free
      {0, 1.6, 158.4},               // the same with 1.6
      {64, 4.8, 155.2},              // the sum's 20th sample lies short of 160
      {2, 2.2, 158.20000000000002},  // the product's own rounding
      {1, 0.7, 159.89999999999998},
  };
  for (const Case& c : cases) {
    double x = c.x0, y = 48;
    EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 0, 0, COLLIDE_STOP, 200, 48, c.step), 1024)
        << c.x0 << " " << c.step;
    EXPECT_EQ(x, c.stop) << c.x0 << " " << c.step;
    EXPECT_EQ(y, 48);
  }
  // when every sample is free the last one is the target exactly
  double x = 0, y = 48;
  EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 0, 0, COLLIDE_STOP, 150, 48, 3.2), -1);
  EXPECT_EQ(x, 150);
}

TEST_F(Sweep, StepsThatWouldNeverEnd) {
  // a step of 0 or less, or a target that is not a number, make one move
  struct Case { double step, tx, ty; };
  const Case cases[] = {{0, 60, 48}, {-8, 60, 48}, {NAN, 60, 48}, {1e-300, 60, 48},
                        {8, NAN, 48}, {8, INFINITY, 48}};
  for (const Case& c : cases) {
    double x = 10, y = 48;
    MoveWithCollision(&x, &y, nullptr, 0, 0, 0, 0, COLLIDE_STOP, c.tx, c.ty, c.step);
    EXPECT_TRUE(std::isfinite(x) && std::isfinite(y)) << c.step << " " << c.tx;
  }
  double x = 10, y = 48;
  EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 0, 0, COLLIDE_STOP, 60, 48, 0), -1);
  EXPECT_DOUBLE_EQ(x, 60);
}

TEST_F(Sweep, Platforms) {
  // the platform rose: its previous top was below the feet, so the body lands on it
  MakePlatform(10, 300, 200, 300, 210);
  double x = 300, y = 190;
  short dir = 256;
  EXPECT_EQ(MoveWithCollision(&x, &y, &dir, 0, 0, 4, 0, COLLIDE_MIRROR, 300, 196, 40), 0);
  EXPECT_DOUBLE_EQ(y, 188);  // platform top 200 - 8, less the box's 4 below
  EXPECT_EQ(dir, 768);
  // with STOP any touch refuses the move
  x = 300, y = 190;
  EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 4, 0, COLLIDE_STOP, 300, 196, 40), 1024);
  EXPECT_DOUBLE_EQ(y, 190);
  // a shootable platform can be ignored
  EXPECT_EQ(MoveWithCollision(&x, &y, nullptr, 0, 0, 4, 1, COLLIDE_STOP, 300, 196, 40), -1);
  // from the side: pushed to the near side of the box, a wall
  x = 260, y = 200;
  EXPECT_EQ(MoveStep(&x, &y, 2, 2, 2, nullptr, 0, COLLIDE_MIRROR, 268, 200), 768);
  EXPECT_DOUBLE_EQ(x, 300 - 32 - 2);
  // inside the previous box: refused
  x = 300, y = 205;
  EXPECT_EQ(MoveStep(&x, &y, 0, 0, 0, nullptr, 0, COLLIDE_MIRROR, 301, 205), 1024);
  EXPECT_DOUBLE_EQ(x, 300);
  // entries that are not platforms, or not slots, are passed over
  g_late_update_list[g_late_update_count++] = 5000;
  g_late_update_list[g_late_update_count++] = -1;
  g_late_update_count = 30000;
  x = 300, y = 190;
  EXPECT_EQ(MoveStep(&x, &y, 0, 0, 4, nullptr, 0, COLLIDE_MIRROR, 300, 196), 0);
}

TEST_F(Sweep, SegmentsCross) {
  EXPECT_EQ(DoSegmentsCross(0, 0, 10, 10, 0, 10, 10, 0), 1);
  EXPECT_EQ(DoSegmentsCross(0, 0, 10, 0, 0, 5, 10, 5), 0);   // parallel
  EXPECT_EQ(DoSegmentsCross(0, 0, 10, 0, 10, 0, 20, 5), 1);  // touching end points
  EXPECT_EQ(DoSegmentsCross(0, 0, 4, 4, 5, 5, 10, 0), 0);    // apart
}

TEST_F(Sweep, BeamLengthWallsAndLimits) {
  double ex = 10, ey = 40, len = 100;
  TraceBeam(&ex, &ey, 0, &len, 0, 32);
  EXPECT_DOUBLE_EQ(len, 100);
  EXPECT_DOUBLE_EQ(ex, 110);

  // the wall (x 160..191) is met between 64 and 96 from x = 70
  ex = 70, ey = 40, len = 200;
  TraceBeam(&ex, &ey, 0, &len, 0, 32);
  EXPECT_DOUBLE_EQ(ex, 134);
  EXPECT_DOUBLE_EQ(len, 96);

  // to the right the beam runs 576 px past the view, to the left 128
  ex = 1400, ey = 40, len = 1000;
  TraceBeam(&ex, &ey, 0, &len, 0, 32);
  EXPECT_DOUBLE_EQ(ex, 1496);
  EXPECT_DOUBLE_EQ(len, 96);
  ex = 100, ey = 40, len = 1000;
  TraceBeam(&ex, &ey, 0, &len, 512, 32);
  EXPECT_DOUBLE_EQ(ex, -156);
  EXPECT_DOUBLE_EQ(len, 256);

  // nothing to trace; steps that never advance end the trace at once
  len = -5;
  TraceBeam(&ex, &ey, 0, &len, 0, 32);
  EXPECT_EQ(len, 0);
  for (double step : {0.0, -32.0, (double)NAN}) {
    ex = 10, len = 100;
    TraceBeam(&ex, &ey, 0, &len, 0, step);
    EXPECT_EQ(len, 100);
    EXPECT_EQ(ex, 10);
  }
  ex = 10, len = NAN;
  TraceBeam(&ex, &ey, 0, &len, 0, 32);
  EXPECT_EQ(ex, 10);
}

TEST_F(Sweep, LineToThePlayer) {
  g_player.x = 400;
  g_player.y = 50;
  g_player.crouch = -4;
  g_player.hit_offset_y[2] = -14;  // the head at y - 17
  const double angle = GetAngleTo(250, 33, 400, 33);
  EXPECT_EQ(IsLineToPlayerBlocked(angle, 250, 33), 0);
  EXPECT_EQ(IsLineToPlayerBlocked(GetAngleTo(100, 33, 400, 33), 100, 33), 1);  // the wall
  MakePlatform(11, 330, 33, 330, 33);
  EXPECT_EQ(IsLineToPlayerBlocked(angle, 250, 33), 1);
}

}  // namespace
