// The shaft turrets: opened and shut by the elevator's height, guns that
// become targets only while open, their attacks, and the wreck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "area6_rig.h"
#include "enemies/missiles.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/rooms.h"

namespace {

// A turret of kind 31..34 at (400, 1000), the elevator far below.
Enemy* PlaceTurret(int kind, int variant, int difficulty = DIFFICULTY_NORMAL) {
  area6_rig::Start(508, 36, 60, 500, 1100, difficulty);
  area6_rig::View(0, 800);
  g_stage_reals[0] = 3000.0;
  Enemy* t = SpawnEnemy(64 + kind, (int16_t)variant, 400, 1000, 0, -1, -1, 0, 0);
  area6_rig::Frame();
  return t;
}

EnemyPart* Gun(Enemy* t) { return enemy_rig::Front(t, 0); }
EnemyPart* Cover(Enemy* t) { return enemy_rig::Front(t, 1); }

// Opens when the elevator comes within 416 px, the gun is a target only
// while open, and shuts for good within 160 px.
TEST(ShaftTurret, OpensAndShutsByTheElevatorsGap) {
  Enemy* t = PlaceTurret(31, 0);
  ASSERT_EQ(t->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(Gun(t)->frame, 4);
  EXPECT_EQ(t->phase, -2);
  area6_rig::Frames(5);
  EXPECT_EQ(Gun(t)->collision_mode, 0);
  g_stage_reals[0] = 1000.0 + 400.0;
  area6_rig::Frame();
  EXPECT_EQ(t->phase, -1);
  ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 0; }, 20), 6);
  area6_rig::Frame();
  EXPECT_EQ(Gun(t)->collision_mode, 3);
  EXPECT_EQ(Gun(t)->hp, 200);
  g_stage_reals[0] = 1000.0 + 150.0;
  ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 3; }, 80), 0);
  EXPECT_EQ(Gun(t)->collision_mode, 0);
  EXPECT_EQ(Cover(t)->frame, 0);

  // already within 160 px when it would open: it stays shut
  t = PlaceTurret(32, 0);
  g_stage_reals[0] = 1016.0 + 100.0;
  area6_rig::Frame();
  EXPECT_EQ(t->phase, 2);
  area6_rig::Frames(5);
  EXPECT_EQ(t->phase, 3);
}

// The gun's steps run in order: in the frame its target step starts the
// close (phase 2), the aim step no longer sees phase 0 or 1, so the gun does
// not turn.
TEST(ShaftTurret, GunStopsTurningInTheFrameItStartsTheClose) {
  struct Case {
    int kind, variant;
  } cases[] = {{31, 0}, {32, 1}, {34, 0}, {33, 1}};  // tracking guns and the laser
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.variant);
    Enemy* t = PlaceTurret(c.kind, c.variant);
    g_stage_reals[0] = t->y + 400.0;
    ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 0; }, 40), 0);
    area6_rig::Frame();
    EnemyPart* gun = Gun(t);
    ASSERT_EQ(gun->collision_mode, 3);
    gun->timer = -1000;  // no attack
    ASSERT_EQ(gun->scratch_short, 0);
    ASSERT_EQ(gun->scratch_int[2], 0);
    gun->aim_angle = 0.0;  // the player lies down-right: the gun would turn
    g_stage_reals[0] = t->y + 150.0;
    area6_rig::Frame();
    ASSERT_EQ(t->phase, 2);
    EXPECT_EQ(gun->aim_angle, 0.0);
    EXPECT_EQ(gun->collision_mode, 0);
  }
}

// Shots by gun: the kind, count and frame of each attack, the clock held
// while the player is dead.
TEST(ShaftTurret, GunAttacks) {
  struct Case {
    int kind, variant, bullet_kind, count;
  } cases[] = {{31, 0, 12, 1}, {31, 1, 5, 2}, {32, 0, 1, 8}, {32, 1, 0, 3}, {33, 0, 4, 7}, {34, 1, 10, 8}};
  for (const Case& c : cases) {
    Enemy* t = PlaceTurret(c.kind, c.variant);
    g_stage_reals[0] = t->y + 400.0;
    ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 0; }, 40), 0);
    int fired = 0;
    for (int f = 0; f < 160; ++f) {
      area6_rig::Frame();
      for (const EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0 && b.kind == c.bullet_kind && b.age == 1) ++fired;
      if (fired >= c.count && Gun(t)->scratch_short == 0) break;
    }
    EXPECT_EQ(fired, c.count) << c.kind << "/" << c.variant;
  }
  // the lob gun points up for good
  Enemy* t = PlaceTurret(33, 0);
  EXPECT_EQ(Gun(t)->aim_angle, 768.0);
  // a dead player holds the clock
  t = PlaceTurret(31, 0);
  g_stage_reals[0] = t->y + 400.0;
  ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 0; }, 40), 0);
  g_player.death_counter = 3;
  const int clock = Gun(t)->timer;
  area6_rig::Frames(100);
  EXPECT_EQ(Gun(t)->timer, clock);
  EXPECT_EQ(enemy_rig::LiveBullets(12), 0);
}

