// The moving pieces and weapons of the stage-307 walker: four jointed legs,
// the hatch with the mortar under it, the two-barrelled gun, the turret,
// the contact zones of its feet and belly, and its five bullet kinds (the
// flame is also left behind by the stage-213 side-cannon shot).
//
// A weapon part's scratch_short is its command word: the body writes 1 to
// start an action, the part steps through 2, 3, 4 and writes 0 when done.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/leg_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/movement.h"
#include "world/pools.h"

namespace {

constexpr double NO_TARGET = -999999.0;
constexpr double MORTAR_GRAVITY = 0.10666666;
constexpr int CROUCH_DEPTH = 56;
constexpr int STOMP_DAMAGE = 120;

// Frames 4 and 5 are the two feet. Only these get foot contact circles, the footstep sound and the
// burst explosions below.
bool IsFoot(const EnemyPart* p) { return p->frame == 4 || p->frame == 5; }

// --- legs ------------------------------------------------------------------

void StartLegPiece(EnemyPart* p) {
  // Runs once, on the part's first update. Every leg piece becomes hittable by contact and shots
  // but deals no contact damage itself. The ContactZone parts handle the stomp.
  p->state = PART_STATE_ACTIVE;
  p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  p->separate_target = 0;
  p->contact_damage = 0;
  p->size = 160.0;
  // swing_angle starts from the angle the piece was placed at, truncated into int16.
  p->swing_angle = (int16_t)TruncToIntSaturated(p->draw_angle);
  switch (p->frame) {
    case 0:
    case 1:
      // The upper pieces (frames 0 and 1) keep 48 in scratch_int[0]. A lower piece copies its
      // parent's scratch_int[0] into offset_x, so 48 becomes its distance along the limb.
      p->scratch_int[0] = p->scratch_int[1] = 48;
      p->scratch_real[0] = p->scratch_real[1] = 0;
      break;
    case 2:
    case 3:
      // Without a parent the lower piece falls back to the same 48 an upper piece would have given
      // it.
      p->offset_x = p->parent ? p->parent->scratch_int[0] : 48;
      p->scratch_real[0] = p->scratch_real[1] = 0;
      break;
    default: {
      // s mirrors the foot circles across the limb. On frame 4 circle 1 sits at y +11, and on
      // frame 5 at y -11.
      const int s = p->frame == 4 ? 1 : -1;
      SetPartCircle(p, 0, 36, -16, -8 * s);
      SetPartCircle(p, 1, 48, 37, 11 * s);
      SetPartCircle(p, 2, 31, 102, 29 * s);
      SetPartCircle(p, 3, 16, 131, 33 * s);
      // Both foot targets start at NO_TARGET. The reach values start at 146 and the two indices at
      // -1.
      p->scratch_real[0] = p->scratch_real[1] = NO_TARGET;
      p->scratch_int[0] = p->scratch_int[1] = 146;
      p->scratch_real[2] = 146.0;
      p->scratch_int[2] = p->scratch_int[3] = -1;
      p->scratch_table_b[0] = 64;
      p->scratch_table_b[1] = 16;
      p->scratch_short = 0;
      break;
    }
  }
}

// --- hatch, mortar and gun -------------------------------------------------

void Mortar(EnemyPart* p, Enemy* body) {
  switch (p->scratch_short) {
    case 0:
      p->aim_angle = 768;
      // The mortar starts only when the body is in phase 3 with timer_a 2. Kind31 sets timer_a to
      // 2 once the hatch is fully open, so the mortar always waits for the hatch.
      if (body->phase == 3 && body->timer_a == 2) {
        p->scratch_short = 1;
        // The first aim is 64 off the 768 rest angle, toward the player's side: 704 when the
        // player is to the part's left, 832 when to its right.
        p->scratch_real[0] = p->x > g_player.x ? 704 : 832;
        // Clears every scratch counter, so the volley counter in scratch_int[0] restarts at 0.
        for (int& v : p->scratch_int) v = 0;
        p->scratch_real[1] = p->scratch_real[2] = p->scratch_real[3] = 0;
      }
      break;
    case 1:
      // Rises by 1.6 per frame to offset -64.
      p->offset_y = Approach(p->offset_y, 1.6, -64);
      // draw_angle is copied from aim_angle only at the end of kind32's update. The test therefore
      // passes one frame after the aim has settled.
      if (p->offset_y == -64 && p->draw_angle == p->scratch_real[0]) {
        p->scratch_short = 2;
        p->timer = 0;
      }
      p->aim_angle = TurnToward(p->scratch_real[0], p->aim_angle, 3.2);
      break;
    case 2: {
      // The muzzle is 66 units out along the current aim. The lob angle is solved from that point
      // to the area aim point.
      const double mx = RotateOffsetX(p->x, 66, 0, p->aim_angle);
      const double my = RotateOffsetY(p->y, 66, 0, p->aim_angle);
      const short lob = GetLobAngle(AreaAimX(), AreaAimY(), mx, my, MORTAR_GRAVITY, 6.0);
      // The aim turns at most 6.4 per frame toward the lob angle, then ClampAngleToArc bounds it
      // with 640 and 896.
      p->aim_angle = ClampAngleToArc(TurnToward(lob, p->aim_angle, 6.4), 0, 640, 896);
      // Volley interval example: with timer_b 64, (48/3 + 16) * 5/4 = 40, then scaled by
      // difficulty. The floor of 1 keeps the modulo below from dividing by zero.
      int w = ScaleByDifficulty(((body->timer_b - 16) / 3 + 16) * 5 / 4, 2);
      if (w < 1) w = 1;
      if (p->timer >= 1 && p->timer % w == 0) {
        // n cycles 0, 1, 2 across volleys. Speeds are 6, 7, 8, and the spreads are 64/128, 48/96,
        // 32/64, so each volley in a cycle is faster and tighter.
        const int n = p->scratch_int[0] % 3;
        const double s = 6 + n;
        const double spread1 = 64 - 16 * n, spread2 = 128 - 32 * n;
        const double a = p->aim_angle;
        const double shells[5][2] = {{1.25 * s, a},
                                     {s, a - spread1},
                                     {s, a + spread1},
                                     {0.75 * s, a - spread2},
                                     {0.75 * s, a + spread2}};
        for (const auto& shell : shells)
          SpawnEnemyBullet(BULLET_KIND_STAGE_C, 0, 1, 0, 0, mx, my, shell[0],
                           WrapAngleReal(shell[1]), 256.0, MORTAR_GRAVITY);
        p->scratch_int[0] += 1;
        // Nine volleys make three full cycles of n, then the gun turns back.
        if (p->scratch_int[0] >= 9) p->scratch_short = 3;
      }
      break;
    }
    case 3:
      p->aim_angle = TurnToward(768, p->aim_angle, 4.8);
      if (p->aim_angle == 768) p->scratch_short = 4;
      break;
    default:
      // Lowers back at 3.2 per frame. Setting timer_a to 3 also makes the open hatch (kind31)
      // close.
      p->offset_y = Approach(p->offset_y, 3.2, 0);
      if (p->offset_y == 0) {
        p->scratch_short = 0;
        body->timer_a = 3;
      }
      break;
  }
}

void FireGunPair(EnemyPart* p) {
  // Two large shots leave 65 units ahead along the aim, 10 to either side of the barrel line, at
  // speed 9.6.
  for (int across : {-10, 10}) {
    SpawnEnemyBullet(BULLET_KIND_STRAIGHT_LARGE, 1, 0, 0, 0,
                     RotateOffsetX(p->x, 65, across, p->aim_angle),
                     RotateOffsetY(p->y, 65, across, p->aim_angle), 9.6, p->aim_angle, 192.0, 0);
  }
  p->recoil = 10.0;
}

// Sweep mode (sub-kinds 1-5): the gun opens, holds, then sweeps 384 steps
// firing pairs of large shots.
void GunSweep(EnemyPart* p) {
  // In state 0 the gun closes one frame every third age down to frame 1. At frame 1 it resets
  // scratch_int[2], which picks the aim pair in state 1.
  switch (p->scratch_short) {
    case 0:
      if (p->frame == 1) p->scratch_int[2] = 0;
      else if (p->frame > 1 && p->age % 3 == 0) p->frame -= 1;
      break;
    case 1: {
      p->scratch_short = 2;
      // d is used twice: first as the hold after fully opening (scratch_int[1], state 2), then as
      // the wait before the sweep turns (scratch_int[0], state 3).
      const int d = ScaleByDifficulty(16, 2);
      p->scratch_int[0] = d;
      p->scratch_int[1] = d;
      const bool left = p->x > g_player.x;
      double aim;
      // scratch_int[2] equal to 0 gives 704 or 832. Any other value gives 448 or 64.
      if (p->scratch_int[2] == 0) aim = left ? 704 : 832;
      else aim = left ? 448 : 64;
      p->aim_angle = aim;
      // The sweep ends 384 away, going away from the player's side. For example, start 704 ends at
      // 320, and 832 + 384 = 1216 is passed through WrapAngleReal.
      p->scratch_real[0] = WrapAngleReal(left ? aim - 384 : aim + 384);
      break;
    }
    case 2:
      if (p->frame < 5) {
        if (p->age % 3 == 0) p->frame += 1;
      } else if (p->scratch_int[1] > 0) {
        p->scratch_int[1] -= 1;
      } else {
        p->scratch_short = 3;
      }
      break;
    default:
      // A pair fires every fourth age during both the wait and the 4.4-per-frame turn. A 384 sweep
      // alone takes about 88 frames, or 22 pairs. Exact equality with the end angle ends the
      // state.
      if (p->scratch_int[0] > 0) p->scratch_int[0] -= 1;
      else p->aim_angle = TurnToward(p->scratch_real[0], p->aim_angle, 4.4);
      if (p->age % 4 == 0) FireGunPair(p);
      if (p->aim_angle == p->scratch_real[0]) p->scratch_short = 0;
      break;
  }
}

// Leap mode (sub-kinds 6-10): the gun points at the far landing spot and
// fires one leap shell.
void GunLeap(EnemyPart* p) {
  // Each frame the aim is set toward (304, 976) or (1744, 976). These are the same two points
  // kind23 picks by the sign of its vx.
  p->aim_angle = GetAngleTo(p->x, p->y, p->scratch_int[2] == 0 ? 304 : 1744, 976);
  switch (p->scratch_short) {
    case 0:
      // Closes down to frame 6, the first leap frame, and resets the target choice to 304.
      if (p->frame == 6) p->scratch_int[2] = 0;
      else if (p->frame > 6 && p->age % 3 == 0) p->frame -= 1;
      break;
    case 1:
      p->scratch_short = 2;
      p->scratch_int[0] = p->scratch_int[1] = 0;
      break;
    case 2:
      // Opens one frame every third count, from 6 up to 10.
      p->scratch_int[0] += 1;
      if (p->frame < 10) {
        if (p->scratch_int[0] % 3 == 0) p->frame += 1;
      } else {
        p->scratch_short = 3;
      }
      break;
    default:
      // The shell fires once, at count 24, and the command clears at 32.
      p->scratch_int[1] += 1;
      if (p->scratch_int[1] == 24) {
        SpawnEnemyBullet(BULLET_KIND_STAGE_D, 1, 0, 2, 0, RotateOffsetX(p->x, 65, 0, p->aim_angle),
                         RotateOffsetY(p->y, 65, 0, p->aim_angle), 5.6, p->aim_angle, -1.0, 0);
        p->recoil = 10.0;
      }
      if (p->scratch_int[1] >= 32) p->scratch_short = 0;
      break;
  }
}

// --- turret and contact zones ------------------------------------------------

void Turret(EnemyPart* p) {
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  // Target angle is 512 when the player is to the part's left, 0 otherwise. The turn is 12.8 per
  // frame.
  const double c = p->x > g_player.x ? 512 : 0;
  p->aim_angle = TurnToward(c, p->aim_angle, 12.8);
  int& opening = p->scratch_int[0];
  int& closing = p->scratch_int[1];
  int& fired = p->scratch_int[2];
  // Command 0 resets the open count and the shot latch, then closes one frame every third closing
  // count.
  if (p->scratch_short == 0) {
    opening = fired = 0;
    if (p->frame > 0) {
      closing += 1;
      if (closing % 3 == 0) p->frame -= 1;
    }
  } else {
    closing = 0;
    opening += 1;
    if (p->frame < 3) {
      if (opening % 3 == 0) p->frame += 1;
      // The timer is held at 0 while opening, so the firing delay is counted from the fully open
      // frame.
      p->timer = 0;
    }
    if (p->frame >= 3) {  // open
      // Only one shot per command. It needs ScaleByDifficulty(8, 2) frames open and the aim
      // settled exactly on the target.
      if (fired == 0 && p->timer >= ScaleByDifficulty(8, 2) && p->aim_angle == c) {
        fired = 1;
        SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 0, 2, 0, RotateOffsetX(p->x, 32, 0, p->aim_angle),
                         RotateOffsetY(p->y, 32, 0, p->aim_angle), 4.9, p->aim_angle, 256.0, 0);
      }
      // the count starts on the firing frame itself
      if (fired > 0) {
        fired += 1;
        // fired reaches 2 on the firing frame, so it passes 7 six frames later and the turret
        // closes.
        if (fired > 7) p->scratch_short = 0;
      }
    }
  }
  p->draw_angle = p->aim_angle;
}

