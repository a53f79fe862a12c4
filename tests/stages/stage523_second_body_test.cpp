// The second body of the extended last fight: its gauge, how it follows the
// player inside the camera range, the core's star volleys, the orbs' bursts
// and laser turns, the bouncing shot, and its death that beats the boss.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "stage523_room.h"

namespace {

using room523::Frame;

class Stage523Second : public ::testing::Test {
 protected:
  void SetUp() override {
    room523::Start(523, DIFFICULTY_NORMAL, 40, 40, 576, 500);
    g_camera.limit_left = 0;
    g_camera.limit_right = 1152;
    g_boss_counter = 2;
    g_sounds.music_request = 2;
    g_player.invincible_frames = 30000;
  }
  static Enemy* Place(double x = 576) {
    Enemy* e = SpawnEnemy(163, 0, x, 300, 0, 17, 17, 0, 0);
    Frame();
    return e;
  }
  static EnemyPart* Core(Enemy* e) { return BackPart(e, 0); }
};

TEST_F(Stage523Second, FirstFrameFillsTheGaugeAnew) {
  g_boss_hp_total = 31999;
  Enemy* e = Place();
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_hp_total, 45000);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(e->back_part_count, 1);
  EXPECT_EQ(e->front_part_count, 4);
  EXPECT_EQ(FrontPart(e, 2)->frame, 4);
  EXPECT_EQ(g_boss_hp, 0);  // the gauge counts it from its second frame
  Frame();
  EXPECT_EQ(g_boss_hp, 45000);
}

TEST_F(Stage523Second, FollowsThePlayerButStays192PxInsideTheCameraRange) {
  struct Case {
    double player_x, start_x, target;
  } cases[] = {{0, 800, 288}, {2000, 400, 960}, {-900, 600, 192}};
  for (const Case& c : cases) {
    room523::Start(523, DIFFICULTY_NORMAL, 40, 40, c.player_x, 500);
    g_camera.limit_left = 0;
    g_camera.limit_right = 1152;
    Enemy* e = Place(c.start_x);
    double peak = 0;
    const double dir = c.target > c.start_x ? 1 : -1;
    for (int f = 0; f < 600; ++f) {
      Core(e)->timer = 0;  // keep the weapons quiet
      FrontPart(e, 0)->timer = 0;
      FrontPart(e, 1)->timer = 0;
      Frame();
      peak = std::max(peak, std::fabs(e->vx));
      EXPECT_LE(dir * (e->x - c.target), 1e-6) << c.player_x << " overshoot at " << f;
    }
    EXPECT_NEAR(e->x, c.target, 2.0) << c.player_x;
    EXPECT_LE(peak, 6.4);
  }
}

TEST_F(Stage523Second, CoreVolleysAlternateFourAndEightShots) {
  Enemy* e = Place();
  EnemyPart* core = Core(e);
  core->timer = ScaleByDifficulty(288, 2);
  Frame();
  EXPECT_EQ(core->scratch_short, 1);
  EXPECT_EQ(core->scratch_int[0], 282);
  EXPECT_EQ(core->scratch_int[2], 0);
  EXPECT_EQ(core->offset_y, 0.8);  // steps of a plain 0.8
  Frame(39);
  EXPECT_EQ(core->offset_y, 32.0);  // out in 40 frames
  Frame(23);
  EXPECT_EQ(enemy_rig::LiveBullets(21), 0);
  Frame();
  ASSERT_EQ(enemy_rig::LiveBullets(21), 4);
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == 21) {
      EXPECT_EQ(b.move_angle % 256, 128);
      EXPECT_EQ(b.speed, ScaleSpeedByDifficulty(2.8, 0));
    }
  Frame(24);
  EXPECT_EQ(core->scratch_short, 0);
  Frame();
  EXPECT_EQ(core->offset_y, 32.0 - 0.8);  // and back in by the same steps
  ResetAllEnemyBullets();
  core->timer = ScaleByDifficulty(282, 2);
  Frame(1 + 40 + 24);
  EXPECT_EQ(enemy_rig::LiveBullets(21), 8);
}

