// Standard and per-area bullet kinds: set-up values, blasts, lobs, bombs,
// debris from the explosion presets, and the area kinds that differ.
#include <gtest/gtest.h>

#include <cmath>

#include "enemies/bullet_kinds.h"
#include "enemies/bullet_rig.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// Builds a bullet with the three arguments after the kind fixed to 0, 1, 0. It passes -1.0 before
// the acceleration and narrows param to int16_t. With the default accel of 0.0 the given speed is
// used as it stands.
EnemyBullet* Spawn(int kind, double x, double y, double speed, double angle, double accel = 0.0,
                   int param = 0) {
  return SpawnEnemyBullet(kind, 0, 1, 0, (int16_t)param, x, y, speed, angle, -1.0, accel);
}

// Counts live effects of one kind: a slot counts only while its state is non-zero. The splash and
// explosion checks below rely on a fresh room leaving none behind.
int CountEffects(int kind) {
  int n = 0;
  for (const Effect& e : g_effects)
    if (e.state != 0 && e.kind == kind) ++n;
  return n;
}

// Each case starts a fresh room, spawns at (300, 100) with speed 2 and angle 100, and runs one
// pass, the set-up frame. It then reads the values that frame wrote. The area kinds appear more
// than once because their values follow g_area: BULLET_KIND_AREA_A has radius 3 in area 1 but 6
// and damage 90 in area 3. A draw_angle of -1 in the table skips that check.
TEST(BulletKinds, SetUpValuesByKindAndArea) {
  struct Case {
    int kind, area;
    int radius;
    double size;
    int damage;
    int draw_angle;  // -1: not checked
  } cases[] = {
      {BULLET_KIND_ACCEL, 1, 3, 16.0, 70, 0},
      {BULLET_KIND_STRAIGHT, 1, 3, 20.0, 70, 100},
      {BULLET_KIND_BLAST, 1, 15, 96.0, 90, 0},
      {BULLET_KIND_STRAIGHT_LARGE, 1, 5, 32.0, 80, 100},
      {BULLET_KIND_LOB, 1, 4, 20.0, 85, 0},
      {BULLET_KIND_SMALL, 1, 2, 20.0, 50, 100},
      {BULLET_KIND_BOMB, 1, 4, 24.0, 0, 0},
      {BULLET_KIND_ACCEL_BLAST, 1, 3, 48.0, 0, 100},
      {BULLET_KIND_STRAIGHT_BIG, 1, 12, 32.0, 70, 0},
      {BULLET_KIND_HEAVY_LOB, 1, 12, 32.0, 90, 0},
      {BULLET_KIND_SMALL_B, 1, 2, 20.0, 50, 100},
      {BULLET_KIND_BLAST_SMALL, 1, 15, 96.0, 75, 0},
      {BULLET_KIND_AREA_A, 1, 3, 16.0, 60, 100},
      {BULLET_KIND_AREA_A, 3, 6, 16.0, 90, 100},
      {BULLET_KIND_AREA_A, 5, 5, 32.0, 75, 100},
      {BULLET_KIND_AREA_A, 6, 3, 16.0, 60, 100},
      {BULLET_KIND_AREA_B, 5, 4, 20.0, 70, 0},
      {BULLET_KIND_AREA_B, 6, 3, 16.0, 70, 64},  // spins from its set-up frame on
      {BULLET_KIND_AREA_C, 5, 4, 20.0, 70, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " area " << c.area);
    // StartBulletRoom resets g_area to 1, so the case's area must be set after it and before the
    // first pass.
    StartBulletRoom();
    g_area = (short)c.area;
    EnemyBullet* b = Spawn(c.kind, 300, 100, 2.0, 100);
    RunBulletPasses(1);
    EXPECT_EQ(b->state, BULLET_STATE_FLYING);
    EXPECT_EQ(b->hit_radius[0], c.radius);
    EXPECT_DOUBLE_EQ(b->size, c.size);
    EXPECT_EQ(b->damage, c.damage);
    if (c.draw_angle >= 0) {
      EXPECT_EQ(b->draw_angle, c.draw_angle);
    }
  }
}

