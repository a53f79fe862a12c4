// Part kinds of the standard enemies. Every standard kind attaches parts of
// its own kind number and tells them apart by the spawn variant kept in
// EnemyPart.frame. The owner's update ages the part, eases its recoil,
// tests the player's shots and ties its state to the owner afterwards.
#include "enemies/enemy_helpers.h"
#include "enemies/standard_parts.h"

#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/sweep.h"

namespace {

bool QuickOwner(const EnemyPart* part) { return part->owner->slot % 5 == 4; }
bool Insane() { return g_difficulty == DIFFICULTY_INSANE; }
bool MidTurn(const EnemyPart* part) { return part->facing % 3 != 0; }
// The fire clock stands still in this frame (the part update adds 1 after).
void HoldClock(EnemyPart* part) { part->timer -= 1; }

// Placed on the owner, bobbing with its body and kicked back by the recoil.
void Place(EnemyPart* part) {
  PlacePartOnOwner(part);
  ApplyPartSwayAndRecoil(0, part);
}

void FireFromPart(int kind, double x, double y, double speed, double angle) {
  SpawnEnemyBullet(kind, 1, 0, 0, 0, x, y, speed, angle, 64.0, 0.0);
}

// The three aiming guns share one behaviour; these are what sets them apart.
enum AimingGun { GUN_MOUNT, GUN_WALL_EMITTER, GUN_ORBITER };

void AimingGunFrame(EnemyPart* part, AimingGun gun);

void UpdateAimingGun(EnemyPart* part, AimingGun gun) {
  Enemy* owner = part->owner;
  const bool emitter = gun == GUN_WALL_EMITTER;
  if (part->state == PART_STATE_NEW) {
    part->size = gun == GUN_ORBITER ? 16.0 : 32.0;
    part->state = PART_STATE_ACTIVE;
    if (!emitter) return;
  } else if (part->state == PART_STATE_ACTIVE) {
    AimingGunFrame(part, gun);
    return;
  }
  if (emitter) {
    // The emitter's gun hides and returns with its emitter.
    Place(part);
    part->timer = 0;
    part->scratch_short = 0;
    if (owner->state >= ENEMY_STATE_ACTIVE) part->state = owner->state;
  } else if (part->state == PART_STATE_DYING) {
    part->state = PART_STATE_FREE;
  }
}

// One active frame of an aiming gun.
void AimingGunFrame(EnemyPart* part, AimingGun gun) {
  Enemy* owner = part->owner;
  const bool emitter = gun == GUN_WALL_EMITTER;
  const bool orbiter = gun == GUN_ORBITER;

  // 1. Placement, the target angle and the muzzle.
  if (orbiter) part->facing = owner->facing;
  Place(part);
  if (orbiter) MirrorPartAngles(part);
  const double pivot_x = part->x;
  const double pivot_y = orbiter ? part->y + part->center_dy : part->y;
  const short b = owner->draw_angle;
  const double to_player = GetAngleTo(pivot_x, pivot_y, AreaAimX(), AreaAimY());
  double a;
  if (!orbiter) {
    a = ClampAngleToArc(to_player, b, 768, 256);  // the half turn facing out of the mount
  } else if (part->facing > 1) {
    a = ClampAngleToArc(to_player, b, 0, 256);
  } else {
    a = ClampAngleToArc(to_player, b, 256, 512);
  }
  const double reach = orbiter ? 13.0 : 23.0;
  const double mx = RotateOffsetX(pivot_x, reach, 0, part->aim_angle);
  const double my = RotateOffsetY(pivot_y, reach, 0, part->aim_angle);

  // 2. The fire clock runs only while the gun points near the player and can see it.
  bool further = true;
  if (emitter) further = owner->phase == 0;
  if (orbiter) further = !MidTurn(part);
  if (PlayerAlive() && std::fabs(SubtractAnglesReal(a, part->aim_angle)) <= 64.0 &&
      IsOffScreen(mx, my, 16.0, 1.0) == 0 && IsLineToPlayerBlocked(a, mx, my) == 0 && further) {
    int threshold;
    if (orbiter) {
      threshold = Interval(QuickOwner(part) ? (Insane() ? 48 : 32) : 64);
    } else {
      threshold = Interval(QuickOwner(part) ? (Insane() ? 32 : 24) : 48);
    }
    if (part->timer >= threshold) {
      part->timer = 0;
      part->scratch_short = 1;
    }
  } else {
    HoldClock(part);
  }
  if (emitter && owner->phase != 0) part->timer = 0;

  // 3. The firing sequence.
  if (part->scratch_short > 0 && (!emitter || owner->state == ENEMY_STATE_ACTIVE)) {
    part->scratch_short += 1;
    part->timer = 0;
    const int shot_frame = orbiter ? Interval(16) : 16;
    const int end_frame = orbiter ? Interval(32) + 8 : 32;
    if (part->scratch_short == shot_frame) {
      if (orbiter) {
        FireFromPart(BULLET_KIND_SMALL_B, mx, my, 4.8, part->aim_angle);
      } else {
        FireFromPart(BULLET_KIND_STRAIGHT, mx, my, 2.5, part->aim_angle);
      }
      part->recoil = 6.0;
    }
    if (part->scratch_short == end_frame) part->scratch_short = 0;
  }

  // 4. Turning toward the target.
  if (emitter && owner->phase != 0) {
    part->aim_angle = owner->draw_angle;
  } else {
    part->aim_angle = TurnToward(a, part->aim_angle, orbiter ? 4.4 : 4.8);
  }
  if (orbiter) {
    part->draw_angle = WrapAngleReal(part->aim_angle + (part->facing > 1 ? 0.0 : 512.0));
  } else {
    part->draw_angle = part->aim_angle;
  }

  if (emitter && owner->state >= ENEMY_STATE_ACTIVE) part->state = owner->state;
}

// A bomb hanging under the bomb carrier: it takes aim when the player passes
// below, opens the hatch and falls as a shootable piece.
void UpdateBomb(EnemyPart* part) {
  Enemy* owner = part->owner;
  switch (part->state) {
    case PART_STATE_NEW:
      part->state = PART_STATE_ACTIVE;
      part->size = 32.0;
      part->aim_angle = 256.0;
      part->max_hp = part->hp = 10;
      part->draw_angle = 0.0;
      SetPartCircle(part, 0, 11, 0, 0);
      part->collision_mode = COLLISION_CONTACT_AND_SHOTS;
      part->separate_target = 1;
      break;
    case PART_STATE_ACTIVE: {
      part->facing = 0;
      Place(part);
      const bool ok = PlayerAlive() && IsOffScreen(part->x, part->y + 26.0, 16.0, 1.0) == 0;
      // riding or counting, one a frame: the count starts on the frame after
      // the aim
      if (part->scratch_short == 0) {
        if (ok && std::fabs(part->x - AreaAimX()) <= 16.0 && GetPlayerHitPointY(2) > part->y + 26.0) {
          part->scratch_short = 1;
          owner->timer_a = 1;  // the carrier halts
        }
      } else {
        part->scratch_short += 1;
        if (part->scratch_short > ScaleByDifficulty(7 - g_difficulty, BALANCE_INTERVAL_0)) {
          owner->anim_timer = 1;  // the hatch opens
          part->state = PART_STATE_DYING;
        }
      }
      break;
    }
    case PART_STATE_DYING: {
      part->state = PART_STATE_FREE;
      owner->timer_a = 2;
      owner->wake_margin_x = owner->size;
      owner->wake_margin_y = owner->size;
      Missile* m = nullptr;
      if (part->hp > 0) m = SpawnMissile(MISSILE_KIND_FALLING_PIECE, 0, part->x, part->y, 0.0);
      if (m) {
        m->hp = part->hp;  // the falling bomb can still be shot
      } else {
        SpawnExplosionTiny(part->x, part->y, EFFECT_LAYER_BACK);
      }
      break;
    }
    default:
      break;
  }
}

// The diver's belly gun: a burst of six shots straight down.
void UpdateBellyGun(EnemyPart* part) {
  if (part->state == PART_STATE_NEW) {
    part->state = PART_STATE_ACTIVE;
    part->size = 16.0;
    part->aim_angle = 256.0;
    part->draw_angle = 256.0;
    return;
  }
  if (part->state == PART_STATE_DYING) {
    part->state = PART_STATE_FREE;
    return;
  }
  if (part->state != PART_STATE_ACTIVE) return;

  part->facing = 0;
  Place(part);
  const double mx = part->x;
  const double my = part->y + 13.0;
  if (PlayerAlive() && IsOffScreen(mx, my, 16.0, 1.0) == 0) {
    const int threshold = Interval(QuickOwner(part) ? (Insane() ? 24 : 16) : 32);
    if (part->timer >= threshold && std::fabs(part->x - AreaAimX()) <= 16.0 &&
        my < GetPlayerHitPointY(2)) {
      part->timer = 0;
      part->scratch_short = 1;
      part->scratch_int[0] = 0;
    }
  } else {
    HoldClock(part);
  }
  if (part->scratch_short > 0) {
    part->scratch_short += 1;
    part->timer = 0;
    if (part->scratch_short >= Interval(16) && part->scratch_short % 6 == 0) {
      FireFromPart(BULLET_KIND_SMALL_B, mx, my, 4.8, part->aim_angle);
      part->recoil = 6.0;
      part->scratch_int[0] += 1;
      if (part->scratch_int[0] >= 6) part->scratch_short = 0;
    }
  }
}

// The heavy flier's gun: three shots, level and 64 steps above and below.
void UpdateSpreadGun(EnemyPart* part) {
  Enemy* owner = part->owner;
  if (part->state == PART_STATE_NEW) {
    part->size = 32.0;
    part->state = PART_STATE_ACTIVE;
    return;
  }
  if (part->state == PART_STATE_DYING) {
    part->state = PART_STATE_FREE;
    return;
  }
  if (part->state != PART_STATE_ACTIVE) return;

  part->facing = owner->facing;
  Place(part);
  MirrorPartAngles(part);
  const bool right = part->facing > 1;
  const double mx = right ? part->x + 20.0 : part->x - 20.0;
  const double my = part->y;
  const double a = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
  part->aim_angle = right ? 0.0 : 512.0;

  if (PlayerAlive() && !MidTurn(part) && IsOffScreen(mx, my, 16.0, 1.0) == 0 &&
      IsLineToPlayerBlocked(a, mx, my) == 0) {
    const int threshold = Interval(QuickOwner(part) ? (Insane() ? 60 : 40) : 80);
    if (part->timer >= threshold && std::fabs(SubtractAnglesReal(a, part->aim_angle)) < 96.0) {
      part->timer = 0;
      part->scratch_short = 1;
    }
  } else {
    HoldClock(part);
  }

  if (part->scratch_short > 0) {
    part->scratch_short += 1;
    part->timer = 0;
    if (part->scratch_short == Interval(24)) {
      const double aim = part->aim_angle;
      const double back = right ? -4.0 : 4.0;
      // The upper shot climbs, the lower one falls.
      const double up_angle = WrapAngleReal(right ? aim - 64.0 : aim + 64.0);
      const double down_angle = WrapAngleReal(right ? aim + 64.0 : aim - 64.0);
      SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx + back, my - 16.0, 4.0, up_angle, 64.0,
                       0.0);
      SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx + back, my + 16.0, 4.0, down_angle, 64.0,
                       0.0);
      SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 4.0, aim, 64.0, 0.0);
      part->recoil = 6.0;
    }
    if (part->scratch_short >= Interval(32) + 8) part->scratch_short = 0;
  }
  part->draw_angle = WrapAngleReal((right ? 0.0 : 512.0) + part->aim_angle);
}

