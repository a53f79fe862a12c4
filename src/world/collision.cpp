// Hit tests between circles and segments, the player's knock-back and the
// damage step of enemies.
#include "world/collision.h"

#include <cmath>
#include <cstdlib>

#include "core/sound.h"
#include "player/player.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"

namespace {

// Centre of circle (dx, dy) of a body at (x, y + center_dy) turned by angle;
// dx is mirrored while the body faces right.
void PlaceCircle(double x, double y, int dx, int dy, int facing, double angle, double* cx,
                 double* cy) {
  // Facing values of 2 and up mirror the x offset before the rotation about the body's point.
  const short mx = facing >= 2 ? static_cast<short>(-dx) : static_cast<short>(dx);
  *cx = RotateOffsetX(x, mx, dy, angle);
  *cy = RotateOffsetY(y, mx, dy, angle);
}

// Left squared, so the tests compare against the squared radius sum without a square root.
double DistanceSquared(double x0, double y0, double x1, double y1) {
  return (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1);
}

// Where two touching circles meet, on the line between their centres.
// A caller radius of -r would divide 0 by 0: no point then.
void WriteContactPoint(int radius, int r, double x, double y, double cx, double cy,
                       double* x_out, double* y_out) {
  if (radius + r == 0) return;
  // Splits the centre line in the ratio of the radii: radius 10 at x 0 and r 30 at cx 40 give
  // contact x 10. Each output is written only when it is given.
  if (x_out) *x_out = (x * r + cx * radius) / (radius + r);
  if (y_out) *y_out = (y * r + cy * radius) / (radius + r);
}

// A screen-column test used by the beam tests of missiles and enemy bodies.
bool OffScreenColumn(double cx, int r) {
  // The margin is the circle's radius, and no scale is applied.
  const int sx = TruncToIntSaturated(g_camera.x + cx + g_camera.shake_x);
  return sx < -r || sx > VIEW_WIDTH + r;
}

const EnemyPart* PartAt(int slot) {
  // Slots outside the pool are skipped by VisitParts rather than read.
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return nullptr;
  return &g_enemy_parts[slot];
}

// The part lists as far as they are used, with the counts kept inside the
// lists whatever a kind routine wrote into them.
int BackCount(const Enemy* e) {
  int n = e->back_part_count;
  // Clamps the count to 0..the list size, so -3 gives 0.
  return n < 0 ? 0 : (n > ENEMY_MAX_BACK_PARTS ? ENEMY_MAX_BACK_PARTS : n);
}
int FrontCount(const Enemy* e) {
  int n = e->front_part_count;
  return n < 0 ? 0 : (n > ENEMY_MAX_FRONT_PARTS ? ENEMY_MAX_FRONT_PARTS : n);
}

template <typename Visit>
int VisitParts(const Enemy* e, Visit visit) {
  // Back parts are visited before front parts; the first result other than HIT_MISS ends the walk
  // and is returned.
  const int back = BackCount(e);
  for (int i = 0; i < back; ++i) {
    const int slot = e->back_parts[i];
    if (const EnemyPart* p = PartAt(slot)) {
      const int r = visit(slot, p);
      if (r != HIT_MISS) return r;
    }
  }
  const int front = FrontCount(e);
  for (int i = 0; i < front; ++i) {
    const int slot = e->front_parts[i];
    if (const EnemyPart* p = PartAt(slot)) {
      const int r = visit(slot, p);
      if (r != HIT_MISS) return r;
    }
  }
  return HIT_MISS;
}

// Facings 1 and 2 count as turning, and parts in either are not hit.
bool IsMidTurn(int facing) { return facing == 1 || facing == 2; }

}  // namespace

int TestCircleVsCircle(int r1, int r2, double x1, double y1, double x2, double y2) {
  // The sum is squared in 64 bits so large radii cannot overflow an int. A distance exactly equal
  // to the sum is not a hit.
  const long long sum = static_cast<long long>(r1) + r2;
  const long long big_r = sum * sum;
  return static_cast<double>(big_r) > DistanceSquared(x1, y1, x2, y2) ? 1 : 0;
}

