/*
 * Moves wheel and leg parts each frame relative to their owner enemy. A foot works out its own
 * position: a phase in swing_angle, turned with the owner's speed, pushes it forward during the
 * swinging half and holds it at a remembered planted x otherwise, while terrain probes give the
 * surface it stands on and lift raises it off that surface. The foot then writes its position into
 * its parent and grandparent segments, which only aim at it: the lower segment points at the foot
 * and the upper one adds a knee bend from the law of cosines. A segment updated before its foot in
 * a frame therefore aims at the foot's previous position. From state 4 on, pieces turn toward rest
 * angles or topple about a pinned end.
 */
#include "enemies/leg_parts.h"

#include <cmath>

#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/records.h"
#include "world/terrain.h"

// Fields of a leg's pieces:
//   foot:  scratch_real[0] surface y (negative: none yet), [1] planted x
//          (-999999 while not planted), [2] foot height; scratch_int[0]
//          hanging offset, [1] segment length, [2] resting flag (kept while
//          >= 0), [3] direction memory; scratch_table_a[14], [15] its offset
//          from the owner while the owner is in the air.
//   segments: scratch_real[0], [1] the foot position the foot publishes;
//          scratch_int[0], [1] the upper and lower lengths.
//   toppling pieces: scratch_real[2], [3] the pinned far end,
//          scratch_table_a[13] the angle they come to rest at.

namespace {

// Being negative, the sentinel also passes the stride foot's scratch_real[1] < 0 test, so an
// unplanted stride foot counts as moving.
constexpr double kNotPlanted = -999999.0;
// Angles are in steps of 1024 per turn; 512 steps equal pi radians.
constexpr double kPi = 3.14159265358979323846;

bool Planted(const EnemyPart& p) { return p.scratch_real[1] != kNotPlanted; }

// The phase lies in the half of the cycle where the foot swings.
bool PhaseSwinging(int16_t phase) { return phase >= 513 && phase <= 1023; }

// Leg pieces are drawn and hit only from their third frame on.
void MarkPlacedFromThirdFrame(EnemyPart* part) { part->placed = part->age > 1 ? 1 : 0; }

// A footstep jolts the screen for one frame.
void JoltScreen() {
  g_camera.shake_on = 1;
  g_camera.shake_frames = 0;
  g_camera.shake_duration = 0;
}

// Writes the foot's position into scratch_real[0] and [1] of its parent and grandparent, where the
// segments read their aim target; with no parent nothing is written.
void PublishFootPosition(EnemyPart* foot) {
  EnemyPart* parent = foot->parent;
  if (!parent) return;
  parent->scratch_real[0] = foot->x;
  parent->scratch_real[1] = foot->y;
  if (parent->parent) {
    parent->parent->scratch_real[0] = foot->x;
    parent->parent->scratch_real[1] = foot->y;
  }
}

// Knee bend in angle steps over segments a and b reaching a foot d away (law
// of cosines). Out of reach the leg is straight (or folded) rather than NaN.
int KneeAngle(double a, double b, double d) {
  // Example: a = b = 32 and d = 32 give c = 0.5, acos pi/3, and 512/3 truncates to 170 steps; d =
  // 64 gives c = 1 and a straight leg of 0. A zero a or d returns 0.
  if (a == 0 || d == 0) return 0;
  double c = (a * a + d * d - b * b) / (2 * a * d);
  if (c > 1) c = 1;
  if (c < -1) c = -1;
  return TruncToIntSaturated(std::acos(c) * 512.0 / kPi);
}

double DistanceTo(const EnemyPart& p, double x, double y) {
  const double d = std::sqrt((x - p.x) * (x - p.x) + (y - p.y) * (y - p.y));
  // A zero distance becomes 1, so the knee angle never gets a zero reach.
  return d == 0 ? 1.0 : d;
}

short WrapShort(int angle) { return WrapAngle(static_cast<short>(angle)); }

// Zeroing scratch_short also arms ToppleLegSegment, whose setup runs when it is 0.
void StartPart(EnemyPart* part) {
  part->state = PART_STATE_ACTIVE;
  part->age = 0;
  part->scratch_short = 0;
  part->scratch_int[0] = 0;
  part->scratch_int[1] = 0;
}

// The hanging foot of an airborne owner follows the owner at the offset it
// had at take-off plus its hanging offset.
void FollowOwnerInAir(EnemyPart* part, Enemy* owner) {
  // On the owner's first airborne update the foot's current offset is captured and its hanging
  // offset restarts from 0; later updates reuse that offset.
  if (owner->was_airborne == 0) {
    part->scratch_table_a[14] = TruncToIntSaturated(part->x - owner->x);
    part->scratch_table_a[15] = TruncToIntSaturated(part->y - owner->y);
    part->scratch_int[0] = 0;
  }
  part->x = owner->x + part->scratch_table_a[14];
  part->y = owner->y + part->scratch_table_a[15] + part->scratch_int[0];
}

}  // namespace

