// Area 1 and area 2 enemy kinds in a small flat room, run through the enemy
// frame with their parts.
#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/map_fixture.h"
#include "support/player_rig.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

constexpr double FLOOR_Y = 256.0;  // top of the floor of FlatRoomRows

class AreaKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Start(FlatRoomRows(40), 600, 224);
    g_area = 1;
    g_stage_code = 1;
    g_difficulty = DIFFICULTY_NORMAL;
    g_force_hardest_balance = 0;
    memcpy(g_balance, kDefaultBalance, sizeof g_balance);
    for (int r = 0; r < MAP_MAX_HEIGHT; ++r)
      for (int c = 0; c < MAP_MAX_WIDTH; ++c) g_stage_map.spawn_params[r][c] = 0;
    GameSrand(1);
  }

  static Enemy* Spawn(int code, int variant, double x, double y, int angle = 0) {
    Enemy* e = SpawnEnemy(code, (int16_t)variant, x, y, angle, -1, -1, 0, 0);
    EXPECT_NE(e, nullptr);
    return e;
  }
  static void Run(Enemy* e, int frames = 1) {
    for (int i = 0; i < frames; ++i) UpdateEnemy(e, 0);
  }
  static int LiveParts(const Enemy* e) {
    int n = 0;
    for (int i = 0; i < e->back_part_count; ++i)
      if (e->back_parts[i] >= 0 && g_enemy_parts[e->back_parts[i]].state != 0) ++n;
    for (int i = 0; i < e->front_part_count; ++i)
      if (e->front_parts[i] >= 0 && g_enemy_parts[e->front_parts[i]].state != 0) ++n;
    return n;
  }

  PlayerRig rig;
};

TEST(AreaKindsSpread, SlotSpreadDistance) {
  EXPECT_EQ(SlotSpreadDistance(256, 0), 184);
  EXPECT_EQ(SlotSpreadDistance(256, 1), 232);
  double lo = 1e9, hi = -1e9;
  for (int s = 0; s < 1024; ++s) {
    lo = std::min(lo, SlotSpreadDistance(256, s));
    hi = std::max(hi, SlotSpreadDistance(256, s));
  }
  EXPECT_EQ(lo, 184);
  EXPECT_EQ(hi, 376);
}

TEST_F(AreaKinds, GunWalkersStandOnTheFloorOrFall) {
  struct Case {
    int kind, hp, height_down;
  };
  for (const Case& c : {Case{18, 640, 40}, Case{19, 880, 43}}) {
    ResetWorld();
    Enemy* e = Spawn(64 + c.kind, 0, 300, FLOOR_Y - c.height_down - 10);
    Run(e);
    EXPECT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(e->hp, c.hp);
    EXPECT_EQ(e->airborne, 0);
    EXPECT_DOUBLE_EQ(e->y, FLOOR_Y - c.height_down);
    EXPECT_EQ(LiveParts(e), 4);
    EXPECT_EQ(g_enemy_parts[e->back_parts[1]].kind, PART_KIND_EXHAUST);
    EXPECT_EQ(g_enemy_parts[e->front_parts[1]].kind, c.kind);

    // too high above its floor it falls instead of being refused
    Enemy* high = Spawn(64 + c.kind, 0, 500, 60);
    Run(high);
    EXPECT_EQ(high->state, ENEMY_STATE_ACTIVE);
    EXPECT_EQ(high->airborne, 1);
    Run(high, 120);
    EXPECT_EQ(high->airborne, 0);
    EXPECT_NEAR(high->y, FLOOR_Y - c.height_down, 1.0);
  }
}

TEST_F(AreaKinds, GunWalkerDiesInAHazardCell) {
  Enemy* e = Spawn(64 + 18, 0, 300, FLOOR_Y - 40);
  Run(e, 3);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  const int col = (int)(e->x / 32), row = (int)(e->y / 32);
  g_stage_map.terrain[row][col] = 78;  // a fatal band in its box
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_KILLED);
  int effects_before = 0;
  for (const Effect& fx : g_effects) effects_before += fx.state != 0;
  Run(e);
  int effects_after = 0;
  for (const Effect& fx : g_effects) effects_after += fx.state != 0;
  EXPECT_GT(effects_after, effects_before);
  Run(e);  // freed with its parts
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  int parts = 0;
  for (const EnemyPart& p : g_enemy_parts) parts += p.state != 0;
  EXPECT_EQ(parts, 0);
}

