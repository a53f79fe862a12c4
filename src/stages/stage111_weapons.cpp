// Stage 111: the boss's four weapon parts, its two bullets and the missiles
// of its launcher. Each weapon waits for the body to write 1 into its command
// word (scratch_short), runs its attack and writes 0 when done; while it runs
// it keeps the body's attack clock at 0.
//
// Grenade arm: scratch_real[0..1] target point, scratch_int[0] angle of the
// next grenade, [1] grenades fired, [2] angle step. Ground gun:
// scratch_int[0] firing angle, [1] 1 once the firing moment has passed. Saw:
// scale_pct its size, scratch_real[0] its spin. Launcher: scratch_int[0]
// frame clock, [1] frames fully open, [2] volley parity.
//
// Room variables: g_stage_vars[3] = the gun's count of firing moments
// (its first one in a room is a feint), g_stage_vars[0] = the
// launcher's hold counter after a volley (-1 none).
#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit_sound.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

constexpr double kGravity = (double)0.16f;
constexpr double kFallLimit = (double)6.4f;

// The point the weapons aim at: the player's head, lowered with the crouch,
// as a whole number.
double AimY() {
  return (double)TruncToShortSaturated(g_player.y + (g_player.hit_offset_y[2] + g_player.crouch * 30 / 32));
}

bool FacesRight(const EnemyPart* p) { return p->facing > 1; }

void HoldOwnerClock(EnemyPart* p) { p->owner->awake_timer = 0; }

// Follow the owner; the common first steps of the four weapons.
void PlaceWeapon(EnemyPart* p) {
  p->facing = p->owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
}

// The arm and the gun keep their angles on the owner's side and tilt the
// body, with the common steps and before their own logic: the tilt and the
// picture follow the aim of the frame before.
void AimWeapon(EnemyPart* p) {
  Enemy* o = p->owner;
  MirrorPartAngles(p);
  o->draw_angle = 0;
  if (o->facing % 3 == 0) TiltOwnerTowardPartAngle(p);
  p->draw_angle = WrapAngleReal(p->facing <= 1 ? p->aim_angle + 512.0 : p->aim_angle);
}

void TurnToRest(EnemyPart* p, double right, double left) {
  p->aim_angle = TurnToward(FacesRight(p) ? right : left, p->aim_angle, 4.8);
}

double ClampForward(const EnemyPart* p, double a) {
  return FacesRight(p) ? ClampAngleToArc(a, 0, 769, 255) : ClampAngleToArc(a, 0, 257, 767);
}

}  // namespace

// Grenade arm: a fan of four lobbed grenades at where the player stood when
// the attack was ordered.
void UpdateStage111PartKind31(EnemyPart* p) {
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->frame = 0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlaceWeapon(p);
  AimWeapon(p);
  if (p->scratch_short == 0) {
    p->scratch_real[0] = AreaAimX();
    p->scratch_real[1] = AimY();
  }
  const double across = FacesRight(p) ? 12.0 : -12.0;
  const double mx = RotateOffsetX(p->x, 114, across, p->aim_angle);
  const double my = RotateOffsetY(p->y + p->center_dy, 114, across, p->aim_angle);
  const int cmd = p->scratch_short;
  if (cmd == 1) {
    const double a = GetLobAngle(p->scratch_real[0], p->scratch_real[1], mx, my, kGravity, 8.0);
    p->scratch_int[0] = TruncToIntSaturated(ClampForward(p, a));
    p->scratch_short = 2;
  } else if (cmd == 2) {
    const int target = MirrorAngleForFacing(p, p->scratch_int[0]);
    p->scratch_int[0] = target;
    p->aim_angle = TurnToward(target, p->aim_angle, 16.0);
    if (p->aim_angle == (double)target) {
      p->scratch_short = 3;
      const double a = GetLobAngle(p->scratch_real[0], p->scratch_real[1], mx, my, kGravity, 8.0);
      p->scratch_int[1] = 0;
      if (FacesRight(p)) {
        p->scratch_int[0] = WrapAngle((short)(TruncToIntSaturated(ClampForward(p, a)) + 60));
        p->scratch_int[2] = -37;
      } else {
        p->scratch_int[0] = WrapAngle((short)(TruncToIntSaturated(ClampForward(p, a)) - 60));
        p->scratch_int[2] = 37;
      }
    }
  } else if (cmd >= 3) {
    const int n = ScaleByDifficulty(8, 2);
    if (n > 0 && cmd % n == 0) {
      SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, mx, my, 8.0, p->scratch_int[0], 256.0,
                       kGravity);
      p->scratch_int[0] = WrapAngle((short)(p->scratch_int[0] + p->scratch_int[2]));
      p->scratch_int[1] += 1;
      p->recoil = 12.0;
    }
    p->scratch_short = (int16_t)(cmd + 1);
    if (p->scratch_int[1] >= 4) p->scratch_short = 0;
  } else {
    if (p->owner->phase == 3)
      TurnToRest(p, 128, 384);
    else
      TurnToRest(p, 64, 448);
  }
  if (p->scratch_short >= 2) HoldOwnerClock(p);
}

