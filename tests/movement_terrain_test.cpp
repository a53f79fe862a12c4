#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/records.h"

namespace {

// The player's box and rules: half width 6, 24 up, 32 down, gravity
// Approach(vy, 0.16f, 6.4f) while airborne, step limit 3.6.
const double kGravityStep = (double)0.16f;
const double kFallSpeed = (double)6.4f;

struct Body {
  double x = 0, y = 0, vx = 0, vy = 0;
  uint8_t airborne = 0;
  short ridden = -1;
  uint16_t angle = 0;
  double speed_factor = 1.0;
  short wall = 0;
  double push = 0;
  uint8_t ceiling_free = 1;
  uint8_t crushed = 0;
  int hw = 6, up = 24, down = 32, gravity = 1;
  double step_limit = 3.6;
};

// One frame of a walker: on the ground it follows the slope; in the air
// gravity pulls after the move.
void Step(Body& b) {
  if (!b.airborne) b.vy = b.vx != 0 ? b.vx * g_sin_table[b.angle & 1023] : 0.0;
  const double tx = b.x + b.vx * b.speed_factor, ty = b.y + b.vy;
  b.crushed = MoveOnTerrain(&b.angle, &b.speed_factor, &b.x, &b.y, &b.airborne, &b.ceiling_free,
                            b.hw, b.up, b.down, &b.ridden, &b.wall, &b.vx, &b.vy, b.gravity,
                            &b.push, tx, ty, b.step_limit);
  if (b.airborne && b.gravity > 0) b.vy = Approach(b.vy, kGravityStep, kFallSpeed);
}

// Rows 0..9; the floor's top at row 8 (y 256): a standing body is at y 224.
std::vector<std::string> FlatRoom() {
  std::vector<std::string> rows(10, std::string(30, '.'));
  rows[8] = std::string(30, '#');
  rows[9] = std::string(30, '#');
  return rows;
}

class Movement : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    g_camera = Camera{};
    ResetAllEnemies();
    for (int16_t& e : g_late_update_list) e = -1;
    g_late_update_count = 0;
  }

  Body Standing(double x) {
    Body b;
    b.x = x;
    b.y = 224;
    return b;
  }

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

  // A platform's own frame: it remembers where it was, then moves.
  static void MovePlatform(Enemy* e, double dx, double dy) {
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->x += dx;
    e->y += dy;
    e->vx = dx;
  }
};

TEST_F(Movement, StandingAndLosingTheFloor) {
  BuildMap(FlatRoom());
  Body b = Standing(100);
  for (int f = 0; f < 5; ++f) Step(b);
  EXPECT_EQ(b.y, 224);
  EXPECT_EQ(b.x, 100);
  EXPECT_EQ(b.airborne, 0);
  EXPECT_EQ(b.wall, 0);

  // without the floor the drop rule keeps y for this frame and the body is airborne
  std::vector<std::string> rows = FlatRoom();
  rows[8] = rows[9] = std::string(30, '.');
  BuildMap(rows);
  Step(b);
  EXPECT_EQ(b.y, 224);
  EXPECT_EQ(b.airborne, 1);
  Step(b);
  EXPECT_GT(b.y, 224);
}

TEST_F(Movement, WalkingOffALedge) {
  // the floor drops by one cell after column 9 (x 320)
  std::vector<std::string> rows = FlatRoom();
  for (int c = 10; c < 30; ++c) rows[8][c] = '.';
  BuildMap(rows);
  Body b = Standing(300);
  int took_off = -1, landed = -1;
  for (int f = 1; f <= 40 && landed < 0; ++f) {
    b.vx = 2;
    const uint8_t was = b.airborne;
    Step(b);
    if (!was && b.airborne) took_off = f;
    if (was && !b.airborne) landed = f;
    if (took_off < 0) {
      EXPECT_EQ(b.y, 224) << f;  // held up while the left edge is over the ledge
    }
  }
  // x reaches 326 in frame 13: the left edge (x - 6) crosses the border at 320
  EXPECT_EQ(took_off, 13);
  EXPECT_DOUBLE_EQ(b.y, 256);
  EXPECT_EQ(b.vy, 0);
  EXPECT_GT(landed, took_off);
}

