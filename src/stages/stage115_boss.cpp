// Stage 115: the flying boss. It drops into its room, hovers 288 px above
// the player firing from two guns and two launcher arms, and every few
// hundred frames brakes, spins up its saw and dashes at the player, bouncing
// off the walls. Only the body can be shot.
//
// Body fields: phase = -2 dropping in, -1 settling, 0 hovering, 1 braking and
// spinning up, 2 dashing; heading, speed = flight; anim_timer = bounce timer;
// timer_a = frames stopped in phase 1; timer_b = gun cool-down;
// scratch_real[0] = tilt, scratch_real[1] = dash speed; ref_x, ref_y = the
// point it flies to or dashes at.
//
// All six parts are kind 30; the spawn variant (frame) picks the role:
// 0/1 guns, 2/3 launcher arms, 4 lower plate, 5 saw. Part fields:
// scratch_short = command word; guns and arms: scratch_real[0] local angle,
// timer = fire clock; arms: scratch_real[1] out angle, scratch_int[0] frame
// counter, scratch_int[1] fire interval; saw: scratch_real[0] spin.
#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit_sound.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/sweep.h"

namespace {

constexpr int kBossHp = 14000;
constexpr int kAreaFlag = 8;

enum Stage115Variant {
  VARIANT_RIGHT_GUN = 0,
  VARIANT_LEFT_GUN = 1,
  VARIANT_RIGHT_ARM = 2,
  VARIANT_LEFT_ARM = 3,
  VARIANT_PLATE = 4,
  VARIANT_SAW = 5,
};

// list slots
constexpr int kSawSlot = 3;       // back list
constexpr int kLeftArmSlot = 0;   // front list
constexpr int kRightArmSlot = 1;  // front list

bool ArmsBusy(const Enemy* e) {
  return PartCounter(FrontPart(e, kLeftArmSlot)) > 0 ||
         PartCounter(FrontPart(e, kRightArmSlot)) > 0;
}

void SetSawCommand(Enemy* e, int16_t value) {
  EnemyPart* saw = BackPart(e, kSawSlot);
  if (saw) saw->scratch_short = value;
}

void InitBody(Enemy* e) {
  if (FreeIfFlagSet(e, kAreaFlag)) return;
  ActivateBossBody(e, 64.0, kBossHp);
  SetEnemyCircle(e, 0, 49, 0, 0);
  e->hit_radius[1] = -1;
  e->speed = 0.0;
  e->y += 16.0;
  e->half_width = 50;
  e->height_up = 50;
  e->height_down = 50;
  e->airborne = 1;

  // A part that finds no free record frees the body; the init goes on.
  AddBackPart(e, 0, 30, 0, 32, 0, nullptr, VARIANT_PLATE);
  AddBackPart(e, 1, 30, -32, 0, 256, nullptr, VARIANT_LEFT_GUN);
  AddBackPart(e, 2, 30, 32, 0, 256, nullptr, VARIANT_RIGHT_GUN);
  AddBackPart(e, kSawSlot, 30, 0, 0, 0, nullptr, VARIANT_SAW);
  AddFrontPartUnwrapped(e, kLeftArmSlot, 30, -12, -37, 256, nullptr, VARIANT_LEFT_ARM);
  AddFrontPartUnwrapped(e, kRightArmSlot, 30, 12, -37, 256, nullptr, VARIANT_RIGHT_ARM);

  g_boss_hp_total += kBossHp;
  e->scratch_real[0] = 0.0;
  e->scratch_real[1] = 8.0;
  StartBossFight(e);
  e->phase = -2;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = 0;
}

void Hover(Enemy* e) {
  e->ref_x = AreaAimX();
  e->ref_y = AreaAimY() - 288.0;
  if (e->ref_y < 576.0) e->ref_y = 576.0;  // never higher up than y 576
  const short a = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
  e->heading = TurnToward(a, e->heading, 6.4);
  const double dist = std::hypot(e->ref_x - e->x, e->ref_y - e->y);
  const double factor = dist >= 32.0 ? 4.0 : dist >= 16.0 ? 1.0 : 0.25;
  SetSawCommand(e, 0);
  double target =
      factor * (544 - std::abs(SubtractAngles(a, (short)TruncToIntSaturated(e->heading)))) / 544;
  if (ArmsBusy(e)) {
    target = 0.0;
  } else if (e->awake_timer >= 560) {
    e->timer_a = 0;
    e->phase = 1;
    SetSawCommand(e, 1);
  }
  e->speed = Approach(e->speed, 0.2, target);
}

void Brake(Enemy* e) {
  e->speed = Approach(e->speed, 0.16, 0.0);
  if (e->speed == 0.0) e->timer_a += 1;
  if (e->timer_a > 64) {
    e->phase = 2;
    double tx = AreaAimX();
    if (tx < 224.0) tx = 224.0;
    if (tx > 928.0) tx = 928.0;
    e->ref_x = tx;
    e->ref_y = AreaAimY();
    e->heading = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
    e->speed = e->scratch_real[1];
    if (e->scratch_real[1] < 10.4) e->scratch_real[1] += 0.4;
  }
}

void Fight(Enemy* e) {
  if (e->timer_b > 0) e->timer_b -= 1;
  if (ArmsBusy(e) || e->phase != 0) e->timer_b = ScaleByDifficulty(64, 2);

  if (DropInBoss(e, 544.0)) {
    g_boss_hp += e->hp;
    return;
  }

  // this frame's motion, from the heading and speed before the steps below
  e->vx = CosAt(e->heading) * e->speed;
  e->vy = SinAt(e->heading) * e->speed;

  if (e->anim_timer > 0) {
    // bouncing off a wall
    e->anim_timer -= 1;
    e->speed = Approach(e->speed, 0.2, ArmsBusy(e) ? 0.0 : 1.0);
    if (e->anim_timer == 0 || e->speed < 1.0) e->phase = 0;
  } else if (e->phase == 0) {
    Hover(e);
  } else if (e->phase == 1) {
    Brake(e);  // the dash it starts holds the clock from the next frame
  } else {
    e->awake_timer = 0;  // the dash flies straight on
  }

  short dir = (short)TruncToIntSaturated(e->heading);
  const short hit = MoveWithCollision(&e->x, &e->y, &dir, e->half_width, e->height_up,
                                      e->height_down, 0, COLLIDE_MIRROR, e->x + e->vx,
                                      e->y + e->vy, 33.0);
  if ((hit >= 0 && hit < 1024) || hit == TERRAIN_HIT_BLOCKED) {
    e->heading = dir;
    e->sway_phase = (int16_t)TruncToIntSaturated(e->heading);
    e->anim_timer = 64;
    e->speed *= 0.5;
  }

  // the underside leans toward the player, at most 128 steps either way
  const double toward = WrapAngleReal(GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY()) - 256);
  e->scratch_real[0] = TurnToward(ClampAngleToArc(toward, 0, 896, 128), e->scratch_real[0], 3.2);
  e->draw_angle = (int16_t)TruncToIntSaturated(e->scratch_real[0]);

