// The barrier chains of area 4 (stages 302, 303, 309, 313, 318, 323 and 326)
// and the shaft lift of stages 310 and 509.
//
// A chain is an emitter with a row of segments (part kind 24) that switches
// an energy barrier on and off in a fixed cycle: off 120 frames, warning 60
// (the caps blink for the last 50), on 120, cooling 180. While it is on every
// cell of the chain holds the barrier terrain code; the segments write their
// own cells when the emitter's phase changes.
#include <cmath>

#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/pools.h"
#include "world/terrain.h"

namespace {

enum ChainPhase { CHAIN_OFF = 0, CHAIN_WARNING = 1, CHAIN_ON = 2, CHAIN_COOLING = 3 };
enum LiftPhase { LIFT_AT_TOP = 0, LIFT_DOWN = 1, LIFT_AT_BOTTOM = 2, LIFT_UP = 3 };

constexpr double LIFT_TOP_SPEED = 3.2;
constexpr double LIFT_STEP = 0.2;
constexpr double LIFT_RETURN_X = 704.0;  // the player walked on: the lift goes back up

int BarrierCode(const Enemy* e) {
  return e->draw_angle == 0 ? TERRAIN_BARRIER_HORIZONTAL : TERRAIN_BARRIER_VERTICAL;
}

// The first frame of a chain; on = the barrier starts switched on.
void SetUpChain(Enemy* e, bool on) {
  e->size = 16.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->wake_margin_x = e->wake_margin_y = -1.0;
  e->collision_mode = COLLISION_NONE;
  e->max_hp = e->hp = -1;
  if (!AttachBarrierParts(e, e->frame, true)) return;
  e->frame = 0;
  SetTerrainCode(on ? BarrierCode(e) : 0, e->cell_x, e->cell_y);  // its own cell, inside the map
  e->phase = on ? CHAIN_ON : CHAIN_OFF;
  e->anim_timer = 0;
  if (!on) e->timer_a = 0;
}

}  // namespace

void UpdateStage302EnemyKind30(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    SetUpChain(e, false);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->timer_a = 0;  // the warning flag
  if (e->phase == CHAIN_OFF) {
    e->anim_timer += 1;
    e->frame = -1;
    if (e->anim_timer >= 120) e->phase = CHAIN_WARNING;
  }
  if (e->phase == CHAIN_WARNING || e->phase == CHAIN_COOLING) {
    e->anim_timer += 1;
    e->frame = -1;
    if (e->phase == CHAIN_WARNING) {
      if (e->anim_timer > 130) e->timer_a = 1;
      if (e->anim_timer >= 180) {
        e->phase = CHAIN_ON;
        SetTerrainCode(BarrierCode(e), e->cell_x, e->cell_y);
        e->anim_timer = 0;
      }
    } else if (e->anim_timer >= 180) {
      e->phase = CHAIN_OFF;
      e->anim_timer = 0;
    }
  }
  if (e->phase == CHAIN_ON) {
    e->frame = (int16_t)((e->age / 2) % 4);
    e->anim_timer += 1;
    if (e->anim_timer >= 120) {
      e->phase = CHAIN_COOLING;
      SetTerrainCode(0, e->cell_x, e->cell_y);
    }
  }
}

void UpdateStage302EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    SetUpChain(e, true);
    return;
  }
  UpdateStage302EnemyKind30(e);
}

// The shaft lift carries a rider down and comes back up once the player has
// walked on to the right.
void UpdateStage310EnemyKind32(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 48.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->max_hp = e->hp = -1;
    SetEnemyBox(e, 48, 16, 16);
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    if (e->state == ENEMY_STATE_FREE) return;
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0;
    e->scratch_real[0] = LIFT_TOP_SPEED;
    e->scratch_real[1] = LIFT_STEP;
    e->scratch_real[2] = e->scratch_real[3] = 0.0;
    if (g_stage_code == 310) e->scratch_real[2] = 336.0, e->scratch_real[3] = 528.0;
    if (g_stage_code == 509) e->scratch_real[2] = 560.0, e->scratch_real[3] = 784.0;
    e->heading = 256;
    e->frame = 0;
    e->draw_angle = 0;
    e->phase = LIFT_AT_TOP;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  MoveLiftAlongHeading(e);  // with the speed of the previous frame
  const double top = e->scratch_real[2], bottom = e->scratch_real[3];
  // One phase a frame: the phase a step hands on to starts in the next frame.
  switch (e->phase) {
    case LIFT_AT_TOP:
      if (g_player.riding_enemy == e->slot) e->phase = LIFT_DOWN;
      break;
    case LIFT_DOWN:
      e->heading = 256;
      e->speed = LiftSpeed(e->speed, std::fabs(e->y - bottom), LIFT_TOP_SPEED, LIFT_STEP);
      if (e->y >= bottom) {
        e->speed = 0;
        e->phase = LIFT_AT_BOTTOM;
        e->y = bottom;
      }
      break;
    case LIFT_AT_BOTTOM:
      if (g_player.x >= LIFT_RETURN_X) e->phase = LIFT_UP;
      break;
    case LIFT_UP:
      e->heading = 768;
      e->speed = LiftSpeed(e->speed, std::fabs(e->y - top), LIFT_TOP_SPEED, LIFT_STEP);
      if (e->y <= top) {
        e->speed = 0;
        e->phase = LIFT_AT_TOP;
        e->y = top;
      }
      break;
    default: break;
  }
}
