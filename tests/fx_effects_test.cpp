/*
 * Checks the effect pool: how long each timed effect kind lives and which sheet cells it shows,
 * how spawns fill a layer's range of slots and refuse when it is full, when a layer's end index
 * drops, and the motion of bursts, debris, shell casings and splashes. Each test rebuilds a room
 * with FreshRoom, spawns through SpawnEffect, steps one layer with UpdateEffectLayer and reads the
 * slots straight from g_effects. The layers seen here start at slot 0 (back), 256 (middle) and 600
 * (front), and the middle layer's range ends at 599.
 */
#include <gtest/gtest.h>

#include <vector>

#include "core/globals.h"
#include "core/input.h"
#include "platform/crt.h"
#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

// Gives each case the same empty 28-by-2 room, reset world and camera, area 1 and random seed 1,
// so effects that draw random numbers repeat exactly.
void FreshRoom() {
  BuildTrigTables();
  BuildMap({"............................", "............................"});
  ResetWorld();
  g_camera = Camera();
  g_stage_exit_timer = 0;
  g_input_mode = 0;
  g_area = 1;
  g_stage_code = 0;
  GameSrand(1);
}

// Runs layer passes until the effect in slot is freed; returns the number of
// updates it lived and the cell it held after each update while active.
int Lifetime(int slot, int layer, std::vector<int>* cells) {
  // The count includes the update that freed the effect. A cell is recorded only after updates the
  // effect survived, so a lifetime of n leaves n-1 cells. The result is -1 if the effect is still
  // alive after 1999 updates.
  for (int n = 1; n < 2000; ++n) {
    UpdateEffectLayer(layer);
    if (g_effects[slot].state == EFFECT_STATE_FREE) return n;
    if (cells) cells->push_back(g_effects[slot].frame);
  }
  return -1;
}

TEST(FxEffects, LifetimesOfTheTimedKinds) {
  struct Case {
    short kind;
    int updates;
  } cases[] = {
      {EFFECT_EXPLOSION_XL, 60}, {EFFECT_EXPLOSION_L, 60}, {EFFECT_EXPLOSION_M, 48},
      {EFFECT_EXPLOSION_S, 36},  {EFFECT_WALL_BLAST_M, 72}, {EFFECT_ITEM_SPARKLE, 27},
      {EFFECT_FADING_ICON, 11},  {EFFECT_SMOKE_M, 30},      {EFFECT_SMOKE_S, 24},
      {EFFECT_SPARK_LARGE, 30},  {EFFECT_SPARK_ARMOR, 12},  {EFFECT_SPARK_HIT, 24},
      {EFFECT_PLAYER_FLARE, 24}, {EFFECT_MISSILE_SMOKE, 24}, {EFFECT_DOUBLE_JUMP, 18},
      {EFFECT_PLAYER_AURA, 16},
  };
  for (const Case& c : cases) {
    FreshRoom();
    // A fresh room puts every kind in the middle layer's first slot, 256.
    const int slot = SpawnEffect(400, 200, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, c.kind, 0);
    ASSERT_EQ(slot, 256);
    EXPECT_EQ(Lifetime(slot, EFFECT_LAYER_MIDDLE, nullptr), c.updates) << "kind " << c.kind;
  }
}

TEST(FxEffects, LargestExplosionShowsEveryCellFiveUpdatesAndIsGoneOnItsLast) {
  FreshRoom();
  const int slot = SpawnEffect(400, 200, 0, 0.0, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_XL, 0);
  std::vector<int> cells;
  ASSERT_EQ(Lifetime(slot, EFFECT_LAYER_BACK, &cells), 60);
  // A lifetime of 60 leaves 59 cells: 4 updates of cell 0, then cells 1 to 11 at 5 updates each,
  // which makes 4 + 55 = 59.
  ASSERT_EQ(cells.size(), 59u);
  // Cell 0 for ages 1-4, then each cell for 5 updates; cell 11 last.
  EXPECT_EQ(cells.front(), 0);
  EXPECT_EQ(cells[3], 0);
  // cells[3] comes from the 4th update, the last of cell 0; cells[4] comes from the 5th, the first
  // of cell 1.
  EXPECT_EQ(cells[4], 1);
  EXPECT_EQ(cells.back(), 11);
  EXPECT_EQ(g_effects[slot].blend, DRAW_BLEND_TRANSLUCENT);
}

