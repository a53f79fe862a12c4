// The hovering machine of stage 213: its drift, attack triggers, turret,
// hatch, side cannons and their shot, arms and death, run through the real
// enemy and bullet passes in a hand-made room.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "player/pickups.h"

namespace {

constexpr int BODY_CODE = 64 + 30;
constexpr double FLOOR_Y = 480.0;  // row 15
constexpr int LEFT_CANNON_INDEX = 3;
constexpr int RIGHT_CANNON_INDEX = 4;

std::vector<std::string> RoomRows() {
  auto rows = enemy_rig::OpenRoom(48, 18);
  for (int r = 15; r < 18; ++r) rows[r] = std::string(48, '#');
  return rows;
}

class Stage213Boss : public ::testing::Test {
 protected:
  void SetUp() override { Start(DIFFICULTY_NORMAL); }
  void Start(int difficulty) {
    enemy_rig::Start(RoomRows(), 640, FLOOR_Y - 32, difficulty);
    g_stage_code = 213;
    g_area = 3;
    std::memset(g_progress.area_flags, 0, sizeof g_progress.area_flags);
    ResetSoundBank();
    g_frame_count = 1;
    g_enemy_census[5].previous = 0;
  }
  static Enemy* SpawnBody(double x = 640, double y = 200) {
    Enemy* e = SpawnEnemy(BODY_CODE, 0, x, y, 0, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      g_player.invincible_frames = 100;
      g_boss_hp = 0;
      UpdateEnemy(e, 0);
      UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
      UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
      ++g_frame_count;
    }
  }
  static int NewBullets(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind && b.age <= 1;
    return n;
  }
  static int Walkers(const Enemy* except) {
    int n = 0;
    for (const Enemy& e : g_enemies) n += e.state != 0 && e.kind == 5 && &e != except;
    return n;
  }
};

TEST_F(Stage213Boss, BeatenBossStaysAway) {
  SetAreaFlag(8);
  Enemy* body = SpawnBody();
  Run(body);
  EXPECT_EQ(body->state, ENEMY_STATE_FREE);
  for (const EnemyPart& p : g_enemy_parts) EXPECT_EQ(p.state, 0);
  EXPECT_EQ(g_boss_counter, 0);
}

TEST_F(Stage213Boss, FirstFrameBuildsTheMachine) {
  Enemy* body = SpawnBody();
  Run(body);
  ASSERT_EQ(body->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(body->back_part_count, 15);
  EXPECT_EQ(body->front_part_count, 1);
  EXPECT_EQ(g_boss_hp_total, 14400);
  EXPECT_EQ(g_boss_counter, 2);
  EXPECT_EQ(body->timer_a, 576);
  // the arm chains: root on the body, then each piece on the one before
  EXPECT_EQ(enemy_rig::Back(body, 5)->parent, nullptr);
  EXPECT_EQ(enemy_rig::Back(body, 9)->parent, enemy_rig::Back(body, 8));
  EXPECT_EQ(enemy_rig::Back(body, 14)->frame, 1);
  // only the body's circles can be hurt: the arms are indestructible, the
  // other parts are not hit at all
  for (int i = 0; i < 15; ++i) {
    const EnemyPart* p = enemy_rig::Back(body, i);
    if (i >= 5) {
      EXPECT_EQ(p->hp, -1);
      EXPECT_EQ(p->separate_target, 1);
    } else {
      EXPECT_EQ(p->collision_mode, 0) << i;
    }
  }
}

// Every part only sets itself up in the body's first frame and takes its
// place from the next.
TEST_F(Stage213Boss, PartsArePlacedFromTheirSecondFrame) {
  Enemy* body = SpawnBody();
  for (int frame = 1; frame <= 2; ++frame) {
    Run(body);
    std::vector<EnemyPart*> parts = {enemy_rig::Front(body, 0)};
    for (int i = 0; i < 15; ++i) parts.push_back(enemy_rig::Back(body, i));
    for (const EnemyPart* p : parts) {
      SCOPED_TRACE(testing::Message() << "frame " << frame << " list " << p->list_index);
      EXPECT_EQ(p->state, PART_STATE_ACTIVE);
      EXPECT_EQ(p->placed, frame == 2 ? 1 : 0);
    }
  }
}

TEST_F(Stage213Boss, TriggersComeFasterAsTheFightGoesOn) {
  Enemy* body = SpawnBody();
  Run(body);
  g_player.x = body->x;  // no drifting
  std::vector<int> gaps;
  int since = 0;
  for (int f = 0; f < 3200 && gaps.size() < 6; ++f) {
    const int before = body->awake_timer;
    Run(body);
    ++since;
    if (body->awake_timer < before) {
      gaps.push_back(since);
      since = 0;
      EXPECT_EQ(enemy_rig::Back(body, 3)->scratch_short >= 1, true);
      EXPECT_EQ(enemy_rig::Back(body, 10)->scratch_short, 1);
    }
  }
  EXPECT_EQ(gaps, (std::vector<int>{576, 576, 480, 480, 384, 384}));
}

TEST_F(Stage213Boss, TurretFiresFansOnlyOnHardAndInsane) {
  for (int difficulty : {DIFFICULTY_NORMAL, DIFFICULTY_HARD}) {
    Start(difficulty);
    Enemy* body = SpawnBody();
    g_player.x = body->x;
    g_enemy_census[5].previous = 9;  // keep the hatch shut
    Run(body);
    const int expected_first = ScaleByDifficulty(960, 2) - ScaleByDifficulty(480, 2);
    int first = -1, bullets = 0;
    std::vector<int> spreads;
    EnemyPart* turret = enemy_rig::Front(body, 0);
    for (int f = 1; f < 1600; ++f) {
      Run(body);
      const int n = NewBullets(BULLET_KIND_STRAIGHT_BIG);
      if (n) {
        if (first < 0) first = f;
        bullets += n;
        for (EnemyBullet& b : g_enemy_bullets)
          if (b.kind == BULLET_KIND_STRAIGHT_BIG && b.state != 0 && b.age <= 1) {
            int off = b.move_angle - (int)turret->aim_angle;
            off = ((off % 1024) + 1024 + 512) % 1024 - 512;
            if (off > 0) spreads.push_back(off);
            b.state = 0;
          }
      }
      if (first >= 0 && turret->scratch_short == 0) break;
    }
    if (difficulty == DIFFICULTY_NORMAL) {
      EXPECT_EQ(first, -1);
    } else {
      EXPECT_GT(first, expected_first);
      EXPECT_LT(first, expected_first + 40);
      EXPECT_EQ(bullets, 9);
      EXPECT_EQ(spreads, (std::vector<int>{144, 96, 48}));
      EXPECT_EQ(body->vx, 0.0);  // the body stops while the turret fires
    }
  }
}

TEST_F(Stage213Boss, HatchReleasesWalkersUntilFourAreOut) {
  Enemy* body = SpawnBody();
  g_player.x = body->x;
  Run(body);
  const int wait = ScaleByDifficulty(160, 2);
  Run(body, wait / 2);
  g_enemy_census[5].previous = 4;
  Run(body, 400);
  EXPECT_EQ(Walkers(body), 0);
  EXPECT_EQ(enemy_rig::Back(body, 2)->frame, 6);
  g_enemy_census[5].previous = 0;
  int frames = 0;
  while (Walkers(body) == 0 && frames < 600) {
    Run(body);
    ++frames;
  }
  EXPECT_EQ(Walkers(body), 1);
  // the timer kept its count while held; then the hatch opens (9 frames)
  // and holds open before the walker drops
  EXPECT_NEAR(frames, wait - wait / 2 + 9 + ScaleByDifficulty(32, 2), 3);
}

TEST_F(Stage213Boss, SideCannonShotStopsTurnsOnceAndSpeedsOff) {
  g_player.x = 40;
  g_player.y = FLOOR_Y - 32;
  EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, 760, 200, 3.8, 0, 64, 0);
  ASSERT_NE(b, nullptr);
  UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
  const double top = b->accel;
  EXPECT_DOUBLE_EQ(top, 4 * ScaleSpeedByDifficulty(3.8, 2));
  int stopped_at = -1, turned = 0, flames = 0;
  short last_angle = b->move_angle;
  double last_speed = 0;
  for (int f = 0; f < 400 && b->state == BULLET_STATE_FLYING; ++f) {
    g_player.invincible_frames = 100;
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
    if (stopped_at < 0 && b->param != 0) stopped_at = f;
    if (b->move_angle != last_angle) ++turned;
    last_angle = b->move_angle;
    flames += NewBullets(BULLET_KIND_STAGE_B);
    if (b->param == 2) {
      EXPECT_GE(b->speed, last_speed);
      EXPECT_LE(b->speed, top);
    }
    last_speed = b->speed;
  }
  EXPECT_NEAR(stopped_at, 16, 1);  // from half speed to rest by top / 128
  EXPECT_EQ(turned, 1);
  EXPECT_GT(last_speed, top / 2);
  EXPECT_GT(b->move_angle, 256);  // toward the player down-left
  EXPECT_LT(b->move_angle, 512);
  EXPECT_GT(flames, 30);
}

// The shot's set-up frame returns without moving: it flies and slows from
// the next frame (age 1) and drops its first flame at age 2.
TEST_F(Stage213Boss, SideCannonShotFliesFromTheFrameAfterItsSetUp) {
  EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, 760, 200, 3.8, 0, 64, 0);
  ASSERT_NE(b, nullptr);
  auto flames = [] {
    int n = 0;
    for (const EnemyBullet& f : g_enemy_bullets) n += f.state != 0 && f.kind == BULLET_KIND_STAGE_B;
    return n;
  };
  const double s = ScaleSpeedByDifficulty(3.8, 2);
  UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
  ASSERT_EQ(b->state, BULLET_STATE_FLYING);
  EXPECT_DOUBLE_EQ(b->accel, 4 * s);
  EXPECT_EQ(b->x, 760.0);
  EXPECT_DOUBLE_EQ(b->speed, s / 2);
  EXPECT_EQ(flames(), 0);
  UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
  EXPECT_DOUBLE_EQ(b->x, 760 + s / 2);  // moved at the halved speed
  EXPECT_DOUBLE_EQ(b->y, 200);
  EXPECT_DOUBLE_EQ(b->speed, s / 2 - 4 * s / 128);  // slowed once
  EXPECT_EQ(b->param, 0);
  EXPECT_EQ(flames(), 0);
  UpdateEnemyBullets(ENEMY_BULLET_HALF, &g_enemy_bullet_ends[1]);
  EXPECT_EQ(flames(), 1);
}