TEST_F(AreaKinds, HeavyWalkersAreRefusedFarAboveTheFloor) {
  for (int kind : {16, 20}) {
    ResetWorld();
    // no floor within the six cells the search looks through
    Enemy* high = Spawn(64 + kind, 0, 300, -200);
    Run(high);
    EXPECT_EQ(high->state, ENEMY_STATE_FREE) << kind;
    Run(high);
    int parts = 0;
    for (const EnemyPart& p : g_enemy_parts) parts += p.state != 0;
    EXPECT_EQ(parts, 0) << kind;
    Enemy* low = Spawn(64 + kind, 0, 500, 100);
    Run(low);
    EXPECT_EQ(low->state, ENEMY_STATE_ACTIVE) << kind;
    EXPECT_DOUBLE_EQ(low->y, FLOOR_Y - 144) << kind;
  }
}

TEST_F(AreaKinds, HeavyWalkerStopsWhileItsTurretFires) {
  Enemy* e = Spawn(64 + 16, 0, 300, FLOOR_Y - 144);
  g_player.x = 900;  // far to its right: it walks toward its standoff point
  Run(e, 60);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(LiveParts(e), 14);
  EXPECT_GT(std::fabs(e->vx), 0.0);
  const int facing = e->facing;
  EnemyPart* turret = &g_enemy_parts[e->back_parts[7]];
  turret->scratch_short = 1;  // a burst starts
  turret->scratch_int[0] = 0;
  turret->scratch_real[0] = 0.0;
  g_player.x = 40;  // now behind it
  for (int i = 0; i < 40; ++i) {
    Run(e);
    ASSERT_GT(turret->scratch_short, 0) << i;
  }
  EXPECT_EQ(e->vx, 0.0);
  EXPECT_EQ(e->facing, facing);
}

TEST_F(AreaKinds, WaterfallHangsItsSegments) {
  struct Case {
    int variant;
    std::vector<int> frames;  // the hanging segments' cells after the set-up
  };
  const Case cases[] = {{0, {}}, {1, {}}, {2, {4}}, {3, {0, 4}}, {5, {0, 0, 0, 4}}};
  for (const Case& c : cases) {
    ResetWorld();
    Enemy* e = Spawn(64 + 25, c.variant, 300, 100);
    Run(e, 2);
    EXPECT_EQ(e->touchable, 0);
    EXPECT_EQ(e->collision_mode, COLLISION_NONE);
    ASSERT_EQ(e->front_part_count, (int)c.frames.size()) << c.variant;
    for (size_t i = 0; i < c.frames.size(); ++i) {
      const EnemyPart& p = g_enemy_parts[e->front_parts[i]];
      EXPECT_EQ(p.frame, c.frames[i] + e->frame % 4) << c.variant << " " << i;
      EXPECT_DOUBLE_EQ(p.offset_y, 64.0 * (i + 1));
    }
  }
}

// The releasing gates of areas 1, 4 and 6 stand 16 px aside by the tier of
// their map cell, whether the map scan or a room's set-up placed them; a gate
// with no cell stays where it was put.
TEST_F(AreaKinds, ReleasingGateVariantAndTier) {
  struct Case {
    int area, kind, difficulty, variant, tier, from_map, col;
    int variant_kept;
    double dx;
  };
  const Case cases[] = {
      {1, 22, DIFFICULTY_NORMAL, 1, 0, 1, 9, 1, 0},   {1, 22, DIFFICULTY_NORMAL, 2, 1, 1, 9, 2, 16},
      {1, 22, DIFFICULTY_EASY, 2, 2, 1, 9, 0, -16},   {1, 22, DIFFICULTY_HARD, 0, 3, 1, 9, 0, 0},
      {1, 22, DIFFICULTY_NORMAL, 1, 1, 0, 9, 1, 16},  {1, 22, DIFFICULTY_NORMAL, 1, 2, 0, -1, 1, 0},
      {4, 29, DIFFICULTY_NORMAL, 0, 2, 0, 9, 0, -16}, {6, 22, DIFFICULTY_EASY, 2, 1, 0, 9, 2, 16},
      {6, 26, DIFFICULTY_NORMAL, 1, 2, 0, 9, 1, -16}, {6, 26, DIFFICULTY_NORMAL, 1, 1, 1, 9, 1, 16},
  };
  for (const Case& c : cases) {
    ResetWorld();
    g_area = (short)c.area;
    g_difficulty = (short)c.difficulty;
    g_stage_map.spawn_params[3][9] = (short)(c.tier * 1000 + c.variant * 10);
    Enemy* e = SpawnEnemy(64 + c.kind, (int16_t)c.variant, 9 * 32 + 16, 3 * 32 + 16, 0, c.col,
                          c.col < 0 ? -1 : 3, (uint8_t)c.from_map, 0);
    ASSERT_NE(e, nullptr);
    Run(e);
    const std::string what = "area " + std::to_string(c.area) + " kind " + std::to_string(c.kind) +
                             " tier " + std::to_string(c.tier) + " from map " + std::to_string(c.from_map);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE) << what;
    EXPECT_EQ(e->timer_a, c.variant_kept) << what;
    EXPECT_DOUBLE_EQ(e->x, 9 * 32 + 16 + c.dx) << what;
  }
  g_area = 1;
}

