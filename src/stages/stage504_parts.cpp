// Stage 504 boss parts: the core (its destruction kills the boss), the beam
// turret, the guns and vents, the two arms solved as two-bone chains, the
// lower body and the claw gun; the two rising projectiles and the three
// bullet kinds of the stage.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage504_boss.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/rooms.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Attack steps of the guns and the core (EnemyPart.scratch_short).
constexpr int kIdle = 0;
constexpr int kOpening = 1;
constexpr int kFiring = 2;
constexpr int kClosing = 3;

Enemy* Owner(EnemyPart* p) { return p->owner; }

// Every part but the claw gun is drawn at the body's brightness. Returns 1
// on the frame the copied brightness reaches full from below.
int CopyBrightness(EnemyPart* p) {
  const int before = p->brightness_override;
  const int b = Owner(p)->brightness;
  p->brightness_override = b;
  p->brightness = b;
  return before < 255 && b == 255 ? 1 : 0;
}

// The core and the guns become targets once, when the climb ends.
void LightUp(EnemyPart* p, int lit) {
  if (!lit) return;
  p->hp = p->max_hp;
  p->collision_mode = COLLISION_SHOTS;
}

// An attack may start only while the player lives and the body is stepping;
// otherwise the attack clock stands still.
bool FireGate(EnemyPart* p) {
  const Enemy* body = Owner(p);
  const bool open = g_player.death_counter == 0 && body->phase >= 0 && body->phase <= 2 &&
                    body->timer_a <= 6;
  if (!open) p->timer -= 1;
  return open;
}

// Base intervals of the core, turret and right hand shorten as guns are lost.
int WeightedBase(int base) { return base + (g_stage_vars[3] - 12) * base / 24; }

// --- turret and core ---------------------------------------------------------

void UpdateTurret(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->aim_angle = 256.0;
    return;
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  CopyBrightness(p);
  const Enemy* body = Owner(p);
  double target =
      ClampAngleToArc(GetAngleTo(p->x, p->y + p->center_dy, AreaAimX(), AreaAimY()), 0, 64, 448);
  if (body->phase < 0 || body->phase > 2 || body->timer_a > 6) target = 256.0;
  const bool open = FireGate(p);
  int16_t& countdown = p->scratch_short;
  int& hold = p->scratch_int[2];
  const bool hard = g_difficulty >= DIFFICULTY_HARD;
  if (open && p->timer >= FireThreshold(WeightedBase(384))) {
    countdown = 190;
    p->timer = 0;
  }
  if (countdown > 0) {
    p->timer = 0;
    hold = 40;
    if (countdown == 190) {
      RequestSound(SE_ENEMY_CHARGE);
      EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
      AttachBulletToPart(b, p, 0, 50.0, 0.0, 0);  // the thin aiming beam
    }
    if (countdown == (hard ? 90 : 60)) {
      p->scratch_int[3] = 1;
      RequestSound(SE_ENEMY_BEAM2);
      EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
      AttachBulletToPart(b, p, 64, 52.0, 0.0, 0);
      p->recoil = 16.0;
    }
    --countdown;
    if (hard && countdown <= 90) p->aim_angle = TurnToward(target, p->aim_angle, 0.6);
  } else {  // from the frame after the countdown runs out
    p->scratch_int[3] = 0;
    if (hold > 0)
      --hold;
    else
      p->aim_angle = TurnToward(target, p->aim_angle, 2.4);
  }
  p->draw_angle = p->aim_angle;
}

// The ring of the core by the throws started so far: count, first angle, step.
void FireRing(EnemyPart* p, double mx, double my) {
  const int throws = g_stage_vars[4];
  int count, first, step;
  if (throws < 2) {
    count = 4; first = 128; step = 256;
  } else if (throws < 4) {
    count = 5; first = 768; step = 205;
  } else if (throws < 6) {
    count = 6; first = 256; step = 171;
  } else if (throws < 8) {
    count = 7; first = 768; step = 146;
  } else {
    count = 8; first = 64; step = 128;
  }
  for (int k = 0; k < count; ++k)
    SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, (int16_t)p->scratch_int[1], mx, my, 2.4,
                     (double)((first + step * k) % 1024), 192.0, 0.0);
}

