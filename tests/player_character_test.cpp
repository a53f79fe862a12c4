// The player's frame in small rooms: walking, turning, crouching, jumping,
// the boost and the rolling dash, damage, hazards and death.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/input.h"
#include "core/stage_frame.h"
#include "frontend/options.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/progress.h"
#include "world/terrain.h"

namespace {

class PlayerFrame : public ::testing::Test {
 protected:
  PlayerRig rig;
  void SetUp() override { rig.Start(FlatRoomRows(), 200, 224); }
};

TEST_F(PlayerFrame, WalkReachesSpeedInFourFramesWithSingleFloatConstants) {
  const double S = (double)2.4f;  // upgrade level 0
  rig.Hold(CONTROL_RIGHT, true);
  const double expected[4] = {S / (double)3.2f, 2 * (S / (double)3.2f), 3 * (S / (double)3.2f), S};
  double x = g_player.x;
  for (int f = 0; f < 4; ++f) {
    rig.Frame();
    EXPECT_DOUBLE_EQ(g_player.vx, expected[f]) << "frame " << f;
    EXPECT_GT(g_player.x, x);
    x = g_player.x;
    EXPECT_EQ(g_player.air_state, AIR_GROUNDED);
    EXPECT_EQ(g_player.y, 224);
  }
  EXPECT_EQ(g_player.vx, S);  // the last step is shortened, never passing S
  rig.Frames(30);
  EXPECT_GE(g_player.anim_frame, 4);  // the walk cycle
  EXPECT_LE(g_player.anim_frame, 15);
  // Upgrade level 2 walks at 2.4 + 2 x 0.4 (single-precision constants).
  g_progress.upgrade_level = 2;
  rig.Frames(10);
  EXPECT_DOUBLE_EQ(g_player.vx, (double)2.4f + (double)0.4f * 2);
}

TEST_F(PlayerFrame, TurningFromRightToLeft) {
  rig.Hold(CONTROL_LEFT, true);
  const short turns[4] = {8, 7, 6, 5};
  const short facings[4] = {2, 1, 1, 0};
  for (int f = 0; f < 4; ++f) {
    rig.Frame();
    EXPECT_EQ(g_player.turn, turns[f]);
    EXPECT_EQ(g_player.facing, facings[f]);
    if (facings[f] % 3 != 0) {
      EXPECT_EQ(g_player.anim_frame, 3);  // turning picture
    }
    // the aim stays on the right while facing right and flips at once
    // (no turn through up or down) in the frame after facing turned left
    EXPECT_EQ(g_player.aim, f < 2 ? 0 : 512) << "frame " << f;
  }
}

TEST_F(PlayerFrame, CrouchLowersTheCirclesAndStops) {
  rig.Hold(CONTROL_RIGHT, true);
  rig.Frames(6);
  ASSERT_GT(g_player.vx, 1.0);
  rig.Hold(CONTROL_RIGHT, false);
  rig.Hold(CONTROL_DOWN, true);
  const short crouch[5] = {0, 4, 8, 12, 16};
  for (int f = 0; f < 5; ++f) {
    rig.Frame();
    EXPECT_EQ(g_player.crouch, crouch[f]);
    if (g_player.crouch > 0) {
      EXPECT_EQ(g_player.vx, 0.0);
    }
  }
  EXPECT_EQ(g_player.anim_frame, 17);
  EXPECT_EQ(g_player.aim, 0);  // the horizontal of the facing
  EXPECT_EQ(GetPlayerHitPointY(0) - g_player.y, 21);
  EXPECT_EQ(GetPlayerHitPointY(1) - g_player.y, 10);
  EXPECT_EQ(GetPlayerHitPointY(2) - g_player.y, 1);
  rig.Frame();
  EXPECT_EQ(g_player.crouch, 16);
  rig.Hold(CONTROL_DOWN, false);
  rig.Frames(5);
  EXPECT_EQ(g_player.crouch, -4);
  EXPECT_EQ(GetPlayerHitPointY(1) - g_player.y, 2);
  EXPECT_EQ(GetPlayerHitPointY(2) - g_player.y, -17);
}

TEST_F(PlayerFrame, JumpRisesFallsAndLands) {
  rig.Hold(CONTROL_JUMP, true);
  rig.Frame();
  EXPECT_EQ(g_player.air_state, AIR_RISING);
  EXPECT_DOUBLE_EQ(g_player.vy, -5.0 + (double)0.18f);
  EXPECT_DOUBLE_EQ(g_player.y, 224 - 5.0);
  // holding the button does not jump again; the top is reached and it falls
  double top = g_player.y;
  int frames = 1;
  while (g_player.air_state != AIR_GROUNDED && frames < 200) {
    rig.Frame();
    ++frames;
    if (g_player.y < top) top = g_player.y;
  }
  EXPECT_EQ(g_player.air_state, AIR_GROUNDED);
  EXPECT_EQ(g_player.y, 224);
  EXPECT_LT(top, 224 - 60);
  EXPECT_GT(frames, 50);
  EXPECT_LT(frames, 70);
}

TEST_F(PlayerFrame, BoostCases) {
  struct Case {
    const char* name;
    int energy;
    char has_rolling;
    bool jump_too;
  } cases[] = {
      {"exactly 15, no dash", 15, 0, false},
      {"full with the rolling dash", 30, 1, false},
      {"jump in the same frame", 30, 0, true},
  };
  for (const Case& c : cases) {
    rig.Start(FlatRoomRows(), 200, 224);
    g_progress.energy = (short)c.energy;
    g_progress.has_rolling = c.has_rolling;
    g_progress.energy_delay = 5;  // no recovery in this frame
    g_player.aim = 768;  // straight up
    rig.Hold(CONTROL_UP, true);
    rig.Hold(CONTROL_ROCKET, true);
    rig.Hold(CONTROL_SHOT, true);
    if (c.jump_too) rig.Hold(CONTROL_JUMP, true);
    rig.Frame();
    SCOPED_TRACE(c.name);
    if (c.energy == 15) {
      EXPECT_EQ(g_progress.energy, 0);
      EXPECT_EQ(g_player.boosting, 0);
      EXPECT_EQ(g_player.air_state, AIR_FALLING);
      EXPECT_DOUBLE_EQ(g_player.vy, Approach(SinAt(768) * (double)6.4f, (double)0.18f, (double)6.4f));
      continue;
    }
    EXPECT_EQ(g_progress.energy, 30 - 15 - 1);  // start plus the frame's unit
    EXPECT_EQ(g_player.boosting, 1);
    EXPECT_EQ(g_progress.energy_delay, 70);
    if (c.jump_too) {
      EXPECT_NE(g_player.vy, -5.0);  // the boost set the falling state first
      EXPECT_EQ(g_player.air_state, AIR_FALLING);
      continue;
    }
    const PlayerShots& ps = g_player_shots;
    EXPECT_EQ(ps.kind[PLAYER_SHOT_DASH_SLOT], SHOT_KIND_DASH);
    EXPECT_EQ(ps.state[PLAYER_SHOT_DASH_SLOT], SHOT_STATE_ACTIVE);
    EXPECT_EQ(ps.power[PLAYER_SHOT_DASH_SLOT], 2000);
    // the dash's speed is 8 along the aim
    EXPECT_LT(g_player.y, 224 - 6.4);
    for (int f = 0; f < 5; ++f) {
      rig.Frame();
      EXPECT_EQ(g_player.invincible_frames, 2);
      EXPECT_EQ(g_player.fire_request_frames, 0);
      EXPECT_EQ(g_progress.energy, 14 - 1 - f);
    }
    EXPECT_DOUBLE_EQ(g_player.vy, Approach(g_player.vy, (double)1.6f, 8 * SinAt(768)));
  }
}

TEST_F(PlayerFrame, DashTurnsIntoItsBurstAndEnds) {
  g_progress.has_rolling = 1;
  g_progress.max_energy = 200;
  g_progress.energy = 200;
  rig.Hold(CONTROL_ROCKET, true);
  const PlayerShots& ps = g_player_shots;
  // the dash's cell by its counter: 0..7, then 4..7 twice, then the empty 8
  const short kCell[17] = {0, 1, 2, 3, 4, 5, 6, 7, 4, 5, 6, 7, 4, 5, 6, 7, 8};
  int dash_frames = 0, burst_frames = 0, top_counter = 0;
  for (int f = 0; f < 80; ++f) {
    rig.Frame();
    if (ps.state[193] == SHOT_STATE_ACTIVE && ps.kind[193] == SHOT_KIND_DASH) {
      ++dash_frames;
      const int counter = ps.counter[193];
      ASSERT_GE(counter, 0);
      ASSERT_LE(counter, 16);
      EXPECT_EQ(ps.anim_frame[193], kCell[counter]) << "counter " << counter;
      if (counter > top_counter) top_counter = counter;
    }
    if (ps.state[193] == SHOT_STATE_ACTIVE && ps.kind[193] == SHOT_KIND_DASH_BURST) {
      ++burst_frames;
      EXPECT_EQ(ps.hit_radius[193][0], 120);
      EXPECT_EQ(ps.x[193], g_player.x);
    }
  }
  EXPECT_EQ(dash_frames, 33);
  EXPECT_EQ(top_counter, 16);
  EXPECT_EQ(burst_frames, 16);
  EXPECT_EQ(ps.state[193], SHOT_STATE_FREE);
}

TEST_F(PlayerFrame, DamageSteps) {
  struct Case {
    const char* name;
    int damage, forced, invincible, weapon, charge, hp;
    int hp_after, charge_after, dead;
  } cases[] = {
      {"damage 1 does nothing", 1, 0, 0, 2, 30, 300, 300, 30, 0},
      {"invincible, not forced", 40, 0, 10, 2, 30, 300, 300, 30, 0},
      {"invincible but forced", 40, 1, 10, 2, 30, 300, 260, -140, 0},
      {"charge 30 - 40 of capacity 280", 40, 0, 0, 2, 30, 300, 260, -140, 0},
      {"charge stays above 0", 40, 0, 0, 2, 100, 300, 260, 60, 0},
      {"weapon 1 has no capacity", 40, 0, 0, 1, 0, 300, 260, 0, 0},
      {"death at 0", 300, 0, 0, 2, 100, 300, 0, -140, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    rig.Start(FlatRoomRows(), 200, 224);
    g_progress.weapon = (short)c.weapon;
    g_progress.weapon_level[2] = 0;
    g_progress.weapon_charge[c.weapon] = (short)c.charge;
    g_progress.weapon_bonus_frames[c.weapon] = 50;
    g_progress.hp = (short)c.hp;
    g_player.invincible_frames = (short)c.invincible;
    DamagePlayer(0, c.damage, c.forced);
    EXPECT_EQ(g_progress.hp, c.hp_after);
    EXPECT_EQ(g_progress.weapon_charge[c.weapon], c.charge_after);
    const bool hit = c.hp_after != c.hp;
    EXPECT_EQ(g_player.hurt, hit ? 1 : 0);
    EXPECT_EQ(g_progress.weapon_bonus_frames[c.weapon], hit ? 0 : 50);
    EXPECT_EQ(g_player.death_counter, c.dead);
    if (hit && !c.dead) {
      EXPECT_EQ(g_player.invincible_frames, 128);
    }
    if (c.dead) {
      EXPECT_EQ(g_player.box_up, 0);
      EXPECT_EQ(g_player.box_down, 0);
      // a dead player takes no more damage
      DamagePlayer(0, 50, 1);
      EXPECT_EQ(g_progress.hp, 0);
    }
  }
}

TEST_F(PlayerFrame, KillPlayerCancelsAnExitUntilItsCountReaches160) {
  for (int timer : {0, 159, 160, 170}) {
    rig.Start(FlatRoomRows(), 200, 224);
    g_stage_exit = 1;
    g_stage_exit_timer = timer;
    EXPECT_EQ(KillPlayer(), 0);
    EXPECT_EQ(g_stage_exit, timer < 160 ? 0 : 1) << timer;
    EXPECT_EQ(g_stage_exit_timer, timer < 160 ? 0 : timer) << timer;
    EXPECT_EQ(g_player.death_counter, 1);
    EXPECT_EQ(g_player.air_state, AIR_FALLING);
  }
}

TEST_F(PlayerFrame, HazardStripHurtsAndPushes) {
  std::vector<std::string> rows = FlatRoomRows();
  rows[7].replace(10, 3, "^^^");  // a strip on the floor at x 320..416
  rig.Start(rows, 250, 224);
  g_progress.weapon = 2;
  g_progress.weapon_level[2] = 0;
  g_progress.weapon_charge[2] = 200;
  g_player.selected_weapon = 2;
  rig.Hold(CONTROL_RIGHT, true);
  int f = 0;
  while (g_player.hurt == 0 && f < 120) {
    rig.Frame();
    ++f;
  }
  ASSERT_EQ(g_player.hurt, 1);
  EXPECT_EQ(g_progress.hp, 300 - 120);
  EXPECT_EQ(g_progress.weapon_charge[2], 80);
  EXPECT_EQ(g_player.invincible_frames, 128);
  EXPECT_GT(g_player.knockback_speed, 0.0);
  EXPECT_EQ(g_camera.shake_on, 1);
  rig.Frame();
  EXPECT_EQ(g_player.anim_frame, 20);
  // invincible: no second hit while the frames run
  rig.Frames(60);
  EXPECT_EQ(g_progress.hp, 300 - 120);
}

TEST_F(PlayerFrame, PitDeathEndsTheStageAsADeath) {
  std::vector<std::string> rows = FlatRoomRows();
  for (int r = 8; r < 14; ++r) rows[r].replace(12, 4, "....");  // a pit at x 384..512
  rig.Start(rows, 300, 224);
  g_camera.limit_bottom = 448;
  rig.Hold(CONTROL_RIGHT, true);
  int f = 0;
  while (g_player.death_counter == 0 && f < 300) {
    rig.Frame();
    ++f;
  }
  ASSERT_EQ(g_player.death_counter, 1);
  EXPECT_GE(g_player.y, 448 + 24);
  EXPECT_LE(g_progress.hp, 0);
  EXPECT_EQ(g_player.boosting, 0);
  rig.Hold(CONTROL_RIGHT, false);
  // the counter runs on; at 64 the stage frame ends the room as a death
  rig.Frames(63);
  EXPECT_EQ(g_player.death_counter, 64);
  g_stage_loop_done = 0;
  g_leave_reason = LEAVE_NONE;
  RunStageFrame();
  EXPECT_EQ(g_stage_loop_done, 1);
  EXPECT_EQ(g_leave_reason, LEAVE_DEATH);
}

// A knock-back picked up in a boost goes on pushing down after the boost
// while the player, still fast, runs up a slope with its vertical speed
// pointing up. At the crest the terrain step takes the player off the
// ground: it must leave from the top beside the crest, not from inside it,
// or it sinks through the floor and falls out of the room.
TEST_F(PlayerFrame, KnockBackPressingDownAtASlopeCrestLandsOnTheTop) {
  // rows 14.. solid (top 448); in row 13 a 45-degree slope in column 9
  // (448 up to 416) and a flat top from column 10 (x 320) on; nothing below
  // row 14, so a player sinking through falls out of the room
  std::vector<std::string> rows(20, std::string(30, '.'));
  rows[14] = std::string(30, '#');
  rows[13] = std::string(9, '.') + "a" + std::string(20, '#');
  rig.Start(rows, 308, 0);
  g_player.y = FindFloorBelow(308, 400) - 32;  // standing on the slope
  g_progress.energy = g_progress.max_energy = 300;
  rig.Hold(CONTROL_RIGHT, true);
  rig.Hold(CONTROL_ROCKET, true);
  rig.Hold(CONTROL_UP, true);  // the aim turns up toward 896
  bool crest_take_off = false;
  for (int f = 0; f < 90; ++f) {
    SCOPED_TRACE(f);
    if (f == 6) {
      // an enemy touched without harm in the boost: thrown straight back
      // from the aim (928 then), down and to the left
      rig.Hold(CONTROL_UP, false);
      KnockBackPlayer(100, 0, 0);
      ASSERT_EQ(g_player.knockback_angle, 416);
    }
    if (f == 22) rig.Hold(CONTROL_ROCKET, false);
    const double x_before = g_player.x;
    const short air_before = g_player.air_state;
    const double vy_ground = g_player.vx * SinAt(g_player.ground_angle);
    rig.Frame();
    if (x_before < 320 && g_player.x >= 320 && air_before == AIR_GROUNDED &&
        g_player.air_state != AIR_GROUNDED) {
      // running up the slope faster than the step limit allows at the flat
      // top, with the knock-back still pushing down
      EXPECT_LT(vy_ground, -3.6);
      EXPECT_GT(g_player.knockback_vy, 0.0);
      crest_take_off = true;
    }
    // never inside the floor under the player
    ASSERT_LE(g_player.y + 32, FindFloorBelow(g_player.x, g_player.y));
    ASSERT_EQ(g_player.death_counter, 0);
  }
  EXPECT_TRUE(crest_take_off);
  EXPECT_EQ(g_player.air_state, AIR_GROUNDED);
  EXPECT_EQ(g_player.y, 416 - 32);
  EXPECT_GT(g_player.x, 320);
}

TEST_F(PlayerFrame, RoomBoundsClampTheWalk) {
  rig.Start(FlatRoomRows(), 40, 224, false);
  rig.Hold(CONTROL_LEFT, true);
  rig.Frames(30);
  EXPECT_EQ(g_player.x, 6);
  EXPECT_EQ(g_player.death_counter, 0);
}

TEST_F(PlayerFrame, ProgressValuesFromABadSaveAreBroughtIntoRange) {
  Progress p = g_progress;
  p.upgrade_level = 12;
  p.weapon = 9;
  p.weapon_level[1] = -1;
  p.weapon_level[3] = 40;
  p.weapon_charge[2] = 9000;
  p.weapon_charge[4] = -9000;
  p.keys = 99;
  p.facing = -3;
  p.checkpoint_index = 31;
  ClampProgressValues(&p);
  EXPECT_EQ(p.upgrade_level, 5);
  EXPECT_EQ(p.weapon, 1);  // 7 is not owned: the fallback weapon
  EXPECT_EQ(p.weapon_level[1], 0);
  EXPECT_EQ(p.weapon_level[3], 5);
  EXPECT_EQ(p.weapon_charge[2], 280);
  EXPECT_EQ(p.weapon_charge[4], -90);
  EXPECT_EQ(p.keys, 3);
  EXPECT_EQ(p.facing, 0);
  EXPECT_EQ(p.checkpoint_index, 8);
  // An upgrade level out of range that slipped through still walks.
  g_progress.upgrade_level = 9;
  rig.Hold(CONTROL_RIGHT, true);
  rig.Frames(20);
  EXPECT_GT(g_player.x, 200);
}

}  // namespace