TEST_F(AreaKinds, PodSalvoOnlyWithATurretInView) {
  const int interval = ScaleByDifficulty(96, BALANCE_INTERVAL_0);
  // far outside the view: the clock runs on, no salvo starts
  Enemy* away = Spawn(64 + 17, 0, 2400, 150);
  Run(away, interval + 20);
  ASSERT_EQ(away->state, ENEMY_STATE_ACTIVE);
  EXPECT_EQ(LiveParts(away), 6);
  EXPECT_GE(away->awake_timer, interval + 19);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g_enemy_parts[away->front_parts[i]].scratch_short, 0);

  // in view it orders every turret to fire and starts its clock again
  Enemy* pod = Spawn(64 + 17, 0, 400, 150);
  Run(pod);  // the set-up attaches the turrets
  int f = 1;
  while (g_enemy_parts[pod->front_parts[0]].scratch_short == 0 && f++ < 400) Run(pod);
  EXPECT_EQ(f, interval + 1);  // counting the set-up frame
  EXPECT_LE(pod->awake_timer, 1);
  // each turret took the order (100) in the same frame and is opening (1)
  for (int i = 0; i < 6; ++i) EXPECT_EQ(g_enemy_parts[pod->front_parts[i]].scratch_short, 1);
  // it bobs 32 px around the point it was placed at (16 px above its cell)
  double lo = 1e9, hi = -1e9;
  for (int i = 0; i < 500; ++i) {
    Run(pod);
    lo = std::min(lo, pod->y);
    hi = std::max(hi, pod->y);
  }
  EXPECT_NEAR(lo, 134 - 32, 0.5);
  EXPECT_NEAR(hi, 134 + 32, 0.5);
}

TEST_F(AreaKinds, CeilingCrawlerHangsFallsAndDrops) {
  std::vector<std::string> rows = FlatRoomRows(40);
  rows[1] = std::string(40, '#');  // a ceiling whose underside is at y 64
  BuildMap(rows);
  Enemy* e = Spawn(64 + 23, 0, 300, 150);
  Run(e);
  ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
  EXPECT_DOUBLE_EQ(e->y, 64 + 48);  // hangs by its box from the ceiling
  EXPECT_EQ(e->hp, 360);
  EXPECT_EQ(LiveParts(e), 13);
  // made in list order: back 0-6 (the legs, then the pod), then front 0-5
  std::vector<int> made;
  for (int i = 0; i < 7; ++i) made.push_back(e->back_parts[i]);
  for (int i = 0; i < 6; ++i) made.push_back(e->front_parts[i]);
  for (size_t i = 1; i < made.size(); ++i) EXPECT_EQ(made[i], made[i - 1] + 1) << i;
  EXPECT_EQ(g_enemy_parts[e->back_parts[6]].frame, 6);
  Run(e, 30);
  EXPECT_NEAR(e->y, 64 + 48, 0.5);
  EXPECT_EQ(e->facing, 0);

  // killed, it drops to the floor and is gone on landing
  e->state = ENEMY_STATE_KILLED;
  Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_DYING);
  int f = 0;
  while (e->state == ENEMY_STATE_DYING && f++ < 200) Run(e);
  EXPECT_EQ(e->state, ENEMY_STATE_FREE);
  EXPECT_NEAR(e->y, FLOOR_Y, 3.0);

  // with no ceiling within reach it is not placed
  BuildMap(FlatRoomRows(40));
  Enemy* lost = Spawn(64 + 23, 0, 600, 150);
  Run(lost);
  EXPECT_EQ(lost->state, ENEMY_STATE_FREE);
}

// ---------------------------------------------------------------------------
// Area 2

class Area2Kinds : public AreaKinds {
 protected:
  void SetUp() override {
    AreaKinds::SetUp();
    g_area = 2;
    g_stage_code = 101;
  }
  static const Enemy* FirstOfKind(int kind) {
    for (const Enemy& e : g_enemies)
      if (e.state != 0 && e.kind == kind) return &e;
    return nullptr;
  }
};

