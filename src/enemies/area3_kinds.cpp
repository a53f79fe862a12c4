// Enemy kinds of area 3, the volcanic area with a lava lake: the volcano
// vent, the flier nest and its flier (also kind 17 of area 5), the lava
// surface controller and the fireball nest with its fireballs.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/generator_gate.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/sweep.h"
#include "world/rooms.h"

// Spawn codes the nests release again (band 2).
constexpr int FLIER_CODE = 145;
constexpr int FIREBALL_CODE = 149;
// Variants 0-3 make a nest, 4 and above what it releases.
constexpr int NEST_VARIANTS = 4;

// ---------------------------------------------------------------------------
// Kind 16: volcano vent

enum VentPhase { VENT_RESTING = 0, VENT_SMOKING = 1, VENT_THROWING = 2 };

void UpdateArea3EnemyKind16(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->collision_mode = COLLISION_CONTACT;  // hurts on contact, cannot be shot
    e->touchable = 1;
    e->state = ENEMY_STATE_ACTIVE;
    SetEnemyCircle(e, 0, 15, 14, 0);
    e->size = 32.0;
    e->contact_damage = 100;
    e->anim_timer = 0;
    e->timer_a = 64;  // throwing time
    e->timer_b = ScaleByDifficulty(244, BALANCE_INTERVAL_2);
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->timer_c = e->timer_b / 4;  // smoking time
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;

  if (e->phase >= VENT_SMOKING) {
    const double mx = RotateOffsetX(e->x, 26, 0, e->draw_angle);
    const double my = RotateOffsetY(e->y, 26, 0, e->draw_angle);
    e->anim_timer += 1;
    const bool seen = IsOffScreen(e->x, e->y, e->size, 1.0) == 0;
    if (e->phase == VENT_SMOKING) {
      if (e->anim_timer % 4 == 0 && seen) {
        const short d = WrapAngle((short)(GameRand() % 193 + e->draw_angle - 96));
        const short a = (short)(GameRand() % 1024);
        SpawnEffect(mx, my, a, 2.8, 1.0, EFFECT_LAYER_FRONT, EFFECT_AREA_A, d);
      }
      if (e->anim_timer >= e->timer_c) {
        e->anim_timer = 0;
        e->phase = VENT_THROWING;
      }
    } else if (e->phase == VENT_THROWING) {
      if (e->anim_timer % 6 == 0 && seen) {
        const double angle = WrapAngleReal(GameRand() % 193 + e->draw_angle - 96);
        SpawnMissile(MISSILE_KIND_AREA, 0, mx, my, angle);
      }
      if (e->anim_timer >= e->timer_a) {
        e->anim_timer = 0;
        e->phase = VENT_RESTING;
      }
    }
  }
  if (PeriodDue(e, e->timer_b)) {
    e->age = 0;
    e->phase = VENT_SMOKING;
    e->anim_timer = 0;
  }
  if (g_frame_count % 5 == 0) e->frame = (int16_t)((e->frame + 1) % 4);
}

// ---------------------------------------------------------------------------
// Kind 17: flier nest (variants 0-3) and the flier it releases

constexpr double FLIER_ORBIT_DISTANCE = 288.0;

// A goal point beside and above the player on the flier's own side.
static void NewOrbitAngle(Enemy* e) {
  const int base = e->facing > 1 ? 544 : 992;
  e->anim_timer = WrapAngle((short)(GameRand() % 65 + base - 32));
}

static void UpdateFlierNest(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->x += 16;
    e->timer_b = ScaleByDifficulty(120, BALANCE_INTERVAL_0);
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->frame = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == 1) {
    // a full band: nothing now, the next period tries again
    SpawnEnemy(FLIER_CODE, NEST_VARIANTS, e->x, e->y, e->draw_angle, e->cell_x, e->cell_y, 1, 0);
    e->phase = 0;
  }
  // the flier counts as placed from the nest's cell: while it lives the
  // cell's respawn timer stays set and no second one leaves
  const bool ready = g_player.death_counter == 0 && IsOffScreen(e->x, e->y, e->size, 1.0) == 0 &&
                     CellRespawnTimer(*e) <= 0;
  if (PeriodDue(e, e->timer_b)) {
    e->age = 0;
    if (ready) e->phase = 1;
  }
}

