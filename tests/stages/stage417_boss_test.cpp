// The stage-417 boss in an open room whose liquid surface lies at y 512,
// run through the enemy frame: the rise, the attack rotation, the two
// missile kinds, the sinking death and the platforms that rise after it.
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

std::vector<std::string> Pool() {
  std::vector<std::string> rows(40, std::string(50, '.'));
  rows[38] = rows[39] = std::string(50, '#');
  return rows;
}

class Stage417Boss : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(Pool(), 560.0, 420.0);
    g_area = 5;
    g_stage_code = 417;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_camera.x = -400.0;  // the view: x 400..1296, y 96..544
    g_camera.y = -96.0;
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    GameSrand(1);
  }

  static Enemy* Spawn(int kind, double x, double y) {
    Enemy* e = SpawnEnemy(64 + kind, 0, x, y, 0, (int)(x / 32), (int)(y / 32), 1, 0);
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
  // Spawns the boss and runs it until it has risen and fights.
  static Enemy* Risen() {
    Enemy* e = Spawn(30, 872.0, 700.0);
    Run(e);
    for (int f = 0; f < 400 && e->phase != 0; ++f) Run(e);
    EXPECT_EQ(e->phase, 0);
    return e;
  }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Stage417Boss, BeatenBossIsGoneAndThePlatformsStartRaised) {
  SetAreaFlag(7);
  Enemy* boss = Spawn(30, 872.0, 700.0);
  Enemy* lift = Spawn(31, 400.0, 464.0);
  Run(boss);
  Run(lift);
  EXPECT_EQ(boss->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(lift->y, 464.0 + 16.0 - 32.0);
}

TEST_F(Stage417Boss, WaitsRisesAndKeepsTheLowNeckUpright) {
  Enemy* e = Spawn(30, 872.0, 700.0);
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->y, 700.0 + 656.0);
  EXPECT_EQ(e->back_part_count, 21);
  EXPECT_EQ(Back(e, 15)->parent, Back(e, 7));
  EXPECT_EQ(Back(e, 8)->parent, Back(e, 0));
  EXPECT_EQ(Back(e, 20)->parent, Back(e, 16));
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 28000);
  EXPECT_EQ(g_sounds.music_request, 1);
  // every piece runs its every-frame steps in its first frame too (links 1-7
  // hang on links 8-14, later in the list, so they find their place a frame on)
  for (int i = 0; i < 21; ++i) {
    if (i < 1 || i > 7) {
      EXPECT_EQ(Back(e, i)->placed, 1) << i;
    }
  }
  int waited = 0;
  while (e->phase == -2 && waited < 300) Run(e), ++waited;
  EXPECT_EQ(waited, 129);
  int rising = 0;
  while (e->phase == -1 && rising < 400) Run(e), ++rising;
  EXPECT_EQ(e->phase, 0);
  EXPECT_NEAR(1356.0 - e->y, 515.0, 8.0);
  // the head, the links and the plate are the targets; all hurt the body
  for (int i : {0, 14, 15, 20}) {
    EXPECT_EQ(Back(e, i)->collision_mode, 2);
    EXPECT_EQ(Back(e, i)->separate_target, 0);
  }
  Run(e, 120);
  for (int i = 0; i < 15; ++i) {
    const EnemyPart* link = Back(e, i);
    if (link->y > 544.0 + 8.0) {
      EXPECT_EQ(link->draw_angle, 768.0) << "link " << i;
    }
  }
  EXPECT_EQ(g_boss_hp, 28000);
}

