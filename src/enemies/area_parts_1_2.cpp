// Part kinds 16-29 whose home is area 1 or 2 (several also serve other
// areas): guns that aim at the player and fire in bursts, and the legs that
// walk their owner and bob its body. Area 6's walkers (area_parts_3_6.cpp)
// are built from the same leg and gun pieces.
#include <cmath>
#include <cstdlib>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/leg_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/sweep.h"

// ---------------------------------------------------------------------------
// Turret pieces

static bool OwnerMidTurn(const Enemy* owner) { return owner->facing % 3 != 0; }

// Draw angle of a mirrored gun: the aim, turned half a circle while facing left.
static double MirroredDrawAngle(const EnemyPart* p) {
  // Facing 0 or 1 counts as facing left, so an aim of 100 is drawn at 612.
  return WrapAngleReal(p->facing < 2 ? p->aim_angle + 512.0 : p->aim_angle);
}

static void SpawnPartExplosion(double x, double y) {
  // The explosion gets a random angle of 0-1023.
  const short a = (short)(GameRand() % 1024);
  SpawnEffect(x, y, a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_M, 0);
}

// ---------------------------------------------------------------------------
// Leg pieces

// Set-up of one piece of a jointed leg (sub-kinds 0/1 upper, 2/3 lower, 4/5 feet).
void SetUpJointedLeg(EnemyPart* p, int upper_length, int step_length) {
  const int sub = p->frame;
  if (sub == 0 || sub == 1) {
    p->scratch_real[0] = p->scratch_real[1] = 0.0;
    // An upper piece keeps its length in scratch_int[0]; the lower piece reads it as its offset_x.
    // The upper piece must therefore be the parent and be set up first.
    p->scratch_int[0] = p->scratch_int[1] = upper_length;
  } else if (sub == 2 || sub == 3) {
    p->offset_x = p->parent ? p->parent->scratch_int[0] : 0;
    p->scratch_real[0] = p->scratch_real[1] = 0.0;
  } else {
    p->scratch_real[0] = p->scratch_real[1] = -999999.0;
    p->scratch_int[0] = p->scratch_int[1] = step_length;
    p->scratch_real[2] = step_length;
    p->scratch_int[2] = p->scratch_int[3] = -1;
    p->scratch_short = 0;
  }
  // The swing starts from the draw angle the piece was created with, saturated to a short.
  p->swing_angle = (int16_t)TruncToShortSaturated(p->draw_angle);
}

// The leg drawn behind the body bobs it with the stride of a swinging leg.
static void SwingLegDrivesOwner(EnemyPart* p, Enemy* owner, int hold_divisor) {
  // Only the leg drawn behind the body (brightness below 255) writes the owner's bob, so the two
  // legs never both write it.
  if (p->brightness >= 255) return;
  // Landing, when airborne changes from 1 to 0, sets hold_timer to 16. With divisor 2 this adds 8
  // px to the bob.
  if (owner->airborne == 0 && owner->was_airborne == 1) owner->hold_timer = 16;
  // facing % 3 is nonzero for facings 1 and 2, the turning ones; the owner stands level while it
  // turns.
  if (OwnerMidTurn(owner)) {
    owner->center_dy = 0;
  } else {
    owner->center_dy = (int16_t)(TruncToIntSaturated(std::fabs(RotateOffsetX(0, 8, 0, p->swing_angle))) +
                                 owner->hold_timer / hold_divisor);
  }
  owner->sway_phase = p->swing_angle;
}

// A step lands when the lift goes from positive to 0 in this frame.
static bool FootstepLanded(int16_t lift_before, const EnemyPart* p) {
  return lift_before > 0 && p->lift == 0;
}

// ---------------------------------------------------------------------------
// Kind 16 of area 1: a heavy walker's jointed legs, hip and sweeping grenade gun