  g_boss_hp += e->hp;
}

void Dying(Enemy* e) {
  if (e->age % 6 == 0) {
    const int b = GameRand() % 101;
    const int c = GameRand() % 241;
    SpawnExplosionLarge(0, 0, e->x + c - 120, e->y + b - 50, EFFECT_LAYER_MIDDLE);
  }
  if (e->age == 120) {
    BlowUpBoss(e, e->x, e->y, e->x, e->y);
  }
}

// --- parts ---

bool FireClockRuns(const EnemyPart* p) {
  return g_player.death_counter == 0 && p->scratch_real[0] == 256.0 && p->owner->timer_b <= 0;
}

void Gun(EnemyPart* p) {
  Enemy* o = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_real[0] = p->draw_angle;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  p->aim_angle = WrapAngleReal(o->draw_angle + p->scratch_real[0]);
  p->draw_angle = p->aim_angle;
  if (o->phase > 0)  // both guns fold inward during a charge
    p->scratch_real[0] =
        TurnToward(p->frame == VARIANT_RIGHT_GUN ? 512.0 : 0.0, p->scratch_real[0], 4.0);
  else
    p->scratch_real[0] = TurnToward(256.0, p->scratch_real[0], 8.0);
  const double across = p->frame == VARIANT_RIGHT_GUN ? -17.0 : 17.0;
  const double mx = RotateOffsetX(p->x, 54, across, p->aim_angle);
  const double my = RotateOffsetY(p->y, 54, across, p->aim_angle);
  if (FireClockRuns(p)) {
    if (p->timer >= ScaleByDifficulty(96, 2)) {
      p->timer = 0;
      p->scratch_short = 1;
    }
  } else {
    p->timer -= 1;
  }
  if (p->scratch_short == 1) {
    p->timer = 0;
    const double angles[3] = {WrapAngleReal(p->aim_angle - 80), WrapAngleReal(p->aim_angle + 80),
                              p->aim_angle};
    for (double a : angles)
      SpawnEnemyBullet(BULLET_KIND_ACCEL, 1, 0, 0, 0, mx, my, 3.3, a, 64.0, 0.0);
    p->recoil = 6.0;
    p->scratch_short = 0;
  }
}

