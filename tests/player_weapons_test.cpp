// The weapons fired in small rooms: cadence, slots, the rocket's blast, the
// beam at a wall, the dry fallback; the shot kinds' own rules.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/globals.h"
#include "core/input.h"
#include "frontend/options.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/progress.h"

namespace {

// A wide room; with wall_col >= 0 a wall of that column stands on the floor.
std::vector<std::string> Room(int wall_col = -1) {
  std::vector<std::string> rows = FlatRoomRows(60);
  if (wall_col >= 0)
    for (int r = 0; r < 8; ++r) rows[r][wall_col] = '#';
  return rows;
}

void Arm(int w, int level, bool bonus) {
  Progress& g = g_progress;
  g.weapon = (short)w;
  g.weapon_level[w] = (short)level;
  g.weapon_charge[w] = w >= 2 ? GetWeaponCapacity(w) : 0;
  g.weapon_bonus_frames[w] = bonus ? 9999 : 0;
  g_player.selected_weapon = (short)w;
  SetMuzzleForWeapon();
}

int CountKind(int kind, int first = 0, int last = PLAYER_SHOT_SLOTS - 1) {
  int n = 0;
  for (int s = first; s <= last; ++s)
    n += g_player_shots.state[s] != SHOT_STATE_FREE && g_player_shots.kind[s] == kind;
  return n;
}

class Weapons : public ::testing::Test {
 protected:
  PlayerRig rig;
  void SetUp() override { rig.Start(Room(), 200, 224); }
};

TEST_F(Weapons, FireCadenceWhileShotIsHeld) {
  struct Case {
    int weapon, level;
    bool bonus;
    int interval;
  } cases[] = {
      {1, 0, false, 18}, {1, 0, true, 12},  {2, 0, false, 6},  {2, 5, true, 3},
      {3, 0, false, 21}, {3, 5, true, 21},  {4, 0, false, 27}, {4, 5, true, 21},
      {5, 0, false, 9},  {5, 5, true, 6},   {7, 0, false, 38}, {7, 5, true, 26},
  };
  for (const Case& c : cases) {
    rig.Start(Room(), 200, 224);
    Arm(c.weapon, c.level, c.bonus);
    rig.Hold(CONTROL_SHOT, true);
    std::vector<int> shots;
    for (int f = 1; f <= 120; ++f) {
      rig.Frame();
      if (g_player.recoil == 4) shots.push_back(f);
    }
    SCOPED_TRACE(testing::Message() << "weapon " << c.weapon << " level " << c.level
                                    << (c.bonus ? " + bonus" : ""));
    ASSERT_GE(shots.size(), 3u);
    EXPECT_EQ(shots[0], 1);
    for (size_t i = 1; i < shots.size(); ++i) EXPECT_EQ(shots[i] - shots[i - 1], c.interval);
  }
}

TEST_F(Weapons, ReleasingShotStopsAfterTheRequestFrames) {
  Arm(2, 0, false);
  rig.Hold(CONTROL_SHOT, true);
  rig.Frames(20);
  rig.Hold(CONTROL_SHOT, false);
  int last = 0;
  for (int f = 1; f <= 40; ++f) {
    rig.Frame();
    if (g_player.recoil == 4) last = f;
  }
  EXPECT_GT(last, 6);   // shots go on after the release...
  EXPECT_LE(last, 12);  // ...for the 12 request frames only
}

TEST_F(Weapons, ShotgunFansAndBlocks) {
  struct Case {
    int level;
    bool bonus;
    int count, first, step;
  } fans[] = {{0, false, 5, -60, 30}, {2, false, 7, -63, 21}, {5, true, 11, -75, 15}};
  const PlayerShots& ps = g_player_shots;
  for (const Case& c : fans) {
    rig.Start(Room(), 200, 224);
    Arm(3, c.level, c.bonus);
    rig.Hold(CONTROL_SHOT, true);
    rig.Frame();
    for (int k = 0; k < 11; ++k) {
      const int s = 1 + k;
      if (k < c.count) {
        EXPECT_EQ(ps.kind[s], SHOT_KIND_PELLET) << k;
        EXPECT_EQ(ps.level[s], c.level + (c.bonus ? 1 : 0));
        EXPECT_EQ(ps.aim_offset[s], 0);  // cleared by the pellet's start
        EXPECT_EQ(ps.direction[s], WrapAngle((short)(c.first + k * c.step))) << k;
      } else {
        EXPECT_EQ(ps.state[s], SHOT_STATE_FREE) << k;
      }
    }
  }

  // One live shot in every block starting at 1 + 11k: no fire at all.
  rig.Start(Room(), 200, 224);
  Arm(3, 0, false);
  for (int start = 1; start < 97; start += 11) {
    g_player_shots.state[start + 5] = SHOT_STATE_ACTIVE;
    g_player_shots.kind[start + 5] = SHOT_KIND_NONE;
    g_player_shots.cull_margin[start + 5] = -1;
  }
  g_player_shots.group_end[1] = 96;
  rig.Hold(CONTROL_SHOT, true);
  rig.Frame();
  EXPECT_EQ(CountKind(SHOT_KIND_PELLET), 0);
  EXPECT_EQ(g_player.recoil, 0);

  // Only the last block free: its eleven pellets reach slots 97..99.
  g_player_shots.state[89 + 5] = SHOT_STATE_FREE;
  Arm(3, 5, true);
  g_player.fire_cooldown = 0;
  rig.Frame();
  EXPECT_EQ(CountKind(SHOT_KIND_PELLET, 89, 99), 11);
  EXPECT_EQ(CountKind(SHOT_KIND_PELLET, 97, 99), 3);
  EXPECT_GE(g_player_shots.group_end[2], 100);
}

TEST_F(Weapons, RocketBlastSlotsAndEndings) {
  PlayerShots& ps = g_player_shots;
  // A rocket in slot 96 ending on screen puts its blast into 193, over a
  // running dash.
  ps.state[193] = SHOT_STATE_ACTIVE;
  ps.kind[193] = SHOT_KIND_DASH;
  ps.group_end[2] = 194;
  SpawnPlayerShot(96, 0, SHOT_KIND_ROCKET, 2, 400, 200, 0, 0.0);
  UpdatePlayerShotGroup(1);
  ASSERT_EQ(ps.state[96], SHOT_STATE_ACTIVE);
  ps.state[96] = SHOT_STATE_ENDING;
  UpdatePlayerShotGroup(1);
  EXPECT_EQ(ps.state[96], 4);
  EXPECT_EQ(ps.kind[193], SHOT_KIND_BLAST);
  EXPECT_EQ(ps.state[193], SHOT_STATE_NEW);
  EXPECT_EQ(ps.level[193], 2);

  // A rocket fired at a wall: it stops there and its blast takes slot k + 97.
  rig.Start(Room(20), 200, 224);
  Arm(4, 0, false);
  rig.Hold(CONTROL_SHOT, true);
  rig.Frame();
  rig.Hold(CONTROL_SHOT, false);
  ASSERT_EQ(ps.kind[1], SHOT_KIND_ROCKET);
  int f = 0;
  while (ps.state[98] == SHOT_STATE_FREE && f < 100) {
    rig.Frame();
    ++f;
  }
  EXPECT_EQ(ps.kind[98], SHOT_KIND_BLAST);
  EXPECT_LE(ps.x[98], 640);  // the wall's face
  EXPECT_GT(ps.x[98], 600);

  // Ending off the view (but inside the cull margin): no blast, yet the
  // ending cells 8..11 still play.
  rig.Start(Room(), 200, 224);
  SpawnPlayerShot(5, 0, SHOT_KIND_ROCKET, 0, 896 + 100, 200, 0, 0.0);
  UpdatePlayerShotGroup(1);
  ps.vx[5] = ps.vy[5] = 0;
  ps.state[5] = SHOT_STATE_ENDING;
  int frames = 0;
  std::vector<int> cells;
  while (ps.state[5] != SHOT_STATE_FREE && frames < 40) {
    UpdatePlayerShotGroup(1);
    UpdatePlayerShotGroup(2);
    if (ps.state[5] != SHOT_STATE_FREE) cells.push_back(ps.anim_frame[5]);
    ++frames;
  }
  EXPECT_EQ(ps.state[102], SHOT_STATE_FREE);
  ASSERT_FALSE(cells.empty());
  EXPECT_EQ(cells.back(), 11);
  EXPECT_GE(frames, 12);
}

TEST_F(Weapons, BlastPowerDecaysOnOddAges) {
  PlayerShots& ps = g_player_shots;
  SpawnPlayerShot(100, 0, SHOT_KIND_BLAST, 0, 400, 200, 0, 1.0);
  UpdatePlayerShotGroup(2);
  EXPECT_EQ(ps.hit_radius[100][0], 61);
  const int expected[7] = {38, 0, 35, 0, 33, 0, 30};
  for (int t = 0; t < 7; ++t) {
    UpdatePlayerShotGroup(2);
    EXPECT_EQ(ps.power[100], expected[t]) << t;
  }
  int t = 7;
  while (ps.state[100] != SHOT_STATE_FREE && t < 50) {
    UpdatePlayerShotGroup(2);
    ++t;
  }
  EXPECT_EQ(t, 33);
  // the full size after 10 frames, radii by level
  const short radii[7] = {61, 79, 96, 114, 132, 149, 167};
  for (int L = 0; L <= 6; ++L) {
    SpawnPlayerShot(101, 0, SHOT_KIND_BLAST, L, 400, 200, 0, 1.0);
    UpdatePlayerShotGroup(2);
    EXPECT_EQ(ps.hit_radius[101][0], radii[L]) << L;
  }
}

TEST_F(Weapons, PowerByKindAndLevel) {
  struct Row {
    int kind;
    int power[7];
  } rows[] = {
      {SHOT_KIND_BULLET, {70, 74, 78, 82, 86, 90, 94}},
      {SHOT_KIND_PELLET, {35, 37, 40, 42, 45, 47, 50}},
      {SHOT_KIND_SUB, {60, 66, 72, 78, 84, 90, 96}},
      {SHOT_KIND_DRILL, {28, 42, 56, 70, 84, 98, 112}},
      {SHOT_KIND_BLAST, {38, 41, 45, 49, 53, 57, 60}},
      {SHOT_KIND_LIGHTNING, {16, 18, 21, 23, 25, 27, 30}},
      {SHOT_KIND_HOMING, {50, 55, 60, 65, 70, 75, 80}},
      {SHOT_KIND_DISRUPTER, {240, 264, 288, 312, 336, 360, 384}},
  };
  for (const Row& r : rows)
    for (int L = 0; L <= 6; ++L) EXPECT_EQ(ShotPowerAtLevel(r.kind, L), r.power[L]) << r.kind;
  // the shots themselves start with it
  for (int kind : {SHOT_KIND_BULLET, SHOT_KIND_PELLET, SHOT_KIND_SUB, SHOT_KIND_HOMING,
                   SHOT_KIND_DISRUPTER}) {
    SpawnPlayerShot(10, 0, kind, 5, 400, 200, 0, 0.0);
    UpdatePlayerShotGroup(1);
    EXPECT_EQ(g_player_shots.power[10], ShotPowerAtLevel(kind, 5)) << kind;
  }
}

TEST_F(Weapons, LightningStopsAtAWallAndRetracts) {
  rig.Start(Room(15), 200, 224);  // the wall's face at x 480
  Arm(6, 0, false);
  rig.Hold(CONTROL_SHOT, true);
  rig.Frames(30);
  const PlayerShots& ps = g_player_shots;
  const int s = 1;
  ASSERT_EQ(ps.kind[s], SHOT_KIND_LIGHTNING);
  EXPECT_EQ(ps.state[s], SHOT_STATE_ACTIVE);
  // the trace stops in front of the wall, within one 16-px step
  EXPECT_LE(ps.beam_end_x[s], 480);
  EXPECT_GE(ps.beam_end_x[s], 480 - 16);
  EXPECT_LE(ps.beam_length[s], 480 - ps.x[s]);
  EXPECT_GT(CountKind(SHOT_KIND_LIGHTNING_SEGMENT), 0);
  EXPECT_EQ(ps.hit_radius[s][0], 7);
  EXPECT_EQ(g_player.lightning_frames, 128);
  rig.Hold(CONTROL_SHOT, false);
  int f = 0;
  while (ps.state[s] != SHOT_STATE_FREE && f < 60) {
    rig.Frame();
    ++f;
  }
  EXPECT_GE(f, 12);
  EXPECT_LE(f, 12 + 15 + 3);

  // The muzzle inside a wall: length 0 and no segments.
  rig.Start(Room(7), 200, 224);
  Arm(6, 0, false);
  rig.Hold(CONTROL_SHOT, true);
  rig.Frames(10);
  EXPECT_EQ(g_player.muzzle_clear, 0);
  EXPECT_EQ(ps.beam_length[1], 0);
  EXPECT_EQ(CountKind(SHOT_KIND_LIGHTNING_SEGMENT), 0);
}

// The beam's picture scale is its drawn half width x 100 / 48 as a real: the
// half of an odd level and the fractions of a fading width are kept.
TEST_F(Weapons, LightningScaleIsItsWidthOverFortyEightAsAReal) {
  struct Case {
    int level;
    bool bonus;
    int param;  // the fade cap the width is read from; 255 is full
    int width;
    double scale;
  } cases[] = {
      {0, false, 255, 12, 25.0}, {1, false, 255, 18, 37.5}, {3, false, 255, 30, 62.5},
      {5, true, 255, 48, 100.0}, {1, false, 128, 9, 18.75}, {0, false, 100, 4, 400 / 48.0},
  };
  const PlayerShots& ps = g_player_shots;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level << (c.bonus ? " + bonus" : "")
                                    << " param " << c.param);
    rig.Start(Room(), 200, 224);
    Arm(6, c.level, c.bonus);
    rig.Hold(CONTROL_SHOT, true);
    rig.Frame();
    ASSERT_EQ(ps.kind[1], SHOT_KIND_LIGHTNING);
    g_player_shots.param[1] = (short)c.param;
    rig.Frame();
    ASSERT_EQ(ps.state[1], SHOT_STATE_ACTIVE);
    EXPECT_EQ(ps.attached[1], c.width);
    EXPECT_DOUBLE_EQ(ps.scale[1], c.scale);
  }
}