// An area kind spawned where it has no routine, and kind 26, never leave BULLET_STATE_NEW. They
// keep their spawn position, yet the pass still ages them, so three passes give age 3.
TEST(BulletKinds, AreaKindsOutsideTheirAreasStayInert) {
  struct Case {
    int kind, area;
  } cases[] = {{BULLET_KIND_AREA_A, 2}, {BULLET_KIND_AREA_B, 1}, {BULLET_KIND_AREA_B, 3},
               {BULLET_KIND_AREA_C, 4}, {BULLET_KIND_AREA_C, 6}, {BULLET_KIND_STAGE_A, 1},
               {26, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " area " << c.area);
    StartBulletRoom();
    g_area = (short)c.area;
    EnemyBullet* b = Spawn(c.kind, 300, 100, 2.0, 0);
    RunBulletPasses(3);
    EXPECT_EQ(b->state, BULLET_STATE_NEW);
    EXPECT_DOUBLE_EQ(b->x, 300.0);
    EXPECT_EQ(b->age, 3);
  }
}

TEST(BulletKinds, AcceleratingKindsReachTheirSpeed) {
  for (int kind : {BULLET_KIND_ACCEL, BULLET_KIND_ACCEL_BLAST}) {
    SCOPED_TRACE(kind);
    // A room 80 cells wide instead of the default 30 leaves room for the 100-frame run.
    StartBulletRoom(std::vector<std::string>(14, std::string(80, '.')));
    EnemyBullet* b = Spawn(kind, 100, 100, 2.0, 0);
    // The frame counts include the set-up frame. Checking one frame earlier shows the speed
    // reaches the given 2.0, which is also stored as the limit, exactly on that frame and not
    // before.
    const int frames = kind == BULLET_KIND_ACCEL ? 100 : 25;
    RunBulletPasses(frames - 1);
    EXPECT_LT(b->speed, 2.0);
    RunBulletPasses(1);
    EXPECT_DOUBLE_EQ(b->speed, 2.0);
    EXPECT_DOUBLE_EQ(b->limit, 2.0);
  }
}

// After the set-up frame the blast's scale is 20 %. It then grows to 50 % on EASY within 3 frames,
// or to 80 % on NORMAL and INSANE within 8. Size tracks the scale as scale x 96 / 100, so 80 %
// gives 76.8, and the radius reaches 32 at 50 % and 51 at 80 %.
TEST(BulletKinds, BlastGrowsByDifficultyAndHurtsOnlyEarly) {
  struct Case {
    short difficulty;
    int frames;  // after the set-up frame
    double scale;
    int radius;
  } cases[] = {{DIFFICULTY_EASY, 3, 50.0, 32}, {DIFFICULTY_NORMAL, 8, 80.0, 51}, {DIFFICULTY_INSANE, 8, 80.0, 51}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.difficulty);
    StartBulletRoom();
    g_difficulty = c.difficulty;
    EnemyBullet* b = Spawn(BULLET_KIND_BLAST, 200, 100, 0.0, 0);
    RunBulletPasses(1);
    EXPECT_DOUBLE_EQ(b->scale_pct, 20.0);
    RunBulletPasses(c.frames - 1);
    EXPECT_LT(b->scale_pct, c.scale);
    RunBulletPasses(1);
    EXPECT_DOUBLE_EQ(b->scale_pct, c.scale);
    EXPECT_EQ(b->hit_radius[0], c.radius);
    EXPECT_DOUBLE_EQ(b->size, c.scale * 96.0 / 100.0);
    // The blast stays harmful while its frame is 5 or less; the loop also stops if it frees itself
    // early.
    while (b->frame <= 5 && b->state != 0) {
      EXPECT_EQ(b->harmful, 1);
      RunBulletPasses(1);
    }
    EXPECT_EQ(b->harmful, 0);
    RunBulletPasses(40);
    EXPECT_EQ(b->state, BULLET_STATE_FREE);
  }
}

