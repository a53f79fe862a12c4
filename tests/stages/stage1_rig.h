// A headless stage-1 room for the opening scene and its battle: a flat
// floor whose top lies at y 544 (the transport's ground), 110 cells wide,
// the view at the left end, down on the ground, the enemies run by the real band pass.
#pragma once

#include <string>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "world/pools.h"
#include "world/progress.h"
#include "../enemies_standard_rig.h"

namespace stage1_rig {

inline std::vector<std::string> GroundRows(int width = 110) {
  std::vector<std::string> rows = enemy_rig::OpenRoom(width, 19);
  rows[17] = rows[18] = std::string(width, '#');
  return rows;
}

inline void Start(double player_x = 400.0, double player_y = 512.0) {
  enemy_rig::Start(GroundRows(), player_x, player_y);
  // The view shows y 96 to 600: the ground and what stands on it.
  g_camera.y = -96.0;
  g_stage_code = 1;
  g_area = 1;
  g_force_hardest_balance = 0;
  g_input_mode = INPUT_MODE_PAD;
  for (short& b : g_scripted_buttons) b = 0;
  g_progress = Progress{};
  g_checkpoint = Progress{};
  g_progress.max_hp = 300;
  g_progress.hp = 300;
  g_progress.max_energy = 30;
  g_progress.energy = 30;
  g_settings.se_volume = 0;
  g_message.active = 0;
}

// One stage frame of the enemies: every band in order.
inline void Frame(int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    for (int b = 0; b < ENEMY_BAND_COUNT; ++b)
      UpdateEnemyBand(ENEMY_BAND_FIRST[b], &g_enemy_band_ends[b]);
    ++g_frame_count;
  }
}

inline int CountLive(int code) {
  const int band = code / 64, kind = code % 64;
  int n = 0;
  for (int i = ENEMY_BAND_FIRST[band]; i < ENEMY_BAND_END[band]; ++i)
    if (g_enemies[i].state != ENEMY_STATE_FREE && g_enemies[i].kind == kind) ++n;
  return n;
}

inline Enemy* FindLive(int code) {
  const int band = code / 64, kind = code % 64;
  for (int i = ENEMY_BAND_FIRST[band]; i < ENEMY_BAND_END[band]; ++i)
    if (g_enemies[i].state != ENEMY_STATE_FREE && g_enemies[i].kind == kind) return &g_enemies[i];
  return nullptr;
}

}  // namespace stage1_rig
