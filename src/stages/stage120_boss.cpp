// The boss of stage 120: a large flier with two jointed arms ending in
// claws. The floor switch spawns it above the view; it descends, rises
// beside the player, dives with one arm swung down, loses its left arm,
// backs away and falls to the floor. Only the core and the two pods take
// damage; the core's death kills it at once. Its crash writes 4 into
// g_stage_vars[0], which ends the room's scene.
//
// Body fields: phase (-2 descending, 1 settling, 2/3 rising to the right /
// left of the player, 4/5 diving with the left / right arm, 6 backing away),
// heading and speed the flight, scratch_real[0] base y, [1] bob amplitude,
// [2] bob phase, ref_x/ref_y the point it flies to, timer_a the phase clock
// of phases 2, 3 and 6, anim_timer frames near the target, draw_angle the
// tilt. Arm segments: scratch_real[0] the desired angle the forearm writes,
// [1] the spawn angle. Claws: aim_angle their local angle.
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/rooms.h"

#include <cmath>

namespace {

// Added once to g_boss_hp_total when the core spawns, but the core only holds this hp after it
// opens.
constexpr int kCoreHp = 9900;
// Pods keep their own hp and never add to g_boss_hp_total or g_boss_hp.
constexpr int kPodHp = 3900;
// The body crashes when its y + 32 reaches this line, and a forearm ends its dive when its y + 192
// reaches it, that is at y 352.
constexpr double kFloorLine = 544.0;

short Tilt(const Enemy* e) { return e->draw_angle; }

// Measures from the base y in scratch_real[0], not the drawn y, so the bob never changes the
// distance.
double DistanceToTarget(const Enemy* e) {
  const double dx = e->ref_x - e->x, dy = e->ref_y - e->scratch_real[0];
  return std::sqrt(dx * dx + dy * dy);
}

// Narrows the turned angle through int to the short that draw_angle stores.
short TiltToward(const Enemy* e, double target, double step) {
  return (short)(int)TurnToward(target, e->draw_angle, step);
}

void InitBody(Enemy* e) {
  ActivateBossBody(e, 224.0, -1);
  SetEnemyCircle(e, 0, 85, -111, -57);
  SetEnemyCircle(e, 1, 85, 111, -57);
  SetEnemyCircle(e, 2, 80, 0, -46);
  e->half_width = 116;
  e->height_up = 48;
  e->height_down = 48;
  e->frame = 0;
  e->airborne = 1;

  // A missing part frees the body; the rest of the set-up still runs.
  AddBackPart(e, 0, 30, 0, 160, 0, nullptr, 10);
  // Each arm chains an upper, a middle and a forearm segment, and the claws, the spinner and the
  // picture all hang from the forearm; only the upper segments have no parent.
  EnemyPart* l1 = AddBackPart(e, 1, 31, -177, 25, 480, nullptr, 0);
  EnemyPart* l2 = AddBackPart(e, 2, 31, 106, 0, 320, l1, 1);
  EnemyPart* l3 = AddBackPart(e, 3, 31, 92, 0, 192, l2, 2);
  AddBackPart(e, 4, 31, 144, 0, 0, l3, 8);
  AddBackPart(e, 5, 31, 109, -36, 64, l3, 6);
  AddBackPart(e, 6, 31, 109, 36, 960, l3, 7);
  AddBackPart(e, 7, 31, 0, 0, 0, l3, 9);
  EnemyPart* r1 = AddBackPart(e, 8, 31, 177, 25, 32, nullptr, 3);
  EnemyPart* r2 = AddBackPart(e, 9, 31, 106, 0, 192, r1, 4);
  EnemyPart* r3 = AddBackPart(e, 10, 31, 92, 0, 320, r2, 5);
  AddBackPart(e, 11, 31, 144, 0, 0, r3, 8);
  AddBackPart(e, 12, 31, 109, -36, 64, r3, 6);
  AddBackPart(e, 13, 31, 109, 36, 960, r3, 7);
  AddBackPart(e, 14, 31, 0, 0, 0, r3, 10);
  AddFrontPartUnwrapped(e, 0, 30, 0, 64, 0, nullptr, 0);
  AddFrontPartUnwrapped(e, 1, 30, 0, 64, 0, nullptr, 9);
  AddFrontPartUnwrapped(e, 2, 30, -107, 49, 0, nullptr, 4);
  AddFrontPartUnwrapped(e, 3, 30, 107, 49, 0, nullptr, 4);

  e->heading = 0.0;
  e->draw_angle = 0;
  // The base y starts at the spawn y; the drawn y is rebuilt from it each frame.
  e->scratch_real[0] = e->y;
  e->scratch_real[1] = 0.0;
  e->scratch_real[2] = 0.0;
  e->phase = -2;
  e->anim_timer = 0;
  e->timer_a = 0;
  // The descent speed that phase -2 later brakes away.
  e->speed = 6.4;
  StartBossFight(e);
}

void UpdateBodyActive(Enemy* e) {
  const double aim_x = AreaAimX();
  switch (e->phase) {
    case -2:
      // 256 steps of the 1024-step circle, the heading phase -2 descends along.
      e->heading = 256;
      // At full speed until the base y passes -64; only then does it lean and brake.
      if (e->scratch_real[0] < -64) break;
      // lean the underside toward the player while braking
      e->draw_angle = TiltToward(
          e,
          ClampAngleToArc(WrapAngleReal(GetAngleTo(e->x, e->scratch_real[0], aim_x, AreaAimY()) -
                                        256),
                          0, 960, 64),
          1.0);
      // Loses 0.1 a frame, so braking from 6.4 takes 64 frames.
      e->speed = Approach(e->speed, 0.1, 0.0);
      if (e->speed == 0.0) {
        e->phase = 1;
        e->anim_timer = 0;
      }
      break;
    case 1:
      // Entered from -2 with speed already 0, this branch picks its side on the first phase-1
      // frame.
      e->speed = Approach(e->speed, 0.1, 0.0);
      if (e->speed == 0.0) {
        e->timer_a = 0;
        // The random pick only stands when aim_x is exactly 576.
        e->phase = (short)(2 + GameRand() % 2);
        if (aim_x < 576) e->phase = 2;
        else if (aim_x > 576) e->phase = 3;
        // Phase 2 heads 190 px to the right of the aim point, phase 3 190 px to the left.
        e->ref_x = e->phase == 2 ? aim_x + 190 : aim_x - 190;
        e->ref_y = -256;
        // The heading is set only here, so the flight follows this line and is not re-aimed on the
        // way.
        e->heading = GetAngleTo(e->x, e->scratch_real[0], e->ref_x, e->ref_y);
      }
      break;
    case 2: case 3:
      e->timer_a += 1;
      // For the first 32 frames the speed stays at its entry value of 0 and only the tilt moves.
      if (e->timer_a > 32) {
        const double d = DistanceToTarget(e);
        // Slows in proportion inside 128 px, e.g. d = 64 gives 6.4 and d = 8 gives 0.8.
        const double target_speed = d < 128 ? 12.8 * d / 128 : 12.8;
        if (d <= 8) {
          e->anim_timer += 1;
          // anim_timer counts every frame spent within 8 px, not only consecutive ones; the 32nd
          // aims the dive.
          if (e->anim_timer == 32) {
            e->ref_x = e->phase == 2 ? aim_x + 190 : aim_x - 190;
            e->ref_y = g_camera.limit_bottom;
            e->heading = GetAngleTo(e->x, e->scratch_real[0], e->ref_x, e->ref_y);
            // 2 becomes 4 and 3 becomes 5, the dive with the matching arm.
            e->phase = (short)(e->phase + 2);
          }
          e->speed = target_speed;
        } else {
          e->speed = Approach(e->speed, 0.8, target_speed);
        }
      }
      // Read after the change: the frame that starts the left dive (phase 4)
      // already turns toward 960.
      e->draw_angle = TiltToward(e, e->phase == 2 ? 64 : 960, 4.0);
      break;
    case 4: case 5:
      // The left dive tilts toward 896 and the right toward 128, at up to 8 steps a frame.
      e->draw_angle = TiltToward(e, e->phase == 4 ? 896 : 128, 8.0);
      e->speed = Approach(e->speed, 1.6, 6.4);
      // Tests the drawn y; a forearm reaching the floor can end the dive first.
      if (e->y > -54) {
        e->phase = 6;
        e->timer_a = 0;
      }
      break;
    case 6:
      e->draw_angle = TiltToward(e, 0, 1.6);
      e->speed = Approach(e->speed, 0.07, -1.6);  // slows, then backs away
      e->timer_a += 1;
      // After 170 frames of backing away the body falls.
      if (e->timer_a == 170) e->state = ENEMY_STATE_KILLED;
      break;
    default: break;
  }
  // Masking keeps the table index in 0..1023, e.g. 1030 gives 6.
  const int h = TruncToIntWrap(e->heading) & 1023;
  e->vx = g_cos_table[h] * e->speed;
  e->vy = g_sin_table[h] * e->speed;
  e->x += e->vx;
  e->scratch_real[0] += e->vy;
  // 6.4 steps a frame gives a bob cycle of 160 frames.
  e->scratch_real[2] = WrapAngleReal(e->scratch_real[2] + 6.4);
  // The amplitude grows toward 16 only in phase 1 and shrinks at 1.6 a frame everywhere else.
  e->scratch_real[1] = Approach(e->scratch_real[1], 1.6, e->phase == 1 ? 16.0 : 0.0);
  e->y = g_sin_table[TruncToIntWrap(e->scratch_real[2]) & 1023] * e->scratch_real[1] +
         e->scratch_real[0];
}

void UpdateBodyFalling(Enemy* e) {
  // The crash comes when the bottom of the hull, 32 px below y, meets the floor line.
  if (e->y + 32 >= kFloorLine) {
    // the crash
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x, e->y);
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x - 120, e->y - 48);
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x + 120, e->y - 48);
    e->state = ENEMY_STATE_FADING;
    e->blend = DRAW_BLEND_TRANSLUCENT;
    e->alpha = 255;
    g_stage_vars[0] = 4;
    // The rest of this function still runs on the crash frame, so zeroing vy limits the last move
    // to one 0.16 step.
    e->vy = 0.0;
    EndBossDeath(e->x, e->y, 64, e->x, e->y - 128);
  }
  e->draw_angle = TiltToward(e, 0, 4.0);
  // age was reset when the body was killed, so these explosions start at once and repeat every 6
  // frames.
  if (e->age % 6 == 0) {
    // Random angle 0..1023 and offsets from -32 to 32 px around the body.
    const short a = (short)(GameRand() % 1024);
    const int b = GameRand() % 65;
    const int c = GameRand() % 65;
    SpawnEffect(e->x + c - 32, e->y + b - 32, a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_XL,
                0);
  }
  // Falls with 0.16 of acceleration a frame up to 6.4; the float casts round both values.
  e->vy = Approach(e->vy, (double)0.16f, (double)6.4f);
  e->y += e->vy;
}