// The rig puts the player at (448, 224), so a small blast spawned there hits on its set-up frame
// for its damage of 75 and starts vanishing.
TEST(BulletKinds, BlastThatHitsThePlayerTurnsHarmless) {
  StartBulletRoom();
  EnemyBullet* b = Spawn(BULLET_KIND_BLAST_SMALL, 448, 224, 0.0, 0);
  const short hp = g_progress.hp;
  RunBulletPasses(1);
  EXPECT_EQ(g_progress.hp, hp - 75);
  EXPECT_EQ(b->state, BULLET_STATE_VANISHING);
  RunBulletPasses(1);
  EXPECT_EQ(b->harmful, 0);
  EXPECT_EQ(b->state, BULLET_STATE_VANISHING);  // its own frames still run
}

TEST(BulletKinds, LobFallsFasterOnHarderDifficulties) {
  double apex[2];
  const short difficulties[2] = {DIFFICULTY_EASY, DIFFICULTY_INSANE};
  for (int i = 0; i < 2; ++i) {
    StartBulletRoom(std::vector<std::string>(14, std::string(30, '.')));
    g_difficulty = difficulties[i];
    EnemyBullet* b = Spawn(BULLET_KIND_LOB, 300, 400, 4.0, 768);
    RunBulletPasses(1);
    // vy after the set-up frame; the change over the next frame is exactly one frame of gravity,
    // which grows with the difficulty value.
    const double vy = b->vy;
    RunBulletPasses(1);
    // 0.16f is widened to double so the expected value carries the same float rounding the gravity
    // constant has.
    EXPECT_DOUBLE_EQ(b->vy - vy, (difficulties[i] + 3) * (double)0.16f / 6.0);
    apex[i] = b->y;
    // Angle 768 launches upward, so the smallest y seen before vy stops being negative is the
    // apex.
    while (b->vy < 0) {
      RunBulletPasses(1);
      if (b->y < apex[i]) apex[i] = b->y;
    }
  }
  // Smaller y is higher up, so on EASY's weaker gravity the lob peaks more than 40 px above the
  // INSANE one.
  EXPECT_LT(apex[0], apex[1] - 40);  // rises far higher on EASY
}

TEST(BulletKinds, BombLeavesOneSmallBlastWhereItLands) {
  StartBulletRoom();
  // Angle 256 points down with gravity 0.16f; from y 200 it meets the floor top at 256 within the
  // 40 frames allowed.
  EnemyBullet* b = Spawn(BULLET_KIND_BOMB, 300, 200, 1.0, 256, (double)0.16f);
  RunBulletPasses(1);
  for (int i = 0; i < 40 && b->state == BULLET_STATE_FLYING; ++i) RunBulletPasses(1);
  ASSERT_EQ(b->state, BULLET_STATE_VANISHING);
  RunBulletPasses(12);
  // The vanishing frames leave exactly one small blast and then free the bomb.
  EXPECT_EQ(CountBullets(BULLET_KIND_BLAST_SMALL), 1);
  EXPECT_EQ(b->state, BULLET_STATE_FREE);
}

