// The standard flying machines: enemy kind 4 (swooper and bomb carrier) and
// enemy kind 7 (orbiter, diver and heavy flier). The type is chosen again on
// every call from Enemy.frame; each type keeps its pictures inside its own
// range of frames, so it never changes. The guns and the bomb are parts of
// kinds 6 and 7 (standard part kinds).
#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_bullets.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/sweep.h"

namespace {

// Velocity along the truncated heading with the speed of the previous frame.
void SetVelocityFromHeading(Enemy* e) {
  e->vx = CosAt(e->heading) * e->speed;
  e->vy = SinAt(e->heading) * e->speed;
}

// One move with bouncing. Returns 1 when the flier touched something (a
// surface or a blocked move); a blocked move also crushes it (state 3).
int MoveAndBounce(Enemy* e, double step) {
  short dir = TruncToShortWrap(e->heading);
  const short r = MoveWithCollision(&e->x, &e->y, &dir, e->half_width, e->height_up,
                                    e->height_down, 0, COLLIDE_MIRROR, e->x + e->vx, e->y + e->vy,
                                    step);
  if (r < 0) return 0;
  if (r == TERRAIN_HIT_BLOCKED) e->state = ENEMY_STATE_KILLED;
  e->heading = (double)dir;
  e->sway_phase = dir;
  e->speed *= 0.5;
  return 1;
}

// On even frames the facing moves one step toward its target.

int IsTurning(const Enemy* e) { return e->facing == 1 || e->facing == 2; }

int GunFiring(Enemy* e) {
  const EnemyPart* gun = ListedPart(e, true, 0);
  return gun != nullptr && gun->scratch_short != 0;
}

// ---------------------------------------------------------------------------
// Swooper: approach a point beside and above the player, brake, dive at the
// player's head, brake, and again. Touching the player kills it; its blast
// is what hurts.

// Sets up a leg toward (rx, ry).
void StartLeg(Enemy* e, int leg, double rx, double ry) {
  e->phase = (int16_t)leg;
  e->ref_x = rx;
  e->ref_y = ry;
  e->heading = GetAngleTo(e->x, e->y, rx, ry);
  e->scratch_real[0] = Distance(e->x, e->y, rx, ry);
  e->scratch_real[1] = 0.0;
}

void UpdateSwooper(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 48.0;
      e->hp = e->max_hp = 32;
      SetEnemyCircle(e, 0, 15, 0, 0);
      e->speed = 2.4;
      SetEnemyBox(e, 12, 12, 12);
      e->airborne = 1;
      InitFacingTowardPlayer(e);
      StartLeg(e, 0, e->facing <= 1 ? AreaAimX() + 128.0 : AreaAimX() - 128.0, AreaAimY() - 160.0);
      e->contact_damage = -1;
      e->draw_angle = 0;
      break;
    }
    case ENEMY_STATE_ACTIVE: {
      SetVelocityFromHeading(e);
      TurnEnemyFacing(e, 1, 0);
      switch (e->phase) {
        case 0: {  // approach
          e->scratch_real[1] += e->speed;
          if (e->scratch_real[1] >= e->scratch_real[0]) e->phase = 1;
          const double t = 1.6 + 0.8 * g_difficulty;
          e->speed = Approach(e->speed, t / 16.0, t);
          break;
        }
        case 1:  // brake, then dive at where the head is now
          e->speed = Approach(e->speed, 0.05, 0.0);
          if (e->speed == 0.0) StartLeg(e, 2, AreaAimX(), AreaAimY());
          break;
        case 2: {  // dive
          e->scratch_real[1] += e->speed;
          if (e->scratch_real[1] >= e->scratch_real[0]) e->phase = 3;
          const double t = 2.8 + 1.4 * g_difficulty;
          e->speed = Approach(e->speed, t / 24.0, t);
          break;
        }
        case 3:  // brake, then set up beside and above the player
          e->speed = Approach(e->speed, 0.05, 0.0);
          if (e->speed == 0.0)
            StartLeg(e, 0, e->facing > 1 ? AreaAimX() + 64.0 : AreaAimX() - 64.0, AreaAimY() - 160.0);
          break;
        default:
          break;
      }
      if (MoveAndBounce(e, 33.0)) {
        // a fresh approach of fixed length along the mirrored heading; the
        // approach point itself stays
        e->phase = 0;
        e->scratch_real[0] = 160.0;
        e->scratch_real[1] = 0.0;
      }
      FacingStep(e);
      e->frame = IsTurning(e) ? 3 : (int16_t)((e->age / 4) % 4);
      ApplyHazardsToEnemy(e);
      break;
    }
    case ENEMY_STATE_KILLED:
      SpawnEnemyBullet(BULLET_KIND_BLAST, 0, 0, 0, 0, e->x, e->y, 0.0, 0.0, 64.0, 0.0);
      SpawnExplosionTiny(e->x, e->y, EFFECT_LAYER_MIDDLE);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Bomb carrier: hovers 192 px above the player, holds still while its bomb
// (part kind 6, frame 7) takes aim, stops when it drops, then climbs away.
// Enemy.timer_a is written by the bomb part.

void UpdateBombCarrier(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->size = 48.0;
      e->hp = e->max_hp = 96;
      e->state = ENEMY_STATE_ACTIVE;
      SetEnemyCircle(e, 0, 17, -14, -4);
      SetEnemyCircle(e, 1, 17, 14, -4);
      e->speed = 0.0;
      SetEnemyBox(e, 16, 16, 16);
      e->airborne = 1;
      const int slot = SpawnEnemyPart(e, 0, 6, 0.0, 26.0, 0, nullptr, 7);
      if (slot < 0) {
        e->state = ENEMY_STATE_FREE;
      } else {
        e->front_parts[0] = (int16_t)slot;
        if (e->front_part_count < 1) e->front_part_count = 1;
      }
      e->heading = GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY() - 192.0);
      e->anim_timer = 0;
      e->timer_a = 0;
      e->timer_b = 0;
      e->scratch_real[0] = 4.8;  // cruise speed
      e->scratch_real[1] = 0.0;  // bob offset
      e->scratch_real[2] = 0.0;  // bob amplitude
      break;
    }
    case ENEMY_STATE_ACTIVE: {
      const double c = e->scratch_real[0];
      e->vx = CosAt(e->heading) * e->speed;
      e->scratch_real[1] = CosAt((double)((g_frame_count * 8) % 1024)) * e->scratch_real[2];
      e->vy = SinAt(e->heading) * e->speed + e->scratch_real[1];

      double t;
      if (e->phase > 0) {
        t = e->timer_a == 1 ? 0.0 : c / 4.0;
        e->phase = (int16_t)(e->phase - 1);
      } else {
        if (e->timer_a < 2) {
          e->ref_x = AreaAimX();
          e->ref_y = AreaAimY() - 192.0;
          t = c;
        } else if (e->timer_a == 2) {
          t = 0.0;
          if (e->speed == 0.0) e->timer_a = 3;
        } else {
          e->heading = 768.0;  // straight up
          t = 6.4;
        }
        if (e->timer_a < 3) {
          const short a = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
          e->heading = TurnToward(a, e->heading, 6.4);
          const double dx = std::fabs(e->x - e->ref_x);
          const double f = dx >= 128.0 ? t : (dx + 32.0) * t / 160.0;
          // full speed only when heading straight at the point
          t = (544 - std::abs((int)SubtractAngles(a, TruncToShortWrap(e->heading)))) * f /
              544.0;
          if (e->timer_a == 1) t = 0.0;
        }
      }
      e->speed = Approach(e->speed, c / 20.0, t);
      // it bobs only while holding still
      e->scratch_real[2] = Approach(e->scratch_real[2], 0.1, t == 0.0 ? 0.8 : 0.0);

      // the hatch opens once the bomb lets go
      if (e->anim_timer > 0) {
        e->anim_timer += 1;
        if (e->anim_timer % 3 == 0 && e->frame < 7) e->frame = (int16_t)(e->frame + 1);
      }

      if (MoveAndBounce(e, 32.0)) {
        e->phase = 64;
        if (e->timer_a >= 2) {  // touching terrain after the drop blows it up
          e->timer_b += 1;
          e->state = ENEMY_STATE_KILLED;
        }
      }
      if (e->timer_a >= 2 && IsOffScreen(e->x, e->y, 2.0 * e->size, 1.0))
        e->state = ENEMY_STATE_FREE;  // gone without a drop
      ApplyHazardsToEnemy(e);
      break;
    }
    case ENEMY_STATE_KILLED:
      // one frame in which the bomb sees its carrier dying
      e->state = ENEMY_STATE_DYING;
      break;
    case ENEMY_STATE_DYING:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      DropPickups(1, 0, 0, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Kind 7: three gun fliers that share their way of steering.

// A new orbit angle: above the player on the flier's own side (one rand).
void DrawOrbitAngle(Enemy* e) {
  const int r = GameRand() % 129;
  e->anim_timer = WrapAngle((short)(r + (e->facing > 1 ? 512 : 896)));
}

// The steering step of the orbiter and the heavy flier toward (rx, ry):
// turn at 4.8, speed up only while heading at the point, drift to a halt
// while the gun fires. Returns the target speed.
double SteerToward(Enemy* e, double rx, double ry, int firing) {
  const double c = e->scratch_real[0];
  e->ref_x = rx;
  e->ref_y = ry;
  const short a = GetAngleTo(e->x, e->y, rx, ry);
  e->heading = TurnToward(a, e->heading, 4.8);
  if (firing) return 0.0;
  return (576 - std::abs((int)SubtractAngles(a, TruncToShortWrap(e->heading)))) * c / 576.0;
}

void UpdateOrbiter(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 24.0;
      e->frame = 4;
      e->hp = e->max_hp = 16;
      SetEnemyCircle(e, 0, 12, 0, 0);
      e->speed = 0.0;
      SetEnemyBox(e, 18, 12, 12);
      e->airborne = 1;
      InitFacingTowardPlayer(e);
      e->heading = e->facing > 1 ? 0.0 : 512.0;
      AttachFrontPart(e, 0, 7, 5.0, 8.0, (int)e->heading, nullptr, 1);
      e->scratch_real[0] = 2.8;
      DrawOrbitAngle(e);
      break;
    case ENEMY_STATE_ACTIVE: {
      const int firing = GunFiring(e);
      const double c = e->scratch_real[0];
      SetVelocityFromHeading(e);
      TurnEnemyFacing(e, firing ? 0 : 1, 0);
      double t;
      if (e->phase > 0) {
        e->phase = (int16_t)(e->phase - 1);
        t = firing ? 0.0 : c / 4.0;
      } else {
        // a point 288 px from the player's head along the orbit angle
        const double orbit = (double)e->anim_timer;
        t = SteerToward(e, RotateOffsetX(AreaAimX(), 288.0, 0.0, orbit),
                        RotateOffsetY(AreaAimY(), 288.0, 0.0, orbit), firing);
        if (e->age % 320 == 0) DrawOrbitAngle(e);
      }
      e->speed = Approach(e->speed, c / 20.0, t);
      if (MoveAndBounce(e, 33.0)) {
        e->phase = 64;
        DrawOrbitAngle(e);
      }
      FacingStep(e);
      e->frame = IsTurning(e) ? 5 : 4;
      ApplyHazardsToEnemy(e);
      break;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      break;
    default:
      break;
  }
}

void UpdateDiver(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->size = 24.0;
      e->state = ENEMY_STATE_ACTIVE;
      e->hp = e->max_hp = 24;
      SetEnemyCircle(e, 0, 13, 0, 0);
      e->speed = 0.0;
      SetEnemyBox(e, 16, 16, 16);
      e->airborne = 1;
      const int slot = SpawnEnemyPart(e, 0, 7, 0.0, 0.0, 256, nullptr, 2);
      if (slot < 0) {
        e->state = ENEMY_STATE_FREE;
      } else {
        e->front_parts[0] = (int16_t)slot;
        if (e->front_part_count < 1) e->front_part_count = 1;
      }
      e->heading = GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY() - 192.0);
      e->scratch_real[0] = 4.4;
      break;
    }
    case ENEMY_STATE_ACTIVE: {
      // facing and picture are never changed
      const int firing = GunFiring(e);
      const double c = e->scratch_real[0];
      SetVelocityFromHeading(e);
      double t;
      if (e->phase > 0) {
        e->phase = (int16_t)(e->phase - 1);
        t = firing ? 0.0 : c / 4.0;
      } else {
        e->ref_x = AreaAimX();
        e->ref_y = AreaAimY() - 192.0;
        const short a = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
        e->heading = TurnToward(a, e->heading, 6.4);
        double cc = c;
        const double d = Distance(e->x, e->y, e->ref_x, e->ref_y);
        if (d < 32.0) cc *= 0.25;
        if (d < 16.0) cc *= 0.25;
        t = firing ? 0.0
                   : (544 - std::abs((int)SubtractAngles(a, TruncToShortWrap(e->heading)))) *
                         cc / 544.0;
      }
      e->speed = Approach(e->speed, c / 20.0, t);
      if (MoveAndBounce(e, 33.0)) e->phase = 64;
      ApplyHazardsToEnemy(e);
      break;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      break;
    default:
      break;
  }
}