TEST_F(Area2Kinds, BladeTurnsOnTheCentreLineOfATurnCell) {
  g_stage_map.directions[3][10] = 4;  // turn down (4 x 64 = 256)
  g_stage_map.directions[5][10] = 2;  // not a multiple of 4: no turn
  Enemy* turner = Spawn(64 + 17, 0, 5 * 32 + 16, 3 * 32 + 16, 64);
  Enemy* passer = Spawn(64 + 17, 0, 5 * 32 + 16, 5 * 32 + 16, 64);
  Run(turner);
  Run(passer);
  EXPECT_EQ(turner->hp, -1);
  EXPECT_EQ(turner->contact_damage, 120);
  const double full = turner->scratch_real[0];
  EXPECT_DOUBLE_EQ(turner->scratch_real[1], full / 8);
  double slowest = full;
  int f = 0;
  while (turner->heading == 0 && f++ < 400) {
    Run(turner);
    Run(passer);
    slowest = std::min(slowest, turner->speed);
  }
  ASSERT_EQ(turner->heading, 256);
  EXPECT_DOUBLE_EQ(turner->x, 10 * 32 + 16);  // snapped onto the centre line
  EXPECT_LT(slowest, full * 0.5);
  EXPECT_GE(slowest, full / 8);
  // it regains full speed in steps of an eighth
  Run(turner, 8);
  EXPECT_DOUBLE_EQ(turner->speed, full);
  const double x_turned = turner->x;
  Run(turner, 10);
  EXPECT_DOUBLE_EQ(turner->x, x_turned);
  EXPECT_GT(turner->y, 3 * 32 + 16);
  Run(passer, 40);
  EXPECT_EQ(passer->heading, 0);
  EXPECT_GT(passer->x, 11 * 32);
  // below the map every cell reads as a turn to the right
  while (turner->y < 14 * 32 + 16 && f++ < 2000) Run(turner);
  Run(turner, 30);
  EXPECT_EQ(turner->heading, 0);

  // a blade placed with a direction that is not a start direction frees itself
  Enemy* bad = Spawn(64 + 17, 0, 100, 100, 128);
  Run(bad);
  EXPECT_EQ(bad->state, ENEMY_STATE_FREE);
}

TEST_F(Area2Kinds, SinkRemovesOnlyTheBladesOfItsBand) {
  Enemy* sink = Spawn(22, 0, 12 * 32 + 16, 3 * 32 + 16);
  Enemy* upper = Spawn(128 + 17, 0, 5 * 32 + 16, 3 * 32 + 16, 64);  // band 2
  Enemy* lower = Spawn(64 + 17, 0, 5 * 32 + 16, 3 * 32 + 16, 64);   // band 1
  ASSERT_GE(upper->slot, 384);
  double sunk_at = -1;
  for (int f = 0; f < 400 && upper->state != ENEMY_STATE_FREE; ++f) {
    Run(sink);
    Run(upper);
    Run(lower);
    if (sunk_at < 0 && upper->state >= ENEMY_STATE_KILLED) sunk_at = upper->x;
  }
  ASSERT_GE(sunk_at, 0);
  EXPECT_LT(std::fabs(sunk_at - sink->x), 32 + 8);
  EXPECT_EQ(upper->state, ENEMY_STATE_FREE);
  // it flies on 48 px after touching the sink
  EXPECT_GE(upper->x - sunk_at, 48 - upper->scratch_real[0]);
  EXPECT_LT(upper->x - sunk_at, 48 + upper->scratch_real[0]);
  for (int f = 0; f < 60; ++f) {
    Run(sink);
    Run(lower);
  }
  EXPECT_EQ(lower->state, ENEMY_STATE_ACTIVE);
  EXPECT_GT(lower->x, sink->x + 48);
}

TEST_F(Area2Kinds, LauncherReleasesSmallBladesIntoBandTwo) {
  Enemy* launcher = SpawnEnemy(64 + 21, 0, 4 * 32 + 16, 3 * 32 + 16, 64, 4, 3, 1, 0);
  ASSERT_NE(launcher, nullptr);
  Run(launcher);
  const int period = launcher->timer_b;
  EXPECT_EQ(period, ScaleByDifficulty(108, BALANCE_INTERVAL_2));
  int f = 1;
  while (!FirstOfKind(17) && f < 1000) {
    Run(launcher);
    ++f;
  }
  const Enemy* blade = FirstOfKind(17);
  ASSERT_NE(blade, nullptr);
  EXPECT_GE(blade->slot, 384);
  EXPECT_LT(blade->slot, 576);
  EXPECT_EQ(blade->from_map, 1);
  EXPECT_EQ(blade->cell_x, 4);
  // the first launch comes half a period sooner than the next ones
  EXPECT_GT(f, period - period / 2);
  EXPECT_LT(f, period);
}