int GetEnemyCircleX(const Enemy* enemy, int index) {
  // A null enemy, or an index outside 0..ENEMY_CIRCLES - 1, gives 0.
  if (!enemy || index < 0 || index >= ENEMY_CIRCLES) return 0;
  return enemy->hit_dx[index] * (enemy->facing <= 1 ? 1 : -1);
}

int TestCircleVsEnemyBody(int radius, double* x_out, double* y_out, short* r_out, double x,
                          double y, const Enemy* e) {
  // Radius 0 never hits, and only active enemies are tested.
  if (!e || radius == 0 || e->state != ENEMY_STATE_ACTIVE) return 0;
  // The distance test uses the magnitude; the sign decides only whether off-screen circles are
  // skipped.
  const int reach = std::abs(radius);
  for (int i = 0; i < ENEMY_CIRCLES; ++i) {
    const int r = e->hit_radius[i];
    // The first negative radius ends the list of circles.
    if (r < 0) return 0;
    double cx, cy;
    PlaceCircle(e->x, e->y + e->center_dy, e->hit_dx[i], e->hit_dy[i], e->facing, e->draw_angle,
                &cx, &cy);
    // r_out is written for each circle looked at, so after a miss it holds the last one.
    if (r_out) *r_out = static_cast<short>(r);
    if (radius >= 0 && IsOffScreen(cx, cy, r, 1.0)) continue;
    const double sum = reach + r;
    if (sum * sum > DistanceSquared(x, y, cx, cy)) {
      // The contact point is weighed with the signed radius.
      WriteContactPoint(radius, r, x, y, cx, cy, x_out, y_out);
      return 1;
    }
  }
  return 0;
}

int TestCircleVsPart(int radius, double* x_out, double* y_out, short* r_out, double x, double y,
                     const EnemyPart* p) {
  // Inactive, unplaced or turning parts cannot be hit, and neither can radius 0.
  if (!p || p->state != PART_STATE_ACTIVE || IsMidTurn(p->facing) || p->placed == 0 ||
      radius == 0)
    return HIT_MISS;
  const int reach = std::abs(radius);
  for (int i = 0; i < PART_CIRCLES; ++i) {
    const int r = p->hit_radius[i];
    if (r < 0) return HIT_MISS;
    double cx, cy;
    PlaceCircle(p->x, p->y + p->center_dy, p->hit_dx[i], p->hit_dy[i], p->facing, p->draw_angle,
                &cx, &cy);
    if (r_out) *r_out = static_cast<short>(r);
    if (radius >= 0 && IsOffScreen(cx, cy, r, 1.0)) continue;
    const double sum = reach + r;
    if (sum * sum > DistanceSquared(x, y, cx, cy)) {
      WriteContactPoint(radius, r, x, y, cx, cy, x_out, y_out);
      // The part's hp is the result. Callers compare it with -1, so an hp below -1 reads as a
      // miss.
      return p->hp;
    }
  }
  return HIT_MISS;
}

int TestCircleVsEnemy(int radius, short* part_out, int mode, double* x_out, double* y_out,
                      short* r_out, double x, double y, const Enemy* e) {
  // part_out is reset first, so it reads -1 whenever no part was hit.
  if (part_out) *part_out = -1;
  if (!e || e->state != ENEMY_STATE_ACTIVE || e->awake != 1) return HIT_MISS;
  // Any mode other than HIT_MODE_SHOT acts as contact.
  const bool shot = mode == HIT_MODE_SHOT;
  const int part_hit = VisitParts(e, [&](int slot, const EnemyPart* p) -> int {
    if (p->state != PART_STATE_ACTIVE || p->placed == 0) return HIT_MISS;
    if (shot) {
      // Shots hit parts of collision_mode 2 or more that have no separate target. Contact uses
      // parts of mode 1 or 2, so mode 2 answers both.
      if (p->collision_mode < 2 || p->separate_target > 0) return HIT_MISS;
    } else if (p->collision_mode != 1 && p->collision_mode != 2) {
      return HIT_MISS;
    }
    if (TestCircleVsPart(radius, x_out, y_out, r_out, x, y, p) < -1) return HIT_MISS;
    if (part_out) *part_out = static_cast<short>(slot);
    // A shot returns the enemy's own hp; a touch returns the part's contact damage.
    return shot ? e->hp : p->contact_damage;
  });
  // A part hit wins over the body, which is tested only when every part missed.
  if (part_hit != HIT_MISS) return part_hit;

  const int cm = e->collision_mode;
  // A body with collision_mode 0 or below is never hit.
  if (cm <= 0) return HIT_MISS;
  if (shot) {
    // Shots need mode 2 or more. Touches need mode 1 or 2 and return the contact damage as a
    // magnitude.
    if (cm >= 2 && TestCircleVsEnemyBody(radius, x_out, y_out, r_out, x, y, e) == 1) return e->hp;
  } else if (cm <= 2) {
    if (TestCircleVsEnemyBody(radius, x_out, y_out, r_out, x, y, e) == 1)
      return std::abs(e->contact_damage);
  }
  return HIT_MISS;
}