// Level with the player, 192 px out on its own side.
double HeavyStandoffX(const Enemy* e) { return e->facing > 1 ? AreaAimX() - 192.0 : AreaAimX() + 192.0; }

void UpdateHeavyFlier(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->hp = e->max_hp = 150;
      e->size = 48.0;
      e->state = ENEMY_STATE_ACTIVE;
      SetEnemyCircle(e, 0, 16, -17, -15);
      SetEnemyCircle(e, 1, 15, 14, -15);
      SetEnemyCircle(e, 2, 10, 15, 8);
      SetEnemyCircle(e, 3, 12, 2, 26);
      SetEnemyCircle(e, 4, 12, 26, 26);
      e->speed = 0.0;
      SetEnemyBox(e, 16, 24, 24);
      e->airborne = 1;
      InitFacingTowardPlayer(e);
      AttachFrontPart(e, 0, 7, -11.0, 26.0, e->facing > 1 ? 0 : 512, nullptr, 3);
      e->heading = GetAngleTo(e->x, e->y, HeavyStandoffX(e), AreaAimY());
      e->scratch_real[0] = 3.2;
      break;
    case ENEMY_STATE_ACTIVE: {
      const int firing = GunFiring(e);
      const double c = e->scratch_real[0];
      SetVelocityFromHeading(e);
      TurnEnemyFacing(e, firing ? 0 : 1, 0);
      double t;
      if (e->phase > 0) {
        e->phase = (int16_t)(e->phase - 1);
        t = firing ? 0.0 : c / 4.0;
      } else {
        t = SteerToward(e, HeavyStandoffX(e), AreaAimY(), firing);
      }
      e->speed = Approach(e->speed, c / 20.0, t);
      if (MoveAndBounce(e, 33.0)) e->phase = 64;
      FacingStep(e);
      e->frame = IsTurning(e) ? 13 : 12;
      ApplyHazardsToEnemy(e);
      break;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionMedium(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      break;
    default:
      break;
  }
}

}  // namespace

void UpdateStandardEnemyKind4(Enemy* enemy) {
  if (enemy->frame < 4) {
    UpdateSwooper(enemy);
  } else if (enemy->frame < 8) {
    UpdateBombCarrier(enemy);
  }
  // variants 8 and above do nothing
}

void UpdateStandardEnemyKind7(Enemy* enemy) {
  if (enemy->frame < 8) {
    UpdateOrbiter(enemy);
  } else if (enemy->frame < 12) {
    UpdateDiver(enemy);
  } else {
    UpdateHeavyFlier(enemy);
  }
}
