// The stage-406 boss in a tall empty room, run through the enemy frame:
// its entry, the dives, the side guns, the pods and their missiles, the
// death.
#include <gtest/gtest.h>

#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

// 36 x 32 cells, floor top at row 30 (y 960).
std::vector<std::string> TallRoom() {
  std::vector<std::string> rows(32, std::string(36, '.'));
  rows[30] = rows[31] = std::string(36, '#');
  return rows;
}

class Stage406Boss : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(TallRoom(), 576.0, 928.0);
    g_area = 5;
    g_stage_code = 406;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_camera.x = -128.0;  // the view: x 128..1024, y 560..1008
    g_camera.y = -560.0;
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    GameSrand(1);
  }

  static Enemy* SpawnBoss(double x = 560.0, double y = 96.0) {
    Enemy* e = SpawnEnemy(128 + 30, 0, x, y, 0, 17, 3, 1, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
      for (int m = 0; m < MISSILE_POOL_SIZE; ++m)
        if (g_missiles[m].state != 0) UpdateMissile(&g_missiles[m]);
    }
  }
  static EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }
  static EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }
  // Runs until the body has settled into its hover (phase 0).
  static void Arrive(Enemy* e) {
    Run(e);
    for (int i = 0; i < 400 && e->phase != 0; ++i) Run(e);
    ASSERT_EQ(e->phase, 0);
  }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Stage406Boss, BeatenBossLeavesAtOnce) {
  SetAreaFlag(1);
  Enemy* e = SpawnBoss();
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp_total, 0);
  EXPECT_EQ(g_sounds.music_request, 0);
}

TEST_F(Stage406Boss, FallsInBrakesAndHovers) {
  Enemy* e = SpawnBoss();
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->x, 576.0);
  EXPECT_EQ(e->back_part_count, 4);
  EXPECT_EQ(e->front_part_count, 2);
  const int variants[4] = {4, 1, 0, 5};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(Back(e, i)->frame, variants[i]);
    EXPECT_EQ(Back(e, i)->brightness, 192);
  }
  EXPECT_EQ(Front(e, 0)->frame, 3);
  EXPECT_EQ(Front(e, 1)->frame, 2);
  // the parts only set themselves up in the body's first frame
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Back(e, i)->placed, 0) << i;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Front(e, i)->placed, 0) << i;
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 14000);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(e->phase, -2);

  int frames = 0;
  while (e->phase == -2 && frames < 200) Run(e), ++frames;
  EXPECT_EQ(e->phase, -1);
  EXPECT_GE(e->y, 544.0);
  EXPECT_EQ(g_boss_hp, 14000);
  while (e->phase == -1 && frames < 400) Run(e), ++frames;
  EXPECT_EQ(e->phase, 0);
  // the hover settles 224 px above the player's head
  Run(e, 400);
  EXPECT_NEAR(e->x, 576.0, 40.0);
  EXPECT_NEAR(e->y, GetPlayerHitPointY(2) - 224.0, 40.0);
  EXPECT_EQ(g_boss_hp_total, 14000);  // counted once
}

TEST_F(Stage406Boss, SideGunsFireThreeShotBurstsOnlyInTheHover) {
  Enemy* e = SpawnBoss();
  Arrive(e);
  EnemyPart* gun = Back(e, 2);
  ASSERT_EQ(gun->frame, 0);
  // the guns wait out the hold-off of the entry first
  e->timer_c = 5;
  gun->timer = 500;
  Back(e, 1)->timer = 500;
  Run(e);
  EXPECT_EQ(Live(BULLET_KIND_ACCEL), 0);
  e->timer_c = 0;
  Run(e);
  ASSERT_EQ(Live(BULLET_KIND_ACCEL), 6);  // both guns at once
  double angles[3];
  int n = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_ACCEL && n < 3) angles[n++] = b.move_angle;
  const double aim = Back(e, 1)->aim_angle;
  EXPECT_EQ(angles[0], (short)WrapAngleReal(aim - 80));
  EXPECT_EQ(angles[1], (short)WrapAngleReal(aim + 80));
  EXPECT_EQ(angles[2], (short)aim);
  EXPECT_EQ(Back(e, 1)->recoil, 6.0 - 0.5);

  // a dive stops them
  ResetAllEnemyBullets();
  e->phase = 3;
  gun->timer = 500;
  Back(e, 1)->timer = 500;
  Run(e);
  EXPECT_EQ(Live(BULLET_KIND_ACCEL), 0);
}

TEST_F(Stage406Boss, LaserDiveChargesAimsAndSweeps) {
  Enemy* e = SpawnBoss();
  Arrive(e);
  e->awake_timer = 750;
  e->timer_b = 0;
  Run(e);
  EXPECT_EQ(e->phase, 1);
  EXPECT_EQ(e->timer_b, 1);
  int frames = 0;
  while (e->phase == 1 && frames < 300) Run(e), ++frames;
  ASSERT_EQ(e->phase, 2);
  EnemyPart* turret = Back(e, 3);
  EXPECT_EQ(turret->scratch_int[0], 2);  // it counted once already
  EXPECT_EQ(e->ref_y, 736.0);
  // 8 frames of charging (the dive's first one included), then the thin beam
  int thin_at = -1, wide_at = -1;
  for (int f = 0; f < 400; ++f) {
    Run(e);
    for (const EnemyBullet& b : g_enemy_bullets) {
      if (b.state == 0 || b.kind != BULLET_KIND_LASER) continue;
      if (b.param == 0 && thin_at < 0) thin_at = f;
      if (b.param == 48 && wide_at < 0) wide_at = f;
    }
    if (turret->scratch_int[0] == 0) break;
  }
  EXPECT_EQ(thin_at, 6);
  EXPECT_EQ(wide_at - thin_at, 132);
  EXPECT_EQ(turret->scratch_short, 0);
  Run(e);
  EXPECT_EQ(e->phase, 0);
}