TEST(FxEffects, FullLayerRefusesWithoutSpillingOrWritingOutside) {
  FreshRoom();
  // The middle layer takes slots 256 to 599 in order, 344 in all, and the next spawn returns -1.
  for (int i = 256; i < 600; ++i)
    ASSERT_EQ(SpawnEffect(0, 0, 0, 0, 1, EFFECT_LAYER_MIDDLE, EFFECT_SMOKE_S, 0), i);
  EXPECT_EQ(SpawnEffect(0, 0, 0, 0, 1, EFFECT_LAYER_MIDDLE, EFFECT_SMOKE_S, 0), -1);
  SpawnEffectAtFrame(7, 0, 0, 0, 0, EFFECT_SMOKE_S, 0);  // must not touch anything
  // Neither the back range nor the slots past 599 may have been written.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(g_effects[i].state, 0);
  for (int i = 600; i < 768; ++i) EXPECT_EQ(g_effects[i].state, 0);
  // The layer ends are 0 for the empty back layer, 600 for the full middle and 600 for the empty
  // front, whose range starts there.
  EXPECT_EQ(g_effect_layer_ends[0], 0);
  EXPECT_EQ(g_effect_layer_ends[1], 600);
  EXPECT_EQ(g_effect_layer_ends[2], 600);
  // An unknown layer number means the back layer.
  EXPECT_EQ(SpawnEffect(0, 0, 0, 0, 1, 7, EFFECT_SMOKE_S, 0), 0);
}

TEST(FxEffects, LayerEndIsLoweredOnePassAfterTheTopEffectDies) {
  FreshRoom();
  // The two effects take slots 600 and 601, so the front end becomes 602.
  SpawnEffect(400, 200, 0, 0, 1, EFFECT_LAYER_FRONT, EFFECT_SPARK_ARMOR, 0);  // 12 updates
  SpawnEffect(400, 200, 0, 0, 1, EFFECT_LAYER_FRONT, EFFECT_SPARK_ARMOR, 0);
  EXPECT_EQ(g_effect_layer_ends[2], 602);
  // After 12 updates both slots are free, but the end is lowered only on the next pass, which
  // drops it straight to 600.
  for (int n = 0; n < 12; ++n) UpdateEffectLayer(EFFECT_LAYER_FRONT);
  EXPECT_EQ(g_effects[601].state, 0);
  EXPECT_EQ(g_effect_layer_ends[2], 602);  // both were live before their last handler
  UpdateEffectLayer(EFFECT_LAYER_FRONT);
  EXPECT_EQ(g_effect_layer_ends[2], 600);
}

TEST(FxEffects, OddFramesAndDirectionsStayInsideTheTables) {
  FreshRoom();
  // A direction outside one turn is wrapped like its in-range twin.
  const int a = SpawnEffect(400, 200, 0, 2.0, 1, EFFECT_LAYER_BACK, EFFECT_SMOKE_S, 100);
  const int b = SpawnEffect(400, 200, 0, 2.0, 1, EFFECT_LAYER_BACK, EFFECT_SMOKE_S, 100 + 3072);
  const int c = SpawnEffect(400, 200, 0, 2.0, 1, EFFECT_LAYER_BACK, EFFECT_SMOKE_S, 100 - 1024);
  EXPECT_EQ(g_effects[a].vx, g_effects[b].vx);
  EXPECT_EQ(g_effects[a].vy, g_effects[c].vy);
  // Cells past the sheet (a fading icon takes its cell from the caller) draw nothing.
  SpawnEffect(400, 200, 30, 0, 1, EFFECT_LAYER_BACK, EFFECT_FADING_ICON, 0);
  SpawnEffect(400, 200, -5, 0, 1, EFFECT_LAYER_BACK, EFFECT_FADING_ICON, 0);
  SpawnEffectAtFrame(23, 400, 200, 0, 0, EFFECT_EXPLOSION_S, 0);
  for (int n = 0; n < 40; ++n) {
    UpdateEffectLayer(EFFECT_LAYER_BACK);
    UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  }
}

