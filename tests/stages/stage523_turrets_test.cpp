// The wall turrets of the last boss room: the fight clock, the warning and
// opening, the weapon choice and its rand calls, each weapon's attack, the
// shell with its fire blast, the wreck and its rebuilding.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "platform/crt.h"
#include "stage523_room.h"
#include "world/rooms.h"

namespace {

using room523::Frame;

class Stage523Turret : public ::testing::Test {
 protected:
  // Every test starts a fresh room with the player at (500, 300). The fight flag at -1 keeps the
  // turrets shut until a test sets it to 1, the ring clock is at 256, and stage var 4 at 0 means
  // the first body still stands.
  void SetUp() override {
    room523::Start(523, DIFFICULTY_NORMAL, 40, 40, 500, 300);
    g_stage_vars[0] = -1;
    g_stage_vars[2] = 256;
    g_stage_vars[4] = 0;
    g_sounds.music_request = 2;
  }
  // An upper turret (map y below 288), after its first frame.
  static Enemy* Place(double y = 200) {
    // The first frame moves the turret from map x 100 to 116 and sets its fight clock from its
    // height: 1520 at y 200, 520 at y 300.
    Enemy* e = SpawnEnemy(34, 0, 100, y, 0, 3, 6, 1, 0);
    Frame();
    return e;
  }
  // Opens the turret on the next frame with weapon w, then lets the
  // weapon move out.
  static void OpenWith(Enemy* e, int w) {
    g_stage_vars[0] = 1;
    // With the fight flag on and the clock at 1680, the very next frame opens the turret (phase
    // -1) without the 160-frame wait of a fresh clock.
    e->timer_b = 1680;
    Frame();
    ASSERT_EQ(e->phase, -1);
    // The clocks go by weapon index: 0 twin gun, 1 gun, 2 laser, 3 shell. The attack tests below
    // use the same numbers through ScaleByDifficulty(n, 2).
    static const int kIntervals[4] = {120, 96, 72, 112};
    // Overwriting the weapon that rand picked, and its clock, makes each test use one known
    // weapon.
    e->anim_timer = w;
    e->timer_a = kIntervals[w];
    Frame(20);
    ASSERT_EQ(e->phase, 0);
  }
};

TEST_F(Stage523Turret, StaysShutUntilTheFightThenWarnsAndOpens) {
  Enemy* e = Place();
  EXPECT_EQ(e->x, 116);
  EXPECT_EQ(e->timer_b, 1520);
  EXPECT_EQ(e->back_part_count, 5);
  EXPECT_EQ(Place(300)->timer_b, 520);
  // Before the fight flag, even 2000 frames leave the clock untouched and the turret hidden (frame
  // -1) with no collision.
  Frame(2000);
  EXPECT_EQ(e->phase, -2);
  EXPECT_EQ(e->timer_b, 1520);
  EXPECT_EQ(e->frame, -1);
  EXPECT_EQ(e->collision_mode, COLLISION_NONE);

  g_stage_vars[0] = 1;
  int warned = -1, opened = -1;
  // GameRandCount tallies rand calls. With the gauge not below half, the opening frame makes
  // exactly one call, which picks a weapon from 0 to 2.
  const unsigned long long before = GameRandCount();
  for (int f = 1; f <= 200 && opened < 0; ++f) {
    Frame();
    if (warned < 0 && e->frame >= 0) warned = f;
    if (e->phase == -1) opened = f;
  }
  // The warning shows at frame 41 and the opening comes at 161, so the warning runs 120 frames
  // ahead of the opening.
  EXPECT_EQ(warned, 41);
  EXPECT_EQ(opened, 161);
  EXPECT_EQ(GameRandCount() - before, 1u);  // the gauge is not below half
  EXPECT_LT(e->anim_timer, 3);
  EXPECT_EQ(e->hp, 500);
  EXPECT_EQ(e->collision_mode, COLLISION_CONTACT_AND_SHOTS);
  // The chosen weapon moves out in 20 frames.
  Frame(19);
  EXPECT_EQ(e->phase, -1);
  Frame();
  EXPECT_EQ(e->phase, 0);
}

TEST_F(Stage523Turret, ShellGunOnlyWhenTheGaugeIsBelowHalf) {
  Enemy* e = Place();
  g_stage_vars[0] = 1;
  bool shell = false;
  // Here the total and the gauge are both 0, which counts as not below half. Each seed replays the
  // choice from phase -2 with the clock at 1680, and none of them picks the shell.
  for (int seed = 1; seed <= 40; ++seed) {
    GameSrand(seed);
    e->phase = -2;
    e->timer_b = 1680;
    Frame();
    EXPECT_LT(e->anim_timer, 3) << seed;
  }
  // Once the total is 1000 and the gauge sums to 0, the gauge is below half, so some seed should
  // pick the shell (weapon 3).
  g_boss_hp_total = 1000;
  for (int seed = 1; seed <= 40; ++seed) {
    GameSrand(seed);
    e->phase = -2;
    e->timer_b = 1680;
    g_boss_hp = 0;  // the frame sums it anew: below half
    Frame();
    shell = shell || e->anim_timer == 3;
  }
  EXPECT_TRUE(shell);
}

TEST_F(Stage523Turret, GunFiresOncePerIntervalAndHoldsWhileThePlayerIsDead) {
  Enemy* e = Place();
  OpenWith(e, 1);
  const int interval = ScaleByDifficulty(96, 2);
  int fired = -1;
  for (int f = 1; f <= 400 && fired < 0; ++f) {
    Frame();
    if (room523::FindBullet(BULLET_KIND_STRAIGHT_LARGE)) fired = f;
  }
  EXPECT_EQ(fired, interval);
  EXPECT_EQ(e->phase, 0);
  const EnemyBullet* b = room523::FindBullet(BULLET_KIND_STRAIGHT_LARGE);
  EXPECT_EQ(b->speed, ScaleSpeedByDifficulty(3.0, 0));
  // Recoil on the gun piece (back part 2) shows that the shot came from this turret.
  EXPECT_GT(BackPart(e, 2)->recoil, 0.0);

  ResetAllEnemyBullets();
  // While the player is dead, the gun's clock stands still, so no shot comes even 50 frames past
  // the interval.
  g_player.death_counter = 3;
  Frame(interval + 50);
  EXPECT_EQ(room523::FindBullet(BULLET_KIND_STRAIGHT_LARGE), nullptr);
}

TEST_F(Stage523Turret, TwinGunFansThreeShotsPerPiece) {
  Enemy* e = Place();
  OpenWith(e, 0);
  // The extra frame moves the turret past the shot frame into its attack phase 1.
  Frame(ScaleByDifficulty(120, 2) + 1);
  ASSERT_EQ(e->phase, 1);
  Frame(120);
  // Each twin piece (back parts 0 and 1) fires a fan of three, six bullets in all.
  EXPECT_EQ(enemy_rig::LiveBullets(BULLET_KIND_SMALL), 6);
  EXPECT_EQ(BackPart(e, 0)->scratch_int[2], 3);
  EXPECT_EQ(BackPart(e, 1)->scratch_int[2], 3);
  Frame(80);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(BackPart(e, 0)->scratch_real[0], 0.0);  // swung back
}

TEST_F(Stage523Turret, LaserAimsThenFiresTheThickBeam) {
  Enemy* e = Place();
  OpenWith(e, 2);
  Frame(ScaleByDifficulty(72, 2));
  ASSERT_EQ(e->phase, 1);
  EnemyPart* laser = BackPart(e, 3);
  EXPECT_EQ(laser->scratch_short, 189);
  const EnemyBullet* aim = room523::FindBullet(BULLET_KIND_LASER);
  ASSERT_NE(aim, nullptr);
  EXPECT_EQ(aim->param, 0);
  EXPECT_EQ(aim->owner_part, laser);
  Frame(100);
  EXPECT_EQ(laser->scratch_int[3], 1);
  bool thick = false;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_LASER && b.param != 0) thick = true;
  EXPECT_TRUE(thick);
  Frame(95);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(laser->scratch_int[3], 0);
}

