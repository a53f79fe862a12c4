// The standard heavy walkers: the six-legged tank with its missile turret
// (enemy kind 10, part kind 10) and the two-legged mech with a sweep gun or
// a laser (enemy kind 11, part kind 11). The leg mechanics are the leg
// operations; these routines set the legs up and react to them.
#include <cmath>
#include <cstdint>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/leg_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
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

constexpr double NOT_PLANTED = -999999.0;

int MidTurn(int facing) { return facing == 1 || facing == 2; }

// A back-list part is drawn darker; the legs tell near from far by it.
int IsBackListPart(const EnemyPart* p) { return p->brightness < 255; }

// Stands the body on the floor below it: refused (state 0) when the floor
// is too far down, the gap measured from drop px below the body's y (not
// from its box, as PlaceBoxOnFloor does). Returns 1 when it stands.
int PlaceDropOnFloor(Enemy* e, double drop, double limit) {
  const double f = FindFloorBelow(e->x, e->y);
  if ((f - drop) - (e->y + drop) < limit) {
    e->y = f - drop;
    return 1;
  }
  e->state = ENEMY_STATE_FREE;
  return 0;
}

// One list entry of a walker's parts.
struct PartRecipe {
  int8_t front;
  int8_t index;
  int16_t offset_x;
  int16_t offset_y;
  int16_t angle;
  int8_t parent;  // index in the same list, -1 none
  int8_t variant;
};

// Creates the parts in order; a part record that cannot be had sets the
// body's state to 0, the remaining parts are still requested.
void BuildParts(Enemy* e, int kind, const PartRecipe* recipes, int count, int variant_base) {
  for (int i = 0; i < count; ++i) {
    const PartRecipe& r = recipes[i];
    EnemyPart* parent = r.parent >= 0 ? ListedPart(e, r.front, r.parent) : nullptr;
    if (r.front)
      AttachFrontPart(e, r.index, (int16_t)kind, r.offset_x, r.offset_y, r.angle, parent,
                      (int16_t)(variant_base + r.variant));
    else
      AttachBackPart(e, r.index, (int16_t)kind, r.offset_x, r.offset_y, r.angle, parent,
                     (int16_t)(variant_base + r.variant));
  }
}

// The falling corpse of both bodies: a medium or large blast has gone off,
// it drops with debris and explodes where it lands. Returns 1 on landing.
int FallAsCorpse(Enemy* e) {
  const uint8_t was_airborne = e->airborne;
  ApplyEnemyGravity(e);
  if (was_airborne && !e->airborne) {
    SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_BACK);
    DropPickups(3, 0, 0, e->x, e->y - 32.0);
    return 1;
  }
  if (e->age % 16 == 0) {
    const int d = GameRand() % 1024;
    const int a = GameRand() % 1024;
    SpawnEffect(e->x, e->y, (short)a, 0.8, 1.0, EFFECT_LAYER_BACK, EFFECT_DEBRIS_L, (short)d);
  }
  return 0;
}

// ---------------------------------------------------------------------------
// Six-legged tank

// Side legs (0-5: thighs, shins, feet), middle legs (6-8) and the turret (9).
const PartRecipe kTankParts[] = {
    {0, 0, -16, 40, 256, -1, 0}, {0, 1, 0, 0, 256, 0, 2},   {0, 2, -56, 0, 256, 1, 4},
    {0, 3, 16, 40, 512, -1, 1},  {0, 4, 0, 0, 512, 3, 3},   {0, 5, 56, 0, 512, 4, 5},
    {0, 6, 0, 40, 768, -1, 6},   {0, 7, 0, 0, 768, 6, 7},   {0, 8, 0, 0, 768, 7, 8},
    {1, 0, -16, 40, 768, -1, 0}, {1, 1, 0, 0, 768, 0, 2},   {1, 2, -56, 0, 768, 1, 4},
    {1, 3, 16, 40, 0, -1, 1},    {1, 4, 0, 0, 0, 3, 3},     {1, 5, 56, 0, 0, 4, 5},
    {1, 6, 0, 40, 256, -1, 6},   {1, 7, 0, 0, 256, 6, 7},   {1, 8, 0, 0, 256, 7, 8},
    {1, 9, 0, -20, 0, -1, 9},
};