TEST_F(Weapons, DrillHeldOutRetractsAfterRelease) {
  Arm(0, 1, false);
  rig.Hold(CONTROL_SHOT, true);
  rig.Frames(20);
  const PlayerShots& ps = g_player_shots;
  ASSERT_EQ(ps.kind[0], SHOT_KIND_DRILL);
  EXPECT_EQ(ps.state[0], SHOT_STATE_ACTIVE);
  EXPECT_EQ(ps.sprite_variant[0], 1);  // row 8
  EXPECT_EQ(ps.hit_along[0][3], 60);
  EXPECT_EQ(ps.power[0], 42);
  EXPECT_NEAR(ps.x[0], g_player.muzzle_x + 32, 1e-9);
  rig.Hold(CONTROL_SHOT, false);
  int f = 0;
  while (ps.state[0] != SHOT_STATE_FREE && f < 60) {
    rig.Frame();
    ++f;
  }
  EXPECT_GE(f, 12);
  EXPECT_LE(f, 12 + 15 + 3);
  EXPECT_EQ(g_player.drill_frames, 0);
}

TEST_F(Weapons, DryWeaponFallsBackToWeaponOne) {
  Arm(2, 0, false);
  g_progress.weapon_charge[2] = 0;
  rig.Hold(CONTROL_SHOT, true);
  rig.Frame();
  EXPECT_EQ(g_player.weapon_popup, 2 * 1000 + 192 - 0);
  EXPECT_EQ(g_player.selected_weapon, 1);
  int swapped = 0, out = 0, first_shot = 0;
  for (int f = 2; f <= 80; ++f) {
    rig.Frame();
    if (!swapped && g_progress.weapon == 1) swapped = f;
    if (swapped && !out && g_player.weapon_switch == 0) out = f;
    if (!first_shot && g_player.recoil == 4) first_shot = f;
  }
  EXPECT_EQ(swapped, 16);  // the arm went back over 16 frames
  EXPECT_EQ(out, 32);      // and came out over 16 more
  EXPECT_EQ(first_shot, 32 + 18);
  EXPECT_EQ(CountKind(SHOT_KIND_BULLET), 0);
}