// --- part kind 30: core, pods, follower, hanging piece ---------------------

void UpdateCore(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 48.0;
    p->state = PART_STATE_ACTIVE;
    p->max_hp = kCoreHp;
    g_boss_hp_total += kCoreHp;
    p->hp = -1;  // closed: no damage yet
    SetPartCircle(p, 0, 64, 0, 0);
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
  }
  if (p->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(p);
    p->draw_angle = owner->draw_angle;
    // Opens only after phase -2 ends, one frame every 4 ages, so frames 0 to 3 take about 12
    // frames; all of them stay in the core branch of the dispatcher.
    if (p->frame < 3 && owner->phase >= -1 && p->age % 4 == 0) {
      p->frame += 1;
      if (p->frame == 3) p->hp = kCoreHp;  // open
    }
    // While closed the core adds -1 to g_boss_hp every frame.
    g_boss_hp += p->hp;
  } else if (p->state >= PART_STATE_DYING) {
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, p->x, p->y);
    owner->state = ENEMY_STATE_KILLED;
    p->state = PART_STATE_FREE;
  }
}

void UpdatePod(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    // Unlike the core, a pod can be hit as soon as it spawns.
    p->hp = p->max_hp = kPodHp;
    p->state = PART_STATE_ACTIVE;
    SetPartCircle(p, 0, 48, 0, 0);
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
  }
  switch (p->state) {
    case PART_STATE_ACTIVE:
      PlacePartOnOwner(p);
      p->draw_angle = owner->draw_angle;
      break;
    case PART_STATE_DYING:
      PlacePartOnOwner(p);
      SpawnExplosionLarge(0, 0, p->x, p->y, EFFECT_LAYER_MIDDLE);
      // Frame 8 still routes to this function, so the wreck keeps following the body.
      p->frame = 8;  // the wreck
      p->state = 4;
      break;
    // Any state other than active and dying only keeps the pod on the body.
    default:
      PlacePartOnOwner(p);
      break;
  }
}