// ---------------------------------------------------------------------------
// Wheels

void UpdateWheelPart(EnemyPart* part, Enemy* owner, int16_t size, uint8_t unmirrored) {
  if (part->state == PART_STATE_NEW) StartPart(part);
  if (part->state < PART_STATE_ACTIVE) return;
  if (unmirrored == 1) PlacePartOnOwnerUnmirrored(part);
  else PlacePartOnOwner(part);
  // The phase turns only on the ground and outside a dash, so it is held through jumps and dashes.
  if (part->state == PART_STATE_ACTIVE && owner->airborne == 0 && owner->dashing == 0)
    TiltAngleBySpeed(size, owner->vx, &part->swing_angle);
}

void UpdateRollingWheelPart(uint8_t unmirrored, int16_t size, EnemyPart* part, Enemy* owner) {
  // Example: a phase going from 500 to 520 becomes exactly 512, and one going from 1000 to 20
  // becomes 0; the next update starts from that value, which is outside the trigger ranges, so the
  // rest lasts one frame.
  const int16_t p0 = part->swing_angle;
  UpdateWheelPart(part, owner, size, unmirrored);
  const int16_t p = part->swing_angle;
  // a phase crossing 512 or 0 rests on it for that frame
  if ((p >= 513 && p <= 575 && p0 > 448 && p0 < 512) ||
      (p >= 449 && p <= 511 && p0 > 512 && p0 < 576))
    part->swing_angle = 512;
  else if ((p >= 1 && p <= 63 && p0 > 960) || (p > 960 && p0 > 0 && p0 < 64))
    part->swing_angle = 0;
}

// ---------------------------------------------------------------------------
// Swinging leg