// The grenade gun sweeps its lobs across rate steps a frame after each interval.
static void GrenadeGun(EnemyPart* p, Enemy* owner, int interval, double rate_base) {
  if (p->state == PART_STATE_NEW) {
    p->size = 80.0;
    p->aim_angle = 512.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  // Any state other than active frees the gun at once.
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  const double mx = RotateOffsetX(p->x, 76, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 76, 0, p->aim_angle);
  // The gun is held while its muzzle, 76 px along the aim, is more than 32 px outside the view.
  if (TurretTrigger(p, IsOffScreen(mx, my, 32.0, 1.0) != 0, ScaleByDifficulty(interval, 0), 1)) {
    p->scratch_int[0] = 0;
    double rate = DivideByDifficulty(rate_base, 0);
    // The sweep runs the other way when facing right.
    if (p->facing >= 2) rate = -rate;
    p->scratch_real[0] = rate;
  }
  if (p->scratch_short > 0) {
    // The timer stays 0 during a sequence, so the next interval counts from the sequence's end.
    p->timer = 0;
    p->scratch_short += 1;
    // One lob comes every ScaleByDifficulty(8) frames; the sequence ends after the sixth. At a
    // step of 8 the lobs come at counts 8, 16 and so on up to 48.
    if (p->scratch_short % ScaleByDifficulty(8, 0) == 0) {
      SpawnEnemyBullet(BULLET_KIND_HEAVY_LOB, 0, 1, 0, 0, mx, my, 6.4, p->aim_angle, 192.0,
                       (double)0.16f);
      p->recoil = 8.0;
      p->scratch_int[0] += 1;
      if (p->scratch_int[0] >= 6) p->scratch_short = 0;
    }
    p->aim_angle = WrapAngleReal(p->aim_angle + p->scratch_real[0]);
  } else {
    // Between sequences the gun turns back toward straight ahead at 6.4 a frame.
    p->aim_angle = TurnToward(p->facing < 2 ? 512.0 : 0.0, p->aim_angle, 6.4);
  }
  p->draw_angle = MirroredDrawAngle(p);
}

void HeavyWalkerPart(EnemyPart* p, int gun_interval, double gun_rate) {
  Enemy* owner = p->owner;
  if (!owner) return;
  const int sub = p->frame;
  // The part's frame picks the piece: 7 is the gun, 6 the hip, and the rest are leg pieces.
  if (sub == 7) {
    GrenadeGun(p, owner, gun_interval, gun_rate);
    return;
  }
  if (sub == 6) {  // the hip
    if (p->state == PART_STATE_NEW) {
      p->size = 48.0;
      p->state = PART_STATE_ACTIVE;
    }
    p->facing = 0;
    PlacePartOnOwnerUnmirrored(p);
    ApplyPartSwayAndRecoil(0, p);
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 0;
    p->size = 64.0;
    SetUpJointedLeg(p, 40, 48);
    if (sub == 4 || sub == 5) {
      // Foot 4 mirrors the circles' dy of foot 5.
      const int s = sub == 4 ? -1 : 1;
      SetPartCircle(p, 0, 12, 4, 5 * s);
      SetPartCircle(p, 1, 10, 25, 9 * s);
      SetPartCircle(p, 2, 8, 40, 5 * s);
    }
    p->state = PART_STATE_ACTIVE;
    return;
  }
  // The lift before the step is kept to detect a landing.
  const int16_t lift_before = p->lift;
  UpdateJointedLegPart(28, p, owner, 64.0, 24, 0, 1, 4.0);
  // The front foot plays a step sound when it lands. Foot 4, drawn behind, bobs the body by up to
  // 16 px with its swing.
  if (p->age > 1 && sub >= 4) {
    if (p->brightness >= 255) {
      if (FootstepLanded(lift_before, p)) RequestSound(SE_ENEMY_WALK1);
    } else if (sub == 4) {
      owner->center_dy =
          (int16_t)TruncToIntSaturated(std::fabs(RotateOffsetX(0, 16, 0, p->swing_angle)));
    }
  }
  if (p->state == PART_STATE_DYING) p->state = 4;
}

// Area 1's gun fires every 128 frames (scaled by difficulty) at a sweep rate of 3.6.
void UpdateArea1PartKind16(EnemyPart* p) { HeavyWalkerPart(p, 128, 3.6); }

// Area 6 has the same walker with a quicker, wider-sweeping grenade gun.

// ---------------------------------------------------------------------------
// Kinds 18 and 19: two-legged walkers with a rifle or a machine gun

struct WalkerGun {
  double size;
  double across;      // px across the aim, facing right (negated facing left)
  double muzzle;      // px along the aim
  int interval;
};

// Placement, owner tilt, target and muzzle of the walkers' guns.
static void WalkerGunAim(EnemyPart* p, Enemy* owner, const WalkerGun& g, double* target,
                         double* mx, double* my) {
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  MirrorPartAngles(p);
  // The owner is reset to level every frame and tilted toward the gun only when it is not turning.
  owner->draw_angle = 0;
  if (!OwnerMidTurn(owner)) TiltOwnerTowardPartAngle(p);
  const double across = p->facing < 2 ? -g.across : g.across;
  const double px = RotateOffsetX(p->x, 0, across, p->aim_angle);
  const double py = RotateOffsetY(p->y + p->center_dy, 0, across, p->aim_angle);
  // The aim is measured from a point offset across the barrel, lifted by the part's center_dy.
  const double raw = GetAngleTo(px, py, AreaAimX(), AreaAimY());
  // The target is kept within the arc 448-576 facing left, or within 960 through 64 facing right,
  // passed with the owner's tilt.
  if (p->facing < 2) {
    *target = ClampAngleToArc(raw, owner->draw_angle, 448, 576);
  } else {
    *target = ClampAngleToArc(raw, owner->draw_angle, 960, 64);
  }
  *mx = RotateOffsetX(p->x, g.muzzle, across, p->aim_angle);
  *my = RotateOffsetY(p->y, g.muzzle, across, p->aim_angle);
}

static void WalkerLeg(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->swing_angle = (int16_t)TruncToShortSaturated(p->draw_angle);
    p->state = PART_STATE_ACTIVE;
    return;
  }
  UpdateSwingLegPart(p, owner, 5, 8.0, 1);
  SwingLegDrivesOwner(p, owner, 2);
}

