// The stage-315 war machine's parts and weapons through the real enemy,
// bullet and missile passes: the core and the gauge, the attacks the body
// hands to the pod, the turret and the arm, the charge through a block, the
// exploding shot and the homing missile.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"
#include "frontend/options.h"
#include "world/effects.h"

namespace {

constexpr int BODY_CODE = 64 + 30;
constexpr int BLOCK_CODE = 64 * 3 + 31;

class Stage315Parts : public ::testing::Test {
 protected:
  void SetUp() override { Start(DIFFICULTY_NORMAL); }
  void Start(int difficulty) {
    auto rows = enemy_rig::OpenRoom(60, 100);
    rows[98] = rows[99] = std::string(60, '#');
    enemy_rig::Start(rows, 400, 1000, difficulty);
    g_stage_code = 315;
    g_area = 4;
    std::memset(g_progress.area_flags, 0, sizeof g_progress.area_flags);
    ResetSoundBank();
    g_settings.se_volume = 100;
    for (int& h : g_sounds.effects) h = 1;
    g_camera.x = -300;
    g_camera.y = -700;
  }

  // One frame: the enemies given, then bullets and missiles; the player
  // stays unhurt. Returns the bullets of a kind that were new this frame.
  static int Run(std::vector<Enemy*> enemies, int kind = -1) {
    g_player.invincible_frames = 100;
    g_boss_hp = 0;
    for (Enemy* e : enemies) UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
    int fresh = 0;
    for (const EnemyBullet& b : g_enemy_bullets) fresh += b.state == 1 && b.kind == kind;
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
    UpdateMissiles();
    for (int s = 0; s < SOUND_ID_COUNT; ++s) g_sounds.cooldowns[s] = 0;
    return fresh;
  }
  static Enemy* SpawnBody() {
    Enemy* e = SpawnEnemy(BODY_CODE, 0, 1400, 900, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    Run({e});
    return e;
  }
  // Starts the attack at the given table index on the next frame.
  static void Provoke(Enemy* body, int index) {
    body->backoff = (int16_t)index;
    if (body->age < 200) body->age = 200;
    body->awake_timer = 100000;
  }
  static EnemyPart* F(Enemy* e, int i) { return enemy_rig::Front(e, i); }
};

TEST_F(Stage315Parts, GaugeCountsOnlyTheCoreOnceItIsOpen) {
  Enemy* body = SpawnBody();
  EXPECT_EQ(g_boss_hp_total, 18000);
  EnemyPart* core = enemy_rig::Back(body, 0);
  EXPECT_EQ(core->hp, -1);
  EXPECT_LE(g_boss_hp, 0);
  int frames = 0;
  while (body->phase < 0 && frames < 400) {
    EXPECT_EQ(core->frame, 0);
    body->awake_timer = 0;
    Run({body});
    ++frames;
    EXPECT_LE(g_boss_hp, 0);
  }
  for (int i = 0; i < 16; ++i) {
    Run({body});
  }
  EXPECT_EQ(core->frame, 3);
  EXPECT_EQ(core->hp, 18000);
  EXPECT_EQ(g_boss_hp, 18000);
  EXPECT_EQ(g_boss_hp_total, 18000);
}

// Destroying the core kills the body; the claws, pod and root follow it
// while it dies, the rest goes at once.
TEST_F(Stage315Parts, CoreDestroyedKillsTheBody) {
  Enemy* body = SpawnBody();
  EnemyPart* core = enemy_rig::Back(body, 0);
  core->state = PART_STATE_DYING;
  Run({body});
  EXPECT_EQ(core->state, PART_STATE_FREE);
  EXPECT_EQ(body->state, ENEMY_STATE_KILLED);
  Run({body});
  Run({body});
  EXPECT_EQ(body->state, ENEMY_STATE_DYING);
  for (int i : {0, 1, 2, 4}) EXPECT_NE(F(body, i)->state, PART_STATE_FREE) << i;
  for (int i : {3, 5, 6, 7, 8, 9, 10}) EXPECT_EQ(F(body, i)->state, PART_STATE_FREE) << i;
  const double pod_x = F(body, 2)->x;
  body->x -= 50;
  Run({body});
  Run({body});
  EXPECT_LT(F(body, 2)->x, pod_x - 10);
}

// Fan: 7, 11 or 15 bullets by difficulty, fired once the arm is at its
// point and the claws are open; the attack then ends and the body moves on.
TEST_F(Stage315Parts, CannonFanByDifficulty) {
  struct Case {
    int difficulty, index, bullets;
  };
  for (const Case& c : {Case{DIFFICULTY_EASY, 3, 7}, Case{DIFFICULTY_NORMAL, 3, 11},
                        Case{DIFFICULTY_HARD, 4, 15}, Case{DIFFICULTY_INSANE, 4, 15}}) {
    Start(c.difficulty);
    Enemy* body = SpawnBody();
    Provoke(body, c.index);
    int fired = 0, frames = 0;
    Run({body});
    ASSERT_EQ(body->timer_a, 4);
    while (body->timer_a != 0 && frames < 1000) {
      fired += Run({body}, BULLET_KIND_STRAIGHT);
      ++frames;
    }
    EXPECT_EQ(fired, c.bullets) << c.difficulty;
    EXPECT_EQ(body->timer_a, 0);
    EXPECT_LE(body->phase, 1);  // back to choosing its spot
    EXPECT_EQ(F(body, 4)->scratch_short, 0);
  }
}

// Laser: aiming beam, thick beam, the vertical sweep, and the attack ends
// 16 frames after the countdown has run out.
TEST_F(Stage315Parts, LaserSweep) {
  Enemy* body = SpawnBody();
  Provoke(body, 5);
  Run({body});
  ASSERT_EQ(body->timer_a, 5);
  EnemyPart* cannon = F(body, 5);
  int thin_at = -1, thick_at = -1, sweep_at = -1, frames = 0;
  while (body->timer_a != 0 && frames < 2000) {
    if (Run({body}, BULLET_KIND_LASER) > 0) {
      for (const EnemyBullet& b : g_enemy_bullets) {
        if (b.state == 0 || b.kind != BULLET_KIND_LASER || b.age > 1) continue;
        EXPECT_EQ(b.owner_part, cannon);
        if (b.param == 0) thin_at = frames;
        if (b.param != 0) thick_at = frames;  // the beam keeps its own width code
      }
    }
    if (body->phase == 9 || body->phase == 10) {
      if (sweep_at < 0) sweep_at = frames;
    }
    ++frames;
  }
  ASSERT_GE(thin_at, 0);
  EXPECT_EQ(cannon->frame, 3);
  EXPECT_EQ(thick_at - thin_at, 125);
  EXPECT_EQ(sweep_at - thin_at, 140);
  EXPECT_EQ(body->timer_a, 0);
  EXPECT_EQ(cannon->scratch_short, 0);
  EXPECT_EQ(cannon->scratch_int[3], 0);
}

TEST_F(Stage315Parts, ExplodingShotBurstsOnce) {
  for (int difficulty : {DIFFICULTY_EASY, DIFFICULTY_NORMAL}) {
    Start(difficulty);
    Enemy* body = SpawnBody();
    Provoke(body, difficulty == DIFFICULTY_EASY ? 6 : 7);
    Run({body});
    ASSERT_EQ(body->timer_a, 6);
    int shots = 0, frames = 0;
    while (shots == 0 && frames < 1000) {
      shots = Run({body}, BULLET_KIND_FIRST_STAGE);
      ++frames;
    }
    ASSERT_EQ(shots, 1);
    EnemyBullet* shot = nullptr;
    for (EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0 && b.kind == BULLET_KIND_FIRST_STAGE) shot = &b;
    ASSERT_NE(shot, nullptr);
    Run({});
    EXPECT_DOUBLE_EQ(shot->speed, shot->limit / 25);
    shot->state = BULLET_STATE_VANISHING;
    Run({});
    int ring = 0, blasts = 0;
    for (const EnemyBullet& b : g_enemy_bullets) {
      ring += b.state != 0 && b.kind == BULLET_KIND_STRAIGHT_BIG;
      blasts += b.state != 0 && b.kind == BULLET_KIND_BLAST;
    }
    for (int i = 0; i < 6; ++i) {  // no second burst while it fades
      Run({});
      EXPECT_LE(enemy_rig::LiveBullets(BULLET_KIND_STRAIGHT_BIG), ring);
    }
    EXPECT_EQ(ring, difficulty == DIFFICULTY_EASY ? 16 : 32);
    EXPECT_EQ(blasts, 1);
  }
}

// Turret cross-fire (HARD): 17 crosses of four large bullets while it turns
// a quarter turn backward.
TEST_F(Stage315Parts, TurretCrossFire) {
  Start(DIFFICULTY_HARD);
  Enemy* body = SpawnBody();
  Provoke(body, 2);
  Run({body});
  ASSERT_EQ(body->timer_a, 2);
  int fired = 0, frames = 0;
  while (body->timer_a != 0 && frames < 2000) {
    fired += Run({body}, BULLET_KIND_STRAIGHT_BIG);
    ++frames;
  }
  EXPECT_EQ(fired, 68);
  EXPECT_EQ(F(body, 3)->draw_angle, 768.0);
}

// Missile salvo: five homing missiles; one spawned far outside the view is
// refused, a shot-down one explodes.
TEST_F(Stage315Parts, PodSalvoAndMissiles) {
  g_camera.x = -700;  // view 700..1596
  Enemy* body = SpawnBody();
  Provoke(body, 0);
  int frames = 0;
  Run({body});
  ASSERT_EQ(body->timer_a, 1);
  while (body->timer_a != 0 && frames < 1000) {
    Run({body});
    ++frames;
  }
  EXPECT_EQ(enemy_rig::LiveMissiles(MISSILE_KIND_STAGE_A), 5);
  for (const Missile& m : g_missiles) {
    if (m.state == 0) continue;
    EXPECT_EQ(m.hp, 90);
    EXPECT_EQ(m.size, 16.0);
  }
  Missile* far = SpawnMissile(MISSILE_KIND_STAGE_A, 0, 3000, 900, 512);
  ASSERT_NE(far, nullptr);
  UpdateMissile(far);
  EXPECT_EQ(far->state, MISSILE_STATE_FREE);
  Missile* near = SpawnMissile(MISSILE_KIND_STAGE_A, 0, 600, 900, 512);
  UpdateMissile(near);
  EXPECT_EQ(near->state, MISSILE_STATE_FLYING);
  EXPECT_EQ(near->x, 600.0);  // it does not fly in its set-up frame
  near->state = MISSILE_STATE_DESTROYED;
  UpdateMissile(near);
  EXPECT_EQ(near->state, MISSILE_STATE_FREE);
}

// The charge breaks a block in the body's way and ends at the left wall.
TEST_F(Stage315Parts, ChargeBreaksBlocksAndEndsAtTheLeftWall) {
  Enemy* block = SpawnEnemy(BLOCK_CODE, 0, 20 * 32 + 16, 31 * 32 + 16, 0, 20, 31, 1, 0);
  ASSERT_NE(block, nullptr);
  Enemy* body = SpawnBody();
  Run({block});
  ASSERT_EQ(block->state, ENEMY_STATE_ACTIVE);
  Provoke(body, 2);
  Run({body, block});
  ASSERT_EQ(body->timer_a, 3);
  int frames = 0, charge_at = -1;
  double fist_damage = 0;
  while (body->timer_a != 0 && frames < 2000) {
    Run({body, block});
    if (body->phase == 5 && charge_at < 0) charge_at = frames;
    if (body->phase == 5) fist_damage = std::max<double>(fist_damage, F(body, 10)->contact_damage);
    ++frames;
  }
  EXPECT_GE(charge_at, 0);
  EXPECT_EQ(body->timer_a, 0);
  EXPECT_EQ(fist_damage, 120.0);
  EXPECT_EQ(block->state, ENEMY_STATE_FREE);
  EXPECT_TRUE(IsAreaFlagSet(9));
  EXPECT_EQ(g_stage_map.terrain[31][20], 0);
  EXPECT_EQ(F(body, 10)->contact_damage, 0);
}

}  // namespace