// SpawnExplosionSmall gives 3 plain debris and SpawnWallBlast 6 wall debris. After their set-up
// frame all of them are harmless, ignore terrain and sit on layer 1. The plain pieces trail
// EFFECT_EXPLOSION_S, while the wall pieces split three and three between the medium and small
// wall-blast effects.
TEST(BulletKinds, DebrisOfTheExplosionPresetsTrailTheirClassEffects) {
  StartBulletRoom();
  SpawnExplosionSmall(0, 1, 300, 100);
  SpawnWallBlast(0, 1, 500, 100);
  ASSERT_EQ(CountBullets(BULLET_KIND_DEBRIS), 3);
  ASSERT_EQ(CountBullets(BULLET_KIND_DEBRIS_WALL), 6);
  RunBulletPasses(1);
  int wall_m = 0, wall_s = 0;
  for (const EnemyBullet& b : g_enemy_bullets) {
    if (b.state == 0) continue;
    EXPECT_EQ(b.param_c, 1);  // the middle layer
    EXPECT_EQ(b.harmful, 0);
    EXPECT_EQ(b.terrain_mode, 0);
    if (b.kind == BULLET_KIND_DEBRIS) {
      EXPECT_EQ(b.param, EFFECT_EXPLOSION_S);
      EXPECT_EQ(b.param_b, 6);
    } else {
      wall_m += b.param == EFFECT_WALL_BLAST_M;
      wall_s += b.param == EFFECT_WALL_BLAST_S;
    }
  }
  EXPECT_EQ(wall_m, 3);
  EXPECT_EQ(wall_s, 3);
}

// A debris piece at x -200 is freed on its first pass. It spawns no trail effect and draws nothing
// from the game's random source, so GameRandCount stays unchanged.
TEST(BulletKinds, DebrisFarOutsideTheViewLeavesNothing) {
  StartBulletRoom();
  EnemyBullet* b = Spawn(BULLET_KIND_DEBRIS, -200, 100, 3.0, 768, 0.0, 31);
  const unsigned long long draws = GameRandCount();
  RunBulletPasses(1);
  EXPECT_EQ(b->state, BULLET_STATE_FREE);
  EXPECT_EQ(CountEffects(EFFECT_EXPLOSION_S), 0);
  EXPECT_EQ(GameRandCount(), draws);
}

TEST(BulletKinds, DebrisBouncesOffTheFloorAndEndsInTime) {
  StartBulletRoom();
  EnemyBullet* b = Spawn(BULLET_KIND_DEBRIS, 300, 200, 4.0, 256, 0.0, 31);
  // The spawn itself already stores the given speed, before any pass has run.
  EXPECT_EQ(b->speed, 4.0);
  bool bounced = false;
  int frames = 0;
  while (b->state != 0 && frames < 200) {
    const double vy = b->vy;
    RunBulletPasses(1);
    ++frames;
    // A bounce is a frame where vy turns from positive to negative while the piece is still live.
    // It has to happen above the floor top at 256.
    if (b->state != 0 && vy > 0 && b->vy < 0) {
      bounced = true;
      EXPECT_LT(b->y, 256.0);
    }
  }
  EXPECT_TRUE(bounced);
  // The loop counts passes, so a piece that ends on the frame that sees age 97 stops the loop
  // after at most 98 of them.
  EXPECT_LE(frames, 98);  // the frame that sees age 97
  EXPECT_GT(CountEffects(EFFECT_EXPLOSION_S), 0);
}

TEST(AreaBullets, Area1ShotKeepsFlyingOutsideTheView) {
  StartBulletRoom(std::vector<std::string>(14, std::string(60, '.')));
  // At speed 8 for 30 frames the shot passes x 1000, outside the view, and is still flying.
  EnemyBullet* b = Spawn(BULLET_KIND_AREA_A, 880, 100, 8.0, 0);
  RunBulletPasses(30);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_GT(b->x, 1000.0);
}