TEST_F(Movement, SlopeAcrossABorderIsWalked) {
  // a slope going down to the right continues across the border of columns 9/10
  std::vector<std::string> rows = FlatRoom();
  // codes 12..15 (0->8, 8->16, 16->24, 24->32): a slope from the plateau of
  // row 7 down to the floor of row 8, its edges meeting at every border
  rows[7] = std::string(9, '#') + "klmn" + std::string(17, '.');
  BuildMap(rows);
  Body b;
  b.x = 270;
  b.y = 192;  // on the solid cells of row 7
  double lowest = b.y;
  for (int f = 0; f < 100; ++f) {
    b.vx = 2;
    Step(b);
    EXPECT_EQ(b.airborne, 0) << f << " x " << b.x;
    lowest = b.y > lowest ? b.y : lowest;
  }
  EXPECT_GT(b.x, 416);  // past the slope
  EXPECT_DOUBLE_EQ(lowest, 224);  // down to the floor of row 8
}

TEST_F(Movement, StepsAndWalls) {
  // column 10: a ledge 8 px up (code 15, left edge 24) ; column 20: a 16-px one (code 7)
  std::vector<std::string> rows = FlatRoom();
  rows[7][10] = 'n';  // code 15
  rows[7][20] = 'f';      // code 7: 16 -> 32
  for (int r = 0; r < 8; ++r) rows[r][2] = '#';  // a wall on the left
  BuildMap(rows);

  Body b = Standing(300);
  int stepped = -1;
  for (int f = 1; f <= 10 && stepped < 0; ++f) {
    b.vx = 2;
    Step(b);
    if (b.y < 224) {
      stepped = f;
      EXPECT_EQ(b.push, 8.0);
      EXPECT_EQ(b.wall, 0);
      EXPECT_EQ(b.y, 216);
      EXPECT_EQ(b.airborne, 0);
    }
  }
  EXPECT_EQ(stepped, 7);  // x 314: the right edge reaches the border at 320

  // too high: stopped 0.01 px short with the right edge, vx cleared
  b = Standing(620);
  for (int f = 0; f < 10; ++f) {
    b.vx = 2;
    Step(b);
  }
  EXPECT_DOUBLE_EQ(b.x, 20 * 32 - 6 - 0.01);
  EXPECT_EQ(b.wall, WALL_RIGHT);
  EXPECT_EQ(b.push, 16.0);
  EXPECT_EQ(b.vx, 0);
  EXPECT_EQ(b.y, 224);

  // a wall on the left: the left edge exactly on its border
  b = Standing(110);
  for (int f = 0; f < 5; ++f) {
    b.vx = -4;
    Step(b);
  }
  EXPECT_DOUBLE_EQ(b.x, 3 * 32 + 6);
  EXPECT_EQ(b.wall, WALL_LEFT);
  EXPECT_EQ(b.vx, 0);
}

TEST_F(Movement, JumpLandAndCeiling) {
  std::vector<std::string> rows = FlatRoom();
  rows[3] = std::string(30, '#');  // a ceiling whose bottom is at y 128
  BuildMap(rows);
  // a jump takes off with the player's step limit, not with a walker's
  for (double limit : {3.6, 999.0}) {
    Body b = Standing(100);
    b.step_limit = limit;
    b.vy = -6;
    const double tx = b.x, ty = b.y + b.vy;
    MoveOnTerrain(&b.angle, &b.speed_factor, &b.x, &b.y, &b.airborne, &b.ceiling_free, b.hw,
                  b.up, b.down, &b.ridden, &b.wall, &b.vx, &b.vy, b.gravity, &b.push, tx, ty,
                  limit);
    EXPECT_EQ(b.y, 224) << limit;
    EXPECT_EQ(b.airborne, limit < 10 ? 1 : 0) << limit;
    EXPECT_EQ(b.vy, -6) << limit;
  }
  // rising into the ceiling: stopped at its limit (128 + 24), vy cleared
  Body b = Standing(100);
  b.airborne = 1;
  b.y = 156;
  b.vy = -6;
  Step(b);
  EXPECT_EQ(b.y, 152);
  EXPECT_EQ(b.ceiling_free, 0);
  EXPECT_EQ(b.airborne, 1);
  EXPECT_GE(b.vy, 0);
  // falling onto the floor: landed, vy cleared
  b.y = 220;
  b.vy = 6;
  Step(b);
  EXPECT_EQ(b.y, 224);
  EXPECT_EQ(b.airborne, 0);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ(b.ceiling_free, 1);
}

