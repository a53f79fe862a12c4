// The flying boss of stages 320 and 520: its set-up, the charge cycle that
// only the rolling dash can break, the dive cycle with its volleys, the
// scripted defeat of stage 320 and the dying sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage320_boss.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_kinds.h"
#include "support/map_fixture.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

// 64 x 18 cells, open above a floor whose top is at y 544.
std::vector<std::string> BossRoom() {
  std::vector<std::string> rows(18, std::string(64, '.'));
  rows[17] = std::string(64, '#');
  return rows;
}

class Stage320Boss : public ::testing::Test {
 protected:
  PlayerRig rig;

  void Start(short stage) {
    rig.Start(BossRoom(), 700, 512);
    g_camera.x = -500;  // the view spans x 500..1396
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_force_hardest_balance = 0;
    g_difficulty = DIFFICULTY_NORMAL;
    g_stage_code = stage;
    g_area = (short)(stage / 100 + 1);
    g_boss_counter = 0;
    g_boss_hp = 0;
    g_boss_hp_total = 0;
    g_sounds.music_request = 0;
    for (short& v : g_stage_vars) v = -1;
    for (double& v : g_stage_reals) v = 0.0;
    GameSrand(1);
  }

  static Enemy* SpawnBody(double x = 1000, double y = 496) {
    Enemy* e = SpawnEnemy(64 + 30, 0, x, y, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // The enemy frame of the stage: the gauge is zeroed first.
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
    }
  }
  static EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }
  // The rolling dash standing on the body.
  static void DashAt(double x, double y, int power) {
    PlayerShots& ps = g_player_shots;
    ps.state[PLAYER_SHOT_DASH_SLOT] = 2;
    ps.x[PLAYER_SHOT_DASH_SLOT] = x;
    ps.y[PLAYER_SHOT_DASH_SLOT] = y;
    ps.hit_radius[PLAYER_SHOT_DASH_SLOT][0] = 16;
    ps.power[PLAYER_SHOT_DASH_SLOT] = power;
  }
  static void DashOff() {
    g_player_shots.state[PLAYER_SHOT_DASH_SLOT] = 0;
    g_player_shots.power[PLAYER_SHOT_DASH_SLOT] = 0;
  }
};

TEST_F(Stage320Boss, BeatenBossFreesItselfAndTheSignShowsOnlyThen) {
  for (short stage : {320, 520}) {
    Start(stage);
    SetAreaFlag(stage == 320 ? 54 : 6);
    Enemy* e = SpawnBody();
    Run(e);
    EXPECT_EQ(e->state, ENEMY_STATE_FREE) << stage;
    EXPECT_EQ(g_boss_counter, 0);
    EXPECT_EQ(g_boss_hp_total, 0);
  }
  // the other stage's flag does not count
  Start(520);
  SetAreaFlag(54);
  Enemy* e = SpawnBody();
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);

  Start(320);
  Enemy* sign = SpawnEnemy(64 + 33, 0, 500, 496, 0, -1, -1, 0, 0);
  UpdateStage320EnemyKind33(sign);
  EXPECT_EQ(sign->state, ENEMY_STATE_FREE);
}

TEST_F(Stage320Boss, FirstFrameSetsUpBodyPartsAndGauge) {
  Start(320);
  Enemy* e = SpawnBody(1000, 496);
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 28500);
  EXPECT_EQ(g_boss_hp, 0);
  EXPECT_EQ(g_sounds.music_request, 1);
  EXPECT_EQ(g_stage_vars[5], 0);
  EXPECT_EQ(e->phase, 14);
  EXPECT_EQ(e->timer_c, 48);
  EXPECT_EQ(e->scratch_table_b[7], -1);
  // it waits up and to the right of its spawn point, translucent
  EXPECT_DOUBLE_EQ(e->x, 1384);
  EXPECT_DOUBLE_EQ(e->y, 496 - 128);
  EXPECT_EQ(e->blend, DRAW_BLEND_TRANSLUCENT);
  ASSERT_EQ(e->back_part_count, 1);
  ASSERT_EQ(e->front_part_count, 5);
  EXPECT_EQ(g_enemy_parts[e->back_parts[0]].brightness, 192);
  const int kinds[5] = {30, 30, 30, 30, 31};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Front(e, i)->kind, kinds[i]) << i;
  EXPECT_EQ(Front(e, 3)->offset_x, 12);
  // no ordinary shot touches the fading body
  for (int i = 0; i < 40; ++i) Run(e);
  EXPECT_EQ(g_boss_hp, 28500);
  EXPECT_LT(e->alpha, 255);
  EXPECT_EQ(e->collision_mode, COLLISION_NONE);

  // without a free part record the body frees itself
  Start(520);
  for (EnemyPart& p : g_enemy_parts) p.state = 2;
  Enemy* lone = SpawnBody();
  Run(lone);
  EXPECT_EQ(lone->state, ENEMY_STATE_FREE);
  for (EnemyPart& p : g_enemy_parts) p.state = 0;
}