static void UpdateFlier(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->frame = 4;
      e->size = 24.0;
      e->state = ENEMY_STATE_ACTIVE;
      e->hp = 64;
      SetEnemyCircle(e, 0, 12, 0, 0);
      e->speed = 4.8;
      SetEnemyBox(e, 18, 12, 12);
      e->airborne = 1;
      InitFacingTowardPlayer(e);
      if (!AddFrontPartUnwrapped(e, 0, 17, 5, 8, e->facing > 1 ? 0 : 512, nullptr, 0)) return;
      e->scratch_real[0] = 3.8;  // top speed
      e->scratch_real[1] = 0.0;  // distance flown out of the nest
      e->phase = -1;
      e->draw_angle = 0;
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      const double top = e->scratch_real[0];
      e->vx = e->speed * CosAt(e->heading);
      e->vy = e->speed * SinAt(e->heading);
      const bool firing = PartCounter(FrontPart(e, 0)) != 0;
      TurnEnemyFacing(e, firing ? 0 : 1, 0);
      // the phase this frame starts with picks both its step and whether it
      // moves with collision: the frame it comes out of the nest only coasts
      const int16_t phase = e->phase;
      if (e->phase > 0) {
        e->phase -= 1;
        e->speed = Approach(e->speed, top / 20, firing ? 0.0 : top * 0.25);
      } else if (e->phase == 0) {
        e->ref_x = RotateOffsetX(AreaAimX(), FLIER_ORBIT_DISTANCE, 0, e->anim_timer);
        e->ref_y = RotateOffsetY(GetPlayerHitPointY(2), FLIER_ORBIT_DISTANCE, 0, e->anim_timer);
        const short a = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
        e->heading = TurnToward(a, e->heading, 4.8);
        const int off = std::abs(SubtractAngles(a, TruncToShortSaturated(e->heading)));
        const double target = firing ? 0.0 : top * (576 - off) / 576;
        e->speed = Approach(e->speed, top / 20, target);
        if (e->age % 320 == 0) NewOrbitAngle(e);
      } else {
        // leaving the nest in a straight line, through walls
        e->x += e->vx;
        e->y += e->vy;
        e->scratch_real[1] += e->speed;
        if (e->scratch_real[1] > 32) {
          e->speed = Approach(e->speed, 0.4, 0);
          if (e->speed == 0) {
            NewOrbitAngle(e);
            e->phase = 0;
          }
        }
      }
      if (phase >= 0) {
        short dir = TruncToShortSaturated(e->heading);
        const short hit = MoveWithCollision(&e->x, &e->y, &dir, 18, 12, 12, 0, COLLIDE_MIRROR,
                                            e->x + e->vx, e->y + e->vy, 33);
        if (hit != TERRAIN_HIT_NONE) {
          if (hit == TERRAIN_HIT_BLOCKED) e->state = ENEMY_STATE_KILLED;
          e->heading = dir;
          e->sway_phase = TruncToShortSaturated(e->heading);
          e->speed *= 0.5;
          e->phase = 64;
          NewOrbitAngle(e);
        }
      }
      if (e->age % 2 == 0) e->facing = (int16_t)ApproachInt(1, e->facing, e->target_facing);
      e->frame = (e->facing == 1 || e->facing == 2) ? 5 : 4;
      ApplyHazardsToEnemy(e);
      return;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      return;
    default:
      return;
  }
}

void UpdateArea3EnemyKind17(Enemy* e) {
  // the spawn variant sits in the frame until the first frame replaces it
  if (e->state == ENEMY_STATE_NEW ? e->frame < NEST_VARIANTS : e->frame == -1) {
    UpdateFlierNest(e);
  } else {
    UpdateFlier(e);
  }
}

// ---------------------------------------------------------------------------
// Kind 20: lava surface of the room (an invisible controller)

