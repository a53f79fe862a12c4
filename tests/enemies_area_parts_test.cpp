// Guns of the area part kinds, run through the part frame on a hand-set
// owner: what each fires, when they fire and what holds them.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/pools.h"

namespace {

class AreaParts : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(40), 600, 224);
    g_area = 1;
    g_stage_code = 1;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    GameSrand(1);
  }

  // An active owner standing at (x, y), facing left (0) or right (3).
  static Enemy* Owner(int kind, double x, double y, int facing, int start_offset = 0) {
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, 0, -1, -1, 0, (int16_t)start_offset);
    EXPECT_NE(e, nullptr);
    e->state = ENEMY_STATE_ACTIVE;
    e->facing = e->target_facing = (int16_t)facing;
    e->facing6 = facing >= 2 ? 5 : 0;
    return e;
  }

  static int LiveBullets(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0 && b.kind == kind) ++n;
    return n;
  }

  // Part frames until a bullet of the kind exists; -1 when none within max.
  static int FramesToBullet(EnemyPart* p, int kind, int max = 600) {
    for (int f = 1; f <= max; ++f) {
      UpdateEnemyPart(p);
      if (LiveBullets(kind) > 0) return f;
    }
    return -1;
  }

  PlayerRig rig;
};

TEST_F(AreaParts, MissilePodIntervalByOwnerSlotAndDifficulty) {
  struct Case {
    int difficulty, start_offset, base;
  };
  // slot 192 is 2 mod 5, slot 194 is 4 mod 5 (one owner in five fires sooner)
  const Case cases[] = {{DIFFICULTY_NORMAL, 0, 96}, {DIFFICULTY_NORMAL, 2, 48},
                        {DIFFICULTY_EASY, 2, 48},   {DIFFICULTY_INSANE, 2, 72},
                        {DIFFICULTY_INSANE, 0, 96}};
  int lag = -1;
  for (const Case& c : cases) {
    ResetWorld();
    g_difficulty = (short)c.difficulty;
    Enemy* owner = Owner(23, 400, 150, 0, c.start_offset);
    EnemyPart* pod = AddBackPart(owner, 6, 23, 0, 8, 256, nullptr, 6);
    ASSERT_NE(pod, nullptr);
    int t = -1;
    for (int f = 1; f <= 1000 && t < 0; ++f) {
      UpdateEnemyPart(pod);
      for (const Missile& m : g_missiles)
        if (m.state != 0) t = f;
    }
    const int interval = ScaleByDifficulty(c.base, 0);
    if (lag < 0) lag = t - interval;
    EXPECT_EQ(t - interval, lag) << c.difficulty << " " << c.start_offset;
    const Missile& m = g_missiles[0];
    EXPECT_EQ(m.kind, MISSILE_KIND_HOMING);
    EXPECT_DOUBLE_EQ(m.y, pod->y + 31);
  }
  EXPECT_EQ(ScaleByDifficulty(72, 0), 72);  // INSANE with the built-in table
}

TEST_F(AreaParts, RifleHoldsWhileThePlayerDiesOrItsOwnerTurns) {
  auto rifle = [](int facing) {
    ResetWorld();
    Enemy* owner = Owner(18, 300, 200, facing);
    return AddFrontPartUnwrapped(owner, 1, 18, 3, -19, 0, nullptr, 8);
  };
  const int t0 = FramesToBullet(rifle(3), BULLET_KIND_STRAIGHT_LARGE);
  ASSERT_GT(t0, 16);

  // the timer does not run while the player is dying
  EnemyPart* p = rifle(3);
  g_player.death_counter = 1;
  for (int i = 0; i < 30; ++i) UpdateEnemyPart(p);
  EXPECT_EQ(p->scratch_short, 0);
  g_player.death_counter = 0;
  // (the first of the 30 frames was the set-up, which the undisturbed rifle had too)
  EXPECT_EQ(FramesToBullet(p, BULLET_KIND_STRAIGHT_LARGE), t0 - 1);

  // a burst that has started completes while the player dies
  p = rifle(3);
  while (p->scratch_short == 0) UpdateEnemyPart(p);
  g_player.death_counter = 1;
  EXPECT_GT(FramesToBullet(p, BULLET_KIND_STRAIGHT_LARGE, 20), 0);
  g_player.death_counter = 0;

  // an owner in mid-turn holds it
  p = rifle(1);
  EXPECT_EQ(FramesToBullet(p, BULLET_KIND_STRAIGHT_LARGE, 400), -1);
  EXPECT_LE(p->timer, 1);
}