int TestCircleVsMissile(int radius, double* x_out, double* y_out, short* r_out, double x,
                        double y, const Missile* m) {
  // Only state 2 missiles are tested, and all three outputs must be given.
  if (!m || !x_out || !y_out || !r_out || m->state != 2) return HIT_MISS;
  for (int i = 0; i < 4; ++i) {
    // Before its test, each circle's centre and radius are stored in the outputs, so after a miss
    // they describe the last circle reached.
    const int r = m->hit_radius[i];
    if (r < 0) return HIT_MISS;
    *x_out = RotateOffsetX(m->x, m->hit_dx[i], m->hit_dy[i], m->draw_angle);
    *y_out = RotateOffsetY(m->y, m->hit_dx[i], m->hit_dy[i], m->draw_angle);
    *r_out = static_cast<short>(r);
    const double cx = *x_out, cy = *y_out;
    // Off-screen circles are skipped whatever the sign of radius, and the radius sum below keeps
    // that sign.
    if (IsOffScreenX(cx, r, 1.0) || IsOffScreenY(cy, r, 1.0)) continue;
    const double sum = radius + r;
    if (sum * sum > DistanceSquared(x, y, cx, cy)) {
      WriteContactPoint(radius, r, x, y, cx, cy, x_out, y_out);
      // A hit returns the missile's contact damage, not its hp.
      return m->contact_damage;
    }
  }
  return HIT_MISS;
}

int TestCircleVsBullet(int radius, double x, double y, const EnemyBullet* b) {
  // Only state 2 bullets are tested. Up to eight circles are checked with no off-screen skip, and
  // the result is just 1 or 0.
  if (!b || b->state != 2) return 0;
  for (int i = 0; i < 8; ++i) {
    const int r = b->hit_radius[i];
    if (r < 0) return 0;
    const double cx = RotateOffsetX(b->x, b->hit_dx[i], b->hit_dy[i], b->draw_angle);
    const double cy = RotateOffsetY(b->y, b->hit_dx[i], b->hit_dy[i], b->draw_angle);
    const double sum = radius + r;
    if (sum * sum > DistanceSquared(x, y, cx, cy)) return 1;
  }
  return 0;
}

int IsSegmentNearPoint(double x0, double y0, double x1, double y1, double cx, double cy,
                       double r) {
  const double dx = x1 - x0, dy = y1 - y0;
  const double len2 = dx * dx + dy * dy;
  // t is the projection of the circle centre onto the segment, as a fraction of its length; a
  // zero-length segment uses its start.
  double t = len2 > 0.0 ? -(dx * (x0 - cx) + dy * (y0 - cy)) / len2 : 0.0;
  // !(t > 0) also catches a NaN, and the clamp to 0..1 keeps the point on the segment. Example:
  // (0,0)-(10,0) with centre (5,3) gives t 0.5, point (5,0) and distance 3.
  if (!(t > 0.0)) t = 0.0;
  if (t > 1.0) t = 1.0;
  const double px = x0 + dx * t, py = y0 + dy * t;
  return std::sqrt(DistanceSquared(px, py, cx, cy)) <= r ? 1 : 0;
}

