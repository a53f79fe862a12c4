// Stage 317 traffic (vehicles, their rear part, the traffic source) and the
// stage-323 descent platform, run through the enemy frame.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_system.h"
#include "enemies_standard_rig.h"
#include "player/player.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// Fixture for area-4 enemies. It opens a 160-cell-wide room and drives the real enemy bands, so
// vehicles, the traffic source and the descent platform move the way they do in play.
class Area4Traffic : public testing::Test {
 protected:
  // Each call replaces g_progress with a fresh Progress, which clears area flags such as 53
  // between cases. It also drops the ridden enemy, so no earlier case leaks state.
  void Start(int stage, int rows, int difficulty = DIFFICULTY_NORMAL) {
    enemy_rig::Start(enemy_rig::OpenRoom(160, rows), 300.0, 200.0, difficulty);
    g_area = 4;
    g_stage_code = (short)stage;
    g_progress = Progress{};
    g_player.riding_enemy = -1;
  }
  static void Frame() {
    // Bands run first, then the late-update list with the flag 1. Entries below zero are skipped,
    // and the loop never reads past LATE_UPDATE_LIST_SIZE even if the count is larger.
    for (int b = 0; b < ENEMY_BAND_COUNT; ++b) UpdateEnemyBand(ENEMY_BAND_FIRST[b], &g_enemy_band_ends[b]);
    for (int i = 0; i < g_late_update_count && i < LATE_UPDATE_LIST_SIZE; ++i)
      if (g_late_update_list[i] >= 0) UpdateEnemy(&g_enemies[g_late_update_list[i]], 1);
  }
  // Gathers live kind-30 enemies in pool slot order. The convoy check indexes this vector, so the
  // order is by slot, not by position.
  static std::vector<Enemy*> Vehicles() {
    std::vector<Enemy*> v;
    for (Enemy& e : g_enemies)
      if (e.state != 0 && e.kind == 30) v.push_back(&e);
    return v;
  }
};

TEST_F(Area4Traffic, VehicleSpeedFacingAndExit) {
  struct Case {
    int difficulty;
    int direction;
    double speed;
    int facing;
  };
  // Speed grows by 0.85 per difficulty step: 4.25, 5.1, 5.95, 6.8. Directions 0 and 256 both give
  // facing 3, while 512 gives facing 0.
  const Case cases[] = {{DIFFICULTY_EASY, 0, 4.25, 3},
                        {DIFFICULTY_NORMAL, 512, 5.1, 0},
                        {DIFFICULTY_HARD, 0, 5.95, 3},
                        {DIFFICULTY_INSANE, 256, 6.8, 3}};
  for (const Case& c : cases) {
    Start(317, 20, c.difficulty);
    Enemy* v = SpawnEnemy(158, 0, 1200.0, 300.0, c.direction, -1, -1, 0, 0);
    ASSERT_NE(v, nullptr);
    Frame();
    EXPECT_NEAR(v->speed, c.speed, 1e-9);
    EXPECT_EQ(v->facing, c.facing);
    EXPECT_EQ(v->vx, CosAt(c.direction) * v->speed);
    EXPECT_EQ(v->vy, 0.0);
    EXPECT_EQ(v->draw_angle, 0);
    EXPECT_EQ(v->hp, 2700);
    EXPECT_EQ(v->contact_damage, 120);
    EnemyPart* rear = enemy_rig::Back(v, 0);
    // The rear part faces the other way: direction plus 512, wrapped. For example, 0 gives 512.
    EXPECT_EQ(rear->draw_angle, (double)WrapAngle((short)(c.direction + 512)));
    const double x0 = v->x;
    Frame();
    // Exact equality holds because a frame adds vx to x and nothing else.
    EXPECT_EQ(v->x, x0 + v->vx);
  }
  // Off the far side of the map (plus its size) it is gone.
  Start(317, 20);
  // 160 * 32 + 150 = 5270, which puts the vehicle past the map's right edge at 5120.
  Enemy* v = SpawnEnemy(158, 0, 160 * 32 + 150.0, 300.0, 0, -1, -1, 0, 0);
  Frame();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(v->state, ENEMY_STATE_FREE);
}

TEST_F(Area4Traffic, DestroyedVehicleExplodesWithoutPickups) {
  Start(317, 20);
  Enemy* v = SpawnEnemy(158, 0, 600.0, 300.0, 0, -1, -1, 0, 0);
  Frame();
  v->state = ENEMY_STATE_KILLED;
  Frame();
  EXPECT_EQ(v->state, ENEMY_STATE_FREE);
  int items = 0;
  for (const Item& it : g_items) items += it.state != 0;
  EXPECT_EQ(items, 0);
  EXPECT_GT(enemy_rig::LiveEffects(), 0);
}

