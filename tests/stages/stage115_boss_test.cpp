// The stage 115 flying boss in a tall closed room, run through the real
// enemy frame with its six parts: drop-in, hovering, the charge with the
// saw, the launcher arms' volleys, the missiles and the dying sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"

namespace {

// 30 x 32 cells closed by walls, floor top at y 960.
std::vector<std::string> TallRoom() {
  std::vector<std::string> rows(32, "#" + std::string(28, '.') + "#");
  rows[0] = rows[30] = rows[31] = std::string(30, '#');
  return rows;
}

class Stage115Boss : public ::testing::Test {
 protected:
  PlayerRig rig;

  void SetUp() override {
    rig.Start(TallRoom(), 480, 928);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
    g_area = 2;
    g_stage_code = 115;
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    GameSrand(1);
  }

  static Enemy* SpawnBoss() {
    Enemy* e = SpawnEnemy(64 + 30, 0, 480, 100, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }

  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
    }
  }

  static EnemyPart* Part(const Enemy* e, bool back, int i) {
    return &g_enemy_parts[back ? e->back_parts[i] : e->front_parts[i]];
  }
};

TEST_F(Stage115Boss, BeatenBossRemovesItselfOnItsFirstFrame) {
  SetAreaFlag(8);
  Enemy* e = SpawnBoss();
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  for (const EnemyPart& p : g_enemy_parts) EXPECT_EQ(p.state, 0);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_sounds.music_request, 0);
}

TEST_F(Stage115Boss, DropsInSettlesAndHoversAboveThePlayerButNotAboveY576) {
  Enemy* e = SpawnBoss();
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(g_boss_hp_total, 14000);
  EXPECT_EQ(e->phase, -2);
  const int back_variants[4] = {4, 1, 0, 5};
  const int front_variants[2] = {3, 2};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Part(e, true, i)->frame, back_variants[i]);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Part(e, false, i)->frame, front_variants[i]);
  EXPECT_EQ(Part(e, true, 3)->brightness_override, 255);  // the saw
  // a part only sets itself up in its first frame and is placed from the next
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Part(e, true, i)->placed, 0) << i;
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Part(e, false, i)->placed, 0) << i;

  int frames = 0;
  while (e->phase < 0 && frames < 400) {
    Run(e);
    ++frames;
  }
  EXPECT_EQ(e->phase, 0);
  EXPECT_GE(e->y, 544.0);
  EXPECT_EQ(g_boss_hp, 14000);
  Run(e, 200);
  EXPECT_EQ(e->ref_y, GetPlayerHitPointY(2) - 288.0);
  EXPECT_NEAR(e->y, e->ref_y, 16.0);
  EXPECT_NEAR(e->x, 480.0, 16.0);
  // a player high up in the room is attacked from y 576
  g_player.y = 600;
  g_player.x = 300;
  Run(e, 200);
  EXPECT_EQ(e->ref_y, 576.0);
  EXPECT_NEAR(e->y, 576.0, 16.0);
  EXPECT_NEAR(e->x, 300.0, 16.0);
  EXPECT_TRUE(e->draw_angle <= 128 || e->draw_angle >= 896) << e->draw_angle;
}

// The first charge comes at clock 560, the drop-in counted; the body brakes,
// waits 64 frames stopped, then dashes at 8.0 toward the player's head and
// bounces off the floor at half speed.
TEST_F(Stage115Boss, ChargeWithTheSawAndTheBounce) {
  Enemy* e = SpawnBoss();
  Run(e);
  int frames = 1;
  while (e->phase != 1 && frames < 800) {
    // keep the arms and guns quiet
    for (int i = 1; i < 3; ++i) Part(e, true, i)->timer = 0;
    for (int i = 0; i < 2; ++i) Part(e, false, i)->timer = 0;
    Run(e);
    ++frames;
  }
  ASSERT_EQ(e->phase, 1);
  EXPECT_EQ(frames, 561);
  EnemyPart* saw = Part(e, true, 3);
  EXPECT_EQ(saw->scratch_short, 1);
  while (e->phase == 1 && frames < 1200) {
    Run(e);
    ++frames;
  }
  ASSERT_EQ(e->phase, 2);
  EXPECT_EQ(e->speed, 8.0);
  EXPECT_DOUBLE_EQ(e->scratch_real[1], 8.4);
  EXPECT_EQ(saw->scale_pct, 150.0);
  EXPECT_EQ(saw->collision_mode, COLLISION_CONTACT);
  EXPECT_EQ(e->heading, GetAngleTo(e->x, e->y, 480.0, GetPlayerHitPointY(2)));
  const double heading = e->heading;
  int dash = 0;
  while (e->anim_timer == 0 && dash < 200) {
    Run(e);
    ++dash;
    if (e->anim_timer == 0) {
      EXPECT_EQ(e->heading, heading);
    }
    EXPECT_EQ(e->awake_timer, 1);  // held while the dash runs
  }
  EXPECT_EQ(e->anim_timer, 64);
  EXPECT_EQ(e->speed, 4.0);
  EXPECT_NE(e->heading, heading);
  int bounce = 0;
  while (e->phase != 0 && bounce < 100) {
    Run(e);
    ++bounce;
  }
  EXPECT_EQ(e->phase, 0);
  Run(e);
  EXPECT_EQ(saw->scratch_short, 0);  // hovering again: the body ordered it back
}

