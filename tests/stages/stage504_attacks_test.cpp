// Stage 504 boss: the timings of its attacks once the fight is on (the core's
// rings, the beam turret's two beams, the guns, the claw's volleys, the vents
// and the platform's projectiles) and the attack clocks that stand still while
// the fire gate is shut.
#include <gtest/gtest.h>

#include <vector>

#include "area6_rig.h"
#include "stages/stage504_boss.h"
#include "stages/stage_common.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

constexpr int kBodyCode = 64 + 30;      // band 1, kind 30
constexpr int kPlatformCode = 64 + 31;  // band 1, kind 31

// The arena as the room map lays it out: the platform spawned at y 2768
// (the corridor floors), the body climbing from below, the player on the
// platform left of the body. Runs until the platform releases the body.
Enemy* StartFight(int difficulty = DIFFICULTY_NORMAL) {
  area6_rig::Start(504, 36, 110, 400, 2680, difficulty);
  area6_rig::View(128, 2300);
  SpawnEnemy(kPlatformCode, 0, 560, 2768, 0, -1, -1, 0, 0);
  Enemy* body = SpawnEnemy(kBodyCode, 0, 576, 3136, 0, -1, -1, 0, 0);
  area6_rig::Frame();
  if (area6_rig::RunUntil([&] { return body->phase == 0; }, 3000) < 0) return nullptr;
  return body;
}

// Bullets born in the last frame: live now, but not before it (a bullet's
// age has already been counted in the frame that made it).
bool g_was_live[ENEMY_BULLET_POOL_SIZE];
bool IsNew(const EnemyBullet& b) { return b.state != 0 && !g_was_live[&b - g_enemy_bullets]; }

int NewBullets(int kind) {
  int n = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (IsNew(b) && b.kind == kind) ++n;
  return n;
}

int NewMissiles(int kind) {
  int n = 0;
  for (const Missile& m : g_missiles)
    if (m.state != 0 && m.kind == kind && m.age == 1) ++n;
  return n;
}

// Keeps the body standing in the fight: its step count never reaches the
// walk to the throw, so the fire gate stays open.
void Frame(Enemy* body) {
  body->timer_a = 0;
  for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) g_was_live[i] = g_enemy_bullets[i].state != 0;
  area6_rig::Frame();
}

// The core's clock runs from 192 once the fight starts; its first ring comes
// 57 frames after it starts to open (9 to open, 48 more), and each ring turns
// the other way than the one before.
TEST(Stage504Attacks, CoreRingsComeOnTheClockAndAlternateTheirTurn) {
  Enemy* body = StartFight();
  ASSERT_NE(body, nullptr);
  EnemyPart* core = enemy_rig::Front(body, 15);
  const int threshold = FireThreshold(384);
  std::vector<int> opened, rings, senses;
  for (int f = 1; f <= 2 * threshold + 200 && rings.size() < 2; ++f) {
    const int step = core->scratch_short;
    Frame(body);
    if (step == 0 && core->scratch_short == 1) opened.push_back(f);
    if (const int n = NewBullets(20)) {
      EXPECT_EQ(n, 4);  // no throw yet: rings of four
      rings.push_back(f);
      for (const EnemyBullet& b : g_enemy_bullets)
        if (IsNew(b) && b.kind == 20) senses.push_back(b.param);
    }
  }
  ASSERT_EQ(rings.size(), 2u);
  ASSERT_EQ(opened.size(), 2u);
  EXPECT_EQ(opened[0], threshold - 192);
  EXPECT_EQ(rings[0] - opened[0], 57);
  EXPECT_EQ(rings[1] - opened[1], 57);
  ASSERT_EQ(senses.size(), 8u);
  EXPECT_NE(senses[0], senses[4]);
}

// A step that ends hands on in the next frame: the turret's last countdown
// frame leaves the wide-beam flag and the full 40-frame hold, and the claw
// gun's fifth volley leaves its counts until the claw has cleared the
// command.
TEST(Stage504Attacks, StepsThatEndHandOnInTheNextFrame) {
  Enemy* body = StartFight();
  ASSERT_NE(body, nullptr);
  EnemyPart* turret = enemy_rig::Front(body, 14);
  turret->scratch_short = 1;
  turret->scratch_int[3] = 1;
  Frame(body);
  EXPECT_EQ(turret->scratch_short, 0);
  EXPECT_EQ(turret->scratch_int[3], 1);
  EXPECT_EQ(turret->scratch_int[2], 40);
  Frame(body);
  EXPECT_EQ(turret->scratch_int[3], 0);
  EXPECT_EQ(turret->scratch_int[2], 39);

  Enemy* claw = nullptr;
  for (Enemy& e : g_enemies)
    if (e.state == ENEMY_STATE_ACTIVE && e.kind == 33 && e.frame == 3) claw = &e;
  ASSERT_NE(claw, nullptr);
  EnemyPart* gun = enemy_rig::Back(claw, 0);
  gun->scratch_short = 1;
  gun->frame = 3;
  gun->scratch_int[0] = 5;  // the next tick is a volley
  gun->scratch_int[1] = 4;  // the fifth
  gun->scratch_int[2] = 17;
  Frame(body);
  EXPECT_EQ(NewBullets(21), 5);
  EXPECT_EQ(gun->scratch_short, 2);
  EXPECT_EQ(gun->scratch_int[0], 6);
  EXPECT_EQ(gun->scratch_int[1], 5);
  Frame(body);
  EXPECT_EQ(gun->scratch_short, 0);
  EXPECT_EQ(gun->scratch_int[0], 0);
  EXPECT_EQ(gun->scratch_int[1], 0);
  EXPECT_EQ(gun->scratch_int[2], 0);
}