TEST_F(AreaParts, BeamCannonChargesOnlyWhileItsOwnerStandsStill) {
  Enemy* owner = Owner(20, 300, 200, 3);
  EnemyPart* cannon = AddBackPart(owner, 3, 20, -40, -20, 0, nullptr, 3);
  owner->vx = 1.0;
  for (int i = 0; i < 300; ++i) UpdateEnemyPart(cannon);
  EXPECT_EQ(cannon->scratch_short, 0);
  EXPECT_EQ(LiveBullets(BULLET_KIND_LASER), 0);

  owner->vx = 0.0;
  int f = 0;
  while (cannon->scratch_short == 0 && f < 300) {
    UpdateEnemyPart(cannon);
    ++f;
  }
  ASSERT_EQ(cannon->scratch_short, 202);  // started at 203 and counted once
  // the thin sight line hangs on the cannon
  ASSERT_EQ(LiveBullets(BULLET_KIND_LASER), 1);
  const EnemyBullet* sight = nullptr;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0) sight = &b;
  EXPECT_EQ(sight->owner_part, cannon);
  EXPECT_EQ(sight->param, 0);
  EXPECT_DOUBLE_EQ(sight->anchor_dx, 82.0);
  EXPECT_LT(sight - g_enemy_bullets, 128);

  // with the player below its arc it turns at 0.3 a frame while it charges
  g_player.y = 420;
  double prev = cannon->aim_angle;
  for (int i = 0; i < 10; ++i) {
    UpdateEnemyPart(cannon);
    EXPECT_NEAR(WrapAngleReal(cannon->aim_angle - prev), 0.3, 1e-9) << i;
    prev = cannon->aim_angle;
  }
  // the beam at 100: wide, recoil, the sight line's end flag
  while (cannon->scratch_short > 99) UpdateEnemyPart(cannon);
  EXPECT_EQ(LiveBullets(BULLET_KIND_LASER), 2);
  EXPECT_EQ(cannon->scratch_int[3], 1);
  int wide = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.param == 24) ++wide;
  EXPECT_EQ(wide, 1);
  while (cannon->scratch_short > 0) UpdateEnemyPart(cannon);
  // after the sequence it turns slowly for 40 more frames
  g_player.y = 100;
  prev = cannon->aim_angle;
  UpdateEnemyPart(cannon);
  EXPECT_EQ(cannon->scratch_int[3], 0);
  EXPECT_NEAR(std::fabs(SubtractAnglesReal(cannon->aim_angle, prev)), 0.4, 1e-9);
  for (int i = 0; i < 39; ++i) UpdateEnemyPart(cannon);
  prev = cannon->aim_angle;
  UpdateEnemyPart(cannon);
  EXPECT_NEAR(std::fabs(SubtractAnglesReal(cannon->aim_angle, prev)), 4.8, 1e-9);
}

