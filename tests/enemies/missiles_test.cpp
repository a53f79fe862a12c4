// Shootable missiles: the homing and curving flights, shots and the rolling
// dash, contact with the player, falling pieces and volcano rocks.
#include <gtest/gtest.h>

#include "core/input.h"
#include "enemies/bullet_kinds.h"
#include "enemies/bullet_rig.h"
#include "enemies/missiles.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// A missile of a kind without routine (4), made flying by hand, so it
// stands still where the test puts it.
Missile* StillMissile(double x, double y, int hp) {
  // Kind 4 has no routine of its own, so the state is forced to flying by hand to let
  // UpdateMissile treat it as live.
  Missile* m = SpawnMissile(4, 0, x, y, 0.0);
  m->state = MISSILE_STATE_FLYING;
  m->hp = hp;
  // Terrain is switched off and a single hit circle of radius 8 is centred on the missile, so only
  // shots and the player can touch it.
  m->hits_terrain = 0;
  m->size = 16.0;
  m->frame = 0;
  m->hit_radius[0] = 8;
  m->hit_dx[0] = 0;
  m->hit_dy[0] = 0;
  return m;
}

// Arms a player shot slot at (x, y) with the given power and pierce mode, giving it one hit circle
// of radius 8 with no offset.
void ArmShot(int slot, double x, double y, int power, int pierce) {
  PlayerShots& s = g_player_shots;
  s.state[slot] = SHOT_STATE_ACTIVE;
  s.can_hit[slot] = 1;
  s.power[slot] = power;
  s.pierce_mode[slot] = (short)pierce;
  s.hit_radius[slot][0] = 8;
  s.hit_along[slot][0] = 0;
  s.hit_across[slot][0] = 0;
  s.x[slot] = x;
  s.y[slot] = y;
  // Raises a group's end count when the slot lies past it: slots from 97 up count in group 2,
  // slots 1 to 96 in group 1. A group end already past the slot stays as it is, and slot 0 changes
  // neither.
  if (slot >= 97 && s.group_end[2] < slot + 1) s.group_end[2] = (short)(slot + 1);
  if (slot >= 1 && slot < 97 && s.group_end[1] < slot + 1) s.group_end[1] = (short)(slot + 1);
}

// The kind routine alone, its age advancing as UpdateMissile advances it.
void RunKind(Missile* m, int frames) {
  // Runs only the kind routine, with no shot, player or terrain checks. Age wraps at AGE_WRAP just
  // as it does in UpdateMissile.
  for (int i = 0; i < frames; ++i) {
    RunMissileKind(m);
    m->age = (m->age + 1) % AGE_WRAP;
  }
}

int CountEffects(int kind) {
  int n = 0;
  for (const Effect& e : g_effects)
    if (e.state != 0 && e.kind == kind) ++n;
  return n;
}

// scratch_real[0] is the turn rate; it climbs to the maximum in scratch_real[3] within 20 frames.
// Turning still goes on at age 278, 150 frames past 128, but 12 frames later the rate is 0. At
// that point the speed is 1.5 times the start speed and the angle no longer changes.
TEST(Missiles, HomingTurnsAndSpeedsByDifficultyThenFliesStraight) {
  double max_rate[2], start_speed[2];
  const short difficulties[2] = {DIFFICULTY_EASY, DIFFICULTY_INSANE};
  for (int i = 0; i < 2; ++i) {
    StartBulletRoom();
    g_difficulty = difficulties[i];
    Missile* m = SpawnMissile(MISSILE_KIND_HOMING, 0, 100, 100, 0.0);
    RunKind(m, 1);
    ASSERT_EQ(m->state, MISSILE_STATE_FLYING);
    start_speed[i] = m->speed;
    RunKind(m, 20);
    max_rate[i] = m->scratch_real[0];
    EXPECT_NEAR(max_rate[i], m->scratch_real[3], 1e-9);  // reached in 20 frames
    RunKind(m, 128 - 21 + 150);
    EXPECT_GT(m->scratch_real[0], 0.0);  // still turning 150 frames past age 128
    RunKind(m, 12);
    EXPECT_DOUBLE_EQ(m->scratch_real[0], 0.0);
    EXPECT_DOUBLE_EQ(m->speed, 1.5 * start_speed[i]);
    const double angle = m->angle;
    RunKind(m, 5);
    EXPECT_DOUBLE_EQ(m->angle, angle);
  }
  // Harder difficulty gives both a faster turn and a faster start.
  EXPECT_GT(max_rate[1], max_rate[0]);
  EXPECT_GT(start_speed[1], start_speed[0]);
}

