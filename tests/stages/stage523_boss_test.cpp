// The last boss room: the two lifts, the fight clock of the boss lift, the
// first body with its core and its ring of gun segments, the gate that
// records the victory, and the extended fight that releases a second body.
#include <gtest/gtest.h>

#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "stages/stage_kinds.h"
#include "stage523_room.h"
#include "world/rooms.h"

namespace {

using room523::Frame;

constexpr double kBodyX = 560, kBodyY = 544;

class Stage523Boss : public ::testing::Test {
 protected:
  void SetUp() override { room523::Start(523); }

  // The first body as the map places it, after its first frame.
  Enemy* PlaceBody() {
    Enemy* e = SpawnEnemy(30, 0, kBodyX, kBodyY, 0, 17, 17, 1, 0);
    Frame();
    return e;
  }
  static EnemyPart* Core(Enemy* e) { return BackPart(e, 1); }
  static int LiveSegments(Enemy* e) {
    int n = 0;
    for (int i = 0; i < 32; ++i) {
      const EnemyPart* p = FrontPart(e, i);
      if (p && p->state != PART_STATE_FREE && p->owner == e) ++n;
    }
    return n;
  }
  static void StartFight() {
    g_stage_vars[0] = 1;
    g_stage_vars[2] = 256;
  }
};

TEST_F(Stage523Boss, FirstFrameBuildsTheBodyAndTheGauge) {
  Enemy* e = PlaceBody();
  EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->x, kBodyX + 16);
  EXPECT_EQ(e->y, kBodyY - 208);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(e->collision_mode, COLLISION_NONE);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 2);
  EXPECT_EQ(e->back_part_count, 2);
  EXPECT_EQ(LiveSegments(e), 32);
  EXPECT_EQ(g_boss_hp_total, 32000 - 1);
  EXPECT_EQ(Core(e)->hp, -1);
  // the first frame adds nothing to the gauge and leaves the base piece
  // where it was spawned; both start on the next frame
  EXPECT_EQ(g_boss_hp, 0);
  EXPECT_EQ(BackPart(e, 0)->placed, 0);
  Frame();
  EXPECT_EQ(g_boss_hp, -1 + -1);  // the body's -1 and the closed core's -1
  EXPECT_EQ(BackPart(e, 0)->placed, 1);
  // A closed core and a dormant ring: nothing moves before the fight flag.
  Frame(1500);
  EXPECT_EQ(Core(e)->frame, 2);
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(FrontPart(e, i)->frame, 6) << i;
    EXPECT_EQ(FrontPart(e, i)->collision_mode, COLLISION_NONE) << i;
  }
  EXPECT_EQ(enemy_rig::LiveBullets(BULLET_KIND_STRAIGHT), 0);
  EXPECT_EQ(g_boss_counter, 2);
}

TEST_F(Stage523Boss, CoreOpensAndSegmentsChargeArmAndFireOutward) {
  Enemy* e = PlaceBody();
  StartFight();
  int opened_after = 0;
  while (Core(e)->frame < 5 && opened_after < 40) {
    Frame();
    ++opened_after;
  }
  EXPECT_LE(opened_after, 12);
  EXPECT_EQ(Core(e)->hp, 32000);
  Frame();
  EXPECT_EQ(g_boss_hp, 32000 - 1);

  // Odd segments wake after 120 fight frames, arm 98 frames later.
  EnemyPart* odd = FrontPart(e, 1);
  EnemyPart* even = FrontPart(e, 0);
  int charging_at = -1, armed_at = -1;
  for (int f = opened_after + 2; f < 400 && armed_at < 0; ++f) {
    Frame();
    if (charging_at < 0 && odd->scratch_int[2] == 1) charging_at = f;
    if (odd->scratch_int[2] == 2) armed_at = f;
  }
  EXPECT_EQ(charging_at, 120);
  EXPECT_EQ(armed_at - charging_at, 98);
  EXPECT_EQ(odd->frame, 10);
  EXPECT_EQ(odd->hp, 128);
  EXPECT_EQ(odd->collision_mode, COLLISION_SHOTS);
  EXPECT_EQ(even->scratch_int[2], 0);

  // The first shot leaves the muzzle straight outward along the segment.
  const int interval = ScaleByDifficulty(80, 1);
  int fired_after = 0;
  while (enemy_rig::LiveBullets(BULLET_KIND_STRAIGHT) == 0 && fired_after < 200) {
    Frame();
    ++fired_after;
  }
  EXPECT_EQ(fired_after, interval);
  const EnemyBullet* shot = nullptr;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == BULLET_KIND_STRAIGHT) shot = &b;
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(shot->speed, ScaleSpeedByDifficulty(2.5, 0));
  EXPECT_GE(shot->slot, 128);
  EXPECT_EQ(odd->recoil, 5.5);  // 6.0 less the first ease step
}

