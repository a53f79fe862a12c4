#include <gtest/gtest.h>

#include <cmath>

#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/pools.h"
#include "world/records.h"

namespace {

class CollisionHits : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildTrigTables();
    g_camera = Camera{};
    ResetAllEnemies();
    ResetAllEnemyParts();
    ResetAllMissiles();
    ResetAllEnemyBullets();
    g_player = Player{};
  }

  // An active enemy with one circle of radius 10 at its centre.
  Enemy* MakeEnemy(int slot, double x, double y) {
    Enemy* e = &g_enemies[slot];
    e->state = ENEMY_STATE_ACTIVE;
    e->x = x;
    e->y = y;
    e->hp = 50;
    e->contact_damage = 30;
    e->hit_radius[0] = 10;
    return e;
  }

  // An active, placed part in the owner's back list, counting as its body.
  EnemyPart* MakePart(Enemy* owner, int slot, double x, double y) {
    EnemyPart* p = &g_enemy_parts[slot];
    p->owner = owner;
    p->state = PART_STATE_ACTIVE;
    p->placed = 1;
    p->x = x;
    p->y = y;
    p->hp = 20;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 0;
    p->contact_damage = 7;
    p->hit_radius[0] = 8;
    owner->back_parts[0] = static_cast<int16_t>(slot);
    owner->back_part_count = 1;
    return p;
  }

  void SetPlayer(double x, double y) {
    g_player.x = x;
    g_player.y = y;
    g_player.crouch = -4;
    const short offs[3] = {21, 3, -14};
    for (int i = 0; i < 3; ++i) {
      g_player.hit_radius[i] = 9;
      g_player.hit_offset_y[i] = offs[i];
    }
  }
};

TEST_F(CollisionHits, CircleBoundary) {
  EXPECT_EQ(TestCircleVsCircle(3, 5, 0, 0, 8, 0), 0);
  EXPECT_EQ(TestCircleVsCircle(3, 5, 0, 0, 7.99, 0), 1);
}

TEST_F(CollisionHits, EnemyGatingByStateAndMode) {
  Enemy* e = MakeEnemy(3, 100, 100);
  struct Case { int state, awake, mode, contact; int shot_result, contact_result; };
  const Case cases[] = {
      {2, 1, 2, 30, 50, 30},
      {2, 1, 2, -30, 50, 30},  // a negative contact damage touches by its size
      {2, 0, 2, 30, HIT_MISS, HIT_MISS},  // asleep
      {1, 1, 2, 30, HIT_MISS, HIT_MISS},
      {3, 1, 2, 30, HIT_MISS, HIT_MISS},
      {2, 1, 1, 30, HIT_MISS, 30},  // contact only
      {2, 1, 3, 30, 50, HIT_MISS},  // shots only
      {2, 1, 0, 30, HIT_MISS, HIT_MISS},
  };
  for (const Case& c : cases) {
    e->state = static_cast<int16_t>(c.state);
    e->awake = static_cast<uint8_t>(c.awake);
    e->collision_mode = static_cast<int16_t>(c.mode);
    e->contact_damage = c.contact;
    EXPECT_EQ(TestCircleVsEnemy(5, nullptr, HIT_MODE_SHOT, nullptr, nullptr, nullptr, 105, 100, e),
              c.shot_result)
        << c.state << c.awake << c.mode;
    EXPECT_EQ(TestCircleVsEnemy(5, nullptr, 7, nullptr, nullptr, nullptr, 105, 100, e),
              c.contact_result)
        << c.state << c.awake << c.mode;
  }
}

