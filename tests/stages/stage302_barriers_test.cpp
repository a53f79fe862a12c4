// The barrier chains of area 4 and the shaft lift, run through the enemy
// frame with their parts: the chain's cycle over its cells, the lift's
// speeds and stops.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_system.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"

namespace {

class StageBarriers : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(40), 100, 224);
    g_area = 4;
    g_stage_code = 302;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
  }
  static Enemy* Spawn(int kind, int variant, int col, int row, int angle) {
    Enemy* e = SpawnEnemy(64 + kind, (int16_t)variant, col * 32 + 16, row * 32 + 16, angle, col, row, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, e->late_type > 0 ? 1 : 0);
  }
  PlayerRig rig;
};

TEST_F(StageBarriers, ChainSwitchesAllItsCellsTogetherInItsCycle) {
  struct Case {
    int angle, n, dc, dr, code;
  };
  for (const Case& c : {Case{0, 3, 1, 0, 76}, Case{256, 2, 0, 1, 77}, Case{0, 0, 1, 0, 76}}) {
    ResetWorld();
    Enemy* e = Spawn(30, c.n, 10, 2, c.angle);
    Run(e);  // set-up; the parts take their cells
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
    auto on = [&](int i) { return GetTerrainCode(10 + c.dc * i, 2 + c.dr * i) == c.code; };
    auto all = [&](bool want) {
      for (int i = 0; i <= c.n; ++i)
        if (on(i) != want) return false;
      return !on(c.n + 1);  // nothing beyond the last segment
    };
    int first_on = -1, off_again = -1, warning = 0;
    for (int f = 1; f <= 400; ++f) {
      Run(e);
      warning += e->timer_a;
      if (first_on < 0 && on(0)) {
        first_on = f;
        EXPECT_TRUE(all(true)) << c.angle;
      }
      if (first_on > 0 && off_again < 0 && !on(0)) {
        off_again = f;
        EXPECT_TRUE(all(false));
      }
    }
    EXPECT_EQ(first_on, 179) << "off for its first 178 frames";
    EXPECT_EQ(off_again - first_on, 119);
    EXPECT_EQ(warning, 50);
  }
  // kind 31 is on from its set-up frame
  ResetWorld();
  Enemy* e = Spawn(31, 1, 4, 2, 0);
  Run(e);
  EXPECT_EQ(GetTerrainCode(4, 2), 76);
  EXPECT_EQ(GetTerrainCode(5, 2), 76);
}

TEST_F(StageBarriers, ShaftLiftCarriesItsRiderDownAndReturnsWhenThePlayerWalksOn) {
  g_area = 4;
  g_stage_code = 310;
  Enemy* lift = SpawnEnemy(64 + 32, 0, 400, 336, 0, -1, -1, 0, 0);
  Run(lift);
  Run(lift, 30);
  EXPECT_EQ(lift->y, 336.0);  // nobody on it: it waits
  g_player.riding_enemy = lift->slot;
  double prev_speed = 0, prev_y = lift->y;
  int frames = 0;
  while (lift->phase != 2 && frames < 400) {
    Run(lift);
    ++frames;
    EXPECT_NEAR(lift->y - prev_y, lift->phase == 2 ? lift->y - prev_y : prev_speed, 1e-9);
    EXPECT_LE(lift->speed, 3.2);
    if (lift->phase == 1 && frames > 1) {  // (the boarding frame only starts the descent)
      EXPECT_GE(lift->speed, 0.2);
    }
    prev_speed = lift->speed;
    prev_y = lift->y;
    g_player.riding_enemy = -1;  // jumping off midway does not stop it
  }
  EXPECT_EQ(lift->y, 528.0);
  Run(lift, 20);
  EXPECT_EQ(lift->phase, 2);  // waits for the player to walk on
  g_player.x = 704;
  for (int f = 0; f < 400 && lift->phase != 0; ++f) Run(lift);
  EXPECT_EQ(lift->y, 336.0);
}

// One phase a frame: the frame that hands the lift on to the next phase
// does not run that phase's step yet.
TEST_F(StageBarriers, ShaftLiftRunsOnePhaseAFrame) {
  struct Case {
    const char* what;
    int16_t phase;
    double y, speed, heading;
    bool riding;
    double player_x;
    int16_t phase1;  // after the first frame
    double y1, speed1;
    int16_t phase2;  // after the second
    double y2, speed2, heading2;
  };
  const Case cases[] = {
      {"boarding: the descent starts from the next frame", 0, 336, 0, 256, true, 400,  //
       1, 336, 0, 1, 336, 0.2, 256},
      {"at the bottom with the player past 704: back up from the frame after", 1, 527, 3.2, 256,
       false, 720,  //
       2, 528, 0, 3, 528, 0, 256},
      {"back at the top with a rider: down again from the frame after", 3, 337, 3.2, 768, true, 400,
       0, 336, 0, 1, 336, 0, 768},
  };
  g_stage_code = 310;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetWorld();
    Enemy* lift = SpawnEnemy(64 + 32, 0, 400, 336, 0, -1, -1, 0, 0);
    ASSERT_NE(lift, nullptr);
    Run(lift);  // set-up
    lift->phase = c.phase;
    lift->y = c.y;
    lift->speed = c.speed;
    lift->heading = c.heading;
    g_player.riding_enemy = c.riding ? lift->slot : -1;
    g_player.x = c.player_x;
    Run(lift);
    EXPECT_EQ(lift->phase, c.phase1);
    EXPECT_DOUBLE_EQ(lift->y, c.y1);
    EXPECT_DOUBLE_EQ(lift->speed, c.speed1);
    Run(lift);  // the new phase's step; the speed it sets moves the lift next frame
    EXPECT_EQ(lift->phase, c.phase2);
    EXPECT_DOUBLE_EQ(lift->y, c.y2);
    EXPECT_NEAR(lift->speed, c.speed2, 1e-12);
    EXPECT_DOUBLE_EQ(lift->heading, c.heading2);
  }
}

}  // namespace
