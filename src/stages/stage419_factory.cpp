// Stage 419: the factory room. Started at its first checkpoint it plays the
// arrival: the belt carries the player toward the presses, a guard shoots
// the switch that stops the machinery, walks off, and the view fades to
// black and back before the player gets control. Started anywhere else the
// room is still: belt and presses stopped, machines wrecked, no guard.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

// Per-room values of stage 419:
//   g_stage_vars[0]   arrival: -1 none or over, 0 running, 1 fading
//                            to black, 2 fading back
//   g_stage_vars[1]   switch: -1 not hit, 1 hit
//   g_stage_vars[2]   enemy slot of the press (-1 before it starts)
//   g_stage_vars[3]   1 while the belt pauses, 0 while it runs
//   g_stage_reals[0]  belt speed of this frame (px per frame), added
//                            to the x of the player and the loose objects

namespace {

int16_t& Arrival() { return g_stage_vars[0]; }
int16_t& SwitchHit() { return g_stage_vars[1]; }
int16_t& PressSlot() { return g_stage_vars[2]; }
int16_t& BeltPaused() { return g_stage_vars[3]; }
double& BeltSpeed() { return g_stage_reals[0]; }

constexpr double BELT_SPEED = 1.6;
constexpr int PRESS_CODE = 3 * 64 + 33;  // the column is a press of variant 1

// The scene's objects: always awake, neither touched nor shot, undamageable.
void InitSceneObject(Enemy* e, double size) {
  e->size = size;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->collision_mode = COLLISION_NONE;
  e->hp = -1;
  e->max_hp = -1;
  e->awake = 1;
}

// The press, or none while it has not published its slot.
Enemy* FindPress() {
  const int slot = PressSlot();
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return nullptr;
  Enemy* p = &g_enemies[slot];
  return p->state == ENEMY_STATE_FREE ? nullptr : p;
}

// --- guard -------------------------------------------------------------------

void SetGuardCircles(Enemy* e) {
  if (e->frame == 21 || e->frame == 22) {
    SetEnemyCircle(e, 0, 11, 0, -1);
    SetEnemyCircle(e, 1, 11, 0, 21);
    SetEnemyCircle(e, 2, 12, 21, -12);
  } else if (e->frame == 23) {
    SetEnemyCircle(e, 0, 13, -21, 19);
    SetEnemyCircle(e, 1, 11, 0, 21);
    SetEnemyCircle(e, 2, 11, 21, 21);
  } else {
    SetEnemyCircle(e, 0, 12, 0, -12);
    SetEnemyCircle(e, 1, 12, 0, 0);
    SetEnemyCircle(e, 2, 12, 0, 16);
  }
  e->hit_radius[3] = -1;
}

// Raises the gun, fires one shot, lowers it (Enemy.timer_a is the sub-step,
// Enemy.anim_timer its clock).
void GuardFires(Enemy* e, int u) {
  if (e->frame < 20 || e->frame > 23) {
    e->frame = 20;
    e->anim_timer = 1;
    e->timer_a = 1;
  }
  switch (e->timer_a) {
    case 1:
      if (e->anim_timer % 2 == 0) e->frame += 1;
      if (e->frame >= 23) {
        e->anim_timer = 1;
        e->timer_a = 2;
      }
      break;
    case 2:
      if (e->anim_timer == 32)
        SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 1, 0, 0, u == 3 ? e->x + 32.0 : e->x - 32.0,
                         e->y + 16.0, 9.6, e->facing >= 2 ? 0.0 : 512.0, 64.0, 0.0);
      if (e->anim_timer == 36) {
        e->anim_timer = 1;
        e->timer_a = 3;
      }
      break;
    default:
      if (e->anim_timer % 2 == 0) e->frame -= 1;
      if (e->frame < 20) {
        e->frame = 20;
        e->phase = 0;
      }
      break;
  }
}

