// The stage-120 boss: its descent, the side chosen by the player's place,
// the dive that breaks its left arm, the fall and crash, and the core that
// kills it at once.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_kinds.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

std::vector<std::string> BossRoom() {
  std::vector<std::string> rows(18, std::string(40, '.'));
  rows[17] = std::string(40, '#');
  return rows;
}

class Stage120Boss : public ::testing::Test {
 protected:
  PlayerRig rig;

  void Start(double player_x) {
    rig.Start(BossRoom(), player_x, 512);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
    g_stage_code = 120;
    g_area = 2;
    g_boss_counter = 0;
    g_boss_hp_total = 0;
    g_camera.x = 0;
    g_camera.y = 0;
    g_camera.limit_bottom = 544;
    for (short& v : g_stage_vars) v = -1;
    g_stage_vars[0] = 2;
    GameSrand(1);
  }
  static Enemy* Spawn(double x = 600) {
    Enemy* e = SpawnEnemy(64 + 30, 0, x, -640.0, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e) {
    g_boss_hp = 0;
    UpdateEnemy(e, 0);
  }
  static EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }
  static EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }
};

TEST_F(Stage120Boss, FlightFromDescentToCrash) {
  Start(400);
  Enemy* e = Spawn();
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->back_part_count, 15);
  EXPECT_EQ(e->front_part_count, 4);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 9900);
  EXPECT_EQ(g_sounds.music_request, 1);
  EnemyPart* core = Front(e, 0);
  EXPECT_EQ(core->hp, -1);

  bool seen[8] = {};
  int descent_end = 0, core_open = 0, arm_gone = 0, frames = 0;
  short crash_phase_vars = 0;
  while (e->state != ENEMY_STATE_FREE && frames < 2000) {
    Run(e);
    ++frames;
    if (e->state == ENEMY_STATE_ACTIVE && e->phase >= 0 && e->phase < 8) seen[e->phase] = true;
    if (!descent_end && e->phase >= -1) descent_end = frames;
    if (!core_open && core->hp == 9900) core_open = frames;
    if (!arm_gone && g_enemy_parts[e->back_parts[1]].state == 0) arm_gone = frames;
    if (e->state == ENEMY_STATE_FADING && !crash_phase_vars) crash_phase_vars = g_stage_vars[0];
    // while closed the core adds -1 to the gauge
    if (e->state == ENEMY_STATE_ACTIVE && core_open == 0) {
      EXPECT_EQ(g_boss_hp, -1);
    }
  }
  EXPECT_TRUE(seen[1]);
  EXPECT_TRUE(seen[2]);  // the player is left of 576: the body goes to its right
  EXPECT_FALSE(seen[3]);
  EXPECT_TRUE(seen[4]);
  EXPECT_TRUE(seen[6]);
  EXPECT_GT(core_open, descent_end);
  EXPECT_LE(core_open, descent_end + 12);
  EXPECT_GT(arm_gone, 0);
  // the right arm stays until the body goes
  EXPECT_EQ(crash_phase_vars, 4);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
}

// The frame the body reaches phase 6 already moves the whole left arm (its
// upper arm and every piece hanging from it) to state 3, and the next frame
// frees it; the rest of the body stands.
TEST_F(Stage120Boss, TheLeftArmBreaksInTheFrameTheBodyReachesPhaseSix) {
  Start(400);
  Enemy* e = Spawn();
  Run(e);
  const EnemyPart* left_upper = Back(e, 1);
  std::vector<EnemyPart*> left, rest;
  for (EnemyPart& p : g_enemy_parts) {
    if (p.state == PART_STATE_FREE || p.owner != e) continue;
    bool in_left = false;
    for (const EnemyPart* q = &p; q; q = q->parent) in_left = in_left || q == left_upper;
    (in_left ? left : rest).push_back(&p);
  }
  ASSERT_EQ(left.size(), 7u);  // upper, middle, forearm, spinner, two claws, picture
  for (int frames = 0; frames < 2000; ++frames) {
    Run(e);
    if (e->phase == 6) break;
    for (const EnemyPart* p : left) ASSERT_EQ(p->state, PART_STATE_ACTIVE) << frames;
  }
  ASSERT_EQ(e->phase, 6);
  for (const EnemyPart* p : left) EXPECT_EQ(p->state, PART_STATE_DYING);
  for (const EnemyPart* p : rest) EXPECT_EQ(p->state, PART_STATE_ACTIVE);
  Run(e);
  for (const EnemyPart* p : left) EXPECT_EQ(p->state, PART_STATE_FREE);
  for (const EnemyPart* p : rest) EXPECT_EQ(p->state, PART_STATE_ACTIVE);
}