TEST_F(CollisionHits, ContactPointMirrorAndOffScreen) {
  Enemy* e = MakeEnemy(3, 100, 100);
  double cx = -1, cy = -1;
  short r = 0;
  EXPECT_EQ(TestCircleVsEnemyBody(5, &cx, &cy, &r, 88, 100, e), 1);
  EXPECT_DOUBLE_EQ(cx, 92.0);  // (88 x 10 + 100 x 5) / 15
  EXPECT_DOUBLE_EQ(cy, 100.0);
  EXPECT_EQ(r, 10);
  EXPECT_EQ(TestCircleVsEnemyBody(5, &cx, &cy, &r, 85, 100, e), 0);  // exactly touching
  // a caller radius of -r asks for no point: nothing divided by zero
  cx = cy = 7;
  EXPECT_EQ(TestCircleVsEnemyBody(-10, &cx, &cy, nullptr, 100, 100, e), 1);
  EXPECT_EQ(cx, 7);
  EXPECT_EQ(cy, 7);

  // circle x offsets are mirrored while the enemy faces right
  e->hit_dx[0] = 20;
  e->facing = FACING_LEFT;
  EXPECT_EQ(TestCircleVsEnemyBody(3, nullptr, nullptr, nullptr, 120, 100, e), 1);
  EXPECT_EQ(GetEnemyCircleX(e, 0), 20);
  e->facing = FACING_RIGHT;
  EXPECT_EQ(TestCircleVsEnemyBody(3, nullptr, nullptr, nullptr, 120, 100, e), 0);
  EXPECT_EQ(TestCircleVsEnemyBody(3, nullptr, nullptr, nullptr, 80, 100, e), 1);
  EXPECT_EQ(GetEnemyCircleX(e, 0), -20);
  e->hit_dx[0] = 0;

  // off screen: only a negative radius still hits
  e->x = -200;
  EXPECT_EQ(TestCircleVsEnemy(8, nullptr, HIT_MODE_SHOT, nullptr, nullptr, nullptr, -200, 100, e),
            HIT_MISS);
  EXPECT_EQ(TestCircleVsEnemy(-8, nullptr, HIT_MODE_SHOT, nullptr, nullptr, nullptr, -200, 100, e),
            50);
}

TEST_F(CollisionHits, PartsOfAnEnemy) {
  Enemy* e = MakeEnemy(3, 100, 100);
  e->hit_radius[0] = -1;  // no body circle: only the part can be hit
  EnemyPart* p = MakePart(e, 40, 300, 100);
  short part = 99;

  p->hp = -1;  // indestructible: a hit that reports -1
  EXPECT_EQ(TestCircleVsPart(4, nullptr, nullptr, nullptr, 300, 100, p), -1);
  EXPECT_EQ(TestCircleVsEnemy(4, &part, HIT_MODE_SHOT, nullptr, nullptr, nullptr, 300, 100, e), 50);
  EXPECT_EQ(part, 40);
  EXPECT_EQ(TestCircleVsEnemy(4, &part, HIT_MODE_CONTACT, nullptr, nullptr, nullptr, 300, 100, e),
            7);

  p->hp = -5;  // never reported
  EXPECT_EQ(TestCircleVsEnemy(4, &part, HIT_MODE_SHOT, nullptr, nullptr, nullptr, 300, 100, e),
            HIT_MISS);
  EXPECT_EQ(part, -1);

  p->hp = 20;
  p->separate_target = 1;  // tested by its own update, not through the owner
  EXPECT_EQ(TestCircleVsEnemy(4, &part, HIT_MODE_SHOT, nullptr, nullptr, nullptr, 300, 100, e),
            HIT_MISS);
  EXPECT_EQ(TestCircleVsEnemy(4, &part, HIT_MODE_CONTACT, nullptr, nullptr, nullptr, 300, 100, e),
            7);
  p->separate_target = 0;

  for (int16_t facing : {1, 2}) {  // mid-turn parts are never hit
    p->facing = facing;
    EXPECT_EQ(TestCircleVsPart(4, nullptr, nullptr, nullptr, 300, 100, p), HIT_MISS);
    double ex = 400, ey = 100;
    EXPECT_EQ(TestSegmentVsPart(&ex, &ey, 2, 200, 100, p), HIT_MISS);
  }
  p->facing = 3;
  p->placed = 0;
  EXPECT_EQ(TestCircleVsPart(4, nullptr, nullptr, nullptr, 300, 100, p), HIT_MISS);
  p->placed = 1;
  EXPECT_EQ(TestCircleVsPart(0, nullptr, nullptr, nullptr, 300, 100, p), HIT_MISS);

  // part lists written wrong by a kind routine stay inside the pools
  e->back_part_count = 500;
  e->front_part_count = -3;
  e->back_parts[1] = 5000;
  e->back_parts[2] = -7;
  e->front_parts[0] = 32767;
  EXPECT_EQ(TestCircleVsEnemy(4, &part, HIT_MODE_SHOT, nullptr, nullptr, nullptr, 300, 100, e), 50);
  double ex = 400, ey = 100;
  EXPECT_EQ(TestSegmentVsEnemy(&ex, &ey, 2, e, 200, 100), 50);
}