// With g_stage_map.liquid_enemy set to 5, enemy 5's y of 300 acts as the surface. The falling
// ember starts 15 px above it with speed 4 and gravity and crosses it going down. The rising one
// starts 40 px below with speed 16 at angle 768 and crosses it going up.
TEST(AreaBullets, EmberSplashesOnlyFallingThroughTheSurface) {
  for (int falling : {1, 0}) {
    SCOPED_TRACE(falling);
    StartBulletRoom(std::vector<std::string>(14, std::string(30, '.')));
    g_area = 3;
    g_stage_map.liquid_enemy = 5;
    g_enemies[5].y = 300;
    const double speed = falling ? 4.0 : 16.0;
    const int angle = falling ? 256 : 768;
    EnemyBullet* b = Spawn(BULLET_KIND_AREA_A, 300, falling ? 285 : 340, speed, angle,
                           falling ? (double)0.16f : 0.0);
    RunBulletPasses(1);
    // On its set-up frame vy is a quarter of the full sin(angle) x speed.
    EXPECT_DOUBLE_EQ(b->vy, SinAt(angle) * speed * 0.25);
    RunBulletPasses(12);
    // Only the downward crossing splashes, and the ember's draw angle keeps following its move
    // angle.
    EXPECT_EQ(CountEffects(EFFECT_SPLASH), falling ? 1 : 0);
    EXPECT_EQ(b->draw_angle, b->move_angle);
  }
}

// With param 2 the set-up frame already moves the shot one step of its limit. It also rewrites
// param into the wait, stores the limit in scratch_real and leaves phase param_b at 0.
TEST(AreaBullets, ReturningShotFliesOnItsSetUpFrame) {
  StartBulletRoom(std::vector<std::string>(14, std::string(30, '.')));
  g_area = 6;
  EnemyBullet* b = Spawn(BULLET_KIND_AREA_B, 200, 100, 4.0, 0, 0.0, 2);
  RunBulletPasses(1);
  EXPECT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_EQ(b->param, 70);  // the wait: 30 + 20 x param
  EXPECT_EQ(b->param_b, 0);
  EXPECT_DOUBLE_EQ(b->scratch_real, b->limit);
  EXPECT_DOUBLE_EQ(b->x, 200.0 + b->limit);  // one step already
}

// One phase a frame: the shot stops, hangs still for 30 + 20 x param frames
// after the frame it stops (the last of them turns it toward the player) and
// flies back in the frame after.
TEST(AreaBullets, ReturningShotHangsItsWholeWaitThenComesBack) {
  // The waits are 30, 50 and 70 frames for param 0, 1 and 2.
  for (int param = 0; param <= 2; ++param) {
    SCOPED_TRACE(testing::Message() << "param " << param);
    StartBulletRoom(std::vector<std::string>(14, std::string(30, '.')));
    g_area = 6;
    EnemyBullet* b = Spawn(BULLET_KIND_AREA_B, 200, 100, 4.0, 0, 0.0, param);
    const int wait = 30 + 20 * param;
    int frames = 0;
    // Phase 1 means the shot has stopped; the cap of 100 frames keeps a shot that never stops from
    // looping forever.
    while (b->param_b == 0 && frames < 100) {
      RunBulletPasses(1);
      ++frames;
    }
    ASSERT_EQ(b->param_b, 1);
    EXPECT_DOUBLE_EQ(b->speed, 0.0);
    EXPECT_EQ(b->param, wait);  // the wait starts in the frame after
    const double x = b->x, y = b->y;
    // Through every frame of the wait the position stays fixed. The phase stays 1 until the last
    // frame, which switches it to 2.
    for (int f = 1; f <= wait; ++f) {
      RunBulletPasses(1);
      ASSERT_DOUBLE_EQ(b->x, x) << "frame " << f << " after stopping";
      ASSERT_DOUBLE_EQ(b->y, y) << "frame " << f << " after stopping";
      ASSERT_EQ(b->param_b, f < wait ? 1 : 2) << "frame " << f << " after stopping";
    }
    // On its first moving frame the speed equals accel, and ten frames later it has grown past it.
    RunBulletPasses(1);
    EXPECT_GT(b->x, x);  // back toward the player, who stands to its right
    EXPECT_DOUBLE_EQ(b->speed, b->accel);
    RunBulletPasses(10);
    EXPECT_GT(b->speed, b->accel);
  }
}

}  // namespace
