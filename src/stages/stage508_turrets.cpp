// The wall turrets of the shafts of stages 508 and 516: shut behind their
// covers until the elevator comes within 416 px below, they open, fire while
// it approaches and shut for good once it is within 160 px. Only the gun can
// be shot; its destruction wrecks the turret.
//
// The turret's phase, shared with its two pieces: -2 shut, -1 cover opening,
// 0 open and firing, 1 close requested, 2 cover closing, 3 shut for good.
#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/rooms.h"

namespace {

constexpr int kShut = -2;
constexpr int kOpening = -1;
constexpr int kOpen = 0;
constexpr int kCloseRequested = 1;
constexpr int kClosing = 2;
constexpr int kShutForGood = 3;

// Size step of the four turret kinds 31..34 (16, 32, 48, 64).
int SizeStep(int kind) { return kind - 30; }

// How far the elevator's top still is below the turret.
double Gap(const Enemy* e) { return g_stage_reals[0] - e->y; }

void UpdateTurret(Enemy* e) {
  const int kind = e->kind;
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      const int variant = e->frame;
      e->size = 16.0 * SizeStep(kind);
      e->state = ENEMY_STATE_ACTIVE;
      e->collision_mode = 2;
      e->max_hp = -1;
      e->hp = -1;
      if (kind == 32 || kind == 34) {
        e->x += 16.0;
        e->y += 16.0;
      }
      AttachFrontPart(e, 1, (int16_t)kind, 0, 0, 256, nullptr, 0);             // cover
      AttachFrontPart(e, 0, (int16_t)kind, 0, 0, 256, nullptr, (int16_t)(4 + variant));  // gun
      if (e->state != ENEMY_STATE_ACTIVE) return;
      e->frame = 0;
      e->phase = kShut;
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      const double g = Gap(e);
      if (e->phase == kShut) {
        if (g <= 160.0)
          e->phase = kClosing;  // too late: it stays shut
        else if (g <= 416.0)
          e->phase = kOpening;
      } else if (e->phase == kOpen && g <= 160.0) {
        e->phase = kCloseRequested;
      }
      return;
    }
    case ENEMY_STATE_KILLED:
      e->frame = 1;  // the wreck
      e->state = ENEMY_STATE_DYING;
      switch (kind) {
        case 31:
          SpawnExplosionTiny(e->x, e->y, EFFECT_LAYER_MIDDLE);
          break;
        case 32:
          SpawnExplosionSmall(1, 1, e->x, e->y);
          break;
        case 33:
          SpawnExplosionMedium(1, 1, e->x, e->y);
          DropPickups(1, 0, 0, e->x, e->y);
          break;
        default:
          SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
          DropPickups(2, 0, 0, e->x, e->y);
          break;
      }
      return;
    default:
      return;  // the wreck stays
  }
}

// A piece in state 3 is freed and puts its turret into its death step. The
// cover goes a frame after the gun, so a wreck runs that step (explosion and
// drop) a second time one frame later.
bool PieceDying(EnemyPart* p) {
  if (p->state < PART_STATE_DYING) return false;
  p->state = PART_STATE_FREE;
  p->owner->state = ENEMY_STATE_KILLED;
  return true;
}

void UpdateCover(EnemyPart* p) {
  Enemy* turret = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->size = turret->size;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (PieceDying(p)) return;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  if (p->age % 3 != 0) return;
  if (turret->phase == kOpening) {
    ++p->frame;
    if (p->frame >= 3) {
      p->frame = 3;
      turret->phase = kOpen;
    }
  } else if (turret->phase == kClosing) {
    --p->frame;
    if (p->frame < 1) {
      p->frame = 0;
      turret->phase = kShutForGood;
    }
  }
}

double MuzzleX(const EnemyPart* p, double along, double across, double angle) {
  return RotateOffsetX(p->x, along, across, angle);
}
double MuzzleY(const EnemyPart* p, double along, double across, double angle) {
  return RotateOffsetY(p->y, along, across, angle);
}

// The angle goes to the spawner as given (the small spread gun wraps its own).
void Shot(EnemyPart* p, int kind, uint8_t no_scaling, double along, double across, double speed,
          double angle, double margin = 64.0) {
  SpawnEnemyBullet(kind, 1, no_scaling, 0, 0, MuzzleX(p, along, across, p->aim_angle),
                   MuzzleY(p, along, across, p->aim_angle), speed, angle, margin, 0.0);
}