TEST_F(Stage523Boss, ShotDownSegmentWaitsInPlaceThenRejoinsDormant) {
  Enemy* e = PlaceBody();
  StartFight();
  Frame(120 + 98 + 2);
  EnemyPart* p = FrontPart(e, 1);
  ASSERT_EQ(p->scratch_int[2], 2);
  g_stage_reals[1] = 9.6;  // a fast ring
  p->state = PART_STATE_DYING;    // what the damage step does at 0 hp
  Frame();
  EXPECT_EQ(p->state, 4);
  EXPECT_EQ(p->frame, 6);
  EXPECT_EQ(p->collision_mode, COLLISION_NONE);
  const double x = p->x, y = p->y;
  g_stage_vars[2] = 100;
  Frame(100);
  EXPECT_EQ(p->state, 4);
  EXPECT_EQ(p->x, x);
  EXPECT_EQ(p->y, y);
  Frame();
  EXPECT_EQ(p->state, PART_STATE_ACTIVE);
  EXPECT_EQ(p->scratch_int[0], 1120);
  EXPECT_EQ(p->scratch_int[2], 0);
}

TEST_F(Stage523Boss, SegmentSkipsItsShotWhileThePlayerIsDead) {
  Enemy* e = PlaceBody();
  StartFight();
  Frame(120 + 98);
  ASSERT_EQ(FrontPart(e, 1)->scratch_int[2], 2);
  g_player.death_counter = 5;
  Frame(ScaleByDifficulty(80, 1) + 2);
  EXPECT_EQ(enemy_rig::LiveBullets(BULLET_KIND_STRAIGHT), 0);
  EXPECT_EQ(FrontPart(e, 1)->scratch_short, 0);
}

TEST_F(Stage523Boss, CoreDestroyedRunsTheDeathAndBeatsTheBoss) {
  Enemy* e = PlaceBody();
  StartFight();
  Frame(12);
  EnemyPart* core = Core(e);
  ASSERT_EQ(core->frame, 5);
  core->hp = 0;
  core->state = PART_STATE_DYING;
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  EXPECT_EQ(core->state, PART_STATE_FREE);
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  EXPECT_EQ(g_stage_vars[4], 1);
  EXPECT_EQ(e->frame, 1);
  EXPECT_EQ(LiveSegments(e), 0);  // the ring explodes with the body
  int frames = 0;  // frames of the dying state
  while (e->state == ENEMY_STATE_DYING && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(frames, 65);
  EXPECT_EQ(e->state, ENEMY_STATE_FADING);
  EXPECT_EQ(e->frame, -1);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.limits_moving, 1);
  EXPECT_EQ(g_camera.target_left, 128.0);
  EXPECT_EQ(BackPart(e, 0)->frame, 1);  // the wrecked base stays
  EXPECT_EQ(BackPart(e, 0)->state, ENEMY_STATE_FADING);
  Frame(10);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_stage_vars[4], 1);
}

TEST_F(Stage523Boss, CheckpointStartsWithTheFightWon) {
  g_progress.checkpoint_index = 1;
  Enemy* gate = SpawnEnemy(32, 0, 100, 500, 0, 3, 15, 1, 0);
  Enemy* e = PlaceBody();
  EXPECT_EQ(gate->state, ENEMY_STATE_FREE);
  EXPECT_EQ(e->state, ENEMY_STATE_FADING);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(e->back_part_count, 1);
  EXPECT_EQ(e->front_part_count, 0);
  Frame();
  EXPECT_EQ(BackPart(e, 0)->frame, 1);
  EXPECT_EQ(BackPart(e, 0)->placed, 1);
  EXPECT_EQ(BackPart(e, 0)->y, e->y + 320);  // the wreck stands where the base was
}

TEST_F(Stage523Boss, BossLiftDeliversThePlayerAndStartsTheFight) {
  Enemy* lift = SpawnEnemy(33, 0, 600, 900, 0, 18, 28, 1, 0);
  Frame();
  EXPECT_EQ(lift->phase, 0);
  EXPECT_EQ(g_stage_vars[2], 256);
  g_player.riding_enemy = lift->slot;
  int f = 0;
  while (lift->phase != 4 && lift->phase != 3 && f < 400) {
    g_player.y = lift->y - 40;  // riding it
    Frame();
    ++f;
  }
  EXPECT_EQ(lift->phase, 4);
  EXPECT_EQ(lift->y, 560.0);
  EXPECT_EQ(g_stage_vars[0], 1);
  EXPECT_EQ(g_camera.target_bottom, 576.0);
  EXPECT_EQ(g_camera.limits_moving, 1);
  // The drive: 128 still frames, then the ring speeds up toward 9.6.
  Frame(127);
  EXPECT_EQ(g_stage_reals[1], 0.0);
  Frame(301);
  EXPECT_NEAR(g_stage_reals[1], 9.6, 1e-9);
  EXPECT_LT(g_stage_vars[2], 256);
}