// The projectiles and the core's ring stay where they are in their set-up
// frame and fly from the next.
TEST(Stage504Attacks, ProjectilesAndRingsFlyFromTheFrameAfterTheirSetUp) {
  area6_rig::Start(504, 36, 110, 400, 2680);
  area6_rig::View(128, 2300);
  for (int kind : {8, 9}) {
    Missile* m = SpawnMissile(kind, 0, 500, 2600, 0.0);
    ASSERT_NE(m, nullptr);
    UpdateMissile(m);
    EXPECT_EQ(m->y, 2600.0) << kind;
    UpdateMissile(m);
    EXPECT_DOUBLE_EQ(m->y, 2600 - 1.6) << kind;  // straight up at 1.6
  }
  EnemyBullet* b = SpawnEnemyBullet(20, 1, 1, 0, 0, 500, 2500, 2.4, 0.0, 192.0, 0.0);
  ASSERT_NE(b, nullptr);
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  EXPECT_EQ(b->speed, 0.0);
  EXPECT_EQ(b->x, 500.0);
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  EXPECT_EQ(b->speed, 2.4 / 100.0);  // speeding up from 0
  EXPECT_GT(b->x, 500.0);
}

// The thick beam follows the aiming beam by 130 frames on EASY and NORMAL and
// by 100 on HARD and INSANE; the burst lasts 190 frames.
TEST(Stage504Attacks, TurretThickBeamDelayByDifficulty) {
  const struct {
    int difficulty, delay;
  } cases[] = {{DIFFICULTY_EASY, 130}, {DIFFICULTY_NORMAL, 130}, {DIFFICULTY_HARD, 100}, {DIFFICULTY_INSANE, 100}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.difficulty);
    Enemy* body = StartFight(c.difficulty);
    ASSERT_NE(body, nullptr);
    EnemyPart* turret = enemy_rig::Front(body, 14);
    int aiming = -1, thick = -1, over = -1;
    for (int f = 0; f < 2000 && over < 0; ++f) {
      Frame(body);
      for (const EnemyBullet& b : g_enemy_bullets) {
        if (!IsNew(b) || b.kind != BULLET_KIND_LASER) continue;
        if (b.param == 0 && aiming < 0) aiming = f;
        if (b.beam_half_width == 64 && thick < 0) thick = f;
      }
      if (aiming >= 0 && turret->scratch_short == 0) over = f;
    }
    ASSERT_GE(aiming, 0);
    ASSERT_GE(thick, 0);
    EXPECT_EQ(thick - aiming, c.delay);
    EXPECT_EQ(over - aiming + 1, 190);  // the frames of the burst, both ends counted
  }
}

// The guns open together on their clocks: the large guns open in the frame
// their clock runs out and fire their three shots 16 frames later; the small ones open pair after
// pair, the lowest pair first and each higher pair 24 frames later. Only the
// first volley is staggered: the later ones open all six together.
TEST(Stage504Attacks, GunsFireAfterOpeningAndTheSmallPairsInTurn) {
  Enemy* body = StartFight();
  ASSERT_NE(body, nullptr);
  int first_fire[16], second_fire[16];
  int opened[16];
  for (int i = 0; i < 16; ++i) first_fire[i] = second_fire[i] = opened[i] = -1;
  int big_at = -1, big_shots = 0;
  for (int f = 1; f < 800; ++f) {
    int before[16];
    for (int i = 6; i <= 13; ++i) before[i] = enemy_rig::Front(body, i)->scratch_short;
    Frame(body);
    for (int i = 6; i <= 13; ++i) {
      const int step = enemy_rig::Front(body, i)->scratch_short;
      if (before[i] != 1 && step == 1 && opened[i] < 0) opened[i] = f;
      if (before[i] != 2 && step == 2) {
        if (first_fire[i] < 0) first_fire[i] = f;
        else if (second_fire[i] < 0) second_fire[i] = f;
      }
    }
    if (const int n = NewBullets(BULLET_KIND_STRAIGHT_BIG)) {
      if (big_at < 0) big_at = f;
      if (f == big_at) big_shots += n;
    }
  }
  ASSERT_GE(opened[6], 0);
  EXPECT_EQ(opened[6], opened[7]);
  EXPECT_EQ(big_at - opened[6], 16);
  EXPECT_EQ(big_shots, 6);  // three from each large gun
  for (int i = 8; i <= 13; ++i) ASSERT_GE(first_fire[i], 0) << i;
  EXPECT_EQ(first_fire[12], first_fire[13]);
  EXPECT_EQ(first_fire[10] - first_fire[12], 24);
  EXPECT_EQ(first_fire[8] - first_fire[12], 48);
  EXPECT_EQ(first_fire[8], first_fire[9]);
  for (int i = 8; i <= 13; ++i) {
    ASSERT_GE(second_fire[i], 0) << i;
    EXPECT_EQ(second_fire[i], second_fire[12]) << i;
  }
}

