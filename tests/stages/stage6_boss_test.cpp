// The stage-6 boss: its life cycle through the real enemy frame, the way it
// shadows the player, and the attacks of its hatch, side guns and main gun.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "world/collision.h"
#include "stage1_rig.h"

namespace {

using stage1_rig::Frame;

constexpr int kBodyCode = 64 + 30;

void Start(int difficulty = DIFFICULTY_NORMAL, double player_x = 640.0) {
  std::vector<std::string> rows = enemy_rig::OpenRoom(40, 19);
  rows[17] = rows[18] = std::string(40, '#');
  enemy_rig::Start(rows, player_x, 512.0, difficulty);
  g_camera.y = -96.0;
  g_stage_code = 6;
  g_area = 1;
  g_progress = Progress{};
  g_force_hardest_balance = 0;
  g_input_mode = INPUT_MODE_PAD;
  g_boss_counter = 0;
  g_boss_hp = g_boss_hp_total = 0;
  g_sounds.music_request = 0;
  g_camera.limit_left = 0.0;
  g_camera.limit_right = 40 * 32.0;
  g_camera.target_left = 0.0;
  g_camera.limits_moving = 0;
  for (EnemyCensus& c : g_enemy_census) c.previous = c.current = 0;
}

Enemy* SpawnBoss(double x = 640.0, double y = 200.0) {
  Enemy* e = SpawnEnemy(kBodyCode, 0, x, y, 0, 10, 6, 1, 0);
  EXPECT_NE(e, nullptr);
  return e;
}

EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }
EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }

// One frame with the gauge cleared first, as the stage frame does.
void GaugeFrame(int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    g_boss_hp = 0;
    Frame();
  }
}

TEST(Stage6Boss, BeatenBossStaysAway) {
  Start();
  SetAreaFlag(2);
  Enemy* e = SpawnBoss();
  Frame();
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_boss_counter, 0);
  EXPECT_EQ(g_boss_hp_total, 0);
  EXPECT_EQ(g_sounds.music_request, 0);
}

TEST(Stage6Boss, LifeCycleFromSpawnToTheFinalBlast) {
  Start();
  Enemy* e = SpawnBoss();
  GaugeFrame();
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(e->back_part_count, 5);
  EXPECT_EQ(e->front_part_count, 1);
  EXPECT_EQ(e->is_boss, 1);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(g_boss_hp_total, 9600);
  EXPECT_EQ(g_boss_hp, 9600);
  EXPECT_EQ(g_sounds.music_request, 1);
  GaugeFrame(10);
  EXPECT_EQ(g_boss_hp_total, 9600);  // counted once
  e->hp = 1234;
  GaugeFrame();
  EXPECT_EQ(g_boss_hp, 1234);

  DamageEnemy(e, 5000, -1);
  ASSERT_EQ(e->state, ENEMY_STATE_KILLED);
  GaugeFrame();
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  EXPECT_EQ(g_boss_hp, 0);
  // The parts go with the body.
  GaugeFrame();
  for (int i = 0; i < e->back_part_count; ++i) EXPECT_EQ(Back(e, i)->state, PART_STATE_FREE);
  int frames = 0, landed_at = -1;
  while (e->state != ENEMY_STATE_FREE && frames < 1000) {
    GaugeFrame();
    ++frames;
    if (landed_at < 0 && e->state == ENEMY_STATE_DYING && !e->airborne) landed_at = frames;
  }
  ASSERT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_GT(landed_at, 0);
  EXPECT_EQ(frames - landed_at, 64);  // freed on the 65th frame on the ground
  EXPECT_EQ(g_boss_counter, 1);       // the gate may open
  EXPECT_EQ(g_sounds.music_request, 0);
  EXPECT_EQ(g_camera.target_left, 128.0);
  EXPECT_EQ(g_camera.limits_moving, 1);
  int pickups = 0;
  for (const Item& it : g_items) pickups += it.state != ITEM_STATE_FREE;
  EXPECT_GT(pickups, 0);
}