// The gun of a walker is marked at set-up: the legs' pictures run through
// the gun's cells too while their owner dashes.
static bool IsWalkerGun(EnemyPart* p, int first_gun_cell) {
  // The gun is known by its frame only at set-up, because the frame changes afterward.
  if (p->state == PART_STATE_NEW) {
    p->scratch_int[3] = p->frame >= first_gun_cell ? 1 : 0;
  }
  return p->scratch_int[3] == 1;
}

void UpdateArea1PartKind18(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (!IsWalkerGun(p, 8)) {
    WalkerLeg(p, owner);
    return;
  }
  static const WalkerGun kRifle = {48.0, 11.0, 51.0, 72};
  if (p->state == PART_STATE_NEW) {
    p->size = kRifle.size;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  double target, mx, my;
  WalkerGunAim(p, owner, kRifle, &target, &mx, &my);
  // The rifle fires one shot 15 frames after the sequence starts; the sequence lasts 31 frames,
  // and the aim keeps turning throughout.
  TurretTrigger(p, AimedGunHeld(p, OwnerMidTurn(owner), target, mx, my),
                ScaleByDifficulty(kRifle.interval, 0), 1);
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short == 16) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_LARGE, 1, 0, 0, 0, mx, my, 5.6, p->aim_angle, 64.0,
                       0.0);
      p->recoil = 6.0;
      SpawnExhaustPuff(p);
    }
    if (p->scratch_short >= 32) p->scratch_short = 0;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.8);
  p->draw_angle = MirroredDrawAngle(p);
}

