// The fixed pools of world records, their used counts, free-slot searches,
// the spawners and the world reset at each room start.
#pragma once

#include <cstdint>

#include "world/records.h"

// Enemy bands, chosen by the spawn code (band x 64 + kind).
enum EnemyBand {
  ENEMY_BAND_BACKGROUND = 0,  // slots 0-191
  ENEMY_BAND_LOWER = 1,       // slots 192-383
  ENEMY_BAND_UPPER = 2,       // slots 384-575
  ENEMY_BAND_FOREGROUND = 3,  // slots 576-1023
};
constexpr int ENEMY_BAND_COUNT = 4;
constexpr int ENEMY_CODES_PER_BAND = 64;
constexpr int ENEMY_BAND_FIRST[ENEMY_BAND_COUNT] = {0, 192, 384, 576};
constexpr int ENEMY_BAND_END[ENEMY_BAND_COUNT] = {192, 384, 576, 1024};

constexpr int LATE_UPDATE_LIST_SIZE = 448;

extern Enemy g_enemies[ENEMY_POOL_SIZE];
extern int16_t g_enemy_band_ends[ENEMY_BAND_COUNT];  // one past the highest slot handed out
extern EnemyPart g_enemy_parts[ENEMY_PART_POOL_SIZE];
extern EnemyBullet g_enemy_bullets[ENEMY_BULLET_POOL_SIZE];
extern int16_t g_enemy_bullet_ends[2];  // absolute slots: an empty upper half has 128
extern Missile g_missiles[MISSILE_POOL_SIZE];
extern int16_t g_missile_end;
extern Effect g_effects[EFFECT_POOL_SIZE];
extern int16_t g_effect_layer_ends[3];
extern Item g_items[ITEM_POOL_SIZE];
extern int16_t g_item_end;

// Live enemies of one kind: counted during this frame, and the count of the
// previous frame that kind routines read to cap their numbers.
struct EnemyCensus {
  int32_t current;
  int32_t previous;
};
extern EnemyCensus g_enemy_census[ENEMY_KIND_ROWS];
// Objects updated after the player (blocks, platforms): enemy slots, -1 empty.
extern int16_t g_late_update_list[LATE_UPDATE_LIST_SIZE];
extern int16_t g_late_update_count;

// Spawners. Each returns none (nullptr / -1) when its pool or band is full.
Enemy* SpawnEnemy(int code, int16_t variant, double x, double y, int angle, int cell_x,
                  int cell_y, uint8_t from_map, int16_t start_offset);
Enemy* FindFreeEnemySlot(int code, int16_t variant, int16_t start_offset);
int SpawnEnemyPart(Enemy* owner, int16_t list_index, int16_t kind, double offset_x,
                   double offset_y, int angle, EnemyPart* parent, int16_t variant);
// Returns the part's slot, or -1 when none was made.
int AttachBackPart(Enemy* owner, int16_t list_index, int16_t kind, double offset_x,
                   double offset_y, int angle, EnemyPart* parent, int16_t variant);
int AttachFrontPart(Enemy* owner, int16_t list_index, int16_t kind, double offset_x,
                    double offset_y, int angle, EnemyPart* parent, int16_t variant);
EnemyBullet* SpawnEnemyBullet(int kind, int16_t half, uint8_t no_scaling, int16_t speed_index,
                              int16_t param, double x, double y, double speed, double angle,
                              double offscreen_margin, double accel);
EnemyBullet* FindFreeEnemyBulletSlot(int16_t first, int16_t end, int half, int16_t* slot_out);
EnemyBullet* AttachBulletToPart(EnemyBullet* bullet, EnemyPart* owner_part, int param,
                                double anchor_along, double anchor_across, int16_t angle_offset);
Missile* SpawnMissile(int kind, int16_t param, double x, double y, double angle);
Missile* FindFreeMissile();

void ResetAllEnemies();
void ResetAllEnemyParts();
void ResetAllEnemyBullets();
void ResetAllMissiles();
// Returns every pool and the per-room counters to their room-start state.
void ResetWorld();

// Slot index of a record in its pool (-1 for none).
inline int PartSlot(const EnemyPart* p) { return p ? (int)(p - g_enemy_parts) : -1; }