void UpdateSwingLegPart(EnemyPart* part, Enemy* owner, int16_t phase_divisor, double reach,
                        int16_t lift_step) {
  part->facing = owner->facing;
  if (part->state == PART_STATE_NEW) StartPart(part);
  if (part->state < PART_STATE_ACTIVE) return;
  PlacePartOnOwner(part);
  // Parts at brightness 255 take the opposite half of the phase (768 rather than 256, 0 rather
  // than 512), so the two legs of a pair move out of step.
  const bool near_leg = part->brightness == 255;
  if (part->state == PART_STATE_ACTIVE) {
    if (owner->airborne == 0 && owner->dashing == 0)
      TiltAngleBySpeed(phase_divisor, owner->vx, &part->swing_angle);
    part->draw_angle = 0;
    if (part->frame >= 13) part->frame -= 8;
    if (owner->airborne) {
      if (owner->was_airborne == 0) {  // take-off
        part->frame = 0;
        part->swing_angle = near_leg ? 768 : 256;
      } else if (part->age % 4 == 0) {
        // In the air the leg opens one frame every 4 ages, up to frame 2 while rising and 4 while
        // falling.
        const int top = owner->vy < 0 ? 2 : 4;
        if (part->frame < top) part->frame += 1;
      }
    } else if (owner->dashing) {
      if (part->frame < 8) {
        part->frame = 8;
        part->swing_angle = near_leg ? 768 : 256;
      } else if (part->age % 3 == 0 && part->frame < 10) {
        part->frame += 1;
      }
    } else {
      if (owner->was_airborne == 1) part->swing_angle = near_leg ? 0 : 512;  // landing
      if (part->frame > 8) {
        if (part->age % 2 == 1) part->frame -= 1;
      } else {
        part->frame = PickAimFrame(part->swing_angle, owner->facing);
      }
    }
  }
  part->x += reach * CosAt(part->swing_angle);

  bool frozen = false;
  // The foot lifts only while the owner moved more than half a pixel this frame and the phase is
  // past 512; when the owner stops, a foot caught lifted keeps its current lift.
  if (std::fabs(owner->prev_x - owner->x) > 0.5) {
    part->foot_lifted = part->swing_angle > 512 ? 1 : 0;
  } else {
    frozen = part->foot_lifted == 1;  // a leg stopped mid-step keeps its height
    part->foot_lifted = 0;
  }
  const int16_t step = static_cast<int16_t>(std::abs(lift_step));
  // Example: lift_step 4 raises lift by 4 per update up to 12; a negative lift_step gives a
  // negative target, so the foot is pushed down instead.
  if (part->foot_lifted) part->lift = ApproachShort(step, part->lift, static_cast<int16_t>(3 * lift_step));
  else if (!frozen) part->lift = ApproachShort(step, part->lift, 0);
  part->y -= part->lift;
}

// ---------------------------------------------------------------------------
// Stride leg