TEST_F(Stage523Boss, BossLiftSinksBackWhenThePlayerStepsOff) {
  Enemy* lift = SpawnEnemy(33, 0, 600, 900, 0, 18, 28, 1, 0);
  Frame();
  g_player.riding_enemy = lift->slot;
  Frame();
  g_player.riding_enemy = -1;
  g_player.y = 1100;  // left behind below
  int f = 0;
  while (lift->phase != 3 && f < 400) {
    Frame();
    ++f;
  }
  EXPECT_EQ(g_stage_vars[0], -1);
  while (lift->phase != 0 && f < 800) {
    Frame();
    ++f;
  }
  EXPECT_EQ(lift->y, lift->scratch_real[3]);
  EXPECT_EQ(g_stage_vars[0], -1);
}

TEST_F(Stage523Boss, PlainLiftBrakesIntoTheTop) {
  Enemy* lift = SpawnEnemy(31, 0, 600, 1300, 0, 18, 40, 1, 0);
  Frame();
  EXPECT_EQ(lift->y, 1316.0);
  g_player.riding_enemy = lift->slot;
  double last_speed = 0;
  int f = 0;
  while (lift->phase < 2 && f < 400) {
    g_player.y = lift->y - 40;
    last_speed = lift->speed;
    Frame();
    ++f;
  }
  EXPECT_EQ(lift->y, 1056.0);
  EXPECT_GE(last_speed, 0.2);
  EXPECT_LT(last_speed, 3.2);
  g_player.y = lift->y - 40;
  Frame();
  EXPECT_EQ(lift->phase, 4);
}

TEST_F(Stage523Boss, GateRecordsTheVictoryOnce) {
  Enemy* gate = SpawnEnemy(32, 0, 100, 500, 0, 3, 15, 1, 0);
  g_boss_counter = 2;
  Frame(60);
  EXPECT_EQ(gate->phase, 0);
  EXPECT_EQ(IsAreaFlagSet(10), 0);
  g_boss_counter = 1;
  Frame();
  EXPECT_EQ(gate->phase, 1);
  EXPECT_EQ(IsAreaFlagSet(10), 1);
}

TEST_F(Stage523Boss, ExtendedFightSinksFadesAndReleasesTheSecondBody) {
  room523::Start(523, DIFFICULTY_INSANE);
  room523::SetStage520Beaten();
  Enemy* e = PlaceBody();
  EXPECT_EQ(g_boss_counter, 3);
  EXPECT_EQ(e->back_part_count, 6);
  StartFight();
  Frame(12);
  Core(e)->hp = 0;
  Core(e)->state = PART_STATE_DYING;
  int f = 0;
  while (e->state != ENEMY_STATE_FADING && f < 1000) {
    Frame();
    ++f;
  }
  ASSERT_EQ(e->state, ENEMY_STATE_FADING);
  EXPECT_EQ(BackPart(e, 5)->alpha, 0);
  EXPECT_GE(e->y, 256.0);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_sounds.music_request, 2);
  Enemy* second = room523::Find(35);
  ASSERT_NE(second, nullptr);
  EXPECT_GE(second->slot, ENEMY_BAND_FIRST[ENEMY_BAND_UPPER]);
  EXPECT_LT(second->slot, ENEMY_BAND_END[ENEMY_BAND_UPPER]);
  Frame();
  for (int i = 2; i <= 5; ++i) EXPECT_EQ(BackPart(e, i)->frame, -1) << i;
}

// With no free slot for the second body the boss is beaten by the first:
// the counter falls to 1 (the gates open) and the boss track ends.
TEST_F(Stage523Boss, ExtendedFightWithNoRoomForTheSecondBodyEndsThere) {
  room523::Start(523, DIFFICULTY_INSANE);
  room523::SetStage520Beaten();
  Enemy* e = PlaceBody();
  StartFight();
  Frame(12);
  Core(e)->hp = 0;
  Core(e)->state = PART_STATE_DYING;
  for (int f = 0; f < 1000 && e->timer_a != 3; ++f) Frame();
  ASSERT_EQ(e->timer_a, 3);
  // the band of the second body is full for the frame of the final blast
  for (int s = ENEMY_BAND_FIRST[ENEMY_BAND_UPPER]; s < ENEMY_BAND_END[ENEMY_BAND_UPPER]; ++s) {
    g_enemies[s].state = ENEMY_STATE_ACTIVE;
    g_enemies[s].awake = 0;
  }
  Frame();
  for (int s = ENEMY_BAND_FIRST[ENEMY_BAND_UPPER]; s < ENEMY_BAND_END[ENEMY_BAND_UPPER]; ++s)
    g_enemies[s].state = ENEMY_STATE_FREE;
  EXPECT_EQ(e->state, ENEMY_STATE_FADING);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_stage_exit, 0);
}

}  // namespace
