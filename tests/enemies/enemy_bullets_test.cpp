// The enemy bullet pass: counts, the view edge, hits on the player, terrain,
// the rolling-dash cancel, the carrying part and the laser step.
#include <gtest/gtest.h>

#include <cmath>

#include "core/input.h"
#include "enemies/bullet_kinds.h"
#include "enemies/bullet_rig.h"
#include "world/progress.h"

namespace {

EnemyBullet* Straight(double x, double y, double speed, double angle, int half = 0) {
  return SpawnEnemyBullet(BULLET_KIND_STRAIGHT, (int16_t)half, 1, 0, 0, x, y, speed, angle, -1.0, 0.0);
}

void ArmDashShot(double x, double y, int radius) {
  g_player_shots.state[PLAYER_SHOT_DASH_SLOT] = SHOT_STATE_ACTIVE;
  g_player_shots.can_hit[PLAYER_SHOT_DASH_SLOT] = 1;
  g_player_shots.hit_radius[PLAYER_SHOT_DASH_SLOT][0] = (short)radius;
  g_player_shots.x[PLAYER_SHOT_DASH_SLOT] = x;
  g_player_shots.y[PLAYER_SHOT_DASH_SLOT] = y;
}

TEST(EnemyBulletPass, BulletSpawnedDuringThePassRunsAtOnceAndKeepsTheRaisedCount) {
  StartBulletRoom();
  EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_ACCEL_BLAST, 0, 1, 0, 0, 300, 100, 2.0, 0, -1.0, 0);
  ASSERT_EQ(b, &g_enemy_bullets[0]);
  RunBulletPasses(1);
  b->state = BULLET_STATE_VANISHING;  // its first vanishing frame leaves a blast in slot 1
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  EXPECT_EQ(g_enemy_bullet_ends[0], 2);
  const EnemyBullet& blast = g_enemy_bullets[1];
  EXPECT_EQ(blast.kind, BULLET_KIND_BLAST);
  EXPECT_EQ(blast.state, BULLET_STATE_FLYING);  // set up in the same pass
  EXPECT_EQ(blast.age, 1);
  EXPECT_EQ(b->param, 1);

  // with nothing spawned the count drops to one past the last live slot
  g_enemy_bullets[1].state = BULLET_STATE_FREE;
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  EXPECT_EQ(g_enemy_bullet_ends[0], 1);
  b->state = BULLET_STATE_FREE;
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  EXPECT_EQ(g_enemy_bullet_ends[0], 0);
  EXPECT_EQ(g_enemy_bullet_ends[1], 128);
}

TEST(EnemyBulletPass, ImmuneToTheViewEdgeForItsFirstEightFrames) {
  StartBulletRoom();
  EnemyBullet* b = Straight(-40, 100, 0.0, 0);
  b->offscreen_margin = 0.0;
  RunBulletPasses(8);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_EQ(b->age_steps, 4);
  RunBulletPasses(1);
  EXPECT_EQ(b->state, BULLET_STATE_FREE);  // removed without a vanish
}

