// The standard emplacements: enemy kind 6 (gun mount and missile pod) and
// enemy kind 9 (wall emitters that retract when destroyed and come out
// again). Their weapons are parts of kinds 6 and 9 (standard part kinds);
// the bodies only start, pace or release them.
#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/missiles.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/sweep.h"
#include "world/terrain.h"

namespace {

// ---------------------------------------------------------------------------
// Gun mount (kind 6, variant 0): a base whose gun aims and fires by itself.

void UpdateGunMount(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->state = ENEMY_STATE_ACTIVE;
      e->hp = e->max_hp = 90;
      SetEnemyCircle(e, 0, 14, -2, 0);
      e->size = 16.0;
      SetEnemyBox(e, 8, 16, 16);
      AttachBackPart(e, 0, 6, 0.0, 0.0, e->draw_angle, nullptr, 0);
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(0, 0, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Missile pod (kind 6, variant 1): opens its two launcher lids, throws a
// fan of grenade pairs that closes in toward straight up, shuts again; it
// falls when the cell below its own map cell loses its floor.

enum PodPhase { POD_WAITING = 0, POD_OPENING = 1, POD_FIRING = 2, POD_CLOSING = 3 };

void UpdateMissilePod(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->hp = e->max_hp = 750;
      e->state = ENEMY_STATE_ACTIVE;
      SetEnemyCircle(e, 0, 18, -32, -28);
      SetEnemyCircle(e, 1, 18, 32, -28);
      SetEnemyCircle(e, 2, 33, 0, 15);
      e->size = 64.0;
      e->x += 16.0;
      e->y -= 32.0;
      SetEnemyBox(e, 8, 16, 16);
      AttachFrontPart(e, 0, 6, -32.0, -41.0, 0, nullptr, 3);
      AttachFrontPart(e, 1, 6, 32.0, -41.0, 0, nullptr, 3);
      e->anim_timer = 0;
      e->timer_a = 0;
      e->timer_b = 0;
      e->timer_c = 0;
      break;
    case ENEMY_STATE_ACTIVE: {
      // support
      if (e->timer_c == 0 &&
          NormalizeTerrainCode(GetTerrainCode(e->cell_x, e->cell_y + 1)) == 0)
        e->timer_c = 1;
      if (e->timer_c == 1) {
        e->vy += 0.16;  // no limit
        const short r = MoveWithCollision(&e->x, &e->y, nullptr, e->half_width, e->height_up,
                                          e->height_down, 0, COLLIDE_MIRROR, e->x, e->y + e->vy,
                                          33.0);
        if (r >= 0) e->state = ENEMY_STATE_KILLED;  // landed on something
      }

      // trigger
      if (PlayerAlive() && !IsOffScreen(e->x, e->y, e->size, 1.0)) {
        const int base =
            QuickSlot(e) ? (g_difficulty < DIFFICULTY_INSANE ? 48 : 64) : 96;
        if (e->awake_timer >= Interval(base)) {
          e->scratch_real[0] = 168.0;
          e->awake_timer = 0;
          e->phase = POD_OPENING;
          e->anim_timer = 0;
          e->timer_a = 0;
          e->timer_b = 0;
        }
      } else {
        e->awake_timer -= 1;  // hold the clock
      }
      if (e->phase > 0) e->awake_timer = 0;

      // One phase a frame (the trigger's frame already opens): the firing and
      // closing counts start in the frame after the phase before ends.
      switch (e->phase) {
        case POD_OPENING:
          e->anim_timer += 1;
          if (e->anim_timer % 4 == 0) e->timer_a += 1;
          if (e->timer_a == 3) {
            e->phase = POD_FIRING;
            e->anim_timer = 0;
          }
          break;
        case POD_FIRING:
          e->anim_timer += 1;
          if (e->anim_timer > 8 && e->anim_timer % Interval(16) != 0) {
            // on EASY and NORMAL only the odd steps throw
            if (!(g_difficulty <= DIFFICULTY_NORMAL && e->timer_b % 2 == 0)) {
              const int spread = TruncToIntWrap(e->scratch_real[0]);
              const EnemyPart* l0 = ListedPart(e, true, 0);
              const EnemyPart* l1 = ListedPart(e, true, 1);
              const double x0 = l0 ? l0->x : e->x, y0 = l0 ? l0->y : e->y;
              const double x1 = l1 ? l1->x : e->x, y1 = l1 ? l1->y : e->y;
              SpawnMissile(MISSILE_KIND_GRENADE, 0, x0, y0, (double)(768 - spread));
              SpawnMissile(MISSILE_KIND_GRENADE, 0, x1, y1, (double)(768 + spread));
            }
            e->timer_b += 1;
            e->scratch_real[0] -= 24.0;
          }
          if (e->timer_b >= 8) {
            e->phase = POD_CLOSING;
            e->anim_timer = 0;
          }
          break;
        case POD_CLOSING:
          e->anim_timer += 1;
          if (e->anim_timer > 4 && e->anim_timer % 4 == 0) e->timer_a -= 1;
          if (e->timer_a == 0) e->phase = POD_WAITING;
          break;
        default:
          break;
      }
      for (int i = 0; i < 2; ++i) {
        EnemyPart* lid = ListedPart(e, true, i);
        if (lid != nullptr) lid->frame = e->timer_a + 3;
      }
      break;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
      e->state = ENEMY_STATE_FREE;
      DropPickups(2, 0, 0, e->x, e->y);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Wall emitters (kind 9): variant 0 the small emitter with one aiming gun,
// any other variant the large one with two sweeping guns. The guns follow
// the emitter's state, so they hide and come back with it.

enum EmitterPhase { EMITTER_EMERGING = -1, EMITTER_DEPLOYED = 0 };

int EmitterMaxHp(int large) { return large ? 270 : 90; }

void UpdateWallEmitter(Enemy* e) {
  const int large = e->frame != 0;
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->hp = e->max_hp = EmitterMaxHp(large);
      if (large)
        SetEnemyCircle(e, 0, 19, -13, 0);
      else
        SetEnemyCircle(e, 0, 14, -2, 0);
      SetEnemyBox(e, 8, 16, 16);
      e->size = large ? 32.0 : 16.0;
      const int a = e->draw_angle;
      if (large) {
        AttachBackPart(e, 0, 9, 0.0, -8.0, a, nullptr, 2);
        AttachBackPart(e, 1, 9, 0.0, 8.0, a, nullptr, 2);
        AttachFrontPart(e, 0, 9, 0.0, 0.0, a, nullptr, 3);
      } else {
        AttachBackPart(e, 0, 9, 0.0, 0.0, a, nullptr, 0);
        AttachFrontPart(e, 0, 9, 0.0, 0.0, a, nullptr, 1);
      }
      // pushed out of the wall along the spawn direction; the hiding place
      // lies behind it
      PlaceWallMountedBody(e, large ? 24.0 : 8.0);
      e->phase = EMITTER_DEPLOYED;
      break;
    }
    case ENEMY_STATE_ACTIVE:
      if (e->phase == EMITTER_EMERGING) {
        if (RiseOutOfWall(e)) e->phase = EMITTER_DEPLOYED;  // can be shot again
        e->awake_timer = 0;
      } else if (e->phase == EMITTER_DEPLOYED) {
        const int ok = PlayerAlive() && !IsOffScreen(e->x, e->y, 32.0, 1.0);
        if (!ok) e->awake_timer -= 1;
        e->anim_timer = 0;
        const int base =
            QuickSlot(e) ? (g_difficulty == DIFFICULTY_INSANE ? 24 : 16) : 32;
        if (ok && e->awake_timer >= Interval(base)) {
          e->anim_timer = 1;  // the guns fire in this frame
          e->awake_timer = 0;
        }
      }
      break;
    case ENEMY_STATE_KILLED:
      SinkIntoWall(e, large);
      break;
    case ENEMY_STATE_DYING:  // hidden in the wall
      if (e->age >= ScaleByDifficulty(160, BALANCE_INTERVAL_1)) {
        e->hp = e->max_hp = EmitterMaxHp(large);
        e->state = ENEMY_STATE_ACTIVE;
        e->collision_mode = COLLISION_NONE;  // not shot or touched until it is out
        e->phase = EMITTER_EMERGING;
        e->anim_timer = 0;
        e->awake_timer = 0;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void UpdateStandardEnemyKind6(Enemy* enemy) {
  switch (enemy->frame) {
    case 0:
      UpdateGunMount(enemy);
      break;
    case 1:
      UpdateMissilePod(enemy);
      break;
    case 2:
    case 3:
    case 6:
    case 7:
      // removed at once
      if (enemy->state == ENEMY_STATE_NEW) enemy->state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

void UpdateStandardEnemyKind9(Enemy* enemy) { UpdateWallEmitter(enemy); }