void UpdateCore(EnemyPart* p) {
  Enemy* body = Owner(p);
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    SetPartCircle(p, 0, 54, 0, 0);
    SetPartCircle(p, 1, -1, 0, 0);
    p->max_hp = 32000;
    p->hp = -1;
    p->collision_mode = 0;
    p->separate_target = 1;
    p->draw_angle = 256.0;
    p->timer = 192;
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 0;
    p->scratch_int[2] = 384;
    g_boss_hp_total += 32000;
    p->state = PART_STATE_ACTIVE;
    return;  // the steps start next frame, the clock still at 192
  }
  if (p->state == PART_STATE_DYING) {
    // the core's destruction is the boss's death
    SpawnExplosionHuge(1, 0, 0, p->x, p->y);
    body->state = ENEMY_STATE_KILLED;
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnParent(p);
  const int lit = CopyBrightness(p);
  if (p->parent) p->draw_angle = p->parent->draw_angle;
  LightUp(p, lit);
  const bool open = FireGate(p);
  const double mx = RotateOffsetX(p->x, -20.0, 0.0, p->draw_angle);
  const double my = RotateOffsetY(p->y, -20.0, 0.0, p->draw_angle);
  int16_t& step = p->scratch_short;
  int& tick = p->scratch_int[0];
  switch (step) {
    case kIdle:
      if (p->timer >= FireThreshold(WeightedBase(p->scratch_int[2]))) {
        p->timer = 0;
        if (open) {
          step = kOpening;
          tick = 0;
          p->scratch_int[1] = 1 - p->scratch_int[1];  // rings alternate their turn
        }
      }
      break;
    case kOpening:
      ++tick;
      p->timer = 0;
      if (tick % 3 == 0) ++p->frame;
      if (p->frame >= 3) {
        step = kFiring;
        tick = 0;
      }
      break;
    case kFiring:
      ++tick;
      if (tick == 48) FireRing(p, mx, my);
      if (tick == 60) {
        step = kClosing;
        tick = 0;
      }
      break;
    case kClosing:
      ++tick;
      if (tick % 4 == 0) --p->frame;
      if (p->frame <= 0) step = kIdle;
      break;
    default:
      break;
  }
  g_boss_hp += p->hp;  // -1 keeps the gauge hidden until the core is lit
}

}  // namespace

void UpdateStage504PartKind30(EnemyPart* p) {
  if (p->frame >= 4)
    UpdateTurret(p);
  else
    UpdateCore(p);
}

// --- arms ----------------------------------------------------------------------

namespace {

// Writes the hand's position into the chain targets of its forearm and upper arm.
void WriteChainTarget(EnemyPart* p) {
  EnemyPart* q = p->parent;
  for (int i = 0; i < 2 && q; ++i, q = q->parent) {
    q->scratch_real[0] = p->x;
    q->scratch_real[1] = p->y;
  }
}

// The upper arm of a two-bone chain of two 112 px segments toward its target;
// the knee bends by the sign.
void SolveUpperArm(EnemyPart* p, int sign) {
  const double tx = p->scratch_real[0], ty = p->scratch_real[1];
  double d = std::sqrt((tx - p->x) * (tx - p->x) + (ty - p->y) * (ty - p->y));
  if (d == 0.0) d = 1.0;
  const short a = GetAngleTo(p->x, p->y, tx, ty);
  // out of reach there is no arc cosine: the segment points at the target
  short correction = 0;
  if (d <= 224.0) correction = TruncToShortWrap(std::acos(d / 224.0) * 512.0 / kPi);
  p->draw_angle = (double)(a + sign * correction);
}

}  // namespace