// It follows the player's x, speeding up by 0.1 a frame but stopping at
// once, and keeps 192 px from the room's ends.
TEST(Stage6Boss, ShadowsThePlayerInsideTheRoom) {
  Start(DIFFICULTY_NORMAL, 1000.0);
  Enemy* e = SpawnBoss(640.0);
  GaugeFrame();
  GaugeFrame();
  EXPECT_NEAR(e->vx, 0.1, 1e-12);
  GaugeFrame(100);
  EXPECT_GT(e->vx, 1.0);
  EXPECT_GT(e->heading, 0.0);  // leaning into the motion
  // The player stands right under it: the target speed is 0, it stops.
  g_player.x = e->x;
  GaugeFrame();
  EXPECT_EQ(e->vx, 0.0);
  // Far right: it stops 192 px from the room's end.
  g_player.x = 40 * 32.0 - 10;
  GaugeFrame(600);
  EXPECT_NEAR(e->x, 40 * 32.0 - 192, 1.0);
}

// The hatch opens and drops one walker (code 69) unless four were alive in
// the previous frame; the body halts while it works.
TEST(Stage6Boss, HatchDropsWalkersWhileFewerThanFourLive) {
  for (int live : {0, 4}) {
    SCOPED_TRACE(live);
    Start();
    Enemy* e = SpawnBoss();
    GaugeFrame();
    EnemyPart* hatch = Back(e, 2);
    bool halted = true;
    int dropped = 0;
    for (int f = 0; f < 400; ++f) {
      g_enemy_census[5].previous = live;
      GaugeFrame();
      if (hatch->scratch_short != 0) halted = halted && e->vx == 0.0;
      dropped = stage1_rig::CountLive(69);
      if (dropped) break;
    }
    if (live == 0) {
      EXPECT_EQ(dropped, 1);
      EXPECT_TRUE(halted);
      EXPECT_EQ(hatch->frame, 9);
    } else {
      EXPECT_EQ(dropped, 0);
      EXPECT_EQ(hatch->scratch_short, 0);
      EXPECT_EQ(hatch->timer, 1);  // the clock stood still
    }
  }
}

// After an attack the main gun and the hatch close one picture every third
// frame of the closing, which starts 8 frames after the attack ended.
TEST(Stage6Boss, MainGunAndHatchCloseEveryThirdFrameOfTheClosing) {
  Start();
  Enemy* e = SpawnBoss();
  GaugeFrame();
  EnemyPart* gun = Front(e, 0);
  EnemyPart* hatch = Back(e, 2);
  struct Case {
    EnemyPart* part;
    int16_t open, shut;
  };
  for (const Case& c : {Case{gun, 5, 2}, Case{hatch, 9, 6}}) {
    c.part->frame = c.open;
    c.part->scratch_short = 0;
    c.part->scratch_int[0] = c.part->scratch_int[2] = 0;
  }
  std::vector<int> gun_steps, hatch_steps;
  for (int f = 1; f <= 30; ++f) {
    g_enemy_census[5].previous = 4;  // the hatch's clock stands still
    const int16_t gun_was = gun->frame, hatch_was = hatch->frame;
    GaugeFrame();
    if (gun->frame != gun_was) gun_steps.push_back(f);
    if (hatch->frame != hatch_was) hatch_steps.push_back(f);
  }
  const std::vector<int> want = {10, 13, 16};
  EXPECT_EQ(gun_steps, want);
  EXPECT_EQ(hatch_steps, want);
  EXPECT_EQ(gun->frame, 2);
  EXPECT_EQ(hatch->frame, 6);
}