TEST_F(AreaParts, SweepingTurretsFireFiveShotsDownAtAPlayerBelow) {
  g_area = 2;
  Enemy* owner = Owner(20, 400, 100, 0);
  EnemyPart* left = AddBackPart(owner, 0, 20, -23, 11, 256, nullptr, 0);
  EnemyPart* right = AddBackPart(owner, 1, 20, 23, 11, 256, nullptr, 0);
  auto frame = [&] {
    UpdateEnemyPart(left);
    UpdateEnemyPart(right);
  };
  // a player off to the side is never fired at
  for (int i = 0; i < 400; ++i) frame();
  EXPECT_EQ(LiveBullets(BULLET_KIND_STRAIGHT), 0);

  g_player.x = 412;  // within 16 px of the owner, below it
  int f = 0;
  do {
    frame();
    ++f;
  } while (LiveBullets(BULLET_KIND_STRAIGHT) < 10 && f < 600);
  while (left->scratch_short > 0 || right->scratch_short > 0) frame();
  std::vector<int> angles;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0) angles.push_back(b.move_angle);
  std::sort(angles.begin(), angles.end());
  const std::vector<int> expected = {96, 136, 176, 216, 256, 256, 296, 336, 376, 416};
  EXPECT_EQ(angles, expected);
  EXPECT_NEAR(left->aim_angle, 256.0, 1e-9);
  // idle again, both swing back to their base angles
  g_player.x = 700;
  for (int i = 0; i < 60; ++i) frame();
  EXPECT_DOUBLE_EQ(left->aim_angle, 416.0);
  EXPECT_DOUBLE_EQ(right->aim_angle, 96.0);
}

// A dying leg of a ceiling walker takes its last leg step before it blows up:
// the back foot still sets the body's rise, and the explosion is where that
// step left it. Area 1's kind 23 and its area-6 sibling, kind 28.
TEST_F(AreaParts, DyingCeilingLegStepsThenExplodes) {
  struct Case {
    int area, kind, rise;
  };
  for (const Case& c : {Case{1, 23, 16}, Case{6, 28, 24}}) {
    SCOPED_TRACE(c.area);
    ResetWorld();
    g_area = (short)c.area;
    Enemy* owner = Owner(c.kind, 300, 150, 0);
    owner->vx = -1.0;
    EnemyPart* foot = AddBackPart(owner, 2, c.kind, -32, 0, 256, nullptr, 4);
    ASSERT_NE(foot, nullptr);
    for (int i = 0; i < 12; ++i) UpdateEnemyPart(foot);
    owner->center_dy = 99;
    foot->state = PART_STATE_DYING;
    UpdateEnemyPart(foot);
    EXPECT_EQ(foot->state, PART_STATE_FREE);
    EXPECT_EQ(owner->center_dy, -TruncToIntSaturated(std::fabs(RotateOffsetX(0, c.rise, 0, foot->swing_angle))));
    int blasts = 0;
    for (const Effect& fx : g_effects)
      if (fx.state != 0 && fx.kind == EFFECT_EXPLOSION_M) {
        ++blasts;
        EXPECT_DOUBLE_EQ(fx.x, foot->x);
        EXPECT_DOUBLE_EQ(fx.y, foot->y);
      }
    EXPECT_EQ(blasts, 1);
  }
}