void UpdateArea3EnemyKind20(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->scratch_real[0] = e->y;  // rest level
    e->state = ENEMY_STATE_ACTIVE;
    e->scratch_real[1] = 0.0;  // swell amplitude
    e->scratch_real[2] = 0.0;  // swell phase
    e->frame = -1;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->touchable = 0;
    g_stage_map.liquid_enemy = e->slot;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->scratch_real[1] = Approach(e->scratch_real[1], 1.6, 32);
  e->scratch_real[2] = WrapAngleReal(e->scratch_real[2] + 3.2);
  e->y = e->scratch_real[0] + SinAt(e->scratch_real[2]) * e->scratch_real[1];
  g_scene_level = e->y;
  // a splash where the player's feet cross the surface, either way
  const double p = g_player.prev_y + g_player.box_down;
  const double q = g_player.y + g_player.box_down;
  if (p < e->y && e->y <= q) {
    SpawnEffect(g_player.x, 0, 0, 0, 1.0, EFFECT_LAYER_FRONT, EFFECT_SPLASH, 0);
  }
  if (q <= e->y && e->y < p) {
    SpawnEffect(g_player.x, 0, 0, 0, 1.0, EFFECT_LAYER_FRONT, EFFECT_SPLASH, 0);
  }
}

// ---------------------------------------------------------------------------
// Kind 21: fireball nest (variants 0-3) and the fireball it throws

static void UpdateFireballNest(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->timer_b = ScaleByDifficulty((5 - e->frame) * 32, BALANCE_INTERVAL_0);
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->frame = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == 1) {
    // rises out of the lava straight below the nest
    SpawnEnemy(FIREBALL_CODE, NEST_VARIANTS, e->x, g_scene_level, 768, -1, -1, 0, 0);
    e->phase = 0;
  }
  if (PeriodDue(e, e->timer_b)) {
    e->age = 0;
    if (IsOffScreen(e->x, e->y - 32, e->size, 1.0) == 0) e->phase = 1;
  }
}

static void UpdateFireball(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->size = 24.0;
      e->state = ENEMY_STATE_ACTIVE;
      e->wake_margin_x = e->wake_margin_y = -1.0;
      e->hp = 96;
      e->frame = 4;
      SetEnemyCircle(e, 0, 15, 0, 0);
      e->speed = -4.8;
      e->scratch_real[0] = 0.0;  // distance risen
      SetEnemyBox(e, 18, 12, 12);
      e->phase = 0;
      e->airborne = 1;
      e->contact_damage = -100;  // touching the player hurts and bursts it
      SpawnEffect(e->x, 0, 0, 0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_SPLASH, 0);
      return;
    case ENEMY_STATE_ACTIVE:
      e->y += e->speed;
      e->scratch_real[0] += std::fabs(e->speed);
      if (e->scratch_real[0] >= 192) {
        e->speed = Approach(e->speed, (double)0.16f, 0);
        if (e->speed >= 0) e->state = ENEMY_STATE_KILLED;  // the top of the arc
      }
      if (e->age % 5 == 0) {
        e->frame += 1;
        if (e->frame > 7) e->frame = 4;
      }
      return;
    case ENEMY_STATE_KILLED: {
      SpawnEffect(e->x, e->y, 0, 0, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_M, 0);
      if (e->hp > 0) {
        // burst at the top or on the player: it scatters lava blobs
        static const short kHard[] = {672, 864, 720, 816, 768};
        static const short kEasy[] = {696, 840, 768};
        const bool hard = g_difficulty >= 2;
        const short* angles = hard ? kHard : kEasy;
        const int n = hard ? 5 : 3;
        for (int i = 0; i < n; ++i) {
          SpawnEnemyBullet(BULLET_KIND_AREA_A, 0, 1, 0, 0, e->x, e->y, 4.8, angles[i], 192,
                           (double)0.08f);
        }
      }
      e->state = ENEMY_STATE_FREE;  // no pickups
      return;
    }
    default:
      return;
  }
}

void UpdateArea3EnemyKind21(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW ? e->frame < NEST_VARIANTS : e->frame == -1) {
    UpdateFireballNest(e);
  } else {
    UpdateFireball(e);
  }
}