void UpdateStage504PartKind31(EnemyPart* p) {
  Enemy* body = Owner(p);
  if (p->state >= PART_STATE_DYING) {
    SpawnExplosionLarge(0, 0, p->x, p->y, 1);
    p->state = PART_STATE_FREE;
    return;
  }
  CopyBrightness(p);
  if (p->state == PART_STATE_NEW) {
    if (p->frame <= 3) {
      p->size = 160.0;
      p->state = PART_STATE_ACTIVE;
      p->scratch_real[1] = p->draw_angle;
      p->draw_angle = WrapAngleReal(p->draw_angle + body->draw_angle);
    } else {
      p->size = 96.0;
      p->state = PART_STATE_ACTIVE;
      if (p->frame == 5) {
        p->timer = 256;
        p->scratch_int[2] = 512;
        p->scratch_int[0] = 0;
      }
    }
    return;
  }
  const int phase = body->phase;
  switch (p->frame) {
    case 0:  // left upper arm: the grip handshake, then the chain
      PlacePartOnOwner(p);
      if (phase < -1) {
        if (body->anim_timer == -9999) {
          p->draw_angle = TurnToward(448.0, p->draw_angle, 3.2);
          if (p->draw_angle == 448.0) body->anim_timer = -9998;
        } else if (body->anim_timer == -9998) {
          p->draw_angle = TurnToward(384.0, p->draw_angle, 6.4);
          if (p->draw_angle == 384.0) {
            body->anim_timer = -9997;
            ShakeView(16);
            RequestSound(SE_STAGE_2);
          }
        }
      } else {
        SolveUpperArm(p, 1);
      }
      break;
    case 1:
      PlacePartOnOwner(p);
      if (phase >= -1) SolveUpperArm(p, -1);
      break;
    case 2:
    case 3:
      PlacePartOnParent(p);
      if (phase >= -1)
        p->draw_angle = (double)GetAngleTo(p->x, p->y, p->scratch_real[0], p->scratch_real[1]);
      break;
    case 4:  // left grip: holds the platform
      PlacePartOnParent(p);
      if (phase < -1) {
        if (body->anim_timer >= -9998) p->draw_angle = TurnToward(256.0, p->draw_angle, 6.4);
      } else {
        p->x = g_stage_reals[0];
        p->y = g_stage_reals[1];
        if (phase == 5)
          p->draw_angle = TurnToward(512.0, p->draw_angle, 4.0);
        else if (phase >= 0)
          p->draw_angle = TurnToward(256.0, p->draw_angle, 6.4);
      }
      WriteChainTarget(p);
      break;
    case 5: {  // right hand: follows the player and gives the claw its command
      PlacePartOnParent(p);
      double gx = body->x + 320.0;
      if (gx > 928.0) gx = 928.0;
      double gy = g_stage_reals[2];
      const double dx = std::fabs(gx - g_player.x);
      if (dx < 192.0) gy -= (192.0 - dx) / 2.0;
      if (phase >= -1) {
        p->x = Approach(p->x, 2.4, gx);
        p->y = Approach(p->y, 2.4, gy);
        if (p->scratch_short == 0) {
          const double t = ClampAngleToArc(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), 0, 240, 512);
          p->aim_angle = TurnToward(t, p->aim_angle, 4.8);
        }
        p->draw_angle = p->aim_angle;
      }
      WriteChainTarget(p);
      const bool open = FireGate(p);
      if (p->timer >= FireThreshold(WeightedBase(p->scratch_int[2]))) {
        p->timer = 0;
        if (open) p->scratch_short = 1;
      }
      break;
    }
    default:
      break;
  }
}

// --- guns and vents -------------------------------------------------------------

namespace {

void UpdateVent(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state >= PART_STATE_DYING) {
    const int r = GameRand();
    SpawnEffect(p->x, p->y, (short)(r % 1024), 0.0, 1.0, 0, EFFECT_EXPLOSION_M, 0);
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  CopyBrightness(p);
  // vents open only while the platform is high
  if (p->age % 4 == 0) {
    if (g_stage_reals[4] <= 2464.0) {
      if (p->frame < 15) ++p->frame;
    } else if (p->frame > 12) {
      --p->frame;
    }
  }
  int& open = p->scratch_int[0];
  if (p->frame == 15) {
    ++open;
    if ((p->list_index == 0 && open == 16) || (p->list_index == 5 && open == 24))
      SpawnMissile(MISSILE_KIND_STAGE_B, 0, p->x, p->y - 32.0, 768.0);
  } else {
    open = 0;
  }
}

void UpdateGun(EnemyPart* p) {
  const bool large = p->frame >= 6;
  Enemy* body = Owner(p);
  if (p->state == PART_STATE_NEW) {
    p->size = large ? 32.0 : 16.0;
    SetPartCircle(p, 0, large ? 32 : 16, 0, 0);
    SetPartCircle(p, 1, -1, 0, 0);
    p->max_hp = large ? 12000 : 4000;
    p->hp = -1;
    p->collision_mode = 0;
    p->separate_target = 1;
    p->scratch_int[2] = large ? 512 : 192;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state >= PART_STATE_DYING) {
    PlacePartOnOwner(p);
    if (p->state == PART_STATE_DYING) {
      if (large) {
        SpawnExplosionLarge(0, 0, p->x, p->y, 1);
        p->frame = 10;
      } else {
        SpawnExplosionSmall(0, 0, p->x, p->y);
        p->frame = 4;
      }
      p->state = 4;  // the wreck
      p->scratch_short = kIdle;
    }
    if (body->frame == 1) p->state = PART_STATE_FREE;  // the boss is dead
    return;
  }
  PlacePartOnOwner(p);
  LightUp(p, CopyBrightness(p));
  const bool open = FireGate(p);
  const double along = large ? 14.0 : 7.0;
  const double mx = RotateOffsetX(p->x, along, 0.0, p->aim_angle);
  const double my = RotateOffsetY(p->y, along, 0.0, p->aim_angle);
  p->aim_angle = TurnToward(GetAngleTo(mx, my, AreaAimX(), AreaAimY()), p->aim_angle, 4.8);
  p->draw_angle = p->aim_angle;
  int16_t& step = p->scratch_short;
  int& tick = p->scratch_int[0];
  const int closed = large ? 6 : 0;
  // the clock is compared in every step: a busy gun restarts its opening
  if (p->timer >= FireThreshold(p->scratch_int[2])) {
    p->timer = 0;
    if (open) {  // the small guns' start delay is never counted again
      step = kOpening;
      tick = 0;
    }
  }
  switch (step) {
    case kOpening:
      if (!large) {
        // the small guns open one pair after another
        if (p->scratch_int[3] < ((13 - p->list_index) / 2) * 24) {
          ++p->scratch_int[3];
          break;
        }
      } else {
        p->timer = 0;
      }
      ++tick;
      if (tick % 3 == 0) ++p->frame;
      if (p->frame >= closed + 3) {
        step = kFiring;
        tick = 0;
      }
      break;
    case kFiring:
      ++tick;
      if (tick == 8) {
        if (large) {
          SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 3.6, WrapAngleReal(p->aim_angle - 96.0), 192.0, 0.0);
          SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 3.6, WrapAngleReal(p->aim_angle + 96.0), 192.0, 0.0);
          SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 3.6, p->aim_angle, 192.0, 0.0);
        } else {
          SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 2.4, p->aim_angle, 192.0, 0.0);
        }
      }
      if (tick == 12) {
        step = kClosing;
        tick = 0;
      }
      break;
    case kClosing:
      ++tick;
      if (tick % 4 == 0) --p->frame;
      if (p->frame <= closed) {
        p->frame = closed;
        step = kIdle;
      }
      break;
    default:
      break;
  }
}

}  // namespace