TEST(EnemyBulletPass, PlayerHitsByDamageAndGuard) {
  struct Case {
    const char* name;
    int damage;
    short invincible, death_counter, input_mode;
    bool hits;
    int hp_loss;
  } cases[] = {
      {"damage 70", 70, 0, 0, 0, true, 70},
      {"damage 1 only pushes", 1, 0, 0, 0, true, 0},
      {"damage 0 only pushes", 0, 0, 0, 0, true, 0},
      {"invincible", 70, 10, 0, 0, false, 0},
      {"dying", 70, 0, 1, 0, false, 0},
      {"scripted input", 70, 0, 0, INPUT_MODE_SCRIPTED, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartBulletRoom();
    g_player.invincible_frames = c.invincible;
    g_player.death_counter = c.death_counter;
    g_input_mode = c.input_mode;
    const short hp = g_progress.hp;
    EnemyBullet* b = Straight(300, 100, 0.0, 0);
    RunBulletPasses(1);  // set-up frame
    b->damage = c.damage;
    b->x = 440;
    b->y = GetPlayerHitPointY(1);
    RunBulletPasses(1);
    EXPECT_EQ(b->state, c.hits ? BULLET_STATE_VANISHING : BULLET_STATE_FLYING);
    EXPECT_EQ(g_progress.hp, hp - c.hp_loss);
    EXPECT_EQ(g_player.knockback_speed > 0.0, c.hits);
    if (c.hits) {
      EXPECT_EQ(g_player.knockback_angle, 960);  // pushed away to the right
    }
    EXPECT_EQ(g_player.hurt, c.hp_loss > 0 ? 1 : 0);
  }
}

TEST(EnemyBulletPass, TerrainModesStopOrMirror) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    StartBulletRoom();
    EnemyBullet* b = Straight(300, 250, 12.0, 256);  // floor top at 256
    b->terrain_mode = (int16_t)mode;
    RunBulletPasses(2);
    if (mode == 1) {
      EXPECT_EQ(b->state, BULLET_STATE_VANISHING);
    } else {
      EXPECT_EQ(b->state, BULLET_STATE_FLYING);
      EXPECT_DOUBLE_EQ(b->y, 250.0);  // held back this frame
      EXPECT_EQ(b->move_angle, 768);
    }
  }
}

TEST(EnemyBulletPass, BulletOnThePlayerInsideAWallVanishesWithoutTheSweep) {
  StartBulletRoom();
  // the legs circle (radius 9) reaches 11 px past its centre at y 245 onto
  // the floor top at 256: a bullet there touches both
  EnemyBullet* b = Straight(468, 240, 0.0, 0);
  RunBulletPasses(1);
  b->x = 448;
  b->y = 233;
  b->vx = 0.0;
  b->vy = 23.5;
  const short hp = g_progress.hp;
  RunBulletPasses(1);
  EXPECT_EQ(b->state, BULLET_STATE_VANISHING);
  EXPECT_LT(g_progress.hp, hp);
  EXPECT_DOUBLE_EQ(b->y, 256.5);  // where its own move took it, inside the floor
}

TEST(EnemyBulletPass, DashShotCancelsHarmfulBulletsOnly) {
  for (int harmful : {1, 0}) {
    SCOPED_TRACE(harmful);
    StartBulletRoom();
    EnemyBullet* b = Straight(200, 100, 0.0, 0);
    RunBulletPasses(1);
    b->harmful = (uint8_t)harmful;
    ArmDashShot(210, 100, 16);
    RunBulletPasses(1);
    EXPECT_EQ(b->state, harmful ? BULLET_STATE_VANISHING : BULLET_STATE_FLYING);
  }
}

TEST(EnemyBulletPass, BulletGoesAtOnceWithItsCarryingPart) {
  StartBulletRoom();
  EnemyPart& part = g_enemy_parts[3];
  part.state = PART_STATE_ACTIVE;
  EnemyBullet* b = Straight(200, 100, 1.0, 0);
  b->owner_part = &part;
  RunBulletPasses(3);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  part.state = PART_STATE_DYING;
  RunBulletPasses(1);
  EXPECT_EQ(b->state, BULLET_STATE_FREE);
}

// A part at (200, chest height) aiming right, and a laser it carries.
struct LaserRig {
  EnemyPart* part;
  EnemyBullet* laser;
  void Start(int kind, int param) {
    part = &g_enemy_parts[0];
    part->state = PART_STATE_ACTIVE;
    part->x = 200;
    part->y = GetPlayerHitPointY(1);
    part->aim_angle = 0;
    part->scratch_short = 32;  // full strength
    laser = SpawnEnemyBullet(kind, 0, 1, 0, 0, part->x, part->y, 0.0, 0.0, -1.0, 0.0);
    AttachBulletToPart(laser, part, param, 0.0, 0.0, 0);
  }
};