int ClipSegmentToCircle(double x0, double y0, double cx, double cy, double radius, double* end_x,
                        double* end_y) {
  // A negative radius never hits.
  if (radius < 0) return 0;
  // A zero-length beam becomes a point-in-circle test, and its end is left as is.
  if (*end_x == x0 && *end_y == y0)
    return DistanceSquared(cx, cy, x0, y0) <= radius * radius ? 1 : 0;
  if (!IsSegmentNearPoint(x0, y0, *end_x, *end_y, cx, cy, radius)) return 0;
  const double dx = *end_x - x0, dy = *end_y - y0;
  const double len = std::sqrt(dx * dx + dy * dy);
  const double ux = dx / len, uy = dy / len;
  const double px = x0 - cx, py = y0 - cy;
  // With u as the beam direction, b is the start's offset from the centre along u and d is the
  // discriminant. -b - s and -b + s are the distances along u where the line crosses the circle.
  const double b = px * ux + py * uy;
  const double d = b * b - (px * px + py * py) + radius * radius;
  if (d < 0) return 0;
  const double s = std::sqrt(d);
  // If the start lies inside the circle, or the circle is behind it, the end collapses onto the
  // start; otherwise it moves to the entry point. Example: start (0,0), end (100,0), centre (50,0)
  // and radius 10 give b -50, s 10 and a new end (40,0). Later tests see only the shortened beam.
  if (-b - s < 0 || s - b < 0) {
    *end_x = x0;
    *end_y = y0;
  } else {
    *end_x = x0 + ux * (-b - s);
    *end_y = y0 + uy * (-b - s);
  }
  return 1;
}

int TestSegmentVsPart(double* end_x, double* end_y, int radius, double x0, double y0,
                      const EnemyPart* p) {
  if (!p || p->state != PART_STATE_ACTIVE || IsMidTurn(p->facing) || p->placed == 0)
    return HIT_MISS;
  for (int i = 0; i < PART_CIRCLES; ++i) {
    const int r = p->hit_radius[i];
    // Here radius 0 also ends the list, unlike in the circle test.
    if (r <= 0) return HIT_MISS;
    double cx, cy;
    PlaceCircle(p->x, p->y + p->center_dy, p->hit_dx[i], p->hit_dy[i], p->facing, p->draw_angle,
                &cx, &cy);
    if (IsOffScreen(cx, cy, r, 1.0)) continue;
    // The beam's own radius is added to each circle's, so its width counts.
    if (ClipSegmentToCircle(x0, y0, cx, cy, radius + r, end_x, end_y) == 1) return p->hp;
  }
  return HIT_MISS;
}

int TestSegmentVsMissile(double* end_x, double* end_y, int radius, double x0, double y0,
                         const Missile* m) {
  if (!m) return HIT_MISS;
  for (int i = 0; i < 4; ++i) {
    const int r = m->hit_radius[i];
    if (r <= 0) return HIT_MISS;
    const double cx = RotateOffsetX(m->x, m->hit_dx[i], m->hit_dy[i], m->draw_angle);
    const double cy = RotateOffsetY(m->y, m->hit_dx[i], m->hit_dy[i], m->draw_angle);
    // x is checked with the plain column test and y with IsOffScreenY; a hit returns the missile's
    // hp.
    if (OffScreenColumn(cx, r) || IsOffScreenY(cy, r, 1.0)) continue;
    if (ClipSegmentToCircle(x0, y0, cx, cy, radius + r, end_x, end_y) == 1) return m->hp;
  }
  return HIT_MISS;
}