void UpdateStrideLegPart(EnemyPart* part, Enemy* owner, double dying_turn_rate) {
  part->facing = owner->facing;
  // The foot runs through the rolling wheel, which also starts a new part, so it needs no
  // StartPart here.
  if (part->frame == 2) {  // the foot leads
    UpdateRollingWheelPart(0, 16, part, owner);
    if (part->state < PART_STATE_ACTIVE) return;
    const int16_t phase = part->swing_angle;
    const int16_t old_lift = part->lift;
    const bool moving = (owner->vx != 0 && part->state == PART_STATE_ACTIVE && PhaseSwinging(phase)) ||
                        part->scratch_real[1] < 0;
    if (moving) {
      // The lift target is 48 at phase 768 and 0 at 0 and 512; lift is capped to it, then eases
      // toward it by 3 per update.
      const int16_t h = static_cast<int16_t>(TruncToIntSaturated(std::fabs(48 * SinAt(phase))));
      if (part->lift > h) part->lift = h;
      part->lift = ApproachShort(3, part->lift, h);
      // The foot sits up to 64 px ahead or behind by the cosine of the phase, and that x becomes
      // the planted x held during the still half.
      part->x += 64 * CosAt(phase);
      part->scratch_real[1] = part->x;
    } else {
      if (phase <= 512) part->lift = 0;
      part->lift = ApproachShort(3, part->lift, 0);
      part->x = part->scratch_real[1];
    }
    const double foot_height = part->scratch_real[2];
    TerrainSurface s;
    // With no surface yet, the floor is searched from the owner's bottom edge; afterwards from the
    // remembered surface plus the foot height.
    const double floor = part->scratch_real[0] < 0
                             ? FindFloorBelow(part->x, owner->y + owner->height_down, &s)
                             : FindFloorBelow(part->x, part->scratch_real[0] + foot_height, &s);
    const double surface = floor - foot_height;
    // a jump of more than 16 px from a known surface is ignored
    if (!(part->scratch_real[0] >= 0 && std::fabs(surface - part->scratch_real[0]) > 16))
      part->scratch_real[0] = surface;
    part->y = part->scratch_real[0] - part->lift;
    if (part->state == PART_STATE_ACTIVE)
      part->draw_angle = TurnToward(s.slope_angle, part->draw_angle, 8.0);
    if (part->scratch_short > 0) part->scratch_short -= 1;
    // Touchdown is the update on which lift falls to 0; it jolts the screen only after age 2 and
    // restarts the 8-update countdown in scratch_short.
    if (old_lift > 0 && part->lift == 0) {
      if (part->age > 2) JoltScreen();
      part->scratch_short = 8;
    }
    if (part->state == PART_STATE_ACTIVE) {
      PublishFootPosition(part);
      if (part->parent) part->parent->lift = part->lift;
    }
    // Resting needs the foot down and the phase exactly on 0 or 512, the values the rolling wheel
    // holds for a frame.
    const bool resting = part->lift == 0 && part->swing_angle % 512 == 0;
    part->scratch_int[0] = resting ? 1 : 0;
    // While stepping, an obstacle reported in the direction held in scratch_int[1] negates that
    // value.
    if (!resting && owner->obstacle_dir != 0 && owner->obstacle_dir == part->scratch_int[1])
      part->scratch_int[1] = -part->scratch_int[1];
    MarkPlacedFromThirdFrame(part);
    return;
  }

  if (part->state == PART_STATE_NEW) StartPart(part);
  if (part->state < PART_STATE_ACTIVE) return;
  if (part->frame == 1) {  // lower segment
    // From state 4 on, the lower segment stops aiming at the foot and topples with the foot's
    // parent's length.
    if (part->state < 4) {
      PlacePartOnParent(part);
      int a = GetAngleTo(part->x, part->y, part->scratch_real[0], part->scratch_real[1]);
      if (part->facing != 0) a = WrapShort(a + 512);
      part->draw_angle = a;
    } else {
      const int length = part->parent ? part->parent->scratch_int[1] : 0;
      ToppleLegSegment(512, length, part);
    }
  } else {  // upper segment
    PlacePartOnOwner(part);
    part->y += owner->center_dy;
    if (part->state < 4) {
      const double fx = part->scratch_real[0], fy = part->scratch_real[1];
      // Facing 2 or more adds the knee bend plus a half turn for mirroring; lower facings subtract
      // the bend.
      const int k = KneeAngle(part->scratch_int[0], part->scratch_int[1], DistanceTo(*part, fx, fy));
      int a = GetAngleTo(part->x, part->y, fx, fy);
      if (part->facing >= 2) a = WrapShort(a + k + 512);
      else a = WrapShort(a - k);
      part->draw_angle = a;
    } else {
      part->draw_angle = TurnToward(0, part->draw_angle, dying_turn_rate);
    }
  }
  MarkPlacedFromThirdFrame(part);
}

// ---------------------------------------------------------------------------
// Jointed leg

