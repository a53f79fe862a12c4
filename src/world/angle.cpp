/*
 * Angle maths on a 1024-step circle backed by sine and cosine tables, plus stepping helpers and
 * difficulty scaling through g_balance. Real angles reach the tables by a 32-bit truncation that
 * keeps the low 16 bits, and WrapAngle then folds the result into 0..1023. BuildTrigTables has to
 * run before SinAt, CosAt or the rotate helpers, because until then both tables hold zeros.
 * BalanceRow picks the row for every scaling helper.
 */
#include "world/angle.h"

#include <cmath>
#include <cstdint>

#include "core/balance.h"
#include "core/globals.h"
#include "platform/crt.h"

double g_sin_table[ANGLE_STEPS];
double g_cos_table[ANGLE_STEPS];

// The bounds are the nearest values outside int range, so anything that truncates to a valid int
// passes, such as -2147483648.7.
int TruncToIntWrap(double v) {
  // NaN fails both comparisons and lands in the out-of-range value.
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return static_cast<int>(v);
}

short TruncToShortWrap(double v) {
  // Worked: 70000.0 becomes 4464, 40000.0 becomes -25536, and NaN becomes 0 (the low half of
  // INT32_MIN), so a NaN angle reads table entry 0.
  return static_cast<short>(static_cast<uint16_t>(static_cast<uint32_t>(TruncToIntWrap(v))));
}

void BuildTrigTables() {
  double t = 0.0;
  for (int i = 0; i < ANGLE_STEPS; ++i) {
    g_sin_table[i] = sin(t);
    g_cos_table[i] = cos(t);
    t = t + TRIG_TABLE_STEP;  // added step by step, not i * step
  }
  // The running sum drifts from exact multiples, so the four entries that must be exact zeros are
  // set afterwards; the entries near 1 or -1 keep their computed values.
  g_sin_table[0] = 0.0;
  g_sin_table[512] = 0.0;
  g_cos_table[256] = 0.0;
  g_cos_table[768] = 0.0;
}

double SinAt(double angle) { return g_sin_table[WrapAngle(TruncToShortWrap(angle))]; }
double CosAt(double angle) { return g_cos_table[WrapAngle(TruncToShortWrap(angle))]; }

short WrapAngle(short angle) {
  int a = angle;
  // Worked: -1 gives 1023, -1024 gives 0 and -1025 gives 1023, using the smallest multiple of 1024
  // that makes the value non-negative.
  if (a < 0) return static_cast<short>(a + 1024 * ((-a - 1) / 1024 + 1));
  if (a >= 1024) return static_cast<short>(a % 1024);
  return angle;
}

double WrapAngleReal(double angle) {
  if (std::isinf(angle)) return 0.0;
  // Far-out values are brought near first; the remainder is exact, so the
  // loops below give the same result as adding or subtracting all the way.
  if (angle > 16777216.0 || angle < -16777216.0) angle = fmod(angle, 1024.0) + 0.0;
  while (angle < 0.0) angle += 1024.0;
  while (angle >= 1024.0) angle -= 1024.0;
  return angle;
}

short SubtractAngles(short a, short b) {
  int d = WrapAngle(a) - WrapAngle(b);
  // The difference takes the short way round, within -512..512. For example, a = 10 and b = 1000
  // gives -990, then 34; a half turn stays +512 or -512.
  if (d < -512) d += 1024;
  else if (d > 512) d -= 1024;
  return static_cast<short>(d);
}

double SubtractAnglesReal(double a, double b) {
  double d = WrapAngleReal(a) - WrapAngleReal(b);
  if (fabs(d) > 512.0) {
    if (d < 0.0) d += 1024.0;
    else if (d > 0.0) d -= 1024.0;
  }
  return d;
}

short FixAtanQuadrant(double dx, double dy, short raw) {
  int a = raw;
  // atan yields raw values of about -256..256, the right half only. A leftward dx adds a half
  // turn, and a rightward upward dx adds a full turn, so a raw of about -128 becomes about 896. A
  // dx of exactly 0 is left as it is.
  if (dx < 0.0) a += 512;
  else if (dx > 0.0 && dy < 0.0) a += 1024;
  return WrapAngle(static_cast<short>(a));
}

short GetAngleTo(double x0, double y0, double x1, double y1) {
  double dx = x1 - x0;
  // A zero dx becomes a tiny positive one so the division stays finite: straight below then gives
  // about 256, and straight above about 768.
  if (dx == 0.0) dx = 0.0001;
  double dy = y1 - y0;
  short raw = TruncToShortWrap(atan(dy / dx) * ANGLE_STEPS_PER_RADIAN);
  return FixAtanQuadrant(dx, dy, raw);
}

double TurnToward(double target, double current, double max_step) {
  double t = WrapAngleReal(target);
  double c = WrapAngleReal(current);
  double d = SubtractAnglesReal(t, c);
  if (max_step < fabs(d)) {
    if (d < 0.0) d = -max_step;
    else if (d > 0.0) d = max_step;
  }
  return WrapAngleReal(c + d);
}