void ContactZone(EnemyPart* p, Enemy* body) {
  const bool belly = p->frame == 5;
  // The first update only sets up the zone: contact-only, hp -1, and one circle of radius 27 for
  // the belly or 22 for a foot.
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_CONTACT;
    p->separate_target = 1;
    p->hp = p->max_hp = -1;
    p->size = 0.0;
    SetPartCircle(p, 0, belly ? 27 : 22, 0, 0);
    return;
  }
  // Damage is cleared every frame and given only while a stomp condition holds.
  p->contact_damage = 0;
  if (belly) {
    // The belly follows the owner with sway. A foot zone follows its parent piece.
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
  } else {
    PlacePartOnParent(p);
  }
  // Phase 103 arms every zone while the body falls (vy > 0) below y 660. Phase 104 arms only the
  // belly.
  if ((body->phase == 103 && body->vy > 0 && body->y > 660) || (body->phase == 104 && belly))
    p->contact_damage = STOMP_DAMAGE;
}

}  // namespace

void UpdateStage307PartKind30(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  if (p->state == PART_STATE_NEW) {
    StartLegPiece(p);
    return;
  }
  // a dying piece still runs this frame's leg step, footstep and bob first
  const int16_t lift_before = p->lift;
  UpdateJointedLegPart(32, p, body, 192.0, 48, 0, 1, 4.0);
  // The footstep needs the foot to go from lifted to lift 0 this frame, full brightness, and age
  // over 2.
  if (IsFoot(p) && p->brightness >= 255 && p->age > 2 && lift_before > 0 && p->lift == 0)
    RequestSound(SE_ENEMY_WALK0);
  // Only frame 4 drives center_dy, so the body bob is stepped once per frame. Outside a crouch the
  // target is |32 cos swing|, from 0 to 32, approached 4 per frame.
  if (p->frame == 4 && p->brightness < 255) {
    const bool crouching = body->phase == 101 || body->phase == 104;
    const int16_t target =
        crouching ? CROUCH_DEPTH : (int16_t)TruncToIntSaturated(std::fabs(32 * CosAt(p->swing_angle)));
    body->center_dy = ApproachShort(4, body->center_dy, target);
  }
  if (p->state == PART_STATE_DYING) {
    // If the body is airborne, the piece is freed at once, and a foot bursts first. Otherwise the
    // piece is held in state 4.
    if (body->airborne) {  // the body is falling: the legs burst apart
      if (IsFoot(p)) SpawnExplosionHuge(EFFECT_LAYER_BACK, 1, 1, p->x, p->y - 32);
      p->state = PART_STATE_FREE;
      return;
    }
    p->state = 4;
  }
  // Held feet spawn a huge explosion on every update while the body is fading.
  if (p->state >= 4 && IsFoot(p) && body->state == ENEMY_STATE_FADING)
    SpawnExplosionHuge(EFFECT_LAYER_BACK, 1, 1, p->x, p->y - 32);
}

