// A headless last-boss room for the stage-523 to 526 tests: an open grid,
// area 6, the stage code set, and a frame that runs every live enemy the way
// the stage frame does (band pass, then the late pass of the platforms).
#pragma once

#include <cstring>

#include "../enemies_standard_rig.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_system.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"

namespace room523 {

inline void Start(int stage_code, int difficulty = DIFFICULTY_NORMAL, int w = 40, int h = 40,
                  double player_x = 600, double player_y = 1100) {
  enemy_rig::Start(enemy_rig::OpenRoom(w, h), player_x, player_y, difficulty);
  g_stage_code = (short)stage_code;
  g_area = 6;
  g_progress = Progress{};
  g_progress.drop_bonus = 10;
  g_boss_counter = 0;
  g_boss_hp = 0;
  g_boss_hp_total = 0;
  g_frame_count = 0;
  g_stage_exit = 0;
  g_stage_exit_timer = 0;
  g_next_stage_code = 0;
  g_fade_alpha = 0;
  g_danger_level = 0;
  g_input_mode = INPUT_MODE_PAD;
  std::memset(g_scripted_buttons, 0, sizeof g_scripted_buttons);
  g_sounds.music_request = 0;
  g_player.riding_enemy = -1;
}

inline void SetStage520Beaten() { SetAreaFlag(6); }

// One stage frame of the enemies.
inline void Frame(int n = 1) {
  for (int k = 0; k < n; ++k) {
    g_frame_count += 1;
    g_boss_hp = 0;
    for (Enemy& e : g_enemies)
      if (e.state != ENEMY_STATE_FREE && e.late_type == 0) UpdateEnemy(&e, 0);
    for (Enemy& e : g_enemies)
      if (e.state != ENEMY_STATE_FREE && e.late_type > 0) UpdateEnemy(&e, 1);
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  }
}

inline EnemyBullet* FindBullet(int kind) {
  for (EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == kind) return &b;
  return nullptr;
}

inline int Live(int kind) {
  int n = 0;
  for (const Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.kind == kind) ++n;
  return n;
}

inline Enemy* Find(int kind) {
  for (Enemy& e : g_enemies)
    if (e.state != ENEMY_STATE_FREE && e.kind == kind) return &e;
  return nullptr;
}

}  // namespace room523