double ClampAngleToArc(double angle, short base, short start_offset, short end_offset) {
  int s = WrapAngle(static_cast<short>(base + start_offset));
  int e = WrapAngle(static_cast<short>(base + end_offset));
  int e2 = e < s ? e + 1024 : e;
  // The angle is compared unwrapped, so it should arrive in 0..1023. The second test handles arcs
  // that cross 0: with start 900 and end 100 (e2 1124), angle 50 is tested as 1074.
  if ((s <= angle && angle <= e2) || (s <= angle + 1024.0 && angle + 1024.0 <= e2)) return angle;
  double ds = WrapAngleReal(fabs(angle - s));
  if (ds > 512.0) ds = 1024.0 - ds;
  double de = WrapAngleReal(fabs(angle - e));
  if (de > 512.0) de = 1024.0 - de;
  return de > ds ? WrapAngleReal(s) : WrapAngleReal(e);
}

// The across terms are read through the tables a quarter turn on:
// cos(k + 256) = -sin k and sin(k + 256) = cos k, so the point is
// x0 + along cos k - across sin k, y0 + along sin k + across cos k.
double RotateOffsetX(double x0, double along, double across, double angle) {
  int k = TruncToShortWrap(angle);
  double x = x0;
  if (along != 0.0) x = x + along * g_cos_table[WrapAngle(static_cast<short>(k))];
  if (across > 0.0) x = x + across * g_cos_table[WrapAngle(static_cast<short>(k + 256))];
  else if (across < 0.0) x = x + -across * g_cos_table[WrapAngle(static_cast<short>(k - 256))];
  return x;
}

double RotateOffsetY(double y0, double along, double across, double angle) {
  int k = TruncToShortWrap(angle);
  double y = y0;
  if (along != 0.0) y = y + along * g_sin_table[WrapAngle(static_cast<short>(k))];
  if (across > 0.0) y = y + across * g_sin_table[WrapAngle(static_cast<short>(k + 256))];
  else if (across < 0.0) y = y + -across * g_sin_table[WrapAngle(static_cast<short>(k - 256))];
  return y;
}

short ReflectAngle(short direction, short surface, short mode) {
  int d = WrapAngle(direction);
  // In mirror mode the travel is swapped across whichever surface direction lies nearer to it.
  // Worked: surface 0 and direction 100 give s 0 and m 100; s + m equals the direction, so 924 is
  // returned.
  if (mode == COLLIDE_MIRROR) {
    int s1 = surface;
    int s2 = WrapAngle(static_cast<short>(surface + 512));
    int m1 = WrapAngle(static_cast<short>(s1 - d));
    if (m1 > 512) m1 = WrapAngle(static_cast<short>(1024 - m1));
    int m2 = WrapAngle(static_cast<short>(s2 - d));
    if (m2 > 512) m2 = WrapAngle(static_cast<short>(1024 - m2));
    int s = s1, m = m1;
    if (m2 < m1) {
      s = s2;
      m = m2;
    }
    if (WrapAngle(static_cast<short>(s + m)) == d) return WrapAngle(static_cast<short>(s - m));
    return WrapAngle(static_cast<short>(s + m));
  }
  // Otherwise the result is the surface normal farther from the travel, the one pointing against
  // it: surface 0 and direction 100 give 768. On a tie the direction is returned unchanged.
  short na = WrapAngle(static_cast<short>(surface + 256));
  short nb = WrapAngle(static_cast<short>(surface - 256));
  int a1 = abs(SubtractAngles(static_cast<short>(d), na));
  int a2 = abs(SubtractAngles(static_cast<short>(d), nb));
  if (a2 > a1) return nb;
  if (a2 < a1) return na;
  return static_cast<short>(d);
}

short GetLobAngle(double target_x, double target_y, double launch_x, double launch_y,
                  double gravity, double speed) {
  double X = target_x - launch_x;
  double Y = target_y - launch_y;
  // A target straight above or below, no gravity or no speed leave the
  // formula without a meaning (0 / 0): aim straight up then.
  if (X == 0.0) return ANGLE_UP;
  // With t the tangent of the launch angle, the path through (X, Y) needs Y = X t + k (1 + t t),
  // that is t t + p t + (1 - Y / k) = 0 with p = X / k. Of the two roots, the one whose angle lies
  // nearer 768 (straight up) is kept.
  double k = gravity * 0.5 * X * X / (speed * speed);
  if (k == 0.0 || std::isnan(k) || std::isinf(k)) return X < 0.0 ? 640 : 896;
  double p = X / k;
  double D = p * p - 4.0 * (1.0 - Y / k);
  if (!(D >= 0.0)) return X < 0.0 ? 640 : 896;  // out of reach (or NaN)
  double s = sqrt(D);
  double t1 = (s - p) * 0.5;
  double t2 = (-s - p) * 0.5;
  short a1 = FixAtanQuadrant(X, Y, TruncToShortWrap(atan(t1) * ANGLE_STEPS_PER_RADIAN));
  short a2 = FixAtanQuadrant(X, Y, TruncToShortWrap(atan(t2) * ANGLE_STEPS_PER_RADIAN));
  if (abs(SubtractAngles(768, a1)) < abs(SubtractAngles(768, a2))) return a1;
  return a2;
}

