// The standard bullet kinds: straight, accelerating, lobbed and falling
// shots, blasts, lasers with their glow, and the invisible debris that
// explosions throw.
#include "enemies/bullet_kinds.h"

#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/sweep.h"

// Implements the per-frame routines of the standard enemy bullet kinds, each a switch on the
// bullet's state: set-up fills in sound, radius, size and damage and makes the bullet fly, flying
// frames move it by its velocity and cycle cells 4-7, and vanishing frames show cells 8-11 before
// freeing the slot. The switch to vanishing happens outside these routines; the accelerating blast
// shot and the bomb answer it by leaving one blast bullet. Debris bullets are invisible bouncers
// that drop effects, and lasers hand their beam to UpdateLaserBeam and spawn glows that ride along
// it.
void StartBullet(EnemyBullet* b, int sound, int radius, double size, int damage, bool unrotated) {
  b->state = BULLET_STATE_FLYING;
  if (sound >= 0) RequestSound(sound);
  b->hit_radius[0] = (int16_t)radius;
  b->hit_dx[0] = 0;
  b->hit_dy[0] = 0;
  b->size = size;
  b->damage = damage;
  if (unrotated) b->draw_angle = 0;
}

void MoveBullet(EnemyBullet* b) {
  b->x += b->vx;
  b->y += b->vy;
}

void AnimateFlight(EnemyBullet* b) {
  if (b->age % 2 == 0) {
    ++b->frame;
    // A frame below 4 climbs one cell per even age until it reaches the loop; from 7 it wraps to
    // 4.
    if (b->frame > 7) b->frame = 4;
  }
}

void AnimateVanish(EnemyBullet* b) {
  // A bullet sent to vanishing mid-flight jumps straight to cell 8; with a step only on ages
  // divisible by 3, cells 8-11 last about a dozen frames.
  if (b->frame < 8) b->frame = 8;
  if (b->age % 3 == 0) ++b->frame;
  if (b->frame > 11) b->state = BULLET_STATE_FREE;
}

short VelocityAngle(double vx, double vy) {
  // A zero vx is nudged to 0.0001, so a purely vertical velocity is measured as a tiny rightward
  // offset.
  return GetAngleTo(0.0, 0.0, vx == 0.0 ? 0.0001 : vx, vy);
}

void SetVelocityAlong(EnemyBullet* b, double speed, double angle) {
  b->vx = speed * CosAt(angle);
  b->vy = speed * SinAt(angle);
}

namespace {

// A shot at constant velocity with the common set-up and vanish.
void RunStraight(EnemyBullet* b, int radius, double size, int damage, bool unrotated) {
  switch (b->state) {
    case BULLET_STATE_NEW: StartBullet(b, SE_ENEMY_SHOT2, radius, size, damage, unrotated); break;
    case BULLET_STATE_FLYING:
      MoveBullet(b);
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING: AnimateVanish(b); break;
    default: break;
  }
}

// Kinds 0 and 7: from rest to the requested speed in 100 or 25 frames; the
// set-up frame already moves. Returns false in states other than these.
void RunAccelerating(EnemyBullet* b, double divisor, int radius, double size, bool unrotated) {
  // The requested speed becomes the limit and the bullet restarts from rest: speed 4 with divisor
  // 100 adds 0.04 a frame. Only the plain accelerating kind deals 70 damage; the blast variant
  // deals none itself.
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_ENEMY_SHOT2, radius, size, b->kind == BULLET_KIND_ACCEL ? 70 : 0, unrotated);
    b->limit = b->speed;
    b->accel = b->speed / divisor;
    b->speed = 0.0;
  }
  if (b->state == BULLET_STATE_FLYING) {
    b->speed = Approach(b->speed, b->accel, b->limit);
    SetVelocityAlong(b, b->speed, b->move_angle);
    MoveBullet(b);
    AnimateFlight(b);
  }
}

// Leaves one blast of the kind where the bullet ends (param 1 afterwards,
// so a non-zero spawn parameter suppresses it).
void LeaveBlast(EnemyBullet* b, int kind) {
  // Setting param to 1 keeps the several vanishing frames from spawning more than one blast.
  if (b->param != 0) return;
  SpawnEnemyBullet(kind, 0, 0, 0, 0, b->x, b->y, 0.0, 0.0, 64.0, 0.0);
  b->param = 1;
}

