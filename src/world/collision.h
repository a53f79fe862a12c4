// Hit tests between the circles of enemies, parts, missiles, bullets, shots
// and the player; beam segments; the player's knock-back; enemy damage.
#pragma once

struct Enemy;
struct EnemyPart;
struct Missile;
struct EnemyBullet;

// Any result >= -1 is a hit; HIT_MISS means nothing was touched.
constexpr int HIT_MISS = -99;

enum HitTestMode {
  HIT_MODE_CONTACT = 0,  // any value other than 1 acts as this
  HIT_MODE_SHOT = 1,
};

int TestCircleVsCircle(int r1, int r2, double x1, double y1, double x2, double y2);
// x offset of an enemy's circle, negated while it faces right.
int GetEnemyCircleX(const Enemy* enemy, int index);

// A negative radius also hits circles off screen (its magnitude is the
// radius) and asks for no contact point. The outputs are optional.
int TestCircleVsEnemy(int radius, short* part_out, int mode, double* x_out, double* y_out,
                      short* r_out, double x, double y, const Enemy* enemy);
int TestCircleVsEnemyBody(int radius, double* x_out, double* y_out, short* r_out, double x,
                          double y, const Enemy* enemy);
int TestCircleVsPart(int radius, double* x_out, double* y_out, short* r_out, double x, double y,
                     const EnemyPart* part);
// The three outputs are required: they also serve as working storage.
int TestCircleVsMissile(int radius, double* x_out, double* y_out, short* r_out, double x,
                        double y, const Missile* missile);
int TestCircleVsBullet(int radius, double x, double y, const EnemyBullet* bullet);

// Beam tests: a hit pulls the end point back to where the segment from
// (x0, y0) enters the first circle met.
int TestSegmentVsEnemy(double* end_x, double* end_y, int radius, const Enemy* enemy, double x0,
                       double y0);
int TestSegmentVsPart(double* end_x, double* end_y, int radius, double x0, double y0,
                      const EnemyPart* part);
int TestSegmentVsMissile(double* end_x, double* end_y, int radius, double x0, double y0,
                         const Missile* missile);
int ClipSegmentToCircle(double x0, double y0, double cx, double cy, double radius, double* end_x,
                        double* end_y);
int IsSegmentNearPoint(double x0, double y0, double x1, double y1, double cx, double cy, double r);

int TestEnemyVsEnemy(const Enemy* a, const Enemy* b);
// Contact damage of the enemy's touch (it also starts the knock-back), or -1.
short TestPlayerVsEnemy(const Enemy* enemy);
int TestPlayerVsPart(const EnemyPart* part);
int TestPlayerVsMissile(const Missile* missile);

// angle: direction from the cause toward the player.
void KnockBackPlayer(int angle, int forced, int steep);
// shot_slot: the player shot that did it, -1 for other damage.
void DamageEnemy(Enemy* enemy, int damage, int shot_slot);

// The knock-back speeds are single-precision values widened to double.
constexpr double KNOCKBACK_SPEED = (double)4.8f;
constexpr double KNOCKBACK_BOOST_SPEED = (double)8.4f;
