// A headless room for the area 6 boss and set-piece tests: an open grid, the
// player standing still, the view at a chosen spot, and one world frame that
// runs the enemy bands, missiles, bullets and the late pass as the stage
// frame does (without the player's own update).
#pragma once

#include "../enemies_standard_rig.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "enemies/missiles.h"

namespace area6_rig {

inline void Start(int stage, int cols, int rows, double player_x, double player_y,
                  int difficulty = DIFFICULTY_NORMAL) {
  enemy_rig::Start(enemy_rig::OpenRoom(cols, rows), player_x, player_y, difficulty);
  g_stage_code = (short)stage;
  g_area = 6;
  g_progress = Progress{};
  g_progress.drop_bonus = 10;
  // enough health that the boss tests' shots never end the run
  g_progress.max_hp = 30000;
  g_progress.hp = 30000;
  g_boss_counter = 0;
  g_boss_hp = 0;
  g_boss_hp_total = 0;
  g_sounds.music_request = 0;
  g_force_hardest_balance = 0;
}

// Puts the view's top-left corner at world (left, top).
inline void View(double left, double top) {
  g_camera.x = -left;
  g_camera.y = -top;
}

inline void Frame() {
  g_boss_hp = 0;
  for (int k = 0; k < ENEMY_KIND_ROWS; ++k) {
    g_enemy_census[k].previous = g_enemy_census[k].current;
    g_enemy_census[k].current = 0;
  }
  for (int b = 0; b < 3; ++b) UpdateEnemyBand(ENEMY_BAND_FIRST[b], &g_enemy_band_ends[b]);
  UpdateMissiles();
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  UpdateEnemyBand(ENEMY_BAND_FIRST[3], &g_enemy_band_ends[3]);
  for (int i = 0; i < g_late_update_count && i < LATE_UPDATE_LIST_SIZE; ++i) {
    const int slot = g_late_update_list[i];
    if (slot >= 0 && slot < ENEMY_POOL_SIZE) UpdateEnemy(&g_enemies[slot], 1);
  }
  g_frame_count += 1;
}

inline void Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

// Runs frames until the predicate holds or the limit is reached; the number
// of frames run, or -1 at the limit.
template <typename Pred>
int RunUntil(Pred pred, int limit) {
  for (int i = 0; i < limit; ++i) {
    if (pred()) return i;
    Frame();
  }
  return pred() ? limit : -1;
}

}  // namespace area6_rig
