// A headless room for the tests of the standard fliers, emplacements and
// heavy walkers: a hand-made terrain grid, the view at the room's top-left
// corner, the player standing still at a given point, default balance.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/balance.h"
#include "core/globals.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace enemy_rig {

// An empty room of w x h cells; extra rows replace the rows from the top.
inline std::vector<std::string> OpenRoom(int w, int h) {
  return std::vector<std::string>(h, std::string(w, '.'));
}

inline void Start(const std::vector<std::string>& rows, double player_x, double player_y,
                  int difficulty = DIFFICULTY_NORMAL) {
  BuildTrigTables();
  std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
  g_difficulty = (short)difficulty;
  BuildMap(rows);
  ResetWorld();
  g_camera = Camera{};
  g_camera.limit_right = rows[0].size() * 32.0;
  g_camera.limit_bottom = rows.size() * 32.0;
  g_player = Player{};
  g_player.x = player_x;
  g_player.y = player_y;
  g_player.hit_radius[0] = g_player.hit_radius[1] = g_player.hit_radius[2] = 9;
  g_player.hit_offset_y[0] = 21;
  g_player.hit_offset_y[1] = 3;
  g_player.hit_offset_y[2] = -14;
  g_player.box_half_width = 6;
  g_player.box_up = 24;
  g_player.box_down = 32;
  g_player.death_counter = 0;
  g_progress.drop_progress = 0;
  g_progress.drop_bonus = 10;
  GameSrand(1);
}

inline double AimX() { return g_player.x + g_player.hit_offset_x[2]; }
inline double AimY() { return GetPlayerHitPointY(2); }

inline int LiveMissiles(int kind) {
  int n = 0;
  for (const Missile& m : g_missiles)
    if (m.state != 0 && m.kind == kind) ++n;
  return n;
}

inline int LiveBullets(int kind) {
  int n = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == kind) ++n;
  return n;
}

inline int LiveEffects() {
  int n = 0;
  for (const Effect& e : g_effects)
    if (e.state != 0) ++n;
  return n;
}

// One frame of a body as the enemy frame runs it, without its parts: the
// kind routine, then the age and the attack clock move on.
inline void Step(void (*routine)(Enemy*), Enemy* e, int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    e->prev_x = e->x;
    e->prev_y = e->y;
    routine(e);
    e->age = (e->age + 1) % 0xFFFFFFF;
    e->awake_timer = (e->awake_timer + 1) % 0xFFFFFFF;
  }
}

inline EnemyPart* Front(Enemy* e, int i) { return &g_enemy_parts[e->front_parts[i]]; }
inline EnemyPart* Back(Enemy* e, int i) { return &g_enemy_parts[e->back_parts[i]]; }

}  // namespace enemy_rig