TEST_F(CollisionHits, SegmentClipping) {
  struct Case { double x0, cx, cy, r; int hit; double end_x; };
  const Case cases[] = {
      {0, 50, 0, 10, 1, 40},    // enters the circle at 40
      {45, 50, 0, 10, 1, 45},   // starts inside: the end comes back to the start
      {0, 50, 20, 10, 0, 100},  // passes by at distance 20 (touching only at 10: no)
      {0, 50, 0, -1, 0, 100},   // negative radius
      {0, 150, 0, 10, 0, 100},  // beyond the end
  };
  for (const Case& c : cases) {
    double ex = 100, ey = 0;
    EXPECT_EQ(ClipSegmentToCircle(c.x0, 0, c.cx, c.cy, c.r, &ex, &ey), c.hit) << c.cx << c.cy;
    EXPECT_DOUBLE_EQ(ex, c.end_x) << c.cx << c.cy;
    EXPECT_DOUBLE_EQ(ey, 0.0);
  }
  // a segment of length 0 is a point
  double ex = 5, ey = 5;
  EXPECT_EQ(ClipSegmentToCircle(5, 5, 10, 5, 5, &ex, &ey), 1);
  EXPECT_EQ(ClipSegmentToCircle(5, 5, 11, 5, 5, &ex, &ey), 0);
  EXPECT_EQ(IsSegmentNearPoint(0, 0, 0, 0, 3, 4, 5), 1);
  EXPECT_EQ(IsSegmentNearPoint(0, 0, 0, 0, 3, 4, 4.99), 0);
}

TEST_F(CollisionHits, BeamsAgainstEnemiesAndMissiles) {
  Enemy* e = MakeEnemy(3, 150, 100);
  double ex = 300, ey = 100;
  EXPECT_EQ(TestSegmentVsEnemy(&ex, &ey, 2, e, 0, 100), 50);
  EXPECT_DOUBLE_EQ(ex, 138.0);
  e->late_type = LATE_UPDATE_BLOCK;  // blocks are not hit by beams
  ex = 300;
  EXPECT_EQ(TestSegmentVsEnemy(&ex, &ey, 2, e, 0, 100), HIT_MISS);
  EXPECT_DOUBLE_EQ(ex, 300.0);
  e->late_type = LATE_UPDATE_PLATFORM;
  EXPECT_EQ(TestSegmentVsEnemy(&ex, &ey, 2, e, 0, 100), 50);

  Missile* m = &g_missiles[0];
  m->state = 2;
  m->x = 200;
  m->y = 100;
  m->hp = 10;
  m->hit_radius[0] = 6;
  ex = 300;
  EXPECT_EQ(TestSegmentVsMissile(&ex, &ey, 2, 0, 100, m), 10);
  EXPECT_DOUBLE_EQ(ex, 192.0);
  m->x = 1000;  // right of the view by more than its radius
  ex = 1100;
  EXPECT_EQ(TestSegmentVsMissile(&ex, &ey, 2, 900, 100, m), HIT_MISS);
}

