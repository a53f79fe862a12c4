#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "enemies_standard_rig.h"

using namespace enemy_rig;

namespace {

constexpr int kTankCode = 64 + 10;
constexpr int kMechCode = 64 + 11;

void Kind10(Enemy* e) { UpdateStandardEnemyKind10(e); }
void Kind11(Enemy* e) { UpdateStandardEnemyKind11(e); }

// 60 cells wide, floor top at row 12 (y 384).
std::vector<std::string> FloorRoom() {
  std::vector<std::string> rows = OpenRoom(60, 14);
  rows[12] = rows[13] = std::string(60, '#');
  return rows;
}

TEST(StandardHeavy, TankStandsOnTheFloorOrIsRefused) {
  Start(FloorRoom(), 800, 350);
  Enemy* e = SpawnEnemy(kTankCode, 0, 300, 300, 0, -1, -1, 0, 0);
  Step(Kind10, e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_DOUBLE_EQ(e->y, 384.0 - 116.0);
  EXPECT_EQ(e->facing, 0);  // never mirrored, even with the player on its right
  EXPECT_EQ(e->hp, 1600);
  EXPECT_EQ(e->back_part_count, 9);
  EXPECT_EQ(e->front_part_count, 10);
  EXPECT_EQ(Front(e, 9)->frame, 9);  // the turret
  EXPECT_EQ(Front(e, 2)->parent, Front(e, 1));
  EXPECT_EQ(Back(e, 8)->parent, Back(e, 7));
  EXPECT_EQ(Back(e, 4)->brightness, 192);

  // no floor within reach below it: refused
  std::vector<std::string> deep = OpenRoom(60, 30);
  deep[28] = std::string(60, '#');
  Start(deep, 800, 350);
  e = SpawnEnemy(kTankCode, 0, 300, 100, 0, -1, -1, 0, 0);
  Step(Kind10, e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
}

// Runs one part through the part frame until the predicate or the limit.
template <typename Pred>
int RunPart(Enemy* owner, EnemyPart* p, int limit, Pred done) {
  int frames = 0;
  while (frames < limit && !done()) {
    UpdateEnemyPart(p);
    owner->age += 1;
    ++frames;
  }
  return frames;
}

// A mech body standing in the room; the gun is the front part 3.
Enemy* StartMech(int variant) {
  Start(FloorRoom(), 800, 350);
  Enemy* e = SpawnEnemy(kMechCode, (int16_t)variant, 400, 300, 0, -1, -1, 0, 0);
  Step(Kind11, e);
  return e;
}

TEST(StandardHeavy, MechSetUp) {
  for (int variant : {0, 3}) {
    Enemy* e = StartMech(variant);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EXPECT_DOUBLE_EQ(e->y, 384.0 - 128.0);
    EXPECT_EQ(e->timer_b, variant);
    ASSERT_EQ(e->front_part_count, 4);
    ASSERT_EQ(e->back_part_count, 3);
    const int v = variant ? 4 : 0;
    EXPECT_EQ(Front(e, 3)->frame, v + 3);  // sweep gun or laser
    EXPECT_EQ(Back(e, 2)->frame, v + 2);   // rear foot
    EXPECT_EQ(Back(e, 2)->parent, Back(e, 1));
    EXPECT_DOUBLE_EQ(Front(e, 3)->offset_x, 47.0);
  }
}

TEST(StandardHeavy, TankStandoffIgnoresSmallMovesAndStopsForItsTurret) {
  Start(FloorRoom(), 800, 350);
  Enemy* e = SpawnEnemy(kTankCode, 0, 300, 300, 0, -1, -1, 0, 0);
  Step(Kind10, e);
  Step(Kind10, e);
  // the player is right of the tank: 352 px to its left
  EXPECT_DOUBLE_EQ(e->ref_x, 800.0 - 352.0);
  EXPECT_EQ(e->walk_dir, 1);
  g_player.x = 850;  // a 50-px move is ignored
  Step(Kind10, e);
  EXPECT_DOUBLE_EQ(e->ref_x, 448.0);
  g_player.x = 900;  // a 100-px one is not
  Step(Kind10, e);
  EXPECT_DOUBLE_EQ(e->ref_x, 548.0);
  // kept 16 px inside the view
  g_player.x = 200;
  e->x = 100;
  Step(Kind10, e);
  EXPECT_DOUBLE_EQ(e->ref_x, 16.0);

  e->x = 300;
  g_player.x = 900;
  Step(Kind10, e, 30);
  EXPECT_GT(e->vx, 0.0);
  EXPECT_EQ(e->facing, 0);
  Front(e, 9)->scratch_short = 5;  // the turret's sequence runs
  Step(Kind10, e, 60);
  EXPECT_EQ(e->vx, 0.0);
}

TEST(StandardHeavy, TurretOpensAndSendsFiveHomingMissiles) {
  Start(FloorRoom(), 800, 350);
  Enemy* e = SpawnEnemy(kTankCode, 0, 300, 300, 0, -1, -1, 0, 0);
  Step(Kind10, e);
  EnemyPart* turret = Front(e, 9);
  UpdateEnemyPart(turret);
  ASSERT_EQ(turret->state, PART_STATE_ACTIVE);
  turret->timer = ScaleByDifficulty(80, BALANCE_INTERVAL_0);
  UpdateEnemyPart(turret);
  ASSERT_EQ(turret->scratch_short, 2);

  std::vector<int> launch_frames;
  std::vector<double> launch_x;
  int frame = 0;
  const double x0 = turret->x;
  while (turret->scratch_short > 0 && frame < 400) {
    const int before = LiveMissiles(MISSILE_KIND_HOMING);
    UpdateEnemyPart(turret);
    ++frame;
    if (LiveMissiles(MISSILE_KIND_HOMING) > before) {
      launch_frames.push_back(frame);
      const Missile& m = g_missiles[before];
      launch_x.push_back(m.x - x0);
      EXPECT_DOUBLE_EQ(m.angle, 768.0);
    }
  }
  EXPECT_EQ(turret->frame, 12);  // the hatch stands open
  ASSERT_EQ(launch_frames.size(), 5u);
  EXPECT_EQ(launch_x, (std::vector<double>{-12, -6, 0, 6, 12}));
  for (int i = 1; i < 5; ++i) EXPECT_EQ(launch_frames[i] - launch_frames[i - 1], 16);
  // then the hatch closes
  RunPart(e, turret, 40, [&] { return turret->frame == 9; });
  EXPECT_EQ(turret->frame, 9);
}

TEST(StandardHeavy, SweepGunFiresFiveShotsOnlyWhileTheMechStands) {
  Enemy* e = StartMech(0);
  e->facing = FACING_RIGHT;
  e->vx = 0.0;
  g_player.x = 700;
  EnemyPart* gun = Front(e, 3);
  UpdateEnemyPart(gun);
  ASSERT_EQ(gun->state, PART_STATE_ACTIVE);
  // half an interval, and the part frame's count of this frame
  EXPECT_EQ(gun->timer, ScaleByDifficulty(56, BALANCE_INTERVAL_0) / 2 + 1);

  // walking: the clock is held, not reset
  e->vx = 1.0;
  const int held = gun->timer;
  RunPart(e, gun, 50, [] { return false; });
  EXPECT_EQ(gun->timer, held);
  EXPECT_EQ(LiveBullets(BULLET_KIND_STRAIGHT), 0);

  e->vx = 0.0;
  std::vector<int> angles;
  std::vector<bool> seen(ENEMY_BULLET_POOL_SIZE, false);
  int frames = 0;
  while (angles.size() < 5 && frames < 400) {
    UpdateEnemyPart(gun);
    ++frames;
    for (int i = 0; i < ENEMY_BULLET_POOL_SIZE; ++i) {
      const EnemyBullet& b = g_enemy_bullets[i];
      if (b.state == 0 || b.kind != BULLET_KIND_STRAIGHT || seen[i]) continue;
      seen[i] = true;
      angles.push_back(b.move_angle);
      EXPECT_DOUBLE_EQ(gun->recoil, 5.5);  // 6, eased by the part frame
    }
  }
  EXPECT_EQ(angles, (std::vector<int>{0, 40, 80, 120, 160}));
  // the last shot ends the sweep; the gun turns back to level from the next frame
  EXPECT_EQ(gun->scratch_short, 0);
  EXPECT_DOUBLE_EQ(gun->aim_angle, 160.0);
  UpdateEnemyPart(gun);
  EXPECT_DOUBLE_EQ(gun->aim_angle, 160.0 - 6.4);
}

TEST(StandardHeavy, LaserAimsThenFiresItsMainBeam) {
  Enemy* e = StartMech(3);
  e->facing = FACING_RIGHT;
  e->vx = 0.0;
  g_player.x = 800;
  g_player.y = 300;
  EnemyPart* laser = Front(e, 3);
  UpdateEnemyPart(laser);
  ASSERT_EQ(laser->state, PART_STATE_ACTIVE);
  RunPart(e, laser, 400, [&] { return laser->scratch_short > 0; });
  ASSERT_EQ(laser->scratch_short, 189);  // the aiming beam went out at 190
  int beams = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_LASER) {
      ++beams;
      EXPECT_EQ(b.owner_part, laser);
      EXPECT_EQ(b.param, 0);
      EXPECT_DOUBLE_EQ(b.anchor_dx, 82.0);
    }
  EXPECT_EQ(beams, 1);
  // it turns at 0.3 steps per frame while firing
  g_player.y = 150;
  const double a0 = laser->aim_angle;
  UpdateEnemyPart(laser);
  EXPECT_NEAR(std::fabs(SubtractAnglesReal(laser->aim_angle, a0)), 0.3, 1e-9);
  RunPart(e, laser, 200, [&] { return laser->scratch_short == 89; });
  EXPECT_EQ(laser->scratch_int[3], 1);  // the aiming beam ends
  EXPECT_EQ(LiveBullets(BULLET_KIND_LASER), 2);
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_LASER && b.param == 18) {
      EXPECT_EQ(b.owner_part, laser);
    }
  EXPECT_DOUBLE_EQ(laser->recoil, 15.5);  // 16, eased by the part frame
  RunPart(e, laser, 200, [&] { return laser->scratch_short == 1; });
  // the beam's last frame still turns at 0.3 ...
  g_player.y = 300;
  const double a1 = laser->aim_angle;
  UpdateEnemyPart(laser);
  EXPECT_EQ(laser->scratch_short, 0);
  EXPECT_NEAR(std::fabs(SubtractAnglesReal(laser->aim_angle, a1)), 0.3, 1e-9);
  EXPECT_EQ(laser->scratch_int[2], 40);
  // ... then 0.4 steps per frame for a while
  const double a2 = laser->aim_angle;
  UpdateEnemyPart(laser);
  EXPECT_NEAR(std::fabs(SubtractAnglesReal(laser->aim_angle, a2)), 0.4, 1e-9);
  EXPECT_EQ(laser->scratch_int[2], 39);
}

TEST(StandardHeavy, LaserLevelsWithThePlayerBehind) {
  Enemy* e = StartMech(3);
  e->facing = FACING_RIGHT;
  e->draw_angle = 0;
  EnemyPart* laser = Front(e, 3);
  UpdateEnemyPart(laser);
  laser->aim_angle = 60.0;
  g_player.x = 100;  // behind it
  g_player.y = 100;
  RunPart(e, laser, 30, [] { return false; });
  EXPECT_DOUBLE_EQ(laser->aim_angle, 0.0);
}

TEST(StandardHeavy, BodiesFallAndExplodeWhenDestroyed) {
  struct Case {
    int code;
    void (*routine)(Enemy*);
    int last_state;  // the tank frees itself on landing, the mech one frame later
  } cases[] = {{kTankCode, Kind10, ENEMY_STATE_FREE}, {kMechCode, Kind11, ENEMY_STATE_FADING}};
  for (const Case& c : cases) {
    Start(FloorRoom(), 800, 350);
    Enemy* e = SpawnEnemy(c.code, 0, 300, 300, 0, -1, -1, 0, 0);
    Step(c.routine, e);
    e->center_dy = 10;
    const double y0 = e->y;
    e->state = ENEMY_STATE_KILLED;
    Step(c.routine, e);
    EXPECT_EQ(e->state, ENEMY_STATE_DYING);
    EXPECT_DOUBLE_EQ(e->y, y0 + 10);
    EXPECT_EQ(e->height_down, 0);
    EXPECT_EQ(e->airborne, 1);
    int frames = 0;
    while (e->state == ENEMY_STATE_DYING && frames < 500) {
      Step(c.routine, e);
      ++frames;
    }
    EXPECT_EQ(e->state, c.last_state) << c.code;
    EXPECT_NEAR(e->y, 384.0, 3.0) << c.code;
    EXPECT_EQ(g_progress.drop_progress, 30) << c.code;
  }
}

// Both walkers through the band pass with their real legs: they walk to
// their standoff point, the rear foot bobs the body, and no part is lost.
TEST(StandardHeavy, WalkersStepThroughTheBandPass) {
  for (int code : {kTankCode, kMechCode}) {
    Start(FloorRoom(), 850, 350);
    Enemy* e = SpawnEnemy(code, 0, 300, 300, 0, -1, -1, 0, 0);
    const double x0 = 300.0;
    int bobbed = 0;
    for (int f = 0; f < 240; ++f) {
      UpdateEnemyBand(ENEMY_BAND_FIRST[1], &g_enemy_band_ends[1]);
      g_frame_count += 1;
      if (e->center_dy != 0) bobbed = 1;
    }
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE) << code;
    EXPECT_GT(e->x, x0 + 32.0) << code;  // toward its point left of the player
    EXPECT_LT(e->x, 850.0) << code;
    EXPECT_TRUE(bobbed) << code;
    for (int i = 0; i < e->back_part_count; ++i) EXPECT_EQ(Back(e, i)->state, 2) << code;
    for (int i = 0; i < e->front_part_count; ++i) EXPECT_EQ(Front(e, i)->state, 2) << code;
  }
}

}  // namespace