TEST_F(Movement, RidingAPlatform) {
  std::vector<std::string> rows(20, std::string(30, '.'));
  BuildMap(rows);
  Enemy* p = MakePlatform(7, 400, 300, 400, 300);
  Body b;
  b.x = 400;
  b.y = 300 - 8 - 32;
  b.airborne = 1;
  b.vy = 1;
  Step(b);  // lands on it
  EXPECT_EQ(b.airborne, 0);
  EXPECT_EQ(b.ridden, 7);
  EXPECT_EQ(b.y, 260);
  for (int f = 0; f < 10; ++f) {
    MovePlatform(p, 2, 0);
    Step(b);
    EXPECT_EQ(b.ridden, 7);
  }
  EXPECT_DOUBLE_EQ(b.x, 420);
  EXPECT_EQ(b.y, 260);
  // walking on it: the carry adds to the body's own speed, which survives
  for (int f = 0; f < 5; ++f) {
    MovePlatform(p, 2, 0);
    b.vx = 1;
    Step(b);
  }
  EXPECT_DOUBLE_EQ(b.x, 435);
  EXPECT_EQ(b.vx, 1);
  // a platform that goes to sleep is no longer ridden
  p->awake = 0;
  MovePlatform(p, 2, 0);
  Step(b);
  EXPECT_EQ(b.ridden, -1);
  EXPECT_EQ(b.airborne, 1);
}

TEST_F(Movement, Crushing) {
  BuildMap(FlatRoom());
  // a platform sinking onto a body that stands on the floor
  Enemy* p = MakePlatform(7, 400, 185, 400, 185);
  Body b = Standing(400);
  Step(b);
  EXPECT_EQ(b.crushed, 0);
  MovePlatform(p, 0, 10);
  Step(b);
  EXPECT_EQ(b.crushed, 1);

  // two platforms closing in from the left and the right
  ResetAllEnemies();
  g_late_update_count = 0;
  Enemy* left = MakePlatform(8, 360, 224, 360, 224);
  Enemy* right = MakePlatform(9, 440, 224, 440, 224);
  b = Standing(400);
  Step(b);
  EXPECT_EQ(b.crushed, 0);
  MovePlatform(left, 4, 0);
  MovePlatform(right, -4, 0);
  Step(b);
  EXPECT_EQ(b.crushed, 1);
  EXPECT_EQ(b.wall, 0);  // no wall side is reported for a crushed body
}

TEST_F(Movement, SmallerPushWins) {
  // a body pushed right by a platform while it steps up an 8-px ledge
  std::vector<std::string> rows = FlatRoom();
  rows[7][10] = 'n';  // code 15: 8 px up at x 320
  BuildMap(rows);
  Enemy* p = MakePlatform(7, 312 - 38, 224, 312 - 38, 224);
  Body b = Standing(312);
  MovePlatform(p, 2, 0);
  b.vx = 2;
  Step(b);
  EXPECT_EQ(b.push, 8.0);  // the platform's -32 is the larger
  EXPECT_EQ(b.wall, WALL_LEFT);
}

TEST_F(Movement, WalkingOnTheCeiling) {
  // gravity up: the body stands under the ceiling (bottom at y 96) with a box of 8/8
  std::vector<std::string> rows(10, std::string(30, '.'));
  rows[2] = std::string(10, '#') + std::string(20, '.');
  rows[8] = std::string(30, '#');
  BuildMap(rows);
  Body b;
  b.hw = 6;
  b.up = 8;
  b.down = 8;
  b.gravity = -1;
  b.step_limit = 999;
  b.x = 200;
  b.y = 104;
  Step(b);
  EXPECT_EQ(b.y, 104);
  EXPECT_EQ(b.airborne, 0);
  EXPECT_EQ(b.ceiling_free, 1);
  // walking right off the ceiling's end at x 320
  int left_at = -1;
  for (int f = 1; f <= 80 && left_at < 0; ++f) {
    b.vx = 2;
    Step(b);
    if (b.airborne) left_at = f;
  }
  EXPECT_DOUBLE_EQ(b.x, 326);  // the trailing left edge crossed the border
  // in the air, moving toward the ceiling: landing on it
  b.x = 200;
  b.y = 120;
  b.vy = -20;
  b.airborne = 1;
  Step(b);
  EXPECT_EQ(b.y, 104);
  EXPECT_EQ(b.airborne, 0);
  EXPECT_EQ(b.vy, 0);
  // in the air, moving toward the floor: stopped by it, "ceiling" not free
  b.y = 240;
  b.vy = 20;
  b.airborne = 1;
  Step(b);
  EXPECT_EQ(b.y, 248);
  EXPECT_EQ(b.vy, 0);
  EXPECT_EQ(b.airborne, 1);
  EXPECT_EQ(b.ceiling_free, 0);
}