TEST_F(CollisionHits, MissilesAndBullets) {
  Missile* m = &g_missiles[1];
  m->state = 2;
  m->x = 100;
  m->y = 100;
  m->hit_radius[0] = 5;
  double x = 0, y = 0;
  short r = 0;
  EXPECT_EQ(TestCircleVsMissile(5, &x, &y, &r, 108, 100, m), 100);  // the reset contact damage
  EXPECT_DOUBLE_EQ(x, 104.0);
  EXPECT_EQ(r, 5);
  EXPECT_EQ(TestCircleVsMissile(5, &x, &y, &r, 110, 100, m), HIT_MISS);
  EXPECT_EQ(TestCircleVsMissile(5, nullptr, nullptr, nullptr, 108, 100, m), HIT_MISS);
  m->state = 1;
  EXPECT_EQ(TestCircleVsMissile(5, &x, &y, &r, 108, 100, m), HIT_MISS);

  EnemyBullet* b = &g_enemy_bullets[0];
  b->state = 2;
  b->x = -500;  // bullets have no off-screen rule
  b->y = 100;
  b->hit_radius[0] = 2;
  EXPECT_EQ(TestCircleVsBullet(3, -496, 100, b), 1);
  EXPECT_EQ(TestCircleVsBullet(3, -495, 100, b), 0);
}

TEST_F(CollisionHits, EnemyAgainstEnemy) {
  Enemy* a = MakeEnemy(1, 100, 100);
  Enemy* b = MakeEnemy(2, 115, 100);
  b->collision_mode = COLLISION_SHOTS;  // not counted for contact
  EXPECT_EQ(TestEnemyVsEnemy(a, b), HIT_MISS);
  b->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  EXPECT_EQ(TestEnemyVsEnemy(a, b), 30);
  EXPECT_EQ(TestEnemyVsEnemy(a, a), HIT_MISS);
  b->x = 125;
  EXPECT_EQ(TestEnemyVsEnemy(a, b), HIT_MISS);
}

TEST_F(CollisionHits, DashHitsOnceButFlashesEveryTime) {
  Enemy* e = MakeEnemy(3, 100, 100);
  e->hp = 5000;
  DamageEnemy(e, 2000, PLAYER_SHOT_DASH_SLOT);
  EXPECT_EQ(e->hp, 3000);
  EXPECT_EQ(e->hit_mark, 1);
  e->hit_flash = 0;
  DamageEnemy(e, 2000, PLAYER_SHOT_DASH_SLOT);
  EXPECT_EQ(e->hp, 3000);
  EXPECT_EQ(e->hit_flash, 128);
  DamageEnemy(e, 100, 5);  // other shots still hurt
  EXPECT_EQ(e->hp, 2900);
  DamageEnemy(e, 0, 5);
  DamageEnemy(e, -10, -1);
  EXPECT_EQ(e->hp, 2900);
  DamageEnemy(e, 2900, -1);
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  Enemy* hard = MakeEnemy(4, 0, 0);
  hard->hp = -1;
  DamageEnemy(hard, 100, -1);
  EXPECT_EQ(hard->hp, -1);
  EXPECT_EQ(hard->hit_flash, 0);
}

TEST_F(CollisionHits, KnockBack) {
  SetPlayer(100, 100);
  g_player.facing = FACING_RIGHT;
  g_player.vx = 2;
  KnockBackPlayer(100, 0, 0);
  EXPECT_EQ(g_player.knockback_angle, 960);
  EXPECT_EQ(g_player.knockback_speed, (double)4.8f);
  EXPECT_EQ(g_player.knockback_vy, (double)4.8f * g_sin_table[960]);
  EXPECT_EQ(g_player.vx, 0.0);
  EXPECT_EQ(g_player.air_state, AIR_RISING);

  // a weaker knock-back still running is kept unless forced
  g_player.knockback_speed = 3.0;
  KnockBackPlayer(600, 0, 0);
  EXPECT_EQ(g_player.knockback_angle, 960);
  EXPECT_EQ(g_player.knockback_speed, 3.0);
  KnockBackPlayer(600, 1, 0);
  EXPECT_EQ(g_player.knockback_angle, 576);
  EXPECT_EQ(g_player.knockback_speed, (double)4.8f);

  struct Case { int angle, facing, steep, dying; short k; };
  const Case cases[] = {
      {768, 3, 0, 0, 576}, {768, 0, 0, 0, 960}, {256, 3, 1, 0, 704}, {100, 0, 1, 0, 832},
      {600, 3, 1, 0, 704}, {768, 3, 0, 1, 640}, {768, 0, 0, 2, 896}, {900, 0, 0, 2, 896},
  };
  for (const Case& c : cases) {
    g_player.facing = static_cast<short>(c.facing);
    g_player.death_counter = static_cast<short>(c.dying);
    KnockBackPlayer(c.angle, 1, c.steep);
    EXPECT_EQ(g_player.knockback_angle, c.k) << c.angle << " " << c.facing << c.steep << c.dying;
  }
  g_player.death_counter = 3;  // too late: nothing happens
  g_player.knockback_angle = 1;
  KnockBackPlayer(768, 1, 0);
  EXPECT_EQ(g_player.knockback_angle, 1);

  // boosting and not hurt: straight back from the aim, fast, no vertical part
  g_player.death_counter = 0;
  g_player.boosting = 1;
  g_player.aim = 900;
  g_player.vx = 3;
  KnockBackPlayer(768, 0, 0);
  EXPECT_EQ(g_player.knockback_angle, 388);
  EXPECT_EQ(g_player.knockback_speed, (double)8.4f);
  EXPECT_EQ(g_player.knockback_vy, 0.0);
  EXPECT_EQ(g_player.vx, 3.0);
  // boosting while hurt keeps the cause's angle, whatever its range
  g_player.hurt = 1;
  KnockBackPlayer(-3000, 0, 0);
  EXPECT_EQ(g_player.knockback_angle, -3000);
  EXPECT_EQ(g_player.knockback_vy, (double)4.8f * g_sin_table[WrapAngle(-3000)]);
}

