// Angle maths, difficulty scaling and small geometry helpers.
//
// Angles have 1024 steps per turn: 0 = +x, 256 = +y (screen y grows
// downward), 512 = -x, 768 = up. Integer angles are signed 16-bit, real
// angles doubles. The exact arithmetic (truncation toward zero, the stored
// constants) is part of how the game aims and times things.
#pragma once

constexpr int ANGLE_STEPS = 1024;
constexpr int ANGLE_RIGHT = 0;
constexpr int ANGLE_DOWN = 256;
constexpr int ANGLE_LEFT = 512;
constexpr int ANGLE_UP = 768;

// From arctangent radians to angle steps (slightly below 512 / pi).
constexpr double ANGLE_STEPS_PER_RADIAN = 162.97466172610046;
// From angle steps to radians for rotated drawing (slightly below 2 pi / 1024).
constexpr double RADIANS_PER_ANGLE_STEP = 0.006135;
// The step added while the tables are built (16 ulp above 2 pi / 1024).
constexpr double TRIG_TABLE_STEP = 0.0061359231515425786;

// How a swept move turns its direction on a contact.
enum CollisionResponse { COLLIDE_STOP = 0, COLLIDE_MIRROR = 1, COLLIDE_REBOUND = 2 };

extern double g_sin_table[ANGLE_STEPS];
extern double g_cos_table[ANGLE_STEPS];

// A real truncated toward zero and taken as a signed 16-bit value, the way
// the game turns real angles into table indices: the 32-bit truncation gives
// 0x80000000 for NaN or values out of range (as the processor does), then
// the low 16 bits are kept.
short TruncToShortWrap(double v);
// The 32-bit step of the same conversion.
int TruncToIntWrap(double v);

void BuildTrigTables();
// Table lookups by any integer or real angle (truncated, 16-bit, wrapped).
double SinAt(double angle);
double CosAt(double angle);

short WrapAngle(short angle);
double WrapAngleReal(double angle);
short SubtractAngles(short a, short b);
double SubtractAnglesReal(double a, double b);
short FixAtanQuadrant(double dx, double dy, short raw);
short GetAngleTo(double x0, double y0, double x1, double y1);
double TurnToward(double target, double current, double max_step);
// The angle kept inside the arc that runs upward from base + start_offset to
// base + end_offset (across 1023/0 when needed); outside it the nearer end,
// the end_offset side on a tie.
double ClampAngleToArc(double angle, short base, short start_offset, short end_offset);
double RotateOffsetX(double x0, double along, double across, double angle);
double RotateOffsetY(double y0, double along, double across, double angle);
short ReflectAngle(short direction, short surface, short mode);
short GetLobAngle(double target_x, double target_y, double launch_x, double launch_y,
                  double gravity, double speed);
double ConvertAngleToRadians(short angle);
void TiltAngleBySpeed(short divisor, double speed, short* angle);
short PickAimFrame(short aim, short facing);
double GetRandomSpread(double half_width);
double Approach(double current, double step, double target);
short ApproachShort(short step, short current, short target);
int ApproachInt(int step, int current, int target);

// Difficulty scaling through the balance table (row = g_difficulty, or the
// hardest row while g_force_hardest_balance is 1).
int BalanceRow();
int ScaleByDifficulty(int value, short column);
double DivideByDifficulty(double value, short column);
double ScaleSpeedByDifficulty(double speed, short speed_index);
