// The stage 504 boss: its return after a win, the climb into the arena, the
// grip of the platform, the stepping grid, the throw cycle and the death.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "area6_rig.h"
#include "stages/stage504_boss.h"
#include "stages/stage_kinds.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

constexpr int kBodyCode = 64 + 30;      // band 1, kind 30
constexpr int kPlatformCode = 64 + 31;  // band 1, kind 31

// The arena: the platform placed at (560, 2560), the body spawned by the
// room map; the player stands on the platform.
struct Arena {
  Enemy* body = nullptr;
  Enemy* platform = nullptr;
  void Start(bool beaten = false) {
    area6_rig::Start(504, 36, 110, 500, 2460);
    area6_rig::View(128, 2200);
    if (beaten) SetAreaFlag(0);
    platform = SpawnEnemy(kPlatformCode, 0, 560, 2560, 0, -1, -1, 0, 0);
    body = SpawnEnemy(kBodyCode, 0, 576, 3136, 0, -1, -1, 0, 0);
  }
};

int LiveKind(int kind) {
  int n = 0;
  for (const Enemy& e : g_enemies)
    if (e.state != 0 && e.kind == kind) ++n;
  return n;
}

TEST(Stage504Boss, BeatenBossNeverReturnsAndThePlatformStaysStill) {
  Arena a;
  a.Start(true);
  area6_rig::Frames(3);
  EXPECT_EQ(a.body->state, ENEMY_STATE_FREE);
  EXPECT_EQ(LiveKind(33), 0);  // no claws
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp, 0);
  EXPECT_EQ(g_stage_vars[2], -2);
  const double y = a.platform->y;
  area6_rig::Frames(200);
  EXPECT_EQ(a.platform->y, y);
  EXPECT_EQ(a.platform->state, ENEMY_STATE_ACTIVE);
}

// The turret and the claw gun only set themselves up in their first frame;
// they take their places from the next.
TEST(Stage504Boss, TurretAndClawGunArePlacedFromTheirSecondFrame) {
  Arena a;
  a.Start();
  EnemyPart* gun = nullptr;
  for (int f = 0; f < 4 && !gun; ++f) {
    area6_rig::Frame();
    for (const Enemy& e : g_enemies)
      if (e.state == ENEMY_STATE_ACTIVE && e.kind == 33 && e.frame == 3 && e.back_part_count > 0)
        gun = enemy_rig::Back(const_cast<Enemy*>(&e), 0);
  }
  ASSERT_NE(gun, nullptr);
  EnemyPart* turret = enemy_rig::Front(a.body, 14);
  for (EnemyPart* p : {turret, gun}) {
    EXPECT_EQ(p->state, PART_STATE_ACTIVE);
    EXPECT_EQ(p->placed, 0);
  }
  area6_rig::Frame();
  EXPECT_EQ(turret->placed, 1);
  EXPECT_EQ(gun->placed, 1);
}