void UpdateArea1PartKind19(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (!IsWalkerGun(p, 8)) {
    WalkerLeg(p, owner);
    return;
  }
  static const WalkerGun kMachineGun = {88.0, 5.0, 86.0, 96};
  if (p->state == PART_STATE_NEW) {
    p->size = kMachineGun.size;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  double target, mx, my;
  WalkerGunAim(p, owner, kMachineGun, &target, &mx, &my);
  if (TurretTrigger(p, AimedGunHeld(p, OwnerMidTurn(owner), target, mx, my),
                    ScaleByDifficulty(kMachineGun.interval, 0), 1)) {
    p->scratch_int[0] = 0;  // shots of this burst
  }
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    const int n = p->scratch_short;
    // The barrel cells cycle 8 to 11 every third frame.
    if (n % 3 == 0) p->frame = p->frame >= 11 ? 8 : p->frame + 1;  // the barrels turn
    // A shot comes every fifth count (5, 10 and on to 40); after the eighth shot the burst ends.
    // The aim stays frozen during a burst.
    if (n >= 5 && n % 5 == 0) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_LARGE, 1, 0, 0, 0, mx, my, 6.0, p->aim_angle, 64.0,
                       0.0);
      p->recoil = 6.0;
      SpawnExhaustPuff(p);
      p->scratch_int[0] += 1;
      if (p->scratch_int[0] >= 8) p->scratch_short = 0;
    }
  } else {
    p->aim_angle = TurnToward(target, p->aim_angle, 4.8);
  }
  p->draw_angle = MirroredDrawAngle(p);
}

// ---------------------------------------------------------------------------
// Kind 20: a big walker's stride legs and beam cannon

static void BeamCannon(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    // The cannon starts aimed along its facing. Its timer starts at half the interval, so the
    // first charge comes sooner.
    p->aim_angle = owner->facing <= 1 ? 512.0 : 0.0;
    p->timer = ScaleByDifficulty(56, 0) / 2;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    // the cannon bursts along its barrel
    for (int i = 0; i < 3; ++i) {
      // A destroyed cannon bursts at 80, 40 and 0 px along its barrel, then is freed.
      const double along = i == 0 ? 80.0 : i == 1 ? 40.0 : 0.0;
      SpawnPartExplosion(RotateOffsetX(p->x, along, 0, p->aim_angle),
                         RotateOffsetY(p->y, along, 0, p->aim_angle));
    }
    p->state = PART_STATE_FREE;
    return;
  }
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  const double ax = AreaAimX();
  // The target is taken from a point 20 px above the owner's bobbing centre.
  double target = GetAngleTo(owner->x, owner->y + owner->center_dy - 20, ax, AreaAimY());
  // A player behind the cannon gets an aim straight ahead; otherwise the target is clamped to the
  // forward arc.
  if (p->facing >= 2) {
    target = p->x > ax ? 0.0 : ClampAngleToArc(target, 0, 960, 64);
  } else {
    target = ax > p->x ? 512.0 : ClampAngleToArc(target, 0, 448, 576);
  }
  const double mx = RotateOffsetX(p->x, 82, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 82, 0, p->aim_angle);
  const bool held = AimedGunHeld(p, OwnerMidTurn(owner), target, mx, my);
  // it only starts charging while its owner stands still
  TurretTrigger(p, held, ScaleByDifficulty(56, 0), 203, owner->vx == 0.0);
  double rate;
  if (p->scratch_short > 0) {
    if (p->scratch_short == 203 || p->scratch_short == 100) {
      const bool beam = p->scratch_short == 100;
      if (beam) {
        p->scratch_int[3] = 1;  // ends the sight line
        RequestSound(SE_ENEMY_BEAM2);
      } else {
        RequestSound(SE_ENEMY_CHARGE);
      }
      // The laser is anchored 82 px along the barrel, the muzzle distance, and is tied to the
      // part. It gets param 24 as the beam and 0 as the charge.
      EnemyBullet* b =
          SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 40.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
      if (b) {
        b->anchor_dx = 82.0;
        b->anchor_dy = 0.0;
        b->owner_part = p;
        b->param = beam ? 24 : 0;
        b->move_angle = 0;
      }
      if (beam) p->recoil = 16.0;
    }
    // While charging or firing, the cannon turns slowly at 0.3. scratch_int[2] is kept at 40 for
    // the slow turn that follows.
    p->timer = 0;
    p->scratch_int[2] = 40;
    p->scratch_short -= 1;
    rate = 0.3;
  } else {
    p->scratch_int[3] = 0;
    if (p->scratch_int[2] > 0) p->scratch_int[2] -= 1;
    // After a sequence the cannon turns at 0.4 for 40 frames, then at 4.8.
    rate = p->scratch_int[2] == 0 ? 4.8 : 0.4;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, rate);
  p->draw_angle = MirroredDrawAngle(p);
  if (!OwnerMidTurn(owner)) owner->draw_angle = (int16_t)TruncToIntSaturated(p->draw_angle);
}