double ConvertAngleToRadians(short angle) { return WrapAngle(angle) * RADIANS_PER_ANGLE_STEP; }

void TiltAngleBySpeed(short divisor, double speed, short* angle) {
  if (speed == 0.0) return;
  // A divisor of 0 would give an infinite step; such a wheel does not turn.
  if (divisor == 0) return;
  // Every nonzero speed moves at least one step: speed 3 with divisor 20 gives 1 + 9 = 10, and
  // speed 0.1 gives 1 + 0 = 1.
  int step = 1 + TruncToIntWrap(fabs(speed) / 3.0 * 9.0 * (20.0 / divisor));
  int a = *angle;
  if (speed > 0.0) a += step;
  else a -= step;
  *angle = WrapAngle(static_cast<short>(a));
}

short PickAimFrame(short aim, short facing) {
  unsigned a = static_cast<uint16_t>(aim);
  // The aim is read as unsigned 16-bit, so a negative short lands in the first branch. Aims 0..191
  // and above 832 are near rightward, 321..703 near leftward, and the rest near vertical, which
  // returns 6.
  if (a < 192 || a > 832) return facing <= 1 ? 7 : 5;
  if (a >= 321 && a <= 703) return facing <= 1 ? 5 : 7;
  return 6;
}

double GetRandomSpread(double half_width) {
  int r = GameRand() % 10000;
  return r * (half_width + half_width) / 10000.0 - half_width;
}

double Approach(double current, double step, double target) {
  // The step's sign comes from the direction to the target, so callers may pass either sign.
  // Worked: Approach(0.05, 0.1, 0.0) steps to -0.05 and is held at 0.0.
  if (current < target) step = fabs(step);
  else if (current > target) step = -fabs(step);
  double n = current + step;
  if (step == 0.0) return current;
  if (step > 0.0) return n < target ? n : target;
  return n > target ? n : target;
}

// Takes the step first and the current value second, unlike Approach; the sum is cut to 16 bits
// before the clamp.
short ApproachShort(short step, short current, short target) {
  int s = step;
  if (current < target) s = abs(s);
  else if (current > target) s = -abs(s);
  short n = static_cast<short>(current + s);
  if (s > 0) return n < target ? n : target;
  return n > target ? n : target;
}

int ApproachInt(int step, int current, int target) {
  long long s = step;
  if (current < target) s = s < 0 ? -s : s;
  else if (current > target) s = s < 0 ? s : -s;
  // The sum in 32 bits, wrapping like the game's integer arithmetic.
  int n = static_cast<int>(static_cast<uint32_t>(static_cast<long long>(current) + s));
  if (s > 0) return n < target ? n : target;
  return n > target ? n : target;
}

int BalanceRow() {
  if (g_force_hardest_balance == 1) return DIFFICULTY_INSANE;
  if (g_difficulty >= 0 && g_difficulty <= 2) return g_difficulty;
  return DIFFICULTY_INSANE;
}

namespace {
int BalanceFactorAt(int column) {
  // Columns outside the table read the neutral factor.
  if (column < 0 || column >= BALANCE_COLUMNS) return 1000;
  return g_balance[BalanceRow()][column];
}
}  // namespace

int ScaleByDifficulty(int value, short column) {
  if (value == 0) return 0;
  // The product in 64 bits: a factor read from the file cannot overflow it.
  long long q = static_cast<long long>(value) * BalanceFactorAt(column) / 1000;
  if (q > INT32_MAX) q = INT32_MAX;
  // Any nonzero result below 4, negative ones included, is raised to 4: value 90 with factor 800
  // gives 72, and value 3 with factor 1000 gives 4.
  if (q < 4) q = 4;
  return static_cast<int>(q);
}

double DivideByDifficulty(double value, short column) {
  if (value == 0.0) return 0.0;
  int factor = BalanceFactorAt(column);
  if (factor <= 0) factor = 1000;  // the loader refuses these; never divide by 0
  return value * 1000.0 / factor;
}

double ScaleSpeedByDifficulty(double speed, short speed_index) {
  int index = speed_index;
  if (index < 0) index = 0;
  if (index > 2) index = 2;
  // speed_index picks column 3, 4 or 5; a factor of 1000 gives 1.5 times the speed, and the result
  // is capped at 16.
  double v = g_balance[BalanceRow()][3 + index] * speed * 0.0015;
  return v > 16.0 ? 16.0 : v;
}
