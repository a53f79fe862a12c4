// The stage-412 boss over a flat floor, run through the enemy frame: its
// chase, the alternating launcher and arm attacks on the shrinking interval,
// the cannon's fans, the hatch, the hand missiles and the crash.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

// 60 x 24 cells, floor top at row 22 (y 704).
std::vector<std::string> Hall() {
  std::vector<std::string> rows(24, std::string(60, '.'));
  rows[22] = rows[23] = std::string(60, '#');
  return rows;
}

class Stage412Boss : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(Hall(), 960.0, 672.0);
    g_area = 5;
    g_stage_code = 412;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_camera.x = -512.0;  // the view: x 512..1408, y 288..736
    g_camera.y = -288.0;
    g_camera.limit_left = 0.0;
    g_camera.limit_right = 1920.0;
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    g_frame_count = 0;
    GameSrand(1);
  }

  static Enemy* SpawnBoss(double x = 960.0, double y = 400.0) {
    Enemy* e = SpawnEnemy(64 + 30, 0, x, y, 0, 30, 12, 1, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
      for (int m = 0; m < MISSILE_POOL_SIZE; ++m)
        if (g_missiles[m].state != 0) UpdateMissile(&g_missiles[m]);
      g_frame_count += 1;
    }
  }
  static EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }
  static EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }
  static int NewMissiles(int kind) {
    int n = 0;
    for (const Missile& m : g_missiles) n += m.state != 0 && m.kind == kind && m.age == 1;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Stage412Boss, BeatenBossLeavesAtOnce) {
  SetAreaFlag(4);
  Enemy* e = SpawnBoss();
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_sounds.music_request, 0);
}

TEST_F(Stage412Boss, BuildsItsArmsAndChasesInsideTheLimits) {
  Enemy* e = SpawnBoss();
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->back_part_count, 13);
  EXPECT_EQ(e->front_part_count, 1);
  // the arms are chains: each joint hangs on the one before
  for (int i : {6, 7, 8, 10, 11, 12}) EXPECT_EQ(Back(e, i)->parent, Back(e, i - 1));
  EXPECT_EQ(Back(e, 5)->parent, nullptr);
  EXPECT_EQ(Back(e, 9)->parent, nullptr);
  EXPECT_EQ(Back(e, 8)->scratch_int[0], 4);
  EXPECT_EQ(Back(e, 9)->scratch_int[0], 1);
  // the parts only set themselves up in the body's first frame
  for (int i = 0; i < 13; ++i) EXPECT_EQ(Back(e, i)->placed, 0) << i;
  EXPECT_EQ(Front(e, 0)->placed, 0);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 16000);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(e->timer_a, 48 * (13 - DIFFICULTY_NORMAL));

  // the player far right: it follows, but stops 448 px inside the limit
  g_player.x = 1900.0;
  Front(e, 0)->timer = -100000;  // keep the cannon quiet
  Back(e, 2)->timer = -100000;   // and the hatch
  Run(e, 600);
  EXPECT_NEAR(e->x, 1920.0 - 448.0, 1.0);
  EXPECT_EQ(g_boss_hp, 16000);
  EXPECT_EQ(g_boss_hp_total, 16000);
}

TEST_F(Stage412Boss, LaunchersThenArmsOnAShrinkingInterval) {
  Enemy* e = SpawnBoss();
  Run(e);
  Front(e, 0)->timer = -100000;
  Back(e, 2)->timer = -100000;
  // attacks: who fires and how long after the previous one ended
  std::vector<int> kinds, waits;
  int idle = 0;
  for (int f = 0; f < 4000 && kinds.size() < 5; ++f) {
    const bool was_busy = Back(e, 3)->scratch_short > 0 || Back(e, 8)->scratch_short > 0;
    Run(e);
    const bool launchers = Back(e, 3)->scratch_short > 0 && Back(e, 4)->scratch_short > 0;
    const bool hands = Back(e, 8)->scratch_short > 0 && Back(e, 12)->scratch_short > 0;
    if (!was_busy && (launchers || hands)) {
      kinds.push_back(launchers ? 8 : 9);
      waits.push_back(idle);
    }
    idle = (launchers || hands) ? 0 : idle + 1;
  }
  ASSERT_EQ(kinds.size(), 5u);
  EXPECT_EQ(kinds, (std::vector<int>{8, 9, 8, 9, 8}));
  const int d = DIFFICULTY_NORMAL;
  EXPECT_EQ(waits[1], 48 * (13 - d));
  EXPECT_EQ(waits[2], 40 * (13 - d));
  EXPECT_EQ(waits[3], 40 * (13 - d));
  EXPECT_EQ(waits[4], 32 * (13 - d));
  EXPECT_EQ(e->timer_b, 9);
}

TEST_F(Stage412Boss, LauncherAndHandMissileVolleys) {
  Enemy* e = SpawnBoss();
  Run(e);
  Front(e, 0)->timer = -100000;
  Back(e, 2)->timer = -100000;
  const int n = ScaleByDifficulty(24, 2);
  // launchers start extended: the frame of the order finds them out and they
  // count from the next, so the first missile comes at the count of 2n
  Back(e, 3)->scratch_short = 1;
  std::vector<int> at, params;
  for (int f = 1; f <= 6 * n; ++f) {
    Run(e);
    for (const Missile& m : g_missiles)
      if (m.state != 0 && m.age == 1 && m.kind == 8) at.push_back(f), params.push_back(m.param);
  }
  EXPECT_EQ(at, (std::vector<int>{2 * n, 3 * n, 4 * n}));
  EXPECT_EQ(params, (std::vector<int>{3, 2, 1}));
  EXPECT_EQ(Back(e, 3)->scratch_int[0], 0);  // retracted and ready again

  ResetAllMissiles();
  Back(e, 12)->scratch_short = 1;
  std::vector<double> speeds;
  for (int f = 0; f < 4 * n; ++f) {
    Run(e);
    for (const Missile& m : g_missiles)
      if (m.state != 0 && m.age == 1 && m.kind == 9) speeds.push_back(m.speed);
  }
  EXPECT_EQ(speeds, (std::vector<double>{6.0, 4.5, 3.0}));
  EXPECT_EQ(Back(e, 12)->scratch_short, 0);
}