TEST_F(Movement, BadSlotsAndLists) {
  BuildMap(FlatRoom());
  g_late_update_list[0] = 30000;
  g_late_update_list[1] = -5;
  g_late_update_count = 32000;
  Body b = Standing(100);
  b.ridden = 5000;
  Step(b);
  EXPECT_EQ(b.ridden, -1);
  EXPECT_EQ(b.y, 224);
  b.ridden = -200;
  Step(b);
  EXPECT_EQ(b.y, 224);
}

}  // namespace

namespace {

// One scripted walk to the right across the whole course: flat floor, an
// 8-px step (x 320), a rising slope (x 416..480) up to a plateau, a ledge
// down to the floor (x 640) and a wall (x 960).
TEST_F(Movement, ScriptedWalkAcrossTheCourse) {
  std::vector<std::string> rows(10, std::string(40, '.'));
  rows[8] = std::string(40, '#');
  rows[9] = std::string(40, '#');
  rows[7][10] = 'n';  // 24 -> 32: 8 px up at its left border
  rows[7][13] = 'c';  // 32 -> 16
  rows[7][14] = 'd';  // 16 -> 0
  for (int c = 15; c < 20; ++c) rows[7][c] = '#';
  for (int r = 0; r < 8; ++r) rows[r][30] = '#';
  BuildMap(rows);

  Body b = Standing(200);
  int climbed = -1, took_off = -1, landed = -1, blocked = -1;
  double x_before_take_off = 0;
  for (int f = 1; f <= 600 && blocked < 0; ++f) {
    b.vx = 2;
    const double x0 = b.x;
    const uint8_t was_airborne = b.airborne;
    Step(b);
    if (climbed < 0 && b.y < 224) {
      climbed = f;
      EXPECT_EQ(b.push, 8.0);
    }
    if (!was_airborne && b.airborne) {
      took_off = f;
      x_before_take_off = x0;
    }
    if (was_airborne && !b.airborne) landed = f;
    if (b.wall != 0) blocked = f;
    if (took_off < 0) {
      EXPECT_EQ(b.airborne, 0) << f;
    }
  }
  EXPECT_EQ(climbed, 57);  // x 314: the right edge reaches x 320
  // the body leaves the plateau when its left edge crosses x 640
  EXPECT_LT(x_before_take_off - 6, 640);
  EXPECT_GE(b.x, 646);
  EXPECT_GT(landed, took_off);
  EXPECT_EQ(b.wall, WALL_RIGHT);
  EXPECT_DOUBLE_EQ(b.x, 30 * 32 - 6 - 0.01);
  EXPECT_EQ(b.y, 224);
  EXPECT_EQ(b.vx, 0);
  // the frames of this course (slower on the slopes by their speed factor;
  // a 32-px fall under the player's gravity takes 20 frames)
  EXPECT_EQ(took_off, 228);
  EXPECT_EQ(landed, 248);
  EXPECT_EQ(blocked, 382);
}

}  // namespace

namespace {

TEST_F(Movement, CeilingWalkerStepsDownAnEightPixelLedge) {
  // the ceiling comes 8 px lower from x 320 on (code 25: 8 -> 16 below row 2)
  std::vector<std::string> rows(10, std::string(30, '.'));
  rows[2] = std::string(30, '#');
  rows[3][10] = 'H';
  for (int c = 11; c < 30; ++c) rows[3][c] = '#';
  BuildMap(rows);
  Body b;
  b.up = 8;
  b.down = 8;
  b.gravity = -1;
  b.step_limit = 999;
  b.x = 300;
  b.y = 104;
  int stepped = -1;
  for (int f = 1; f <= 10 && stepped < 0; ++f) {
    b.vx = 2;
    Step(b);
    if (b.y != 104) {
      stepped = f;
      EXPECT_EQ(b.y, 112);
      EXPECT_EQ(b.push, -8.0);
      EXPECT_EQ(b.wall, 0);
      EXPECT_EQ(b.airborne, 0);
    }
  }
  EXPECT_EQ(stepped, 7);
}

}  // namespace