TEST_F(Weapons, ChangeButtonsSkipEmptyAndUnownedWeapons) {
  Progress& g = g_progress;
  Arm(2, 0, false);
  g.weapon_level[3] = 0;
  g.weapon_charge[3] = 5;
  // PREV from 2 with weapon 0 not owned: weapon 1
  rig.Hold(CONTROL_WEAPON_PREV, true);
  rig.Frame();
  EXPECT_EQ(g_player.selected_weapon, 1);
  rig.Hold(CONTROL_WEAPON_PREV, false);
  rig.Frames(40);
  EXPECT_EQ(g.weapon, 1);
  // NEXT from 1 skips weapon 2 with a charge of exactly 0
  g.weapon_charge[2] = 0;
  rig.Hold(CONTROL_WEAPON_NEXT, true);
  rig.Frame();
  EXPECT_EQ(g_player.selected_weapon, 3);
  // nothing selectable (a bad save): the search ends and keeps the selection
  rig.Hold(CONTROL_WEAPON_NEXT, false);
  rig.Frame();
  for (int w = 0; w < 8; ++w) {
    g.weapon_level[w] = -1;
    g.weapon_charge[w] = 0;
  }
  rig.Hold(CONTROL_WEAPON_NEXT, true);
  rig.Frame();
  EXPECT_EQ(g_player.selected_weapon, 3);
}