TEST_F(Stage412Boss, HandMissileBurstsIntoEightShotsUnlessShotDown) {
  for (int hp : {400, 0}) {
    ResetAllMissiles();
    ResetAllEnemyBullets();
    Missile* m = SpawnMissile(9, 1, 900.0, 500.0, 0.0);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->hp, 400);
    EXPECT_EQ(m->size, 48.0);
    if (hp == 0) {
      m->hp = 0;
      m->state = MISSILE_STATE_DESTROYED;
    }
    for (int f = 0; f < 200 && m->state != MISSILE_STATE_FREE; ++f) UpdateMissile(m);
    EXPECT_EQ(m->state, MISSILE_STATE_FREE);
    EXPECT_EQ(Live(BULLET_KIND_AREA_B), hp > 0 ? 8 : 0);
  }
}

TEST_F(Stage412Boss, CannonFiresThreeFansAndHoldsTheBody) {
  Enemy* e = SpawnBoss();
  Run(e);
  Back(e, 2)->timer = -100000;
  EnemyPart* cannon = Front(e, 0);
  cannon->timer = ScaleByDifficulty(960, 2);
  Run(e);
  ASSERT_EQ(cannon->scratch_short, 1);
  g_player.x = 1500.0;  // the body would follow, but not while the cannon fires
  const double x0 = e->x;
  int frames = 0;
  while (cannon->scratch_short != 0 && frames < 400) Run(e), ++frames;
  EXPECT_EQ(Live(BULLET_KIND_STRAIGHT_BIG), 9);
  EXPECT_NEAR(e->x, x0, 0.5);
}

// A step that ends hands on in the next frame: the cannon's last fan and the
// hatch's release count no idle frame yet, and the launcher's last count
// does not retract it yet, though its aim already turns back to rest.
TEST_F(Stage412Boss, StepsThatEndHandOnInTheNextFrame) {
  Enemy* e = SpawnBoss();
  Run(e);
  EnemyPart* cannon = Front(e, 0);
  EnemyPart* hatch = Back(e, 2);
  EnemyPart* launcher = Back(e, 4);
  Run(e);
  cannon->scratch_short = 1;
  cannon->frame = 5;
  cannon->scratch_int[0] = ScaleByDifficulty(32, 2) - 1;
  cannon->scratch_int[1] = 48;  // the last fan
  cannon->scratch_int[2] = 8;
  cannon->timer = 0;
  hatch->scratch_short = 1;
  hatch->frame = 9;
  hatch->scratch_int[2] = ScaleByDifficulty(32, 2) - 1;  // it releases now
  hatch->timer = 0;
  launcher->scratch_short = 5 * ScaleByDifficulty(24, 2) - 1;
  launcher->scratch_int[0] = 1;  // firing, extended
  // the player far right: the attack holds the aim at the near end of its
  // arc, the rest angle lies 64 steps on
  g_player.x = 1500.0;
  launcher->aim_angle = launcher->draw_angle = WrapAngleReal(e->draw_angle + 128.0);
  Run(e);
  EXPECT_EQ(cannon->scratch_short, 0);
  EXPECT_EQ(cannon->scratch_int[2], 0);
  EXPECT_EQ(hatch->scratch_short, 0);
  EXPECT_EQ(hatch->scratch_int[2], 0);
  EXPECT_EQ(launcher->scratch_short, 0);
  EXPECT_EQ(launcher->scratch_int[0], 2);
  EXPECT_EQ(launcher->offset_y, 104.0);
  EXPECT_NEAR(launcher->aim_angle, WrapAngleReal(e->draw_angle + 128.0) + 6.4, 1e-9);
  Run(e);
  EXPECT_EQ(cannon->scratch_int[2], 1);
  EXPECT_EQ(hatch->scratch_int[2], 1);
  EXPECT_EQ(launcher->offset_y, 102.0);
}

TEST_F(Stage412Boss, HatchWaitsWhileFourWalkersAreOut) {
  Enemy* e = SpawnBoss();
  Run(e);
  Front(e, 0)->timer = -100000;
  EnemyPart* hatch = Back(e, 2);
  g_enemy_census[5].previous = 4;
  const int t = hatch->timer;
  Run(e, 50);
  EXPECT_EQ(hatch->timer, t);
  EXPECT_EQ(hatch->scratch_short, 0);
}

TEST_F(Stage412Boss, KilledInTheAirItFallsThenBurnsOnTheGround) {
  Enemy* e = SpawnBoss();
  Run(e);
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  int frames = 0;
  while (e->airborne && frames < 300) Run(e), ++frames;
  ASSERT_FALSE(e->airborne);
  EXPECT_NEAR(e->y, 704.0, 4.0);  // its box bottom is gone: the centre lands on the floor
  while (e->state == ENEMY_STATE_DYING && frames < 600) Run(e), ++frames;
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_camera.target_left, 128.0);
  EXPECT_EQ(g_sounds.music_request, 0);
}

}  // namespace