// Every part runs its state-2 steps in its set-up frame: each is on its place
// at once, the glow already keeps the body's phase and the flash stays blank.
TEST_F(Stage320Boss, PartsRunTheirStateTwoStepsInTheirSetUpFrame) {
  Start(520);
  Enemy* e = SpawnBody(1000, 496);
  Run(e);
  ASSERT_EQ(e->phase, 14);
  EnemyPart* leg = &g_enemy_parts[e->back_parts[0]];
  for (EnemyPart* p : {leg, Front(e, 0), Front(e, 1), Front(e, 2), Front(e, 3), Front(e, 4)}) {
    EXPECT_EQ(p->state, PART_STATE_ACTIVE) << p->list_index;
    EXPECT_EQ(p->placed, 1) << p->list_index;
  }
  EXPECT_EQ(Front(e, 2)->scratch_short, 14);
  EXPECT_EQ(Front(e, 4)->frame, -1);
  EXPECT_EQ(Front(e, 4)->scratch_int[0], 0);
}

// Phase 18 with the dash flash still playing: the body hangs in place.
Enemy* Reappearing(Stage320Boss*, Enemy* e) {
  e->phase = 18;
  e->alpha = 128;
  e->scratch_real[0] = e->y;
  e->scratch_real[1] = 0.0;
  return e;
}

TEST_F(Stage320Boss, RollingDashStunsTheChargingBodyAndItShowsSmallExplosions) {
  Start(520);
  Enemy* e = SpawnBody(1000, 400);
  Run(e);
  Reappearing(this, e);
  g_enemy_parts[e->front_parts[4]].scratch_short = 1;
  // the glow is not lit: the dash passes through
  g_enemy_parts[e->front_parts[2]].alpha = 128;
  DashAt(e->x, e->y, 400);
  UpdateStage320EnemyKind30(e);
  EXPECT_EQ(e->hp, 28500);

  Reappearing(this, e);
  g_enemy_parts[e->front_parts[2]].alpha = 255;
  UpdateStage320EnemyKind30(e);
  EXPECT_EQ(e->hp, 28100);
  EXPECT_EQ(e->phase, 17);
  EXPECT_EQ(e->hit_mark, 1);
  DashOff();
  // the stunned body is solid; a dash mark that the ordinary shot test
  // leaves (after the routine) brings 24 small explosions, one every
  // second frame
  int effects = 0;
  for (int i = 0; i < 60; ++i) {
    int before = 0, after = 0;
    for (const Effect& f : g_effects) before += f.state != 0;
    e->hit_mark = i == 1 ? 1 : 0;
    UpdateStage320EnemyKind30(e);
    e->age = NextAge(e->age);
    for (const Effect& f : g_effects) after += f.state != 0;
    effects += after - before;
  }
  EXPECT_EQ(effects, 24);
  EXPECT_EQ(e->scratch_table_b[3], 0);
  // 129 frames at full alpha after the stun it fades again
  int frames = 0;
  while (e->phase == 17 && frames < 400) {
    Run(e);
    ++frames;
  }
  EXPECT_EQ(e->phase, 14);
  EXPECT_EQ(e->scratch_table_b[2], 1);
}

TEST_F(Stage320Boss, SecondStunClimbsIntoTheDiveCycle) {
  Start(520);
  Enemy* e = SpawnBody(1000, 496);
  Run(e);
  e->phase = 17;
  e->alpha = 255;
  e->scratch_table_b[2] = 1;
  e->anim_timer = 128;
  Run(e);
  EXPECT_EQ(e->phase, 13);
  EXPECT_EQ(e->scratch_table_b[2], 0);
  e->vy = 0.5;
  Run(e, 8);
  EXPECT_EQ(e->phase, 0);
  EXPECT_EQ(e->timer_b, 1);
}

