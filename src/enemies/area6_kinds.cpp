// Enemy kinds of area 6, the base: the pod hatch, the hidden emitter and the
// wall turret that sinks into the wall and comes back; and its pod, gates,
// three-way gunner and ceiling walker, variants built from the routines of
// area 1 and of the standard gunner (area1_kinds.cpp, standard_walkers.cpp).
#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/generator_gate.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/stage_map.h"

namespace {

constexpr int POD_CODE = 145;  // band 2, kind 17

enum HatchPhase { HATCH_SHUT = 0, HATCH_OPENING = 1, HATCH_RELEASING = 2, HATCH_CLOSING = 3 };

}  // namespace

// ---------------------------------------------------------------------------
// Kind 20: pod hatch. It opens its doors, lets a pod (kind 17) out and
// closes again; the pod counts as placed from the hatch's cell, so a hatch
// has at most one pod out at a time.

void UpdateArea6EnemyKind20(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 112.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->touchable = 0;
    AddBackPart(e, 0, 20, 0, 0, 0, nullptr, 4);  // what lies behind the doors
    AddBackPart(e, 1, 20, 0, 0, 0, nullptr, 0);  // the doors
    e->timer_b = ScaleByDifficulty(320, BALANCE_INTERVAL_2);
    e->wake_margin_x = e->wake_margin_y = -1.0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  EnemyPart* behind = BackPart(e, 0);
  EnemyPart* doors = BackPart(e, 1);
  // One phase a frame: releasing and closing start their counts in the frame
  // after the phase before ends.
  switch (e->phase) {
    case HATCH_OPENING:
      e->anim_timer += 1;
      if (e->anim_timer % 3 == 0 && doors) doors->frame += 1;
      if (!doors || doors->frame >= 3) {
        e->phase = HATCH_RELEASING;
        e->anim_timer = 0;
      }
      break;
    case HATCH_RELEASING:
      e->anim_timer += 1;
      if (e->anim_timer == 16) {
        SpawnEnemy(POD_CODE, 0, e->x, e->y, 0, e->cell_x, e->cell_y, 1, 0);
        if (behind) behind->frame = 5;
      }
      if (e->anim_timer == 20) {
        e->phase = HATCH_CLOSING;
        e->anim_timer = 0;
      }
      break;
    case HATCH_CLOSING:
      e->anim_timer += 1;
      if (e->anim_timer % 3 == 0 && doors) doors->frame -= 1;
      if (!doors || doors->frame <= 0) {
        e->phase = HATCH_SHUT;
        if (behind) behind->frame = 4;
      }
      break;
    default:
      break;
  }
  const bool ready = g_player.death_counter == 0 && IsOffScreen(e->x, e->y, 2 * e->size, 1.0) == 0 &&
                     CellRespawnTimer(*e) <= 0;
  if (PeriodDue(e, e->timer_b)) {
    e->age = 0;
    if (ready) {
      e->phase = HATCH_OPENING;
      e->anim_timer = 0;
    }
  }
}

// ---------------------------------------------------------------------------
// Kind 24: hidden emitter. Invisible; it fires along its map direction every
// period, a non-zero variant first after half a period.

void UpdateArea6EnemyKind24(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->touchable = 0;
    e->anim_timer = e->frame;
    e->timer_a = ScaleByDifficulty(200, BALANCE_INTERVAL_2);  // fire period
    if (e->frame != 0) e->awake_timer = e->timer_a / 2;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->frame = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE || e->awake_timer < e->timer_a) return;
  e->awake_timer = 0;
  SpawnEnemyBullet(BULLET_KIND_AREA_A, 1, 0, 2, 0, RotateOffsetX(e->x, -17, 0, e->draw_angle),
                   RotateOffsetY(e->y, -17, 0, e->draw_angle), 2.0, e->draw_angle, -1.0, 0.0);
}

// ---------------------------------------------------------------------------
// Kind 27: wall turret with a gun (small) or a missile launcher (large) and a
// cover. Destroyed, it sinks 32 px back into the wall, waits, and rises again
// at full strength; it cannot be hit while hidden or rising.