// Ground gun: turns level and fires one shot that runs along the floor.
void UpdateStage111PartKind32(EnemyPart* p) {
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->frame = 0;
    p->state = PART_STATE_ACTIVE;
    g_stage_vars[3] = 0;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlaceWeapon(p);
  AimWeapon(p);
  const double across = FacesRight(p) ? 23.0 : -23.0;
  const double mx = RotateOffsetX(p->x, 78, across, p->aim_angle);
  const double my = RotateOffsetY(p->y + p->center_dy, 78, across, p->aim_angle);
  if (p->scratch_short == 1) p->scratch_int[0] = p->owner->facing > 1 ? 0 : 512;
  if (p->scratch_short >= 1) {
    const int target = MirrorAngleForFacing(p, p->scratch_int[0]);
    p->scratch_int[0] = target;
    p->aim_angle = TurnToward(target, p->aim_angle, 8.0);
    const bool on_target = p->aim_angle == (double)target;
    if (on_target) p->frame = 1;
    p->scratch_short += 1;
    if (p->scratch_short == ScaleByDifficulty(10, 2) && p->scratch_int[1] == 0) {
      if (!on_target) {
        p->scratch_short -= 1;  // wait at the firing moment until aimed
      } else {
        g_stage_vars[3] += 1;
        if (g_stage_vars[3] > 1) {
          SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 0, 0, 0, mx, my, 5.6, p->scratch_int[0],
                           256.0, 0.0);
          p->recoil = 8.0;
        }
        p->scratch_int[1] = 1;
      }
    }
    if (p->scratch_int[1] != 0 && p->scratch_short >= ScaleByDifficulty(20, 2)) {
      p->scratch_short = 0;
      p->scratch_int[0] = 0;
      p->scratch_int[1] = 0;
    }
  } else {
    if (p->owner->phase == 3)
      TurnToRest(p, 224, 288);
    else
      TurnToRest(p, 64, 448);
    p->frame = 0;
  }
  if (p->scratch_short > 0) HoldOwnerClock(p);
}

// Saw: grows and spins while ordered (command 1) and hurts on contact;
// any other command shrinks it back and reports done at its resting size.
void UpdateStage111PartKind33(EnemyPart* p) {
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->scale_pct = 60.0;
    p->frame = 0;
    p->hp = -1;
    p->max_hp = -1;
    p->collision_mode = COLLISION_NONE;
    p->separate_target = 0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    StopSawSound();
    p->state = PART_STATE_FREE;
    return;
  }
  PlaceWeapon(p);
  if (p->scratch_short == 1) {
    p->hit_radius[0] = (int16_t)TruncToIntSaturated(p->scale_pct * 52 / 100);
    p->hit_dx[0] = 0;
    p->hit_dy[0] = 0;
    if (p->collision_mode != COLLISION_CONTACT) StartSawSound();
    p->collision_mode = COLLISION_CONTACT;
    p->contact_damage = 120;
    p->scale_pct = Approach(p->scale_pct, 4.0, 150.0);
    p->scratch_real[0] = Approach(p->scratch_real[0], 4.0, 32.0);
    HoldOwnerClock(p);
  } else {
    StopSawSound();
    p->collision_mode = COLLISION_NONE;
    p->contact_damage = 0;
    p->scale_pct = Approach(p->scale_pct, 2.0, 60.0);
    p->scratch_real[0] = Approach(p->scratch_real[0], 2.0, 0.0);
    if (p->scale_pct <= 60.0) p->scratch_short = 0;
  }
  p->draw_angle = WrapAngleReal(p->draw_angle + p->scratch_real[0]);
}