TEST(EnemyLaser, BeamGrowsStopsAtThePlayerAndHurtsOnce) {
  StartBulletRoom();
  LaserRig rig;
  rig.Start(BULLET_KIND_LASER, 24);
  const short hp = g_progress.hp;
  RunBulletPasses(1);
  EnemyBullet* b = rig.laser;
  EXPECT_EQ(b->beam_half_width, 24);
  EXPECT_EQ(b->damage, 106);
  EXPECT_EQ(b->hit_radius[0], 4);
  EXPECT_DOUBLE_EQ(b->beam_length, 32.0);
  int frames = 1;
  while (g_progress.hp == hp && frames < 20) {
    RunBulletPasses(1);
    ++frames;
  }
  EXPECT_EQ(g_progress.hp, hp - 106);
  EXPECT_NEAR(b->end_x, 448 - 13, 1e-6);  // cut at the chest circle, radius 9 + 4
  EXPECT_NEAR(b->beam_length, 448 - 13 - 200, 1e-6);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_GE(b->frame, 8);
  EXPECT_LE(b->frame, 11);
  EXPECT_GT(CountBullets(BULLET_KIND_LASER_GLOW), 0);
  EXPECT_LE(b->age_steps, 3);  // the muzzle flash keeps cycling
  RunBulletPasses(5);
  EXPECT_EQ(g_progress.hp, hp - 106);  // invincible now

  // the part dies: the laser ends, its glow with it
  rig.part->state = PART_STATE_DYING;
  RunBulletPasses(3);
  EXPECT_EQ(b->state, BULLET_STATE_FREE);
  EXPECT_EQ(CountBullets(BULLET_KIND_LASER_GLOW), 0);
}

TEST(EnemyLaser, SightLineNeverHurtsOrPushes) {
  StartBulletRoom();
  LaserRig rig;
  rig.Start(BULLET_KIND_LASER, 0);
  const short hp = g_progress.hp;
  RunBulletPasses(20);
  EnemyBullet* b = rig.laser;
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_EQ(b->blend, DRAW_BLEND_ADD);
  EXPECT_EQ(b->beam_picture, 9);
  EXPECT_EQ(b->frame, -1);
  EXPECT_EQ(b->age_steps, 99);
  EXPECT_GT(b->end_x, 448 + 9);  // straight through the player
  EXPECT_EQ(g_progress.hp, hp);
  EXPECT_EQ(g_player.knockback_speed, 0.0);
  EXPECT_EQ(CountBullets(BULLET_KIND_LASER_GLOW), 0);
  // its part ends it through scratch entry 3: gone at once
  rig.part->scratch_int[3] = 1;
  RunBulletPasses(1);
  EXPECT_EQ(b->state, BULLET_STATE_FREE);
}

// Faded out by its part, a laser vanishes: a thin line over three frames
// without ever showing a head sprite, a damaging beam over two with its head
// still cycling. The same for the plain laser kind.
TEST(EnemyLaser, OnlyADamagingBeamShowsAHeadWhileItVanishes) {
  struct Case {
    int kind, param, vanish_frames;
    bool head;
  };
  for (const Case& c : {Case{BULLET_KIND_LASER, 0, 3, false}, Case{BULLET_KIND_LASER_PLAIN, 0, 3, false},
                        Case{BULLET_KIND_LASER, 24, 2, true}, Case{BULLET_KIND_LASER_PLAIN, 24, 2, true}}) {
    SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " param " << c.param);
    StartBulletRoom();
    g_player.invincible_frames = 1000;
    LaserRig rig;
    rig.Start(c.kind, c.param);
    RunBulletPasses(5);
    EnemyBullet* b = rig.laser;
    ASSERT_EQ(b->state, BULLET_STATE_FLYING);
    EXPECT_EQ(b->frame >= 0, c.head);
    rig.part->scratch_short = 2;  // strength 16: it fades out
    int vanishing = 0;
    for (int f = 0; f < 10; ++f) {
      RunBulletPasses(1);
      if (b->state == BULLET_STATE_FREE) break;
      ASSERT_EQ(b->state, BULLET_STATE_VANISHING);
      ++vanishing;
      if (c.head) {
        EXPECT_GE(b->frame, 8);
        EXPECT_LE(b->frame, 11);
      } else {
        EXPECT_EQ(b->frame, -1) << "vanishing frame " << vanishing;
      }
    }
    EXPECT_EQ(vanishing, c.vanish_frames);
  }
}

