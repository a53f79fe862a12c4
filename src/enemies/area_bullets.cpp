// The bullet kinds 16-18 that mean a different bullet in each area.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/bullet_common.h"
#include "enemies/bullet_kinds.h"
#include "enemies/enemy_bullets.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/stage_map.h"

// True only in the frame the bullet crosses the surface going down: the old y must be above the
// surface and the new y at or below it. For example, with the surface at 200, 198 to 203 is true,
// but 200 to 205 is false, so a bullet splashes once per crossing. The surface is the y of the
// enemy in slot g_stage_map.liquid_enemy; a slot outside the pool means there is no liquid.
bool FallsThroughLiquid(double old_y, double new_y) {
  const int slot = g_stage_map.liquid_enemy;
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return false;
  const double surface = g_enemies[slot].y;
  return old_y < surface && surface <= new_y;
}

void SpawnSurfaceSplash(double x) {
  // y 0: the splash keeps itself at the surface
  SpawnEffect(x, 0.0, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_SPLASH, 0);
}

namespace {

// A simple area shot: the common set-up, then flight by its velocity.
void RunSimple(EnemyBullet* b, int sound, int radius, double size, int damage, bool unrotated) {
  // A new bullet is only set up in its first frame and does not move until the next one. States
  // other than these three are left untouched.
  switch (b->state) {
    case BULLET_STATE_NEW: StartBullet(b, sound, radius, size, damage, unrotated); break;
    case BULLET_STATE_FLYING:
      MoveBullet(b);
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING: AnimateVanish(b); break;
    default: break;
  }
}

}  // namespace

void UpdateArea6BulletKind16(EnemyBullet* b) {
  // The set-up is done here, not in RunSimple, so the margin can be written after StartBullet's
  // set-up. The return keeps the first frame free of movement, as in RunSimple.
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_ENEMY_SHOT2, 3, 16.0, 60, false);
    // never removed by the view: it flies until terrain or the player stops it
    b->offscreen_margin = -1.0;
    return;
  }
  RunSimple(b, SE_ENEMY_SHOT2, 3, 16.0, 60, false);
}

// Area 5's kinds 16 and 17 differ only in sound, hit radius, size and damage, and kind 17 is drawn
// unrotated.
void UpdateArea5BulletKind16(EnemyBullet* b) { RunSimple(b, SE_ENEMY_SHOT2, 5, 32.0, 75, false); }
void UpdateArea5BulletKind17(EnemyBullet* b) { RunSimple(b, SE_GRENADE_LAUNCH, 4, 20.0, 70, true); }

void UpdateArea5BulletKind18(EnemyBullet* b) { RunLobBullet(b, 70); }

void UpdateArea3BulletKind16(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_ENEMY_DEATH2, 6, 16.0, 90, false);
      // The shot starts with a quarter of the vertical speed it was given, for example 4 becomes
      // 1, and then falls under its acceleration.
      b->vy *= 0.25;
      break;
    case BULLET_STATE_FLYING: {
      // The y before the move is kept for the surface-crossing test after MoveBullet.
      const double old_y = b->y;
      // Gravity adds accel to vy each frame, up to BULLET_FALL_MAX.
      b->vy = Approach(b->vy, b->accel, BULLET_FALL_MAX);
      MoveBullet(b);
      // Movement and picture turn with the velocity, so the shot points along its falling curve.
      b->move_angle = VelocityAngle(b->vx, b->vy);
      b->draw_angle = b->move_angle;
      AnimateFlight(b);
      if (FallsThroughLiquid(old_y, b->y)) SpawnSurfaceSplash(b->x);
      break;
    }
    case BULLET_STATE_VANISHING: AnimateVanish(b); break;
    default: break;
  }
}

void UpdateArea4BulletKind16(EnemyBullet* b) {
  EnemyPart* owner = b->owner_part;
  if (b->state == BULLET_STATE_NEW) {
    b->offscreen_margin = -1.0;
    b->size = -1.0;
    b->state = BULLET_STATE_FLYING;
    b->alpha = 255;
    b->beam_length = 0.0;
    b->blend = DRAW_BLEND_ADD;
    b->beam_half_width = 16;
    b->age_steps = 99;
    // the beam meets the player's circles at radius 9 - 3 = 6
    b->hit_radius[0] = -3;
    b->beam_picture = 1;
    b->beam_mode = 1;
    b->harmful = 1;
    b->frame = -1;
    b->param = 1;
    b->damage = 70;
    // The longest beam grows with the difficulty: 176 at difficulty 0 and 208 at 2.
    b->limit = 160 + 16 * (g_difficulty + 1);
  }
  if (b->state == BULLET_STATE_FLYING) {
    if (owner) {
      // full strength while the part is active, whatever it keeps there
      const int16_t kept = owner->scratch_short;
      owner->scratch_short = 255;
      UpdateLaserBeam(b, BULLET_KIND_AREA_B, 32.0, 8.0);
      // The part's own value is put back at once, so only this call sees 255.
      owner->scratch_short = kept;
      // The picture stays 1 while the owner's scratch_int[2] is 0; otherwise it alternates 1, 2
      // every two ages (ages 0-1 give 1, ages 2-3 give 2).
      b->beam_picture = (int16_t)(owner->scratch_int[2] == 0 ? 1 : 1 + (b->age / 2) % 2);
    } else {
      UpdateLaserBeam(b, BULLET_KIND_AREA_B, 32.0, 8.0);
    }
  } else if (b->state == BULLET_STATE_VANISHING) {
    UpdateLaserBeam(b, -1, 32.0, 8.0);
  } else {
    return;
  }
  // When the beam is clipped to the limit, its end point is rebuilt from the origin along
  // draw_angle so the drawn end matches the clipped length.
  if (b->beam_length > b->limit) {
    b->beam_length = b->limit;
    b->end_x = RotateOffsetX(b->origin_x, b->beam_length, 0.0, b->draw_angle);
    b->end_y = RotateOffsetY(b->origin_y, b->beam_length, 0.0, b->draw_angle);
  }
  // Picture 1 shows frames 6 and 7, and picture 2 shows frames 8 and 9, switching every two game
  // frames.
  if (b->state >= BULLET_STATE_FLYING) b->frame = 4 + 2 * b->beam_picture + (g_frame_count / 2) % 2;
}