// --- part kind 31: arm segments, claws, spinners, forearm pictures ---------

struct ArmPose {
  double target;
  double step;
};

// The turn of an arm segment by the body's phase; false in phase 6 and in
// phases that leave it where it is.
bool SegmentPose(int variant, short body_phase, short tilt, ArmPose* pose) {
  const double t = tilt;
  const bool left = variant <= 2;
  const short own_dive = left ? 4 : 5;
  if (body_phase == own_dive) {
    static const double kDive[6] = {320, 288, 256, 192, 224, 256};
    *pose = {kDive[variant], 6.4};
    return true;
  }
  if (body_phase == 2 || body_phase == 3 || body_phase == 4 || body_phase == 5) {
    static const double kRaised[6] = {448, 256, 64, 64, 256, 448};
    *pose = {WrapAngleReal(t + kRaised[variant]), 4.8};
    return true;
  }
  return false;
}

// Aims the forearm at the aim point and writes the desired angles that the middle and upper
// segments clamp to in phases -2 and 1.
void UpdateForearmAim(EnemyPart* p) {
  EnemyPart* middle = p->parent;
  if (!middle) return;
  EnemyPart* upper = middle->parent;
  const double a = GetAngleTo(p->x, p->y + p->center_dy, AreaAimX(), AreaAimY());
  const short base = (short)(int)middle->draw_angle;
  if (p->frame == 2) {
    // The left arm bends its joints by +192 and +384 and the right by -192 and -384, so the elbows
    // mirror.
    middle->scratch_real[0] = WrapAngleReal(a + 192);
    if (upper) upper->scratch_real[0] = WrapAngleReal(a + 384);
    // The forearm's own angle is clamped to an arc measured from the middle segment's angle, and
    // each arm uses a different arc.
    p->draw_angle = TurnToward(ClampAngleToArc(a, base, 768, 0), p->draw_angle, 2.4);
  } else {
    middle->scratch_real[0] = WrapAngleReal(a - 192);
    if (upper) upper->scratch_real[0] = WrapAngleReal(a - 384);
    p->draw_angle = TurnToward(ClampAngleToArc(a, base, 0, 256), p->draw_angle, 2.4);
  }
}