TEST_F(Weapons, ShotBookkeeping) {
  PlayerShots& ps = g_player_shots;
  // fired with the muzzle inside a wall: ends at its first update
  rig.Start(Room(7), 200, 224);
  Arm(1, 0, false);
  rig.Hold(CONTROL_SHOT, true);
  rig.Frame();
  EXPECT_EQ(g_player.muzzle_clear, 0);
  EXPECT_EQ(ps.kind[1], SHOT_KIND_SUB);
  EXPECT_EQ(ps.state[1], SHOT_STATE_ENDING);

  // off the view at its first update: the ending plays (cells 5..8)
  rig.Start(Room(), 200, 224);
  SpawnPlayerShot(3, 0, SHOT_KIND_SUB, 0, 1000, 200, 0, 0.0);
  UpdatePlayerShotGroup(1);
  EXPECT_EQ(ps.state[3], SHOT_STATE_ENDING);
  UpdatePlayerShotGroup(1);
  EXPECT_EQ(ps.anim_frame[3], 5);  // the ending's first cell
  int f = 1;
  while (ps.state[3] != SHOT_STATE_FREE && f < 30) {
    UpdatePlayerShotGroup(1);
    ++f;
  }
  EXPECT_EQ(f, 4);  // cut once its flash count reaches 4
  // leaving later: freed at once
  SpawnPlayerShot(4, 0, SHOT_KIND_SUB, 0, 850, 200, 0, 0.0);
  UpdatePlayerShotGroup(1);
  f = 0;
  while (ps.state[4] == SHOT_STATE_ACTIVE && f < 30) {
    UpdatePlayerShotGroup(1);
    ++f;
  }
  EXPECT_EQ(ps.state[4], SHOT_STATE_FREE);
  EXPECT_GT(ps.x[4], 896 + 64);
  UpdatePlayerShotGroup(1);
  EXPECT_EQ(ps.group_end[1], 1);  // the group's end shrank back

  // slots outside the pool
  EXPECT_EQ(SpawnPlayerShotAtAim(SHOT_KIND_SUB, 0, 0, 0, 0, 194), -1);
  EXPECT_EQ(SpawnPlayerShotAtAim(SHOT_KIND_SUB, 0, 0, 0, 0, -1), -1);
  // a bad level draws nothing rather than reading outside the picture table
  SpawnPlayerShot(6, 0, SHOT_KIND_BULLET, -1, 400, 200, 0, 0.0);
  UpdatePlayerShotGroup(1);
  DrawPlayerShot(6);
}