struct DebrisClass {
  int effect_kind;
  int period;
  double restitution;
};

// Explosion debris reads classes 1 and 2, wall debris 10 and 11; any other class gets the small
// effect, shortest period and bounciest factor. Explosion debris with param 23 is class 2: medium
// explosion every 8 frames on layer 3.
DebrisClass DebrisClassOf(int kind, int cls) {
  if (kind == BULLET_KIND_DEBRIS) {
    if (cls == 1) return {EFFECT_EXPLOSION_L, 10, 0.25};
    if (cls == 2) return {EFFECT_EXPLOSION_M, 8, 0.5};
    return {EFFECT_EXPLOSION_S, 6, 0.75};
  }
  if (cls == 10) return {EFFECT_WALL_BLAST_L, 15, 0.25};
  if (cls == 11) return {EFFECT_WALL_BLAST_M, 12, 0.5};
  return {EFFECT_WALL_BLAST_S, 9, 0.75};
}

// During flight param holds the effect kind, so the bounce factor is read back from it.
double RestitutionOf(int effect_kind) {
  switch (effect_kind) {
    case EFFECT_EXPLOSION_L:
    case EFFECT_WALL_BLAST_L: return 0.25;
    case EFFECT_EXPLOSION_M:
    case EFFECT_WALL_BLAST_M: return 0.5;
    default: return 0.75;
  }
}

void RunDebris(EnemyBullet* b) {
  // Zero size and frame -1, set every frame, keep debris from drawing a sprite.
  b->size = 0.0;
  b->frame = -1;
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    b->hit_radius[0] = 4;
    b->blend = DRAW_BLEND_NORMAL;
    // 99 skips the origin flash and lets the off-screen rule apply at once.
    b->age_steps = 99;
    if (b->kind == BULLET_KIND_DEBRIS) {
      b->speed = std::fabs(b->speed);
      b->base_speed = std::fabs(b->base_speed);
    }
    // Debris that starts over 128 pixels off screen is freed at once.
    if (IsOffScreenX(b->x, 128.0, 1.0) == 1 || IsOffScreenY(b->y, 128.0, 1.0) == 1)
      b->state = BULLET_STATE_FREE;
    // Terrain mode 0 leaves collision to the sweep below; harmful 0 keeps the shared player-hit
    // rule off.
    b->terrain_mode = 0;
    b->harmful = 0;
    // the parameter's tens are the class, its units the effect layer
    const int cls = b->param / 10;
    b->param_c = b->param % 10;
    const DebrisClass c = DebrisClassOf(b->kind, cls);
    b->param = c.effect_kind;
    b->param_b = c.period;
    SetVelocityAlong(b, b->speed, b->move_angle);
  }
  if (b->state != BULLET_STATE_FLYING && b->state != BULLET_STATE_VANISHING) return;

  // The target uses the velocity from before gravity, which only counts from the next frame.
  const double target_x = b->x + b->vx, target_y = b->y + b->vy;
  b->vy = Approach(b->vy, BULLET_FALL_STEP, BULLET_FALL_MAX);
  short direction = VelocityAngle(b->vx, b->vy);
  const short r = MoveWithCollision(&b->x, &b->y, &direction, 0, 0, 0, 0, COLLIDE_MIRROR, target_x,
                                    target_y, 33.0);
  if (r == TERRAIN_HIT_BLOCKED) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  // A return in 0..1023 is a bounce with the new direction written back; speed 8 with factor 0.5
  // leaves 4.
  if (r >= 0 && r < 1024) {
    b->speed = std::sqrt(b->vx * b->vx + b->vy * b->vy) * RestitutionOf(b->param);
    SetVelocityAlong(b, b->speed, direction);
  }
  // Speed changes only on bounces, so besides the 96-frame limit debris ends once bounces wear it
  // below 1.6.
  if (b->age > 96 || b->speed < 1.6) b->state = BULLET_STATE_FREE;
  if (b->param_b > 0 && b->age % b->param_b == 0) {
    const short angle = (short)(GameRand() % 1024);
    SpawnEffect(b->x, b->y, angle, 0.0, 1.0, (short)b->param_c, (short)b->param, 0);
  }
}

}  // namespace

