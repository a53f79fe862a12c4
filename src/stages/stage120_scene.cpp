// The boss room of stage 120: a gate that drops shut behind the player, a
// floor switch that takes the controls, holds the player on it and, once
// down, brings the boss and a walking gunner, two trap flaps that close and
// reopen, and the gunner with its two rail shots. Area flag 11 records the
// scene; on later visits switch, gate and flaps remove themselves.
//
// g_stage_vars[0]: 0 room set, 1 switch pressed, 2 switch down (boss
// and gunner out), 4 the boss has crashed. g_stage_reals[0]: the
// gunner's stop line.
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

constexpr int kSceneFlag = 11;
constexpr int kBossCode = 64 + 30;    // enemy code 94
constexpr int kGunnerCode = 64 + 31;  // enemy code 95

}  // namespace

// The floor switch.
void UpdateStage120EnemyKind33(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartSolidPlatform(e, 16.0, 16, 16, 16);
    e->y += 16;
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0.0;
    e->scratch_real[0] = 3.2;
    e->scratch_real[1] = 0.2;
    e->heading = 256;
    e->vx = e->vy = 0.0;
    e->draw_angle = 0;
    e->phase = 0;
    e->frame = 0;
    e->scratch_real[2] = e->x;
    e->scratch_real[3] = e->y + 32;
    g_stage_vars[0] = 0;
    if (IsAreaFlagSet(kSceneFlag)) e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  MoveLiftAlongHeading(e);
  if (e->phase == 0) {
    if (g_player.riding_enemy == e->slot) {
      e->phase = 1;
      g_input_mode = INPUT_MODE_SCRIPTED;
      g_stage_vars[0] = 1;
      RequestSound(SE_SWITCH);
      g_player.x = Approach(g_player.x, 2.0, e->x);
      return;
    }
  } else if (e->phase == 1) {
    e->speed = Approach(e->speed, 0.2, 3.2);
    if (e->y >= e->scratch_real[3]) {
      e->speed = 0.0;
      e->x = e->scratch_real[2];
      e->y = e->scratch_real[3];
      e->phase = 2;
      g_stage_vars[0] = 2;
      SpawnEnemy(kBossCode, 0, e->x + 128, -640.0, 0, e->cell_x, e->cell_y, 0, 0);
      SpawnEnemy(kGunnerCode, 0, 1088.0, 512.0, 0, e->cell_x, e->cell_y, 0, 0);
    }
  }
  if (g_input_mode == INPUT_MODE_SCRIPTED && g_stage_vars[0] >= 1)
    g_player.x = Approach(g_player.x, 2.0, e->x);  // held on the switch
  else if (g_stage_vars[0] == 4)
    e->state = ENEMY_STATE_FREE;
}

// The gate behind the entering player.
void UpdateStage120EnemyKind32(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    if (FreeIfFlagSet(e, kSceneFlag)) return;
    StartSolidPlatform(e, 64.0, 16, 64, 64);
    e->y += 16;
    e->scratch_real[1] = e->y;  // rest y
    e->frame = 0;
    g_input_mode = INPUT_MODE_SCRIPTED;
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0.0;
    e->heading = 256;
    e->vx = e->vy = 0.0;
    e->draw_angle = 0;
    e->anim_timer = 0;
    e->phase = -1;
    e->scratch_real[0] = e->scratch_real[1] - 128;  // top y
    e->y = e->scratch_real[0];
    RequestSound(SE_GATE_CLOSE);
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->x += e->vx;
  e->y += e->vy;
  switch (e->phase) {
    case -1:
      e->speed = 3.2;
      e->vx = CosAt(e->heading) * 3.2;
      e->vy = SinAt(e->heading) * 3.2;
      if (e->y >= e->scratch_real[1]) {
        e->y = e->scratch_real[1];
        e->phase = 0;
        g_input_mode = INPUT_MODE_PAD;
        e->speed = e->vx = e->vy = 0.0;
      }
      break;
    case 0:
      if (g_stage_vars[0] == 4) {  // up from the next frame
        e->heading = 768;
        e->phase = 1;
        SetAreaFlag(kSceneFlag);
        RequestSound(SE_GATE_OPEN);
      }
      break;
    case 1:
      e->speed = 1.6;
      e->vx = g_cos_table[768] * 1.6;
      e->vy = g_sin_table[768] * 1.6;
      if (e->y <= e->scratch_real[0]) {
        e->phase = 2;
        e->speed = e->vx = e->vy = 0.0;
      }
      break;
    default: break;
  }
  // the player lingering behind it too long after the switch went down
  if (AreaAimX() < e->x && g_stage_vars[0] >= 2) {
    e->anim_timer += 1;
    if (e->anim_timer > 292) e->state = ENEMY_STATE_KILLED;
  }
}