TEST_F(Stage320Boss, DashThatEmptiesTheGaugeKillsWithoutTurning) {
  Start(520);
  Enemy* e = SpawnBody(1000, 400);
  Run(e);
  Reappearing(this, e);
  g_enemy_parts[e->front_parts[4]].scratch_short = 1;
  g_enemy_parts[e->front_parts[2]].alpha = 255;
  e->hp = 100;
  e->facing = 1;
  e->target_facing = 3;
  g_boss_hp = 0;
  DashAt(e->x, e->y, 400);
  UpdateStage320EnemyKind30(e);
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  EXPECT_EQ(e->facing, 1);
  EXPECT_EQ(g_boss_hp, 0);
  DashOff();
}

TEST_F(Stage320Boss, DyingSequenceEndsInTheBlastPickupsAndStageMusic) {
  Start(320);
  Enemy* e = SpawnBody(1000, 400);
  Run(e);
  e->hp = 0;
  e->state = ENEMY_STATE_KILLED;
  int frames = 0;
  while (e->state != ENEMY_STATE_FREE && frames < 300) {
    Run(e);
    ++frames;
  }
  EXPECT_EQ(frames, 128);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_boss_counter, 1);
  int items = 0;
  for (const Item& it : g_items) items += it.state != 0;
  EXPECT_GT(items, 0);
}

TEST_F(Stage320Boss, DiveTargetsAroundThePlayerAndTheCharge) {
  Start(520);
  Enemy* e = SpawnBody(1000, 300);
  Run(e);
  // player to the left of the body (700 < 1000)
  struct Case {
    short type;
    double x, y;
  } cases[] = {{0, 700 - 384, 256}, {1, 700 + 288, 512}, {5, 700 - 288, 416},
               {6, 700 + 384, 256}, {7, 700 - 384, 256}};
  for (const Case& c : cases) {
    e->x = 1000;
    e->y = 300;
    SetStage320DiveTarget(c.type, e);
    EXPECT_DOUBLE_EQ(e->ref_x, c.x) << c.type;
    EXPECT_DOUBLE_EQ(e->ref_y, c.y) << c.type;
    EXPECT_EQ(e->speed, 0.0);
    EXPECT_EQ(e->scratch_real[2], 0.0);
  }
  // targets stay inside the room
  g_player.x = 100;
  e->x = 300;
  SetStage320DiveTarget(0, e);
  EXPECT_DOUBLE_EQ(e->ref_x, 192);

  // the charge: through the player and 288 px beyond, at 32 px a frame
  g_player.x = 700;
  g_player.air_state = AIR_FALLING;
  e->x = 1000;
  e->y = 300;
  e->facing = 0;
  SetStage320DiveTarget(10, e);
  EXPECT_EQ(e->speed, 32.0);
  EXPECT_LT(e->vx, 0);
  EXPECT_LT(e->ref_x, 700 - 200);
  EXPECT_EQ(e->target_facing, 0);
  // facing away from the player it only lunges 64 px the way it faces
  e->facing = 3;
  SetStage320DiveTarget(10, e);
  EXPECT_NEAR(e->ref_x, 1064, 1e-9);
  EXPECT_EQ(e->target_facing, 3);
  // low over the ground with the player standing: a level charge
  g_player.air_state = AIR_GROUNDED;
  e->facing = 0;
  e->y = 490;
  SetStage320DiveTarget(10, e);
  EXPECT_NEAR(e->ref_y, 490, 1e-9);
  EXPECT_NEAR(e->heading, 512, 1e-9);
}

TEST_F(Stage320Boss, ReappearanceSlotsCycleBesideThePlayer) {
  Start(520);
  Enemy* e = SpawnBody(1000, 300);
  Run(e);
  const double aim = g_player.x;
  const double xs[5] = {aim + 256, aim - 352, aim - 352, aim + 352, aim + 256};
  const double ys[5] = {288, 430, 430, 430, 288};
  for (int i = 0; i < 5; ++i) {
    e->phase = 14;
    e->anim_timer = 200;
    g_enemy_parts[e->front_parts[2]].alpha = 0;
    g_enemy_parts[e->front_parts[4]].scratch_short = 0;
    UpdateStage320EnemyKind30(e);
    ASSERT_EQ(e->phase, 18) << i;
    EXPECT_DOUBLE_EQ(e->x, xs[i]) << i;
    EXPECT_DOUBLE_EQ(e->scratch_real[0], ys[i]) << i;
    EXPECT_EQ(g_enemy_parts[e->front_parts[4]].scratch_short, 1);
  }
  // near the left end of the room it comes in from the right instead
  g_player.x = 100;
  e->phase = 14;
  e->anim_timer = 200;
  e->scratch_table_a[1] = 1;
  UpdateStage320EnemyKind30(e);
  EXPECT_DOUBLE_EQ(e->x, 452);
}