TEST(Stage504Boss, ClimbsInSixStepsBrighteningFromBlack) {
  Arena a;
  a.Start();
  area6_rig::Frame();
  ASSERT_EQ(a.body->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(a.body->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(LiveKind(33), 2);
  EXPECT_EQ(g_stage_vars[0], a.body->slot);
  std::vector<double> stops;
  int frames = 0;
  while (a.body->phase == -3 && frames < 4000) {
    const double before = a.body->scratch_real[2];
    area6_rig::Frame();
    ++frames;
    if (a.body->y >= 2880.0) {
      EXPECT_EQ(a.body->brightness, 0) << a.body->y;
    }
    if (a.body->scratch_real[2] != before || a.body->phase != -3) stops.push_back(a.body->y);
  }
  ASSERT_EQ(a.body->phase, -2);
  EXPECT_EQ(stops, (std::vector<double>{3040, 2944, 2848, 2752, 2656, 2560}));
  EXPECT_EQ(a.body->brightness, 255);
  EXPECT_EQ(a.body->anim_timer, -9999);
}


// The grip handshake releases the body through the platform's lift; then
// the body steps on the 64-px grid within 448..704, walks to x 640 after six
// steps, and the throw cycle runs 3, 4, 5, 6, 7 and back to 0.
TEST(Stage504Boss, GripStepsAndThrowCycle) {
  Arena a;
  a.Start();
  const double platform_y0 = 2560.0;
  area6_rig::Frame();
  ASSERT_GE(area6_rig::RunUntil([&] { return a.body->phase == 0; }, 3000), 0);
  // the platform has lifted by about 50 px
  EXPECT_LT(a.platform->y, platform_y0 - 40.0);
  EXPECT_GT(a.platform->y, platform_y0 - 60.0);
  // the core is lit when the climb ends and reports its hit points
  EnemyPart* core = enemy_rig::Front(a.body, 15);
  EXPECT_EQ(core->hp, 32000);
  EXPECT_EQ(g_boss_hp_total, 32000);
  int first_step = area6_rig::RunUntil([&] { return a.body->phase != 0; }, 100);
  EXPECT_EQ(first_step, 33);
  std::vector<double> targets;
  int steps = 0;
  g_player.x = 100.0;  // far left: the body still turns back at 448
  while (a.body->phase != 3 && steps < 5000) {
    const int before = a.body->phase;
    area6_rig::Frame();
    ++steps;
    if (before == 0 && (a.body->phase == 1 || a.body->phase == 2))
      targets.push_back(a.body->scratch_real[2]);
  }
  ASSERT_EQ(a.body->phase, 3);
  EXPECT_EQ(a.body->x, 640.0);
  EXPECT_EQ(g_stage_vars[4], 1);
  ASSERT_GE(targets.size(), 6u);
  for (double t : targets) {
    EXPECT_GE(t, 448.0);
    EXPECT_LE(t, 704.0);
    EXPECT_EQ(std::fmod(t - 576.0, 64.0), 0.0);
  }
  // the throw: the platform leaves, the projectiles rise, it is caught
  int seen[8] = {};
  int projectiles = 0;
  for (int f = 0; f < 4000 && !(seen[7] && a.body->phase == 0); ++f) {
    area6_rig::Frame();
    if (a.body->phase >= 0 && a.body->phase < 8) seen[a.body->phase] = 1;
    for (const Missile& m : g_missiles)
      if (m.state != 0 && m.kind == 8 && m.age == 1) ++projectiles;
  }
  EXPECT_TRUE(seen[4] && seen[5] && seen[6] && seen[7]);
  EXPECT_EQ(a.body->phase, 0);
  EXPECT_GT(projectiles, 0);
  EXPECT_LE(projectiles, 24);
}

// Destroying the core kills the boss: it sinks with explosions, then the
// final blast, the drops and the end of the boss music; the gate may open.
TEST(Stage504Boss, CoreDestroyedEndsTheFight) {
  Arena a;
  a.Start();
  area6_rig::Frame();
  ASSERT_GE(area6_rig::RunUntil([&] { return a.body->phase == 0; }, 3000), 0);
  EnemyPart* core = enemy_rig::Front(a.body, 15);
  core->state = PART_STATE_DYING;  // as the part's damage step leaves it
  area6_rig::Frame();
  EXPECT_EQ(a.body->state, ENEMY_STATE_KILLED);
  EnemyPart* gun = enemy_rig::Front(a.body, 6);
  ASSERT_EQ(gun->state, PART_STATE_ACTIVE);
  area6_rig::Frame();
  EXPECT_EQ(a.body->state, ENEMY_STATE_DYING);
  EXPECT_EQ(g_stage_vars[2], -9999);
  EXPECT_EQ(a.body->anim_timer, 0);  // the sinking starts in the next frame
  // a gun still standing explodes and is removed in one frame: it never
  // stands as a wreck
  for (int f = 0; f < 3 && gun->state != PART_STATE_FREE; ++f) {
    area6_rig::Frame();
    EXPECT_NE(gun->state, 4);
  }
  EXPECT_EQ(gun->state, PART_STATE_FREE);
  EXPECT_EQ(LiveKind(33), 0);  // the claws went through 3 and 4
  const int frames = area6_rig::RunUntil([&] { return a.body->state == 0; }, 3000);
  ASSERT_GT(frames, 0);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  int pickups = 0;
  for (const Item& it : g_items) pickups += it.state != 0;
  EXPECT_GT(pickups, 0);
  for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) EXPECT_EQ(g_enemy_parts[i].owner == a.body && g_enemy_parts[i].state != 0, false);
  // the platform falls to its lower stop + 16 and settles
  area6_rig::RunUntil([&] { return g_stage_vars[2] == -10000; }, 2000);
  EXPECT_EQ(g_stage_vars[2], -10000);
  EXPECT_EQ(a.platform->y, 2560.0);
}

}  // namespace
