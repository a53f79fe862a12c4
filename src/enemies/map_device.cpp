// The map device (standard kind 12): the interactive fixtures a room's map
// places like enemies. The spawn variant picks the fixture: 60 and 61 the
// two halves of a save terminal, 48-50 a key gate, 12 and 13 an item box,
// anything else an item stand holding the item of that kind.
#include <cmath>

#include "core/input.h"
#include "enemies/enemy_helpers.h"
#include "core/sound.h"
#include "enemies/enemy_kinds.h"
#include "frontend/options.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"
#include "world/terrain.h"

namespace {

constexpr int kPartKindDevice = ENEMY_KIND_DEVICE;  // part kind 12: terminal, icon, picture
constexpr int kVariantTerminalBase = 60;
constexpr int kVariantTerminalFront = 61;
constexpr int kCodeTerminalFront = 3 * ENEMY_CODES_PER_BAND + ENEMY_KIND_DEVICE;      // 204
constexpr int kCodeMessageSign = 3 * ENEMY_CODES_PER_BAND + ENEMY_KIND_MESSAGE_SIGN;  // 207
constexpr short kIconVariant = 4;

constexpr double kGateSpeed = 1.6;
constexpr double kGateTravel = 128.0;

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// The sideways shift of a box or stand by the tier of its map cell.
double TierShift(const Enemy* e) {
  if (e->cell_x < 0 || e->cell_x >= MAP_MAX_WIDTH || e->cell_y < 0 || e->cell_y >= MAP_MAX_HEIGHT)
    return 0.0;
  const int tier = g_stage_map.spawn_params[e->cell_y][e->cell_x] / 1000;
  if (tier == 2) return -16.0;
  if (tier == 1) return 16.0;
  return 0.0;
}

short OwnDoorCode(const Enemy* e) { return GetDoorCode(e->cell_x, e->cell_y); }

// The hint icon or picture attached as front part 0, or none.
EnemyPart* FrontPart0(Enemy* e) {
  if (e->front_part_count < 1) return nullptr;
  const int slot = e->front_parts[0];
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return nullptr;
  EnemyPart* p = &g_enemy_parts[slot];
  return p->owner == e ? p : nullptr;
}

// --- save terminal ------------------------------------------------------

void UpdateTerminalBase(Enemy* e) {
  if (e->state != ENEMY_STATE_NEW) return;
  e->size = 80.0;
  e->wake_margin_x = e->wake_margin_y = 80.0;
  e->hp = e->max_hp = -1;
  e->x += 16.0;
  e->collision_mode = COLLISION_NONE;
  e->anim_timer = kVariantTerminalBase;
  e->y -= 32.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->frame = 8;
  SpawnEnemy(kCodeTerminalFront, kVariantTerminalFront, e->x, e->y, 0, e->cell_x, e->cell_y, 0, 0);
}

void UpdateTerminalFront(Enemy* e) {
  if (e->state != ENEMY_STATE_NEW) return;
  e->size = 80.0;
  e->wake_margin_x = e->wake_margin_y = 80.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->collision_mode = COLLISION_NONE;
  e->hp = e->max_hp = -1;
  e->anim_timer = kVariantTerminalFront;
  e->frame = 9;
  // The terminal part behind the picture, then the hint icon 84 px above.
  AttachBackPart(e, 0, kPartKindDevice, 0.0, 0.0, 0, nullptr, 0);
  if (e->state == ENEMY_STATE_FREE) return;
  AttachFrontPart(e, 0, kPartKindDevice, 0.0, -84.0, 0, nullptr, kIconVariant);
}

// --- key gate -----------------------------------------------------------

bool PlayerAtGate(const Enemy* e) {
  const double aim_x = g_player.x + g_player.hit_offset_x[2];
  return std::fabs(aim_x - e->x) <= 64.0 &&
         std::fabs(GetPlayerHitPointY(2) - e->scratch_real[1]) <= 64.0;
}

bool KeysEnough(const Enemy* e) { return g_progress.keys >= e->frame + 1; }

void StopGate(Enemy* e, short phase, double y) {
  e->speed = 0.0;
  e->phase = phase;
  e->vx = e->vy = 0.0;
  e->y = y;
}

// Heads up again when the player stands at the gate (with the sound only
// when the keys will let it move).
void GateReopenCheck(Enemy* e) {
  if (!PlayerAtGate(e)) return;
  e->heading = 768.0;
  e->phase = 1;
  if (KeysEnough(e)) RequestSound(SE_GATE_OPEN);
}

void SetGateVelocity(Enemy* e) {
  e->speed = kGateSpeed;
  e->vx = kGateSpeed * CosAt(e->heading);
  e->vy = kGateSpeed * SinAt(e->heading);
}

void UpdateKeyGate(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    const int variant = e->frame;
    e->size = 64.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    e->half_width = 16;
    e->height_up = 64;
    e->height_down = 64;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    if (e->state == ENEMY_STATE_FREE) return;  // the late list was full
    e->y += 16.0;
    if (e->draw_angle == 0) e->x += 32.0;
    else if (e->draw_angle == 512) e->x -= 32.0;
    e->anim_timer = variant;
    e->frame = (int16_t)(variant - 48);
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0.0;
    e->heading = 768.0;
    e->vx = e->vy = 0.0;
    e->draw_angle = 0;
    e->awake = 1;
    e->scratch_real[0] = e->y - kGateTravel;
    e->scratch_real[1] = e->y;
    if (KeysEnough(e) && PlayerAtGate(e)) {
      e->y = e->scratch_real[0];
      e->phase = 2;
    }
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->x += e->vx;
  e->y += e->vy;
  const double top = e->scratch_real[0];
  const double bottom = e->scratch_real[1];
  switch (e->phase) {
    case 0:
      GateReopenCheck(e);
      break;
    case 1:
      if (!KeysEnough(e)) {
        e->phase = 0;
        break;
      }
      SetGateVelocity(e);
      if (e->y <= top) StopGate(e, 2, top);
      break;
    case 2:
      if (!PlayerAtGate(e)) {
        e->heading = 256.0;
        e->phase = 3;
        RequestSound(SE_GATE_CLOSE);
      }
      break;
    case 3:
      SetGateVelocity(e);
      if (e->y >= bottom) StopGate(e, 0, bottom);
      // a player who comes back turns it round at once, down or not
      GateReopenCheck(e);
      break;
    default:
      break;
  }
}

// --- item box -----------------------------------------------------------

bool PlayerAtBox(const Enemy* e) {
  return std::fabs(e->x - g_player.x) <= 30.0 && std::fabs((e->y + 16.0) - g_player.y) <= 32.0;
}

void UpdateItemBox(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    const int variant = e->frame;
    e->size = 64.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->x += TierShift(e);
    e->anim_timer = variant;
    e->y -= 32.0;
    e->frame = (int16_t)((variant - 7) * 2);
    if (IsAreaFlagSet(OwnDoorCode(e))) {
      e->timer_a = 1;
      e->state = ENEMY_STATE_ACTIVE;
      e->frame += 1;
      return;
    }
    // With no part to be had the box goes on without its hint icon: freeing
    // it would lose what it holds, which may be a key.
    AttachFrontPart(e, 0, kPartKindDevice, 0.0, -44.0, 0, nullptr, kIconVariant);
    e->timer_a = 0;
    e->phase = 0;
    e->state = ENEMY_STATE_ACTIVE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->timer_a != 0) {
    e->phase = 0;
    return;
  }
  if (e->phase == 0 || e->phase == 1) {
    e->phase = PlayerAtBox(e) ? 1 : 0;
    if (e->phase == 1 && GetGameButtonHold(CONTROL_UP) == 1) {
      // The item is placed on the player, who takes it at once.
      SpawnItem(g_player.x, g_player.y, nullptr, 1, (short)e->anim_timer);
      e->frame += 1;
      e->phase = 2;
      if (EnemyPart* icon = FrontPart0(e)) icon->state = PART_STATE_DYING;
    }
  } else if (e->phase == 2) {
    if (!PlayerAtBox(e)) {
      e->phase = 0;
      SetAreaFlag(OwnDoorCode(e));
      e->timer_a = 1;
    }
  }
}

