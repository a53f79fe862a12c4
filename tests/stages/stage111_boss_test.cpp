// The stage 111 walking boss in a closed flat room, run through the real
// enemy frame with its legs and weapons: its life cycle, the attack rhythm,
// the clock rules, the dash against a wall and the dying sequence.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage111_boss.h"
#include "support/player_rig.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

// 40 x 14 cells closed by walls, floor top at y 256.
std::vector<std::string> ClosedRoom() {
  std::vector<std::string> rows = FlatRoomRows(40);
  for (int r = 0; r < 8; ++r) rows[r] = "#" + std::string(38, '.') + "#";
  return rows;
}

class Stage111Boss : public ::testing::Test {
 protected:
  PlayerRig rig;

  void SetUp() override {
    rig.Start(ClosedRoom(), 300, 224);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
    g_area = 2;
    g_stage_code = 111;
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    for (short& v : g_stage_vars) v = -1;
    GameSrand(1);
  }

  static Enemy* SpawnBoss(double x = 900) {
    Enemy* e = SpawnEnemy(64 + 30, 0, x, 256 - 79, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }

  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
    }
  }

  // Runs until the body starts an attack; its phase, or -1 after max frames.
  static int NextAttack(Enemy* e, int max = 2000) {
    for (int i = 0; i < max; ++i) {
      const int before = e->phase;
      Run(e);
      if (before == 0 && e->phase > 0) return e->phase;
    }
    return -1;
  }

  static int CountLive(int bullet_kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == bullet_kind;
    return n;
  }

  static EnemyPart* Weapon(Enemy* e, bool back, int i) {
    const int slot = back ? e->back_parts[i] : e->front_parts[i];
    return slot >= 0 ? &g_enemy_parts[slot] : nullptr;
  }
};

TEST_F(Stage111Boss, BeatenBossRemovesItselfOnItsFirstFrame) {
  SetAreaFlag(2);
  const double left = g_camera.limit_left;
  Enemy* e = SpawnBoss();
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  for (const EnemyPart& p : g_enemy_parts) EXPECT_EQ(p.state, 0);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp_total, 0);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.limit_left, left);
}

TEST_F(Stage111Boss, FirstFrameSetsUpTheFightAndTheGauge) {
  Enemy* e = SpawnBoss();
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(g_boss_hp_total, 12800);
  EXPECT_EQ(g_camera.limit_left, 576.0);
  EXPECT_EQ(g_camera.target_left, 576.0);
  EXPECT_EQ(g_stage_vars[1], 96);
  EXPECT_EQ(g_stage_vars[2], 0);
  EXPECT_EQ(e->y, 256 - 79);  // stands on the floor
  const int back_kinds[2] = {35, 31};
  const int front_kinds[4] = {30, 32, 33, 34};
  ASSERT_EQ(e->back_part_count, 2);
  ASSERT_EQ(e->front_part_count, 4);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Weapon(e, true, i)->kind, back_kinds[i]);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Weapon(e, false, i)->kind, front_kinds[i]);
  // the legs swing half a cycle apart
  EXPECT_EQ(Weapon(e, true, kStage111RearLeg)->swing_angle, 256);
  EXPECT_EQ(Weapon(e, false, kStage111FrontLeg)->swing_angle, 768);
  // a part only sets itself up in its first frame: none is on the body yet
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Weapon(e, true, i)->placed, 0) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Weapon(e, false, i)->placed, 0) << i;

  Run(e);
  EXPECT_EQ(g_boss_hp, 12800);
  EXPECT_EQ(g_boss_hp_total, 12800);  // added once
  for (int i = 0; i < 2; ++i) EXPECT_EQ(Weapon(e, true, i)->placed, 1) << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Weapon(e, false, i)->placed, 1) << i;
}

// Ground shots except at steps 3 and 6 (first the dash, then the volley) and
// 9 (grenade fan); step 0 comes only once, so the rhythm runs 1..9 after it.
TEST_F(Stage111Boss, AttackRhythmOverALongFight) {
  Enemy* e = SpawnBoss();
  Run(e);
  std::vector<int> phases;
  for (int i = 0; i < 14; ++i) phases.push_back(NextAttack(e));
  const std::vector<int> expected_fixed = {2, 2, 2, 3, 2, 2, 4, 2, 2, 1, 2, 2};
  for (size_t i = 0; i < expected_fixed.size(); ++i) EXPECT_EQ(phases[i], expected_fixed[i]) << i;
  // steps 3 and 6 of the second round are drawn at random between 3 and 4
  EXPECT_GE(phases[12], 3);
  EXPECT_LE(phases[12], 4);
  EXPECT_EQ(phases[13], 2);
  EXPECT_EQ(g_stage_vars[2], 2);
}