void UpdateStraightBullet(EnemyBullet* b) { RunStraight(b, 3, 20.0, 70, false); }
void UpdateLargeBullet(EnemyBullet* b) { RunStraight(b, 5, 32.0, 80, false); }
void UpdateSmallBullet(EnemyBullet* b) { RunStraight(b, 2, 20.0, 50, false); }
void UpdateBigBullet(EnemyBullet* b) { RunStraight(b, 12, 32.0, 70, true); }

void UpdateAccelBullet(EnemyBullet* b) {
  RunAccelerating(b, 100.0, 3, 16.0, true);
  if (b->state == BULLET_STATE_VANISHING) AnimateVanish(b);
}

void UpdateAccelBlastBullet(EnemyBullet* b) {
  if (b->state == BULLET_STATE_VANISHING) {
    LeaveBlast(b, BULLET_KIND_BLAST);
    AnimateVanish(b);
    return;
  }
  RunAccelerating(b, 25.0, 3, 48.0, false);
}

void UpdateLobBullet(EnemyBullet* b) { RunLobBullet(b, 85); }

void RunLobBullet(EnemyBullet* b, int damage) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_GRENADE_LAUNCH, 4, 20.0, damage, true);
      b->offscreen_margin = 240.0;
      break;
    case BULLET_STATE_FLYING:
      // Difficulty 0 falls 3 x 0.16 / 6 = 0.08 faster per frame, difficulty 3 the full 0.16;
      // move_angle copies the draw angle instead of following the arc.
      b->vy = Approach(b->vy, (g_difficulty + 3) * BULLET_FALL_STEP / 6.0, BULLET_FALL_MAX);
      b->move_angle = b->draw_angle;
      MoveBullet(b);
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING: AnimateVanish(b); break;
    default: break;
  }
}

void UpdateHeavyLobBullet(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW: StartBullet(b, SE_GRENADE_LAUNCH, 12, 32.0, 90, true); break;
    case BULLET_STATE_FLYING:
      // The fall step is whatever accel the bullet already carries; this routine never sets it.
      b->vy = Approach(b->vy, b->accel, BULLET_FALL_MAX);
      MoveBullet(b);
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING: AnimateVanish(b); break;
    default: break;
  }
}

void UpdateBombBullet(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW: StartBullet(b, SE_GRENADE_LAUNCH, 4, 24.0, 0, true); break;
    case BULLET_STATE_FLYING:
      b->vy = Approach(b->vy, b->accel, BULLET_FALL_MAX);
      MoveBullet(b);
      // The bomb alone re-aims move_angle along its velocity every frame.
      b->move_angle = VelocityAngle(b->vx, b->vy);
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING:
      LeaveBlast(b, BULLET_KIND_BLAST_SMALL);
      AnimateVanish(b);
      break;
    default: break;
  }
}

void UpdateBlastBullet(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_GRENADE_BLAST, 15, 96.0, b->kind == BULLET_KIND_BLAST_SMALL ? 75 : 90, true);
    b->terrain_mode = 0;
    b->scale_pct = 20.0;
    b->frame = 0;
    b->age_steps = 99;
    b->blend = DRAW_BLEND_TRANSLUCENT;
    b->alpha = 192;
    return;
  }
  if (b->state != BULLET_STATE_FLYING && b->state != BULLET_STATE_VANISHING) return;
  // Difficulty 0 grows 10 points a frame to 50% and steps cells every 3 frames; higher
  // difficulties grow 8 to 80% and step every 4. Hit radius is 64% of scale: 32 at 50%, 51 at 80%.
  if (g_difficulty == 0) {
    if (b->age % 3 == 0) ++b->frame;
    b->scale_pct = Approach(b->scale_pct, 10.0, 50.0);
  } else {
    if (b->age % 4 == 0) ++b->frame;
    b->scale_pct = Approach(b->scale_pct, 8.0, 80.0);
  }
  b->hit_radius[0] = (int16_t)TruncToIntSaturated(b->scale_pct * 64.0 / 100.0);
  b->hit_dx[0] = 0;
  b->hit_dy[0] = 0;
  // it hurts at most once: harmless once it has hit or has grown old
  if (b->frame > 5 || b->state == BULLET_STATE_VANISHING) b->harmful = 0;
  if (b->frame > 7) b->state = BULLET_STATE_FREE;
  // size follows the drawn extent for the draw pass's off-screen test.
  b->size = b->scale_pct * 96.0 / 100.0;
}