// A cover of a wall emitter: put 8 px behind the emitter once, then left alone.
void UpdateCover(EnemyPart* part) {
  if (part->state != PART_STATE_NEW) return;
  const Enemy* owner = part->owner;
  part->size = 48.0;
  part->state = PART_STATE_ACTIVE;
  part->placed = 1;
  part->x = owner->x;
  part->y = owner->y;
  switch ((int)part->draw_angle) {
    case 0: part->x -= 8.0; break;
    case 256: part->y -= 8.0; break;
    case 512: part->x += 8.0; break;
    case 768: part->y += 8.0; break;
    default: break;
  }
}

// One of the large wall emitter's two guns: each pulse of the emitter fires
// one shot, and the guns swing out by 64 and 128 steps to opposite sides.
void UpdateSweepingGun(EnemyPart* part) {
  Enemy* owner = part->owner;
  const short b = owner->draw_angle;
  if (part->state == PART_STATE_NEW) {
    part->size = 32.0;
    part->state = PART_STATE_ACTIVE;
    part->scratch_real[0] = b;
    if (part->list_index == 0) {
      part->scratch_real[1] = WrapAngleReal(b - 64.0);
      part->scratch_real[2] = WrapAngleReal(b - 128.0);
    } else if (part->list_index == 1) {
      part->scratch_real[1] = WrapAngleReal(b + 64.0);
      part->scratch_real[2] = WrapAngleReal(b + 128.0);
    } else {
      part->scratch_real[1] = b;
      part->scratch_real[2] = b;
    }
    part->scratch_int[0] = 0;
  } else if (part->state == PART_STATE_ACTIVE) {
    Place(part);
    const int step = part->scratch_int[0];
    double target = part->scratch_real[0];
    if (step == 1 || step == 3) target = part->scratch_real[1];
    if (step == 2) target = part->scratch_real[2];
    const double mx = RotateOffsetX(part->x, 23.0, 0, part->aim_angle);
    const double my = RotateOffsetY(part->y, 23.0, 0, part->aim_angle);
    part->scratch_short = (int16_t)owner->anim_timer;
    if (part->scratch_short > 0 && owner->state == ENEMY_STATE_ACTIVE) {
      FireFromPart(BULLET_KIND_SMALL_B, mx, my, 2.5, part->aim_angle);
      part->scratch_int[0] = step >= 3 ? 0 : step + 1;
      part->recoil = 6.0;
      part->scratch_short = 0;
    }
    if (owner->phase == 0) {
      part->aim_angle = TurnToward(target, part->aim_angle, 8.0);
    } else {
      part->aim_angle = owner->draw_angle;
    }
    part->draw_angle = part->aim_angle;
  } else {
    Place(part);
    part->timer = 0;
    part->scratch_int[0] = 0;
    part->scratch_short = 0;
    owner->anim_timer = 0;
    part->aim_angle = part->scratch_real[0];
  }
  if (owner->state >= ENEMY_STATE_ACTIVE) part->state = owner->state;
}

