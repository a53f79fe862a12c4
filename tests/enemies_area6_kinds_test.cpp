// Area 6 enemy kinds (pod hatch, gates, hidden emitter, three-way gunner,
// wall turret, ceiling walker) in a flat room, run through the enemy frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/map_fixture.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/collision.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

constexpr double PLAYER_X = 300.0;

class Area6Kinds : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> rows = FlatRoomRows(80);
    rows[1] = std::string(80, '#');  // a ceiling whose underside is at y 64
    rig.Start(rows, PLAYER_X, 224);
    g_area = 6;
    g_stage_code = 501;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    GameSrand(1);
  }

  static Enemy* Spawn(int kind, int variant, double x, double y, int angle = 0, int col = -1, int row = -1,
                      int from_map = 0) {
    Enemy* e = SpawnEnemy(128 + kind, (int16_t)variant, x, y, angle, col, row, (uint8_t)from_map, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, 0);
  }
  static int CountKind(int kind, const Enemy* except) {
    int n = 0;
    for (const Enemy& e : g_enemies) n += e.state != ENEMY_STATE_FREE && e.kind == kind && &e != except;
    return n;
  }
  static std::vector<const EnemyBullet*> Bullets(int kind) {
    std::vector<const EnemyBullet*> v;
    for (const EnemyBullet& b : g_enemy_bullets)
      if (b.state != 0 && b.kind == kind) v.push_back(&b);
    return v;
  }

  PlayerRig rig;
};

TEST_F(Area6Kinds, HatchReleasesOnePodAtATime) {
  Enemy* h = Spawn(20, 0, PLAYER_X + 200, 128, 0, 15, 4);  // placed at the room's start
  Run(h);
  const int period = ScaleByDifficulty(320, BALANCE_INTERVAL_2);
  ASSERT_EQ(h->timer_b, period);
  Run(h, period + 60);
  EXPECT_EQ(CountKind(17, h), 1);
  EXPECT_EQ(h->phase, 0);  // shut again
  // while the pod lives its cell's timer holds the next release back
  Run(h, period);
  EXPECT_EQ(CountKind(17, h), 1);
  for (Enemy& e : g_enemies)
    if (&e != h && e.kind == 17 && e.state != 0) ResetEnemy(&e);
  g_stage_map.respawn_timers[4][15] = 0;
  Run(h, period);
  EXPECT_EQ(CountKind(17, h), 1);
}

// One phase a frame: the doors open in 9 frames, the pod leaves in the 16th
// frame after that, and the doors start closing in the frame after the 20th.
TEST_F(Area6Kinds, HatchRunsOnePhaseAFrame) {
  Enemy* h = Spawn(20, 0, PLAYER_X + 200, 128, 0, 15, 4);
  g_stage_map.respawn_timers[4][15] = 0;  // no pod of this cell out
  Run(h);
  int frames = 0;
  while (h->phase == 0 && frames < 1000) {
    Run(h);
    ++frames;
  }
  ASSERT_EQ(h->phase, 1);
  EXPECT_EQ(h->anim_timer, 0);  // the period's frame only starts the opening
  struct Phase {
    int phase, frames;
  } expected[] = {{1, 9}, {2, 20}, {3, 9}};
  for (const Phase& p : expected) {
    SCOPED_TRACE(testing::Message() << "phase " << p.phase);
    int n = 0;
    while (h->phase == p.phase && n < 100) {
      Run(h);
      ++n;
      if (p.phase == 2) {
        ASSERT_EQ(CountKind(17, h), n < 16 ? 0 : 1) << "releasing frame " << n;
      }
    }
    EXPECT_EQ(n, p.frames);
    EXPECT_EQ(h->anim_timer, p.phase == 3 ? 9 : 0);  // the next count starts a frame later
  }
  EXPECT_EQ(h->phase, 0);
}