TEST_F(Stage417Boss, AttacksInTurnStreamSprayBarrels) {
  Enemy* e = Risen();
  EnemyPart* head = Back(e, 15);
  EnemyPart* mount = Back(e, 16);
  std::vector<int> order;
  std::vector<int> spray_params;
  int homing = 0;
  // the frame the rise ends already runs the attack clock and orders the first
  if (head->scratch_short != 0) order.push_back(head->scratch_short);
  for (int f = 0; f < 3000 && order.size() < 4; ++f) {
    const int head_before = head->scratch_short, mount_before = mount->scratch_short;
    Run(e);
    if (head_before == 0 && head->scratch_short != 0) order.push_back(head->scratch_short);
    if (mount_before == 0 && mount->scratch_short != 0) order.push_back(9);
    for (const Missile& m : g_missiles) {
      if (m.state == 0 || m.age != 1) continue;
      if (m.kind == 8) spray_params.push_back(m.param);
      if (m.kind == 9) ++homing;
    }
  }
  EXPECT_EQ(order, (std::vector<int>{-1, 1, 9, -1}));
  ASSERT_GE(spray_params.size(), 3u);
  EXPECT_EQ(spray_params[0], 0);
  EXPECT_EQ(spray_params[1], 1);
  for (size_t i = 2; i < spray_params.size(); ++i) EXPECT_EQ(spray_params[i], 2);
  EXPECT_EQ(homing, 3);
  EXPECT_GE(Live(BULLET_KIND_AREA_A) + Live(BULLET_KIND_AREA_C), 1);
}

TEST_F(Stage417Boss, StreamFiresFourteenShotsInItsPattern) {
  Enemy* e = Risen();
  EnemyPart* head = Back(e, 15);
  e->awake_timer = -100000;  // no other attack
  head->scratch_short = -1;
  std::vector<int> offsets;
  bool seen[ENEMY_BULLET_POOL_SIZE] = {};
  for (int f = 0; f < 400 && (head->scratch_short != 0 || offsets.empty()); ++f) {
    const double aim = head->draw_angle;  // it does not turn on a firing frame's start
    Run(e);
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = g_enemy_bullets[i];
      if (b.state == 0 || b.kind != BULLET_KIND_AREA_A || seen[i]) continue;
      seen[i] = true;
      offsets.push_back((int)WrapAngle((short)(b.move_angle - (short)aim + 512)) - 512);
    }
  }
  EXPECT_EQ(offsets, (std::vector<int>{0, -50, 50, -100, 100, -50, 50, 0, -50, 50, -100, 100,
                                       -50, 50}));
}

// The body's numbered steps run in order: the frame the wait ends already
// rises, and the frame the rise ends already sways.
TEST_F(Stage417Boss, BodyStepsHandOnInTheSameFrame) {
  Enemy* e = Spawn(30, 872.0, 700.0);
  Run(e);
  e->anim_timer = 128;
  const double y0 = e->y;
  Run(e);
  EXPECT_EQ(e->phase, -1);
  EXPECT_DOUBLE_EQ(e->y, y0 - 6.4);
  e->vy = -0.04;
  const double x0 = e->x;
  Run(e);
  EXPECT_EQ(e->phase, 0);
  EXPECT_NE(e->x, x0);
}