constexpr int TANK_TURRET_INDEX = 9;  // in the front list

int TankTurretBusy(Enemy* e) {
  const EnemyPart* turret = ListedPart(e, 1, TANK_TURRET_INDEX);
  return turret != nullptr && turret->scratch_short > 0;
}

void UpdateTank(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 64.0;
      e->hp = e->max_hp = 1600;
      SetEnemyCircle(e, 0, 25, 27, 9);
      SetEnemyCircle(e, 1, 25, -27, 9);
      SetEnemyCircle(e, 2, 33, 0, 3);
      e->half_width = 4;
      e->height_up = 16;
      e->height_down = 116;
      if (!PlaceDropOnFloor(e, 116.0, 256.0)) break;
      InitFacingTowardPlayer(e);
      e->facing = 0;  // never mirrored
      BuildParts(e, 10, kTankParts, (int)(sizeof(kTankParts) / sizeof(kTankParts[0])), 0);
      break;
    case ENEMY_STATE_ACTIVE: {
      // standoff 352 px on the tank's side of the player, kept 16 px inside
      // the view; small player movements are ignored
      double target;
      if (e->x <= g_player.x + g_player.hit_offset_x[0]) {
        target = AreaAimX() - 352.0;
        if (target < 16.0 - g_camera.x) target = 16.0 - g_camera.x;
      } else {
        target = AreaAimX() + 352.0;
        if (target > 880.0 - g_camera.x) target = 880.0 - g_camera.x;
      }
      if (std::fabs(target - e->ref_x) >= 64.0) e->ref_x = target;

      int dir;
      if (std::fabs(e->x - e->ref_x) <= 4.0)
        dir = 0;
      else
        dir = e->ref_x < e->x ? -1 : 1;
      if (e->blocked_dir != 0) {
        if (dir == e->blocked_dir) dir = 0;
        if (e->blocked_dir * dir < 0) e->blocked_dir = 0;
      }
      e->walk_dir = (int16_t)dir;

      e->facing = 0;
      const double speed = TankTurretBusy(e) ? 0.0 : 3.5;
      WalkEnemyOnTerrain(96, 1, speed, 0.1, 0.0, 0.0, 999.0, e);
      break;
    }
    case ENEMY_STATE_KILLED:
      e->vy = 0.0;
      e->state = ENEMY_STATE_DYING;
      e->y += e->center_dy;
      e->center_dy = 0;
      e->airborne = 1;
      e->height_down = 0;
      e->age = 0;
      SpawnExplosionMedium(1, 1, e->x, e->y);
      break;
    case ENEMY_STATE_DYING:
      if (FallAsCorpse(e)) e->state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

// The turret: opens its hatch and sends five homing missiles straight up.
void UpdateTankTurret(EnemyPart* p) {
  Enemy* owner = p->owner;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 32.0;
      p->state = PART_STATE_ACTIVE;
      break;
    case PART_STATE_ACTIVE:
      p->facing = owner->facing;
      PlacePartOnOwner(p);
      ApplyPartSwayAndRecoil(0, p);
      if (PlayerAlive() && !IsOffScreen(p->x, p->y, 32.0, 1.0)) {
        if (p->timer >= Interval(80)) {
          p->timer = 0;
          p->scratch_short = 1;
          p->scratch_int[0] = 0;
          p->scratch_int[1] = -12;  // x offset of the next missile
        }
      } else {
        p->timer -= 1;  // hold
      }
      if (p->scratch_short > 0) {
        p->scratch_short = (int16_t)(p->scratch_short + 1);
        p->timer = 0;
        if (p->scratch_short % 4 == 0) {
          if (p->frame < 12) p->frame += 1;
          if (p->frame == 12) {
            p->scratch_int[0] += 1;
            if (p->scratch_int[0] >= 4 && p->scratch_int[0] % 4 == 0) {
              if (p->scratch_int[1] <= 12) {
                SpawnMissile(MISSILE_KIND_HOMING, 0, p->x + p->scratch_int[1], p->y, 768.0);
                p->scratch_int[1] += 6;
              }
              if (p->scratch_int[1] > 12) {
                p->scratch_short = 0;
                p->scratch_int[0] = 0;
              }
            }
          }
        }
      } else if (p->frame > 9) {  // the hatch closes
        p->scratch_int[0] += 1;
        if (p->scratch_int[0] % 4 == 0) p->frame -= 1;
      }
      break;
    default:
      if (p->state >= PART_STATE_DYING) p->state = PART_STATE_FREE;
      break;
  }
}