TEST(FxEffects, BurstSlowsPausesThenDriftsBackWithoutBuildingGravity) {
  FreshRoom();
  // Adding EFFECT_BURST to a kind spawns the plain kind with the burst flag set and a speed decay
  // of 0.1.
  const int slot = SpawnEffect(400, 200, 0, 3.2, 1, EFFECT_LAYER_MIDDLE,
                               EFFECT_EXPLOSION_L + EFFECT_BURST, 0);
  Effect& e = g_effects[slot];
  EXPECT_EQ(e.burst, 1);
  EXPECT_EQ(e.kind, EFFECT_EXPLOSION_L);
  EXPECT_DOUBLE_EQ(e.speed_decay, 0.1);
  int stopped_at = -1;
  for (int n = 1; n <= 58; ++n) {
    UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
    // vy is rebuilt from the speed every update before the light nudge.
    EXPECT_NEAR(e.vy, (double)0.02f, 1e-12) << n;
    if (stopped_at < 0 && e.phase == 1) stopped_at = n;
  }
  // A speed of 3.2 losing 0.1 per update reaches zero after 3.2 / 0.1 = 32 updates; rounding in
  // the repeated subtraction can push the stop to the 33rd. The decay is halved to 0.05 at that
  // point.
  EXPECT_GE(stopped_at, 32);
  EXPECT_LE(stopped_at, 33);
  EXPECT_DOUBLE_EQ(e.speed_decay, 0.05);
  // After 24 updates of pause the speed turns negative: it flies back.
  const double x_before = e.x;
  for (int n = 0; n < 4; ++n) UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  EXPECT_LT(e.speed, 0.0);
  EXPECT_LT(e.x, x_before);
}