// The head's steps run in order: the stream and the spray fire their first
// shot in the frame the charge ends, and the frame that ends the stream
// already runs the idle step.
TEST_F(Stage417Boss, HeadStepsHandOnInTheSameFrame) {
  struct Case {
    const char* name;
    int16_t step;
    double draw;
    int counter;
    int16_t want_step;
    int shots, missiles, want_counter;
  };
  const Case cases[] = {
      {"stream charge", -1, 400.0, 65, -2, 1, 0, 1},
      {"spray charge", 1, 320.0, 65, 2, 0, 1, 0},
      {"stream end", -2, 400.0, 14, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Enemy* e = Risen();
    e->awake_timer = -100000;  // no other attack
    EnemyPart* head = Back(e, 15);
    head->scratch_short = c.step;
    head->draw_angle = c.draw;
    head->scratch_int[1] = c.counter;
    head->frame = c.step == -2 ? 7 : 6;
    head->timer = 0;
    ResetAllEnemyBullets();
    ResetAllMissiles();
    Run(e);
    EXPECT_EQ(head->scratch_short, c.want_step);
    EXPECT_EQ(Live(BULLET_KIND_AREA_A), c.shots);
    int missiles = 0;
    for (const Missile& m : g_missiles) missiles += m.state != 0 && m.kind == 8;
    EXPECT_EQ(missiles, c.missiles);
    EXPECT_EQ(head->scratch_int[1], c.want_counter);
  }
}

// A platform sees a boss counter of 1 or less in its first frame already.
TEST_F(Stage417Boss, PlatformRisesFromItsFirstFrameWithoutABoss) {
  Enemy* lift = Spawn(31, 400.0, 464.0);
  Run(lift);
  EXPECT_EQ(lift->phase, 1);
}

TEST_F(Stage417Boss, LobbedMissileBurstsUpIntoFiveGrenadesUnlessShotDown) {
  for (int hp : {300, 0}) {
    ResetAllMissiles();
    ResetAllEnemyBullets();
    Missile* m = SpawnMissile(8, 1, 850.0, 300.0, 768.0);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->speed, 4.8);
    EXPECT_LT(m->y, 300.0);  // it flies in its set-up frame too
    if (hp == 0) {
      m->hp = 0;
      m->state = MISSILE_STATE_DESTROYED;
    }
    bool burst_at_once = true;
    for (int f = 0; f < 200 && m->state != MISSILE_STATE_FREE; ++f) {
      UpdateMissile(m);
      if (m->state == MISSILE_STATE_DESTROYED) burst_at_once = false;
    }
    EXPECT_EQ(m->state, MISSILE_STATE_FREE);
    EXPECT_EQ(Live(BULLET_KIND_AREA_C), hp > 0 ? 5 : 0);
    // the timed burst comes in the frame its count runs out
    if (hp > 0) {
      EXPECT_TRUE(burst_at_once);
    }
  }
}

TEST_F(Stage417Boss, HomingMissileSwervesTwiceThenHomes) {
  // launched far outside the view: gone at once, no draw
  Missile* far = SpawnMissile(9, 5, 400.0 + 896.0 + 400.0, 300.0, 512.0);
  const unsigned long long rands = GameRandCount();
  UpdateMissile(far);
  EXPECT_EQ(far->state, MISSILE_STATE_FREE);
  EXPECT_EQ(GameRandCount(), rands);

  Missile* m = SpawnMissile(9, 5, 900.0, 300.0, 500.0);
  UpdateMissile(m);
  EXPECT_EQ(GameRandCount() - rands, 1u);
  // turned down to a multiple of 64, then 8 toward its first waypoint and one
  // step along in this same frame
  EXPECT_EQ(std::abs(m->angle - 448.0), 8.0);
  EXPECT_NE(m->x, 900.0);
  const double first = m->scratch_real[0], second = m->scratch_real[1];
  EXPECT_EQ(std::abs(SubtractAnglesReal(first, second)), 128.0);
  for (int f = 0; f < 100 && m->scratch_int[0] < 2; ++f) UpdateMissile(m);
  EXPECT_EQ(m->scratch_int[0], 2);
  EXPECT_EQ(m->angle, second);
  EXPECT_GT(m->scratch_real[0], 0.0);  // the turn rate, fading from here on
}

TEST_F(Stage417Boss, SinksWhenKilledAndThePlatformsRise) {
  Enemy* e = Risen();
  Enemy* lift = Spawn(31, 400.0, 464.0);
  Run(lift);  // its first frame; later ones come in the late pass
  for (int f = 0; f < 10; ++f) UpdateEnemy(lift, 1);
  EXPECT_EQ(lift->phase, 0);  // the boss still lives
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  Run(e);
  Run(e);
  EXPECT_EQ(Back(e, 3)->frame, -1);   // the neck is hidden
  EXPECT_EQ(Back(e, 16)->state, 0);   // the mount is gone
  EXPECT_EQ(Back(e, 15)->state, 4);   // the head sinks with the body
  int frames = 0;
  while (e->state == ENEMY_STATE_DYING && frames < 600) Run(e), ++frames;
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  for (int f = 0; f < 60; ++f) UpdateEnemy(lift, 1);
  EXPECT_EQ(lift->phase, 2);
  EXPECT_EQ(lift->y, 464.0 + 16.0 - 32.0);
}

}  // namespace
