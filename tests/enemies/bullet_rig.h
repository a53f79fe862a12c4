// A flat room with the player standing in it, for the bullet and missile
// tests: 30 x 14 cells, floor top at y 256, the player at (448, 224), the
// view at the room's top-left corner.
#pragma once

#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "platform/crt.h"
#include "player/player.h"
#include "support/player_rig.h"
#include "world/pools.h"

inline void StartBulletRoom(const std::vector<std::string>& rows = FlatRoomRows()) {
  PlayerRig rig;
  rig.Start(rows, 448, 224);
  std::memcpy(g_balance, kDefaultBalance, sizeof g_balance);
  g_difficulty = DIFFICULTY_NORMAL;
  g_area = 1;
  g_stage_code = 1;
  GameSrand(1);
}

// Both halves, as the stage frame runs them.
inline void RunBulletPasses(int frames = 1) {
  for (int i = 0; i < frames; ++i) {
    UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
    UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
    g_frame_count = (g_frame_count + 1) % 0x0FFFFFFF;
  }
}

inline int CountBullets(int kind) {
  int n = 0;
  for (const EnemyBullet& b : g_enemy_bullets)
    if (b.state != 0 && b.kind == kind) ++n;
  return n;
}
