// The stage-1 battle: soldiers and gunners hit only by the walker's half of
// the bullet pool, the gunners' deaths waking the walker, the turret's two
// volleys and the gunners' three guns.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "player/weapons.h"
#include "stages/stage1.h"
#include "stages/stage_kinds.h"
#include "stage1_rig.h"
#include "world/rooms.h"

namespace {

using stage1_rig::Frame;

constexpr double kFloorY = 544.0;

// A flying bullet of the given half parked on a point.
EnemyBullet* ParkBullet(int half, double x, double y) {
  EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_STRAIGHT, (int16_t)half, 1, 0, 0, x, y, 0.0, 0.0,
                                    -1.0, 0.0);
  EXPECT_NE(b, nullptr);
  b->state = BULLET_STATE_FLYING;
  b->hit_radius[0] = 3;
  b->hit_dx[0] = b->hit_dy[0] = 0;
  return b;
}

Enemy* Spawn(int code, int variant, double x, double y, int angle = 0) {
  Enemy* e = SpawnEnemy(code, (int16_t)variant, x, y, angle, -1, -1, 0, 0);
  EXPECT_NE(e, nullptr);
  return e;
}

TEST(Stage1Battle, SoldierRunsLeftAndDiesOnlyToTheWalkersHalfOfThePool) {
  stage1_rig::Start(100, 512);
  // Variant 2, direction value 3: 2.0 + 0.4 + 0.45 px a frame.
  Enemy* s = Spawn(225, 2, 600, 512, 3);
  Frame();
  EXPECT_EQ(s->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(s->y, kFloorY - 16);
  EXPECT_DOUBLE_EQ(s->scratch_real[0], 2.85);
  EXPECT_EQ(s->frame, 8);
  EXPECT_EQ(s->draw_angle, 0);
  EXPECT_EQ(s->front_part_count, 1);
  Frame(10);
  EXPECT_LT(s->x, 600 - 20);
  EXPECT_EQ(s->facing, FACING_LEFT);

  // A lower-half bullet on it does nothing; an upper-half one kills it and
  // flies on.
  EnemyBullet* low = ParkBullet(0, s->x, s->y);
  Frame();
  EXPECT_EQ(s->state, ENEMY_STATE_ACTIVE);
  low->state = BULLET_STATE_FREE;
  EnemyBullet* high = ParkBullet(1, s->x - 3, s->y);
  Frame();
  EXPECT_EQ(high->state, BULLET_STATE_FLYING);
  EXPECT_EQ(s->state, ENEMY_STATE_KILLED);
  const unsigned long long draws = GameRandCount();
  Frame();  // blood, and the throw
  EXPECT_EQ(s->state, ENEMY_STATE_DYING);
  EXPECT_EQ(GameRandCount() - draws, 17u);
  EXPECT_EQ(s->vx, -1.8);
  EXPECT_EQ(s->frame, 2 * 2 + 16);
  high->state = BULLET_STATE_FREE;
  int frames = 0;
  while (s->state == ENEMY_STATE_DYING && frames < 200) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(s->state, ENEMY_STATE_FADING);
  EXPECT_EQ(s->frame, 2 * 2 + 17);
  Frame(40);
  // It never fades: it lies there, opaque, until the room ends.
  EXPECT_EQ(s->state, ENEMY_STATE_FADING);
  EXPECT_EQ(s->alpha, 255);
  EXPECT_EQ(s->blend, DRAW_BLEND_NORMAL);
}

// A soldier that has passed the player goes once it is out of sight, also on
// the frame a bullet kills it: the hit does not keep it for its death throw.
// (Its body circle is moved ahead of it here, so that the circle is still in
// sight when the soldier's own point no longer is.)
TEST(Stage1Battle, SoldierBehindThePlayerAndOutOfSightGoesEvenWhenHit) {
  for (bool behind : {true, false}) {
    SCOPED_TRACE(behind);
    stage1_rig::Start(behind ? 2400 : 500, 512);
    g_camera.x = -1000.0;  // the view shows x 1000 to 1896
    Enemy* s = Spawn(225, 0, 975, 512);
    Frame();
    ASSERT_EQ(s->state, ENEMY_STATE_ACTIVE);
    s->hit_dx[0] = 40;
    EnemyBullet* b = ParkBullet(1, 1015, s->y);
    Frame();
    EXPECT_EQ(b->state, BULLET_STATE_FLYING);
    EXPECT_EQ(s->state, behind ? ENEMY_STATE_FREE : ENEMY_STATE_KILLED);
  }
}

TEST(Stage1Battle, GunnersSpareLifeAndDeathCount) {
  struct Case {
    int variant;
    int hits_to_die;
  };
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 2}}) {
    SCOPED_TRACE(c.variant);
    stage1_rig::Start(100, 512);
    g_stage_vars[2] = 2;
    Enemy* g = Spawn(64 + 36, c.variant, 500, 512);
    Frame();
    EXPECT_EQ(g_stage_vars[2], 0);  // a new gunner resets the count
    EXPECT_EQ(g->facing, FACING_RIGHT);
    EXPECT_EQ(g->y, kFloorY - 32);
    int hits = 0;
    while (g->state == ENEMY_STATE_ACTIVE && hits < 3) {
      EnemyBullet* b = ParkBullet(1, g->x, g->y);
      Frame();
      ++hits;
      EXPECT_NE(b->state, BULLET_STATE_FLYING);  // a bullet that hits a gunner vanishes
      b->state = BULLET_STATE_FREE;
      if (g->state == ENEMY_STATE_ACTIVE) {
        EXPECT_EQ(g->hit_flash, 128);
      }
    }
    EXPECT_EQ(hits, c.hits_to_die);
    Frame(200);
    EXPECT_EQ(g_stage_vars[2], 1);
    EXPECT_NE(g->state, ENEMY_STATE_FREE);  // the body stays
    EXPECT_EQ(g->alpha, 255);
  }
  // Not after a restart at a checkpoint.
  stage1_rig::Start(100, 512);
  g_progress.checkpoint_index = 1;
  Enemy* g = Spawn(64 + 36, 0, 500, 512);
  Frame();
  EXPECT_EQ(g->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_stage_vars[2], -1);
}