void LauncherArm(EnemyPart* p) {
  Enemy* o = p->owner;
  const int s = p->frame == VARIANT_RIGHT_ARM ? 1 : -1;
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->scratch_real[0] = p->draw_angle;
    p->scratch_real[1] = WrapAngleReal(256 - 256 * s);
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 192;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  p->aim_angle = WrapAngleReal(o->draw_angle + p->scratch_real[0]);
  p->draw_angle = p->aim_angle;
  if (FireClockRuns(p)) {
    if (p->timer >= ScaleByDifficulty(p->scratch_int[1], 2)) {
      p->timer = 0;
      p->scratch_short = 1;
      if (p->scratch_int[1] > 96) p->scratch_int[1] -= 8;
    }
  } else {
    p->timer -= 1;
  }
  switch (p->scratch_short) {
    case 1:
      p->timer = 0;
      p->scratch_real[0] = TurnToward(p->scratch_real[1], p->scratch_real[0], 8.0);
      if (p->scratch_real[0] == p->scratch_real[1]) {
        p->scratch_short = 2;
        p->scratch_int[0] = 0;
      }
      break;
    case 2: {
      p->scratch_int[0] += 1;
      p->timer = 0;
      const double lx = RotateOffsetX(o->x, 32 * s, -8, o->draw_angle);
      const double ly = RotateOffsetY(o->y, 32 * s, -8, o->draw_angle);
      const double base = WrapAngleReal(o->draw_angle - 256);
      const int n = p->scratch_int[0];
      if (n == ScaleByDifficulty(20, 2))
        SpawnMissile(8, (int16_t)(5 * s), lx, ly, WrapAngleReal(base + 256 * s));
      if (n == ScaleByDifficulty(60, 2))
        SpawnMissile(8, (int16_t)(3 * s), lx, ly, WrapAngleReal(base + 192 * s));
      if (n == ScaleByDifficulty(100, 2))
        SpawnMissile(8, (int16_t)s, lx, ly, WrapAngleReal(base + 128 * s));
      if (n == ScaleByDifficulty(120, 2)) p->scratch_short = 3;
      break;
    }
    case 3:
      p->timer = 0;
      p->scratch_real[0] = TurnToward(256.0, p->scratch_real[0], 8.0);
      if (p->scratch_real[0] == 256.0) p->scratch_short = 0;
      break;
    default:
      break;
  }
}

void Plate(EnemyPart* p) {
  Enemy* o = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwnerEased(p, 3);
  ApplyPartSwayAndRecoil(0, p);
  p->draw_angle = TurnToward(o->draw_angle, p->draw_angle, 1.6);
  // the plate tucks in during a charge
  p->offset_y = Approach(p->offset_y, 3.2, o->phase > 0 ? 0.0 : 32.0);
}

