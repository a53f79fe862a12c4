// The rooms of the shaft lifts (stages 310 and 509) and the way on at the top
// of the stage-315 lift, loaded from the generated maps and run through the
// real stage frame: each lift waits flush with the floor it is stepped on
// from, comes to rest level with the floor it is stepped off onto, and the
// opening it leads to lets its rider walk off.
#include <gtest/gtest.h>

#include <string>

#include "rooms/stage_frame_rooms.h"
#include "world/progress.h"
#include "world/terrain.h"

namespace {

class ShaftLiftRooms : public StageFrameRooms {
 protected:
  ShaftLiftRooms() : StageFrameRooms("test_rooms_shaft_lifts") {}
  static double Top(const Enemy* lift) { return lift->y - lift->height_up; }
  // The terrain floor under x, looked for from just above the height y.
  static double FloorAt(double x, double y) { return FindFloorBelow(x, y - 8); }
};

struct ShaftRoom {
  int stage;
  double top, bottom;  // the lift's y at its upper and lower stop
};

TEST_F(ShaftLiftRooms, TheShaftLiftCarriesItsRiderFromTheEntryFloorDownToTheWayOnAndGoesBack) {
  for (const ShaftRoom& room : {ShaftRoom{310, 336, 528}, ShaftRoom{509, 560, 784}}) {
    SCOPED_TRACE("stage " + std::to_string(room.stage));
    Enter(room.stage);
    Enemy* lift = Find(32);
    ASSERT_NE(lift, nullptr);
    // it waits at its upper stop, filling the top of the shaft flush with
    // the entry floor on its left; the shaft under it reaches down to a pit
    // that takes it at the lower stop
    EXPECT_DOUBLE_EQ(lift->y, room.top);
    const double left = lift->x - lift->half_width - 16, right = lift->x + lift->half_width + 16;
    EXPECT_DOUBLE_EQ(FloorAt(left, Top(lift)), Top(lift));
    const int col = CellOf(lift->x);
    for (int row = CellOf(room.top); row <= CellOf(room.bottom); ++row)
      for (int c = col - 1; c <= col + 1; ++c) EXPECT_EQ(GetTerrainCode(c, row), 0) << c << ", " << row;
    EXPECT_DOUBLE_EQ(FloorAt(lift->x, room.bottom), room.bottom + lift->height_down);
    // (the rider steps off it before it is sent back up)
    EXPECT_LT(lift->x + lift->half_width, 704.0);
    Frames(60);
    EXPECT_EQ(lift->phase, 0);  // nobody on it yet
    EXPECT_DOUBLE_EQ(lift->y, room.top);

    StandAt(lift->x, Top(lift));
    ASSERT_GE(RunUntil([&] { return lift->phase == 2; }, 600), 0);
    Frames(4);
    EXPECT_DOUBLE_EQ(lift->y, room.bottom);
    EXPECT_EQ(g_player.riding_enemy, lift->slot);
    EXPECT_NEAR(g_player.y + g_player.box_down, Top(lift), 1.0);
    // the floor of the way on is level with its top, and a rider fits under
    // the block over it
    EXPECT_DOUBLE_EQ(FloorAt(right, Top(lift)), Top(lift));
    EXPECT_LE(FindCeilingAbove(right, Top(lift) - 8), Top(lift) - g_player.box_up - g_player.box_down);

    // walked on past x 704: the lift goes back up without the player
    StandAt(720, Top(lift));
    ASSERT_GE(RunUntil([&] { return lift->phase == 0; }, 600), 0);
    EXPECT_DOUBLE_EQ(lift->y, room.top);
    EXPECT_NEAR(g_player.y + g_player.box_down, room.bottom - lift->height_up, 1.0);
    EXPECT_EQ(g_player.death_counter, 0);
  }
}

// Once the boss is beaten the lift rises out of the landing; ridden, it
// passes its stop and brakes to a halt a little higher, where the floor of
// the way on is within a small step down of its top and the opening over
// that floor is tall enough for the rider.
TEST_F(ShaftLiftRooms, TheStage315LiftStopsWhereItsRiderWalksOffIntoTheWayOn) {
  g_area = 4;
  SetAreaFlag(8);
  Enter(315);
  Enemy* lift = Find(33);
  ASSERT_NE(lift, nullptr);
  ASSERT_GE(RunUntil([&] { return lift->phase == 0 && lift->speed == 0; }, 600), 0);
  StandAt(lift->x, Top(lift));
  ASSERT_GE(RunUntil([&] { return lift->phase == 2 && lift->speed == 0; }, 1200), 0);
  EXPECT_EQ(g_player.riding_enemy, lift->slot);
  EXPECT_LE(lift->y, 608.0);
  const double exit_x = lift->x + lift->half_width + 16;  // the column before the exit cells
  const double drop = FloorAt(exit_x, Top(lift)) - Top(lift);
  EXPECT_GE(drop, 0.0);
  EXPECT_LE(drop, 8.0);
  EXPECT_LE(FindCeilingAbove(exit_x, Top(lift) - 8), Top(lift) - g_player.box_up - g_player.box_down);
  EXPECT_EQ(GetDoorCode(CellOf(exit_x) + 1, CellOf(Top(lift) - 16)), 16) << "no exit beyond the floor at the top";
}

}  // namespace