void UpdateSegment(EnemyPart* p, Enemy* owner) {
  const int v = p->frame;
  const bool forearm = v == 2 || v == 5;
  if (p->state == PART_STATE_NEW) {
    p->size = forearm ? 0.0 : 128.0;
    p->state = PART_STATE_ACTIVE;
    if (forearm) {
      p->hp = p->max_hp = -1;
      p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
      p->separate_target = 1;
      // Mirrors the circle offsets across the arm's axis, so the left forearm's circles sit on the
      // opposite side.
      const int s = v == 2 ? -1 : 1;
      SetPartCircle(p, 0, 45, -5, 12 * s);
      SetPartCircle(p, 1, 55, 73, 8 * s);
    } else {
      // Keeps the spawn angle and adds the body's tilt to it.
      p->scratch_real[1] = p->draw_angle;
      p->draw_angle = WrapAngleReal(p->scratch_real[1] + owner->draw_angle);
    }
  }
  if (p->state >= PART_STATE_DYING) {
    SpawnExplosionLarge(0, 0, p->x, p->y, EFFECT_LAYER_MIDDLE);
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  // Upper segments ride the body; the middle and forearm ride their parent.
  if (v == 0 || v == 3)
    PlacePartOnOwner(p);
  else
    PlacePartOnParent(p);
  if (forearm) {
    ApplyPartSwayAndRecoil(0, p);
    // Cleared each frame; only the forearm's own dive below sets it again, and the claws copy it.
    p->contact_damage = 0;
  }
  const short phase = owner->phase;
  const short tilt = Tilt(owner);
  if (phase == 6) {
    // Every segment returns here in phase 6, so both arms stop turning.
    if (v == 0) p->state = PART_STATE_DYING;  // the left arm breaks off
    return;
  }
  if (phase == -2 || phase == 1) {
    if (forearm) {
      UpdateForearmAim(p);
    } else {
      // Rest angles relative to the tilt; entries 2 and 5 belong to forearms and are never read.
      static const double kRest[6] = {480, 320, 0, 32, 192, 0};
      static const double kStep[6] = {1.6, 2.0, 0, 1.6, 2.0, 0};
      const short r = (short)(int)WrapAngleReal(tilt + kRest[v]);
      // Clamps the forearm's requested angle to an arc around the rest angle.
      p->draw_angle =
          TurnToward(ClampAngleToArc(p->scratch_real[0], r, 896, 128), p->draw_angle, kStep[v]);
    }
    return;
  }
  ArmPose pose;
  if (!SegmentPose(v, phase, tilt, &pose)) return;
  p->draw_angle = TurnToward(pose.target, p->draw_angle, pose.step);
  // Only the forearm of the diving arm deals 120 contact damage and checks the floor.
  const bool own_dive = (v == 2 && phase == 4) || (v == 5 && phase == 5);
  if (own_dive) {
    p->contact_damage = 120;
    // the claw reaching the floor ends the dive (both arms use the room's
    // floor line)
    if (p->y + 192 >= kFloorLine) {
      // Ends the dive even when the body is still above -54.
      owner->phase = 6;
      owner->timer_a = 0;
    }
  }
}

void UpdateClaw(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->hp = p->max_hp = -1;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
    // Frame 6 and frame 7 claws mirror their circles.
    const int s = p->frame == 6 ? -1 : 1;
    SetPartCircle(p, 0, 23, 25, 25 * s);
    SetPartCircle(p, 1, 14, 64, 30 * s);
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE || !p->parent) return;
  PlacePartOnParent(p);
  // Uses the local angle before this frame's turn, so the claw lags by one frame.
  p->draw_angle = WrapAngleReal(p->parent->draw_angle + p->aim_angle);
  // The two claws open to 96 and 928, that is 96 steps either side of the forearm.
  p->aim_angle = TurnToward(p->frame == 6 ? 96 : 928, p->aim_angle, 8.0);
  p->contact_damage = p->parent->contact_damage;
}