static void StrideLeg(EnemyPart* p, Enemy* owner) {
  // Frames 4-6 are the same pieces as 0-2, on the other leg.
  const int sub = p->frame >= 4 ? p->frame - 4 : p->frame;
  if (p->state == PART_STATE_NEW) {
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 0;
    p->size = 96.0;
    p->swing_angle = (int16_t)TruncToShortSaturated(p->draw_angle);
    if (sub == 0) {
      SetPartCircle(p, 0, 25, 19, 0);
      SetPartCircle(p, 1, 19, 60, -5);
      p->scratch_real[0] = p->scratch_real[1] = 0.0;
      // The upper piece's 75 becomes the lower piece's offset_x.
      p->scratch_int[0] = 75;
      p->scratch_int[1] = 88;
    } else if (sub == 1) {
      p->offset_x = p->parent ? p->parent->scratch_int[0] : 0;
      SetPartCircle(p, 0, 16, 19, -5);
      SetPartCircle(p, 1, 12, 46, -6);
      SetPartCircle(p, 2, 12, 69, -6);
      p->scratch_real[0] = p->scratch_real[1] = 0.0;
      p->scratch_short = 0;
    } else {
      SetPartCircle(p, 0, 17, -1, 8);
      p->draw_angle = 0.0;
      p->scratch_int[0] = 0;
      p->scratch_int[1] = owner->walk_dir;
      p->scratch_real[0] = p->scratch_real[1] = -999999.0;
      p->scratch_real[2] = 23.0;
    }
    p->state = PART_STATE_ACTIVE;
    return;
  }
  const int16_t lift_before = p->lift;
  const int frame = p->frame;
  // The stride leg sees only 0-2; the real frame is restored right after, so the picture cell is
  // kept.
  p->frame = sub;  // the stride leg knows the pieces by 0-2
  UpdateStrideLegPart(p, owner, 4.0);
  p->frame = frame;
  if (p->age > 1 && sub == 2) {
    if (FootstepLanded(lift_before, p) && !OwnerMidTurn(owner)) RequestSound(SE_ENEMY_WALK0);
    if (p->brightness < 255) {
      if (OwnerMidTurn(owner)) {
        // While the owner turns, the bob is fixed at 48.
        owner->center_dy = 48;
      } else {
        // The bob is up to 16 px from the swing, plus half the landing hold.
        owner->center_dy =
            (int16_t)(TruncToIntSaturated(std::fabs(RotateOffsetX(0, 16, 0, p->swing_angle))) +
                      owner->hold_timer / 2);
      }
    }
  }
  if (p->state == PART_STATE_DYING) p->state = 4;
}

void UpdateArea1PartKind20(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  // Frame 3 is the cannon; every other frame is a stride leg piece.
  if (p->frame == 3) {
    BeamCannon(p, owner);
  } else {
    StrideLeg(p, owner);
  }
}