void UpdateStage307PartKind31(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  // Any state other than active frees the hatch at once.
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  int& opening = p->scratch_int[0];
  int& closing = p->scratch_int[1];
  // Command 0 closes the hatch one frame every third closing count, down to frame 0.
  if (p->scratch_short == 0) {
    closing += 1;
    opening = 0;
    if (closing % 3 == 0 && p->frame > 0) p->frame -= 1;
  } else {
    opening += 1;
    closing = 0;
    if (opening % 3 == 0 && p->frame < 3) p->frame += 1;
    // A handshake with the mortar runs through body->timer_a. When fully open, a 1 becomes 2 and
    // the mortar starts. A 3, written by the mortar when it is done, closes the hatch.
    if (p->frame == 3) {
      if (body->timer_a == 1) body->timer_a = 2;
      else if (body->timer_a == 3) p->scratch_short = 0;
    }
  }
}

void UpdateStage307PartKind32(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  // frame picks the weapon mode and is also animated inside it: 0 is the mortar, 1 to 5 the sweep,
  // 6 and up the leap.
  if (p->frame == 0) Mortar(p, body);
  else if (p->frame <= 5) GunSweep(p);
  else GunLeap(p);
  p->draw_angle = p->aim_angle;
}

void UpdateStage307PartKind33(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  // Checked before the NEW test, so a dying or later part is freed whatever its kind.
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  // Frames 4 and up are contact zones, which do their own first-update setup.
  if (p->frame >= 4) {
    ContactZone(p, body);
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  Turret(p);
}

// --- bullets ---------------------------------------------------------------

// Fire crawler: runs along the ground (falling off ledges) and leaves a
// flame on every frame.
void UpdateStage307BulletKind20(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_GRENADE_LAUNCH, 4, b->size, 90, true);
    b->terrain_mode = 0;
    b->accel = 1.0;
    // limit keeps the starting vx. It is written back after every terrain move, so ground contact
    // never changes the crawler's horizontal speed.
    b->limit = b->vx;
    // param is the airborne flag and param_b the ridden index. Both start as falling and not
    // riding.
    b->param = 1;
    b->param_b = -1;
    b->offscreen_margin = 192.0;
    return;
  }
  if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
    return;
  }
  if (b->state != BULLET_STATE_FLYING) return;
  AnimateFlight(b);
  // MoveOnTerrain takes narrower types through pointers, so local copies are passed and the
  // results are written back.
  uint16_t slope = (uint16_t)b->move_angle;
  uint8_t airborne = (uint8_t)(b->param != 0);
  short ridden = (short)b->param_b;
  short contact = 0;
  const uint8_t crushed =
      MoveOnTerrain(&slope, &b->accel, &b->x, &b->y, &airborne, nullptr, 0, 8, 8, &ridden,
                    &contact, &b->vx, &b->vy, 1, nullptr, b->x + b->vx * b->accel, b->y + b->vy,
                    999.0);
  b->move_angle = (int16_t)slope;
  b->param_b = ridden;
  // a crawler that hits something still leaves its flame on that frame
  if (crushed || contact != 0) b->state = BULLET_STATE_VANISHING;
  b->vx = b->limit;
  // In the air, vy approaches 12.8 by 0.32 per frame, and move_angle follows the velocity.
  if (airborne) {
    b->param = 1;
    b->vy = Approach(b->vy, (double)0.32f, (double)12.8f);
    b->move_angle = GetAngleTo(0, 0, b->vx, b->vy);
  } else {
    b->param = 0;
  }
  // The flame is spawned at zero speed on the crawler's position, on every frame it flies.
  SpawnEnemyBullet(BULLET_KIND_STAGE_B, 1, 0, 0, 0, b->x, b->y, 0, 0, 256.0, 0);
}