// A trap flap: closes while the scene runs and reopens 798 frames later; a
// flap placed facing 512 gives the controls back.
void UpdateStage120EnemyKind34(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 48.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    e->y += 16;
    if (FreeIfFlagSet(e, kSceneFlag)) return;
    e->heading = e->draw_angle;
    if (e->draw_angle == 512) {
      e->y -= 4;
      e->frame = 0;
    } else {
      e->y += 4;
      e->frame = 1;
    }
    e->phase = 0;
    e->anim_timer = 0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == 1) {
    e->heading = TurnToward(e->frame == 0 ? 512 : 0, e->heading, 16.0);
    if (e->draw_angle == 512) {
      g_input_mode = INPUT_MODE_PAD;
      g_player.hurt = 0;
    }
  } else if (g_stage_vars[0] >= 1 && g_stage_vars[0] <= 3) {
    e->heading = TurnToward(768, e->heading, 16.0);  // closes upward
    if (e->anim_timer == 0) e->anim_timer = 1;
  }
  if (e->anim_timer > 0) {
    e->anim_timer += 1;
    if (e->anim_timer == 800) e->phase = 1;
  }
  e->draw_angle = (short)(int)e->heading;
  if (g_input_mode == INPUT_MODE_SCRIPTED && g_stage_vars[0] >= 1) g_player.hurt = 1;
}

// The walking gunner: walks in, stops, fires twice and walks out.
void UpdateStage120EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->wake_margin_x = -1.0;
    e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = 640;
    e->half_width = 4;
    e->height_up = 16;
    e->height_down = 32;
    const double floor_y = FindFloorBelow(e->x, e->y);
    if (floor_y - e->y < 80)
      e->y = floor_y - 32;
    else
      e->airborne = 1;
    e->walk_dir = -1;
    InitFacingTowardPlayer(e);
    AddBackPart(e, 0, 32, 0, 0, 256, nullptr, 0);
    AddBackPart(e, 1, PART_KIND_EXHAUST, 16, -11, 160, nullptr, 90);
    AddFrontPartUnwrapped(e, 0, 32, 0, 0, 768, nullptr, 0);
    AddFrontPartUnwrapped(e, 1, 33, 3, -12, 0, nullptr, 0);
    g_stage_reals[0] = 736.0;
    e->phase = 0;
    e->scratch_real[0] = 0.0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  switch (e->phase) {
    case 0:
      if (e->x <= g_stage_reals[0]) {
        e->phase = 1;  // brakes from the next frame
      } else if (e->age > 355) {
        e->walk_dir = -1;
        e->scratch_real[0] = Approach(e->scratch_real[0], 0.8, 3.2);
      }
      break;
    case 1: e->scratch_real[0] = Approach(e->scratch_real[0], 0.8, 0.0); break;
    case 2: e->scratch_real[0] = 0.0; break;
    case 3:
      e->walk_dir = 1;
      e->scratch_real[0] = Approach(e->scratch_real[0], 0.8, 3.2);
      if (e->x > 1088) {
        e->state = ENEMY_STATE_FREE;
        return;
      }
      break;
    default: break;
  }
  WalkEnemyOnTerrain(16, 1, e->scratch_real[0], 3.2, 5.6, 64.0, 3.6, e);
  TurnEnemyFacing(e, 0, 1);
}

// The gunner's rail gun: shots at its ages 292 and 472, then it sends the
// gunner away.
void UpdateStage120PartKind33(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    p->state = PART_STATE_ACTIVE;
    p->aim_angle = 576.0;
    p->scratch_int[0] = p->scratch_int[1] = p->scratch_int[2] = 0;
    return;  // placed on the gunner from the next frame
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  MirrorPartAngles(p);
  owner->draw_angle = 0;
  if (owner->facing == 0 || owner->facing == 3) TiltOwnerTowardPartAngle(p);
  const double across = p->facing > 1 ? 6 : -6;
  const double mx = RotateOffsetX(p->x, 25, across, p->aim_angle);
  const double my = RotateOffsetY(p->y + p->center_dy, 25, across, p->aim_angle);
  if (p->scratch_short == 0 && (p->age == 292 || p->age == 472)) {
    p->scratch_short = 1;
    p->scratch_int[0] = 0;
  }
  if (p->scratch_short == 1) {
    if (p->scratch_int[0] == 0) {
      SpawnEnemyBullet(20, 1, 1, 0, 0, mx, my, 32.0, p->aim_angle, 64.0, 0.0);
      SpawnEnemyBullet(23, 1, 1, 0, 0, mx, my, 32.0, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
      p->scratch_int[1] += 1;
    }
    p->scratch_int[0] += 1;
    if (p->scratch_int[0] > 64) p->scratch_short = p->scratch_int[1] == 2 ? 2 : 0;
  }
  if (p->scratch_short == 2) {
    owner->phase = 2;  // the gunner stops
    if (p->aim_angle == 512.0) {
      p->scratch_int[1] = 3;
      p->scratch_short = 3;
    }
  }
  if (p->scratch_short == 3) {
    p->scratch_int[2] += 1;
    if (p->scratch_int[2] > 128) owner->phase = 3;  // and walks out
  }
  switch (p->scratch_int[1]) {
    case 0: p->aim_angle = TurnToward(576, p->aim_angle, 8.0); break;
    case 1: p->aim_angle = TurnToward(704, p->aim_angle, 0.8); break;
    case 2: p->aim_angle = TurnToward(512, p->aim_angle, 8.0); break;
    default: p->aim_angle = p->facing <= 1 ? 512.0 : 0.0; break;
  }
  p->draw_angle = p->facing <= 1 ? WrapAngleReal(p->aim_angle + 512) : WrapAngleReal(p->aim_angle);
}