TEST_F(Stage111Boss, FirstAttackAfterTwentyClockFramesAndTheFreshInterval) {
  const int intervals[4] = {84, 72, 60, 48};
  for (int d = 0; d < 4; ++d) {
    SetUp();
    g_difficulty = (short)d;
    Enemy* e = SpawnBoss(650);  // already near its stand-off point: no turning
    Run(e);
    int frames = 0;
    while (e->phase == 0 && frames < 200) {
      Run(e);
      ++frames;
    }
    EXPECT_EQ(e->phase, 2) << d;
    EXPECT_GE(frames, 20) << d;
    EXPECT_EQ(e->anim_timer, intervals[d]) << d;
    EXPECT_EQ(g_stage_vars[1], 95) << d;
    EXPECT_DOUBLE_EQ(e->scratch_real[0], 99.6) << d;
  }
}

TEST_F(Stage111Boss, TheGunsFirstFiringMomentIsAFeint) {
  Enemy* e = SpawnBoss(650);
  Run(e);
  ASSERT_EQ(NextAttack(e), 2);
  Run(e, 60);
  EXPECT_EQ(g_stage_vars[3], 1);
  EXPECT_EQ(CountLive(20), 0);
  ASSERT_EQ(NextAttack(e), 2);
  Run(e, 60);
  EXPECT_EQ(g_stage_vars[3], 2);
  EXPECT_EQ(CountLive(20), 1);
}

TEST_F(Stage111Boss, DeadPlayerStopsTheWalkAndTheClock) {
  Enemy* e = SpawnBoss();
  Run(e);
  g_player.death_counter = 5;
  const double x = e->x;
  Run(e, 300);
  EXPECT_EQ(e->phase, 0);
  EXPECT_LE(e->awake_timer, 1);
  EXPECT_NEAR(e->x, x, 3.0);  // at most the first braking step
}

// Below half hit points the factor falls by 0.8 per attack, never below 50;
// the pace never below 48.
TEST_F(Stage111Boss, IntervalFactorAndPaceFloors) {
  Enemy* e = SpawnBoss(650);
  Run(e);
  e->hp = 6000;
  e->scratch_real[0] = 50.5;
  g_stage_vars[1] = 48;
  ASSERT_EQ(NextAttack(e), 2);
  EXPECT_EQ(e->scratch_real[0], 50.0);
  EXPECT_EQ(g_stage_vars[1], 48);
  EXPECT_EQ(e->anim_timer, 18);  // 24 x 50.5% = 12, + 2 x (12 / 4)

  for (int i = 0; i < 200 && e->phase != 0; ++i) Run(e);
  e->scratch_real[0] = 80.0;
  ASSERT_EQ(NextAttack(e), 2);
  EXPECT_DOUBLE_EQ(e->scratch_real[0], 79.2);
}

// The dash runs to the wall; there the saw retracts and the phase ends when
// the saw reports done.
TEST_F(Stage111Boss, DashAgainstAWallRetractsTheSaw) {
  Enemy* e = SpawnBoss(650);
  Run(e);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(NextAttack(e), 2);
  ASSERT_EQ(NextAttack(e), 3);
  EnemyPart* saw = Weapon(e, false, kStage111Saw);
  EXPECT_EQ(e->timer_c, 54);
  bool dashed = false, retracted = false;
  int frames = 0;
  while (e->phase == 3 && frames < 600) {
    Run(e);
    ++frames;
    if (e->dashing) {
      dashed = true;
      EXPECT_EQ(saw->collision_mode, COLLISION_CONTACT);
      EXPECT_EQ(saw->contact_damage, 120);
    }
    if (dashed && saw->scratch_short == 2) retracted = true;
  }
  EXPECT_TRUE(dashed);
  EXPECT_TRUE(retracted);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(saw->scratch_short, 0);
  EXPECT_EQ(saw->scale_pct, 60.0);
  EXPECT_EQ(saw->collision_mode, COLLISION_NONE);
  EXPECT_LT(e->x, 32 + 24 + 40);  // ran to the left wall past the player
  EXPECT_DOUBLE_EQ(e->scratch_real[1], 1 * 1.6 * 2.8 + 8.959999999999999);
}

TEST_F(Stage111Boss, DyingSequenceEndsWithTheBlastAndOpensTheRoom) {
  g_settings.se_volume = 100;
  g_sounds.effects[SE_BOSS_DEATH] = 1;
  Enemy* e = SpawnBoss(650);
  Run(e, 2);
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  int frames = 0;
  while (e->state != ENEMY_STATE_FREE && frames < 400) {
    Run(e);
    ++frames;
    if (e->state == ENEMY_STATE_DYING) {
      EXPECT_EQ(g_boss_hp, 0);
    }
  }
  ASSERT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_GT(frames, 65);
  EXPECT_EQ(g_sounds.requests[SE_BOSS_DEATH], 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.target_left, 128.0);
  EXPECT_EQ(g_camera.limits_moving, 1);
  EXPECT_EQ(g_boss_counter, 1);
  int items = 0;
  for (const Item& it : g_items) items += it.state != 0;
  EXPECT_GT(items, 0);
  Run(e);
  for (const EnemyPart& p : g_enemy_parts) EXPECT_EQ(p.state, 0);
}

}  // namespace