void UpdateSpinner(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->draw_angle = 0.0;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state >= PART_STATE_DYING) {
    SpawnExplosionLarge(0, 0, p->x, p->y, EFFECT_LAYER_MIDDLE);
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnParent(p);
  ApplyPartSwayAndRecoil(0, p);
  // 48 steps a frame turns it fully in about 21 frames.
  p->draw_angle = WrapAngleReal(p->draw_angle + 48.0);
}

// Drawn over the claws and the spinner of its arm.
void UpdateForearmPicture(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE || !p->parent) return;
  // Copies the parent's pose directly instead of placing itself on the parent.
  p->placed = 1;
  p->x = p->parent->x;
  p->y = p->parent->y;
  p->draw_angle = p->parent->draw_angle;
}

}  // namespace

void UpdateStage120EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); break;
    case ENEMY_STATE_ACTIVE: UpdateBodyActive(e); break;
    case ENEMY_STATE_KILLED:
      // Held for one frame before DYING, which starts the fall from a standstill.
      e->vy = 0.0;
      e->state = ENEMY_STATE_DYING;
      // Restarts the 6-frame explosion cadence of the fall.
      e->age = 0;
      e->frame = 1;  // the wreck
      break;
    case ENEMY_STATE_DYING: UpdateBodyFalling(e); break;
    case ENEMY_STATE_FADING:
      // Fades 8 alpha a frame from the 255 set at the crash before freeing.
      e->alpha = ApproachShort(8, e->alpha, 0);
      if (e->alpha == 0) e->state = ENEMY_STATE_FREE;
      break;
    default: break;
  }
}

void UpdateStage120PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  // Frames 0 to 3 are the core's opening frames, and 4 and 8 are a pod and its wreck.
  if (p->frame <= 3) {
    UpdateCore(p, owner);
  } else if (p->frame == 4 || p->frame == 8) {
    UpdatePod(p, owner);
  } else if (p->frame == 9) {  // the invisible follower
    if (p->state == PART_STATE_NEW) {
      p->size = 0.0;
      p->state = PART_STATE_ACTIVE;
    }
    if (p->state == PART_STATE_ACTIVE) PlacePartOnOwner(p);
    else if (p->state >= PART_STATE_DYING) p->state = PART_STATE_FREE;
  } else {  // the hanging piece tilts half as far as the body
    if (p->state == PART_STATE_NEW) {
      p->size = 128.0;
      p->state = PART_STATE_ACTIVE;
    }
    if (p->state >= PART_STATE_DYING) {
      SpawnExplosionLarge(0, 0, p->x, p->y, EFFECT_LAYER_MIDDLE);
      p->state = PART_STATE_FREE;
      return;
    }
    if (p->state != PART_STATE_ACTIVE) return;
    // Eases toward its place on the owner instead of snapping to it.
    PlacePartOnOwnerEased(p, 4);
    const int d = owner->draw_angle;
    // Halves the tilt the short way round, e.g. 100 gives 50 and 900 gives 900 + 62 = 962.
    const int target = d <= 512 ? d / 2 : d + (1024 - d) / 2;
    p->draw_angle = TurnToward(target, p->draw_angle, 4.0);
  }
}

void UpdateStage120PartKind31(EnemyPart* p) {
  if (!p->owner) return;
  // Frames 0 to 5 are segments, 6 and 7 claws, 8 the spinner, and 9 and 10 the forearm pictures.
  if (p->frame <= 5)
    UpdateSegment(p, p->owner);
  else if (p->frame <= 7)
    UpdateClaw(p);
  else if (p->frame == 8)
    UpdateSpinner(p);
  else
    UpdateForearmPicture(p);
}