TEST(FxEffects, BurstDebrisMovesExactlyLikePlainDebris) {
  std::vector<double> plain;
  // Pass 0 records plain debris, and pass 1 requires burst debris with the same seed and start to
  // match every x and y exactly for 60 updates.
  for (int pass = 0; pass < 2; ++pass) {
    FreshRoom();
    // Eight rows with solid ground on the last one, so the debris can reach the floor within the
    // 60 updates.
    BuildMap({"..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "##########"});
    const short kind = pass == 0 ? EFFECT_DEBRIS_L : EFFECT_DEBRIS_L + EFFECT_BURST;
    const int slot = SpawnEffect(160, 150, 0, 3.0, 1, EFFECT_LAYER_MIDDLE, kind, 700);
    for (int n = 0; n < 60; ++n) {
      UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
      if (pass == 0) {
        plain.push_back(g_effects[slot].x);
        plain.push_back(g_effects[slot].y);
      } else {
        ASSERT_EQ(plain[2 * n], g_effects[slot].x) << n;
        ASSERT_EQ(plain[2 * n + 1], g_effects[slot].y) << n;
      }
    }
  }
}

TEST(FxEffects, CasingBouncesOffOneWallHopsOnceAndGoesAtTheSecondContact) {
  FreshRoom();
  BuildMap({"#......#", "#......#", "#......#", "########"});
  const int slot = SpawnEffect(190, 40, 0, 4.0, 1, EFFECT_LAYER_MIDDLE, EFFECT_SHELL_CASING, 0);
  Effect& e = g_effects[slot];
  UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  // Launched to the right, the casing's draw angle starts at 896 and drops by 8 on the first
  // update.
  EXPECT_EQ(e.draw_angle, 896 - 8);  // flying right: spins back by 8 a frame
  int bounced_at = -1, hopped_at = -1, freed_at = -1;
  double vx_before = e.vx;
  // Records the first update with a wall bounce, the first with the hop, and the one that frees
  // the casing; vx is kept from before each update to check the bounce.
  for (int n = 2; n < 200 && freed_at < 0; ++n) {
    vx_before = e.vx;
    UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
    if (e.state == EFFECT_STATE_FREE) freed_at = n;
    if (bounced_at < 0 && e.wall_bounced == 1) {
      bounced_at = n;
      // A wall bounce reverses vx and keeps a quarter of it: 4.0 becomes -1.0 if vx has not
      // changed before the contact.
      EXPECT_DOUBLE_EQ(e.vx, -vx_before / 4);
    }
    if (hopped_at < 0 && e.phase == 1) {
      hopped_at = n;
      // On the hop, vx is zero, vy is -1.9, the spin direction is 8 and the draw angle is 960.
      EXPECT_EQ(e.vx, 0.0);
      EXPECT_DOUBLE_EQ(e.vy, -1.9);
      EXPECT_EQ(e.direction, 8);  // the spin turned round
      EXPECT_EQ(e.draw_angle, 960);
    }
  }
  EXPECT_GT(bounced_at, 0);
  EXPECT_GT(hopped_at, bounced_at);
  EXPECT_GT(freed_at, hopped_at);  // the landing after the hop

  // A second wall contact frees it at once.
  FreshRoom();
  BuildMap({"#......#", "#......#", "#......#", "########"});
  const int again = SpawnEffect(200, 40, 0, 6.0, 1, EFFECT_LAYER_MIDDLE, EFFECT_SHELL_CASING, 0);
  // Marking the casing as already bounced makes its first wall contact a second one, which frees
  // it before it passes x 224.
  g_effects[again].wall_bounced = 1;
  for (int n = 0; n < 10 && g_effects[again].state != EFFECT_STATE_FREE; ++n)
    UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  EXPECT_EQ(g_effects[again].state, EFFECT_STATE_FREE);
  EXPECT_LT(g_effects[again].x, 224.0);
}

// Casings do not ask the sweep to pass shootable solids (unlike debris and
// rubble): a casing falling onto a shootable platform lands on it and hops.
TEST(FxEffects, CasingLandsOnAShootablePlatform) {
  // Collision modes 0 and 2 must both let the casing land on the platform.
  for (short mode : {0, 2}) {
    SCOPED_TRACE(testing::Message() << "collision mode " << mode);
    FreshRoom();
    BuildMap({"............", "............", "............", "............",
              "............", "............", "............", "............"});
    // Enemy 10 is set up as an active, touchable platform 64 wide whose box spans y 112 to 128.
    Enemy& p = g_enemies[10];
    p.state = ENEMY_STATE_ACTIVE;
    p.late_type = LATE_UPDATE_PLATFORM;
    p.awake = 1;
    p.touchable = 1;
    p.collision_mode = mode;
    p.half_width = 32;
    p.height_up = 8;
    p.height_down = 8;
    p.x = p.ref_x = 200;
    p.y = p.ref_y = 120;
    // The platform is listed as the only late-update entry so the casing's sweep finds it.
    g_late_update_list[0] = 10;
    g_late_update_count = 1;
    const int slot = SpawnEffect(200, 60, 0, 0.0, 1, EFFECT_LAYER_MIDDLE, EFFECT_SHELL_CASING, 0);
    Effect& e = g_effects[slot];
    for (int n = 0; n < 40 && e.phase == 0 && e.state != EFFECT_STATE_FREE; ++n)
      UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
    EXPECT_EQ(e.phase, 1);  // the hop of its first landing
    EXPECT_DOUBLE_EQ(e.vy, -1.9);
    // 120 - 8 = 112 is the platform's top, and the casing must be at or above it.
    EXPECT_LE(e.y, 120 - 8);  // on the platform's top, not through it
  }
}

TEST(FxEffects, SplashFollowsTheLiquidSurfaceInTheWaterArea) {
  FreshRoom();
  g_area = 3;
  g_stage_map.liquid_enemy = 5;
  g_enemies[5].y = 300;
  const int slot = SpawnEffect(400, 0, 0, 0, 1, EFFECT_LAYER_MIDDLE, EFFECT_SPLASH, 0);
  UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  // The splash sits 16 above the surface enemy's y on every update: 300 gives 284, and after the
  // move 320 gives 304.
  EXPECT_DOUBLE_EQ(g_effects[slot].y, 284);
  g_enemies[5].y = 320;
  UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  EXPECT_DOUBLE_EQ(g_effects[slot].y, 304);
  // A surface number outside the pool frees the splash.
  g_stage_map.liquid_enemy = 4000;
  UpdateEffectLayer(EFFECT_LAYER_MIDDLE);
  EXPECT_EQ(g_effects[slot].state, 0);
}

TEST(FxEffects, AreaKindsWaitInTheirSlotElsewhere) {
  FreshRoom();
  g_area = 2;
  const int slot = SpawnEffect(400, 200, 0, 0, 1, EFFECT_LAYER_BACK, EFFECT_AREA_B, 0);
  // In area 2 an EFFECT_AREA_B effect is still new after 50 updates.
  for (int n = 0; n < 50; ++n) UpdateEffectLayer(EFFECT_LAYER_BACK);
  EXPECT_EQ(g_effects[slot].state, EFFECT_STATE_NEW);
}

}  // namespace