// The body takes one phase step a frame: the hover frame that starts the
// charge does not brake yet, and the braking frame that starts the dash
// does not hold the clock yet.
TEST_F(Stage115Boss, ChargeTakesOnePhaseStepAFrame) {
  Enemy* e = SpawnBoss();
  Run(e);
  while (e->phase < 0) Run(e);
  Run(e);
  e->x = 100.0;  // far from its point: the hover asks for full speed
  e->heading = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
  e->speed = 0.0;
  e->anim_timer = 0;
  for (int i = 0; i < 2; ++i) Part(e, false, i)->scratch_short = 0;
  e->awake_timer = 560;
  Run(e);
  ASSERT_EQ(e->phase, 1);
  EXPECT_NEAR(e->speed, 0.2, 1e-12);
  Run(e);
  EXPECT_NEAR(e->speed, 0.2 - 0.16, 1e-12);

  e->speed = 0.0;
  e->timer_a = 64;
  const int clock = e->awake_timer;
  Run(e);
  ASSERT_EQ(e->phase, 2);
  EXPECT_EQ(e->awake_timer, clock + 1);
  Run(e);
  EXPECT_EQ(e->awake_timer, 1);  // held from the first frame of the dash
}

// The arms take one command step a frame: the frame the arm is out starts no
// launch count, and the frame of the last count does not turn it back yet.
TEST_F(Stage115Boss, ArmTakesOneCommandStepAFrame) {
  Enemy* e = SpawnBoss();
  Run(e);
  EnemyPart* arm = Part(e, false, 1);  // right arm: out angle 0
  struct Case {
    const char* name;
    int16_t command;
    double local;
    int count;
    int16_t want_command;
    int want_count;
  };
  const int last = ScaleByDifficulty(120, 2);
  const Case cases[] = {
      {"out", 1, 8.0, 5, 2, 0},
      {"launched", 2, 0.0, last - 1, 3, last},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    arm->scratch_short = c.command;
    arm->scratch_real[0] = c.local;
    arm->scratch_int[0] = c.count;
    Run(e);
    EXPECT_EQ(arm->scratch_short, c.want_command);
    EXPECT_EQ(arm->scratch_int[0], c.want_count);
    EXPECT_EQ(arm->scratch_real[0], 0.0);  // out
  }
}

// An arm fires three missiles (params 5, 3, 1 with its side) and folds back;
// meanwhile the body stops and the guns wait for the cool-down after it.
TEST_F(Stage115Boss, LauncherArmVolleyHoldsTheGuns) {
  Enemy* e = SpawnBoss();
  Run(e);
  while (e->phase < 0) Run(e);
  for (int f = 0; f < 200 && e->timer_b > 0; ++f) {  // the cool-down after the drop-in
    for (int i = 1; i < 3; ++i) Part(e, true, i)->timer = 0;
    for (int i = 0; i < 2; ++i) Part(e, false, i)->timer = 0;
    Run(e);
  }
  EnemyPart* arm = Part(e, false, 1);  // right arm, side +1
  auto gun_bullets = [] {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == 0;
    return n;
  };
  const int bullets_before = gun_bullets();
  arm->timer = 1000;
  Run(e);
  ASSERT_EQ(arm->scratch_short, 1);
  std::vector<int> params;
  int frames = 0;
  while (arm->scratch_short != 0 && frames < 400) {
    Run(e);
    ++frames;
    EXPECT_GT(e->timer_b, 0);
  }
  EXPECT_EQ(arm->scratch_short, 0);
  EXPECT_EQ(gun_bullets(), bullets_before);
  for (const Missile& m : g_missiles)
    if (m.state != 0) params.push_back(m.param);
  ASSERT_EQ(params.size(), 3u);
  EXPECT_EQ(params[0], 5);
  EXPECT_EQ(params[1], 3);
  EXPECT_EQ(params[2], 1);
  EXPECT_EQ(arm->scratch_int[1], 184);
  EXPECT_EQ(e->timer_b, ScaleByDifficulty(64, 2));  // the full cool-down starts now
}

// A missile slows to a halt, waits (17 - |param|) x 8 frames counted while
// its vy is 0, turns on the player and speeds up to 80% of its start speed.
// Launched level, the count already runs while it brakes.
TEST_F(Stage115Boss, MissileWaitsThenTurnsOnThePlayer) {
  struct Case {
    int param;
    double angle;
    int turn_frame;
  };
  const Case cases[] = {{3, 256.0, 12 + 8 + 113}, {3, 0.0, 12 + 113}};
  for (const Case& c : cases) {
    SetUp();
    Missile* m = SpawnMissile(8, (int16_t)c.param, 300, 200, c.angle);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->x, 300.0);  // it does not move in its set-up frame
    EXPECT_EQ(m->y, 200.0);
    int f = 0;
    while (m->phase < 2 && f < 400) {
      UpdateMissile(m);
      ++f;
    }
    EXPECT_EQ(f, c.turn_frame) << c.angle;
    EXPECT_EQ(m->angle, GetAngleTo(m->x, m->y, 480.0, GetPlayerHitPointY(2)));
    for (int i = 0; i < 20; ++i) UpdateMissile(m);
    EXPECT_EQ(m->speed, 6.0 * 0.8);
    EXPECT_EQ(m->state, MISSILE_STATE_FLYING);
  }
}

TEST_F(Stage115Boss, DyingSequenceShakesAndDropsThePickups) {
  g_settings.se_volume = 100;
  g_sounds.effects[SE_BOSS_DEATH] = 1;
  Enemy* e = SpawnBoss();
  Run(e, 3);
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  int frames = 0;
  while (e->state != ENEMY_STATE_FREE && frames < 400) {
    Run(e);
    ++frames;
  }
  EXPECT_EQ(frames, 121);
  EXPECT_EQ(g_camera.shake_on, 1);
  EXPECT_EQ(g_camera.shake_duration, 64);
  EXPECT_EQ(g_sounds.requests[SE_BOSS_DEATH], 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_boss_counter, 1);
  int items = 0;
  for (const Item& it : g_items) items += it.state != 0;
  EXPECT_GT(items, 0);
}

}  // namespace