TEST_F(Area6Kinds, EmitterWithAVariantFiresAfterHalfAPeriodAndGateVariantHoldsOnEasy) {
  const int period = ScaleByDifficulty(200, BALANCE_INTERVAL_2);
  int first[2];
  for (int v = 0; v < 2; ++v) {
    ResetWorld();
    Enemy* e = Spawn(24, v, PLAYER_X + 100, 128, 512);
    Run(e);
    first[v] = -1;
    for (int f = 1; f <= period + 5 && first[v] < 0; ++f) {
      Run(e);
      if (!Bullets(BULLET_KIND_AREA_A).empty()) first[v] = f;
    }
  }
  EXPECT_EQ(first[0] - first[1], period / 2);

  g_difficulty = DIFFICULTY_EASY;
  for (const int area : {1, 6}) {
    ResetWorld();
    g_area = (short)area;
    Enemy* gate = Spawn(22, 1, PLAYER_X + 200, 192);
    Run(gate);
    EXPECT_EQ(gate->timer_a, area == 6 ? 1 : 0) << area;
  }
}

TEST_F(Area6Kinds, ThreeWayGunnerFansItsShotsFromTheMuzzle) {
  Enemy* g = Spawn(25, 0, PLAYER_X + 160, 208);
  Run(g);
  ASSERT_EQ(g->state, ENEMY_STATE_ACTIVE);
  for (int f = 0; f < 600 && Bullets(BULLET_KIND_SMALL).empty(); ++f) Run(g);
  const std::vector<const EnemyBullet*> b = Bullets(BULLET_KIND_SMALL);
  ASSERT_EQ(b.size(), 3u);
  // the player is on its left: muzzle at x - 32, y - 4; shots aimed at 512
  const double mx = g->x - 32, my = g->y - 4;
  EXPECT_DOUBLE_EQ(b[0]->origin_x, mx + 2);
  EXPECT_DOUBLE_EQ(b[0]->origin_y, my - 7);
  EXPECT_EQ(b[0]->move_angle, 544);
  EXPECT_DOUBLE_EQ(b[1]->origin_y, my + 7);
  EXPECT_EQ(b[1]->move_angle, 480);
  EXPECT_DOUBLE_EQ(b[2]->origin_x, mx);
  EXPECT_EQ(b[2]->move_angle, 512);
}

TEST_F(Area6Kinds, WallTurretSinksWhenDestroyedAndComesBackWhole) {
  Enemy* t = Spawn(27, 0, 400, 208, 512);
  Run(t);
  EXPECT_DOUBLE_EQ(t->x, 392);  // 8 px out of its cell
  t->hp = 0;
  t->state = ENEMY_STATE_KILLED;
  Run(t);
  EXPECT_EQ(t->state, ENEMY_STATE_DYING);
  EXPECT_DOUBLE_EQ(t->x, 432);  // 32 px behind the map position
  Run(t, ScaleByDifficulty(160, BALANCE_INTERVAL_1));
  EXPECT_EQ(t->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(t->hp, 180);
  EXPECT_EQ(t->collision_mode, COLLISION_NONE);  // not while it rises
  Run(t, 20);
  EXPECT_DOUBLE_EQ(t->x, 392);
  EXPECT_EQ(t->collision_mode, COLLISION_CONTACT_AND_SHOTS);
}

TEST_F(Area6Kinds, CeilingWalkerSweepsFiveShotsTowardThePlayersSide) {
  for (const double side : {0.0, 200.0}) {
    ResetWorld();
    Enemy* w = Spawn(28, 0, PLAYER_X + side, 150);
    Run(w);
    ASSERT_EQ(w->state, ENEMY_STATE_ACTIVE);
    EXPECT_DOUBLE_EQ(w->y, 64 + 72);  // hangs by its box from the ceiling
    // the player right below it, or kept to its left
    for (int f = 0; f < 400 && w->phase == 0; ++f) {
      g_player.x = w->x - side;
      Run(w);
    }
    ASSERT_GT(w->phase, 0);
    while (w->phase > 0) Run(w);
    const std::vector<const EnemyBullet*> b = Bullets(BULLET_KIND_AREA_B);
    ASSERT_EQ(b.size(), 5u);
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(b[i]->param, i);
      EXPECT_EQ(b[i]->move_angle, side == 0 ? 128 + 64 * i : 384 - 64 * i) << i;
    }
  }
}

}  // namespace
