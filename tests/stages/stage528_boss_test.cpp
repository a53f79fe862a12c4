// The stage 528 boss: its return after a win, the drop-in, the order of the
// attack patterns, the mounts' growing volleys, the fire bomb with its
// runners and pillars, and the death.
#include <gtest/gtest.h>

#include <vector>

#include "area6_rig.h"
#include "platform/crt.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_kinds.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/progress.h"

namespace {

constexpr int kBodyCode = 64 + 30;  // band 1, kind 30

struct Arena {
  Enemy* body = nullptr;
  void Start(bool beaten = false) {
    area6_rig::Start(528, 36, 32, 400, 950);
    area6_rig::View(128, 420);
    if (beaten) SetAreaFlag(10);
    body = SpawnEnemy(kBodyCode, 0, 560, 200, 0, -1, -1, 0, 0);
  }
  // Runs until the body hovers (phase 0).
  void Settle() {
    area6_rig::Frame();
    ASSERT_GE(area6_rig::RunUntil([&] { return body->phase == 0; }, 1000), 0);
  }
  // Starts an attack of the pattern as the attack clock would: the parts
  // see phase 1 right after the body has set it.
  void Force(int pattern) {
    body->phase = 1;
    body->anim_timer = pattern;
    body->timer_c = 2;
    for (int i = 0; i < body->back_part_count; ++i) UpdateEnemyPart(enemy_rig::Back(body, i));
    for (int i = 0; i < body->front_part_count; ++i) UpdateEnemyPart(enemy_rig::Front(body, i));
  }
};

int Live(int kind) { return enemy_rig::LiveBullets(kind); }

TEST(Stage528Boss, BeatenBossNeverReturns) {
  Arena a;
  a.Start(true);
  area6_rig::Frames(2);
  EXPECT_EQ(a.body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp_total, 0);
  int parts = 0;
  for (const EnemyPart& p : g_enemy_parts) parts += p.state != 0;
  EXPECT_EQ(parts, 0);
}

// Drops to y 528, then attacks: an arm sweep first, then a random pattern,
// then the sweep again, with the interval falling by 2 per attack.
TEST(Stage528Boss, DropsInThenAlternatesSweepsAndRandomPatterns) {
  Arena a;
  a.Start();
  area6_rig::Frame();
  EXPECT_EQ(a.body->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 23000);
  EXPECT_EQ(g_boss_hp, 23000);
  EXPECT_EQ(g_sounds.music_request, 1);
  ASSERT_GE(area6_rig::RunUntil([&] { return a.body->phase == 0; }, 1000), 0);
  EXPECT_GE(a.body->y, 528.0);
  std::vector<int> patterns;
  std::vector<int> intervals;
  int straight = 0;
  for (int f = 0; f < 6000 && patterns.size() < 4; ++f) {
    const int before = a.body->anim_timer;
    area6_rig::Frame();
    if (before == -1 && a.body->anim_timer != -1) {
      patterns.push_back(a.body->anim_timer);
      intervals.push_back(a.body->timer_b);
    }
    if (a.body->anim_timer == 3) straight = std::max(straight, Live(1));
  }
  ASSERT_EQ(patterns.size(), 4u);
  EXPECT_EQ(patterns[0], 3);
  EXPECT_GE(patterns[1], 0);
  EXPECT_LE(patterns[1], 2);
  EXPECT_EQ(patterns[2], 3);
  EXPECT_EQ(intervals, (std::vector<int>{94, 92, 90, 88}));
  EXPECT_GT(straight, 0);  // the arms' fans
}

// Each pattern grows denser with use: the side spreaders fire 15 shots each
// the first time, the launchers 10 volleys of three lobs.
TEST(Stage528Boss, MountsFireTheirBudget) {
  struct Case {
    int pattern, kind, first_count;
  } cases[] = {{0, 0, 2 * 15}, {2, 4, 2 * 10 * 3}};
  for (const Case& c : cases) {
    Arena a;
    a.Start();
    a.Settle();
    a.body->awake_timer = -100000;  // no attack of its own
    a.Force(c.pattern);
    int fired = 0;
    for (int f = 0; f < 3000 && !(fired > 0 && a.body->anim_timer == -1); ++f) {
      for (const EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0 && b.kind == c.kind && b.age == 1) ++fired;
      area6_rig::Frame();
    }
    EXPECT_EQ(a.body->anim_timer, -1) << c.pattern;
    EXPECT_EQ(a.body->phase, 0) << c.pattern;
    EXPECT_EQ(fired, c.first_count) << c.pattern;
  }
}

// The fire bomb bursts on the floor line into two runners that stop at x
// 160 and 992 and leave pillars; the pillars hurt only while burning high
// and are never removed for being off screen.
TEST(Stage528Boss, FireBombRunnersAndPillars) {
  Arena a;
  a.Start();
  a.Settle();
  a.body->awake_timer = -100000;
  a.Force(1);
  ASSERT_GE(area6_rig::RunUntil([] { return Live(20) > 0; }, 2000), 0);
  ASSERT_GE(area6_rig::RunUntil([] { return Live(21) > 0; }, 600), 0);
  area6_rig::Frame();  // the runners' first frame
  EXPECT_EQ(Live(21), 2);
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == 21) {
      EXPECT_EQ(b.y, 984.0);
      EXPECT_EQ(b.harmful, 0);
    }
  bool harmful_outside = false, harmful_inside = false;
  double min_x = 1e9, max_x = -1e9;
  for (int f = 0; f < 400; ++f) {
    area6_rig::Frame();
    for (const EnemyBullet& b : g_enemy_bullets) {
      if (b.state != 2) continue;
      if (b.kind == 21) {
        min_x = std::min(min_x, b.x);
        max_x = std::max(max_x, b.x);
      }
      if (b.kind == 22) {
        if (b.harmful && (b.frame < 3 || b.frame > 8)) harmful_outside = true;
        if (b.harmful) harmful_inside = true;
        EXPECT_LT(b.offscreen_margin, 0.0);
      }
    }
  }
  EXPECT_FALSE(harmful_outside);
  EXPECT_TRUE(harmful_inside);
  EXPECT_GE(min_x, 160.0 - 4.8);
  EXPECT_LE(max_x, 992.0 + 4.8);
  EXPECT_EQ(Live(21), 0);
}

