// The escape of stage 524: the transport craft, its cargo and stand. The
// collapse front that sweeps the room is run by the controller of stage 523.
//
// Stage 524 shared values:
//   g_stage_vars[0]  the craft's phase (0 descending .. 3 departing),
//                           2 when it left for lack of the stage-520 flag
//   g_stage_reals[0..1] the craft's x and y
//   g_stage_reals[2] the destruction line (front x + 200), set by the
//                    collapse controller
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_parts.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit_sound.h"
#include "player/player.h"
#include "stages/stage523.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

// Transport craft of stage 524.
void UpdateStage524EnemyKind30(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 320.0;
    e->wake_margin_x = -1.0;
    e->wake_margin_y = -1.0;
    e->speed = 2.4;
    e->state = ENEMY_STATE_ACTIVE;
    e->heading = ANGLE_DOWN;
    e->collision_mode = COLLISION_NONE;
    e->hp = -1;
    e->max_hp = -1;
    e->draw_angle = 0;
    // A part that cannot be had frees the craft (state 0; the pool is full,
    // so no later part could be had either), but the shared values below are
    // still set: phase 0 keeps the run from starting.
    if (AddBackPart(e, 0, 30, 180, 80, 512, nullptr, 0)) {
      EnemyPart* tilt = AddFrontPartUnwrapped(e, 1, 30, 62, 15, 256, nullptr, 4);
      if (tilt) AddFrontPartUnwrapped(e, 0, 30, 48, 0, 256, tilt, 5);
    }
    e->facing = 3;
    e->x -= 37;
    e->phase = 0;
    e->y -= 288;
    g_stage_reals[0] = e->x;
    g_stage_vars[0] = 0;
    g_stage_reals[1] = e->y;
    g_stage_reals[2] = g_stage_map.width * 32;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  const int loop = g_sounds.effects[SE_STAGE_1];
  if (loop != 0 && IsSoundPlaybackActive(loop) != 1 && g_settings.se_volume > 0)
    StartSoundPlayback(loop, SOUND_PLAY_LOOP, 1);
  if (!Stage520BossBeaten()) {  // no craft comes: the run starts at once
    g_stage_vars[0] = 2;
    e->state = ENEMY_STATE_FREE;
    return;
  }
  switch (e->phase) {
    case 0:
      if (e->y >= 220) e->phase = 1;
      break;
    case 1:
      e->speed = Approach(e->speed, 0.02, 0.0);
      if (e->speed == 0.0) {
        e->phase = 2;
        e->anim_timer = 0;
      }
      break;
    case 2:
      e->anim_timer += 1;
      if (e->anim_timer > 32) {
        e->heading = 640;
        e->phase = 3;
        RequestSound(SE_STAGE_0);
      }
      break;
    default:
      e->speed = Approach(e->speed, 0.08, 8.0);
      break;
  }
  g_stage_vars[0] = e->phase;
  e->x += e->vx;
  e->y += e->vy;
  g_stage_reals[0] = e->x;
  g_stage_reals[1] = e->y;
  e->vx = CosAt(e->heading) * e->speed;
  e->vy = SinAt(e->heading) * e->speed;
}

// Cargo (any variant but 1, its picture slot) and the fixed stand (variant 1)
// of stage 524.
void UpdateStage524EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 320.0;
    e->wake_margin_x = -1.0;
    e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->draw_angle = 0;
    // the variant stays the picture slot: 1 the stand, any other cargo
    if (e->frame == 1) e->y += 16;
    else e->y -= 14;
    return;
  }
  if (e->frame == 1) return;  // the stand stays
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (!Stage520BossBeaten()) {
    if (g_stage_reals[2] < e->x) e->state = ENEMY_STATE_KILLED;
    return;
  }
  if (g_stage_vars[0] >= 2) {
    if (e->phase == 0) {  // carried from now on
      e->phase = 1;
      e->scratch_real[0] = e->x - g_stage_reals[0];
      e->scratch_real[1] = e->y - g_stage_reals[1];
    }
    e->scratch_real[2] = Approach(e->scratch_real[2], 0.4, 2.0);
    e->anim_timer = WrapAngle((short)(e->anim_timer + 128));
    e->timer_a = WrapAngle((short)(e->timer_a - 192));
  }
  if (e->phase == 1) {
    e->x = g_stage_reals[0] + e->scratch_real[0] + CosAt(e->anim_timer) * e->scratch_real[2];
    e->y = g_stage_reals[1] + e->scratch_real[1] + CosAt(e->timer_a) * e->scratch_real[2];
  }
}

// The craft's back piece, tilting piece and jet flame.
void UpdateStage524PartKind30(EnemyPart* p) {
  Enemy* o = p->owner;
  if (!o) return;
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    if (p->frame <= 3) {
      p->size = 96.0;
    } else if (p->frame == 4) {
      p->size = 64.0;
    } else {
      p->size = 128.0;
      p->blend = DRAW_BLEND_ADD;
      p->alpha = 128;
      p->scratch_int[0] = 5;
      p->scratch_int[1] = 7;
      p->scratch_int[2] = 1;
    }
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  if (p->frame <= 3) {
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
  } else if (p->frame == 4) {
    PlacePartOnOwnerEased(p, 8);
    if (o->phase == 2) p->draw_angle = TurnToward(128.0, p->draw_angle, 4.0);
  } else {
    PlacePartOnParent(p);
    if (p->parent) p->draw_angle = p->parent->draw_angle;
    if (o->phase >= 3) {  // departure: the large flame
      p->scratch_int[0] = 9;
      p->scratch_int[1] = 11;
      if (p->frame <= 7) p->frame = 11;
    }
    if (p->age % 2 == 0) p->frame += p->scratch_int[2];
    if (p->frame <= p->scratch_int[0]) p->scratch_int[2] = 1;
    if (p->frame >= p->scratch_int[1]) p->scratch_int[2] = -1;
  }
}