// The rise's tilt reads the phase after the change: on the frame the 32nd
// settled frame starts the dive, phase 4 turns toward 960 as phase 3 does.
TEST_F(Stage120Boss, FrameThatStartsTheDiveTiltsByTheNewPhase) {
  struct Case {
    int16_t rise, dive;
  };
  for (const Case& c : {Case{2, 4}, Case{3, 5}}) {
    SCOPED_TRACE(c.rise);
    Start(400);
    Enemy* e = Spawn();
    Run(e);
    e->phase = c.rise;
    e->timer_a = 40;
    e->anim_timer = 31;
    e->speed = 0.0;
    e->ref_x = e->x;
    e->ref_y = e->scratch_real[0];
    e->draw_angle = 0;
    Run(e);
    ASSERT_EQ(e->phase, c.dive);
    EXPECT_EQ(e->draw_angle, (short)(int)TurnToward(960.0, 0.0, 4.0));
  }
}

TEST_F(Stage120Boss, SideFollowsThePlayerAndTheDrawDecidesAtTheMiddle) {
  struct Case {
    double player_x;
    unsigned seed;
  } cases[] = {{800, 1}, {576, 1}, {576, 2}};
  for (const Case& c : cases) {
    Start(c.player_x);
    Enemy* e = Spawn();
    Run(e);
    e->phase = 1;
    e->speed = 0.0;
    GameSrand(c.seed);
    const int draw = GameRand() % 2;
    GameSrand(c.seed);
    UpdateStage120EnemyKind30(e);
    const int expected = c.player_x > 576 ? 3 : 2 + draw;
    EXPECT_EQ(e->phase, expected) << c.player_x << " " << c.seed;
    EXPECT_DOUBLE_EQ(e->ref_x, expected == 2 ? c.player_x + 190 : c.player_x - 190);
    // exactly one draw either way
    GameSrand(c.seed);
    GameRand();
    const int next = GameRand();
    GameSrand(c.seed);
    e->phase = 1;
    UpdateStage120EnemyKind30(e);
    EXPECT_EQ(GameRand(), next);
  }
}

TEST_F(Stage120Boss, CoreKillEndsTheFightAndWrecksStay) {
  Start(400);
  Enemy* e = Spawn();
  Run(e);
  // fly to the middle of the room and open the core
  e->phase = 2;
  e->y = e->scratch_real[0] = 100;
  EnemyPart* core = Front(e, 0);
  EnemyPart* pod = Front(e, 2);
  for (int i = 0; i < 20; ++i) Run(e);
  EXPECT_EQ(core->hp, 9900);
  DamageEnemyPart(pod, 5000, -1);
  Run(e);
  EXPECT_EQ(pod->state, 4);
  EXPECT_EQ(pod->frame, 8);
  DamageEnemyPart(core, 20000, -1);
  Run(e);
  Run(e);
  EXPECT_EQ(core->state, 0);
  EXPECT_GE(e->state, ENEMY_STATE_DYING);
  EXPECT_EQ(e->frame, 1);
  int frames = 0;
  while (e->state == ENEMY_STATE_DYING && frames < 400) {
    Run(e);
    ++frames;
    if (e->state == ENEMY_STATE_DYING) {
      EXPECT_EQ(pod->state, 4);
    }
  }
  EXPECT_EQ(e->state, ENEMY_STATE_FADING);
  EXPECT_EQ(g_stage_vars[0], 4);
  EXPECT_EQ(g_camera.shake_duration, 64);
}

}  // namespace