// The middle legs stomp; s is the segment (0 thigh, 1 shin, 2 foot).
void UpdateTankMiddleLeg(EnemyPart* p, int s) {
  Enemy* owner = p->owner;
  switch (p->state) {
    case PART_STATE_NEW:
      p->state = PART_STATE_ACTIVE;
      p->collision_mode = COLLISION_NONE;
      if (!IsBackListPart(p)) p->separate_target = 0;
      if (s == 0) {
        p->scratch_int[0] = 45;  // thigh length
      } else if (s == 1) {
        p->offset_x = p->parent ? p->parent->scratch_int[0] : 0;
        p->scratch_real[0] = 0.0;
        p->scratch_real[1] = 0.0;
      } else {
        p->scratch_real[0] = NOT_PLANTED;
        p->scratch_real[1] = NOT_PLANTED;
        p->scratch_real[2] = 54.0;
      }
      p->size = 64.0;
      p->swing_angle = TruncToShortWrap(p->draw_angle);
      break;
    case PART_STATE_ACTIVE:
      UpdateStompLegPart(p, owner);
      break;
    case PART_STATE_DYING:
      p->state = 4;
      break;
    case 4:
      if (s == 0) {
        PlacePartOnOwnerUnmirrored(p);
        p->draw_angle = TurnToward(768.0, p->draw_angle, 1.0);
      } else if (s == 1) {
        PlacePartOnParentUnmirrored(p);
        p->draw_angle = TurnToward(256.0, p->draw_angle, 1.0);
      } else {
        SpawnExplosionSmall(0, 0, p->x, p->y + 40.0);
        SpawnExplosionSmall(0, 0, p->x, p->y + 80.0);
        p->state = PART_STATE_FREE;
      }
      break;
    default:
      break;
  }
}

// Side legs: frames 0 and 1 thighs, 2 and 3 shins, 4 and 5 feet (even the
// first leg, odd the second).
void UpdateTankSideLeg(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 0;  // shots damage the body
    if (p->frame <= 1) {
      p->scratch_real[0] = 0.0;
      p->scratch_real[1] = 0.0;
      p->scratch_int[0] = 45;
      p->scratch_int[1] = 45;
    } else if (p->frame <= 3) {
      p->offset_x = p->parent ? p->parent->scratch_int[0] : 0;
      p->scratch_real[0] = 0.0;
      p->scratch_real[1] = 0.0;
    } else {
      const int side = p->frame == 4 ? -1 : 1;
      SetPartCircle(p, 0, 16, 0, 0);
      SetPartCircle(p, 1, 12, 29, 2 * side);
      SetPartCircle(p, 2, 7, 47, 6 * side);
      p->scratch_real[0] = NOT_PLANTED;
      p->scratch_real[1] = NOT_PLANTED;
      p->scratch_int[0] = 54;
      p->scratch_int[1] = 54;
      p->scratch_real[2] = 54.0;
      p->scratch_int[2] = -1;
      p->scratch_int[3] = -1;
      p->scratch_short = 0;
    }
    p->size = 64.0;
    p->swing_angle = TruncToShortWrap(p->draw_angle);
    return;
  }
  if (p->state < PART_STATE_ACTIVE) return;

  const int16_t lift_before = p->lift;
  UpdateJointedLegPart(28, p, owner, 64.0, 24.0, 16.0, 1, 4.0);
  const int foot = p->frame == 4 || p->frame == 5;
  if (foot && !IsBackListPart(p) && p->age > 2) {
    if (owner->airborne == 0 && owner->was_airborne == 1) owner->hold_timer = 16;
    if (lift_before > 0 && p->lift == 0) RequestSound(SE_ENEMY_WALK1);
  }
  if (p->frame == 4 && IsBackListPart(p)) {
    // the body bobs with the rear foot's step
    owner->center_dy = (int16_t)((int)std::fabs(16.0 * CosAt(p->swing_angle)) +
                                 owner->hold_timer / 4);
  }
  if (p->state == PART_STATE_DYING) p->state = 4;  // the leg topples from now on
}

