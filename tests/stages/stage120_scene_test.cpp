// The stage-120 boss room: the switch that brings boss and gunner, the
// gate, the trap flaps and the gunner's two rail shots.
#include <gtest/gtest.h>

#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_kinds.h"
#include "support/player_rig.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

std::vector<std::string> Room() {
  std::vector<std::string> rows(18, std::string(40, '.'));
  rows[17] = std::string(40, '#');
  return rows;
}

class Stage120Scene : public ::testing::Test {
 protected:
  PlayerRig rig;
  void SetUp() override {
    rig.Start(Room(), 500, 512);
    std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    g_difficulty = DIFFICULTY_NORMAL;
    g_stage_code = 120;
    g_area = 2;
    g_input_mode = INPUT_MODE_PAD;
    g_camera.x = -400;
    g_camera.y = 0;
    for (short& v : g_stage_vars) v = -1;
    for (double& v : g_stage_reals) v = 0.0;
  }
  static Enemy* Place(int kind, double x, double y, int angle = 0) {
    return SpawnEnemy(64 + kind, 0, x, y, angle, 10, 15, 1, 0);
  }
  static int Count(int kind) {
    int n = 0;
    for (const Enemy& e : g_enemies) n += e.state != 0 && e.kind == kind;
    return n;
  }
  static int Live(int kind) {
    int n = 0;
    for (const EnemyBullet& b : g_enemy_bullets) n += b.state != 0 && b.kind == kind;
    return n;
  }
};

TEST_F(Stage120Scene, LaterVisitRemovesSwitchGateAndFlaps) {
  SetAreaFlag(11);
  Enemy* sw = Place(33, 500, 528);
  Enemy* gate = Place(32, 300, 480);
  Enemy* flap = Place(34, 600, 528, 512);
  UpdateEnemy(sw, 1);
  UpdateEnemy(gate, 1);
  UpdateEnemy(flap, 0);
  EXPECT_EQ(sw->state, 0);
  EXPECT_EQ(gate->state, 0);
  EXPECT_EQ(flap->state, 0);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
}

TEST_F(Stage120Scene, SwitchSinksUnderThePlayerAndBringsBossAndGunner) {
  Enemy* sw = Place(33, 500, 528);
  UpdateStage120EnemyKind33(sw);
  EXPECT_EQ(g_stage_vars[0], 0);
  // nobody on it: nothing happens
  UpdateStage120EnemyKind33(sw);
  EXPECT_EQ(sw->phase, 0);
  g_player.riding_enemy = sw->slot;
  g_player.x = 490;
  UpdateStage120EnemyKind33(sw);
  EXPECT_EQ(sw->phase, 1);
  EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
  EXPECT_EQ(g_player.x, 492);
  int frames = 0;
  while (sw->phase == 1 && frames < 100) {
    UpdateStage120EnemyKind33(sw);
    ++frames;
  }
  EXPECT_EQ(sw->phase, 2);
  EXPECT_EQ(g_stage_vars[0], 2);
  EXPECT_DOUBLE_EQ(sw->y, 528 + 16 + 32);
  EXPECT_EQ(Count(30), 1);
  EXPECT_EQ(Count(31), 1);
  // after the crash, with the controls back, the switch goes
  g_stage_vars[0] = 4;
  g_input_mode = INPUT_MODE_PAD;
  UpdateStage120EnemyKind33(sw);
  EXPECT_EQ(sw->state, 0);
}

TEST_F(Stage120Scene, GateClosesThenOpensOnTheCrashAndSetsTheFlag) {
  Enemy* gate = Place(32, 300, 480);
  UpdateStage120EnemyKind32(gate);
  EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
  EXPECT_DOUBLE_EQ(gate->y, 496 - 128);
  for (int i = 0; i < 45; ++i) UpdateStage120EnemyKind32(gate);
  EXPECT_EQ(gate->phase, 0);
  EXPECT_DOUBLE_EQ(gate->y, 496);
  EXPECT_EQ(g_input_mode, INPUT_MODE_PAD);
  g_stage_vars[0] = 4;
  UpdateStage120EnemyKind32(gate);
  EXPECT_TRUE(IsAreaFlagSet(11));
  EXPECT_EQ(gate->phase, 1);
  EXPECT_EQ(gate->speed, 0.0);  // the opening step starts in the next frame
  UpdateStage120EnemyKind32(gate);
  EXPECT_DOUBLE_EQ(gate->y, 496);
  EXPECT_EQ(gate->speed, 1.6);
  // then 80 steps of 1.6 up; y is not snapped to the top
  int steps = 0, frames = 0;
  while (gate->phase == 1 && frames < 200) {
    const double y0 = gate->y;
    UpdateStage120EnemyKind32(gate);
    ++frames;
    steps += gate->y != y0;
  }
  EXPECT_EQ(gate->phase, 2);
  EXPECT_EQ(steps, 80);
  EXPECT_NEAR(gate->y, 496 - 128, 1e-9);
  // the player's aim point left of the gate for more than 292 frames: it blows up
  g_player.x = 100;
  for (int i = 0; i < 293; ++i) UpdateStage120EnemyKind32(gate);
  EXPECT_EQ(gate->state, ENEMY_STATE_KILLED);
}

