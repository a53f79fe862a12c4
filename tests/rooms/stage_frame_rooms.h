// A room of the generated world loaded into a scratch game folder and run
// frame by frame through the real stage frame, with only its set pieces
// (enemy kinds 30 and up) kept, so nothing else touches the player.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/stage_frame.h"
#include "player/player.h"
#include "res_sample_tree.h"
#include "support/headless_rig.h"
#include "support/room_folder.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/stage_map.h"

class StageFrameRooms : public ::testing::Test {
 protected:
  // tag names the scratch folder (one per test file)
  explicit StageFrameRooms(const char* tag) : tag_(tag) {}
  void SetUp() override {
    StartHeadlessScreens();
    std::string error;
    ASSERT_TRUE(folder_.Enter(tag_, SampleTree(), &error)) << error;
    BuildTrigTables();
    ResetForStageLoad(0);
  }
  void TearDown() override { EXPECT_TRUE(folder_.Leave()); }

  // Loads the room at its entry and runs its first frames; only the set
  // pieces (kinds 30 and up) are kept, so nothing else touches the player.
  void Enter(int stage_code) {
    g_stage_code = (short)stage_code;
    ASSERT_EQ(LoadStage(), 1);
    RespawnAtCheckpoint();
    g_frame_count = 0;
    Frames(2);
    for (Enemy& e : g_enemies)
      if (e.state != ENEMY_STATE_FREE && e.kind < 30) e.state = ENEMY_STATE_FREE;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      g_frame_count = (g_frame_count + 1) % 0x0FFFFFFF;
      RunStageFrame();
    }
  }
  static Enemy* Find(int kind) {
    for (Enemy& e : g_enemies)
      if (e.state == ENEMY_STATE_ACTIVE && e.kind == kind) return &e;
    return nullptr;
  }
  // Puts the player standing on a top edge at x.
  static void StandAt(double x, double top) {
    g_player.x = x;
    g_player.y = top - g_player.box_down;
    g_player.vy = 0;
  }
  template <typename F>
  int RunUntil(F done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      Frames(1);
    }
    return -1;
  }

  const char* tag_;
  GeneratedRoomFolder folder_;
};