namespace {

// Rows of the room maps of the table below (10 rows of 20 cells).
std::vector<std::string> Room(std::initializer_list<std::pair<int, std::string>> rows) {
  std::vector<std::string> map(10, std::string(20, '.'));
  for (const auto& r : rows) map[r.first] = r.second;
  return map;
}

struct TablePlatform {
  int slot;
  double x, y, ref_x, ref_y, vx;
};

struct MoveCase {
  const char* what;
  std::vector<std::string> map;
  std::vector<TablePlatform> platforms;
  // the body: box, gravity, state on entry and its target
  int hw, up, down, gravity;
  double step_limit;
  double x, y;
  uint8_t airborne;
  short ridden;
  double vx, vy, tx, ty;
  // what the step leaves
  double out_x, out_y;
  uint8_t out_airborne;
  short out_wall;
  double out_push, out_vx, out_vy;
  short out_ridden;
  uint8_t out_crushed, out_ceiling_free;
};

TEST_F(Movement, OneStepOverLedgesSidesGravityUpAndPlatforms) {
  // cols 10.. floor at 256; col 9 a slope from 256 down to 264 (code 12):
  // 8 px lower at the border
  const std::vector<std::string> ledge =
      Room({{8, ".........k##########"}, {9, "####################"}});
  // code 3 (floor 0 -> 32 from the cell's left to its right edge) in cell (9, 8)
  const std::vector<std::string> slope = Room({{8, ".........b.........."}, {9, ".........#.........."}});
  // ceilings (bottom 128) in columns 9 and 11
  const std::vector<std::string> side_ceilings = Room({{3, ".........#.#........"}});
  // a floor at 288; column 9: code 11 (264 -> 256 from its left to its
  // right edge), column 11: code 14 (272 -> 280)
  const std::vector<std::string> side_floors =
      Room({{8, ".........j.m........"}, {9, "####################"}});
  // a ceiling (bottom 96) over columns 0..9, a floor at 288
  const std::vector<std::string> ceiling_end =
      Room({{2, "##########.........."}, {9, "####################"}});
  // code 18 (ceiling 0 -> 32) in cell (10, 2) under a solid cell
  const std::vector<std::string> ceiling_slope = Room({{1, "..........#........."}, {2, "..........A........."}});
  // ceiling bottom 128 over columns 0..8, 96 from column 10 on; column 9:
  // code 18 (96 -> 128 from its left to its right edge)
  const std::vector<std::string> ceiling_step =
      Room({{2, "####################"}, {3, "#########A.........."}, {9, "####################"}});
  // a flat floor at 256 and a wall in column 12
  const std::vector<std::string> wall = Room({{0, "............#......."}, {1, "............#......."},
                                              {2, "............#......."}, {3, "............#......."},
                                              {4, "............#......."}, {5, "............#......."},
                                              {6, "............#......."}, {7, "............#......."},
                                              {8, "####################"}, {9, "####################"}});
  // a 45-degree slope in column 9 (288 up to 256) and a flat top at 256 from
  // column 10 (x 320) on
  const std::vector<std::string> crest =
      Room({{8, ".........a##########"}, {9, "####################"}});
  // its mirror for gravity up: a ceiling coming down from 64 to 96 in column
  // 9 and a flat ceiling (bottom 96) from column 10 on
  const std::vector<std::string> ceiling_crest =
      Room({{1, "####################"}, {2, ".........A##########"}});
  const std::vector<std::string> flat = Room({{8, "####################"}, {9, "####################"}});
  const std::vector<std::string> open(20, std::string(20, '.'));

  const MoveCase cases[] = {
      // standing, moving left: the trailing right edge (321 -> 317) leaves the
      // floor of column 10 for the 8-px lower edge of column 9
      {"left off a ledge", ledge, {}, 6, 24, 32, 1, 3.6, 315, 224, 0, -1, -4, 0, 311, 224,
       311, 224, 1, 0, 0, -4, 0, -1, 0, 1},
      // airborne into the slope from its right: entered at the right edge
      // (floor limit 288 - 32 = 256), the body at 254 lands on 284 - 32
      {"left onto a slope by its right edge", slope, {}, 0, 24, 32, 1, 3.6, 322, 254, 1, -1, -6,
       1, 316, 255, 316, 252, 0, 0, 0, -6, 0, -1, 0, 1},
      // rising beside a ceiling: its bottom (limit 128 + 24) over the box's
      // left edge stops the rise, vy cleared, still in the air
      {"side ceiling on the left", side_ceilings, {}, 6, 24, 32, 1, 3.6, 322, 156, 1, -1, 0, -6,
       322, 150, 322, 152, 1, 0, 0, 0, 0, -1, 0, 0},
      {"side ceiling on the right", side_ceilings, {}, 6, 24, 32, 1, 3.6, 346, 156, 1, -1, 0, -6,
       346, 150, 346, 152, 1, 0, 0, 0, 0, -1, 0, 0},
      // falling beside a higher floor: the near edge of the neighbour under the
      // box's edge lands the body (limits 256 - 32 and 272 - 32)
      {"side floor on the left", side_floors, {}, 6, 24, 32, 1, 3.6, 322, 220, 1, -1, 0, 6, 322,
       226, 322, 224, 0, 0, 0, 0, 0, -1, 0, 1},
      {"side floor on the right", side_floors, {}, 6, 24, 32, 1, 3.6, 346, 236, 1, -1, 0, 6, 346,
       242, 346, 240, 0, 0, 0, 0, 0, -1, 0, 1},
      // gravity up, standing under the ceiling (bottom 96, box 8 up): pushed
      // away faster than the step limit the body takes off
      {"gravity up: take-off", ceiling_end, {}, 6, 8, 8, -1, 3.6, 200, 104, 0, -1, 0, 6, 200, 110,
       200, 104, 1, 0, 0, 0, 6, -1, 0, 1},
      {"gravity up: no take-off for a walker", ceiling_end, {}, 6, 8, 8, -1, 999, 200, 104, 0, -1,
       0, 6, 200, 110, 200, 104, 0, 0, 0, 0, 6, -1, 0, 1},
      // gravity up, standing where no ceiling is: the drop rule keeps y
      {"gravity up: drop", ceiling_end, {}, 6, 8, 8, -1, 999, 400, 104, 0, -1, 0, 0, 400, 104, 400,
       104, 1, 0, 0, 0, 0, -1, 0, 1},
      // gravity up, rising right into the ceiling slope entered at its left
      // edge (limit 64 + 32): the body at 97 lands on 66 + 32
      {"gravity up: landing on a ceiling by its entry edge", ceiling_slope, {}, 0, 32, 24, -1, 999,
       318, 97, 1, -1, 4, -2, 322, 95, 322, 98, 0, 0, 0, 4, 0, -1, 0, 1},
      // gravity up, falling away from the ceilings onto the floor of column 9
      // under the box's left edge: stopped, vy cleared, still in the air
      {"gravity up: side floor", side_floors, {}, 6, 8, 8, -1, 999, 322, 244, 1, -1, 0, 6, 322,
       250, 322, 248, 1, 0, 0, 0, 0, -1, 0, 0},
      // gravity up, walking right under the step up of the ceiling: the left
      // neighbour's lower ceiling (128 + 8) holds the body
      {"gravity up: standing by a side ceiling", ceiling_step, {}, 6, 8, 8, -1, 999, 322, 136, 0,
       -1, 2, 0, 324, 136, 324, 136, 0, 0, 0, 2, 0, -1, 0, 1},
      // gravity up, rising into it from the air: lands on it
      {"gravity up: landing on a side ceiling", ceiling_step, {}, 6, 8, 8, -1, 999, 322, 140, 1,
       -1, 0, -6, 322, 134, 322, 136, 0, 0, 0, 0, 0, -1, 0, 1},
      // standing on the slope 2 px below the crest (feet at 258), rising
      // faster than the step limit: the body takes off held at its y, its
      // feet 2 px inside the top beside the crest, which its own speed
      // carries it out of
      {"crest: take-off held where it was", crest, {}, 6, 24, 32, 1, 3.6, 318, 226, 0, -1, 4, -4,
       322, 222, 322, 226, 1, 0, 0, 4, -4, -1, 0, 1},
      // the same with a knock-back pressing down beyond its speed (target
      // 227): held there it would never land again; it leaves from the top
      {"crest: pressed take-off leaves from the top", crest, {}, 6, 24, 32, 1, 3.6, 318, 226, 0, -1,
       4, -4, 322, 227, 322, 224, 1, 0, 0, 4, -4, -1, 0, 1},
      // the mirror image under the ceiling
      {"gravity up: crest take-off held where it was", ceiling_crest, {}, 6, 32, 24, -1, 3.6, 318,
       126, 0, -1, 4, 4, 322, 130, 322, 126, 1, 0, 0, 4, 4, -1, 0, 1},
      {"gravity up: pressed crest take-off leaves from the ceiling", ceiling_crest, {}, 6, 32, 24,
       -1, 3.6, 318, 126, 0, -1, 4, 4, 322, 125, 322, 128, 1, 0, 0, 4, 4, -1, 0, 1},
      // a platform moving right presses the body against the wall of column
      // 12: platform on its left, terrain on its right
      {"crushed between a platform and a wall", wall, {{7, 341, 224, 337, 224, 4}}, 6, 24, 32, 1,
       3.6, 376, 224, 0, -1, 0, 0, 376, 224, 384 - 6 - 0.01, 224, 0, 0, -32, 0, 0, -1, 1, 1},
      // the platform on the left pushes (right-side contact); the list goes on
      // to the platform the body stands on, which it still rides
      {"right-side contact, then the ridden platform", open,
       {{8, 364, 250, 362, 250, 2}, {9, 400, 300, 400, 300, 0}}, 6, 24, 32, 1, 3.6, 400, 260, 0, 9,
       0, 0, 400, 260, 402, 260, 0, WALL_LEFT, -22, 0, 0, 9, 0, 1},
      // falling onto a platform (limit 225) and the floor (limit 224) at once:
      // the higher terrain wins and the platform is not ridden
      {"platform and higher terrain below", flat, {{7, 400, 265, 400, 265, 0}}, 6, 24, 32, 1, 3.6,
       400, 220, 1, -1, 0, 6, 400, 226, 400, 224, 0, 0, 0, 0, 0, -1, 0, 1},
      // the platform higher (limit 223): the floor is not reached, the platform is ridden
      {"platform higher than the terrain below", flat, {{7, 400, 263, 400, 263, 0}}, 6, 24, 32, 1,
       3.6, 400, 220, 1, -1, 0, 6, 400, 226, 400, 223, 0, 0, 0, 0, 0, 7, 0, 1},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    BuildMap(c.map);
    ResetAllEnemies();
    for (int16_t& e : g_late_update_list) e = -1;
    g_late_update_count = 0;
    for (const TablePlatform& p : c.platforms)
      MakePlatform(p.slot, p.x, p.y, p.ref_x, p.ref_y)->vx = p.vx;
    double x = c.x, y = c.y, vx = c.vx, vy = c.vy, speed_factor = 0, push = 99;
    uint8_t airborne = c.airborne, ceiling_free = 9;
    short ridden = c.ridden, wall = 99;
    uint16_t angle = 99;
    const uint8_t crushed =
        MoveOnTerrain(&angle, &speed_factor, &x, &y, &airborne, &ceiling_free, c.hw, c.up, c.down,
                      &ridden, &wall, &vx, &vy, c.gravity, &push, c.tx, c.ty, c.step_limit);
    EXPECT_EQ(x, c.out_x);
    EXPECT_EQ(y, c.out_y);
    EXPECT_EQ(airborne, c.out_airborne);
    EXPECT_EQ(wall, c.out_wall);
    EXPECT_EQ(push, c.out_push);
    EXPECT_EQ(vx, c.out_vx);
    EXPECT_EQ(vy, c.out_vy);
    EXPECT_EQ(ridden, c.out_ridden);
    EXPECT_EQ(crushed, c.out_crushed);
    EXPECT_EQ(ceiling_free, c.out_ceiling_free);
  }
}

}  // namespace