// ---------------------------------------------------------------------------
// Kind 22: a fixed piece of its owner

void UpdateArea1PartKind22(EnemyPart* p) {
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  // In states other than active the piece is neither moved nor freed.
  if (p->state == PART_STATE_ACTIVE) PlacePartOnOwner(p);
}

// ---------------------------------------------------------------------------
// Kind 23: a ceiling crawler's jointed legs and missile pod

// One frame of a ceiling walker's jointed leg (kind 23, and kind 28 of area
// 6) in states 2 and 3: the leg step; the back foot raises the body with the
// stride by up to `rise` px; a dying leg takes its last step, then explodes.
void CeilingLegStep(EnemyPart* p, Enemy* owner, int16_t stride, int16_t lift, int rise) {
  if (p->state != PART_STATE_ACTIVE && p->state != PART_STATE_DYING) return;
  UpdateJointedLegPart(stride, p, owner, 64.0, lift, 0, -1, 4.0);
  // The back foot pulls the body up (negative center_dy), as the walker hangs from a ceiling.
  if (p->frame == 4 && p->brightness < 255)
    owner->center_dy = (int16_t)-TruncToIntSaturated(std::fabs(RotateOffsetX(0, rise, 0, p->swing_angle)));
  // A dying leg has already taken its last step above, and is now blown up and freed.
  if (p->state == PART_STATE_DYING) {
    p->age = 0;
    SpawnPartExplosion(p->x, p->y);
    p->state = PART_STATE_FREE;
  }
}

static void MissilePod(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  int base = 96;
  // Every fifth walker (slot % 5 == 4) uses a base interval of 48, or 72 on INSANE, instead of 96.
  if (owner->slot % 5 == 4) base = g_difficulty < DIFFICULTY_INSANE ? 48 : 72;
  TurretTrigger(p, IsOffScreen(p->x, p->y, 32.0, 1.0) != 0, ScaleByDifficulty(base, 0), 1);
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short == 16) {
      SpawnMissile(MISSILE_KIND_HOMING, 0, p->x, p->y + 31, 256.0);
      p->recoil = 16.0;
    }
    // Each 24-frame sequence launches one missile at count 16, 31 px below the pod.
    if (p->scratch_short >= 24) p->scratch_short = 0;
  }
}

void UpdateArea1PartKind23(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  const int sub = p->frame;
  if (sub == 6) {
    MissilePod(p, owner);
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    SetUpJointedLeg(p, 19, 32);
    p->state = PART_STATE_ACTIVE;
    return;
  }
  CeilingLegStep(p, owner, 14, 12, 16);
}

// ---------------------------------------------------------------------------
// Kind 25: an overlay that runs through its cells with the owner's frame

void UpdateArea1PartKind25(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->scratch_int[0] = p->frame;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  // The cell follows the owner's frame modulo 4, made non-negative: an owner frame of -1 gives the
  // first cell plus 3.
  p->frame = p->scratch_int[0] + ((owner->frame % 4) + 4) % 4;
}

// ---------------------------------------------------------------------------
// Kind 16 of area 2: a runner's swing legs and spinning blade

void UpdateArea2PartKind16(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  // Cells from 12 up are the blade.
  if (IsWalkerGun(p, 12)) {  // the blade
    if (p->state == PART_STATE_NEW) {
      p->size = 32.0;
      p->draw_angle = 0.0;
      SetPartCircle(p, 0, 22, 0, 0);
      p->collision_mode = COLLISION_CONTACT;  // it hurts but cannot be shot
      p->contact_damage = 120;
      p->state = PART_STATE_ACTIVE;
    }
    p->facing = owner->facing;
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
    // The blade spins 48 units a frame, against the facing. A new blade is placed in the same
    // frame it is set up.
    p->draw_angle = WrapAngleReal(p->draw_angle + (p->facing < 2 ? -48.0 : 48.0));
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->swing_angle = (int16_t)TruncToShortSaturated(p->draw_angle);
  }
  UpdateSwingLegPart(p, owner, 5, 8.0, 1);
  // running legs show their own cells
  if (owner->airborne == 0 && owner->dashing == 0 && owner->vx != 0.0 && p->frame >= 5 &&
      p->frame <= 7) {
    p->frame += 8;
  }
  // With divisor 3, a landing hold of 16 adds 5 px to the bob.
  SwingLegDrivesOwner(p, owner, 3);
}