// The head sprite's height follows the beam's half width: half width x 100
// / pivot y, a real (7 px on a pivot of 8 is 87.5 %); a pivot of 0 leaves
// the scale as it was.
TEST(EnemyLaser, HeadScaleIsTheHalfWidthOverThePivotAsAReal) {
  struct Case {
    int param, pivot_y;
    double scale;
  };
  for (const Case& c : {Case{7, 48, 700 / 48.0}, Case{7, 8, 87.5}, Case{24, 48, 50.0}, Case{7, 0, -1.0}}) {
    SCOPED_TRACE(::testing::Message() << "half width " << c.param << " pivot " << c.pivot_y);
    StartBulletRoom();
    g_player.invincible_frames = 1000;
    LaserRig rig;
    rig.Start(BULLET_KIND_LASER, c.param);
    RunBulletPasses(1);
    EnemyBullet* b = rig.laser;
    b->pivot_y = (int16_t)c.pivot_y;
    b->scale_pct = -1.0;
    RunBulletPasses(1);
    EXPECT_EQ(b->beam_half_width, c.param);
    EXPECT_DOUBLE_EQ(b->scale_pct, c.scale);
  }
}

TEST(EnemyLaser, DashShotCutsTheBeamWithoutEndingIt) {
  StartBulletRoom();
  g_player.invincible_frames = 1000;
  LaserRig rig;
  rig.Start(BULLET_KIND_LASER, 24);
  ArmDashShot(300, rig.part->y, 10);
  RunBulletPasses(8);
  EnemyBullet* b = rig.laser;
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_NEAR(b->end_x, 300 - 14, 1e-6);
  EXPECT_NEAR(b->beam_length, 86, 1e-6);
}

TEST(EnemyLaser, AlarmLaserLengthFollowsTheDifficulty) {
  for (int difficulty : {0, 3}) {
    SCOPED_TRACE(difficulty);
    StartBulletRoom(std::vector<std::string>(14, std::string(40, '.')));
    g_area = 4;
    g_difficulty = (short)difficulty;
    LaserRig rig;
    rig.Start(BULLET_KIND_AREA_A, 1);
    rig.part->x = 100;
    rig.part->y = 50;
    rig.part->scratch_short = 0;  // the alarm laser holds full strength itself
    RunBulletPasses(20);
    EnemyBullet* b = rig.laser;
    EXPECT_EQ(b->state, BULLET_STATE_FLYING);
    EXPECT_DOUBLE_EQ(b->beam_length, difficulty == 0 ? 176.0 : 224.0);
    EXPECT_NEAR(b->end_x, 100 + b->beam_length, 1e-6);
    EXPECT_EQ(rig.part->scratch_short, 0);
    EXPECT_GT(CountBullets(BULLET_KIND_AREA_B), 0);
  }
}

TEST(EnemyLaser, AlarmLaserMeetsThePlayerSixPixelsFromACircle) {
  StartBulletRoom();
  g_area = 4;
  g_difficulty = DIFFICULTY_INSANE;
  for (double dy : {5.5, 6.5}) {
    SCOPED_TRACE(dy);
    StartBulletRoom();
    g_area = 4;
    g_difficulty = DIFFICULTY_INSANE;
    const short hp = g_progress.hp;
    LaserRig rig;
    rig.Start(BULLET_KIND_AREA_A, 1);
    rig.part->x = 300;
    rig.part->y = GetPlayerHitPointY(2) - dy;  // above the head circle
    RunBulletPasses(12);
    EXPECT_EQ(g_progress.hp, dy < 6 ? hp - 70 : hp);
  }
}

}  // namespace