// One phase a frame: 8 steps a frame to 403 (259 + 144), which the frame
// that reaches it holds; then back to 211 (259 - 48) and homing from the
// frame after that.
TEST(Missiles, CurvingMissileFollowsItsPatternThenHomes) {
  StartBulletRoom();
  Missile* m = SpawnMissile(MISSILE_KIND_CURVING, 0, 100, 100, 259.0);
  // The spawn angle of 259 becomes 256 on the set-up frame, and the missile does not move then.
  RunKind(m, 1);
  EXPECT_DOUBLE_EQ(m->angle, 256.0);
  EXPECT_EQ(m->draw_angle, 256);
  EXPECT_DOUBLE_EQ(m->x, 100.0);  // no move in the set-up frame
  double top = 0;
  int frames = 0;
  while (m->scratch_int[1] == 0 && frames < 100) {
    const double before = m->angle;
    RunKind(m, 1);
    ++frames;
    EXPECT_LE(m->angle - before, 8.0);
    if (m->angle > top) top = m->angle;
  }
  EXPECT_EQ(frames, 19);  // 256 + 8 x 18 = 400, then the last 3 steps
  EXPECT_DOUBLE_EQ(m->angle, 403.0);
  EXPECT_DOUBLE_EQ(top, 403.0);
  double x = m->x, y = m->y;
  // Phase 1 turns back 8 a frame. x and y hold the position before the last pass, which is the
  // pass that enters phase 2.
  while (m->scratch_int[1] == 1 && frames < 200) {
    x = m->x;
    y = m->y;
    RunKind(m, 1);
    ++frames;
  }
  ASSERT_EQ(m->scratch_int[1], 2);
  EXPECT_EQ(frames, 19 + 24);  // (403 - 211) / 8
  EXPECT_DOUBLE_EQ(m->angle, 211.0);
  EXPECT_DOUBLE_EQ(m->x, x);  // no move in the frame that enters phase 2
  EXPECT_DOUBLE_EQ(m->y, y);
  // Entering phase 2 stores the homing speed, 4.4 scaled by difficulty.
  EXPECT_DOUBLE_EQ(m->scratch_real[2], ScaleSpeedByDifficulty(4.4, 1));
  x = m->x;
  y = m->y;
  RunKind(m, 1);
  EXPECT_TRUE(m->x != x || m->y != y);
}

// With power 3 against hp 20, three updates cost only 3 hp from the dash: hit_mark stops repeat
// hits within one dash.
TEST(Missiles, DashHurtsOncePerDashOtherShotsEveryFrame) {
  StartBulletRoom();
  Missile* m = StillMissile(200, 100, 20);
  ArmShot(PLAYER_SHOT_DASH_SLOT, 200, 100, 3, SHOT_PIERCE_THROUGH);
  for (int i = 0; i < 3; ++i) UpdateMissile(m);
  EXPECT_EQ(m->hp, 17);
  EXPECT_EQ(m->hit_mark, 1);
  // between dashes the dash shot has no power: the flag clears
  g_player_shots.power[PLAYER_SHOT_DASH_SLOT] = 0;
  // Setting the dash shot's power to 0 clears hit_mark.
  UpdateMissile(m);
  EXPECT_EQ(m->hit_mark, 0);
  g_player_shots.state[PLAYER_SHOT_DASH_SLOT] = SHOT_STATE_FREE;

  // A piercing shot in slot 97 hits on every frame: three frames take 9, leaving 20 - 3 - 9 = 8,
  // and it stays active. Three more reach -1 and destroy the missile.
  ArmShot(97, 200, 100, 3, SHOT_PIERCE_THROUGH);
  for (int i = 0; i < 3; ++i) UpdateMissile(m);
  EXPECT_EQ(m->hp, 8);
  EXPECT_EQ(g_player_shots.state[97], SHOT_STATE_ACTIVE);
  for (int i = 0; i < 3; ++i) UpdateMissile(m);
  EXPECT_EQ(m->hp, -1);
  EXPECT_EQ(m->state, MISSILE_STATE_DESTROYED);
}