// --- item stand ---------------------------------------------------------

// The stand's picture from the door codes of its cell and the cell to its
// right; above 100 it is drawn as a part picture instead.
void PickStandPicture(Enemy* e) {
  const short own = OwnDoorCode(e);
  if (own >= 0) e->frame = (int16_t)(own % 4 + 3);
  const short right = GetDoorCode(e->cell_x + 1, e->cell_y);
  if (right >= 0) e->frame = right;
  if (e->frame > 100) {
    AttachFrontPart(e, 0, kPartKindDevice, 0.0, 0.0, 0, nullptr, (int16_t)(e->frame - 100));
    e->frame = -1;
  }
}

void UpdateItemStand(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    const int variant = e->frame;
    e->size = 32.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->x += TierShift(e);
    e->y -= 16.0;
    e->anim_timer = variant >= 0 ? -1 : 0;
    if (variant >= 0 && !IsAreaFlagSet(OwnDoorCode(e))) {
      // A kind outside the item table is refused: the stand then waits.
      SpawnItem(e->x, e->y - 8.0, e, 1, (short)variant);
      PickStandPicture(e);
      e->phase = 0;
      e->state = ENEMY_STATE_ACTIVE;
    } else {
      e->state = ENEMY_STATE_ACTIVE;
      e->phase = 2;
      PickStandPicture(e);
    }
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == 1) {
    SetAreaFlag(OwnDoorCode(e));
    e->phase = 2;
  } else if (e->phase == 2) {
    // The sign reads the door code of the cell above (or of its own cell
    // for a stand that never held anything).
    SpawnEnemy(kCodeMessageSign, 1, e->x, e->y, 0, e->cell_x, e->cell_y + e->anim_timer, 0, 0);
    e->phase = 3;
  }
}

}  // namespace

void UpdateMapDevice(Enemy* enemy) {
  Enemy* e = enemy;
  const int f = e->frame;
  const int t = e->anim_timer;
  if (f == kVariantTerminalBase || t == kVariantTerminalBase) {
    UpdateTerminalBase(e);
  } else if (f == kVariantTerminalFront || t == kVariantTerminalFront) {
    UpdateTerminalFront(e);
  } else if (InRange(f, 48, 50) || InRange(t, 48, 50)) {
    UpdateKeyGate(e);
  } else if ((e->state == ENEMY_STATE_NEW && InRange(f, 12, 13)) || InRange(t, 12, 13)) {
    UpdateItemBox(e);
  } else {
    UpdateItemStand(e);
  }
}
