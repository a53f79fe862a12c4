// Enemy parts: the part frame, the player's shots and damage against a part,
// placement on the owner or a parent part, sway, recoil and mirroring, and
// the generic part kinds (follower, anchored, jet flame, glow).
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"

#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_system.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/records.h"

namespace {

// The position PlacePartOnOwner gives, with m = the mirror of the x offset.
void OwnerPlacement(const EnemyPart* p, int m, double* x, double* y) {
  const Enemy* o = p->owner;
  const double s = o->scale_pct / 100.0;
  const double along = p->offset_x * s * m;
  const double across = p->offset_y * s;
  *x = RotateOffsetX(o->x, along, across, o->draw_angle);
  *y = RotateOffsetY(o->y, along, across, o->draw_angle);
}

void PlaceOnParent(EnemyPart* p, bool mirrored) {
  const EnemyPart* parent = p->parent;
  if (!parent || parent->state < 2) return;
  p->placed = 1;
  const double s = p->owner ? p->owner->scale_pct / 100.0 : 1.0;
  const int m = mirrored && parent->facing >= 2 ? -1 : 1;
  const double along = p->offset_x * s * m;
  const double across = p->offset_y * s;
  p->x = RotateOffsetX(parent->x, along, across, parent->draw_angle);
  p->y = RotateOffsetY(parent->y, along, across, parent->draw_angle);
}

// a moves `step` toward target (alpha of the glow).
int16_t StepToward(int16_t a, int step, int target) {
  if (a < target) return (int16_t)(a + step > target ? target : a + step);
  if (a > target) return (int16_t)(a - step < target ? target : a - step);
  return a;
}

void TestPlayerShotsVsPart(EnemyPart* p) {
  PlayerShots& ps = g_player_shots;
  const bool separate = p->separate_target > 0;
  for (int s = NextPlayerShotSlot(-1); s >= 0; s = NextPlayerShotSlot(s)) {
    if (ps.state[s] != 2) continue;
    // A part that counts as its owner's body only offers its point to
    // homing shots.
    if (!separate && ps.hit_point_state[s] == 0) continue;

    if (separate && ps.beam[s] == 1) {
      double ex = ps.beam_end_x[s], ey = ps.beam_end_y[s];
      const int r = TestSegmentVsPart(&ex, &ey, ps.hit_radius[s][0], ps.x[s], ps.y[s], p);
      if (r < -1 || ps.can_hit[s] != 1) continue;
      if (g_frame_count % 8 == 0) SpawnShotSpark(ex, ey, p->hp < 0 ? 28 : 29);
      if (p->hp >= 0) DamageEnemyPart(p, ps.power[s], s);
      CutBeamIfStopped(s, r, ex, ey);
      continue;
    }

    if (ps.can_hit[s] != 1) continue;
    int hit = HIT_MISS;
    double hx = 0.0, hy = 0.0;
    for (int k = 0; k < PLAYER_SHOT_CIRCLES; ++k) {
      if (separate) {
        const int radius = ps.hit_radius[s][k];
        if (radius <= 0) break;
        const double cx =
            RotateOffsetX(ps.x[s], ps.hit_along[s][k], ps.hit_across[s][k], ps.angle[s]);
        const double cy =
            RotateOffsetY(ps.y[s], ps.hit_along[s][k], ps.hit_across[s][k], ps.angle[s]);
        double px = cx, py = cy;
        short rr = 0;
        const int r = TestCircleVsPart(radius, &px, &py, &rr, cx, cy, p);
        if (r >= -1) {
          if (hit < -1) {
            hit = r;
            hx = px;
            hy = py;
          }
          if (ps.pierce_mode[s] == SHOT_PIERCE_STOP) break;
        }
      }
      if (IsOffScreen(p->x, p->y, p->size, 1.0) == 0 && p->hp > 0 &&
          (separate || (p->owner && p->owner->hp > 0)))
        KeepNearestBeamHit(s, p->x, p->y + p->center_dy);
    }
    if (hit < -1) continue;
    const int h0 = p->hp;
    const int m = p->hit_mark;
    if (h0 >= 0) DamageEnemyPart(p, ps.power[s], s);
    ApplyShotPierce(s, h0, p->hp, m, hx, hy);
  }
}

}  // namespace