// ---------------------------------------------------------------------------
// Kind 19 of area 2: a turret hanging under its owner

void UpdateArea2PartKind19(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->facing = 0;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  // it covers the half below its owner
  const double target = ClampAngleToArc(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()),
                                        owner->draw_angle, 64, 448);
  const double mx = RotateOffsetX(p->x, 17, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 17, 0, p->aim_angle);
  // One shot comes at count ScaleByDifficulty(24); the sequence lasts twice that.
  TurretTrigger(p, AimedGunHeld(p, false, target, mx, my), ScaleByDifficulty(50, 0), 1);
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    const int shot_at = ScaleByDifficulty(24, 0);
    if (p->scratch_short == shot_at) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 4.8, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
    }
    if (p->scratch_short >= 2 * shot_at) p->scratch_short = 0;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.8);
  p->draw_angle = p->aim_angle;
}

// ---------------------------------------------------------------------------
// Kind 20 of area 2: a turret that sweeps its fire downward

void UpdateArea2PartKind20(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  // scratch_real: [0] sweep rate, [1] sweep offset, [2] next shot offset, [3] base angle
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    const bool left = p->offset_x < 0;
    // A left-mounted turret starts at 416 and sweeps down; a right one starts at 96 and sweeps up.
    // With a 160 offset, both end at 256.
    p->scratch_real[3] = left ? 416.0 : 96.0;
    const double rate = DivideByDifficulty(1.8, 2);
    p->scratch_real[0] = left ? -rate : rate;
    p->scratch_real[1] = p->scratch_real[2] = 0.0;
    p->aim_angle = p->draw_angle = p->scratch_real[3];
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->facing = 0;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  const double mx = RotateOffsetX(p->x, 16, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 16, 0, p->aim_angle);
  // The turret is held while its owner is more than 16 px outside the view.
  const bool held = IsOffScreen(owner->x, owner->y, 16.0, 1.0) != 0;
  // only at a player right below its owner
  const bool below = std::fabs(AreaAimX() - owner->x) <= 16.0 && AreaAimY() > owner->y;
  if (TurretTrigger(p, held, ScaleByDifficulty(100, 0), 1, below)) {
    p->scratch_real[1] = p->scratch_real[2] = 0.0;
  }
  const double base = p->scratch_real[3];
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    p->aim_angle = WrapAngleReal(base + p->scratch_real[1]);
    // A shot comes each time the offset reaches the next mark, at 0, 40, 80, 120 and 160. After
    // the shot at 160 the sequence ends, five shots in all.
    if (p->scratch_real[1] == p->scratch_real[2]) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 3.6, p->aim_angle, 256.0, 0.0);
      p->recoil = 6.0;
      if (std::fabs(p->scratch_real[2]) >= 160.0) p->scratch_short = 0;
      p->scratch_real[2] = p->scratch_real[1] + (p->scratch_real[0] < 0 ? -40.0 : 40.0);
    }
    // The offset moves by the rate toward the next mark, for example 1.8 a frame, or about 22
    // frames between shots.
    p->scratch_real[1] = Approach(p->scratch_real[1], p->scratch_real[0], p->scratch_real[2]);
  } else {
    // Between sweeps the turret turns back to its base angle at 6.4 a frame.
    p->aim_angle = TurnToward(base, p->aim_angle, 6.4);
  }
  p->draw_angle = p->aim_angle;
}