TEST_F(Weapons, DisrupterPairWeavesApartAndFades) {
  for (int L : {0, 6}) {
    rig.Start(Room(), 200, 224);
    Arm(7, L == 6 ? 5 : 0, L == 6);
    rig.Hold(CONTROL_SHOT, true);
    rig.Frame();
    rig.Hold(CONTROL_SHOT, false);
    const PlayerShots& ps = g_player_shots;
    ASSERT_EQ(ps.kind[1], SHOT_KIND_DISRUPTER);
    ASSERT_EQ(ps.kind[2], SHOT_KIND_DISRUPTER);
    EXPECT_EQ(ps.param[1], 10 * (L + 5));
    EXPECT_EQ(ps.param[2], -10 * (L + 5));
    rig.Frames(5);
    // mirror images across the line of flight
    EXPECT_NEAR(ps.y[1] - g_player.muzzle_y, -(ps.y[2] - g_player.muzzle_y), 2.0);
    EXPECT_GT(CountKind(SHOT_KIND_DISRUPTER_TRAIL, 97, 192), 0);
    int age = -1;
    for (int f = 0; f < 80 && age < 0; ++f) {
      const int before = ps.age[1];
      rig.Frame();
      if (ps.state[1] == SHOT_STATE_FREE) age = before;
    }
    EXPECT_EQ(age, L == 0 ? 37 : 43);
  }
}