int TestSegmentVsEnemy(double* end_x, double* end_y, int radius, const Enemy* e, double x0,
                       double y0) {
  if (!e || e->state != ENEMY_STATE_ACTIVE || e->awake != 1) return HIT_MISS;
  // Late-updating enemies other than platforms are not beam targets.
  if (e->late_type > 0 && e->late_type != LATE_UPDATE_PLATFORM) return HIT_MISS;
  const int part_hit = VisitParts(e, [&](int, const EnemyPart* p) -> int {
    // Only parts of collision_mode 2 or more without a separate target stop a beam, and a part hit
    // returns the enemy's hp.
    if (p->state != PART_STATE_ACTIVE || p->placed == 0 || p->collision_mode < 2 ||
        p->separate_target > 0)
      return HIT_MISS;
    if (TestSegmentVsPart(end_x, end_y, radius, x0, y0, p) < -1) return HIT_MISS;
    return e->hp;
  });
  if (part_hit != HIT_MISS) return part_hit;
  // The body stops a beam only in collision_mode 2 or more, and a radius of 0 or below ends its
  // circles.
  if (e->collision_mode < 2) return HIT_MISS;
  for (int i = 0; i < ENEMY_CIRCLES; ++i) {
    const int r = e->hit_radius[i];
    if (r <= 0) break;
    double cx, cy;
    PlaceCircle(e->x, e->y + e->center_dy, e->hit_dx[i], e->hit_dy[i], e->facing, e->draw_angle,
                &cx, &cy);
    if (OffScreenColumn(cx, r) || IsOffScreenY(cy, r, 1.0)) continue;
    if (ClipSegmentToCircle(x0, y0, cx, cy, radius + r, end_x, end_y) == 1) return e->hp;
  }
  return HIT_MISS;
}

int TestEnemyVsEnemy(const Enemy* a, const Enemy* b) {
  // An enemy never hits itself, and both must be active.
  if (!a || !b || a == b || a->state != ENEMY_STATE_ACTIVE || b->state != ENEMY_STATE_ACTIVE)
    return HIT_MISS;
  int result = HIT_MISS;
  for (int i = 0; i < ENEMY_CIRCLES; ++i) {
    const int r = a->hit_radius[i];
    if (r <= 0) break;
    double cx, cy;
    PlaceCircle(a->x, a->y + a->center_dy, a->hit_dx[i], a->hit_dy[i], a->facing, a->draw_angle,
                &cx, &cy);
    short part = -1;
    // Each of a's circles is a contact probe against b with no outputs. The first hit returns b's
    // contact damage; after all misses, the last HIT_MISS is returned.
    result = TestCircleVsEnemy(r, &part, HIT_MODE_CONTACT, nullptr, nullptr, nullptr, cx, cy, b);
    if (result >= -1) return result;
  }
  return result;
}

namespace {

// Player circles take y from GetPlayerHitPointY and x from the stored offsets.
double PlayerCircleY(int i) { return GetPlayerHitPointY(i); }
double PlayerCircleX(int i) { return g_player.x + g_player.hit_offset_x[i]; }

}  // namespace

short TestPlayerVsEnemy(const Enemy* e) {
  const Player& pl = g_player;
  // Ignored: late-updating enemies, a dead or dying player, and mode-1 enemies while the player is
  // invincible. All of these give -1.
  if (!e || e->state != ENEMY_STATE_ACTIVE || e->late_type != 0 || pl.death_counter > 0 ||
      (e->collision_mode == 1 && pl.invincible_frames != 0))
    return -1;
  int result = HIT_MISS;
  // The contact point starts at the player's centre, so the knock-back direction is still defined
  // if no point is written.
  double contact_x = pl.x, contact_y = pl.y;
  for (int i = 0; i < 3; ++i) {
    short part = -1;
    result = TestCircleVsEnemy(pl.hit_radius[i], &part, HIT_MODE_CONTACT, &contact_x, &contact_y,
                               nullptr, PlayerCircleX(i), PlayerCircleY(i), e);
    // Stops at the first of the three circles that hits.
    if (result >= -1) break;
  }
  // A result of -1 counts as a hit elsewhere, but here it returns -1 without a knock-back.
  if (result < 0) return -1;
  int hurt = 0;
  // Only damage of 2 or more hurts; lower contact still knocks back.
  if (pl.death_counter == 0 && pl.invincible_frames == 0 && result >= 2) {
    g_player.hurt = 1;
    hurt = 1;
  }
  double dx = pl.x - contact_x;
  // Keeps atan's argument finite when the player is straight above or below the contact.
  if (dx == 0.0) dx = 0.0001;
  const double dy = pl.y - contact_y;
  // atan covers only half a turn, so FixAtanQuadrant uses the signs of dx and dy to pick the side.
  // The angle points from the contact toward the player.
  const short raw = TruncToShortWrap(std::atan(dy / dx) * ANGLE_STEPS_PER_RADIAN);
  KnockBackPlayer(FixAtanQuadrant(dx, dy, raw), hurt, 0);
  return static_cast<short>(result);
}

