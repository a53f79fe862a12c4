/*
 * Tests the status-bar and pause helpers through their pure functions and a few global-driven
 * calls: boss gauge width, the cosine pulse, when the bar and its contents show, shop prices and
 * purchases, weapon cycling and the area-map scroll clamp. Tests that change shared globals such
 * as the exit timer and input mode put them back at the end.
 */
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/input.h"
#include "player/status_bar.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/progress.h"

namespace {

TEST(HudStatusBar, BossGaugeUsesTenForNoTotalAndClamps) {
  struct Case {
    int hp, total, width;
  } cases[] = {{5, 0, 75}, {5, -3, 75}, {1, 1000, 1}, {0, 10, 1},
               {30, 10, 150}, {100, 200, 75}, {2000000000, 1, 150}};
  for (const Case& c : cases)
    EXPECT_EQ(BossGaugeWidth(c.hp, c.total), c.width) << c.hp << "/" << c.total;
}

// The gauge and the bonus box pulse on the 1024-step cosine table: 32 steps
// a frame, a 16-frame period, dark at frames 8 and 24 of it.
TEST(HudStatusBar, PulseRunsOnTheAngleTable) {
  // PulseLevel reads the tables built here. The cases agree with peak times |cos| truncated: count
  // 5 is 160 steps, cos is about 0.556, and 192 × 0.556 gives 106. Count 480 is 15 whole turns and
  // gives the peak, while -4 matches 4.
  BuildTrigTables();
  struct Case {
    int count, peak, level;
  } cases[] = {{0, 255, 255},  {4, 255, 180},  {8, 255, 0},    {12, 255, 180}, {16, 255, 255},
               {24, 255, 0},   {100, 255, 180}, {1, 192, 188},  {5, 192, 106},  {480, 192, 192},
               {-4, 255, 180}, {479, 192, 188}};
  for (const Case& c : cases) EXPECT_EQ(PulseLevel(c.count, c.peak), c.level) << c.count;
}

TEST(HudStatusBar, TimelineHidesInTheFirstFrameAndWhileLocked) {
  g_stage_exit_timer = 0;
  g_input_mode = INPUT_MODE_PAD;
  g_frame_count = 1;
  DrawHud();
  // A value of 2 means hidden. It is set in frame 1 and whenever input is locked.
  EXPECT_EQ(g_status_bar_hidden, 2);
  g_frame_count = 2;
  DrawHud();
  EXPECT_EQ(g_status_bar_hidden, 0);
  g_input_mode = INPUT_MODE_LOCKED;
  DrawHud();
  EXPECT_EQ(g_status_bar_hidden, 2);
  g_input_mode = INPUT_MODE_PAD;

  g_frame_count = 15;
  // The contents show from frame 16 until the exit timer reaches 144.
  EXPECT_EQ(StatusBarContentsShown(), 0);
  g_frame_count = 16;
  EXPECT_EQ(StatusBarContentsShown(), 1);
  g_stage_exit_timer = 143;
  EXPECT_EQ(StatusBarContentsShown(), 1);
  g_stage_exit_timer = 144;
  EXPECT_EQ(StatusBarContentsShown(), 0);
  // Past 160 the screen goes black and the timer jumps to its end value.
  g_stage_exit_timer = 161;
  DrawHud();
  EXPECT_EQ(g_stage_exit_timer, 9920);
  // Restored so later tests see no exit in progress.
  g_stage_exit_timer = 0;
}

TEST(HudShop, PricesCapsAndRefill) {
  StartNewGame();
  Progress& p = g_progress;
  p.weapon_level[2] = 1;
  p.weapon_charge[2] = 0;
  p.weapon_level[3] = -1;
  p.upgrade_points = 2;
  // A weapon at level 1 costs 2 points.
  EXPECT_EQ(ShopRowPrice(0), 2);
  EXPECT_EQ(BuyShopRow(0), 1);  // weapon 2: level 1 -> 2, refilled
  EXPECT_EQ(p.weapon_level[2], 2);
  EXPECT_EQ(p.weapon_charge[2], GetWeaponCapacity(2));
  EXPECT_EQ(p.upgrade_points, 0);
  EXPECT_EQ(BuyShopRow(0), 0);  // too few points
  p.upgrade_points = 50;
  EXPECT_EQ(BuyShopRow(1), 0);  // not owned
  p.weapon_level[2] = 5;
  EXPECT_EQ(BuyShopRow(0), 0);  // at the cap
  // Refused purchases leave the points unchanged.
  EXPECT_EQ(p.upgrade_points, 50);
  p.max_hp = 540;
  p.hp = 100;
  EXPECT_EQ(ShopRowPrice(7), 5);
  // Row 7 adds 60 to both max_hp and hp, up to 600; once there, the next purchase is refused.
  EXPECT_EQ(BuyShopRow(7), 1);
  EXPECT_EQ(p.max_hp, 600);
  EXPECT_EQ(p.hp, 160);
  EXPECT_EQ(BuyShopRow(7), 0);
  p.upgrade_level = 4;
  // At upgrade level 4 one more purchase succeeds and the next is refused.
  EXPECT_EQ(BuyShopRow(6), 1);
  EXPECT_EQ(BuyShopRow(6), 0);
  EXPECT_EQ(p.upgrade_points, 50 - 5 - 5);
}

}  // namespace

#include "player/pause.h"

namespace {

TEST(HudPause, WeaponSelectionSkipsEmptyAndUnownedWeapons) {
  StartNewGame();
  Progress& p = g_progress;
  for (int w = 0; w < 8; ++w) {
    p.weapon_level[w] = -1;
    p.weapon_charge[w] = 0;
  }
  p.weapon_level[1] = 0;                        // owned, no charge needed
  p.weapon_level[3] = 0; p.weapon_charge[3] = 0;  // owned but empty
  p.weapon_level[5] = 2; p.weapon_charge[5] = 10;
  // Weapon 1 is selectable with no charge, while weapon 3 is skipped for being empty. Both
  // directions wrap around the eight slots.
  EXPECT_EQ(NextSelectableWeapon(1, 1), 5);
  EXPECT_EQ(NextSelectableWeapon(5, 1), 1);
  EXPECT_EQ(NextSelectableWeapon(1, -1), 5);
  EXPECT_EQ(NextSelectableWeapon(5, -1), 1);
  EXPECT_EQ(NextSelectableWeapon(40, 1), 1);  // out of range starts from 0
}

TEST(HudPause, AreaMapScrollBounds) {
  struct Case {
    int scroll, width, expect;
  } cases[] = {{8, 40, 0}, {-100, 40, -100}, {-400, 40, -384}, {-384, 28, 0},
               {-8, 20, 0}, {16, 20, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(ClampAreaMapScroll(c.scroll, c.width), c.expect) << c.scroll << " " << c.width;
}

}  // namespace