// ---------------------------------------------------------------------------
// Two-legged mech. Enemy.timer_b holds the spawn variant (0 sweep gun, else
// laser); the body's picture is the turn frame plus it.

enum MechPartFrame { MECH_SWEEP_GUN = 3, MECH_LASER = 7 };

// Legs (thigh, shin, foot) in both lists, then the gun.
const PartRecipe kMechParts[] = {
    {0, 0, 0, 0, 256, -1, 0}, {0, 1, 0, 0, 256, 0, 1},   {0, 2, 0, 0, 256, 1, 2},
    {1, 0, 0, 0, 768, -1, 0}, {1, 1, 0, 0, 768, 0, 1},   {1, 2, 0, 0, 768, 1, 2},
    {1, 3, 47, -73, 0, -1, 3},
};

constexpr int MECH_FOOT_INDEX = 2;  // in both lists
constexpr int MECH_GUN_INDEX = 3;   // in the front list

void UpdateMech(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      const int v = e->frame != 0 ? 4 : 0;
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 96.0;
      e->hp = e->max_hp = 1800;
      SetEnemyCircle(e, 0, 25, -28, -40);
      SetEnemyCircle(e, 1, 29, 25, -50);
      SetEnemyCircle(e, 2, 22, 0, -8);
      e->half_width = 4;
      e->height_up = 16;
      e->height_down = 128;
      if (!PlaceDropOnFloor(e, 128.0, 256.0)) break;
      InitFacingTowardPlayer(e);
      e->timer_b = e->frame;
      BuildParts(e, 11, kMechParts, (int)(sizeof(kMechParts) / sizeof(kMechParts[0])), v);
      e->anim_timer = 1;
      e->timer_a = 0;
      break;
    }
    case ENEMY_STATE_ACTIVE: {
      if (e->timer_b > 0) e->frame = (int16_t)(e->frame - e->timer_b);
      e->ref_x = ChooseStandoffX(e->x, e->ref_x, SlotSpreadDistance(416.0, e->slot), AreaAimX(), 64, 0);

      EnemyPart* rear_foot = ListedPart(e, 0, MECH_FOOT_INDEX);
      EnemyPart* front_foot = ListedPart(e, 1, MECH_FOOT_INDEX);
      EnemyPart* gun = ListedPart(e, 1, MECH_GUN_INDEX);
      const int gun_busy = gun != nullptr && gun->scratch_short > 0;

      // the walking decision is changed only while the rear foot rests
      int decided = 0;
      if (rear_foot != nullptr && rear_foot->scratch_int[0] == 1) {
        decided = 1;
        if (std::fabs(e->ref_x - e->x) < 64.0) e->ref_x = e->x;
        int dir = ChooseWalkDirection(e, 1, e->ref_x, 4.0);
        // with the player behind it, it keeps walking the way it faces
        if (e->facing <= 1 && AreaAimX() > e->x) dir = -1;
        if (e->facing >= 2 && AreaAimX() < e->x) dir = 1;
        if (e->backoff * dir > 0) dir = -dir;
        e->walk_dir = (int16_t)dir;
        rear_foot->scratch_int[1] = dir;
      } else {
        int dir = rear_foot != nullptr ? rear_foot->scratch_int[1] : 0;
        if (dir == 0) dir = e->ref_x < e->x ? -1 : 1;
        e->walk_dir = (int16_t)dir;
      }

      TurnEnemyFacing6(e, !gun_busy && !e->airborne && e->ground_angle == 0 && decided, 0);

      double speed;
      const int feet_busy = (front_foot ? front_foot->scratch_short : 0) +
                                (rear_foot ? rear_foot->scratch_short : 0) >
                            0;
      if (decided && gun_busy) {
        speed = 0.0;
        e->can_sleep = 0;
      } else if (decided && feet_busy) {
        speed = 0.0;
        e->can_sleep = 1;
      } else {
        speed = 4.1;
        e->can_sleep = 0;
      }
      WalkEnemyOnTerrain(96, 1, speed, speed == 0.0 ? 999.0 : 0.1, 0.0, 0.0, 999.0, e);
      e->frame = (int16_t)(e->frame + e->timer_b);
      break;
    }
    case ENEMY_STATE_KILLED:
      e->vy = 0.0;
      e->state = ENEMY_STATE_DYING;
      e->airborne = 1;
      e->height_down = 0;
      e->age = 0;
      e->y += e->center_dy;
      e->center_dy = 0;
      ResetEnemyTurn(e);
      // keep the picture of its own variant while it falls
      e->frame = (int16_t)(e->frame + e->timer_b);
      SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
      break;
    case ENEMY_STATE_DYING:
      if (FallAsCorpse(e)) e->state = ENEMY_STATE_FADING;
      break;
    case ENEMY_STATE_FADING:
      e->state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