TEST_F(Area2Kinds, HopperJumpsOnlyNearAndFacingThePlayer) {
  g_player.x = 1200;
  Enemy* far = Spawn(64 + 16, 0, 60, FLOOR_Y - 32);
  for (int i = 0; i < 60; ++i) {
    Run(far);
    ASSERT_EQ(far->airborne, 0) << i;
  }
  EXPECT_GT(far->vx, 0.0);
  EXPECT_EQ(far->walk_dir, 1);

  struct Landing {
    int difficulty;
    double x;
  };
  Landing landings[] = {{DIFFICULTY_EASY, 0}, {DIFFICULTY_INSANE, 0}};
  for (Landing& l : landings) {
    ResetWorld();
    g_difficulty = (short)l.difficulty;
    g_player.x = 600;
    Enemy* e = Spawn(64 + 16, 0, 300, FLOOR_Y - 32);
    Run(e, 2);
    ASSERT_EQ(e->airborne, 1) << l.difficulty;
    int f = 0;
    while (e->airborne && f++ < 300) Run(e);
    ASSERT_EQ(e->airborne, 0);
    l.x = e->x;
    EXPECT_EQ(e->timer_c, (3 - l.difficulty) * 20);  // the landing pause
  }
  // the harder the difficulty, the nearer to the player it lands
  EXPECT_GT(landings[1].x, landings[0].x + 32);
  EXPECT_LT(std::fabs(landings[1].x - (600 - 16)), 48);
}

TEST_F(Area2Kinds, FliersSlowWhileTheirGunFires) {
  std::vector<std::string> rows(20, std::string(40, '.'));
  for (int r = 16; r < 20; ++r) rows[r] = std::string(40, '#');
  BuildMap(rows);
  g_player.x = 600;
  g_player.y = 480;
  struct Case {
    int kind;
    double firing_speed;
  };
  for (const Case& c : {Case{20, 0.0}, Case{19, 2.0}}) {
    ResetWorld();
    Enemy* e = Spawn(64 + c.kind, 0, 500, 260);
    Run(e, 30);
    ASSERT_EQ(e->state, ENEMY_STATE_ACTIVE);
    EnemyPart* gun = &g_enemy_parts[e->back_parts[0]];
    for (int i = 0; i < 40; ++i) {
      gun->scratch_short = 2;
      Run(e);
    }
    EXPECT_DOUBLE_EQ(e->speed, c.firing_speed) << c.kind;
  }
}

// The area-1 wall cannon, the area-2 blade launcher and the area-5 stream
// hatch open, then let go in the frame after the opening ends: for one frame
// they wait in their release phase with nothing out.
TEST_F(AreaKinds, OpenersReleaseInTheFrameAfterTheirOpeningEnds) {
  struct Case {
    const char* name;
    short area;
    int code, variant, angle, col, row;
    int frames;  // from the frame the opening starts to the release
  };
  const Case cases[] = {
      {"wall cannon", 1, 64 + 24, 0, 0, -1, -1, 43},
      {"blade launcher", 2, 64 + 21, 0, 64, 4, 3, 43},
      {"stream hatch", 5, 64 + 16, 0, 0, 12, 3, 42},
  };
  for (const Case& c : cases) {
    ResetWorld();
    g_area = c.area;
    Enemy* e = SpawnEnemy(c.code, (int16_t)c.variant, c.col >= 0 ? c.col * 32 + 16 : 400,
                          c.row >= 0 ? c.row * 32 + 16 : 160, c.angle, c.col, c.row, c.col >= 0, 0);
    ASSERT_NE(e, nullptr) << c.name;
    auto released = [&] {
      for (const EnemyBullet& b : g_enemy_bullets)
        if (b.state != 0) return true;
      for (const Enemy& o : g_enemies)
        if (o.state != 0 && &o != e) return true;
      return false;
    };
    int f = 0;
    while (e->phase != 1 && f++ < 1000) Run(e);
    ASSERT_EQ(e->phase, 1) << c.name;
    int waited = 0;  // frames seen in the release phase with nothing out
    for (f = 1; f <= 100 && !released(); ++f) {
      Run(e);
      if (e->phase == 2 && !released()) ++waited;
    }
    EXPECT_EQ(f - 1, c.frames) << c.name;
    EXPECT_EQ(waited, 1) << c.name;
    EXPECT_EQ(e->phase, 0) << c.name;
  }
}

}  // namespace