// The walker stays unbreakable until it has seen exactly three dead gunners;
// a count that jumps past 3 leaves it with 9999 hit points, no longer
// refilled.
TEST(Stage1Battle, WalkerWakesOnTheThirdGunner) {
  struct Case {
    int16_t count;
    int hp;
    int16_t count_after;
  };
  for (Case c : {Case{-1, 9999, -1}, Case{2, 9999, 2}, Case{3, 1280, 4}, Case{4, 9999, 4}}) {
    SCOPED_TRACE(c.count);
    stage1_rig::Start(100, 512);
    Enemy* w = Spawn(98, 0, 700, 512);
    Frame();
    ASSERT_EQ(w->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(g_stage_vars[1], w->slot);
    EXPECT_EQ(w->y, kFloorY - 128);
    EXPECT_EQ(w->back_part_count, 3);
    EXPECT_EQ(w->front_part_count, 4);
    g_stage_vars[2] = c.count;
    w->hp = 100;
    Frame();
    EXPECT_EQ(w->hp, c.count == 4 ? 100 : c.hp);
    EXPECT_EQ(g_stage_vars[2], c.count_after);
  }
}

TEST(Stage1Battle, KilledWalkerFallsExplodesAndFreesWithoutPickups) {
  stage1_rig::Start(100, 512);
  Enemy* w = Spawn(98, 0, 700, 400);
  Frame();
  const double y0 = w->y;
  w->state = ENEMY_STATE_KILLED;
  Frame();
  EXPECT_EQ(g_stage_vars[1], -1);
  EXPECT_EQ(w->state, ENEMY_STATE_DYING);
  EXPECT_EQ(w->height_down, 0);
  int frames = 0;
  while (w->state != ENEMY_STATE_FREE && frames < 400) {
    Frame();
    ++frames;
  }
  EXPECT_EQ(w->state, ENEMY_STATE_FREE);
  EXPECT_GT(frames, 10);
  EXPECT_GE(w->y, y0);
  for (const Item& it : g_items) EXPECT_EQ(it.state, ITEM_STATE_FREE);
  // Too far above the floor, it never starts.
  stage1_rig::Start(100, 512);
  Enemy* high = Spawn(98, 0, 700, 16);
  Frame();
  EXPECT_EQ(high->state, ENEMY_STATE_FREE);
  EXPECT_EQ(g_stage_vars[1], -1);
}

// The turret on a standing owner: two volleys of twelve shots at offsets 0,
// 12, ... 132 four frames apart; the third trigger fires nothing and the
// turret turns slowly up to 576.
TEST(Stage1Battle, TurretFiresTwoVolleysAndThenRaisesItsGun) {
  stage1_rig::Start(100, 512);
  Enemy* owner = Spawn(64 + 37, 0, 600, 400);
  owner->state = ENEMY_STATE_ACTIVE;
  owner->facing = FACING_LEFT;
  const int slot = SpawnEnemyPart(owner, 3, 33, 47.0, -73.0, 0, nullptr, 0);
  ASSERT_GE(slot, 0);
  owner->front_parts[3] = (int16_t)slot;
  owner->front_part_count = 4;
  EnemyPart* t = &g_enemy_parts[slot];
  UpdateEnemyPart(t);
  EXPECT_EQ(t->aim_angle, 496.0);
  // While the owner walks, the clock stands and nothing fires.
  owner->vx = 1.0;
  for (int f = 0; f < 100; ++f) UpdateEnemyPart(t);
  EXPECT_EQ(g_enemy_bullet_ends[1], ENEMY_BULLET_HALF);
  EXPECT_EQ(t->timer, 1);
  owner->vx = 0.0;

  struct Shot {
    int frame;
    double angle;
  };
  std::vector<Shot> shots;
  for (int f = 1; f < 250; ++f) {
    const int16_t before = g_enemy_bullet_ends[1];
    UpdateEnemyPart(t);
    for (int i = before; i < g_enemy_bullet_ends[1]; ++i) {
      const EnemyBullet& b = g_enemy_bullets[i];
      EXPECT_EQ(b.kind, BULLET_KIND_STRAIGHT);
      EXPECT_EQ(b.speed, 12.8);
      shots.push_back({f, (double)b.move_angle});
    }
    for (EnemyBullet& b : g_enemy_bullets) b.state = BULLET_STATE_FREE;
    g_enemy_bullet_ends[1] = ENEMY_BULLET_HALF;
    EXPECT_EQ(g_enemy_bullet_ends[0], 0);  // nothing in the lower half
  }
  ASSERT_EQ(shots.size(), 24u);
  for (int v = 0; v < 2; ++v) {
    for (int k = 0; k < 12; ++k) {
      const Shot& s = shots[12 * v + k];
      EXPECT_EQ(s.frame - shots[12 * v].frame, 4 * k);
      // Facing left the sweep goes down 12 steps at a time from 496.
      EXPECT_EQ(s.angle, 496 - 12 * k);
    }
  }
  EXPECT_EQ(t->scratch_int[0], 3);
  EXPECT_EQ(t->scratch_short, 0);
  // Turning toward the raised angle at 0.4 a frame.
  const double a0 = t->aim_angle;
  EXPECT_LT(a0, 576.0);
  UpdateEnemyPart(t);
  EXPECT_NEAR(t->aim_angle - a0, 0.4, 1e-9);
}

// The three guns fire player shots along their own aim whatever the player
// aims at.
TEST(Stage1Battle, GunnerGunsFireAlongTheirAim) {
  stage1_rig::Start(100, 512);
  ResetPlayerShots();
  g_player.aim = 300;
  Enemy* mg = Spawn(64 + 36, 0, 500, 512);
  Enemy* sg = Spawn(64 + 36, 1, 560, 512);
  Enemy* rl = Spawn(64 + 36, 2, 620, 512);
  Frame();
  EnemyPart* mg_gun = &g_enemy_parts[mg->back_parts[0]];
  EnemyPart* sg_gun = &g_enemy_parts[sg->back_parts[0]];
  EnemyPart* rl_gun = &g_enemy_parts[rl->back_parts[0]];
  EXPECT_EQ(mg_gun->timer, 16 + 1);

  auto live = [](int kind) {
    int n = 0;
    for (int s = 1; s <= 192; ++s)
      if (g_player_shots.state[s] != 0 && g_player_shots.kind[s] == kind) ++n;
    return n;
  };
  // Slot 1 is taken: the shotgun's fan goes into 6-10, the others into 2, 3.
  g_player_shots.state[1] = 2;
  g_player_shots.kind[1] = SHOT_KIND_DRILL;
  int fan_at = 0, rocket_at = 0, bullet_at = 0;
  for (int f = 2; f < 100 && !(fan_at && rocket_at && bullet_at); ++f) {
    Frame();
    if (!fan_at && live(SHOT_KIND_PELLET) == 5) fan_at = f;
    if (!rocket_at && live(SHOT_KIND_ROCKET) == 1) rocket_at = f;
    if (!bullet_at && live(SHOT_KIND_BULLET) == 1) bullet_at = f;
  }
  // Shotgun from -48 to 32, rocket from 0 to 64, machine gun from 16 to 80
  // and then every sixth frame of the burst.
  EXPECT_EQ(fan_at, 81);
  EXPECT_EQ(rocket_at, 65);
  EXPECT_EQ(bullet_at, 65 + 4);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(g_player_shots.kind[6 + k], SHOT_KIND_PELLET);
    EXPECT_EQ(g_player_shots.direction[6 + k], (int)(sg_gun->aim_angle - 60 + 30 * k) % 1024);
  }
  for (int s = 2; s <= 3; ++s) {
    const int want = (int)(g_player_shots.kind[s] == SHOT_KIND_ROCKET ? rl_gun : mg_gun)->aim_angle;
    EXPECT_EQ(g_player_shots.direction[s], want);
  }

  // The burst count is 16 bits: at its wrap the burst stops and the clock
  // starts it again 80 frames later.
  mg_gun->scratch_short = 32766;
  Frame(2);
  EXPECT_LT(mg_gun->scratch_short, 0);
  EXPECT_EQ(mg_gun->timer, 1);
  Frame(79);
  EXPECT_LT(mg_gun->scratch_short, 0);
  Frame();
  EXPECT_EQ(mg_gun->scratch_short, 2);
}

}  // namespace

namespace {

// The whole opening with its battle: the scene runs to its end, the walker
// dies on the way, and the player gets the pad back.
TEST(Stage1Battle, WholeOpeningEndsWithThePlayerInControl) {
  stage1_rig::Start(400, 512);
  for (int i = 0; i < 4; ++i) Spawn(64 + 36, i % 3, 560 + 60 * i, 512);
  SpawnEnemy(32, 0, 400, 496, 0, 12, 15, 1, 0);
  int frames = 0, walker_died_at = 0;
  bool locked_seen = false;
  while (frames < 5000) {
    Frame();
    ++frames;
    g_message.active = 0;
    locked_seen = locked_seen || g_input_mode == INPUT_MODE_LOCKED;
    if (!walker_died_at && frames > 2 && g_stage_vars[1] < 0) walker_died_at = frames;
    if (locked_seen && g_input_mode == INPUT_MODE_PAD) break;
  }
  EXPECT_TRUE(locked_seen);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  EXPECT_EQ(g_checkpoint.checkpoint_index, 1);
  EXPECT_GT(walker_died_at, 0);
  EXPECT_LT(walker_died_at, frames);
  EXPECT_EQ(stage1_rig::CountLive(222), 0);  // the carrier has left
}

}  // namespace
