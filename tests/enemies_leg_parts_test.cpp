// Wheels and legs that move with their owner: wheel turning, the resting
// phase of a rolling wheel, feet that plant on the floor, clamped jointed
// feet, footstep jolts, straight knees out of reach and toppling segments.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "enemies/leg_parts.h"
#include "support/map_fixture.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"

namespace {

class LegParts : public ::testing::Test {
 protected:
  PlayerRig rig;
  Enemy* owner = nullptr;

  void Room(const std::vector<std::string>& rows) {
    rig.Start(rows, 100, 224);
    owner = SpawnEnemy(128 + 20, 0, 400, 224, 0, -1, -1, 0, 0);
    owner->state = ENEMY_STATE_ACTIVE;
    owner->height_down = 32;
    owner->prev_x = owner->x;
  }

  EnemyPart* Part(int frame, EnemyPart* parent = nullptr) {
    const int slot = SpawnEnemyPart(owner, 0, 20, 0, 0, 0, parent, (int16_t)frame);
    EnemyPart* p = &g_enemy_parts[slot];
    p->state = PART_STATE_ACTIVE;
    return p;
  }

  // A foot hung on a lower segment hung on an upper segment.
  EnemyPart* Foot(int foot_frame, double foot_height) {
    EnemyPart* upper = Part(foot_frame == 2 ? 0 : foot_frame - 4);
    EnemyPart* lower = Part(foot_frame == 2 ? 1 : foot_frame - 2, upper);
    EnemyPart* foot = Part(foot_frame, lower);
    foot->scratch_real[0] = -999999.0;
    foot->scratch_real[1] = -999999.0;
    foot->scratch_real[2] = foot_height;
    foot->scratch_int[2] = -1;
    foot->scratch_int[3] = -1;
    return foot;
  }
};

TEST_F(LegParts, WheelTurnsWithTheOwnersSpeedOnTheGround) {
  Room(FlatRoomRows());
  struct Case {
    double vx;
    uint8_t airborne, dashing;
    int size;
    int turned;  // steps after one frame from 100
  } cases[] = {
      {2.0, 0, 0, 16, 8},   {-2.0, 0, 0, 16, -8}, {0.0, 0, 0, 16, 0},
      {2.0, 1, 0, 16, 0},   {2.0, 0, 1, 16, 0},   {0.5, 0, 0, 32, 1},
      {-4.0, 0, 0, 5, -49},
  };
  for (const Case& c : cases) {
    EnemyPart* w = Part(0);
    w->swing_angle = 100;
    owner->vx = c.vx;
    owner->airborne = c.airborne;
    owner->dashing = c.dashing;
    UpdateWheelPart(w, owner, (int16_t)c.size, 0);
    EXPECT_EQ(w->swing_angle, 100 + c.turned) << c.vx << " " << c.size;
    EXPECT_EQ(w->placed, 1);
  }
}

TEST_F(LegParts, RollingWheelRestsOnHalfTurns) {
  Room(FlatRoomRows());
  owner->vx = 2.0;  // 8 steps per frame at size 16
  struct Case {
    int from, after;
  } cases[] = {{508, 512}, {500, 508}, {1020, 0}, {512, 520}, {60, 68}};
  for (const Case& c : cases) {
    EnemyPart* w = Part(0);
    w->swing_angle = (int16_t)c.from;
    UpdateRollingWheelPart(0, 16, w, owner);
    EXPECT_EQ(w->swing_angle, c.after) << c.from;
  }
  owner->vx = -2.0;
  EnemyPart* w = Part(0);
  w->swing_angle = 516;
  UpdateRollingWheelPart(0, 16, w, owner);
  EXPECT_EQ(w->swing_angle, 512);
}

TEST_F(LegParts, StrideFootIgnoresFloorJumpsOfMoreThan16Px) {
  // the floor's surface is 256; with a foot height of 32 the foot's surface is 224
  struct Case {
    double previous;
    double after;
  } cases[] = {{214, 224}, {184, 184}, {-999999.0, 224}};
  for (const Case& c : cases) {
    Room(FlatRoomRows());
    owner->vx = 0;
    EnemyPart* foot = Foot(2, 32);
    foot->scratch_real[0] = c.previous;
    UpdateStrideLegPart(foot, owner, 4.0);
    EXPECT_EQ(foot->scratch_real[0], c.after) << c.previous;
    EXPECT_EQ(foot->y, c.after - foot->lift);
    // it publishes where it stands to both segments above it
    EXPECT_EQ(foot->parent->scratch_real[1], foot->y);
    EXPECT_EQ(foot->parent->parent->scratch_real[0], foot->x);
  }
}

TEST_F(LegParts, FirstFootstepOfANewLegDoesNotJolt) {
  for (int age : {1, 2, 3}) {
    Room(FlatRoomRows());
    g_camera.shake_on = 0;
    owner->vx = 0;
    EnemyPart* foot = Foot(2, 32);
    foot->scratch_real[0] = 224;
    foot->scratch_real[1] = 400;  // planted
    foot->lift = 3;
    foot->age = age;
    UpdateStrideLegPart(foot, owner, 4.0);
    EXPECT_EQ(foot->lift, 0);
    EXPECT_EQ(g_camera.shake_on, age > 2 ? 1 : 0) << age;
    EXPECT_EQ(foot->scratch_short, 8);
    EXPECT_EQ(foot->placed, age > 1 ? 1 : 0) << age;
  }
  // a jointed foot's footstep leaves the countdown at 0
  Room(FlatRoomRows());
  g_camera.shake_on = 0;
  EnemyPart* foot = Foot(4, 16);
  foot->scratch_real[0] = 240;
  foot->scratch_real[1] = 400;
  foot->lift = 1;
  foot->age = 5;
  foot->scratch_short = 6;
  UpdateJointedLegPart(28, foot, owner, 64, 24, 0, 1, 4.0);
  EXPECT_EQ(g_camera.shake_on, 1);
  EXPECT_EQ(g_camera.shake_duration, 0);
  EXPECT_EQ(foot->scratch_short, 0);
}

TEST_F(LegParts, JointedFootNeverLeavesTheClampAroundItsHip) {
  std::vector<std::string> rows(40, std::string(30, '.'));
  rows[39] = std::string(30, '#');  // a floor far below
  Room(rows);
  owner->vx = 0;
  EnemyPart* foot = Foot(4, 16);
  EnemyPart* hip = foot->parent->parent;
  foot->scratch_real[0] = 100;
  for (int f = 0; f < 100; ++f) {
    hip->y = 100;
    UpdateJointedLegPart(28, foot, owner, 64, 24, 0, 1, 4.0);
    ASSERT_LE(foot->y, 164) << f;
    foot->age += 1;
  }
  EXPECT_EQ(foot->scratch_real[0], 164);
  // the hip moving up pulls the foot's surface up with it, 8 px a frame
  hip->y = 0;
  UpdateJointedLegPart(28, foot, owner, 64, 24, 0, 1, 4.0);
  EXPECT_EQ(foot->scratch_real[0], 156);
}

TEST_F(LegParts, KneeStaysFiniteWhenTheFootIsOutOfReach) {
  Room(FlatRoomRows());
  owner->facing = FACING_LEFT;
  for (int frame : {0, 1}) {  // stride upper segment, jointed upper segment
    EnemyPart* upper = Part(frame);
    upper->scratch_int[0] = 10;
    upper->scratch_int[1] = 10;
    upper->scratch_real[0] = upper->x + 100;  // far beyond 10 + 10
    upper->scratch_real[1] = upper->y + 100;
    if (frame == 0) UpdateStrideLegPart(upper, owner, 4.0);
    else UpdateJointedLegPart(28, upper, owner, 64, 24, 0, 1, 4.0);
    EXPECT_FALSE(std::isnan(upper->draw_angle));
    EXPECT_EQ(upper->draw_angle, GetAngleTo(upper->x, upper->y, upper->x + 100, upper->y + 100) ) << frame;
  }
}

TEST_F(LegParts, ToppledSegmentComesToRestAlongTheGround) {
  struct Case {
    char cell;  // the cell under the segment's far end (column 10, row 7)
    double rest;
  } cases[] = {{'.', 512}, {'a', 384}};  // flat floor below; a slope falling to the right
  for (const Case& c : cases) {
    std::vector<std::string> rows = FlatRoomRows();
    rows[7][10] = c.cell;
    Room(rows);
    // the far end rests 25 px above the ground under it
    const double ground = c.cell == '.' ? 256 : 240;
    EnemyPart* seg = Part(1);
    seg->facing = FACING_LEFT;
    seg->x = 304;
    seg->y = ground - 25;
    seg->draw_angle = 0;
    for (int f = 0; f < 300; ++f) {
      ToppleLegSegment(512, 32, seg);
      seg->age += 1;
      // it turns about its pinned far end
      ASSERT_NEAR(seg->x + 32 * CosAt(seg->draw_angle), 336, 1e-9);
      ASSERT_NEAR(seg->y + 32 * SinAt(seg->draw_angle), ground - 25, 1e-9);
    }
    EXPECT_EQ(seg->draw_angle, c.rest) << c.cell;
  }
}

TEST_F(LegParts, SwingLegPosesOnTakeOffAndLanding) {
  Room(FlatRoomRows());
  for (int brightness : {255, 192}) {
    EnemyPart* leg = Part(5);
    leg->brightness = brightness;
    owner->airborne = 1;
    owner->was_airborne = 0;
    UpdateSwingLegPart(leg, owner, 5, 8, 1);
    EXPECT_EQ(leg->frame, 0);
    EXPECT_EQ(leg->swing_angle, brightness == 255 ? 768 : 256);
    owner->airborne = 0;
    owner->was_airborne = 1;
    UpdateSwingLegPart(leg, owner, 5, 8, 1);
    EXPECT_EQ(leg->swing_angle, brightness == 255 ? 0 : 512);
    EXPECT_EQ(leg->frame, PickAimFrame(leg->swing_angle, owner->facing));
  }
  // walking with the phase in its upper half lifts the leg toward 3 x the step
  owner->airborne = 0;
  owner->was_airborne = 0;
  EnemyPart* leg = Part(5);
  leg->swing_angle = 600;
  owner->vx = 0.1;
  owner->prev_x = owner->x - 1;
  for (int f = 0; f < 5; ++f) UpdateSwingLegPart(leg, owner, 5, 8, 1);
  EXPECT_EQ(leg->foot_lifted, 1);
  EXPECT_EQ(leg->lift, 3);
  // stopping mid-step freezes the lift for a frame, then it comes down
  owner->prev_x = owner->x;
  UpdateSwingLegPart(leg, owner, 5, 8, 1);
  EXPECT_EQ(leg->lift, 3);
  UpdateSwingLegPart(leg, owner, 5, 8, 1);
  EXPECT_EQ(leg->lift, 2);
}

}  // namespace