void UpdateStage504PartKind32(EnemyPart* p) {
  if (p->frame >= 12)
    UpdateVent(p);
  else
    UpdateGun(p);
}

void UpdateStage504PartKind33(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 160.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  if (p->state == PART_STATE_ACTIVE) CopyBrightness(p);
}

// The claw gun: five volleys of five parallel shots per command.
void UpdateStage504PartKind34(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    p->state = PART_STATE_ACTIVE;
    p->blend = DRAW_BLEND_TRANSLUCENT;
    p->scratch_int[0] = p->scratch_int[1] = p->scratch_int[2] = 0;
    return;
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  const Enemy* claw = Owner(p);
  PlacePartOnOwner(p);
  p->draw_angle = claw->draw_angle;
  p->alpha = claw->alpha;
  int& tick = p->scratch_int[0];
  int& volleys = p->scratch_int[1];
  int& ticks_open = p->scratch_int[2];
  if (p->scratch_short == 1) {
    ++tick;
    if (p->frame < 3) {
      if (tick % 3 == 0) ++p->frame;
    } else {
      ++ticks_open;
      if (tick % 6 == 0 && ticks_open > 16) {
        ++volleys;
        static const int kMuzzles[5][2] = {{11, -34}, {19, -22}, {20, -10}, {20, 4}, {20, 38}};
        for (const auto& m : kMuzzles)
          SpawnEnemyBullet(BULLET_KIND_STAGE_B, 1, 0, 0, 0, RotateOffsetX(p->x, m[0], m[1], p->draw_angle),
                           RotateOffsetY(p->y, m[0], m[1], p->draw_angle), 2.8, p->draw_angle, 192.0, 0.0);
        if (volleys >= 5) p->scratch_short = 2;
      }
    }
  } else {
    tick = volleys = ticks_open = 0;
    if (p->frame > 0 && p->age % 3 == 0) --p->frame;
  }
}

// --- projectiles ---------------------------------------------------------------

namespace {

void StartProjectile(Missile* m, double margin) {
  m->hp = 1200;
  m->size = 64.0;
  m->hit_radius[0] = 16;
  m->hit_dx[0] = 0;
  m->hit_dy[0] = 0;
  m->hit_radius[1] = 16;
  m->hit_dx[1] = 16;
  m->hit_dy[1] = 0;
  for (int i = 2; i < MISSILE_CIRCLES; ++i) m->hit_radius[i] = -1;
  m->speed = 1.6;
  m->angle = 768.0;  // straight up, whatever it was spawned with
  m->draw_angle = 768;
  m->frame = 0;
  m->offscreen_margin = margin;
  RequestSound(SE_MISSILE);
  m->state = MISSILE_STATE_FLYING;
}

void FlyProjectile(Missile* m) {
  if (m->age % 3 == 0) {
    ++m->frame;
    if (m->frame > 7) m->frame = 4;
  }
  m->vx = CosAt(m->angle) * m->speed;
  m->vy = SinAt(m->angle) * m->speed;
  m->x += m->vx;
  m->y += m->vy;
}

}  // namespace