void UpdateJointedLegPart(int16_t stride, EnemyPart* part, Enemy* owner, double clamp,
                          int16_t lift_height, int16_t foot_tilt, int16_t knee_side,
                          double dying_turn_rate) {
  // Example: stride 32 gives a phase divisor of 8; strides below 8 use 1.
  const int16_t divisor = static_cast<int16_t>(stride / 4 > 1 ? stride / 4 : 1);
  const int sub = part->frame;
  const bool first_leg = sub % 2 == 0;
  const bool floor_leg = knee_side > 0;
  if (part->brightness < 255) part->collision_mode = COLLISION_NONE;
  // Lift eases by lift_height / 16 per update, at least 1; lift_height 48 gives 3.
  const int16_t q = static_cast<int16_t>(lift_height < 16 ? 1 : lift_height / 16);

  if (sub == 4 || sub == 5) {
    if (part->state >= 4) {
      part->lift = ApproachShort(q, part->lift, 0);
      // A dying foot lets its lift fall and topples toward 512 for the first leg and 0 for the
      // second.
      ToppleLegSegment(first_leg ? 512 : 0, part->scratch_int[1], part);
      MarkPlacedFromThirdFrame(part);
      return;
    }
    const double foot_height = part->scratch_real[2];
    const int16_t old_lift = part->lift;
    if (owner->airborne) {
      if (part->state == PART_STATE_NEW) StartPart(part);
      if (floor_leg) {
        // Only floor legs follow the owner in the air; they are kept from sinking below the floor
        // found one foot height along their draw angle.
        FollowOwnerInAir(part, owner);
        const double ahead_x = part->x + foot_height * CosAt(part->draw_angle);
        const double ahead_y = part->y + foot_height * SinAt(part->draw_angle);
        const double limit = FindFloorBelow(ahead_x, ahead_y) - foot_height * SinAt(part->draw_angle);
        if (part->y > limit) part->y = limit;
      }
      // the hanging offset eases toward the foot height, or toward the
      // target a kind gives in its first table entry
      if (part->scratch_table_b[0] > 0)
        part->scratch_int[0] = ApproachInt(part->scratch_table_b[1], part->scratch_int[0],
                                           part->scratch_table_b[0]);
      else
        part->scratch_int[0] = ApproachInt(2, part->scratch_int[0], TruncToIntSaturated(foot_height));
    } else {
      // On landing the surface restarts at the foot's y and the foot is unplanted, so its first
      // grounded update steps with a zero lift target and plants at the new x.
      if (owner->was_airborne == 1) {  // landing
        part->scratch_real[0] = part->y;
        part->lift = 0;
        part->scratch_real[1] = kNotPlanted;
        part->scratch_int[0] = TruncToIntSaturated(foot_height);
      }
      UpdateRollingWheelPart(1, divisor, part, owner);
      if (part->state < PART_STATE_ACTIVE) return;
      const int16_t phase = part->swing_angle;
      const bool planted = Planted(*part);
      const bool swinging = owner->vx != 0 && PhaseSwinging(phase);
      if (planted && !swinging) {
        if (phase <= 512) part->lift = 0;
        part->lift = ApproachShort(q, part->lift, 0);
        part->x = part->scratch_real[1];
      } else {
        const int16_t h = planted
                              ? static_cast<int16_t>(TruncToIntSaturated(std::fabs(lift_height * SinAt(phase))))
                              : 0;
        if (part->lift > h) part->lift = h;
        part->lift = ApproachShort(q, part->lift, h);
        part->x += stride * CosAt(phase);
        part->scratch_real[1] = part->x;
      }
      // Floor feet tilt around 256 and ceiling feet around 768, the two legs tilting opposite ways
      // by foot_tilt.
      if (floor_leg) part->draw_angle = first_leg ? 256 + foot_tilt : 256 - foot_tilt;
      else part->draw_angle = first_leg ? 768 - foot_tilt : 768 + foot_tilt;
      const double probe_x = part->x + foot_height * CosAt(part->draw_angle);
      const bool no_surface = part->scratch_real[0] < 0;
      const double probe_y = no_surface ? owner->y + owner->height_down
                                        : part->scratch_real[0] + foot_height * SinAt(part->draw_angle);
      const double found = floor_leg ? FindFloorBelow(probe_x, probe_y) : FindCeilingAbove(probe_x, probe_y);
      double target = found - foot_height * SinAt(part->draw_angle);
      if (no_surface) {
        part->scratch_real[0] = target;
      } else {
        // The target is kept within clamp px of the hip, the foot's grandparent, and the stored
        // surface then eases toward it with step 8.
        const EnemyPart* hip = part->parent ? part->parent->parent : nullptr;
        if (hip) {
          if (target > hip->y + clamp) target = hip->y + clamp;
          if (target < hip->y - clamp) target = hip->y - clamp;
        }
        part->scratch_real[0] = Approach(part->scratch_real[0], 8.0, target);
      }
      // Ceiling feet lift downward, away from the ceiling.
      part->y = floor_leg ? part->scratch_real[0] - part->lift : part->scratch_real[0] + part->lift;
    }
    if (old_lift > 0 && part->lift == 0) {
      if (part->age > 2) JoltScreen();
      part->scratch_short = 0;
    }
    const bool resting = part->lift == 0 && part->swing_angle % 512 == 0;
    // A negative scratch_int[2] keeps the resting flag switched off.
    if (part->scratch_int[2] >= 0) part->scratch_int[2] = resting ? 1 : 0;
    if (!resting && owner->obstacle_dir != 0 && part->scratch_int[3] == owner->obstacle_dir)
      part->scratch_int[3] = -part->scratch_int[3];
    PublishFootPosition(part);
    MarkPlacedFromThirdFrame(part);
    return;
  }

  if (part->state == PART_STATE_NEW) StartPart(part);
  if (part->state < PART_STATE_ACTIVE) return;
  const double fx = part->scratch_real[0], fy = part->scratch_real[1];
  if (sub == 2 || sub == 3) {  // lower segment
    PlacePartOnParentUnmirrored(part);
    if (part->state < 4) part->draw_angle = GetAngleTo(part->x, part->y, fx, fy);
    else part->draw_angle = TurnToward(sub == 2 ? 384 : 128, part->draw_angle, dying_turn_rate);
  } else {  // upper segment
    PlacePartOnOwnerUnmirrored(part);
    part->y += owner->center_dy;
    if (part->state < 4) {
      const int k = KneeAngle(part->scratch_int[0], part->scratch_int[1], DistanceTo(*part, fx, fy));
      // Example: a first leg with facing 2 on a floor bends by +k; the same leg on a ceiling, or
      // the second leg on a floor, bends by -k.
      const bool bend_plus = (first_leg && owner->facing >= 2) || (!first_leg && owner->facing <= 1);
      const int sign = (bend_plus == floor_leg) ? 1 : -1;
      part->draw_angle = WrapShort(GetAngleTo(part->x, part->y, fx, fy) + sign * k);
    } else {
      part->draw_angle = TurnToward(sub == 0 ? 704 : 832, part->draw_angle, dying_turn_rate);
    }
  }
  MarkPlacedFromThirdFrame(part);
}