void UpdateLaserBullet(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->offscreen_margin = -1.0;
    b->size = -1.0;
    b->state = BULLET_STATE_FLYING;
    b->alpha = 255;
    b->harmful = 1;
    b->frame = -1;
    b->beam_picture = 0;
    b->beam_length = 0.0;
    b->beam_mode = 1;
    b->pivot_x = 48;
    b->pivot_y = 48;
    int half_width;
    if (b->param == 0) {
      b->alpha = 64;
      b->age_steps = 99;
      half_width = 8;
    } else {
      half_width = b->param;
      b->age_steps = 0;
    }
    b->beam_half_width = (int16_t)half_width;
    b->accel = half_width;
    b->scale_pct = half_width * 100 / 48.0;
    b->hit_radius[0] = (int16_t)(half_width / 5);
    b->damage = 90 + (2 * half_width) / 3;
    // UpdateLaserBeam treats non-zero param as a beam and counts vanishing frames up from it.
    if (b->param != 0) b->param = 1;
  }
  const bool thin = b->param == 0;
  const double trace_step = thin ? 8.0 : 16.0;
  // Only a damaging beam has a head sprite. While a laser vanishes its param
  // counts the frames, so a thin line would read as a beam there: a vanishing
  // laser is a beam when it already shows its head.
  const bool beam = b->state == BULLET_STATE_FLYING ? !thin : b->frame >= 0;
  if (b->state == BULLET_STATE_FLYING) {
    // Only this kind picks its own beam picture and glow cell; the plain laser gets them in
    // RunBulletKind.
    if (b->kind == BULLET_KIND_LASER) {
      b->param_b = 0;
      if (thin) {
        b->param_b = 9;
        b->blend = DRAW_BLEND_ADD;
      }
      b->param_c = 0;
    }
    b->beam_picture = (int16_t)b->param_b;
    UpdateLaserBeam(b, BULLET_KIND_LASER_GLOW, 32.0, trace_step);
  } else if (b->state == BULLET_STATE_VANISHING) {
    UpdateLaserBeam(b, BULLET_KIND_LASER_GLOW, 32.0, trace_step);
  }
  // The head cycles cells 8-11, one every two global frames, vanishing included.
  if (b->state >= BULLET_STATE_FLYING && beam) b->frame = 8 + (g_frame_count / 2) % 4;
}

void UpdateLaserGlowBullet(EnemyBullet* b) {
  const EnemyBullet* parent = b->parent;
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    b->offscreen_margin = -1.0;
    // frame arrives holding the first glow cell; the glow loops over it and the next three from a
    // random start.
    const int first = b->frame;
    b->param = first;
    b->param_b = first + 3;
    b->hit_radius[0] = 0;
    b->harmful = 0;
    b->age_steps = 99;
    b->frame = first + GameRand() % 4;
    b->beam_length = 0.0;
    if (parent) b->scale_pct = parent->scale_pct;
    b->pivot_x = 48;
    b->pivot_y = 48;
    b->terrain_mode = 0;
    b->damage = 0;
    b->size = 48.0 * b->scale_pct / 100.0;
    return;
  }
  if (b->state == BULLET_STATE_VANISHING) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  if (b->state != BULLET_STATE_FLYING) return;
  // Each frame the glow slides 32 pixels further along the parent beam and ends within 32 of its
  // end or once the parent stops flying.
  b->beam_length += 32.0;
  if (!parent || b->beam_length >= parent->beam_length - 32.0 ||
      parent->state != BULLET_STATE_FLYING) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  b->alpha = parent->alpha;
  b->scale_pct = parent->scale_pct;
  b->draw_angle = parent->draw_angle;
  b->x = RotateOffsetX(parent->origin_x, b->beam_length, 0.0, b->draw_angle);
  b->y = RotateOffsetY(parent->origin_y, b->beam_length, 0.0, b->draw_angle);
  if (b->age % 4 == 0) {
    ++b->frame;
    if (b->frame > b->param_b) b->frame = b->param;
  }
}

void UpdateWallDebrisBullet(EnemyBullet* b) { RunDebris(b); }
void UpdateDebrisBullet(EnemyBullet* b) { RunDebris(b); }