void ActiveGuard(Enemy* e) {
  e->walk_dir = 0;
  double speed = 0.0;
  if (e->timer_b == 3) {  // leaving to the right
    e->walk_dir = 1;
    e->target_facing = 3;
    speed = 3.4;
    if (IsOffScreen(e->x, e->y, e->size, 1.0)) {
      e->state = ENEMY_STATE_FREE;
      Arrival() = 1;  // out of view: the fade begins
      return;
    }
  }
  WalkEnemyOnTerrain(16, 1, (e->facing == 0 || e->facing == 3) ? speed : 0.0, 3.2, 4.8, 64.0,
                     3.6, e);
  if (e->age % 2 == 0 && e->facing != e->target_facing)
    e->facing += e->facing < e->target_facing ? 1 : -1;
  const int u = AreaAimX() < e->x ? 0 : 3;
  if (e->facing == 1 || e->facing == 2) {
    e->frame = 3;
  } else if (e->phase == 0) {
    if (e->airborne) AnimateEnemyAirborne(e);
    else if (std::fabs(e->vx) >= 1.0) AnimateEnemyWalk(e, 4, 4, 15);
    else AnimateEnemyIdle(e, 1);
  }
  if (e->phase == 1) {
    e->target_facing = (int16_t)u;
    e->phase = 2;
  } else if (e->phase == 2) {
    if (e->facing == e->target_facing) e->phase = 3;
  } else if (e->phase == 3) {
    GuardFires(e, u);
  }
  SetGuardCircles(e);
  if (e->age == 600) {  // the shot order
    e->timer_b = 1;
    e->phase = 1;
    e->timer_b = 2;
  }
  if (e->age == 820 && e->timer_b == 2) e->timer_b = 3;
  e->anim_timer = (e->anim_timer + 1) % 0xFFFFFFF;
}

}  // namespace

void UpdateStage419EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      if (Arrival() == -1) {  // no guard without the arrival
        e->state = ENEMY_STATE_FREE;
        return;
      }
      e->size = 48.0;
      e->wake_margin_x = -1.0;
      e->wake_margin_y = -1.0;
      SetEnemyBox(e, 4, 16, 32);
      e->hp = 32;
      e->max_hp = 32;
      e->contact_damage = 0;
      e->frame = 0;
      SetGuardCircles(e);
      e->state = ENEMY_STATE_ACTIVE;
      SnapEnemyToFloor(1, 16.0, e);
      InitFacingTowardPlayer(e);
      AddFrontPartUnwrapped(e, 0, 30, 0, 0, 0, nullptr, 0);
      e->walk_dir = 0;
      e->timer_b = 0;
      return;
    case ENEMY_STATE_ACTIVE: ActiveGuard(e); return;
    case ENEMY_STATE_KILLED:
      // Shot down after all (the player's input is locked meanwhile, so it
      // should not happen): it ends the arrival as if it had walked off.
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      if (Arrival() == 0) Arrival() = 1;
      return;
    default: return;
  }
}

// The conveyor belt: runs 192 px, pauses 65 frames and jumps back, while
// the arrival runs; it carries the player by its speed.
void UpdateStage419EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    InitSceneObject(e, 32.0);
    e->state = ENEMY_STATE_ACTIVE;
    for (int i = 0; i < 20; ++i) AddFrontPartUnwrapped(e, i, 31, 64.0 * (i + 1), 0, 0, nullptr, 0);
    e->vx = BELT_SPEED;
    e->anim_timer = 0;
    e->phase = 0;
    e->vy = 0.0;
    e->x += 16.0;
    e->scratch_real[0] = e->x;
    e->scratch_real[1] = e->x + 192.0;
    BeltPaused() = 0;
    BeltSpeed() = BELT_SPEED;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (Arrival() == -1) {
    BeltSpeed() = 0.0;
    return;
  }
  if (SwitchHit() == 1) e->phase = 2;
  switch (e->phase) {
    case 0:
      BeltSpeed() = e->vx;
      e->x += e->vx;
      if (e->x >= e->scratch_real[1]) {
        e->x = e->scratch_real[1];
        e->anim_timer = 0;
        e->phase = 1;
        BeltPaused() = 1;
      }
      break;
    case 1:
      BeltSpeed() = 0.0;
      e->anim_timer += 1;
      if (e->anim_timer > 64) {
        e->x = e->scratch_real[0];  // the picture jumps back three segments
        e->phase = 0;
        BeltPaused() = 0;
      }
      break;
    default: BeltSpeed() = 0.0; break;
  }
  g_player.x += BeltSpeed();
}

// The arrival's controller: the message, the locked input, the fades.
void UpdateStage419EnemyKind32(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    Arrival() = -1;
    e->state = ENEMY_STATE_ACTIVE;
    if (g_progress.checkpoint_index != 0) return;  // no arrival
    Arrival() = 0;
    e->size = 0.0;
    e->wake_margin_x = -1.0;
    e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->frame = -1;
    SpawnEnemy(ENEMY_KIND_MESSAGE_SIGN, 0, 0.0, 0.0, 0, -1, -1, 0, 0);
    e->awake = 1;
    g_input_mode = INPUT_MODE_LOCKED;
    g_force_hardest_balance = 1;  // until the room is left
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (Arrival() == 1) {
    g_stage_exit_timer = -1;
    g_fade_alpha = g_fade_alpha + 8 > 255 ? 255 : g_fade_alpha + 8;
    if (g_fade_alpha == 255) Arrival() = 2;
  } else if (Arrival() == 2) {
    g_input_mode = INPUT_MODE_PAD;
    g_fade_alpha = g_fade_alpha - 8 < 0 ? 0 : g_fade_alpha - 8;
    if (g_fade_alpha == 0) {
      Arrival() = -1;
      g_stage_exit_timer = 0;
    }
  }
}