// Shared placement of both guns.
void PlaceMechGun(EnemyPart* p) {
  p->facing = p->owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
}

double LevelAngle(const EnemyPart* p) { return p->facing > 1 ? 0.0 : 512.0; }

void SetGunDrawAngle(EnemyPart* p) {
  p->draw_angle = WrapAngleReal(p->aim_angle + (p->facing > 1 ? 0.0 : 512.0));
}

// A destroyed gun: three blasts along its barrel, one rand draw each.
void ExplodeMechGun(EnemyPart* p) {
  const double along[3] = {80.0, 40.0, 0.0};
  for (double d : along) {
    const int r = GameRand() % 1024;
    SpawnEffect(RotateOffsetX(p->x, d, 0.0, p->aim_angle), RotateOffsetY(p->y, d, 0.0, p->aim_angle),
                (short)r, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_M, 0);
  }
  p->state = PART_STATE_FREE;
}

// The sweep gun fires five shots from level down to 160 steps below it,
// only while the mech stands.
void UpdateMechSweepGun(EnemyPart* p) {
  Enemy* owner = p->owner;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 96.0;
      p->state = PART_STATE_ACTIVE;
      p->aim_angle = owner->facing > 1 ? 0.0 : 512.0;
      p->timer = Interval(56) / 2;  // the first sweep after half an interval
      p->scratch_real[0] = DivideByDifficulty(3.2, BALANCE_INTERVAL_1);  // step
      p->scratch_real[1] = 0.0;  // offset
      p->scratch_real[2] = 0.0;  // next firing offset
      break;
    case PART_STATE_ACTIVE: {
      PlaceMechGun(p);
      const double base = LevelAngle(p);
      const double pivot_y = p->y + p->center_dy;
      const short a = GetAngleTo(p->x, pivot_y, AreaAimX(), AreaAimY());
      const double mx = RotateOffsetX(p->x, 38.0, 0.0, p->aim_angle);
      const double my = RotateOffsetY(pivot_y, 38.0, 0.0, p->aim_angle);
      if (PlayerAlive() && owner->vx == 0.0 && !MidTurn(p->facing) &&
          !IsOffScreen(mx, my, 16.0, 1.0) && !IsLineToPlayerBlocked(a, mx, my)) {
        if (p->timer >= Interval(56)) {
          p->scratch_real[1] = 0.0;
          p->scratch_real[2] = 0.0;
          p->timer = 0;
          p->scratch_short = 1;
        }
      } else {
        p->timer -= 1;  // hold
      }
      if (p->scratch_short > 0) {
        p->timer = 0;
        p->aim_angle = WrapAngleReal(p->scratch_real[1] + base);
        if (p->scratch_real[1] == p->scratch_real[2]) {
          SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 4.8, p->aim_angle, 256.0,
                           0.0);
          p->recoil = 6.0;
          if (std::fabs(p->scratch_real[2]) >= 128.0) p->scratch_short = 0;
          p->scratch_real[2] = owner->facing > 1 ? p->scratch_real[1] + 40.0
                                                 : p->scratch_real[1] - 40.0;
        }
        p->scratch_real[1] = Approach(p->scratch_real[1], p->scratch_real[0], p->scratch_real[2]);
      } else {
        // back to level from the frame after the last shot
        p->aim_angle = TurnToward(base, p->aim_angle, 6.4);
      }
      SetGunDrawAngle(p);
      break;
    }
    case PART_STATE_DYING:
      ExplodeMechGun(p);
      break;
    default:
      break;
  }
}