TEST_F(Stage320Boss, PlayerReelingFromAHitSendsTheBodyBackToWait) {
  Start(520);
  Enemy* e = SpawnBody(1000, 300);
  Run(e);
  for (int invincible : {0, 100}) {
    e->phase = 16;
    e->anim_timer = 20;
    e->scratch_real[1] = 0.0;
    g_enemy_parts[e->front_parts[2]].alpha = 0;
    g_player.invincible_frames = (short)invincible;
    UpdateStage320EnemyKind30(e);
    EXPECT_EQ(e->phase, invincible ? 14 : 19) << invincible;
  }
}

TEST_F(Stage320Boss, ChargeLeavesTwoTrailShotsAFrameAndEndsAfterSix) {
  Start(520);
  Enemy* e = SpawnBody(1000, 300);
  Run(e);
  e->phase = 15;
  e->timer_a = 5;
  e->alpha = 0;
  e->facing = 0;
  SetStage320DiveTarget(10, e);
  const int before = Live(21);
  UpdateStage320EnemyKind30(e);
  EXPECT_EQ(Live(21), before + 2);
  for (int i = 0; i < 40 && e->phase == 15; ++i) UpdateStage320EnemyKind30(e);
  EXPECT_EQ(e->phase, 14);
  EXPECT_EQ(e->timer_a, 6);
  EXPECT_EQ(e->vx, 0.0);

  // during stage 320's scripted defeat any charge ends in the stand
  Start(320);
  e = SpawnBody(1000, 300);
  Run(e);
  g_stage_vars[0] = 2;
  e->phase = 15;
  e->timer_a = 0;
  SetStage320DiveTarget(10, e);
  for (int i = 0; i < 40 && e->phase == 15; ++i) UpdateStage320EnemyKind30(e);
  EXPECT_EQ(e->phase, 14);
  EXPECT_EQ(e->timer_a, 1);
  const double x = e->x;
  e->alpha = 0;
  for (int i = 0; i < 300; ++i) UpdateStage320EnemyKind30(e);
  EXPECT_EQ(e->phase, 14);
  EXPECT_EQ(e->alpha, 255);
  EXPECT_EQ(e->x, x);
}


// --- parts and bullets ------------------------------------------------------

// The body after its first frame, parts set up, in a given phase.
Enemy* BodyInPhase(short phase) {
  Enemy* e = SpawnEnemy(64 + 30, 0, 1000, 300, 0, -1, -1, 0, 0);
  g_boss_hp = 0;
  UpdateEnemy(e, 0);
  e->phase = phase;
  return e;
}

TEST_F(Stage320Boss, ChargeCycleRunsWithItsParts) {
  Start(520);
  Enemy* e = SpawnBody(1000, 496);
  bool seen[20] = {};
  int streaks = 0;
  for (int i = 0; i < 700; ++i) {
    Run(e);
    if (e->phase >= 0 && e->phase < 20) seen[e->phase] = true;
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    streaks = std::max(streaks, Live(22));
    // the halo never shows
    EXPECT_EQ(Front(e, 3)->alpha, 0);
  }
  EXPECT_TRUE(seen[18]);
  EXPECT_TRUE(seen[15]);
  EXPECT_TRUE(seen[16]);
  EXPECT_TRUE(seen[19]);
  EXPECT_GT(streaks, 0);
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_FALSE(seen[0]);  // no dive without two stuns
}

TEST_F(Stage320Boss, GunArmFiresBurstsOfFive) {
  Start(520);
  Enemy* e = BodyInPhase(0);
  EnemyPart* arm = Front(e, 1);
  arm->scratch_short = 1;
  e->anim_timer = 0;
  int frames = 0;
  while (arm->scratch_short != 0 && frames < 200) {
    Run(e);
    ++frames;
  }
  EXPECT_EQ(Live(BULLET_KIND_STRAIGHT_LARGE), 5);
  EXPECT_EQ(arm->scratch_int[0], 5);
  EXPECT_GE(frames, 5 * 8 - 8);
}