TEST_F(Stage213Boss, AttackCycleFiresClawsAndEndsWithTheCannonsRaised) {
  Enemy* body = SpawnBody();
  g_player.x = body->x;
  g_enemy_census[5].previous = 9;
  Run(body, 40);  // the arms settle at rest first
  body->awake_timer = 10000;
  int claw_shots = 0, cannon_shots = 0;
  for (int f = 0; f < 400; ++f) {
    Run(body);
    claw_shots += NewBullets(BULLET_KIND_STRAIGHT);
    cannon_shots += NewBullets(BULLET_KIND_STAGE_A);
  }
  EXPECT_EQ(cannon_shots, 2);
  EXPECT_GT(claw_shots, 4);
  for (int i : {3, 4}) {
    const EnemyPart* c = enemy_rig::Back(body, i);
    EXPECT_EQ(c->scratch_short, 0);
    EXPECT_EQ(c->offset_y, -32.0);
    EXPECT_EQ(std::fabs(c->offset_x), 80.0);
  }
  for (int i : {5, 10}) EXPECT_EQ(enemy_rig::Back(body, i)->scratch_short, 0);
}

// As on stage 6's side guns, the frames out count from the frame the cannon
// gets there: the shot on that frame + 62 (count 64), the slide home from
// that frame + 78 (count 80).
TEST_F(Stage213Boss, SideCannonCountsFromTheFrameItIsOut) {
  Enemy* body = SpawnBody();
  g_player.x = body->x;
  g_enemy_census[5].previous = 9;
  Run(body, 40);  // the arms settle at rest first
  for (int i : {LEFT_CANNON_INDEX, RIGHT_CANNON_INDEX}) {
    SCOPED_TRACE(i);
    EnemyPart* c = enemy_rig::Back(body, i);
    for (EnemyBullet& b : g_enemy_bullets) b.state = BULLET_STATE_FREE;
    c->scratch_short = 1;  // the body's trigger
    int out = -1, shot = -1, home = -1;
    for (int f = 0; f < 200 && home < 0; ++f) {
      Run(body);
      if (out < 0 && c->scratch_int[0] == 1) {
        out = f;
        EXPECT_EQ(c->scratch_short, 2);  // counted on the frame it gets out
      }
      if (shot < 0 && NewBullets(BULLET_KIND_STAGE_A) > 0) shot = f;
      if (c->scratch_int[0] == 2) home = f;
    }
    ASSERT_GE(out, 0);
    EXPECT_EQ(shot - out, 62);
    EXPECT_EQ(home - out, 78);
  }
}