// A press (variant 0), dropping while the belt pauses, and its column
// (variant 1), which sits on it. Both are solid.
void UpdateStage419EnemyKind33(Enemy* e) {
  const bool column = e->frame == 1;
  if (e->state == ENEMY_STATE_NEW) {
    InitSceneObject(e, 48.0);
    if (!column) {
      SetEnemyBox(e, 64, 16, 16);
      PressSlot() = e->slot;
      e->x += 16.0;
      e->ref_x = e->x;
      e->ref_y = e->y;
      e->speed = 0.0;
      e->scratch_real[0] = e->y;  // low
      e->y -= 224.0;              // it starts raised
      e->scratch_real[1] = e->y;
      SpawnEnemy(PRESS_CODE, 1, 0.0, 0.0, 0, -1, -1, 0, 0);
      e->vx = 0.0;
      e->vy = 0.0;
    } else {
      const Enemy* press = FindPress();
      if (!press) {
        e->state = ENEMY_STATE_FREE;
        return;
      }
      SetEnemyBox(e, 16, 128, 128);
      e->x = press->x;
      e->y = press->y - 144.0;
      e->ref_x = e->x;
      e->ref_y = e->y;
    }
    e->state = ENEMY_STATE_ACTIVE;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    if (e->state == ENEMY_STATE_FREE) return;
    e->draw_angle = 0;
    e->phase = 0;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->ref_x = e->x;
  e->ref_y = e->y;
  if (column) {
    if (const Enemy* press = FindPress()) {
      e->x = press->x;
      e->y = press->y - 144.0;
    }
    SetEnemyBox(e, 16, 128, 128);
    return;
  }
  e->x += e->vx;
  e->y += e->vy;
  if (SwitchHit() == 1 && e->phase < 2) e->phase = 2;
  switch (e->phase) {
    case 0:  // up
      if (BeltPaused() == 1) e->vy = 6.4;
      if (e->y >= e->scratch_real[0]) {
        e->y = e->scratch_real[0];
        ShakeView(6);
        e->vy = 0.0;
        e->phase = 1;
      }
      break;
    case 1:  // down until the belt runs again
      if (BeltPaused() == 0) e->vy = Approach(e->vy, 0.8, -2.4);
      if (e->y <= e->scratch_real[1]) {
        e->y = e->scratch_real[1];
        e->vy = 0.0;
        e->phase = 0;
      }
      break;
    case 2:  // the switch was hit: wait, then rise for good
      e->vy = 0.0;
      e->anim_timer += 1;
      if (e->anim_timer > 64) e->phase = 3;
      break;
    case 3:
      e->vy = Approach(e->vy, 0.8, -2.4);
      if (e->y <= e->scratch_real[1]) {
        e->y = e->scratch_real[1];
        e->vy = 0.0;
        e->phase = 4;
      }
      break;
    default: break;
  }
}

// The switch: the guard's shot crossing its column presses it in.
void UpdateStage419EnemyKind34(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 16.0;
    e->wake_margin_x = -1.0;
    e->wake_margin_y = -1.0;
    SetEnemyBox(e, 13, 13, 13);
    e->hp = 9999;
    e->max_hp = 9999;
    e->collision_mode = COLLISION_SHOTS;
    SetEnemyCircle(e, 0, 15, 0, 0);
    SetEnemyCircle(e, 1, 7, -8, -8);
    SetEnemyCircle(e, 2, 7, -8, 8);
    SetEnemyCircle(e, 3, 7, 8, -8);
    SetEnemyCircle(e, 4, 7, 8, 8);
    e->hit_radius[5] = -1;
    e->awake = 1;
    e->state = ENEMY_STATE_ACTIVE;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    if (e->state == ENEMY_STATE_FREE) return;
    e->x -= 16.0 * CosAt(e->heading);  // 16 px back against its spawn direction
    e->y -= 16.0 * SinAt(e->heading);
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->frame = 0;
    e->scratch_real[0] = e->x;
    e->scratch_real[1] = e->y;
    e->scratch_real[2] = e->x - 8.0 * CosAt(e->draw_angle);
    e->scratch_real[3] = e->y - 8.0 * SinAt(e->draw_angle);
    e->phase = 0;
    AttachFrontPart(e, 0, 34, 0, 0, e->draw_angle, nullptr, 0);
    SwitchHit() = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->ref_x = e->x;
  e->ref_y = e->y;
  if (Arrival() == -1) {  // pressed in already
    e->x = e->scratch_real[2];
    e->y = e->scratch_real[3];
  }
  if (e->phase == 0) {
    bool hit = false;
    const int end = g_enemy_bullet_ends[1] < ENEMY_BULLET_POOL_SIZE ? g_enemy_bullet_ends[1]
                                                                     : ENEMY_BULLET_POOL_SIZE;
    for (int i = ENEMY_BULLET_HALF; i < end; ++i) {
      EnemyBullet& b = g_enemy_bullets[i];
      if (b.kind == BULLET_KIND_SMALL && b.state == BULLET_STATE_FLYING &&
          std::fabs(b.x - e->x) < 24.0) {
        b.state = BULLET_STATE_VANISHING;
        hit = true;
      }
    }
    if (hit) {
      e->phase = 1;
      SwitchHit() = 1;
      RequestSound(SE_SWITCH);
    }
  } else if (e->phase == 1) {
    e->phase = -1;
    e->speed = 0.0;
    e->frame = 1;
    e->x = e->scratch_real[2];
    e->y = e->scratch_real[3];
  }
  e->hp = e->max_hp;  // ordinary shots cannot break it
}

// A loose object riding the belt; a lowered press crushes it.
void UpdateStage419EnemyKind35(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    if (Arrival() == -1 && e->x < 704.0) {
      e->state = ENEMY_STATE_FREE;
      return;
    }
    InitSceneObject(e, 48.0);
    SetEnemyBox(e, 16, 4, 4);
    e->state = ENEMY_STATE_ACTIVE;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionSmall(1, 1, e->x, e->y);
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->x += BeltSpeed();
  if (const Enemy* press = FindPress()) {
    if (std::fabs(press->x - e->x) < press->half_width + e->half_width &&
        e->y - e->height_up <= press->y + press->height_down)
      e->state = ENEMY_STATE_KILLED;  // it bursts in the next frame
  }
  if (Arrival() == 2 && e->frame == 0) e->state = ENEMY_STATE_FREE;
}

// A machine that runs until the switch is hit, then is wrecked.
void UpdateStage419EnemyKind36(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    InitSceneObject(e, 32.0);
    e->state = ENEMY_STATE_ACTIVE;
    e->x += 16.0;
    e->y += 16.0;
    if (Arrival() == -1) {
      e->state = ENEMY_STATE_DYING;
      e->frame = 4;  // shown wrecked
    }
    return;
  }
  if (e->state == ENEMY_STATE_ACTIVE) {
    if (SwitchHit() == 1) {
      e->state = ENEMY_STATE_KILLED;
    } else if (e->age % 2 == 0) {
      e->frame += 1;
      if (e->frame > 3) e->frame = 0;
    }
  } else if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_FRONT);
    e->frame = 4;
    e->state = ENEMY_STATE_DYING;
  }
}

// The gear machine: three gears and nothing else.
void UpdateStage419EnemyKind37(Enemy* e) {
  if (e->state != ENEMY_STATE_NEW) return;
  InitSceneObject(e, 0.0);
  e->state = ENEMY_STATE_ACTIVE;
  e->x += 16.0;
  e->y += 16.0;
  AddFrontPartUnwrapped(e, 0, 33, -20, -16, 0, nullptr, 1);
  AddFrontPartUnwrapped(e, 1, 33, -16, 20, 0, nullptr, 1);
  AddFrontPartUnwrapped(e, 2, 33, 10, 0, 0, nullptr, 0);
}

// A gear: spins while the machinery runs; when the switch is hit it spins
// down over 16 frames.
void UpdateStage419PartKind33(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_real[0] = p->frame == 0 ? 3.2 : -6.4;
    if (Arrival() == -1) p->scratch_real[0] = 0.0;
    p->scratch_real[1] = p->scratch_real[0] / 16.0;
    return;
  }
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  if (SwitchHit() >= 1)
    p->scratch_real[0] = Approach(p->scratch_real[0], p->scratch_real[1], 0.0);
  p->draw_angle = WrapAngleReal(p->draw_angle + p->scratch_real[0]);
}