TEST_F(Weapons, HomingTurnRateAndTracking) {
  PlayerShots& ps = g_player_shots;
  g_progress.weapon = WEAPON_HOMING;
  SpawnPlayerShot(5, 0, SHOT_KIND_HOMING, 0, 300, 200, 0, 0.0);
  UpdatePlayerShotGroup(1);
  EXPECT_NEAR(ps.real_a[5], 8.8, 1e-9);
  EXPECT_EQ(ps.hit_point_state[5], 1);
  // a target below: the shot steers toward it at the current rate
  auto step = [&](bool target) {
    ps.x[5] = 300;
    ps.y[5] = 200;
    if (target) KeepNearestBeamHit(5, 300, 400);
    UpdatePlayerShotGroup(1);
  };
  ps.direction[5] = 0;
  step(true);
  EXPECT_EQ(ps.direction[5], 8);  // trunc(8.8)
  ps.age[5] = 180;
  for (int f = 0; f < 400; ++f) {
    ps.direction[5] = 0;
    step(true);
  }
  EXPECT_NEAR(ps.real_a[5], 52.8, 1e-9);
  // no target: back to the base rate
  step(false);
  EXPECT_NEAR(ps.real_a[5], 8.8 + 0.165, 1e-9);
  // another weapon current: no steering at all
  g_progress.weapon = WEAPON_SUB;
  ps.direction[5] = 0;
  step(true);
  EXPECT_EQ(ps.direction[5], 0);
  // the nearest of several offered points is kept
  ps.hit_point_state[5] = 1;
  KeepNearestBeamHit(5, 500, 200);
  KeepNearestBeamHit(5, 350, 200);
  KeepNearestBeamHit(5, 400, 200);
  EXPECT_EQ(ps.hit_point_x[5], 350);
}

}  // namespace