TEST_F(Stage523Turret, ShellStopsAtThePlayersDistanceAndLeavesAFireBlast) {
  Enemy* e = Place();
  OpenWith(e, 3);
  g_player.invincible_frames = 9999;  // the shell flies through the player
  Frame(ScaleByDifficulty(112, 2) + 1);
  EnemyBullet* shell = room523::FindBullet(23);
  ASSERT_NE(shell, nullptr);
  const double x0 = shell->origin_x;
  // The shell's limit is its flight distance. With the turret near x 116 and the player at x 500,
  // it comes out above 300.
  const double limit = shell->limit;
  EXPECT_GT(limit, 300.0);
  EXPECT_EQ(shell->damage, 90);
  int f = 0;
  while (shell->state == BULLET_STATE_FLYING && f < 400) {
    Frame();
    ++f;
  }
  // The shell's scratch_real is the distance it has flown, and the shell stops once that reaches
  // the limit.
  EXPECT_NEAR(shell->scratch_real, limit, 1.0);
  EXPECT_NEAR(std::hypot(shell->x - x0, shell->y - shell->origin_y), limit, 3.0);
  Frame(2);
  EnemyBullet* blast = room523::FindBullet(24);
  ASSERT_NE(blast, nullptr);
  // The fire blast starts with a hit radius of 78 and shrinks to 50 within three frames. It turns
  // harmless after 40 more frames and is freed 20 frames after that.
  EXPECT_EQ(blast->hit_radius[0], 78);
  EXPECT_EQ(blast->damage, 90);
  Frame(3);
  EXPECT_EQ(blast->hit_radius[0], 50);
  Frame(40);
  EXPECT_EQ(blast->harmful, 0);
  Frame(20);
  EXPECT_EQ(blast->state, BULLET_STATE_FREE);
}

TEST_F(Stage523Turret, WreckIsRebuiltAwayFromThePlayerAndGoesWithTheBody) {
  Enemy* e = Place();
  OpenWith(e, 1);
  e->state = ENEMY_STATE_KILLED;
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  EXPECT_EQ(e->frame, -1);
  // The player stands on the wreck: no rebuilding.
  g_player.x = e->x;
  g_player.y = e->y + 14;
  Frame(400);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  g_player.x = 500;
  g_player.y = 300;
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->phase, -2);
  EXPECT_EQ(e->timer_b, 1520);

  // After the first body dies, the turret is killed and then freed on the frame after.
  g_stage_vars[4] = 1;  // the first body died
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

TEST_F(Stage523Turret, CheckpointRemovesTheTurret) {
  // At checkpoint 2 the first frame removes the turret outright.
  g_progress.checkpoint_index = 2;
  Enemy* e = Place();
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

}  // namespace