TEST_F(Stage406Boss, PodDiveEndsInABarrageOfMissiles) {
  Enemy* e = SpawnBoss();
  Arrive(e);
  e->awake_timer = 750;
  e->timer_b = 1;
  Run(e);
  EXPECT_EQ(e->phase, 11);
  int frames = 0;
  while (e->phase != 13 && frames < 600) Run(e), ++frames;
  ASSERT_EQ(e->phase, 13);
  EXPECT_NEAR(e->x, 576.0, 1.0);
  EXPECT_NEAR(e->y, 896.0, 1.0);
  // 32 frames of waiting, the pods open, then nine missiles each
  std::vector<int> params;
  for (int f = 0; f < 400 && e->phase == 13; ++f) {
    Run(e);
    for (int m = 0; m < MISSILE_POOL_SIZE; ++m)
      if (g_missiles[m].state != 0 && g_missiles[m].age == 1) params.push_back(g_missiles[m].param);
  }
  EXPECT_EQ(e->phase, 0);
  int right = 0, left = 0;
  for (int p : params) (p > 0 ? right : left) += 1;
  EXPECT_EQ(right, 9);
  EXPECT_EQ(left, 9);
}

// A pod takes one step a frame: the frame it has opened does not count yet,
// and the frame of its last count does not turn it back yet.
TEST_F(Stage406Boss, PodStepsHandOnInTheNextFrame) {
  Enemy* e = SpawnBoss();
  Arrive(e);
  EnemyPart* pod = Front(e, 1);  // the right pod opens to 0
  ASSERT_EQ(pod->frame, 2);
  pod->scratch_short = 1;
  pod->scratch_real[0] = 8.0;  // one turn from open
  Run(e);
  EXPECT_EQ(pod->scratch_short, 2);
  EXPECT_EQ(pod->scratch_real[0], 0.0);
  EXPECT_EQ(pod->scratch_int[0], 0);
  Run(e);
  EXPECT_EQ(pod->scratch_int[0], 1);
  pod->scratch_int[0] = ScaleByDifficulty(40, 2) - 1;
  Run(e);
  EXPECT_EQ(pod->scratch_short, 3);
  EXPECT_EQ(pod->scratch_real[0], 0.0);
  Run(e);
  EXPECT_EQ(pod->scratch_real[0], 8.0);
}

TEST_F(Stage406Boss, MissileBurstsIntoAnAimedShotUnlessShotDown) {
  struct Case {
    int hp;
    int shots;
  } cases[] = {{200, 1}, {0, 0}};
  for (const Case& c : cases) {
    ResetAllMissiles();
    ResetAllEnemyBullets();
    Missile* m = SpawnMissile(8, -3, 576.0, 700.0, 768.0);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->speed, 6.0);
    EXPECT_EQ(m->scratch_real[1], 0.75);
    EXPECT_EQ(m->hits_terrain, 0);
    if (c.hp <= 0) {
      m->hp = 0;
      m->state = MISSILE_STATE_DESTROYED;
    } else {
      for (int f = 0; f < 200 && m->state != MISSILE_STATE_DESTROYED; ++f) UpdateMissile(m);
      ASSERT_EQ(m->state, MISSILE_STATE_DESTROYED);
      // 12 frames cruising, then ScaleByDifficulty(80) + 1 slowing
      EXPECT_EQ(m->age, 1 + 12 + ScaleByDifficulty(80, 2) + 1);
      EXPECT_EQ(m->speed, 0.75);
    }
    const unsigned long long rands = GameRandCount();
    UpdateMissile(m);
    EXPECT_EQ(GameRandCount() - rands, 1u);
    EXPECT_EQ(m->state, MISSILE_STATE_FREE);
    EXPECT_EQ(Live(BULLET_KIND_AREA_A), c.shots);
  }
}

TEST_F(Stage406Boss, KilledBodyExplodesForTwoSecondsThenOpensTheWay) {
  Enemy* e = SpawnBoss();
  Arrive(e);
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  // the guns, pods and plate vanish, the turret stays
  Run(e);
  EXPECT_EQ(Back(e, 1)->state, PART_STATE_FREE);
  EXPECT_EQ(Front(e, 0)->state, PART_STATE_FREE);
  EXPECT_NE(Back(e, 3)->state, PART_STATE_FREE);
  int frames = 1;
  while (e->state == ENEMY_STATE_DYING && frames < 200) Run(e), ++frames;
  EXPECT_EQ(frames, 120);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.shake_duration, 64);
}

}  // namespace