// ---------------------------------------------------------------------------
// Stomping leg

void UpdateStompLegPart(EnemyPart* part, Enemy* owner) {
  if (part->frame == 2) {  // foot
    const double foot_height = part->scratch_real[2];
    const int16_t old_lift = part->lift;
    if (owner->airborne) {
      if (part->state == PART_STATE_NEW) StartPart(part);
      FollowOwnerInAir(part, owner);
      const double limit = FindFloorBelow(part->x, part->y) - foot_height;
      if (part->y > limit) part->y = limit;
      part->scratch_int[0] = ApproachInt(2, part->scratch_int[0], TruncToIntSaturated(foot_height));
    } else {
      if (owner->was_airborne == 1) {  // landing
        part->scratch_real[0] = part->y;
        part->lift = 0;
        part->scratch_real[1] = kNotPlanted;
        part->scratch_int[0] = TruncToIntSaturated(foot_height);
      }
      UpdateRollingWheelPart(1, 7, part, owner);
      if (part->state < PART_STATE_ACTIVE) return;
      const int16_t phase = part->swing_angle;
      const bool planted = Planted(*part);
      // The stomping foot is smaller than the jointed one: phase divisor 7, lift up to 24 px
      // rising by 1, and a 28 px reach.
      if (!planted || (owner->vx != 0 && PhaseSwinging(phase))) {
        const int16_t h =
            planted ? static_cast<int16_t>(TruncToIntSaturated(std::fabs(24 * SinAt(phase)))) : 0;
        if (part->lift > h) part->lift = h;
        part->lift = ApproachShort(1, part->lift, h);
        part->x += 28 * CosAt(phase);
        part->scratch_real[1] = part->x;
      } else {
        if (phase <= 512) part->lift = 0;
        part->lift = ApproachShort(1, part->lift, 0);
        part->x = part->scratch_real[1];
      }
      const bool no_surface = part->scratch_real[0] < 0;
      const double floor = no_surface ? FindFloorBelow(part->x, owner->y + owner->height_down)
                                      : FindFloorBelow(part->x, part->scratch_real[0] + foot_height);
      double target = floor - foot_height;
      if (no_surface) {
        part->scratch_real[0] = target;
      } else {
        const EnemyPart* hip = part->parent ? part->parent->parent : nullptr;
        if (hip) {
          // The surface stays within 64 px of the hip and eases with step 8.
          if (target > hip->y + 64) target = hip->y + 64;
          if (target < hip->y - 64) target = hip->y - 64;
        }
        part->scratch_real[0] = Approach(part->scratch_real[0], 8.0, target);
      }
      part->y = part->scratch_real[0] - part->lift;
      part->draw_angle = 256;
    }
    if (old_lift > 0 && part->lift == 0 && part->age > 2) JoltScreen();
    // Besides its position, the foot hands its phase to its grandparent, the upper segment, which
    // swings the thigh from it.
    if (part->parent) {
      part->parent->scratch_real[0] = part->x;
      part->parent->scratch_real[1] = part->y;
      if (part->parent->parent) part->parent->parent->swing_angle = part->swing_angle;
    }
    MarkPlacedFromThirdFrame(part);
    return;
  }

  if (part->state == PART_STATE_NEW) StartPart(part);
  if (part->state < PART_STATE_ACTIVE) return;
  if (part->frame == 1) {  // lower segment
    PlacePartOnParentUnmirrored(part);
    const double parent_y = part->parent ? part->parent->y : part->y;
    part->draw_angle = GetAngleTo(part->x, part->y, part->scratch_real[0], parent_y);
  } else {  // upper segment: the thigh swings through two thirds of the phase
    PlacePartOnOwnerUnmirrored(part);
    part->y += owner->center_dy;
    int a = part->swing_angle;
    // Phases above 512 fold back, so a phase and its mirror give the same thigh. Example: phase 0
    // gives about 87, 256 gives 256 and 512 gives about 425.
    if (a > 512) a = 1024 - a;
    part->draw_angle = WrapAngleReal((a - 256) * 0.66 + 256);
  }
  MarkPlacedFromThirdFrame(part);
}

