/*
 * Checks two player records directly: how the three hit points' heights follow the crouch, and
 * which values ResetPlayerShots puts back in the shot pool.
 */
#include <gtest/gtest.h>

#include "player/player.h"

TEST(PlayerRecords, HitPointsFollowTheCrouch) {
  // A fresh Player keeps state from other tests out; only the offsets, y and crouch matter here.
  g_player = Player{};
  const short offsets[3] = {21, 3, -14};
  for (int i = 0; i < 3; ++i) g_player.hit_offset_y[i] = offsets[i];
  g_player.y = 100.0;
  struct Case { short crouch; double y0, y1, y2; };
  // Point 0 stays at y + 21 while points 1 and 2 sink as the crouch grows, e.g. point 2 goes from
  // 83 standing to 101 fully crouched.
  const Case cases[] = {
      {-4, 121, 102, 83},   // standing
      {0, 121, 103, 86},
      {16, 121, 110, 101},  // fully crouched
  };
  for (const Case& c : cases) {
    g_player.crouch = c.crouch;
    EXPECT_EQ(GetPlayerHitPointY(0), c.y0) << c.crouch;
    EXPECT_EQ(GetPlayerHitPointY(1), c.y1) << c.crouch;
    EXPECT_EQ(GetPlayerHitPointY(2), c.y2) << c.crouch;
  }
}

TEST(PlayerRecords, ShotResetValues) {
  g_player_shots.state[5] = 2;
  g_player_shots.hit_radius[5][3] = 7;
  g_player_shots.group_end[1] = 40;
  ResetPlayerShots();
  EXPECT_EQ(g_player_shots.state[5], 0);
  EXPECT_EQ(g_player_shots.hit_radius[5][3], -1);
  EXPECT_EQ(g_player_shots.scale[193], 100.0);
  EXPECT_EQ(g_player_shots.pierce_mode[0], SHOT_PIERCE_STOP);
  EXPECT_EQ(g_player_shots.can_hit[1], 1);
  EXPECT_EQ(g_player_shots.muzzle_clear[1], 1);
  EXPECT_EQ(g_player_shots.beam_end_x[97], SHOT_BEAM_END_NONE);
  EXPECT_EQ(g_player_shots.parent[97], -1);
  EXPECT_EQ(g_player_shots.group_end[0], 0);
  // The group end set to 40 above comes back as 1.
  EXPECT_EQ(g_player_shots.group_end[1], 1);
  EXPECT_EQ(g_player_shots.group_end[2], 97);
  ResetPlayerShot(194);  // outside the pool: ignored
  // Neither out-of-range call has an expectation: the test only needs them to return.
  ResetPlayerShot(-1);
}