void UpdateArea4BulletKind17(EnemyBullet* b) {
  const EnemyBullet* parent = b->parent;
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    b->offscreen_margin = -1.0;
    // The frame given at spawn is the first of four cells (param to param_b); the glow starts on a
    // random one of them.
    const int first = b->frame;
    b->param = first;
    b->param_b = first + 3;
    b->hit_radius[0] = 0;
    b->harmful = 0;
    b->age_steps = 99;
    b->frame = first + GameRand() % 4;
    b->beam_length = 0.0;
    if (parent) b->scale_pct = parent->scale_pct;
    b->pivot_x = 24;
    b->pivot_y = 24;
    b->terrain_mode = 0;
    b->damage = 0;
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 128;
    // The size follows the scale: 100 % gives 24 and 50 % gives 12.
    b->size = 24.0 * b->scale_pct / 100.0;
    return;
  }
  // It is freed at once, with no fade.
  if (b->state == BULLET_STATE_VANISHING) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  if (b->state != BULLET_STATE_FLYING) return;
  b->beam_length += 32.0;
  // The glow moves 32 px along the parent's beam each frame. It is freed before it would come
  // within 32 px of the beam's end: with a beam of 100, a glow at 64 lives (64 + 32 = 96), and one
  // at 96 is freed.
  if (!parent || b->beam_length + 32.0 >= parent->beam_length ||
      parent->state != BULLET_STATE_FLYING) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  // Scale, angle and position are taken from the parent every frame, so the glow follows a turning
  // beam.
  b->scale_pct = parent->scale_pct;
  b->draw_angle = parent->draw_angle;
  b->x = RotateOffsetX(parent->origin_x, b->beam_length, 0.0, b->draw_angle);
  b->y = RotateOffsetY(parent->origin_y, b->beam_length, 0.0, b->draw_angle);
  // Every fourth age the cell advances, wrapping from param_b back to param.
  if (b->age % 4 == 0) {
    ++b->frame;
    if (b->frame > b->param_b) b->frame = b->param;
  }
}

void UpdateArea6BulletKind17(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_ENEMY_SHOT2, 3, 16.0, 70, true);
    // The shot brakes by a sixteenth of its speed each frame: at speed 4 it loses 0.25 a frame and
    // stops in 16 frames. limit keeps the launch speed for the return.
    b->accel = b->speed * 0.0625;
    b->limit = b->speed;
    b->param = 20 * b->param + 30;  // frames it hangs still
    b->param_b = 0;                 // phase
    b->scratch_real = 0.0;          // distance flown
  }
  if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
    return;
  }
  if (b->state != BULLET_STATE_FLYING) return;
  // One phase a frame. The wait counts down from the frame after the shot
  // stops and hands on to the return in the frame it runs out, so the shot
  // hangs still for the whole wait and flies back in the frame after.
  switch (b->param_b) {
    case 0:
      // Braking starts only after 64 px of flight; the phase changes once Approach has brought the
      // speed to exactly 0.
      b->scratch_real += b->speed;
      if (b->scratch_real > 64.0) {
        b->speed = Approach(b->speed, b->accel, 0.0);
        if (b->speed == 0.0) b->param_b = 1;
      }
      // The shot spins 64 angle units a frame while flying.
      b->draw_angle = WrapAngle((short)(b->draw_angle + 64));
      break;
    case 1:
      if (b->param > 0) --b->param;
      if (b->param <= 0) {
        b->param_b = 2;
        // The return direction is fixed toward the player's circle 2 at the moment the wait ends;
        // it does not home afterward.
        b->move_angle = GetAngleTo(b->x, b->y, g_player.x + g_player.hit_offset_x[2],
                                   GetPlayerHitPointY(2));
      }
      break;
    default:
      // The shot speeds back up to its launch speed.
      b->speed = Approach(b->speed, b->accel, b->limit);
      b->draw_angle = WrapAngle((short)(b->draw_angle + 64));
      break;
  }
  // Velocity is rebuilt from speed and move_angle every frame, so speed 0 hangs the shot still.
  SetVelocityAlong(b, b->speed, b->move_angle);
  MoveBullet(b);
  AnimateFlight(b);
}