// The laser gun of the large turret: aiming beam, then the thick beam.
void LaserStep(EnemyPart* p) {
  int16_t& countdown = p->scratch_short;
  if (countdown == 162) {
    // the aiming beam is a harmless sight line, not a shot: no recoil (the
    // gun kicks back only with the thick beam, as every laser gun does)
    RequestSound(SE_ENEMY_CHARGE);
    EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
    AttachBulletToPart(b, p, 0, 28.0, 0.0, 0);
  }
  if (countdown == (g_difficulty >= DIFFICULTY_HARD ? 70 : 40)) {
    p->scratch_int[3] = 1;  // the aiming beam goes
    RequestSound(SE_ENEMY_BEAM2);
    EnemyBullet* b = SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
    AttachBulletToPart(b, p, 48, 28.0, 0.0, 0);
    p->recoil = 16.0;
  }
  --countdown;
}

// One frame of the running attack of the gun (command counting up).
void AttackStep(EnemyPart* p, int kind, int frame) {
  int16_t& cmd = p->scratch_short;
  const double aim = p->aim_angle;
  switch (kind * 10 + frame) {
    case 314:
      ++cmd;
      if (cmd == 16) {
        Shot(p, BULLET_KIND_SMALL_B, 0, 10, 0, 2.9, aim);
        p->recoil = 6.0;
      }
      if (cmd >= 32) cmd = 0;
      break;
    case 315:
      ++cmd;
      if (cmd == 16) {
        Shot(p, BULLET_KIND_SMALL, 0, 9, -6, 2.5, WrapAngleReal(aim - 48.0));
        Shot(p, BULLET_KIND_SMALL, 0, 9, 6, 2.5, WrapAngleReal(aim + 48.0));
        p->recoil = 6.0;
      }
      if (cmd >= 32) cmd = 0;
      break;
    case 324:
      ++cmd;
      if (cmd % 4 == 0 && p->scratch_int[0] < 8) {
        Shot(p, BULLET_KIND_STRAIGHT, 0, 18, 0, 2.9, aim);
        p->recoil = 6.0;
        ++p->scratch_int[0];
      }
      if (p->scratch_int[0] >= 8) cmd = 0;
      break;
    case 325:
      ++cmd;
      if (cmd == 16) {
        // aim - 96 unwrapped: the spawner truncates it toward zero first
        Shot(p, BULLET_KIND_ACCEL, 0, 11, -14, 2.5, aim - 96.0);
        Shot(p, BULLET_KIND_ACCEL, 0, 11, 14, 2.5, aim + 96.0);
        Shot(p, BULLET_KIND_ACCEL, 0, 15, 0, 2.5, aim);
        p->recoil = 6.0;
      }
      if (cmd >= 32) cmd = 0;
      break;
    case 334: {
      ++cmd;
      int& spread = p->scratch_int[0];
      if (cmd % ScaleByDifficulty(8, 2) == 0) {
        if (spread > 0) {
          Shot(p, BULLET_KIND_LOB, 1, 20, 0, 2.8, aim - spread, 240.0);
          Shot(p, BULLET_KIND_LOB, 1, 20, 0, 2.8, aim + spread, 240.0);
        } else {
          Shot(p, BULLET_KIND_LOB, 1, 20, 0, 2.8, aim, 240.0);
        }
        p->recoil = 6.0;
        spread -= 64;
        if (spread < 0) cmd = 0;
      }
      break;
    }
    case 335:
      p->scratch_int[2] = 40;  // turns slowly for a while after the beam
      LaserStep(p);
      break;
    default:
      break;
  }
}

void StartAttack(EnemyPart* p, int kind, int frame) {
  switch (kind * 10 + frame) {
    case 324:
      p->scratch_short = 1;
      p->scratch_int[0] = 0;
      break;
    case 334:
      p->scratch_short = 1;
      p->scratch_int[0] = 192;
      break;
    case 335:
      p->scratch_short = 162;
      p->scratch_int[2] = 40;
      LaserStep(p);
      return;
    case 344:
      SpawnMissile(MISSILE_KIND_HOMING, 0, MuzzleX(p, 28, 0, p->aim_angle),
                   MuzzleY(p, 28, 0, p->aim_angle), p->aim_angle);
      p->recoil = 6.0;
      p->scratch_short = 0;
      return;
    default:
      p->scratch_short = 1;
      break;
  }
  // the first count of the attack comes in the frame it starts
  --p->scratch_short;
  AttackStep(p, kind, frame);
}

int Interval(int kind, int frame) {
  switch (kind * 10 + frame) {
    case 314: return ScaleByDifficulty(36, 1);
    case 315: return ScaleByDifficulty(80, 1);
    case 324: return ScaleByDifficulty(60, 1);
    case 325: return ScaleByDifficulty(72, 1);
    case 334: return ScaleByDifficulty(48, 1);
    case 335: return ScaleByDifficulty(64, 0);
    case 344: return ScaleByDifficulty(50, 1);
    default: return -1;  // the ring gun has no clock
  }
}