// Missile launcher: opens, fires a volley, holds open, closes.
void UpdateStage111PartKind34(EnemyPart* p) {
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 64.0;
    p->frame = 0;
    g_stage_vars[0] = -1;
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 0;
    p->scratch_int[2] = 0;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlaceWeapon(p);
  if (p->scratch_short == 1) {
    HoldOwnerClock(p);
    p->scratch_int[0] += 1;
    if (p->frame < 3 && p->scratch_int[0] % 4 == 0) p->frame += 1;
    if (p->frame == 3) p->scratch_int[1] += 1;
    if (p->scratch_int[1] == 16) {
      const int n = g_difficulty / 2 + 7;
      for (int i = 1; i <= n; ++i) {
        const int16_t param = (int16_t)(FacesRight(p) ? i : -i);
        const bool odd = (i % 2) == 1;
        const int kind = (odd == (p->scratch_int[2] == 0)) ? MISSILE_KIND_STAGE_B
                                                           : MISSILE_KIND_STAGE_A;
        SpawnMissile(kind, param, p->x, p->y - 32.0, 768.0);
      }
      p->scratch_int[2] ^= 1;
      g_stage_vars[0] = 2;
    } else if (g_stage_vars[0] >= 1) {
      g_stage_vars[0] += 1;
      if (g_stage_vars[0] > 96) {
        p->scratch_short = 2;
        p->scratch_int[0] = 0;
      }
    }
  } else if (p->scratch_short == 2) {
    p->scratch_int[0] += 1;
    if (p->scratch_int[0] % 4 == 0) p->frame -= 1;
    if (p->frame <= 0) {
      p->frame = 0;
      p->scratch_short = 0;
      g_stage_vars[0] = -1;
    }
  } else {
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 0;
  }
}

// Ground shot: drops from the muzzle to the floor and runs along floors and
// slopes at a fixed speed until something blocks it.
void UpdateStage111BulletKind20(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_GRENADE_LAUNCH);
    b->hit_radius[0] = 4;
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->accel = 1.0;
    b->limit = b->vx;
    b->terrain_mode = 0;
    b->param = 1;
    b->param_b = -1;
    b->draw_angle = b->vx > 0 ? 0 : 512;
    b->offscreen_margin = 192.0;
    b->damage = 90;
    return;  // it moves from its next frame
  }
  if (b->state == BULLET_STATE_FLYING) {
    if (b->age % 2 == 0) {
      b->frame += 1;
      if (b->frame >= 8) b->frame = 4;
    }
    uint16_t slope = 0;
    uint8_t airborne = (uint8_t)(b->param != 0);
    short ridden = (short)b->param_b;
    short wall = 0;
    const double tx = b->x + b->vx * b->accel;
    const double ty = b->y + b->vy;
    const uint8_t crushed = MoveOnTerrain(&slope, &b->accel, &b->x, &b->y, &airborne, nullptr, 0,
                                          8, 8, &ridden, &wall, &b->vx, &b->vy, 1, nullptr, tx, ty,
                                          999.0);
    b->param_b = ridden;
    b->move_angle = (int16_t)slope;
    if (crushed || wall != 0) b->state = BULLET_STATE_VANISHING;
    b->vx = b->limit;
    if (airborne) {
      b->param = 1;
      b->vy = Approach(b->vy, kGravity, kFallLimit);
      b->move_angle = GetAngleTo(0, 0, b->vx, b->vy);
    } else {
      b->param = 0;
    }
    return;
  }
  AnimateVanish(b);
}