// The laser: a 100-frame aiming beam, then the main beam; it turns slowly
// while firing and for 40 frames afterwards.
void UpdateMechLaser(EnemyPart* p) {
  Enemy* owner = p->owner;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 96.0;
      p->state = PART_STATE_ACTIVE;
      p->aim_angle = owner->facing > 1 ? 0.0 : 512.0;
      p->timer = Interval(56) / 2;
      break;
    case PART_STATE_ACTIVE: {
      PlaceMechGun(p);
      const double pivot_y = p->y + p->center_dy;
      const double a0 = GetAngleTo(p->x, pivot_y, AreaAimX(), AreaAimY());
      const short b = owner->draw_angle;
      double a;
      // with the player behind it the gun levels instead of aiming over its
      // shoulder
      if (owner->facing <= 1) {
        a = ClampAngleToArc(a0, b, 384, 640);
        if (p->x < AreaAimX()) a = 512.0;
      } else {
        a = ClampAngleToArc(a0, b, 896, 128);
        if (p->x > AreaAimX()) a = 0.0;
      }
      if (PlayerAlive()) {
        const double mx = RotateOffsetX(p->x, 82.0, 0.0, p->aim_angle);
        const double my = RotateOffsetY(pivot_y, 82.0, 0.0, p->aim_angle);
        if (!MidTurn(p->facing) && std::fabs(SubtractAnglesReal(a, p->aim_angle)) <= 64.0 &&
            !IsOffScreen(mx, my, 16.0, 1.0) && !IsLineToPlayerBlocked(a, mx, my)) {
          if (p->timer >= Interval(56) && owner->vx == 0.0) {
            p->scratch_short = 190;
            p->timer = 0;
          }
        } else {
          p->timer -= 1;  // hold
        }
      } else {
        p->timer -= 1;
      }
      double rate = 4.8;
      if (p->scratch_short > 0) {
        p->timer = 0;
        p->scratch_int[2] = 40;
        if (p->scratch_short == 190) {
          RequestSound(SE_ENEMY_CHARGE);
          // the aiming beam, held at the muzzle
          AttachBulletToPart(SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 40.0, 0.0, 15.0,
                                              p->aim_angle, -1.0, 0.0),
                             p, 0, 82.0, 0.0, 0);
        }
        if (p->scratch_short == 90) {
          p->scratch_int[3] = 1;  // the aiming beam ends
          RequestSound(SE_ENEMY_BEAM2);
          AttachBulletToPart(SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 40.0, 0.0, 15.0,
                                              p->aim_angle, -1.0, 0.0),
                             p, 18, 82.0, 0.0, 0);
          p->recoil = 16.0;
        }
        p->scratch_short = (int16_t)(p->scratch_short - 1);
        rate = 0.3;
      } else {
        // the slow turn after a beam starts on the frame after its last one
        p->scratch_int[3] = 0;
        if (p->scratch_int[2] > 0) p->scratch_int[2] -= 1;
        rate = p->scratch_int[2] > 0 ? 0.4 : 4.8;
      }
      p->aim_angle = TurnToward(a, p->aim_angle, rate);
      SetGunDrawAngle(p);
      break;
    }
    case PART_STATE_DYING:
      ExplodeMechGun(p);
      break;
    default:
      break;
  }
}