// STOP ends the shot unless the hit destroys the missile, as 12 power against 10 hp does. SPEND
// ends the shot only when its power reaches 0, as 4 against 10 does. An hp of -1 is armour: it
// takes no damage, the shot keeps going and an armour spark replaces the hit spark.
TEST(Missiles, PierceModesOfShotsThatHitAMissile) {
  struct Case {
    const char* name;
    int pierce, power, hp;
    int state_after, power_after, hp_after;
  } cases[] = {
      {"stop", SHOT_PIERCE_STOP, 4, 10, SHOT_STATE_ENDING, 4, 6},
      {"stop, missile destroyed", SHOT_PIERCE_STOP, 12, 10, SHOT_STATE_ACTIVE, 12, -2},
      {"spend, power left", SHOT_PIERCE_SPEND, 12, 3, SHOT_STATE_ACTIVE, 12, -9},
      {"spend, power used up", SHOT_PIERCE_SPEND, 4, 10, SHOT_STATE_ENDING, 0, 6},
      {"armoured missile", SHOT_PIERCE_STOP, 4, -1, SHOT_STATE_ACTIVE, 4, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartBulletRoom();
    Missile* m = StillMissile(200, 100, c.hp);
    ArmShot(5, 200, 100, c.power, c.pierce);
    UpdateMissile(m);
    EXPECT_EQ(g_player_shots.state[5], c.state_after);
    EXPECT_EQ(g_player_shots.power[5], c.power_after);
    EXPECT_EQ(m->hp, c.hp_after);
    // A pending ending is queued on every STOP hit, even when the shot itself stays active, and on
    // a SPEND hit only when its power reaches 0.
    EXPECT_EQ(g_player_shots.pending_state[5], c.pierce == SHOT_PIERCE_STOP ? SHOT_STATE_ENDING
                                                : c.power_after == 0 ? SHOT_STATE_ENDING : 0);
    EXPECT_EQ(CountEffects(c.hp >= 0 ? EFFECT_SPARK_HIT : EFFECT_SPARK_ARMOR), 1);
  }
}

TEST(Missiles, ContactWithThePlayer) {
  struct Case {
    const char* name;
    int contact_damage;
    short invincible;
    bool touches;
    int hp_loss;
  } cases[] = {
      {"damage 100", 100, 0, true, 100},
      {"damage 1 only pushes", 1, 0, true, 0},
      {"invincible", 100, 50, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartBulletRoom();
    g_player.invincible_frames = c.invincible;
    // x 440 at the player's hit-point height puts the missile on the player, who stands at x 448.
    Missile* m = StillMissile(440, GetPlayerHitPointY(1), 10);
    m->contact_damage = c.contact_damage;
    const short hp = g_progress.hp;
    UpdateMissiles();
    EXPECT_EQ(m->state, c.touches ? MISSILE_STATE_DESTROYED : MISSILE_STATE_FLYING);
    EXPECT_EQ(g_progress.hp, hp - c.hp_loss);
    EXPECT_EQ(g_player.knockback_speed > 0.0, c.touches);
  }
}

// With 30 hp the piece falls. Shot down with 50 damage it throws no lobs; if it lands, it throws
// three lobs at 704, 768 and 832, which are 768 and 64 to either side. Both ways leave small
// explosion effects.
TEST(Missiles, FallingPieceThrowsThreeLobsOnlyWhenItLands) {
  for (int shot_down : {0, 1}) {
    SCOPED_TRACE(shot_down);
    StartBulletRoom();
    Missile* m = SpawnMissile(MISSILE_KIND_FALLING_PIECE, 0, 300, 150, 0.0);
    m->hp = 30;
    UpdateMissiles();
    ASSERT_EQ(m->state, MISSILE_STATE_FLYING);
    if (shot_down) DamageMissile(m, 50, 5);
    for (int i = 0; i < 60 && m->state != MISSILE_STATE_FREE; ++i) UpdateMissiles();
    EXPECT_EQ(m->state, MISSILE_STATE_FREE);
    EXPECT_EQ(CountBullets(BULLET_KIND_LOB), shot_down ? 0 : 3);
    if (!shot_down) {
      int angles = 0;
      for (const EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0) angles += b.move_angle == 704 || b.move_angle == 832 || b.move_angle == 768;
      EXPECT_EQ(angles, 3);
    }
    EXPECT_GT(CountEffects(EFFECT_EXPLOSION_S), 0);
  }
}

// In area 3 the rock starts at y 360, below the surface at 300, and is thrown upward. Its speed is
// drawn between 4.8 and 6.4 and its contact damage is 100.
TEST(Missiles, VolcanoRockSplashesOnlyFallingIntoTheLava) {
  StartBulletRoom(std::vector<std::string>(14, std::string(30, '.')));
  g_area = 3;
  g_stage_map.liquid_enemy = 5;
  g_enemies[5].y = 300;
  Missile* m = SpawnMissile(MISSILE_KIND_AREA, 0, 300, 360, 768.0);
  UpdateMissiles();
  ASSERT_EQ(m->state, MISSILE_STATE_FLYING);
  EXPECT_GE(m->speed, 4.8);
  EXPECT_LE(m->speed, 6.4);
  EXPECT_EQ(m->contact_damage, 100);
  while (m->vy < 0 && m->state == MISSILE_STATE_FLYING) UpdateMissiles();
  EXPECT_LT(m->y, 300.0);
  EXPECT_EQ(CountEffects(EFFECT_SPLASH), 0);  // rose through it
  while (m->y < 300 && m->state == MISSILE_STATE_FLYING) UpdateMissiles();
  // Only the fall back through the surface splashes, and that also sets its frame to 4 to 6.
  EXPECT_EQ(CountEffects(EFFECT_SPLASH), 1);
  EXPECT_GE(m->frame, 4);
  EXPECT_LE(m->frame, 6);
}

TEST(Missiles, KindsWithoutRoutineStayNewAndTheCountDrops) {
  StartBulletRoom();
  g_area = 1;
  // In area 1 this kind has no routine, so it stays new while the homing missile starts flying.
  Missile* a = SpawnMissile(MISSILE_KIND_AREA, 0, 300, 100, 0.0);  // only in area 3
  Missile* b = SpawnMissile(MISSILE_KIND_HOMING, 0, 300, 100, 0.0);
  ASSERT_EQ(g_missile_end, 2);
  UpdateMissiles();
  EXPECT_EQ(a->state, MISSILE_STATE_NEW);
  EXPECT_EQ(b->state, MISSILE_STATE_FLYING);
  // A missile marked for removal becomes free on the next pass.
  b->state = MISSILE_STATE_REMOVE;
  UpdateMissiles();
  EXPECT_EQ(b->state, MISSILE_STATE_FREE);
  // The pass after that drops g_missile_end to 1, one past slot 0, where the new missile still
  // counts as live.
  UpdateMissiles();
  EXPECT_EQ(g_missile_end, 1);
}

}  // namespace