// A pillar is hit by its two flame circles only: its list ends after them,
// so nothing at its foot can be touched.
TEST(Stage528Boss, FlamePillarHasTwoCircles) {
  Arena a;
  a.Start();
  EnemyBullet* b = SpawnEnemyBullet(22, 0, 0, 0, 0, 500.0, 900.0, 0.0, 0.0, -1.0, 0.0);
  ASSERT_NE(b, nullptr);
  UpdateStage528BulletKind22(b);
  ASSERT_EQ(b->state, 2);
  EXPECT_EQ(b->hit_radius[0], 14);
  EXPECT_EQ(b->hit_radius[1], 12);
  EXPECT_LT(b->hit_radius[2], 0);
  EXPECT_EQ(TestCircleVsBullet(1, b->x, b->y, b), 0);       // the foot
  EXPECT_EQ(TestCircleVsBullet(1, b->x, b->y - 16, b), 1);  // the low flame
}

// The bomb bay opens only with the body upright: it turns the body upright
// while it is busy and drops one bomb straight down per attack.
TEST(Stage528Boss, BombBayWaitsForTheBodyToStandUpright) {
  Arena a;
  a.Start();
  a.Settle();
  a.body->awake_timer = -100000;
  a.body->scratch_real[0] = 120.0;  // leaning far over
  a.body->draw_angle = 120;
  auto upright = [&] { return a.body->draw_angle >= 1020 || a.body->draw_angle <= 4; };
  a.Force(1);
  EnemyPart* bay = enemy_rig::Front(a.body, 4);
  bool waited = false;  // fully open, the body still leaning
  int bombs = 0;
  for (int f = 0; f < 400 && a.body->anim_timer == 1; ++f) {
    area6_rig::Frame();
    if (bay->scratch_short == 1 && bay->frame == 7 && !upright()) waited = true;
    if (bay->scratch_short == 2) {
      EXPECT_TRUE(upright()) << a.body->draw_angle;
    }
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0 && b.kind == 20 && b.age == 1) {
        ++bombs;
        EXPECT_NEAR(b.vx, 0.0, 0.3);  // straight down
        EXPECT_GT(b.vy, 3.5);
      }
  }
  EXPECT_TRUE(waited);
  EXPECT_EQ(bombs, 1);
  EXPECT_EQ(a.body->anim_timer, -1);
  EXPECT_EQ(bay->scratch_short, 0);
}