// The platform's projectile: destroyed, it bursts into a column of fire and
// stops the platform.
void UpdateStage504MissileKind8(Missile* m) {
  switch (m->state) {
    case MISSILE_STATE_NEW:
      StartProjectile(m, 640.0);
      break;
    case MISSILE_STATE_FLYING:
      FlyProjectile(m);
      break;
    case MISSILE_STATE_DESTROYED: {
      for (int k = 1; k <= 6; ++k)
        SpawnEnemyBullet(BULLET_KIND_STAGE_C, 1, 1, 0, 0, m->x, m->y + 32.0, 1.2 * k, 768.0, 768.0, 0.0);
      SpawnExplosionTiny(m->x, m->y, 0);
      RequestSound(SE_ENEMY_DEATH2);
      m->state = MISSILE_STATE_FREE;
      Enemy* platform = Stage504Platform();
      if (platform) platform->vy = 0.0;
      ShakeView(16);
      break;
    }
    default:
      break;
  }
}

void UpdateStage504MissileKind9(Missile* m) {
  switch (m->state) {
    case MISSILE_STATE_NEW:
      StartProjectile(m, 64.0);
      break;
    case MISSILE_STATE_FLYING:
      FlyProjectile(m);
      break;
    case MISSILE_STATE_DESTROYED:
      SpawnExplosionTiny(m->x, m->y, 0);
      m->state = MISSILE_STATE_FREE;
      break;
    default:
      break;
  }
}

// --- bullets -----------------------------------------------------------------------

// The core's ring: accelerates to twice its speed, spirals by its turn sense
// and straightens out after 640 px.
void UpdateStage504BulletKind20(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_ENEMY_SHOT2, 8, 32.0, 90, false);
      b->blend = DRAW_BLEND_NORMAL;
      b->accel = b->speed / 100.0;
      b->limit = 2.0 * b->speed;
      b->speed = 0.0;
      b->param_b = 0;
      b->limit_b = 0.0;
      break;
    case BULLET_STATE_FLYING: {
      b->speed = Approach(b->speed, b->accel, b->limit);
      b->vx = CosAt(b->move_angle) * b->speed;
      b->vy = SinAt(b->move_angle) * b->speed;
      b->limit_b += b->speed;
      b->move_angle = WrapAngle((short)(b->move_angle + b->param_b));
      MoveBullet(b);
      AnimateFlight(b);
      if (b->frame >= 4) b->frame = b->param == 0 ? 4 : 6;
      b->draw_angle = WrapAngle((short)(b->draw_angle + (b->param == 0 ? 64 : -64)));
      const int turn = b->limit_b < 640.0 ? (b->param == 0 ? 4 : -4) : 0;
      b->param_b = ApproachInt(1, b->param_b, turn);
      break;
    }
    case BULLET_STATE_VANISHING:
      AnimateVanish(b);
      break;
    default:
      break;
  }
}

void UpdateStage504BulletKind21(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_ENEMY_SHOT2, 2, 20.0, 80, false);
      b->blend = DRAW_BLEND_NORMAL;
      break;
    case BULLET_STATE_FLYING:
      MoveBullet(b);
      AnimateFlight(b);
      break;
    case BULLET_STATE_VANISHING:
      AnimateVanish(b);
      break;
    default:
      break;
  }
}

// A piece of the fire column of a burst projectile.
void UpdateStage504BulletKind22(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW: {
      StartBullet(b, SE_GRENADE_BLAST, 32, 64.0, 115, false);
      b->blend = DRAW_BLEND_ADD;
      b->alpha = 255;
      b->terrain_mode = 0;
      b->age_steps = 99;
      const int r = GameRand();
      b->draw_angle = (int16_t)(r % 1024);
      return;
    }
    case BULLET_STATE_FLYING:
      MoveBullet(b);
      if (b->age % 8 == 0) ++b->frame;
      break;
    case BULLET_STATE_VANISHING:
      MoveBullet(b);
      if (b->age % 2 == 0) ++b->frame;
      break;
    default:
      return;
  }
  if (b->frame > 8) b->state = BULLET_STATE_FREE;
}