// ---------------------------------------------------------------------------
// Toppling

void ToppleLegSegment(int16_t rest_angle, int length, EnemyPart* part) {
  const int m = part->facing <= 1 ? 1 : -1;
  // The first call pins the far end one length along the draw angle, measured with lift added back
  // so the drawn lift does not shift it, and picks the rest angle.
  if (part->scratch_short == 0) {
    part->scratch_short = -4;
    const int theta = TruncToIntSaturated(part->draw_angle);
    part->scratch_real[2] = part->x + m * length * CosAt(theta);
    part->scratch_real[3] = part->y + part->lift + m * length * SinAt(theta);
    int target = rest_angle;
    TerrainSurface s;
    const double floor = FindFloorBelow(part->scratch_real[2], part->scratch_real[3], &s);
    // If the floor under the pinned end, less 25, lies within 32 px of it, the rest angle is taken
    // relative to the slope.
    if (std::fabs(floor - 25 - part->scratch_real[3]) < 32) target = WrapShort(s.slope_angle + rest_angle);
    part->scratch_table_a[13] = target;
  }
  const int r = part->scratch_short;
  // Example: at r = -4 the segment turns one step every fourth age; once r reaches 3 it turns 3
  // steps each update.
  if (r > 0) part->draw_angle = TurnToward(part->scratch_table_a[13], part->draw_angle, r);
  else if (part->age % -r == 0) part->draw_angle = TurnToward(part->scratch_table_a[13], part->draw_angle, 1);
  if (part->age % 3 == 0) {  // the fall speeds up: -4, -3, -2, -1, 1, 2, ...
    int n = r + 1;
    if (n == 0) n = 1;
    if (n < 32767) part->scratch_short = static_cast<int16_t>(n);
  }
  const double theta = part->draw_angle;
  // The position is rebuilt from the pinned end each update, so the segment swings about that end.
  part->x = part->scratch_real[2] - m * length * CosAt(theta);
  part->y = part->scratch_real[3] - part->lift - m * length * SinAt(theta);
}
