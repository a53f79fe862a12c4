// Small shared pieces of the enemy and part routines (declared in
// area_kinds.h): the player's aim point, parts by list index, part creation
// that stores the slot in the owner's list, the slot spread, body boxes and
// hit circles, and the trigger and hold rules of a part's gun.
#include <cmath>

#include "enemies/area_kinds.h"
#include "enemies/enemy_kinds.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/sweep.h"

// ---------------------------------------------------------------------------
// The player's aim point, parts by list index and part creation

double AreaAimX() { return g_player.x + g_player.hit_offset_x[2]; }
double AreaAimY() { return GetPlayerHitPointY(2); }
double AreaSideX() { return g_player.x + g_player.hit_offset_x[0]; }

EnemyPart* PartOfSlot(int slot) {
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return nullptr;
  return &g_enemy_parts[slot];
}

EnemyPart* BackPart(const Enemy* enemy, int i) {
  if (i < 0 || i >= ENEMY_MAX_BACK_PARTS) return nullptr;
  return PartOfSlot(enemy->back_parts[i]);
}

EnemyPart* FrontPart(const Enemy* enemy, int i) {
  if (i < 0 || i >= ENEMY_MAX_FRONT_PARTS) return nullptr;
  return PartOfSlot(enemy->front_parts[i]);
}

EnemyPart* ListedPart(const Enemy* enemy, bool front, int i) {
  const int count = front ? enemy->front_part_count : enemy->back_part_count;
  if (i < 0 || i >= count) return nullptr;
  return PartOfSlot(front ? enemy->front_parts[i] : enemy->back_parts[i]);
}

int PartCounter(const EnemyPart* part) { return part ? part->scratch_short : 0; }

EnemyPart* AddBackPart(Enemy* enemy, int i, int kind, double ox, double oy, int angle,
                       EnemyPart* parent, int frame) {
  if (i < 0 || i >= ENEMY_MAX_BACK_PARTS) return nullptr;
  const int slot = AttachBackPart(enemy, (int16_t)i, (int16_t)kind, ox, oy, angle, parent,
                                  (int16_t)frame);
  return slot < 0 ? nullptr : &g_enemy_parts[slot];
}

EnemyPart* AddFrontPartUnwrapped(Enemy* enemy, int i, int kind, double ox, double oy, int angle,
                        EnemyPart* parent, int frame) {
  if (i < 0 || i >= ENEMY_MAX_FRONT_PARTS) return nullptr;
  const int slot = SpawnEnemyPart(enemy, (int16_t)i, (int16_t)kind, ox, oy, angle, parent,
                                  (int16_t)frame);
  if (slot < 0) {
    enemy->state = ENEMY_STATE_FREE;
    return nullptr;
  }
  enemy->front_parts[i] = (int16_t)slot;
  if (enemy->front_part_count < i + 1) enemy->front_part_count = (int16_t)(i + 1);
  return &g_enemy_parts[slot];
}

double SlotSpreadDistance(double base, int slot) {
  return base - 48 + 48 * (slot % 4) + 24 * ((slot / 3) % 3 - 1);
}

void SetEnemyCircle(Enemy* enemy, int i, int radius, int dx, int dy) {
  enemy->hit_radius[i] = (int16_t)radius;
  enemy->hit_dx[i] = (int16_t)dx;
  enemy->hit_dy[i] = (int16_t)dy;
}

void SetEnemyBox(Enemy* enemy, int half_width, int up, int down) {
  enemy->half_width = (int16_t)half_width;
  enemy->height_up = (int16_t)up;
  enemy->height_down = (int16_t)down;
}

void SetPartCircle(EnemyPart* part, int i, int radius, int dx, int dy) {
  part->hit_radius[i] = (int16_t)radius;
  part->hit_dx[i] = (int16_t)dx;
  part->hit_dy[i] = (int16_t)dy;
}

// ---------------------------------------------------------------------------
// The trigger and hold rules of a part's gun

// The trigger of a gun: while the player is dying or a hold condition is
// true the timer is held against the part frame's +1; otherwise a sequence
// starts (counter = start) once the timer has reached the interval.
bool TurretTrigger(EnemyPart* p, bool hold, int interval, int start, bool ready) {
  if (g_player.death_counter != 0 || hold) {
    p->timer -= 1;
    return false;
  }
  if (p->timer >= interval && ready) {
    p->timer = 0;
    p->scratch_short = (int16_t)start;
    return true;
  }
  return false;
}

// The usual hold conditions of an aimed gun.
bool AimedGunHeld(const EnemyPart* p, bool mid_turn, double target, double mx,
                         double my) {
  if (mid_turn) return true;
  if (std::fabs(SubtractAnglesReal(target, p->aim_angle)) > 64.0) return true;
  if (IsOffScreen(mx, my, 16.0, 1.0)) return true;
  return IsLineToPlayerBlocked(target, mx, my) != 0;
}