// A part whose owner is gone has nothing to follow: it is freed.
bool Orphaned(EnemyPart* part) {
  if (part->owner) return false;
  part->state = PART_STATE_FREE;
  return true;
}

}  // namespace

void UpdateStandardPartKind0(EnemyPart* part) {
  if (Orphaned(part)) return;
  const Enemy* owner = part->owner;
  if (part->state == PART_STATE_NEW) {
    part->collision_mode = COLLISION_NONE;
    part->contact_damage = 90;
    // Ahead of a left-facing owner; the hit tests mirror it when it faces right.
    SetPartCircle(part, 0, 20, -38, 1);
    part->state = PART_STATE_ACTIVE;
    part->frame = -1;  // never drawn
    return;
  }
  if (part->state < PART_STATE_ACTIVE) return;
  part->placed = 1;
  part->facing = owner->facing;
  part->draw_angle = owner->draw_angle;
  part->x = owner->x;
  part->y = owner->y;
}

void UpdateStandardPartKind3(EnemyPart* part) {
  if (Orphaned(part)) return;
  if (part->frame < 9) {
    UpdateFollowerPart(part);
    return;
  }
  // The charger's dash glow: fades in during the dash, a four-picture loop.
  const Enemy* owner = part->owner;
  switch (part->state) {
    case PART_STATE_NEW:
      part->size = 128.0;
      part->state = PART_STATE_ACTIVE;
      part->blend = DRAW_BLEND_TRANSLUCENT;
      part->alpha = 0;
      part->draw_angle = 0.0;
      break;
    case PART_STATE_ACTIVE:
      Place(part);
      part->facing = owner->facing;
      part->alpha = ApproachShort(16, part->alpha, owner->contact_damage != 0 ? 96 : 0);
      if (part->age % 3 == 0) {
        part->frame += 1;
        if (part->frame > 12) part->frame = 9;
      }
      break;
    case PART_STATE_DYING:
      part->state = PART_STATE_FREE;
      break;
    default:
      break;
  }
}