TEST_F(Area4Traffic, SourcePlacesAConvoyThenOneVehicleEachInterval) {
  Start(317, 20, DIFFICULTY_EASY);
  Enemy* src = SpawnEnemy(64 + 31, 0, 144.0, 300.0, 0, 4, 9, 1, 0);
  ASSERT_NE(src, nullptr);
  Frame();
  EXPECT_EQ(src->timer_a, 0);
  EXPECT_EQ(src->timer_b, 184);
  // On its first frame the source shifts 192 px left (144 to -48) and places its whole convoy.
  EXPECT_EQ(src->x, 144.0 - 192.0);
  std::vector<Enemy*> convoy = Vehicles();
  ASSERT_EQ(convoy.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // The convoy is spaced 913.92 px apart from the source's new x, with cell_x and from_map
    // copied from the source.
    EXPECT_NEAR(convoy[i]->x, -48.0 + i * 913.92, 1e-6) << i;  // set up, not moved yet
    EXPECT_EQ(convoy[i]->cell_x, 4);
    EXPECT_EQ(convoy[i]->from_map, 1);
  }
  int frames = 1;
  while (Vehicles().size() < 6 && frames < 400) {
    Frame();
    ++frames;
  }
  // 185 is the set-up frame plus the 184 counted by timer_b before the sixth vehicle appears.
  EXPECT_EQ(frames, 185);

  // From the right-hand side the source drives left with a negative spacing.
  Start(317, 20, DIFFICULTY_INSANE);
  src = SpawnEnemy(64 + 31, 0, 4800.0, 300.0, 0, 150, 9, 1, 0);
  Frame();
  EXPECT_EQ(src->timer_a, 512);
  EXPECT_EQ(src->timer_b, 134);
  // From the right the source moves 192 px right instead (4800 to 4992) and heads at 512.
  EXPECT_EQ(src->x, 4992.0);
  EXPECT_EQ(Vehicles().size(), 5u);
  for (Enemy* v : Vehicles()) EXPECT_EQ(v->facing, 0);
}

TEST_F(Area4Traffic, DescentPlatformCarriesOnceAndStaysDown) {
  Start(323, 110);
  Enemy* p = SpawnEnemy(64 + 32, 0, 560.0, 600.0, 0, -1, -1, 0, 0);
  ASSERT_NE(p, nullptr);
  Frame();
  // The platform snaps 16 px right and down on its set-up frame: 560 to 576, 600 to 616.
  EXPECT_EQ(p->x, 576.0);
  EXPECT_EQ(p->y, 616.0);
  EXPECT_EQ(p->late_type, LATE_UPDATE_PLATFORM);
  EnemyPart* fade = enemy_rig::Back(p, 1);
  EXPECT_EQ(fade->alpha, 255);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(p->y, 616.0);
  EXPECT_FALSE(IsAreaFlagSet(53));

  g_player.riding_enemy = p->slot;
  Frame();
  Frame();
  EXPECT_TRUE(IsAreaFlagSet(53));  // set as soon as it starts
  g_player.riding_enemy = -1;      // stepping off does not stop it
  double top = 0.0;
  for (int i = 0; i < 2000 && p->phase != 2; ++i) {
    const double y0 = p->y;
    Frame();
    top = std::max(top, p->y - y0);
  }
  EXPECT_EQ(p->phase, 2);
  EXPECT_EQ(p->y, 3200.0);
  // Its largest one-frame drop is 3.2 px, and it settles exactly at y 3200.
  EXPECT_NEAR(top, 3.2, 1e-9);
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(p->y, 3200.0);  // it never rises again
  EXPECT_LT(fade->alpha, 255);

  Start(323, 110);
  // With flag 53 already set, the platform spawns straight into phase 2 at the bottom with its
  // fade part fully transparent.
  SetAreaFlag(53);
  p = SpawnEnemy(64 + 32, 0, 560.0, 600.0, 0, -1, -1, 0, 0);
  Frame();
  EXPECT_EQ(p->phase, 2);
  EXPECT_EQ(p->x, 576.0);
  EXPECT_EQ(p->y, 3200.0);
  EXPECT_EQ(enemy_rig::Back(p, 1)->alpha, 0);
}

}  // namespace
