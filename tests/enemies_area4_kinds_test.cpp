// Area 4 enemy kinds (hatch and drones, alarm turret, switch, barrier,
// gunship, dropper, regenerating pod) in a flat room, run through the enemy
// frame.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/collision.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

constexpr double PLAYER_X = 300.0;

class Area4Kinds : public ::testing::Test {
 protected:
  void SetUp() override { Start(FlatRoomRows(80)); }
  void Start(const std::vector<std::string>& rows) {
    rig.Start(rows, PLAYER_X, 224);
    g_area = 4;
    g_stage_code = 301;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    GameSrand(1);
  }

  static Enemy* Spawn(int kind, int variant, double x, double y, int angle = 0, int col = -1,
                      int row = -1) {
    Enemy* e = SpawnEnemy(128 + kind, (int16_t)variant, x, y, angle, col, row, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  // Platforms (the switch) run in the late pass.
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
  }
  static int CountKind(int kind, const Enemy* except) {
    int n = 0;
    for (const Enemy& e : g_enemies) n += e.state != ENEMY_STATE_FREE && e.kind == kind && &e != except;
    return n;
  }
  static int LiveBullets(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }

  PlayerRig rig;
};

TEST_F(Area4Kinds, HatchOpensReleasesSixDronesAndShowsItsInsideOnlyWhileOpen) {
  Enemy* h = Spawn(16, 0, PLAYER_X + 200, 128, 768);
  Run(h);
  ASSERT_EQ(h->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(h->hit_radius[2], 18);
  const int period = ScaleByDifficulty(244, BALANCE_INTERVAL_0);
  int opened_at = -1, most_open = 0, open_at = -1, first_drone = -1;
  for (int f = 1; f <= period + 200; ++f) {
    Run(h);
    if (h->frame > 0 && opened_at < 0) opened_at = f;
    if (h->frame == 5 && open_at < 0) {
      open_at = f;
      EXPECT_EQ(h->anim_timer, 1);  // the release clock starts on the frame it is open
    }
    if (first_drone < 0 && CountKind(17, h) > 0) first_drone = f;
    if (h->frame == 5) {
      EXPECT_EQ(h->hit_radius[2], 0);
    } else if (h->frame == 0) {
      EXPECT_EQ(h->hit_radius[2], 18);
    }
    most_open = std::max(most_open, (int)h->frame);
  }
  EXPECT_GT(opened_at, 0);
  EXPECT_EQ(most_open, 5);
  const int i = ScaleByDifficulty(12, BALANCE_INTERVAL_0);
  EXPECT_EQ(first_drone - open_at, 2 * i - 1);  // at the clock's second multiple of i
  EXPECT_EQ(CountKind(17, h), 6);
  EXPECT_EQ(h->frame, 0);  // closed again
  EXPECT_EQ(h->phase, 0);
}

TEST_F(Area4Kinds, DroneFliesThroughWallsForItsFirst32PxOnly) {
  std::vector<std::string> rows = FlatRoomRows(80);
  rows[5][20] = '#';  // a wall block at x 640..671, y 160..191
  struct Case {
    double x;
    int angle;
    bool survives;
  };
  // born with its box in the wall and flying left out of it: unharmed; flying
  // right into the wall after its first 32 px: it dies there
  for (const Case& c : {Case{650, 512, true}, Case{560, 0, false}}) {
    Start(rows);
    Enemy* d = Spawn(17, 4, c.x, 176, c.angle);
    Run(d);
    for (int f = 0; f < 60 && d->state == ENEMY_STATE_ACTIVE; ++f) Run(d);
    EXPECT_EQ(d->state == ENEMY_STATE_ACTIVE, c.survives) << c.x;
  }
}

TEST_F(Area4Kinds, TurretNeverLosesHitPointsAndAHitStunsItByDifficulty) {
  const int stun[4] = {288, 160, 128, 96};
  for (int d = 0; d < 4; ++d) {
    ResetWorld();
    g_difficulty = (short)d;
    Enemy* t = Spawn(21, 0, PLAYER_X + 200, 100, 768);
    Run(t);
    ASSERT_EQ(t->state, ENEMY_STATE_ACTIVE);
    DamageEnemy(t, 9998, 1);
    Run(t);
    EXPECT_EQ(t->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(t->hp, 9999);
    EXPECT_EQ(t->timer_b, stun[d]) << d;
  }
}

TEST_F(Area4Kinds, SwitchFlipsTheEventWordAndTheSlidingTurretStopsThenTurns) {
  // a sliding turret moving right along a rail
  Enemy* t = Spawn(21, 2, 400, 100, 256);
  Run(t);
  ASSERT_EQ(t->state, ENEMY_STATE_ACTIVE);
  Enemy* up = Spawn(22, 0, 200, 240, 768);
  Enemy* side = Spawn(22, 0, 600, 240, 512);
  Run(up);
  Run(side);
  EXPECT_EQ(g_stage_vars[0], -1);
  for (int f = 0; f < 40; ++f) Run(t);
  ASSERT_GT(t->speed, 0.0);
  const double heading = t->heading;
  // standing on the upward switch presses it
  g_player.riding_enemy = up->slot;
  Run(up);
  EXPECT_EQ(g_stage_vars[0], 1);
  Run(t);
  EXPECT_EQ(t->speed, 0.0);  // it stops first
  EXPECT_EQ(t->heading, heading);
  Run(t);
  EXPECT_EQ(t->heading, WrapAngleReal(heading + 512));  // then turns
  // standing on a sideways switch does nothing; shooting it does
  g_player.riding_enemy = side->slot;
  Run(side, 5);
  EXPECT_EQ(side->phase, 0);
  DamageEnemy(side, 10, 1);
  Run(side);
  EXPECT_EQ(g_stage_vars[0], -1);  // flipped twice
  // the pressed switch stays down 128 frames and cannot be shot then; the
  // frame it is back up still ends the pressed step, so a player standing on
  // it all along presses it again only on the next frame
  g_player.riding_enemy = up->slot;
  const int16_t word = g_stage_vars[0];
  int down = 0;
  for (int f = 0; f < 300 && !(down > 0 && up->frame == 0); ++f) {
    Run(up);
    if (up->frame == 1 && up->anim_timer > 0) {
      ++down;
      EXPECT_LT(up->hp, 0);
    }
  }
  ASSERT_EQ(up->frame, 0);
  EXPECT_GE(down, 128);
  EXPECT_LE(down, 140);
  EXPECT_EQ(up->phase, 0);
  EXPECT_LT(up->hp, 0);
  EXPECT_EQ(g_stage_vars[0], word);
  Run(up);
  EXPECT_EQ(up->anim_timer, 0);
  EXPECT_EQ(up->hp, up->max_hp);  // it can be shot again
  EXPECT_EQ(up->phase, 1);        // pressed again
  EXPECT_EQ(g_stage_vars[0], -word);
}

// A switch that cannot stay (no part for its face, or no room in the late
// list) is removed, but its set-up still clears the room's event word.
TEST_F(Area4Kinds, SwitchThatCannotStayStillResetsTheEventWord) {
  for (int full = 0; full < 2; ++full) {
    ResetWorld();
    if (full == 0) for (EnemyPart& p : g_enemy_parts) p.state = PART_STATE_ACTIVE;
    else for (int16_t& v : g_late_update_list) v = 0;
    g_stage_vars[0] = 1;
    Enemy* e = Spawn(22, 0, 200, 240, 768);
    Run(e);
    EXPECT_EQ(e->state, ENEMY_STATE_FREE) << full;
    EXPECT_EQ(g_stage_vars[0], -1) << full;
  }
  ResetWorld();
}

TEST_F(Area4Kinds, BarrierWritesItsCodesAndGunshipKeepsToItsSide) {
  Enemy* b = Spawn(24, 3, 64 + 16, 96 + 16, 0, 2, 3);
  Run(b);
  ASSERT_EQ(b->state, ENEMY_STATE_ACTIVE);
  Run(b, 2);
  for (int c = 2; c <= 5; ++c) EXPECT_EQ(g_stage_map.terrain[3][c], 76) << c;

  struct Case {
    double x;
    int facing;
  };
  for (const Case& c : {Case{575, 3}, Case{576, 0}}) {
    ResetWorld();
    g_player.x = 600;
    Enemy* g = Spawn(25, 0, c.x, 120);
    Run(g);
    EXPECT_EQ(g->facing, c.facing);
    Run(g, 300);  // it crosses to its side first
    double lo = 1e9, hi = -1e9;
    for (int f = 0; f < 600; ++f) {
      Run(g);
      lo = std::min(lo, g->x);
      hi = std::max(hi, g->x);
    }
    if (c.facing == 3) {
      EXPECT_LE(hi, 384 + 8);
    } else {
      EXPECT_GE(lo, 768 - 8);
    }
  }
}

TEST_F(Area4Kinds, DropperHoldsAtTwentyFourFliersAndPodReformsAwayFromThePlayer) {
  Enemy* d = Spawn(27, 0, PLAYER_X, 100);
  Run(d);
  const int period = ScaleByDifficulty(160, BALANCE_INTERVAL_0);
  Run(d, period + 100);
  EXPECT_EQ(CountKind(4, nullptr), 10);  // one salvo
  g_enemy_census[4].previous = 24;
  Run(d, period);
  EXPECT_EQ(CountKind(4, nullptr), 10);

  ResetWorld();
  Enemy* p = Spawn(28, 0, PLAYER_X, 180, 0);
  Run(p);
  EXPECT_EQ(p->collision_mode, COLLISION_NONE);
  Run(p, 170);
  EXPECT_EQ(p->collision_mode, COLLISION_CONTACT_AND_SHOTS);
  p->state = ENEMY_STATE_KILLED;
  Run(p);
  EXPECT_EQ(p->state, ENEMY_STATE_DYING);
  g_player.x = p->x;
  g_player.y = p->y - g_player.hit_offset_y[2];  // the aim point on the pod
  Run(p, 400);
  EXPECT_EQ(p->state, ENEMY_STATE_DYING);
  g_player.x = p->x + 200;
  Run(p);
  EXPECT_EQ(p->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(p->phase, -1);
}

}  // namespace