// A command of the right hand reaches the claw gun, which fires five volleys
// of five parallel shots 6 frames apart, the first 29 frames after the
// command came; then the command is cleared on both.
TEST(Stage504Attacks, ClawVolleysFollowTheHandsCommand) {
  Enemy* body = StartFight();
  ASSERT_NE(body, nullptr);
  EnemyPart* hand = enemy_rig::Back(body, 6);
  Enemy* claw = nullptr;
  for (Enemy& e : g_enemies)
    if (e.state == ENEMY_STATE_ACTIVE && e.kind == 33 && e.frame == 3) claw = &e;
  ASSERT_NE(claw, nullptr);
  EnemyPart* gun = enemy_rig::Back(claw, 0);
  int command = -1;
  std::vector<int> volleys;
  for (int f = 0; f < 1500 && (command < 0 || gun->scratch_short != 0); ++f) {
    Frame(body);
    if (command < 0 && gun->scratch_short == 1) command = f;
    if (const int n = NewBullets(21)) {
      EXPECT_EQ(n, 5);
      volleys.push_back(f - command);
      for (const EnemyBullet& b : g_enemy_bullets) {
        if (IsNew(b) && b.kind == 21) {
          EXPECT_EQ(b.move_angle, (int)gun->draw_angle);  // all parallel
        }
      }
    }
  }
  ASSERT_GE(command, 0);
  EXPECT_EQ(volleys, (std::vector<int>{29, 35, 41, 47, 53}));
  EXPECT_EQ(gun->scratch_short, 0);
  EXPECT_EQ(hand->scratch_short, 0);
}

// While the player is dying no part may start an attack and the clocks of
// the core, turret, right hand and guns stand still; they run on after.
TEST(Stage504Attacks, ClocksStandStillWhileThePlayerIsDying) {
  Enemy* body = StartFight();
  ASSERT_NE(body, nullptr);
  EnemyPart* parts[] = {enemy_rig::Front(body, 15), enemy_rig::Front(body, 14), enemy_rig::Back(body, 6),
                        enemy_rig::Front(body, 6), enemy_rig::Front(body, 8)};
  Frame(body);
  int clocks[5];
  for (int i = 0; i < 5; ++i) clocks[i] = parts[i]->timer;
  g_player.death_counter = 1;
  for (int f = 0; f < 100; ++f) {
    g_player.death_counter = 1;
    Frame(body);
  }
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parts[i]->timer, clocks[i]) << i;
  g_player.death_counter = 0;
  Frame(body);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(parts[i]->timer, clocks[i] + 1) << i;
}

// The throw: the vents open while the platform is high and only vents 0 and 5
// launch, once each; the platform's projectiles come FireThreshold(N) frames
// apart, N falling with the throws started (16, 14, 12, then 10).
TEST(Stage504Attacks, ThrowProjectilesAndVents) {
  const struct {
    int throws_before, base;
  } cases[] = {{0, 16}, {1, 14}, {3, 12}, {5, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.throws_before);
    Enemy* body = StartFight();
    ASSERT_NE(body, nullptr);
    body->timer_a = 6;  // the next step is the walk to the throw
    ASSERT_GE(area6_rig::RunUntil([&] { return body->phase == 3; }, 3000), 0);
    g_stage_vars[4] = (int16_t)(c.throws_before + 1);
    std::vector<int> spawned;
    std::vector<double> vent_x;
    for (int f = 0; f < 3000 && body->phase != 0; ++f) {
      area6_rig::Frame();
      if (NewMissiles(8)) spawned.push_back(f);
      for (const Missile& m : g_missiles)
        if (m.state != 0 && m.kind == 9 && m.age == 1) vent_x.push_back(m.x);
    }
    ASSERT_GE(spawned.size(), 2u);
    EXPECT_LE(spawned.size(), 24u);
    for (size_t i = 1; i < spawned.size(); ++i) EXPECT_EQ(spawned[i] - spawned[i - 1], FireThreshold(c.base));
    ASSERT_EQ(vent_x.size(), 2u);
    EXPECT_EQ(vent_x[0], enemy_rig::Front(body, 0)->x);
    EXPECT_EQ(vent_x[1], enemy_rig::Front(body, 5)->x);
  }
}

}  // namespace