// A shot's and a spark's set-up frame only sets them up: they fly, and the
// spark sits on its orb, from their second frame on.
TEST_F(Stage320Boss, ShotsAndSparksOnlySetUpInTheirFirstFrame) {
  Start(520);
  for (int kind : {20, 23}) {
    EnemyBullet* b = SpawnEnemyBullet(kind, 1, 0, 0, 0, 700, 300, 3.6, 0, 256.0, 0.0);
    ASSERT_NE(b, nullptr);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    EXPECT_EQ(b->state, BULLET_STATE_FLYING) << kind;
    EXPECT_EQ(b->x, 700.0) << kind;
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    EXPECT_GT(b->x, 700.0) << kind;
  }
  EnemyBullet* orb = SpawnEnemyBullet(24, 0, 0, 0, 0, 900, 300, 12.8, 0, -1.0, 0.0);
  ASSERT_NE(orb, nullptr);
  UpdateStage320BulletKind24(orb);
  EnemyBullet* spark = SpawnEnemyBullet(25, 1, 0, 0, 0, 880, 310, 0.0, 0, -1.0, 0.0);
  ASSERT_NE(spark, nullptr);
  spark->parent = orb;
  UpdateStage320BulletKind25(spark);
  EXPECT_EQ(spark->state, BULLET_STATE_FLYING);
  EXPECT_EQ(spark->x, 880.0);
  EXPECT_EQ(spark->alpha, 0);
  spark->age = 1;
  UpdateStage320BulletKind25(spark);
  EXPECT_EQ(spark->x, orb->x);
  EXPECT_EQ(spark->alpha, 32);
}

// A spark of a charging orb shows for 8 frames at full alpha and fades from
// the frame after; its picture steps one cell on every even age throughout.
TEST_F(Stage320Boss, OrbSparkHoldsFullAlphaForEightFrames) {
  Start(520);
  g_stage_reals[4] = 900;  // the glow
  g_stage_reals[5] = 300;
  EnemyBullet* orb = SpawnEnemyBullet(24, 0, 0, 0, 0, 0, 0, 12.8, 0, -1.0, 0.0);
  ASSERT_NE(orb, nullptr);
  EnemyBullet* spark = SpawnEnemyBullet(25, 1, 0, 0, 0, 0, 0, 0.0, 0, -1.0, 0.0);
  ASSERT_NE(spark, nullptr);
  spark->parent = orb;
  std::vector<int> alphas;
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  for (int f = 0; f < 60 && spark->state != 0; ++f) {
    const int age = spark->age, cell = spark->frame;
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    if (spark->state == 0) break;
    alphas.push_back(spark->alpha);
    EXPECT_EQ(spark->frame, (cell + (age % 2 == 0 ? 1 : 0)) % 4) << "age " << age;
  }
  ASSERT_EQ(orb->param, 0);  // still charging all along
  const auto first = std::find(alphas.begin(), alphas.end(), 255);
  ASSERT_NE(first, alphas.end());
  EXPECT_EQ(first - alphas.begin(), 7);  // 32, 64 ... 224, then 255
  EXPECT_EQ(std::count(alphas.begin(), alphas.end(), 255), 8);
  ASSERT_LT(first + 8, alphas.end());
  EXPECT_EQ(*(first + 8), 255 - 32);
}

TEST_F(Stage320Boss, RosetteAndLobVolleysGrowWithTheSeries) {
  Start(520);
  Enemy* e = BodyInPhase(2);
  EnemyPart* glow = Front(e, 2);
  e->scratch_table_b[1] = 8;
  e->scratch_table_b[0] = 3;
  e->anim_timer = 0;
  auto volley = [&](short phase, int series) {
    ResetAllEnemyBullets();
    e->phase = phase;
    glow->scratch_int[1] = 0;  // as after a hover: a first volley
    glow->scratch_int[2] = series;
    glow->timer = 1000;
    e->anim_timer = 0;
    e->scratch_real[1] = 6.4;  // still hovering
    UpdateStage320PartKind30(glow);
  };
  volley(2, 0);
  EXPECT_EQ(Live(20), 4);
  EXPECT_EQ(Live(23), 4);
  EXPECT_EQ(glow->scratch_int[2], 1);
  volley(2, 3);
  EXPECT_EQ(Live(23), 8);
  // the first rosette arm points at the player
  double aim = glow->scratch_real[0];
  int on_aim = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    on_aim += b.state != 0 && b.kind == 20 && b.move_angle == (short)aim;
  EXPECT_EQ(on_aim, 1);
  // a later volley of the series turns the cross by 64
  glow->timer = 1000;
  UpdateStage320PartKind30(glow);
  EXPECT_DOUBLE_EQ(glow->scratch_real[0], WrapAngleReal(aim + glow->scratch_real[1]));

  volley(4, 0);
  EXPECT_EQ(Live(BULLET_KIND_LOB), 5);
  GameSrand(7);
  volley(4, 2);
  EXPECT_EQ(Live(BULLET_KIND_LOB), 9);
  // nine draws, in spawn order
  GameSrand(7);
  for (int i = 0; i < 9; ++i) GameRand();
  const int next = GameRand();
  GameSrand(7);
  volley(4, 2);
  EXPECT_EQ(GameRand(), next);
  // not yet at full dive pose: the clock is reset but nothing fires
  ResetAllEnemyBullets();
  e->scratch_table_b[1] = 7;
  glow->timer = 1000;
  UpdateStage320PartKind30(glow);
  EXPECT_EQ(Live(BULLET_KIND_LOB), 0);
  EXPECT_EQ(glow->timer, 0);
}