// Every gun among the area part kinds, by the area it serves, and the one
// bullet (or shootable missile) kind it fires. The player stands at
// (600, 224); each owner is placed where its gun can see the player.
TEST_F(AreaParts, EachAreaPartGunFiresItsOwnBulletKind) {
  struct Case {
    const char* what;
    int area, kind, sub, index;
    bool back;
    double ox, oy;   // the part's offset
    int part_angle;  // spawn angle
    double x, y;     // the owner
    int facing, owner_angle, owner_phase;
    int start;       // set into the part's counter after its set-up (the pod's 100)
    int bullet;      // the kind fired, or -1 for a missile
    int missile;
  };
  const Case cases[] = {
      {"grenade gun", 1, 16, 7, 7, false, 0, -40, 0, 400, 150, 0, 0, 0, 0, BULLET_KIND_HEAVY_LOB, 0},
      {"grenade gun", 6, 16, 7, 7, false, 0, -40, 0, 400, 150, 0, 0, 0, 0, BULLET_KIND_HEAVY_LOB, 0},
      {"rifle", 1, 18, 8, 1, false, 3, -19, 0, 300, 200, 3, 0, 0, 0, BULLET_KIND_STRAIGHT_LARGE, 0},
      {"rifle", 4, 18, 8, 1, false, 3, -19, 0, 300, 200, 3, 0, 0, 0, BULLET_KIND_STRAIGHT_LARGE, 0},
      {"machine gun", 1, 19, 8, 1, false, 3, -19, 0, 300, 200, 3, 0, 0, 0, BULLET_KIND_STRAIGHT_LARGE, 0},
      {"beam cannon", 1, 20, 3, 3, true, -40, -20, 0, 300, 200, 3, 0, 0, 0, BULLET_KIND_LASER, 0},
      {"missile pod", 1, 23, 6, 6, true, 0, 8, 256, 400, 150, 0, 0, 0, 0, -1, MISSILE_KIND_HOMING},
      {"missile pod", 5, 23, 6, 6, true, 0, 8, 256, 400, 150, 0, 0, 0, 0, -1, MISSILE_KIND_HOMING},
      {"hanging turret", 2, 19, 0, 0, false, 0, 16, 0, 600, 100, 0, 0, 0, 0, BULLET_KIND_STRAIGHT, 0},
      {"sweeping turret", 2, 20, 0, 0, true, -23, 11, 256, 590, 100, 0, 0, 0, 0, BULLET_KIND_STRAIGHT, 0},
      {"flier gun", 3, 17, 0, 0, false, 0, 0, 0, 400, 150, 3, 0, 0, 0, BULLET_KIND_SMALL_B, 0},
      {"flier gun", 5, 17, 0, 0, false, 0, 0, 0, 400, 150, 3, 0, 0, 0, BULLET_KIND_SMALL_B, 0},
      {"drone gun", 4, 17, 0, 0, false, 0, 0, 0, 400, 150, 3, 0, 2, 0, BULLET_KIND_SMALL, 0},
      {"opening turret", 4, 28, 0, 0, false, 0, 0, 256, 500, 150, 3, 0, 0, 0, BULLET_KIND_SMALL, 0},
      {"pod", 1, 17, 0, 2, false, 0, 0, 0, 400, 100, 3, 0, 0, 100, BULLET_KIND_ACCEL, 0},
      {"pod", 6, 17, 0, 2, false, 0, 0, 0, 400, 100, 3, 0, 0, 100, BULLET_KIND_ACCEL, 0},
      {"turret gun", 6, 27, 0, 0, false, 0, 0, 512, 700, 200, 0, 512, 0, 0, BULLET_KIND_STRAIGHT, 0},
      {"turret launcher", 6, 27, 2, 2, false, 0, 0, 512, 700, 200, 0, 512, 0, 0, -1, MISSILE_KIND_HOMING},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.what << " of area " << c.area);
    ResetWorld();
    g_area = (short)c.area;
    g_stage_code = (short)((c.area - 1) * 100 + 1);
    Enemy* owner = Owner(c.kind, c.x, c.y, c.facing);
    owner->draw_angle = (int16_t)c.owner_angle;
    owner->phase = (int16_t)c.owner_phase;
    EnemyPart* gun = c.back ? AddBackPart(owner, c.index, c.kind, c.ox, c.oy, c.part_angle, nullptr, c.sub)
                            : AddFrontPartUnwrapped(owner, c.index, c.kind, c.ox, c.oy, c.part_angle, nullptr, c.sub);
    ASSERT_NE(gun, nullptr);
    UpdateEnemyPart(gun);  // set-up
    if (c.start) gun->scratch_short = (int16_t)c.start;
    int bullet = -2, missile = -2;
    for (int f = 0; f < 800 && bullet == -2 && missile == -2; ++f) {
      UpdateEnemyPart(gun);
      for (const EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0) bullet = b.kind;
      for (const Missile& m : g_missiles)
        if (m.state != 0) missile = m.kind;
    }
    if (c.bullet >= 0) {
      EXPECT_EQ(bullet, c.bullet);
      EXPECT_EQ(missile, -2);
    } else {
      EXPECT_EQ(missile, c.missile);
      EXPECT_EQ(bullet, -2);
    }
  }
}

}  // namespace
