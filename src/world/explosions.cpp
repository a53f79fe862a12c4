// Explosion recipes. Every recipe draws its random numbers in a fixed order
// (puff by puff: distance, direction, speed, draw angle), so the same seed
// always gives the same explosion; the draws are kept in separate statements.
#include "world/explosions.h"

#include "core/sound.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/pools.h"

namespace {

// Sets how a ring puff's distance is drawn: DIST_MOD is r % n, DIST_MASK is r & n, DIST_TEN_MINUS
// is 10 - r % n (8..10 for n = 3).
enum DistRule { DIST_MOD, DIST_MASK, DIST_TEN_MINUS };

// One row per explosion size: two rings of burst puffs, a centre sprite, optional sparks and the
// sound. centre_draws says whether the centre draws a random angle.
struct Recipe {
  int ring1_count, ring1_kind;
  int ring2_count, ring2_kind;
  int dist_rule, dist_n;
  int speed_mask, speed_n, speed_base;  // speed_mask: rand & n instead of rand % n
  int centre_kind, centre_draws;
  int spark_count, spark_kinds, spark_first;  // kind = r(spark_kinds) + spark_first
  int spread;                                 // dx = r(spread) - spread / 2
  int spark_speed_n, spark_speed_base, spark_speed_div;
  int sound;
};

// Row numbers of kRecipes in table order, used by Explode and Debris.
enum { HUGE_ = 0, LARGE_, MEDIUM_, SMALL_, TINY_, WALL_ };

// Example from the huge row: outer puffs sit at distance 0..15 and fly at (r % 40 + 80) / 10 =
// 8.0..11.9; the inner ring halves these to 0..7 and 4.0..5.95.
const Recipe kRecipes[6] = {
    {6, EFFECT_EXPLOSION_L, 4, EFFECT_EXPLOSION_L, DIST_MOD, 16, 0, 40, 80, EFFECT_EXPLOSION_XL,
     0, 10, 3, 5, 121, 32, 64, 24, SE_ENEMY_DEATH0},
    {6, EFFECT_EXPLOSION_M, 3, EFFECT_EXPLOSION_L, DIST_MOD, 12, 0, 30, 60, EFFECT_EXPLOSION_L,
     1, 8, 3, 5, 81, 24, 48, 24, SE_ENEMY_DEATH1},
    {6, EFFECT_EXPLOSION_S, 3, EFFECT_EXPLOSION_M, DIST_MOD, 14, 0, 24, 48, EFFECT_EXPLOSION_L,
     1, 8, 2, 6, 41, 18, 36, 48, SE_ENEMY_DEATH2},
    {3, EFFECT_EXPLOSION_S, 2, EFFECT_EXPLOSION_M, DIST_MASK, 7, 0, 18, 36, EFFECT_EXPLOSION_M,
     1, 6, 2, 6, 41, 18, 36, 16, SE_ENEMY_DEATH2},
    {3, EFFECT_EXPLOSION_S, 2, EFFECT_EXPLOSION_S, DIST_TEN_MINUS, 3, 1, 15, 32,
     EFFECT_EXPLOSION_S, 1, 0, 0, 0, 0, 0, 0, 1, SE_ENEMY_DEATH2},
    {6, EFFECT_WALL_BLAST_S, 3, EFFECT_WALL_BLAST_M, DIST_MOD, 12, 0, 30, 60,
     EFFECT_WALL_BLAST_M, 1, 8, 3, 5, 81, 24, 48, 24, SE_WALL_COLLAPSE1},
};

int Draw() { return GameRand(); }

int DrawDistance(const Recipe& r) {
  switch (r.dist_rule) {
    case DIST_MASK: return Draw() & r.dist_n;
    case DIST_TEN_MINUS: return 10 - Draw() % r.dist_n;
    default: return Draw() % r.dist_n;
  }
}

int DrawSpeedNumber(const Recipe& r) {
  // The tiny row uses the mask: (r & 15) + 32 gives 32..47, then 3.2..4.7 after division.
  const int n = r.speed_mask ? (Draw() & r.speed_n) : (Draw() % r.speed_n);
  return n + r.speed_base;
}

void Ring(const Recipe& r, double x, double y, short layer, int count, int kind, int ring) {
  for (int i = 0; i < count; ++i) {
    int dist = DrawDistance(r);
    if (ring == 2) dist /= 2;  // integer halving of the inner ring
    const int d = Draw() & 1023;
    // Inner ring speeds are divided by 20 instead of 10, which halves them.
    const double speed = DrawSpeedNumber(r) / (ring == 2 ? 20.0 : 10.0);
    const int a = Draw() & 1023;
    // kind + EFFECT_BURST makes SpawnEffect set burst mode; d is both the puff's offset angle from
    // the centre and its flight direction, so the puffs fly outward.
    SpawnEffect(x + g_cos_table[d] * dist, y + g_sin_table[d] * dist, (short)a, speed, 1.0,
                layer, (short)(kind + EFFECT_BURST), (short)d);
  }
}

void Sparks(const Recipe& r, double x, double y, short layer) {
  for (int i = 0; i < r.spark_count; ++i) {
    // The huge, large and wall rows give kinds 5..7; the medium and small rows give kinds 6..7.
    const int k = Draw() % r.spark_kinds + r.spark_first;
    const int a = Draw() & 1023;
    // Each spark's direction is one of 640..896.
    const int d = Draw() % 257 + 640;
    // The spread is halved as an integer: r(121) - 60 spans -60..60, the
    // symmetric range the spread is meant to have.
    const int dx = Draw() % r.spread - r.spread / 2;
    const int dy = Draw() % 41 - 20;
    // Example from the huge row: (r % 32 + 64) / 24 gives speeds of about 2.67..3.96.
    const double speed = (Draw() % r.spark_speed_n + r.spark_speed_base) / (double)r.spark_speed_div;
    SpawnEffect(x + dx, y + dy, (short)a, speed, 1.0, layer, (short)(k + EFFECT_BURST), (short)d);
  }
}

void Bullet(int kind, int param, double x, double y, double speed, int angle) {
  // Margin 0: no debris bullet comes to life outside the view.
  SpawnEnemyBullet(kind, 0, 1, 0, (int16_t)param, x, y, speed, (double)angle, 0.0, 0.0);
}

// Left, right and up: each bullet draws its own angle before it spawns.
void DebrisTrio(int kind, int param, double x, double y, double speed) {
  // The angles are left 592..624, right 880..912 and up 704..832.
  const int left = 624 - Draw() % 33;
  Bullet(kind, param, x, y, speed, left);
  const int right = Draw() % 33 + 880;
  Bullet(kind, param, x, y, speed, right);
  const int up = Draw() % 129 + 704;
  Bullet(kind, param, x, y, speed, up);
}

// The huge and large rows pass the layer plus 10, 20 or 30 as the bullet parameter; the other rows
// use fixed values, and the tiny row throws no debris.
void Debris(int which, double x, double y, short layer) {
  switch (which) {
    case HUGE_:
      DebrisTrio(EXPLOSION_DEBRIS_BULLET, layer + 10, x, y, 5.0);
      DebrisTrio(EXPLOSION_DEBRIS_BULLET, layer + 20, x, y, 4.0);
      DebrisTrio(EXPLOSION_DEBRIS_BULLET, layer + 30, x, y, 3.0);
      break;
    case LARGE_:
      DebrisTrio(EXPLOSION_DEBRIS_BULLET, layer + 20, x, y, 4.0);
      DebrisTrio(EXPLOSION_DEBRIS_BULLET, layer + 30, x, y, 3.0);
      break;
    case MEDIUM_: {
      const int left = 688 - Draw() % 33;
      Bullet(EXPLOSION_DEBRIS_BULLET, 21, x, y, 4.0, left);
      const int right = Draw() % 33 + 816;
      Bullet(EXPLOSION_DEBRIS_BULLET, 21, x, y, 4.0, right);
      DebrisTrio(EXPLOSION_DEBRIS_BULLET, 31, x, y, 3.0);
      break;
    }
    case SMALL_: DebrisTrio(EXPLOSION_DEBRIS_BULLET, 31, x, y, 3.0); break;
    case WALL_:
      DebrisTrio(EXPLOSION_WALL_DEBRIS_BULLET, 111, x, y, 4.0);
      DebrisTrio(EXPLOSION_WALL_DEBRIS_BULLET, 121, x, y, 3.0);
      break;
    default: break;
  }
}

int Explode(int which, unsigned char sparks, unsigned char debris, double x, double y,
            short layer) {
  const Recipe& r = kRecipes[which];
  Ring(r, x, y, layer, r.ring1_count, r.ring1_kind, 1);
  Ring(r, x, y, layer, r.ring2_count, r.ring2_kind, 2);
  int a = 0;
  // The centre angle is drawn only when the row asks for it, so the huge explosion has no draw at
  // this point and its centre stays upright.
  if (r.centre_draws) a = Draw() & 1023;
  // The centre is not a burst: it has speed 0 and its plain kind, so it animates in place under
  // the light fall only.
  const int centre = SpawnEffect(x, y, (short)a, 0.0, 1.0, layer, (short)r.centre_kind, 0);
  // Sparks and debris need their flag to be exactly 1; the tiny row has no sparks and no debris
  // case.
  if (sparks == 1 && r.spark_count > 0) Sparks(r, x, y, layer);
  if (debris == 1) Debris(which, x, y, layer);
  // The sound is requested even when the layer was full and no sprite spawned; the returned centre
  // slot is then -1.
  RequestSound(r.sound);
  return centre;
}

}  // namespace

void SpawnExplosionHuge(short layer, unsigned char sparks, unsigned char debris, double x,
                        double y) {
  Explode(HUGE_, sparks, debris, x, y, layer);
}

void SpawnExplosionLarge(unsigned char sparks, unsigned char debris, double x, double y,
                         short layer) {
  Explode(LARGE_, sparks, debris, x, y, layer);
}

void SpawnExplosionMedium(unsigned char sparks, unsigned char debris, double x, double y) {
  Explode(MEDIUM_, sparks, debris, x, y, EFFECT_LAYER_MIDDLE);
}

void SpawnExplosionSmall(unsigned char sparks, unsigned char debris, double x, double y) {
  Explode(SMALL_, sparks, debris, x, y, EFFECT_LAYER_MIDDLE);
}

int SpawnExplosionTiny(double x, double y, short layer) {
  return Explode(TINY_, 0, 0, x, y, layer);
}

void SpawnWallBlast(unsigned char sparks, unsigned char debris, double x, double y) {
  Explode(WALL_, sparks, debris, x, y, EFFECT_LAYER_MIDDLE);
}