// The side shots of the two spread guns: the small turret's gun wraps its
// angles first, the medium one's leaves aim - 96 to the spawner, which
// truncates toward zero before it wraps (-45.5 gives -45, that is 979).
TEST(ShaftTurret, SpreadGunsWrapTheirSideShotsAsEachGunDoes) {
  struct Case {
    int kind, variant, bullet_kind;
    double aim;
    std::vector<int> angles;  // sorted
  } cases[] = {
      {31, 1, 5, 20.5, {68, 996}},       // 20.5 - 48 wrapped: 996.5
      {32, 1, 0, 50.5, {50, 146, 979}},  // 50.5 - 96 = -45.5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << "/" << c.variant);
    Enemy* t = PlaceTurret(c.kind, c.variant);
    g_stage_reals[0] = t->y + 400.0;
    ASSERT_GE(area6_rig::RunUntil([&] { return Gun(t)->scratch_short == 15; }, 300), 0);
    for (EnemyBullet& b : g_enemy_bullets) b.state = 0;
    Gun(t)->aim_angle = c.aim;  // the aim the shots of the next frame leave at
    area6_rig::Frame();
    std::vector<int> angles;
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0 && b.kind == c.bullet_kind) angles.push_back(b.origin_angle);
    std::sort(angles.begin(), angles.end());
    EXPECT_EQ(angles, c.angles);
  }
}

// The huge turret's homing gun: one missile per interval, launched 28 px
// out along the aim, that homes in on the player.
TEST(ShaftTurret, HomingGunLaunchesMissilesAtThePlayer) {
  Enemy* t = PlaceTurret(34, 0);
  g_stage_reals[0] = t->y + 400.0;
  ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 0; }, 40), 0);
  std::vector<int> launches;
  Missile* first = nullptr;
  double first_gap = 0.0, last_gap = 0.0;
  for (int f = 0; f < 300; ++f) {
    area6_rig::Frame();
    for (Missile& m : g_missiles) {
      if (m.state == 0 || m.age != 1) continue;
      launches.push_back(f);
      EXPECT_EQ(m.kind, MISSILE_KIND_HOMING);
      const EnemyPart* gun = Gun(t);
      EXPECT_NEAR(std::hypot(m.x - m.vx - gun->x, m.y - m.vy - gun->y), 28.0, 6.0);
      if (!first) {
        first = &m;
        first_gap = std::hypot(m.x - g_player.x, m.y - g_player.y);
      }
    }
    if (first && first->state != 0 && first->age == 20)
      last_gap = std::hypot(first->x - g_player.x, first->y - g_player.y);
  }
  ASSERT_GE(launches.size(), 3u);
  EXPECT_EQ(launches[1] - launches[0], ScaleByDifficulty(50, 1));
  EXPECT_EQ(launches[2] - launches[1], ScaleByDifficulty(50, 1));
  EXPECT_GT(last_gap, 0.0);
  EXPECT_LT(last_gap, first_gap - 40.0);  // closing in
}

// The thick beam comes 92 frames after the aiming beam on HARD, 122 on the
// easier settings.
TEST(ShaftTurret, LaserTiming) {
  for (int difficulty : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    Enemy* t = PlaceTurret(33, 1, difficulty);
    g_stage_reals[0] = t->y + 400.0;
    int aiming = -1, thick = -1;
    for (int f = 0; f < 600 && thick < 0; ++f) {
      area6_rig::Frame();
      for (const EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0 && b.kind == 9 && b.age == 1) (b.param == 0 ? aiming : thick) = f;
    }
    ASSERT_GE(aiming, 0);
    EXPECT_EQ(thick - aiming, difficulty == DIFFICULTY_HARD ? 92 : 122);
  }
}

// Destroying the gun wrecks the turret; the freed cover then puts the wreck
// back into its death step one frame later, so the explosion and the drop
// come twice, on two frames in a row, and never again.
TEST(ShaftTurret, DestroyedGunWrecksTheTurretTwiceOneFrameApart) {
  Enemy* t = PlaceTurret(34, 0);
  g_stage_reals[0] = t->y + 400.0;
  ASSERT_GE(area6_rig::RunUntil([&] { return t->phase == 0; }, 40), 0);
  area6_rig::Frame();
  Gun(t)->state = PART_STATE_DYING;  // as its damage step leaves it
  EnemyPart* cover = Cover(t);
  g_progress.drop_progress = 0;
  std::vector<int> drops, states;
  for (int f = 0; f < 8; ++f) {
    const int before = g_progress.drop_progress;
    area6_rig::Frame();
    drops.push_back(g_progress.drop_progress - before);
    states.push_back(t->state);
  }
  // frame 1: the gun frees itself and kills the turret; frames 2 and 3: the
  // death step, each a drop of 2 x the bonus 10
  EXPECT_EQ(drops, (std::vector<int>{0, 20, 20, 0, 0, 0, 0, 0}));
  EXPECT_EQ(states[0], ENEMY_STATE_KILLED);
  EXPECT_EQ(states[1], ENEMY_STATE_KILLED);  // the cover's turn
  EXPECT_EQ(states[2], ENEMY_STATE_DYING);
  EXPECT_EQ(t->state, ENEMY_STATE_DYING);
  EXPECT_EQ(t->frame, 1);
  EXPECT_EQ(cover->state, PART_STATE_FREE);
}

}  // namespace
