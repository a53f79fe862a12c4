// The world pools: fixed arrays for the whole process, their used counts,
// free-slot searches, spawners and the room-start reset.
#include "world/pools.h"

#include <cstring>

Enemy g_enemies[ENEMY_POOL_SIZE];
int16_t g_enemy_band_ends[ENEMY_BAND_COUNT] = {0, 192, 384, 576};
EnemyPart g_enemy_parts[ENEMY_PART_POOL_SIZE];
EnemyBullet g_enemy_bullets[ENEMY_BULLET_POOL_SIZE];
int16_t g_enemy_bullet_ends[2] = {0, 128};
Missile g_missiles[MISSILE_POOL_SIZE];
int16_t g_missile_end = 0;
Effect g_effects[EFFECT_POOL_SIZE];
int16_t g_effect_layer_ends[3] = {0, 256, 600};
Item g_items[ITEM_POOL_SIZE];
int16_t g_item_end = 0;

int32_t g_enemy_census[ENEMY_KIND_ROWS][2];
int16_t g_late_update_list[LATE_UPDATE_LIST_SIZE];
int16_t g_late_update_count = 0;

double g_stage_shared_reals[6];
int16_t g_stage_event_state[6] = {-1, -1, -1, -1, -1, -1};
uint8_t g_area_end_band[2];

void ResetAllEnemies() {
  for (Enemy& e : g_enemies) ResetEnemy(&e);
}
void ResetAllEnemyParts() {
  for (EnemyPart& p : g_enemy_parts) ResetEnemyPart(&p);
}
void ResetAllEnemyBullets() {
  for (EnemyBullet& b : g_enemy_bullets) ResetEnemyBullet(&b);
}
void ResetAllMissiles() {
  for (Missile& m : g_missiles) ResetMissile(&m);
}

namespace {
// The pools are in their reset state from the start of the process.
struct PoolStartup {
  PoolStartup() {
    ResetAllEnemies();
    ResetAllEnemyParts();
    ResetAllEnemyBullets();
    ResetAllMissiles();
    for (int16_t& v : g_late_update_list) v = -1;
  }
} g_pool_startup;
}  // namespace