TEST_F(Stage523Second, OrbBurstsThreeTimesThenHandsTheTurnToItsLaser) {
  Enemy* e = Place();
  EnemyPart* orb = FrontPart(e, 0);
  EnemyPart* laser = FrontPart(e, 2);
  for (int turn = 1; turn <= 3; ++turn) {
    ResetAllEnemyBullets();
    Core(e)->timer = 0;
    orb->alpha = 0;  // dark again, as after its fade
    orb->timer = 1000;
    Frame();
    EXPECT_EQ(orb->scratch_short, 1) << turn;
    int f = 0;
    while (orb->scratch_short != 0 && f < 200) {
      Core(e)->timer = 0;
      Frame();
      ++f;
    }
    EXPECT_EQ(orb->scratch_int[2], 8) << turn;
    // 16 frames of glowing up, 33 at full glow, then a shot every k frames.
    EXPECT_EQ(f, 46 + 8 * ScaleByDifficulty(6, 2)) << turn;
  }
  orb->timer = 1000;
  Core(e)->timer = 0;
  Frame();
  EXPECT_EQ(orb->scratch_short, 0);
  EXPECT_EQ(orb->scratch_int[3], 0);
  EXPECT_EQ(laser->scratch_short, 159);
  ASSERT_NE(room523::FindBullet(BULLET_KIND_LASER), nullptr);
  Frame(200);
  EXPECT_LT(orb->timer, 50);  // its clock waited for the laser
  EXPECT_EQ(laser->scratch_short, 0);
}

TEST_F(Stage523Second, ClocksStandStillWhileThePlayerIsDead) {
  Enemy* e = Place();
  g_player.death_counter = 4;
  Frame(500);
  EXPECT_EQ(Core(e)->scratch_short, 0);
  EXPECT_EQ(FrontPart(e, 0)->scratch_short, 0);
  EXPECT_LE(Core(e)->timer, 2);
}

TEST_F(Stage523Second, BouncingShotStaysInItsBoxPausesOnAHitAndVanishes) {
  g_camera.x = -130;  // the box is in view
  g_camera.y = -100;
  EnemyBullet* b = SpawnEnemyBullet(21, 1, 1, 0, 0, 900, 500, 8.0, 32, 64.0, 0.0);
  ASSERT_NE(b, nullptr);
  int bounces_seen = 0, f = 0;
  while (b->state == BULLET_STATE_FLYING || b->state == BULLET_STATE_NEW) {
    g_player.x = -1000;  // out of reach
    Frame();
    EXPECT_GE(b->x, 166.0);
    EXPECT_LE(b->x, 986.0);
    EXPECT_GE(b->y, 134.0);
    EXPECT_LE(b->y, 538.0);
    bounces_seen = b->param;
    if (++f > 2000) break;
  }
  EXPECT_EQ(b->state, 4);
  EXPECT_EQ(bounces_seen, 5);

  EnemyBullet* c = SpawnEnemyBullet(21, 1, 1, 0, 0, 500, 300, 2.0, 0, 64.0, 0.0);
  Frame();
  c->state = BULLET_STATE_VANISHING;  // what a hit on the player does
  Frame();
  const double x = c->x;
  Frame(127);
  EXPECT_EQ(c->state, BULLET_STATE_VANISHING);
  EXPECT_EQ(c->x, x);
  EXPECT_EQ(c->alpha, 128);
  Frame();
  EXPECT_EQ(c->state, BULLET_STATE_FLYING);
  Frame(2);
  EXPECT_GT(c->x, x);
}

TEST_F(Stage523Second, DeathExplodesInPlaceAndBeatsTheBoss) {
  Enemy* e = Place();
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  Frame();
  EXPECT_EQ(FrontPart(e, 2)->state, PART_STATE_FREE);  // the lasers go at once
  EXPECT_EQ(FrontPart(e, 0)->state, PART_STATE_DYING);  // the orbs work on
  int f = 1;
  while (e->state == ENEMY_STATE_DYING && f < 200) {
    Frame();
    ++f;
  }
  EXPECT_EQ(f, 65);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.target_left, 128.0);
}

}  // namespace