// Legs: s is the segment (0 thigh, 1 shin, 2 foot); the laser mech's legs
// are frames 4-6 and are shown to the leg operation as 0-2.
void UpdateMechLeg(EnemyPart* p, int frame_base) {
  Enemy* owner = p->owner;
  const int s = p->frame - frame_base;
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 0;
    p->swing_angle = TruncToShortWrap(p->draw_angle);
    p->size = 96.0;
    if (s == 0) {
      SetPartCircle(p, 0, 10, 10, 6);
      SetPartCircle(p, 1, 12, 32, 5);
      SetPartCircle(p, 2, 12, 56, 5);
      p->scratch_real[0] = 0.0;
      p->scratch_real[1] = 0.0;
      p->scratch_int[0] = 75;  // thigh length
      p->scratch_int[1] = 88;  // shin length
    } else if (s == 1) {
      p->offset_x = p->parent ? p->parent->scratch_int[0] : 0;
      SetPartCircle(p, 0, 16, 16, -7);
      SetPartCircle(p, 1, 17, 46, -9);
      SetPartCircle(p, 2, 14, 78, -2);
      p->scratch_real[0] = 0.0;
      p->scratch_real[1] = 0.0;
      p->scratch_short = 0;
    } else {
      SetPartCircle(p, 0, 10, -11, 15);
      SetPartCircle(p, 1, 10, 8, 15);
      p->draw_angle = 0.0;
      p->scratch_int[0] = 0;
      p->scratch_real[0] = NOT_PLANTED;
      p->scratch_real[1] = NOT_PLANTED;
      p->scratch_int[1] = owner->walk_dir;
      p->scratch_real[2] = 23.0;
    }
    return;
  }
  if (p->state < PART_STATE_ACTIVE) return;

  const int16_t lift_before = p->lift;
  p->frame -= frame_base;
  UpdateStrideLegPart(p, owner, 4.0);
  p->frame += frame_base;
  if (s == 2) {
    if (p->age > 2 && !MidTurn(owner->facing) && lift_before > 0 && p->lift == 0)
      RequestSound(SE_ENEMY_WALK0);
    if (IsBackListPart(p)) {
      // the body bobs with the rear foot
      if (MidTurn(owner->facing))
        owner->center_dy = 32;
      else
        owner->center_dy = (int16_t)((int)std::fabs(16.0 * CosAt(p->swing_angle)) +
                                     owner->hold_timer / 2);
    }
  }
  if (p->state == PART_STATE_DYING) p->state = 4;
}

}  // namespace

void UpdateStandardEnemyKind10(Enemy* enemy) { UpdateTank(enemy); }

void UpdateStandardEnemyKind11(Enemy* enemy) { UpdateMech(enemy); }

void UpdateStandardPartKind10(EnemyPart* part) {
  if (part->owner == nullptr) return;
  if (part->frame >= 9) {
    UpdateTankTurret(part);
  } else if (part->frame >= 6) {
    // during the routine the frame holds the segment number
    const int s = part->frame - 6;
    part->frame = s;
    UpdateTankMiddleLeg(part, s);
    part->frame = s + 6;
  } else if (part->frame >= 0) {
    UpdateTankSideLeg(part);
  }
}

void UpdateStandardPartKind11(EnemyPart* part) {
  if (part->owner == nullptr) return;
  switch (part->frame) {
    case 0:
    case 1:
    case 2:
      UpdateMechLeg(part, 0);
      break;
    case MECH_SWEEP_GUN:
      UpdateMechSweepGun(part);
      break;
    case 4:
    case 5:
    case 6:
      UpdateMechLeg(part, 4);
      break;
    case MECH_LASER:
      UpdateMechLaser(part);
      break;
    default:
      break;
  }
}