void UpdateEnemyPart(EnemyPart* p) {
  if (!p) return;
  if (p->state == PART_STATE_FREE) {
    ResetEnemyPart(p);
    return;
  }
  // Set active in its owner's first frame: it waits until the owner is active.
  if (p->state == PART_STATE_ACTIVE && p->owner && p->owner->state == ENEMY_STATE_NEW) return;

  p->hit_flash = FadeFlash(p->hit_flash);
  if (g_player_shots.power[PLAYER_SHOT_DASH_SLOT] == 0) p->hit_mark = 0;
  p->prev_x = p->x;
  p->prev_y = p->y;

  RunPartKind(p);

  p->age = (p->age + 1) % AGE_WRAP;
  if (p->recoil > 0.0) p->recoil = Approach(p->recoil, 0.5, 0.0);
  p->timer = (p->timer + 1) % AGE_WRAP;

  const Enemy* o = p->owner;
  if (p->state == PART_STATE_ACTIVE && o && o->scale_pct == 100.0 && p->collision_mode >= 2 &&
      p->placed == 1 && o->awake == 1 && o->touchable == 1)
    TestPlayerShotsVsPart(p);

  // Tied to the owner and the parent: freed with them, dying with them.
  if (p->state != PART_STATE_FREE) {
    if ((o && o->state == ENEMY_STATE_FREE) || (p->parent && p->parent->state == PART_STATE_FREE)) {
      p->state = PART_STATE_FREE;
    } else if ((p->state == PART_STATE_NEW || p->state == PART_STATE_ACTIVE) &&
               ((o && o->state >= ENEMY_STATE_KILLED) ||
                (p->parent && p->parent->state >= PART_STATE_DYING))) {
      p->state = PART_STATE_DYING;
    }
  }
}

void DamageEnemyPart(EnemyPart* p, int power, int shot_slot) {
  // Nothing for a part that cannot be hurt (its callers test that too).
  // Unlike an enemy's damage a hit without power still counts: the hit sound,
  // the flash, and a part at 0 hit points dies. The rolling dash's once-only
  // rule holds for its hits with power.
  if (!p || p->hp < 0) return;
  if (shot_slot == PLAYER_SHOT_DASH_SLOT && power > 0) {
    p->hit_flash = 128;
    if (p->hit_mark == 1) return;  // the rolling dash hurts each part once
    p->hit_mark = 1;
  }
  p->hp -= power;
  RequestSound(SE_HIT);
  if (p->hp <= 0) p->state = PART_STATE_DYING;
  else p->hit_flash = 128;
}

// --- placement ---

void PlacePartOnOwner(EnemyPart* p) {
  if (!p || !p->owner) return;
  p->placed = 1;
  OwnerPlacement(p, p->owner->facing >= 2 ? -1 : 1, &p->x, &p->y);
}

void PlacePartOnOwnerUnmirrored(EnemyPart* p) {
  if (!p || !p->owner) return;
  p->placed = 1;
  OwnerPlacement(p, 1, &p->x, &p->y);
}

void PlacePartOnOwnerEased(EnemyPart* p, int16_t n) {
  if (!p || !p->owner) return;
  if (p->age <= 1 || n <= 1) {
    // n of 1 (or less, which would overshoot or divide by zero) lands at once.
    PlacePartOnOwner(p);
    return;
  }
  p->placed = 1;
  double tx = 0.0, ty = 0.0;
  OwnerPlacement(p, p->owner->facing >= 2 ? -1 : 1, &tx, &ty);
  p->x += (tx - p->x) / n;
  p->y += (ty - p->y) / n;
}