// Flame: six cells, three frames each, then gone.
void UpdateStage307BulletKind21(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, -1, 12, b->size, 90, true);
    b->terrain_mode = 0;
    // frame and age_steps are reset here. The life is set by the frame count below.
    b->age_steps = 99;
    b->frame = 0;
    return;
  }
  // One cell per three ages. frame passes 5 after 18 ages and the flame is freed.
  if (b->age % 3 == 0) b->frame += 1;
  if (b->frame > 5) b->state = BULLET_STATE_FREE;
}

// Mortar shell: an arc toward the player that vanishes on terrain.
void UpdateStage307BulletKind22(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_GRENADE_LAUNCH, 12, 32.0, 90, true);
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    // vy approaches 6.4 by accel per frame.
    b->vy = Approach(b->vy, b->accel, (double)6.4f);
    MoveBullet(b);
    b->move_angle = VelocityAngle(b->vx, b->vy);
    AnimateFlight(b);
  } else if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
  }
}

// Leap shell: flies to the far landing spot, slows over its last 16 px and
// bursts into a fire burst.
void UpdateStage307BulletKind23(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_ENEMY_SHOT2, 25, 48.0, 90, true);
    // accel is reused as the distance flown and limit_b as the starting speed. limit is the
    // straight-line distance to the landing point on vx's side.
    b->accel = 0;
    b->limit_b = b->speed;
    SetVelocityAlong(b, b->speed, b->move_angle);
    const double tx = b->vx < 0 ? 304 : 1744;
    b->limit = std::sqrt((tx - b->x) * (tx - b->x) + (976 - b->y) * (976 - b->y));
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    SetVelocityAlong(b, b->speed, b->move_angle);
    MoveBullet(b);
    // Each frame adds the speed just flown, so accel tracks the path length.
    b->accel += b->speed;
    if (b->accel >= b->limit) {
      b->state = BULLET_STATE_VANISHING;
    } else if (b->limit - b->accel < 16) {
      // Inside the last 16 px, speed scales with the distance left. With a start of 5.6 and 8
      // left, that gives 8 * 5.6 / 16 = 2.8. The floor of 1 makes sure the shell still reaches
      // limit.
      const double s = (b->limit - b->accel) * b->limit_b * 0.0625;
      b->speed = s < 1 ? 1 : s;
    }
    AnimateFlight(b);
  } else if (b->state == BULLET_STATE_VANISHING) {
    // A fire burst is spawned at the shell on each vanishing update while frame is below 8.
    if (b->frame < 8)
      SpawnEnemyBullet(BULLET_KIND_STAGE_E, 0, 0, 0, 0, b->x, b->y, 0, 0, -1.0, 0);
    AnimateVanish(b);
  }
}