// A forearm's step ends its frame: the frame its pause runs out it only
// turns to firing, and the first fan comes out in the next frame (its clock
// has run since the trigger), which counts the first frame of the first pause.
TEST(Stage528Boss, ForearmFiresFromTheFrameAfterItsPauseRunsOut) {
  Arena a;
  a.Start();
  a.Settle();
  a.body->awake_timer = -100000;  // no attack of its own
  a.Force(3);
  EnemyPart* arm = enemy_rig::Back(a.body, 1);
  ASSERT_EQ(arm->scratch_short, 1);
  int firing = -1, shot = -1, paused = -1;
  for (int f = 0; f < 400 && shot < 0; ++f) {
    area6_rig::Frame();
    if (firing < 0 && arm->scratch_short == 2) {
      firing = f;
      paused = arm->scratch_int[1];
    }
    if (Live(1) > 0) shot = f;
  }
  ASSERT_GE(firing, 0);
  EXPECT_EQ(paused, 0);
  EXPECT_EQ(shot, firing + 1);
  EXPECT_EQ(arm->scratch_int[1], 1);
}

TEST(Stage528Boss, ClockStandsStillWhileThePlayerDies) {
  Arena a;
  a.Start();
  a.Settle();
  const int clock = a.body->awake_timer;
  g_player.death_counter = 5;
  area6_rig::Frames(300);
  EXPECT_EQ(a.body->awake_timer, clock);
  EXPECT_EQ(a.body->anim_timer, -1);
}

// The kill frame only sets off the huge explosion; the dying step starts in
// the next frame at age 1, so the first large explosion comes at age 4,
// placed by that frame's two draws (the first for y, the second for x).
TEST(Stage528Boss, KillFrameOnlyStartsTheDying) {
  Arena a;
  a.Start();
  a.Settle();
  const double x = a.body->x, y = a.body->y;
  auto large = [] {
    std::vector<const Effect*> found;
    for (const Effect& fx : g_effects)
      if (fx.state != 0 && fx.kind == EFFECT_EXPLOSION_L && !fx.burst) found.push_back(&fx);
    return found;
  };
  for (Effect& fx : g_effects) fx.state = 0;
  a.body->hp = 0;
  a.body->state = ENEMY_STATE_KILLED;
  // the body's frames alone: the effects and the debris stay where they are
  for (int age = 0; age < 4; ++age) {
    UpdateEnemy(a.body, 0);
    ASSERT_EQ(a.body->state, ENEMY_STATE_DYING);
    ASSERT_TRUE(large().empty()) << age;
  }
  GameSrand(99);
  const int r1 = GameRand();
  const int r2 = GameRand();
  GameSrand(99);
  UpdateEnemy(a.body, 0);
  const std::vector<const Effect*> found = large();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->x, x + r2 % 241 - 120);
  EXPECT_EQ(found[0]->y, y + r1 % 101 - 50 + 14);
}

TEST(Stage528Boss, KilledExplodesInPlaceThenDropsAndEnds) {
  Arena a;
  a.Start();
  a.Settle();
  const double x = a.body->x;
  a.body->hp = 0;
  a.body->state = ENEMY_STATE_KILLED;
  area6_rig::Frames(2);
  EXPECT_EQ(a.body->state, ENEMY_STATE_DYING);
  int parts = 0;
  for (const EnemyPart& p : g_enemy_parts) parts += p.state != 0;
  EXPECT_EQ(parts, 0);
  const int frames = area6_rig::RunUntil([&] { return a.body->state == 0; }, 500);
  EXPECT_EQ(frames, 119);  // 120 frames of explosions in place
  EXPECT_EQ(a.body->x, x);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
}

}  // namespace