TEST_F(Stage320Boss, TrailLeavesStage320PlayerAtTwelve) {
  struct Case {
    short stage;
    int hp;
    int damage;
  } cases[] = {{320, 13, 1}, {320, 14, 2}, {320, 100, 88}, {320, 400, 300}, {520, 13, 300}};
  for (const Case& c : cases) {
    Start(c.stage);
    g_progress.hp = c.hp;
    EnemyBullet* b = SpawnEnemyBullet(21, 1, 0, 0, 0, 700, 300, 0.0, 0, 64.0, 0.0);
    ASSERT_NE(b, nullptr);
    UpdateStage320BulletKind21(b);
    EXPECT_EQ(b->damage, c.damage) << c.stage << " " << c.hp;
    // the cap follows the player's hit points while it flies
    g_progress.hp = c.hp - 1;
    b->age = 1;
    UpdateStage320BulletKind21(b);
    if (c.stage == 320 && c.hp <= 14) {
      EXPECT_EQ(b->damage, 1);
    }
  }
}

TEST_F(Stage320Boss, OrbChargesAtTheGlowThenFlies) {
  Start(520);
  g_stage_reals[4] = 900;
  g_stage_reals[5] = 300;
  EnemyBullet* orb = SpawnEnemyBullet(24, 0, 0, 0, 0, 0, 0, 12.8, 0, -1.0, 0.0);
  ASSERT_NE(orb, nullptr);
  const double launch = orb->speed;
  UpdateStage320BulletKind24(orb);
  EXPECT_EQ(orb->speed, 0.0);
  EXPECT_DOUBLE_EQ(orb->limit, launch);
  EXPECT_EQ(orb->x, 0.0);  // it takes the glow's place from its second frame on
  const int charge = ScaleByDifficulty(64, 2);
  for (int i = 1; i < charge; ++i) {
    orb->age = i;
    UpdateStage320BulletKind24(orb);
    ASSERT_EQ(orb->param, 0) << i;
    EXPECT_EQ(orb->x, 900);
    EXPECT_EQ(g_stage_vars[5], 0);
  }
  // the release frame lets go but still sits at the glow: it charges there
  // for all its frames, and flies at the player (x 700) from the next
  orb->age = charge;
  UpdateStage320BulletKind24(orb);
  EXPECT_EQ(orb->param, 1);
  EXPECT_EQ(g_stage_vars[5], 1);
  EXPECT_EQ(orb->offscreen_margin, 640.0);
  EXPECT_EQ(orb->x, 900);
  EXPECT_EQ(orb->speed, 0.0);
  UpdateStage320BulletKind24(orb);
  EXPECT_DOUBLE_EQ(orb->speed, launch / 32);
  EXPECT_LT(orb->x, 900);

  // beaten boss while it still charges: it ends and signals the body, from
  // the frame after the one that finds the boss beaten
  Start(520);
  orb = SpawnEnemyBullet(24, 0, 0, 0, 0, 0, 0, 12.8, 0, -1.0, 0.0);
  UpdateStage320BulletKind24(orb);
  g_boss_counter = 1;
  orb->age = 5;
  UpdateStage320BulletKind24(orb);
  EXPECT_EQ(orb->state, BULLET_STATE_VANISHING);
  EXPECT_EQ(g_stage_vars[5], 0);
  EXPECT_EQ(orb->param_c, 0);
  const int frame = orb->frame;
  orb->age = 6;
  UpdateStage320BulletKind24(orb);
  EXPECT_EQ(g_stage_vars[5], 1);
  EXPECT_EQ(orb->param_c, 1);
  EXPECT_EQ(orb->harmful, 0);
  EXPECT_EQ(orb->age, 0);
  EXPECT_EQ(orb->frame, frame + 1);  // the fading pictures, one every even age
}

}  // namespace