TEST_F(Stage120Scene, FlapsCloseAndOnlyA512FlapReturnsTheControls) {
  Enemy* a = Place(34, 600, 528, 512);
  Enemy* b = Place(34, 700, 528, 0);
  UpdateStage120EnemyKind34(a);
  UpdateStage120EnemyKind34(b);
  EXPECT_EQ(a->frame, 0);
  EXPECT_EQ(b->frame, 1);
  g_stage_vars[0] = 1;
  g_input_mode = INPUT_MODE_SCRIPTED;
  int back = 0;
  for (int f = 1; f <= 900 && !back; ++f) {
    UpdateStage120EnemyKind34(b);
    EXPECT_EQ(g_input_mode, INPUT_MODE_SCRIPTED);
    UpdateStage120EnemyKind34(a);
    if (f == 20) {
      EXPECT_EQ(a->draw_angle, 768);
      EXPECT_EQ(g_player.hurt, 1);
    }
    if (g_input_mode == INPUT_MODE_PAD) back = f;
  }
  EXPECT_GT(back, 798);
  EXPECT_EQ(g_player.hurt, 0);
}

// The frame in which the gunner reaches its stop line only sets it braking;
// it brakes from the next frame.
TEST_F(Stage120Scene, GunnerBrakesFromTheFrameAfterItReachesItsStopLine) {
  Enemy* g = SpawnEnemy(64 + 31, 0, 1088, 512, 0, 10, 15, 0, 0);
  UpdateEnemy(g, 0);
  g->x = 730.0;  // past the line at 736
  g->scratch_real[0] = 3.2;
  UpdateEnemy(g, 0);
  EXPECT_EQ(g->phase, 1);
  EXPECT_DOUBLE_EQ(g->scratch_real[0], 3.2);
  UpdateEnemy(g, 0);
  EXPECT_DOUBLE_EQ(g->scratch_real[0], 2.4);
}

// The gunner's legs and rail gun are placed on it from its second frame on.
TEST_F(Stage120Scene, GunnerPiecesArePlacedFromItsSecondFrame) {
  Enemy* g = SpawnEnemy(64 + 31, 0, 1088, 512, 0, 10, 15, 0, 0);
  UpdateEnemy(g, 0);
  const EnemyPart& legs = g_enemy_parts[g->front_parts[0]];
  const EnemyPart& gun = g_enemy_parts[g->front_parts[1]];
  EXPECT_EQ(legs.placed, 0);
  EXPECT_EQ(gun.placed, 0);
  EXPECT_EQ(gun.aim_angle, 576.0);
  UpdateEnemy(g, 0);
  EXPECT_EQ(legs.placed, 1);
  EXPECT_EQ(gun.placed, 1);
}

// At 536 the gun's command becomes 2 and, the aim being down at 512, 3 in
// the same frame, so 2 is never seen at the end of a frame; the gunner
// stands from then and walks out at 664.
TEST_F(Stage120Scene, GunnerFiresAtItsAges292And472AndWalksOut) {
  Enemy* g = SpawnEnemy(64 + 31, 0, 1088, 512, 0, 10, 15, 0, 0);
  int first = 0, second = 0, frames = 0, done = 0, stands = 0, walks_out = 0;
  bool command_2_seen = false;
  while (g->state != 0 && frames < 1200) {
    const int before = Live(20);
    UpdateEnemy(g, 0);
    if (Live(20) > before) (first ? second : first) = frames;
    if (g->state != 0) {
      const EnemyPart& gun = g_enemy_parts[g->front_parts[1]];
      command_2_seen = command_2_seen || gun.scratch_short == 2;
      if (!done && gun.scratch_short == 3) done = frames;
      if (!stands && g->phase == 2) stands = frames;
      if (!walks_out && g->phase == 3) walks_out = frames;
    }
    ++frames;
  }
  EXPECT_EQ(first, 292);
  EXPECT_EQ(second, 472);
  EXPECT_FALSE(command_2_seen);
  EXPECT_EQ(done, 536);
  EXPECT_EQ(stands, 536);
  EXPECT_EQ(walks_out, 664);
  EXPECT_EQ(g->state, 0);
  EXPECT_GT(frames, 664);
}

}  // namespace