// Fire burst: a wide additive blast that stays harmful for 193 frames and
// then fades out.
void UpdateStage307BulletKind24(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_GRENADE_BLAST, TruncToIntSaturated(b->scale_pct * 78 / 100), 160.0, 90, true);
    b->terrain_mode = 0;
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->frame = 0;
    b->age_steps = 99;
    // The random draw angle varies how each burst looks.
    b->draw_angle = (int16_t)(GameRand() % 1024);
    return;
  }
  // Frames 0 to 3 play once. After that, frames 4 to 7 loop every three ages.
  if (b->age % 3 == 0) {
    b->frame += 1;
    if (b->frame > 7) b->frame = 4;
  }
  static const int kRadius[4] = {24, 50, 64, 110};
  // The hit radius grows 24, 50, 64, 110 over the opening frames, then stays at 144.
  b->hit_radius[0] = (int16_t)(b->frame >= 0 && b->frame < 4 ? kRadius[b->frame] : 144);
  if (b->state == BULLET_STATE_FLYING) {
    // After age 192 the burst stops harming and fades 16 alpha per frame, so 255 reaches 0 in 16
    // steps and the slot is freed.
    if (b->age > 192) b->state = BULLET_STATE_VANISHING;
  } else if (b->state == BULLET_STATE_VANISHING) {
    b->harmful = 0;
    b->alpha = (int16_t)ApproachInt(16, b->alpha, 0);
    if (b->alpha == 0) b->state = BULLET_STATE_FREE;
  }
}