// Side guns slide out, fire one slow blast on the 64th frame out and slide
// home; the main gun fires only on HARD and INSANE: three salvos of three
// large bullets, at +-144, +-96 and +-48 around a fixed aim.
TEST(Stage6Boss, SideGunBlastsAndMainGunFansByDifficulty) {
  for (int d : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    SCOPED_TRACE(d);
    Start(d);
    Enemy* e = SpawnBoss();
    GaugeFrame();
    EnemyPart* left = Back(e, 3);
    EnemyPart* gun = Front(e, 0);
    int blasts = 0, big = 0, out_seen = 0;
    std::vector<int> big_angles;
    double gun_aim_at_fire = -1;
    const int frames = ScaleByDifficulty(960, 2) - ScaleByDifficulty(480, 2) + 200;
    for (int f = 0; f < frames; ++f) {
      GaugeFrame();
      out_seen = out_seen || (left->offset_x == -80.0 && left->offset_y == 98.0);
      // The bullets of this frame, in slot order; then they are cleared.
      for (EnemyBullet& b : g_enemy_bullets) {
        if (b.state == BULLET_STATE_FREE) continue;
        b.state = BULLET_STATE_FREE;
        if (b.kind == BULLET_KIND_ACCEL_BLAST) ++blasts;
        if (b.kind == BULLET_KIND_STRAIGHT_BIG) {
          ++big;
          big_angles.push_back(b.move_angle);
          gun_aim_at_fire = gun->aim_angle;
        }
      }
    }
    EXPECT_TRUE(out_seen);
    EXPECT_GE(blasts, 1);
    if (d == DIFFICULTY_NORMAL) {
      EXPECT_EQ(big, 0);
      EXPECT_EQ(gun->frame, 2);  // never opens
    } else {
      ASSERT_EQ(big, 9);
      const int aim = (int)gun_aim_at_fire;
      const int want[9] = {aim + 144, aim - 144, aim, aim + 96, aim - 96, aim, aim + 48, aim - 48, aim};
      for (int i = 0; i < 9; ++i) EXPECT_EQ(big_angles[i], (want[i] + 1024) % 1024);
    }
  }
}

// The frame of the last salvo ends the fan and still holds the aim; the gun
// counts its held frames and turns back toward the player (4.4 a frame) from
// the next frame on.
TEST(Stage6Boss, MainGunTurnsBackTheFrameAfterItsFanEnds) {
  Start(DIFFICULTY_HARD, 200.0);
  Enemy* e = SpawnBoss();
  GaugeFrame();
  EnemyPart* gun = Front(e, 0);
  gun->scratch_short = 1;
  gun->frame = 5;
  gun->scratch_int[0] = ScaleByDifficulty(32, 2) - 1;  // the next count fires
  gun->scratch_int[1] = 48;                            // the last salvo
  gun->scratch_int[2] = 8;
  gun->timer = 0;
  const double aim = gun->aim_angle;
  GaugeFrame();
  EXPECT_EQ(gun->scratch_short, 0);
  EXPECT_EQ(gun->scratch_int[2], 0);
  EXPECT_EQ(gun->aim_angle, aim);
  GaugeFrame();
  EXPECT_EQ(gun->scratch_int[2], 1);
  EXPECT_NEAR(std::fabs(gun->aim_angle - aim), 4.4, 1e-9);
  EXPECT_EQ(gun->draw_angle, gun->aim_angle);
}

// A side gun counts its frames out from the frame it gets there: the count
// already stands at 2 then, the blast leaves 62 frames later (count 64) and
// the slide home begins 78 frames later (count 80). Stage 213's cannons keep
// the same beat.
TEST(Stage6Boss, SideGunCountsFromTheFrameItIsOut) {
  for (int i : {3, 4}) {
    SCOPED_TRACE(i);
    Start(DIFFICULTY_NORMAL);
    Enemy* e = SpawnBoss();
    GaugeFrame();
    EnemyPart* gun = Back(e, i);
    gun->scratch_int[1] = 100000;  // no attack of its own
    gun->timer = 0;
    gun->scratch_short = 1;  // the attack begins
    int out = -1, shot = -1, home = -1;
    for (int f = 0; f < 300 && home < 0; ++f) {
      GaugeFrame();
      if (out < 0 && gun->scratch_int[0] == 1) {
        out = f;
        EXPECT_EQ(gun->scratch_short, 2);
      }
      for (EnemyBullet& b : g_enemy_bullets) {
        if (b.state == BULLET_STATE_FREE) continue;
        if (b.kind == BULLET_KIND_ACCEL_BLAST && shot < 0) shot = f;
        b.state = BULLET_STATE_FREE;
      }
      if (gun->scratch_int[0] == 2) home = f;
    }
    ASSERT_GE(out, 0);
    EXPECT_EQ(shot - out, 62);
    EXPECT_EQ(home - out, 78);
  }
}

}  // namespace