void UpdateStandardPartKind6(EnemyPart* part) {
  if (Orphaned(part)) return;
  const int frame = part->frame;
  if (frame == 0) {
    UpdateAimingGun(part, GUN_MOUNT);
  } else if (frame >= 3 && frame <= 6) {
    // A launcher lid: the missile pod sets its picture (3 shut .. 6 open).
    if (part->state == PART_STATE_NEW) {
      part->size = 32.0;
      part->state = PART_STATE_ACTIVE;
    } else if (part->state == PART_STATE_ACTIVE) {
      PlacePartOnOwner(part);
    }
  } else if (frame == 7) {
    UpdateBomb(part);
  } else if (frame == 1 || frame == 2 || frame == 8 || frame == 9) {
    part->state = PART_STATE_FREE;
  }
}

void UpdateStandardPartKind7(EnemyPart* part) {
  if (Orphaned(part)) return;
  if (part->frame == 1) {
    UpdateAimingGun(part, GUN_ORBITER);
  } else if (part->frame == 2) {
    UpdateBellyGun(part);
  } else {
    UpdateSpreadGun(part);
  }
}

void UpdateStandardPartKind9(EnemyPart* part) {
  if (Orphaned(part)) return;
  switch (part->frame) {
    case 0: UpdateAimingGun(part, GUN_WALL_EMITTER); break;
    case 1:
    case 3: UpdateCover(part); break;
    case 2: UpdateSweepingGun(part); break;
    default: break;
  }
}