TEST_F(CollisionHits, PlayerTouchingAnEnemy) {
  SetPlayer(100, 100);
  g_player.facing = FACING_RIGHT;
  Enemy* e = MakeEnemy(3, 115, 103);  // beside the chest circle (y + 2)
  struct Case { int contact; short result; char hurt; };
  const Case cases[] = {{30, 30, 1}, {1, 1, 0}, {0, 0, 0}};
  for (const Case& c : cases) {
    g_player.hurt = 0;
    g_player.knockback_speed = 0;
    g_player.knockback_angle = -1;
    e->contact_damage = c.contact;
    EXPECT_EQ(TestPlayerVsEnemy(e), c.result) << c.contact;
    EXPECT_EQ(g_player.hurt, c.hurt) << c.contact;
    // pushed away from the contact point, to the left
    EXPECT_EQ(g_player.knockback_angle, 576) << c.contact;
  }
  // a part with contact damage -1 is no contact
  e->hit_radius[0] = -1;
  EnemyPart* p = MakePart(e, 9, 112, 103);
  p->contact_damage = -1;
  g_player.knockback_angle = -1;
  EXPECT_EQ(TestPlayerVsEnemy(e), -1);
  EXPECT_EQ(g_player.knockback_angle, -1);
  EXPECT_EQ(TestPlayerVsPart(p), 20);  // the part test itself reports its hit points
  // no contact for late objects, the dead player, or contact-only enemies while invincible
  p->contact_damage = 5;
  e->late_type = LATE_UPDATE_PLATFORM;
  EXPECT_EQ(TestPlayerVsEnemy(e), -1);
  e->late_type = 0;
  e->collision_mode = COLLISION_CONTACT;
  g_player.invincible_frames = 3;
  EXPECT_EQ(TestPlayerVsEnemy(e), -1);
  g_player.invincible_frames = 0;
  EXPECT_EQ(TestPlayerVsEnemy(e), 5);
  g_player.death_counter = 1;
  EXPECT_EQ(TestPlayerVsEnemy(e), -1);
  EXPECT_EQ(TestPlayerVsPart(p), HIT_MISS);
}

TEST_F(CollisionHits, PlayerTouchingAMissile) {
  SetPlayer(100, 100);
  Missile* m = &g_missiles[2];
  m->state = 2;
  m->x = 100;
  m->y = 80;  // by the head circle at y - 17
  m->hit_radius[0] = 4;
  EXPECT_EQ(TestPlayerVsMissile(m), 1);
  m->y = 60;
  EXPECT_EQ(TestPlayerVsMissile(m), 0);
  m->y = 80;
  m->contact_damage = -1;  // a hit needs a result of 0 or more here
  EXPECT_EQ(TestPlayerVsMissile(m), 0);
}

}  // namespace