void UpdateArea6EnemyKind27(Enemy* e) {
  const bool large = e->frame != 0;  // the spawn variant stays its picture
  const int full_hp = large ? 540 : 180;
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->hp = e->max_hp = full_hp;
    if (large)
      SetEnemyCircle(e, 0, 20, -15, 0);
    else
      SetEnemyCircle(e, 0, 16, -3, 0);
    e->size = large ? 32.0 : 16.0;
    AddBackPart(e, 0, 27, 0, 0, e->draw_angle, nullptr, large ? 2 : 0);
    AddFrontPartUnwrapped(e, 0, 27, 0, 0, e->draw_angle, nullptr, large ? 3 : 1);
    SetEnemyBox(e, 8, 16, 16);
    PlaceWallMountedBody(e, large ? 24 : 8);
    return;
  }
  switch (e->state) {
    case ENEMY_STATE_ACTIVE:
      if (e->phase == -1 && RiseOutOfWall(e)) e->phase = 0;
      return;
    case ENEMY_STATE_KILLED:
      SinkIntoWall(e, large);
      return;
    case ENEMY_STATE_DYING:  // hidden
      if (e->age >= ScaleByDifficulty(160, BALANCE_INTERVAL_1)) {
        e->hp = e->max_hp = full_hp;
        e->state = ENEMY_STATE_ACTIVE;
        e->collision_mode = COLLISION_NONE;
        e->phase = -1;
      }
      return;
    default: return;
  }
}

// ---------------------------------------------------------------------------
// Kind 17: the pod of area 1, released by a hatch

// Area 6 releases the pod from a hatch: it never sleeps.
void UpdateArea6EnemyKind17(Enemy* e) {
  const bool first = e->state == ENEMY_STATE_NEW;
  UpdateArea1EnemyKind17(e);
  if (first) e->wake_margin_x = e->wake_margin_y = -1.0;
}

// ---------------------------------------------------------------------------
// Kinds 22 and 26: gates that release standard enemies (area 1's large gate)

void UpdateArea6EnemyKind22(Enemy* e) { UpdateReleasingGate(e, e->kind, 1, kLargeGate, false); }

// Area 6's largest gate: standard kinds 1 and 3, or the area's three-way gunner.
void UpdateArea6EnemyKind26(Enemy* e) {
  static const GateVariants kLargestGate = {{6, 7, 8}, {1, 3, 25}};
  UpdateReleasingGate(e, 26, 2, kLargestGate, false);
}

// ---------------------------------------------------------------------------
// Kind 25: the standard gunner

// The gunner with a three-way spread and a quicker clock.
void UpdateArea6EnemyKind25(Enemy* e) { UpdateStandardEnemyKind1(e); }

// ---------------------------------------------------------------------------
// Kind 28: a ceiling walker on two jointed legs

// Area 6, kind 28: it walks along the ceiling to the point above the player,
// stops, opens its gun and sweeps five shots across the space below it.
void UpdateArea6EnemyKind28(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 48.0;
    e->hp = e->max_hp = 1024;
    SetEnemyCircle(e, 0, 42, 0, 0);
    SetEnemyBox(e, 4, 72, 16);
    SnapEnemyToCeiling(256, e);
    if (e->state == ENEMY_STATE_FREE) return;
    InitFacingTowardPlayer(e);
    e->facing = 0;
    AddCeilingLegs(e, true, 28, 24, 18, 48);
    AddCeilingLegs(e, false, 28, 24, 18, 48);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) {
    CeilingWalkerDeath(e, true);
    return;
  }
  e->ref_x = ChooseStandoffX(e->x, e->ref_x, 0, AreaAimX(), 16, 0);
  e->walk_dir = ChooseWalkDirection(e, 0, e->ref_x, 4.0);
  e->facing = 0;  // never mirrored
  double speed = 4.8;
  if (g_player.death_counter == 0 && IsOffScreen(e->x, e->y, 32, 1.0) == 0) {
    if (e->awake_timer >= ScaleByDifficulty(140, BALANCE_INTERVAL_0)) {
      e->awake_timer = 0;
      e->phase = 1;
      e->anim_timer = 0;  // shots of the volley
      const bool right = AreaSideX() >= e->x;
      e->timer_a = right ? 64 : -64;    // the sweep's step
      e->timer_b = right ? 128 : 384;   // the next shot's angle
    }
  } else {
    e->awake_timer -= 1;  // the clock is held
  }
  if (e->phase > 0) {
    e->phase += 1;
    e->awake_timer = 0;
    if (e->phase % 3 == 0 && e->frame < 3) e->frame += 1;  // the gun opens
    if (e->phase >= 16 && e->phase % 3 == 0) {
      if (e->anim_timer < 5) {
        SpawnEnemyBullet(BULLET_KIND_AREA_B, 1, 0, 0, (int16_t)e->anim_timer, e->x, e->y + 31, 5.6, e->timer_b,
                         256.0, 0.0);
        e->timer_b += e->timer_a;
      }
      e->anim_timer += 1;
      if (e->anim_timer >= 5) e->phase = 0;
    }
  }
  if (e->phase > 0)
    speed = 0.0;
  else if (e->frame > 0)
    e->frame -= 1;  // the gun closes
  WalkEnemyOnTerrain(64, -1, speed, 0.1, 0, 0, 999, e);
  ApplyHazardsToEnemy(e);
}