void Saw(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->hp = -1;
    p->max_hp = -1;
    p->scale_pct = 60.0;
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_NONE;
    p->separate_target = 0;
    p->brightness_override = 255;  // full brightness though in the back list
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    StopSawSound();  // the part stays in its state until the body is freed
    return;
  }
  p->facing = p->owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  if (p->scratch_short == 1) {
    p->hit_radius[0] = (int16_t)TruncToIntSaturated(p->scale_pct * 52 / 100);
    p->hit_dx[0] = 0;
    p->hit_dy[0] = 0;
    if (p->collision_mode != COLLISION_CONTACT && IsSoundEffectPlaying(SE_STAGE_0) == 0)
      StartSawSound();
    p->collision_mode = COLLISION_CONTACT;
    p->contact_damage = 120;
    p->scale_pct = Approach(p->scale_pct, 4.0, 150.0);
    p->scratch_real[0] = Approach(p->scratch_real[0], 4.0, 32.0);
  } else {
    StopSawSound();
    p->collision_mode = COLLISION_NONE;
    p->contact_damage = 0;
    p->scale_pct = Approach(p->scale_pct, 2.0, 60.0);
    p->scratch_real[0] = Approach(p->scratch_real[0], 2.0, 0.0);
    if (p->scale_pct <= 60.0) p->scratch_short = 0;
  }
  p->draw_angle = WrapAngleReal(p->scratch_real[0] + p->draw_angle);
}

}  // namespace

void UpdateStage115EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); break;
    case ENEMY_STATE_ACTIVE: Fight(e); break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(0, 0, e->x, e->y, EFFECT_LAYER_MIDDLE);
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      break;
    case ENEMY_STATE_DYING: Dying(e); break;
    default: break;
  }
}

void UpdateStage115PartKind30(EnemyPart* p) {
  if (!p->owner) return;
  switch (p->frame) {
    case VARIANT_RIGHT_GUN:
    case VARIANT_LEFT_GUN: Gun(p); break;
    case VARIANT_RIGHT_ARM:
    case VARIANT_LEFT_ARM: LauncherArm(p); break;
    case VARIANT_PLATE: Plate(p); break;
    case VARIANT_SAW: Saw(p); break;
    default: break;
  }
}

// Launcher missile: flies out, brakes to a halt, waits, then turns on the
// player and speeds up again.
void UpdateStage115MissileKind8(Missile* m) {
  if (m->state == MISSILE_STATE_NEW) {
    m->size = 32.0;
    m->state = MISSILE_STATE_FLYING;
    m->offscreen_margin = -1.0;
    m->hp = -1;
    m->vx = 0.0;
    m->vy = 0.0;
    m->contact_damage = 150;
    m->hit_radius[0] = 25;
    m->hit_dx[0] = 0;
    m->hit_dy[0] = 0;
    m->frame = 0;
    m->counter = 0;
    m->scratch_int[0] = m->param >= 0 ? 1 : -1;
    m->speed = std::abs(m->param) * 1.5 + 1.5;
    m->scratch_real[0] = m->speed;
    m->scratch_real[1] = m->speed * 0.125;
    m->draw_angle = (int16_t)TruncToIntSaturated(m->angle);
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_FLYING) {
    m->vx = CosAt(m->angle) * m->speed;
    m->vy = SinAt(m->angle) * m->speed;
    m->x += m->vx;
    m->y += m->vy;
    if (m->frame < 3 && m->age % 2 == 0) m->frame += 1;
    if (m->frame >= 3) {
      m->frame = 3;
      m->draw_angle = WrapAngle((short)(m->draw_angle + 48 * m->scratch_int[0]));
    }
    switch (m->phase) {
      case 0:
        m->counter += 1;
        if (m->counter == 12) {
          m->phase = 1;
          m->counter = 0;
        }
        break;
      case 1:
        m->speed = Approach(m->speed, m->scratch_real[1], 0.0);
        if (m->vy == 0.0) m->counter += 1;
        if (m->counter > (17 - std::abs(m->param)) * 8) {
          m->phase = 2;
          m->counter = 0;
          m->angle = GetAngleTo(m->x, m->y, AreaAimX(), AreaAimY());
        }
        break;
      default:
        m->speed = Approach(m->speed, m->scratch_real[1], m->scratch_real[0] * 0.8);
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