// The ring gun of the huge turret: sweeps 64 steps at a time and fires a
// ring of eight after eight frames on target.
void RingGun(EnemyPart* p, int phase) {
  int16_t& cmd = p->scratch_short;
  if (g_player.death_counter != 0 || phase != kOpen) {
    cmd = 0;
    return;
  }
  double& target = p->scratch_real[0];
  p->aim_angle = TurnToward(target, p->aim_angle, p->scratch_real[1]);
  if (p->aim_angle != target) {
    cmd = 0;
    return;
  }
  ++cmd;
  if (cmd == 8) {
    for (int i = 0; i < 8; ++i) {
      const double a = WrapAngleReal(p->aim_angle + i * 128);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, MuzzleX(p, 28, 0, a), MuzzleY(p, 28, 0, a),
                       1.6, a, 64.0, 0.0);
    }
    p->recoil = 6.0;
  }
  if (cmd >= 16) {
    cmd = 0;
    target = WrapAngleReal(p->aim_angle + 64.0);
  }
}

void UpdateGun(EnemyPart* p) {
  Enemy* turret = p->owner;
  const int kind = p->kind;
  const int frame = p->frame;
  if (p->state == PART_STATE_NEW) {
    p->size = turret->size;
    p->state = PART_STATE_ACTIVE;
    p->aim_angle = kind == 33 && frame == 4 ? 768.0 : 256.0;  // the lob gun points up
    p->draw_angle = p->aim_angle;
    p->max_hp = 200 * SizeStep(kind);
    SetPartCircle(p, 0, 16 * SizeStep(kind), 0, 0);
    SetPartCircle(p, 1, -1, 0, 0);
    p->hp = -1;
    p->collision_mode = 0;
    p->separate_target = 1;
    if (kind == 34 && frame == 5) {
      p->scratch_real[0] = WrapAngleReal(p->aim_angle + 64.0);
      p->scratch_real[1] = DivideByDifficulty(1.6, 2);
    }
    return;
  }
  if (PieceDying(p)) return;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  if (turret->phase == kOpen && p->collision_mode == 0) {
    p->hp = p->max_hp;
    p->collision_mode = COLLISION_SHOTS;
  } else if (turret->phase == kCloseRequested && p->scratch_short == 0 &&
             p->collision_mode == COLLISION_SHOTS) {
    // a running attack finishes before the turret shuts
    p->hp = -1;
    p->collision_mode = 0;
    turret->phase = kClosing;
  }
  // read after the step above: in the frame the gun starts the close it no
  // longer turns
  const int phase = turret->phase;

  bool tracks = false;
  if (kind == 34 && frame == 5) {
    RingGun(p, phase);
  } else {
    tracks = !(kind == 33);
    if (p->scratch_short != 0) {
      p->timer = 0;
      AttackStep(p, kind, frame);
    } else if (g_player.death_counter == 0 && phase == kOpen &&
               IsOffScreen(p->x, p->y, 16.0, 1.0) == 0) {
      if (p->timer >= Interval(kind, frame)) {
        p->timer = 0;
        StartAttack(p, kind, frame);
      }
    } else {
      p->timer -= 1;  // the fire clock stands still
    }
  }

  if (kind == 33 && frame == 5) {
    if (p->scratch_short > 0) {
      // no turning while the beam runs
    } else {
      p->scratch_int[3] = 0;
      if (p->scratch_int[2] > 0) {
        p->aim_angle = TurnToward(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), p->aim_angle, 0.6);
        --p->scratch_int[2];
      } else if (phase == kOpen || phase == kCloseRequested) {
        p->aim_angle = TurnToward(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), p->aim_angle, 4.8);
      }
    }
  } else if (tracks && (phase == kOpen || phase == kCloseRequested)) {
    p->aim_angle = TurnToward(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), p->aim_angle, 4.8);
  }
  p->draw_angle = p->aim_angle;
}

void UpdatePiece(EnemyPart* p) {
  if (p->frame >= 4)
    UpdateGun(p);
  else
    UpdateCover(p);
}

}  // namespace

void UpdateStage508EnemyKind31(Enemy* e) { UpdateTurret(e); }
void UpdateStage508EnemyKind32(Enemy* e) { UpdateTurret(e); }
void UpdateStage508EnemyKind33(Enemy* e) { UpdateTurret(e); }
void UpdateStage508EnemyKind34(Enemy* e) { UpdateTurret(e); }

void UpdateStage508PartKind31(EnemyPart* p) { UpdatePiece(p); }
void UpdateStage508PartKind32(EnemyPart* p) { UpdatePiece(p); }
void UpdateStage508PartKind33(EnemyPart* p) { UpdatePiece(p); }
void UpdateStage508PartKind34(EnemyPart* p) { UpdatePiece(p); }