// Grenade: a lobbed shell that rolls to a stop, blinks and bursts; every way
// it ends leaves one blast.
void UpdateStage111BulletKind21(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_GRENADE_LAUNCH);
    b->hit_radius[0] = 4;
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->size = 24.0;
    b->param = 1;
    b->terrain_mode = 0;
    b->param_b = -1;
    b->param_c = 0;
    b->draw_angle = 0;
    b->damage = 0;  // a touch only knocks back, then it bursts
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    b->frame = 4 + (b->age / 4) % 4;
    if (b->param_c > 48 && (b->param_c / 2) % 2 == 0) b->frame = 8;
    uint16_t slope = 0;
    uint8_t airborne = (uint8_t)(b->param == 1);
    short ridden = (short)b->param_b;
    short wall = 0;
    const double tx = b->x + b->vx;
    const double ty = b->y + b->vy;
    const uint8_t crushed = MoveOnTerrain(&slope, &b->limit, &b->x, &b->y, &airborne, nullptr, 0,
                                          8, 8, &ridden, &wall, &b->vx, &b->vy, 1, nullptr, tx, ty,
                                          999.0);
    b->param_b = ridden;
    b->move_angle = (int16_t)slope;
    if (crushed) b->state = BULLET_STATE_VANISHING;
    if (wall != 0) b->vx = 0.0;
    if (airborne) {
      b->param = 1;
      b->vy = Approach(b->vy, b->accel, kFallLimit);
      b->move_angle = GetAngleTo(0, 0, b->vx, b->vy);
    } else {
      b->param = 0;
      b->param_c += 1;
      b->vx = 0.0;
      if (b->param_c > 96) b->state = BULLET_STATE_VANISHING;
    }
    return;
  }
  AnimateVanish(b);
  if (b->param < 2) {
    SpawnEnemyBullet(BULLET_KIND_BLAST, 0, 0, 0, 0, b->x, b->y, 0.0, 0.0, 64.0, 0.0);
    b->param = 2;
  }
}

// Launcher missile (kinds 8 and 9): rises as a fan, brakes and hangs (kind 8
// briefly, kind 9 long), turns toward the side the boss faced and falls.
void UpdateStage111MissileKind8(Missile* m) {
  if (m->state == MISSILE_STATE_NEW) {
    m->size = 32.0;
    m->state = MISSILE_STATE_FLYING;
    m->offscreen_margin = -1.0;
    m->hp = -1;
    m->vx = 0.0;
    m->contact_damage = 150;
    m->hit_radius[0] = 25;
    m->hit_dx[0] = 0;
    m->hit_dy[0] = 0;
    m->frame = 0;
    m->counter = 0;
    m->scratch_int[0] = m->param >= 0 ? 1 : -1;
    m->vy = -(std::abs(m->param) * (1.28 - 0.16 * (g_difficulty / 2))) - 0.4;
    m->scratch_real[0] = std::fabs(m->vy);
    m->scratch_real[1] = m->scratch_real[0] * 0.125;
    m->draw_angle = (int16_t)TruncToIntSaturated(m->angle);
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_FLYING) {
    const int side = m->scratch_int[0];
    const double start = m->scratch_real[0];
    const double step = m->scratch_real[1];
    const double e = (3 - g_difficulty) * 0.4 + 1.0;
    m->x += m->vx / e;
    m->y += m->vy / e;
    if (m->frame < 3 && m->age % 2 == 0) m->frame += 1;
    if (m->frame >= 3) {
      m->frame = 3;
      m->draw_angle = WrapAngle((short)(m->draw_angle + 48 * side));
    }
    switch (m->phase) {
      case 0:
        m->counter += 1;
        if (m->counter == TruncToIntSaturated(e * 40)) {
          m->phase = 1;
          m->counter = 0;
        }
        break;
      case 1:
        m->vy = Approach(m->vy, step, 0.0);
        if (m->counter == (m->kind == MISSILE_KIND_STAGE_A ? 4 : 68)) {
          m->phase = 2;
          m->counter = 0;
        } else if (m->vy == 0.0) {
          m->counter += 1;
        }
        break;
      case 2:
        m->vx = Approach(m->vx, step, side * start);
        if (m->vx == side * start) m->phase = 3;
        break;
      default:
        m->vx = Approach(m->vx, step * 0.03125, 0.0);
        m->vy = Approach(m->vy, kGravity, kFallLimit);
        break;
    }
    return;
  }
  if (m->state == MISSILE_STATE_DESTROYED) {
    SpawnExplosionTiny(m->x, m->y, EFFECT_LAYER_BACK);
    RequestSound(SE_ENEMY_DEATH2);
    m->state = MISSILE_STATE_FREE;
  }
}