void PlacePartOnParent(EnemyPart* p) {
  if (p) PlaceOnParent(p, true);
}

void PlacePartOnParentUnmirrored(EnemyPart* p) {
  if (p) PlaceOnParent(p, false);
}

void ApplyPartSwayAndRecoil(int amount, EnemyPart* p) {
  if (!p) return;
  const Enemy* o = p->owner;
  double sway_x = 0.0, sway_y = 0.0;
  if (amount != 0 && o) {
    int phi = o->sway_phase + 256;
    if (p->facing <= 1) phi += 512;
    phi = WrapAngle((short)phi);
    sway_x = amount * CosAt(phi);
    sway_y = 2.0 * std::fabs(amount * SinAt(phi));
  }
  p->x += sway_x - p->recoil * CosAt(p->aim_angle);
  p->y += (o ? o->center_dy : 0) - sway_y - p->recoil * SinAt(p->aim_angle);
}

// --- angles ---

namespace {

double MirrorRealAngle(double a, int owner_facing) {
  const bool mirror = owner_facing >= 2 ? (a > 256.0 && a < 768.0) : (a < 256.0 || a > 768.0);
  if (!mirror) return a;
  double m = 512.0 - a;
  while (m < 0.0) m += 1024.0;
  while (m >= 1024.0) m -= 1024.0;
  return m;
}

}  // namespace

void MirrorPartAngles(EnemyPart* p) {
  if (!p || !p->owner) return;
  if (!std::isfinite(p->aim_angle) || !std::isfinite(p->draw_angle)) return;
  p->aim_angle = MirrorRealAngle(p->aim_angle, p->owner->facing);
  p->draw_angle = MirrorRealAngle(p->draw_angle, p->owner->facing);
}

int MirrorAngleForFacing(EnemyPart* p, int angle) {
  if (!p || !p->owner) return angle;
  const bool points_left = angle >= 257 && angle <= 767;
  const bool mirror = p->owner->facing >= 2 ? points_left : !points_left;
  if (!mirror) return angle;
  int m = 512 - angle;
  m %= 1024;
  if (m < 0) m += 1024;
  return m;
}

void TiltOwnerTowardPartAngle(EnemyPart* p) {
  if (!p || !p->owner) return;
  Enemy* o = p->owner;
  const double a = p->aim_angle;
  const bool right = o->facing == 3;
  double tilt;
  if (a > 4.0 && a < 508.0)
    tilt = right ? a * 0.25 : 1024.0 - (512.0 - a) * 0.25;
  else if (a > 516.0 && a < 1020.0)
    tilt = right ? 1024.0 - (1024.0 - a) * 0.25 : 1024.0 - (512.0 - a) * 0.25;
  else
    return;
  o->draw_angle = (int16_t)tilt;  // not wrapped: every user wraps it
}

void SpawnExhaustPuff(EnemyPart* p) {
  if (!p || !p->owner) return;
  const Enemy* o = p->owner;
  const double x = o->x + (o->facing == 0 ? 8.0 : -8.0);
  const double y = o->y + o->center_dy - 8.0;
  const int base = o->facing == 3 ? 704 : 832;
  const int theta = WrapAngle((short)(base + GameRand() % 17 - 8));
  SpawnEffect(x, y, (short)theta, 3.6, 1.0, EFFECT_LAYER_BACK, 8, (short)theta);
}

// --- generic part kinds ---

void UpdateFollowerPart(EnemyPart* p) {
  if (!p) return;
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->frame = -1;
    return;
  }
  // No end step of its own: a dying follower waits for its owner's end.
  if (p->state >= PART_STATE_ACTIVE && p->owner) {
    p->placed = 1;
    p->facing = p->owner->facing;
    p->draw_angle = p->owner->draw_angle;
    p->x = p->owner->x;
    p->y = p->owner->y;
  }
}