TEST_F(Stage213Boss, DriftSlowsNearTheTargetAndAcceleratesFarAway) {
  Enemy* body = SpawnBody(640, 200);
  g_enemy_census[5].previous = 9;
  Run(body);
  g_player.x = body->x + 128;  // within 256 px: target speed 6.4 * 128 / 256
  body->vx = 5.0;
  Run(body);
  EXPECT_EQ(body->vx, 3.2);
  Start(DIFFICULTY_NORMAL);
  body = SpawnBody(384, 200);
  g_enemy_census[5].previous = 9;
  Run(body);
  g_player.x = 1200;  // clamped to limit_right - 384 = 1152
  Run(body, 10);
  EXPECT_NEAR(body->vx, 1.0, 1e-9);
}

TEST_F(Stage213Boss, DeathFallsExplodesAndOpensTheView) {
  Enemy* body = SpawnBody(640, 300);
  Run(body, 2);
  body->state = ENEMY_STATE_KILLED;
  int frames = 0;
  while (body->state != 0 && frames < 600) {
    Run(body);
    ++frames;
  }
  EXPECT_EQ(body->state, 0);
  EXPECT_EQ(g_boss_counter, 1);
  EXPECT_EQ(g_camera.target_left, 128.0);
  EXPECT_EQ(g_camera.limits_moving, 1);
  for (const EnemyPart& p : g_enemy_parts) EXPECT_EQ(p.state, 0);
  bool dropped = false;
  for (const Item& it : g_items) dropped |= it.state != 0;
  EXPECT_TRUE(dropped);
}

}  // namespace
