/*
 * These tests check the angle and difficulty helpers against fixed numbers: the trig tables,
 * wrapping on a 1024-step circle, point-to-point angles, turning, arc clamping, reflection,
 * rotated offsets, approach steps, random spread, lob angles and difficulty scaling. The fixture
 * rebuilds the trig tables and restores the default balance table, normal difficulty and no forced
 * hardest row before each test, because several tests overwrite those globals.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "core/balance.h"
#include "core/globals.h"
#include "platform/crt.h"
#include "world/angle.h"

namespace {

class AngleTest : public testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
  }
};

TEST_F(AngleTest, TablesAreBuiltByAddingTheStep) {
  EXPECT_EQ(g_sin_table[0], 0.0);
  EXPECT_EQ(g_sin_table[512], 0.0);
  EXPECT_EQ(g_cos_table[256], 0.0);
  EXPECT_EQ(g_cos_table[768], 0.0);
  double t = 0.0;
  // The tables are filled by adding the step repeatedly, so the expected angle is summed the same
  // way; multiplying 256 by the step could differ in the last bit and break the exact equality.
  for (int i = 0; i < 256; ++i) t = t + TRIG_TABLE_STEP;
  EXPECT_EQ(g_sin_table[256], sin(t));
  EXPECT_EQ(g_cos_table[100], cos([] {
              double u = 0.0;
              for (int i = 0; i < 100; ++i) u = u + TRIG_TABLE_STEP;
              return u;
            }()));
}

TEST_F(AngleTest, IntegerWrapAndSubtract) {
  // Inputs wrap modulo 1024 into 0..1023; for example 1500 - 1024 = 476 and -1025 + 2048 = 1023.
  struct { short in, out; } wraps[] = {{-1, 1023}, {-1024, 0}, {-1025, 1023}, {1500, 476},
                                       {0, 0}, {1023, 1023}, {1024, 0}, {-32768, 0}, {32767, 1023}};
  for (auto c : wraps) EXPECT_EQ(WrapAngle(c.in), c.out) << c.in;
  // The difference takes the short way round: 10 - 1000 = -990, and adding 1024 gives 34.
  struct { short a, b, d; } subs[] = {{10, 1000, 34}, {1000, 10, -34}, {512, 0, 512}, {0, 512, -512},
                                      {-1, 1, -2}};
  for (auto c : subs) EXPECT_EQ(SubtractAngles(c.a, c.b), c.d) << c.a << " " << c.b;
  EXPECT_DOUBLE_EQ(WrapAngleReal(-0.5), 1023.5);
  EXPECT_EQ(WrapAngleReal(2048.0), 0.0);
  EXPECT_EQ(WrapAngleReal(-1e-20), 0.0);  // -1e-20 + 1024 rounds to 1024, then 0
  EXPECT_DOUBLE_EQ(WrapAngleReal(1e9 + 3.25), fmod(1e9 + 3.25, 1024.0));
  EXPECT_EQ(WrapAngleReal(std::numeric_limits<double>::infinity()), 0.0);
  EXPECT_DOUBLE_EQ(SubtractAnglesReal(10.5, 1000.0), 34.5);
}

TEST_F(AngleTest, AngleToPointsTruncates) {
  // Results are truncated, not rounded: (3, 4) lies at about 53.13 degrees, and 53.13 / 360 x 1024
  // is about 151.1, which gives 151.
  struct { double x, y; short a; } cases[] = {
      {10, 0, 0},     {10, 10, 127},   {0, 10, 255}, {-10, 10, 385}, {-10, 0, 512},
      {-10, -10, 639}, {0, -10, 769}, {10, -10, 897}, {0, 0, 0},      {3, 4, 151},
      {100, 1, 1}};
  for (auto c : cases) EXPECT_EQ(GetAngleTo(0, 0, c.x, c.y), c.a) << c.x << "," << c.y;
  EXPECT_EQ(GetAngleTo(5, 5, 5 + 10, 5 + 10), 127);
  EXPECT_EQ(GetAngleTo(0, 0, std::nan(""), 1), 0);  // no undefined conversion
}

TEST_F(AngleTest, TurnClampAndReflect) {
  // The current angle 10 turns toward 1000 by the short way (-34), so one step of 4.8 gives 5.2.
  EXPECT_DOUBLE_EQ(TurnToward(1000, 10, 4.8), 5.2);
  EXPECT_DOUBLE_EQ(TurnToward(20, 10, 4.8), 14.8);
  // A target within one step is reached exactly.
  EXPECT_EQ(TurnToward(12, 10, 4.8), 12.0);
  // The target -24 is the same as 1000, so the angle moves from 1020 down by 8 to 1012.
  EXPECT_EQ(TurnToward(-24, 1020, 8), 1012.0);

  // The arc runs from base + start to base + end, here 960 through 0 to 64. Angles inside it come
  // back unchanged and unwrapped, such as -10. Angles outside go to the nearer end: 500 is 436
  // from 64 and 460 from 960, so it gives 64. 512 is 448 from both ends and gives 64.
  struct { double angle; short base, start, end; double out; } arcs[] = {
      {500, 0, 960, 64, 64.0}, {900, 0, 960, 64, 960.0}, {512, 0, 960, 64, 64.0},
      {10, 0, 960, 64, 10.0},  {1000, 0, 960, 64, 1000.0}, {-10, 0, 960, 64, -10.0},
      {300, 512, -64, 64, 448.0}, {700, 512, -64, 64, 576.0}};
  for (auto c : arcs)
    EXPECT_EQ(ClampAngleToArc(c.angle, c.base, c.start, c.end), c.out) << c.angle;

  // Mirroring across 128 gives 2 x 128 - 0 = 256, and mirroring 256 gives 0.
  EXPECT_EQ(ReflectAngle(0, 128, COLLIDE_MIRROR), 256);
  EXPECT_EQ(ReflectAngle(256, 128, COLLIDE_MIRROR), 0);
  EXPECT_EQ(ReflectAngle(300, 0, COLLIDE_REBOUND), 768);
  EXPECT_EQ(ReflectAngle(0, 0, COLLIDE_REBOUND), 0);
  EXPECT_EQ(ReflectAngle(100, 0, COLLIDE_REBOUND), 768);
}

TEST_F(AngleTest, RotateOffsetsPlaceLocalPoints) {
  // At angle 0 a point (along, across) stays where it is; a quarter turn
  // maps along onto +y and across onto -x.
  EXPECT_DOUBLE_EQ(RotateOffsetX(100, 10, 5, 0), 110);
  EXPECT_DOUBLE_EQ(RotateOffsetY(100, 10, 5, 0), 105);
  EXPECT_DOUBLE_EQ(RotateOffsetY(100, 10, -5, 0), 95);
  EXPECT_DOUBLE_EQ(RotateOffsetX(100, 10, 5, 256), 95);
  EXPECT_DOUBLE_EQ(RotateOffsetY(100, 10, 5, 256), 110);
  EXPECT_DOUBLE_EQ(RotateOffsetX(0, 10, -5, 256.9), 5);  // the angle is truncated
  EXPECT_EQ(RotateOffsetX(7, 0, 0, 123), 7.0);
}

TEST_F(AngleTest, SmallHelpers) {
  struct { short aim, facing, frame; } aims[] = {{100, 0, 7}, {100, 3, 5}, {500, 0, 5}, {256, 3, 6},
                                                 {832, 0, 6}, {833, 0, 7}, {-5, 3, 5}};
  for (auto c : aims) EXPECT_EQ(PickAimFrame(c.aim, c.facing), c.frame) << c.aim;

  short a = 10;
  // Speed 1.0 tilts 10 to 12, speed -1.0 brings it back, and speed 0 leaves it unchanged.
  TiltAngleBySpeed(60, 1.0, &a);
  EXPECT_EQ(a, 12);
  TiltAngleBySpeed(60, -1.0, &a);
  EXPECT_EQ(a, 10);
  TiltAngleBySpeed(60, 0.0, &a);
  EXPECT_EQ(a, 10);
  TiltAngleBySpeed(0, 3.0, &a);  // would be an infinite step
  EXPECT_EQ(a, 10);
  a = 1;
  TiltAngleBySpeed(60, -1.0, &a);
  // From 1 a tilt of -2 gives -1, which wraps to 1023.
  EXPECT_EQ(a, 1023);

  // -1 wraps to 1023 before it is scaled by 0.006135 per step.
  EXPECT_DOUBLE_EQ(ConvertAngleToRadians(-1), 1023 * 0.006135);

  EXPECT_DOUBLE_EQ(Approach(0, 0.16, 6.4), 0.16);
  // 6.3 + 0.16 would pass 6.4, so the result stops at the target.
  EXPECT_DOUBLE_EQ(Approach(6.3, 0.16, 6.4), 6.4);
  EXPECT_EQ(Approach(5, 0, 6), 5.0);
  EXPECT_EQ(Approach(8, 3, 6), 6.0);  // the step turns toward the target
  EXPECT_EQ(ApproachShort(0, 5, 6), 6);
  EXPECT_EQ(ApproachShort(0, 7, 6), 7);
  EXPECT_EQ(ApproachShort(16, 40, 0), 24);
  // 10 moves by 4 toward 0 and gives 6; from 2 the same step would pass 0, so the result is 0.
  EXPECT_EQ(ApproachInt(4, 10, 0), 6);
  EXPECT_EQ(ApproachInt(4, 2, 0), 0);
}

TEST_F(AngleTest, RandomSpreadDrawsOnce) {
  GameSrand(1);
  unsigned long long before = GameRandCount();
  double v = GetRandomSpread(8.0);
  EXPECT_EQ(GameRandCount(), before + 1);
  // A draw r gives r x 2 x 8 / 10000 - 8, so 41 gives -7.9344.
  EXPECT_DOUBLE_EQ(v, 41 * 16.0 / 10000.0 - 8.0);  // first draw after seed 1 is 41
}

TEST_F(AngleTest, LobAngle) {
  // Out of reach: by the side of the target.
  EXPECT_EQ(GetLobAngle(-1000, 0, 0, 0, 1.0, 1.0), 640);
  EXPECT_EQ(GetLobAngle(1000, 0, 0, 0, 1.0, 1.0), 896);
  // Undefined inputs give a fixed, defined answer.
  EXPECT_EQ(GetLobAngle(0, -50, 0, 0, 0.2, 5.0), ANGLE_UP);
  EXPECT_EQ(GetLobAngle(100, 0, 0, 0, 0.2, 0.0), 896);
  // A reachable target to the right is lobbed upward to the right.
  short a = GetLobAngle(100, 0, 0, 0, 0.2, 8.0);
  EXPECT_GT(a, 768);
  EXPECT_LT(a, 1024);
}

TEST_F(AngleTest, DifficultyScaling) {
  // Each difficulty row scales 80 by its own factor, so row 0 gives 200 and row 3 leaves it at 80.
  const int expected[4] = {200, 160, 120, 80};
  for (int row = 0; row < 4; ++row) {
    g_difficulty = static_cast<short>(row);
    EXPECT_EQ(ScaleByDifficulty(80, BALANCE_INTERVAL_0), expected[row]);
  }
  g_difficulty = DIFFICULTY_INSANE;
  // In the insane row, 2 and -10 both come out as 4, while 0 stays 0.
  EXPECT_EQ(ScaleByDifficulty(2, 0), 4);
  EXPECT_EQ(ScaleByDifficulty(-10, 0), 4);
  EXPECT_EQ(ScaleByDifficulty(0, 0), 0);
  EXPECT_EQ(ScaleSpeedByDifficulty(12.8, 0), 16.0);
  EXPECT_EQ(ScaleSpeedByDifficulty(-4, 0), -6.0);

  g_difficulty = DIFFICULTY_EASY;
  EXPECT_EQ(ScaleByDifficulty(1, 0), 4);
  // In the easy row a speed of 4.0 becomes 550 x 4.0 x 0.0015 = 3.3.
  EXPECT_EQ(ScaleSpeedByDifficulty(4.0, 0), 550 * 4.0 * 0.0015);
  EXPECT_DOUBLE_EQ(DivideByDifficulty(5.0, 0), 2.0);
  EXPECT_EQ(DivideByDifficulty(0.0, 0), 0.0);
  g_force_hardest_balance = 1;
  EXPECT_EQ(ScaleByDifficulty(80, 0), 80);
  EXPECT_DOUBLE_EQ(DivideByDifficulty(5.0, 0), 5.0);
  g_force_hardest_balance = 2;  // only 1 forces the hardest row
  EXPECT_EQ(ScaleByDifficulty(80, 0), 200);
  g_difficulty = 7;  // any other difficulty reads the hardest row
  EXPECT_EQ(ScaleByDifficulty(80, 0), 80);

  // A huge factor from the file does not overflow; a bad speed class is bounded.
  g_balance[3][0] = 2000000000;
  // 1000000 scaled by a factor of 2000000000 is clamped to INT_MAX instead of wrapping.
  EXPECT_EQ(ScaleByDifficulty(1000000, 0), 2147483647);
  // Speed class 9 is read as class 2.
  EXPECT_EQ(ScaleSpeedByDifficulty(1.0, 9), ScaleSpeedByDifficulty(1.0, 2));
}

}  // namespace