void UpdateFixedPart(EnemyPart* p) {
  if (!p) return;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 16.0;
      p->state = PART_STATE_ACTIVE;
      p->scratch_int[0] = 0;
      break;
    case PART_STATE_ACTIVE:
      // Put on its owner once, then it stays where it was put.
      if (p->scratch_int[0] == 0) {
        PlacePartOnOwner(p);
        p->scratch_int[0] = 1;
      }
      break;
    case PART_STATE_DYING:
      p->state = PART_STATE_FREE;
      break;
    default: break;
  }
}

void UpdateExhaustPart(EnemyPart* p) {
  if (!p) return;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 48.0;
      p->state = PART_STATE_ACTIVE;
      p->blend = DRAW_BLEND_ADD;
      p->alpha = 255;
      p->scale_pct = p->frame;  // the spawner passes the scale as the frame
      p->scratch_real[0] = p->draw_angle;  // the base angle
      p->frame = -1;
      break;
    case PART_STATE_ACTIVE: {
      if (!p->owner) break;
      const Enemy* o = p->owner;
      const bool airborne = o->airborne != 0;
      const double vy = o->vy;
      PlacePartOnOwner(p);
      ApplyPartSwayAndRecoil(0, p);
      p->draw_angle = o->facing <= 1 ? p->scratch_real[0] : WrapAngleReal(512.0 - p->scratch_real[0]);
      const bool tick = p->age % 4 == 0;
      if (airborne && vy < -1.6) {
        // Ignition, then a two-picture loop while the owner climbs.
        if (tick) {
          p->frame += 1;
          if (p->frame > 3) p->frame = 2;
        }
      } else if (p->frame >= 0 && tick) {
        // The flame dies out over frames 4 and 5.
        p->frame += 1;
        if (p->frame > 5) p->frame = -1;
      }
      break;
    }
    case PART_STATE_DYING:
      p->state = PART_STATE_FREE;
      break;
    default: break;
  }
}

void UpdateGlowPart(EnemyPart* p) {
  if (!p) return;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 48.0;
      p->state = PART_STATE_ACTIVE;
      p->scale_pct = p->frame;
      p->blend = DRAW_BLEND_ADD;
      p->alpha = 0;
      p->draw_angle = 0.0;
      p->frame = 0;
      p->scratch_int[0] = 0;
      break;
    case PART_STATE_ACTIVE: {
      if (!p->owner) break;
      const Enemy* o = p->owner;
      p->facing = o->facing;
      PlacePartOnOwner(p);
      p->y -= o->center_dy;  // added back by the sway step
      ApplyPartSwayAndRecoil(0, p);
      if (o->dashing == 1) {
        p->scratch_int[0] = 1;
        const bool stage11 = g_stage_code == 11;
        if (stage11 && p->alpha == 0) RequestSound(46);
        p->alpha = StepToward(p->alpha, 32, o->airborne ? 0 : 255);
        if (stage11 && IsSoundEffectPlaying(46) == 0 && g_settings.se_volume > 0 &&
            g_sounds.effects[47] != 0 && IsSoundEffectPlaying(47) == 0)
          StartSoundPlayback(g_sounds.effects[47], SOUND_PLAY_LOOP, 1);
        if (p->age % 7 == 0) {
          const short angle = (short)(GameRand() % 1024);
          SpawnEffect(p->x, p->y, angle, 0.0, 1.0, EFFECT_LAYER_MIDDLE, 20, 0);
        }
      } else {
        p->alpha = StepToward(p->alpha, 32, 0);
      }
      if (p->alpha > 0 && p->age % 3 == 0) {
        p->frame += 1;
        if (p->frame > 3) p->frame = 0;
      }
      break;
    }
    case PART_STATE_DYING:
      p->state = PART_STATE_FREE;
      break;
    default: break;
  }
}