int TestPlayerVsPart(const EnemyPart* p) {
  if (!p || g_player.death_counter > 0 || p->state != PART_STATE_ACTIVE) return HIT_MISS;
  for (int i = 0; i < 3; ++i) {
    const int r = TestCircleVsPart(g_player.hit_radius[i], nullptr, nullptr, nullptr,
                                   PlayerCircleX(i), PlayerCircleY(i), p);
    if (r >= -1) return r;
  }
  return HIT_MISS;
}

int TestPlayerVsMissile(const Missile* m) {
  if (!m || m->state != 2) return 0;
  for (int i = 0; i < 3; ++i) {
    double x = 0.0, y = 0.0;
    short r = 0;
    if (TestCircleVsMissile(g_player.hit_radius[i], &x, &y, &r, PlayerCircleX(i),
                            PlayerCircleY(i), m) >= 0)
      return 1;
  }
  return 0;
}

void KnockBackPlayer(int angle, int forced, int steep) {
  Player& pl = g_player;
  // No knock-back once the death counter is above 2.
  if (pl.death_counter > 2) return;
  // Straight up or down is exactly 256 or 768. Angles below 256 or above 767 count as right.
  const bool vertical = angle == 256 || angle == 768;
  const bool right = angle < 256 || angle > 767;
  const bool facing_right = pl.facing > 1;
  int k;
  if (pl.death_counter >= 1) {
    // The branches pick a pair of fixed angles by direction and facing. For example, a normal
    // knock-back at angle 100 gives 960, and a vertical one gives 576 when facing > 1, else 960.
    k = vertical ? (facing_right ? 640 : 896) : (right ? 896 : 640);
  } else if (steep == 1) {
    k = vertical ? (facing_right ? 704 : 832) : (right ? 832 : 704);
  } else if (pl.boosting && forced == 0) {
    k = angle;
  } else {
    // a weaker knock-back still running is not replaced unless forced
    if (forced == 0 && pl.knockback_speed > 0.0 && pl.knockback_speed < KNOCKBACK_SPEED) return;
    k = vertical ? (facing_right ? 576 : 960) : (right ? 960 : 576);
  }
  // A boost that did not hurt replaces the angle with aim + 512 at boost speed and keeps the
  // current velocity. Otherwise the normal speed applies, the vertical part comes from the sine
  // table, and velocity is zeroed.
  if (pl.boosting == 1 && pl.hurt == 0) {
    k = WrapAngle(static_cast<short>(pl.aim + 512));
    pl.knockback_speed = KNOCKBACK_BOOST_SPEED;
    pl.knockback_vy = 0.0;
  } else {
    pl.knockback_speed = KNOCKBACK_SPEED;
    pl.knockback_vy = KNOCKBACK_SPEED * g_sin_table[WrapAngle(static_cast<short>(k))];
    pl.vx = 0.0;
    pl.vy = 0.0;
  }
  // A grounded player is moved into the rising air state.
  if (pl.air_state == AIR_GROUNDED) pl.air_state = AIR_RISING;
  pl.knockback_angle = static_cast<short>(k);
}

void DamageEnemy(Enemy* e, int damage, int shot_slot) {
  // Enemies with negative hp, and damage of 0 or below, are ignored.
  if (!e || e->hp < 0 || damage <= 0) return;
  // The dash hits an enemy only once while hit_mark is set; later dash contacts only flash it.
  if (shot_slot == PLAYER_SHOT_DASH_SLOT) {
    e->hit_flash = 128;
    if (e->hit_mark == 1) return;
    e->hit_mark = 1;
  }
  // Every hit that gets this far costs hp and plays the hit sound. At 0 hp or below the enemy
  // becomes killed instead of flashing.
  e->hp -= damage;
  RequestSound(SE_HIT);
  if (e->hp <= 0)
    e->state = ENEMY_STATE_KILLED;
  else
    e->hit_flash = 128;
}
