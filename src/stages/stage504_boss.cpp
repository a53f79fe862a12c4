// Stage 504 boss: the body that climbs into the arena, grips the lift
// platform and steps left and right; the platform it lifts, throws and
// catches; the two claws on its hands. The parts that do the fighting are in
// stage504_parts.cpp.
#include "stages/stage504_boss.h"

#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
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
#include "world/progress.h"
#include "world/rooms.h"

namespace {

// Body phases.
constexpr int kClimb = -3;
// kClimb rises in 96 px steps, kGrip waits for the arm handshake, and kHeld lasts until the
// platform sets kStand.
constexpr int kGrip = -2;
constexpr int kHeld = -1;
constexpr int kStand = 0;
constexpr int kStepLeft = 1;
constexpr int kStepRight = 2;
// kWaitThrow and kDrop count frames in the body; kThrow, kFall and kCatch advance only through the
// platform's SetBodyPhase calls.
constexpr int kWaitThrow = 3;
constexpr int kDrop = 4;
constexpr int kThrow = 5;
constexpr int kFall = 6;
constexpr int kCatch = 7;

// Platform's own steps.
constexpr int kRise = 0;
// These are the platform's own phase values, separate from the body's; during the lift they serve
// as three sub-steps.
constexpr int kSink = 1;
constexpr int kRestTop = 2;
constexpr int kRestBottom = 3;

// The claw gun is spawned through the enemy band of kind 33 with these variants.
constexpr int kClawCode = 2 * 64 + 33;
constexpr int kLeftClaw = 2;
constexpr int kRightClaw = 3;

// A move along one axis toward target with top speed s and acceleration a
// (the braking approach); with step_sound a move that starts from speed 0
// away from the target is heard.
double StepTowardTarget(double coordinate, double target, double speed, double s, double a,
                        bool step_sound) {
  // The step sound needs a start from rest at least 16 px away with a nonzero top speed.
  const double d = std::fabs(coordinate - target);
  if (d >= 16.0 && step_sound && speed == 0.0 && s != 0.0) RequestSound(SE_STAGE_1);
  return LiftSpeed(speed, d, s, a);
}

void PutBackOnHome(Enemy* e) {
  // scratch_real[3] is the home y. Reaching or passing below it clamps y there and stops the
  // vertical drift.
  if (e->scratch_real[3] <= e->y) {
    e->y = e->scratch_real[3];
    e->vy = 0.0;
  }
}

// The next step of the standing body; false when it has reached the
// throwing spot instead (phase 3).
bool ChooseStep(Enemy* e) {
  double& target = e->scratch_real[2];
  // timer_a counts the stands. From the seventh on (timer_a 7), the body walks 64 px at a time
  // toward x 640.
  if (e->timer_a > 6) {
    // the walk to the throwing spot
    if (std::fabs(e->x - 640.0) < 8.0) {
      e->x = 640.0;
      // 9999 keeps the count out of range until kWaitThrow and kDrop reset timer_a to 0.
      e->timer_a = 9999;
      e->anim_timer = 0;
      e->phase = kWaitThrow;
      // g_stage_vars[4] counts arrivals at the throwing spot; the platform's missile interval
      // reads it.
      g_stage_vars[4] = (int16_t)(g_stage_vars[4] + 1);
      return false;
    }
    target = e->x > 640.0 ? e->x - 64.0 : e->x + 64.0;
  } else if (e->x > g_player.x) {
    target = e->x - 64.0;
    if (target < 448.0) target = e->x + 64.0;
  } else {
    target = e->x + 64.0;
    if (target > 704.0) target = e->x - 64.0;
  }
  if (e->x > target) {
    e->heading = 512.0;
    e->phase = kStepLeft;
  } else {
    e->heading = 0.0;
    e->phase = kStepRight;
  }
  e->scratch_real[0] = 0.8;
  e->scratch_real[1] = 0.05;
  // vy eases toward 0.4 downward in steps of 0.1 until PutBackOnHome stops it at the home y.
  e->vy = Approach(e->vy, 0.1, 0.4);
  PutBackOnHome(e);
  return true;
}


void BodyFirstFrame(Enemy* e) {
  if (FreeIfFlagSet(e, 0)) return;
  ActivateBossBody(e, 256.0, -1);
  e->collision_mode = 0;
  e->frame = 0;
  e->airborne = 1;

  // Back parts 1, 3 and 5 chain into the left arm and 2, 4 and 6 into the right, each hung on the
  // one before; the claws follow parts 5 and 6.
  AttachBackPart(e, 0, 33, 0, 208, 0, nullptr, 0);  // lower body
  AttachBackPart(e, 1, 31, -165, -29, 384, nullptr, 0);
  AttachBackPart(e, 3, 31, 112, 0, 192, BackPart(e, 1), 2);
  AttachBackPart(e, 5, 31, 112, 0, 192, BackPart(e, 3), 4);
  AttachBackPart(e, 2, 31, 165, -29, 128, nullptr, 1);
  AttachBackPart(e, 4, 31, 112, 0, 320, BackPart(e, 2), 3);
  AttachBackPart(e, 6, 31, 112, 0, 320, BackPart(e, 4), 5);
  static const int kSmallGuns[6][2] = {{-121, -112}, {121, -112}, {-132, -76},
                                       {132, -76},   {-143, -41}, {143, -41}};
  // Front parts 8 to 13 count 1 each in the body's weight, and parts 6 and 7 count 3 each.
  for (int i = 0; i < 6; ++i) AttachFrontPart(e, 8 + i, 32, kSmallGuns[i][0], kSmallGuns[i][1], 256, nullptr, 0);
  AttachFrontPart(e, 6, 32, -72, -152, 256, nullptr, 6);
  AttachFrontPart(e, 7, 32, 72, -152, 256, nullptr, 6);
  static const int kVents[6] = {-97, 97, -72, 72, -47, 47};
  for (int i = 0; i < 6; ++i) AttachFrontPart(e, i, 32, kVents[i], -217, 768, nullptr, 12);
  AttachFrontPart(e, 14, 30, 0, -48, 256, nullptr, 4);  // beam turret
  AttachFrontPart(e, 15, 30, 0, 0, 256, FrontPart(e, 14), 0);  // core

  e->x = 576.0;
  e->y = 3136.0;
  e->phase = kClimb;
  e->draw_angle = 0;
  // Stage504Body reads the slot from here, for the claws and the platform.
  g_stage_vars[0] = e->slot;
  StartBossFight(e);

  SpawnEnemy(kClawCode, kLeftClaw, 576.0, 3136.0, 0, 0, 0, 0, 0);
  SpawnEnemy(kClawCode, kRightClaw, 576.0, 3136.0, 0, 0, 0, 0, 0);

  e->speed = 0.0;
  // The claws fade in only once anim_timer reaches -9998, during the grip, so they stay invisible
  // through the climb.
  e->anim_timer = -10000;
  e->heading = 768.0;
  e->timer_a = e->timer_b = e->timer_c = 0;
  e->scratch_real[0] = 1.6;
  e->brightness = 0;
  e->scratch_real[1] = 0.1;
  // The first climb target is 96 px above the start.
  e->scratch_real[2] = 3040.0;
  e->scratch_real[3] = 0.0;
  g_stage_vars[3] = 0;
  g_stage_vars[4] = 0;
}

void BodyPhaseStep(Enemy* e) {
  double& target = e->scratch_real[2];
  switch (e->phase) {
    case kClimb: {
      e->speed =
          StepTowardTarget(e->y, target, e->speed, e->scratch_real[0], e->scratch_real[1], true);
      // With heading 768, y falls, so target >= y means the step is done. The climb runs 3136,
      // 3040 and on down to 2560: six steps of 96.
      if (target >= e->y) {
        e->y = target;
        if (target <= 2560.0) {
          e->speed = 0.0;
          e->phase = kGrip;
          e->brightness = 255;
          e->anim_timer = -9999;
          e->timer_a = 0;
        } else {
          target -= 96.0;  // the next step up
          e->speed = 0.0;
        }
      }
      // Brightness ramps with height: 0 at y 2880 and below, 255 from y 2560 up, and 127 at y
      // 2720.
      int b = (int)((2880.0 - e->y) / 320.0 * 255.0);
      if (b < 0) b = 0;
      if (b > 255) b = 255;
      e->brightness = b;
      break;
    }
    case kGrip:
      // the left upper arm counts the handshake up from -9999
      if (e->anim_timer == -9997) {
        e->phase = kHeld;
        e->anim_timer = 0;
        e->timer_a = 0;
      }
      break;
    case kHeld:
      // held until the platform has lifted and releases the body
      e->scratch_real[0] = 0.0;
      e->scratch_real[1] = 0.0;
      target = 0.0;
      e->scratch_real[3] = e->y;
      e->anim_timer = 0;
      e->timer_a = e->timer_b = e->timer_c = 0;
      break;
    case kStand:
      // After 32 frames in each stand, timer_a counts one more stand before the next step.
      ++e->anim_timer;
      if (e->anim_timer <= 32) break;
      ++e->timer_a;
      if (e->timer_a < 9999) ChooseStep(e);
      break;
    case kStepLeft:
    case kStepRight: {
      const double d = std::fabs(e->x - target);
      // the step sound comes whenever it sets off, whatever the top speed
      if (d >= 16.0 && e->speed == 0.0) RequestSound(SE_STAGE_1);
      e->speed = LiftSpeed(e->speed, d, e->scratch_real[0], e->scratch_real[1]);
      // Within 16 px of the target it settles back to home; farther out vy eases toward -0.2.
      if (d < 16.0) {
        e->vy = Approach(e->vy, 0.1, 0.4);
        PutBackOnHome(e);
      } else {
        e->vy = Approach(e->vy, 0.05, -0.2);  // it rises while it walks
      }
      // Arrival means passing the target in the direction of travel; the body snaps onto it and
      // stands.
      if ((e->phase == kStepLeft && target >= e->x) || (e->phase == kStepRight && target <= e->x)) {
        e->x = target;
        e->anim_timer = 0;
        e->speed = 0.0;
        e->vx = 0.0;
        e->phase = kStand;
      }
      break;
    }
    case kWaitThrow:
      ++e->anim_timer;
      // It waits at least 64 frames, and until back part 6 and front parts 14 and 15 all report a
      // zero PartCounter.
      if (e->anim_timer > 64 && PartCounter(BackPart(e, 6)) == 0 &&
          PartCounter(FrontPart(e, 14)) == 0 && PartCounter(FrontPart(e, 15)) == 0) {
        e->anim_timer = 0;
        e->timer_a = 0;
        e->phase = kDrop;
      }
      break;
    case kDrop:
      ++e->anim_timer;
      if (e->anim_timer > 32) {
        e->anim_timer = 0;
        e->timer_a = 0;
        e->phase = kThrow;
      }
      break;
    default:
      break;  // 5, 6, 7: the platform moves the phase on
  }
}

// First it brings vx and vy to rest, then it sinks with a growing shudder until below y 3040,
// where it is freed. An explosion and a view shake come every 8 frames throughout.
void BodyDying(Enemy* e) {
  ++e->anim_timer;
  double& base_y = e->scratch_real[0];
  double& shudder = e->scratch_real[1];
  if (e->timer_b == 0) {
    e->vx = Approach(e->vx, 1.6, 0.0);
    e->vy = Approach(e->vy, 1.6, 0.0);
    e->x += e->vx;
    e->y += e->vy;
    if (e->vx == 0.0 && e->vy == 0.0) {
      e->timer_b = 1;
      base_y = e->y;
      e->timer_a = 0;
      e->timer_c = 0;
      shudder = 0.0;
    }
  } else {
    base_y += e->vy;
    // vy reaches 1.6 after two steps of 0.8, so base_y then sinks 1.6 px a frame.
    e->vy = Approach(e->vy, 0.8, 1.6);
    e->y = base_y + shudder;
    // the shudder swings down by the growing depth and eases back
    if (e->timer_a == 0) {
      shudder = Approach(shudder, 2.0, (double)e->timer_c);
      if (shudder == (double)e->timer_c) e->timer_a = 1;
    } else {
      shudder = Approach(shudder, 0.5, 0.0);
      if (shudder == 0.0) {
        if (e->timer_c < 16) ++e->timer_c;
        e->timer_a = 0;
      }
    }
    if (e->y > 3040.0) {
      SpawnExplosionHuge(1, 1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      EndBossDeath(e->x, e->y - 54.0, 64, e->x, 2592.0);
    }
  }
  if (e->anim_timer % 8 == 0) {
    ShakeView(8);
    const int r1 = GameRand();
    const int r2 = GameRand();
    SpawnExplosionHuge(1, 0, 0, e->x + r2 % 321 - 160, e->y + r1 % 321 - 160 - 54);
  }
}

}  // namespace

// Returns null while g_stage_vars[0] holds no valid pool slot.
Enemy* Stage504Body() {
  const int slot = g_stage_vars[0];
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return nullptr;
  return &g_enemies[slot];
}

Enemy* Stage504Platform() {
  const int slot = g_stage_vars[1];
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return nullptr;
  return &g_enemies[slot];
}

void UpdateStage504EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      BodyFirstFrame(e);
      return;
    case ENEMY_STATE_ACTIVE: {
      int weight = 0;
      for (int i = 8; i <= 13; ++i) {
        const EnemyPart* g = FrontPart(e, i);
        if (g && g->state == PART_STATE_ACTIVE) weight += 1;
      }
      for (int i = 6; i <= 7; ++i) {
        const EnemyPart* g = FrontPart(e, i);
        if (g && g->state == PART_STATE_ACTIVE) weight += 3;
      }
      g_stage_vars[3] = (int16_t)weight;
      // The phase is published before this frame's step, so readers see the phase the body started
      // the frame in.
      g_stage_vars[2] = e->phase;
      BodyPhaseStep(e);
      e->vx = CosAt(e->heading) * e->speed;
      // Only the negative phases take vy from heading and speed; from kStand on, BodyPhaseStep
      // eases vy itself.
      if (e->phase < 0) e->vy = SinAt(e->heading) * e->speed;
      e->x += e->vx;
      e->y += e->vy;
      return;
    }
    case ENEMY_STATE_KILLED:
      // The killed marker makes PlatformStep drop the platform back to its spawn height.
      g_stage_vars[2] = kStage504PublishedKilled;
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      SpawnExplosionHuge(1, 0, 0, e->x, e->y - 54.0);
      e->vy = 0.0;
      e->frame = 1;  // the guns read this
      e->anim_timer = 0;
      e->timer_a = 0;
      e->timer_b = 0;
      return;  // the sinking starts next frame
    case ENEMY_STATE_DYING:
      BodyDying(e);
      return;
    default:
      return;
  }
}

// --- the lift platform -------------------------------------------------------

namespace {

// g_stage_vars[2] starts at kGrip (-2), which PlatformStep ignores, so the platform stays put
// until the body publishes kHeld.
void PlatformFirstFrame(Enemy* e) {
  StartSolidPlatform(e, 64.0, 416, 16, 16);
  e->x += 16.0;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->draw_angle = 0;
  e->speed = 0.0;
  e->frame = 1;
  e->vx = 0.0;
  e->vy = 0.0;
  e->heading = 256.0;
  // Six kind-35 pieces sit 128, 256 and 384 px either side; the outer pair get frames 0 and 2, the
  // rest frame 1.
  static const int kPieces[6][2] = {{-128, 1}, {128, 1}, {-256, 1}, {256, 1}, {-384, 0}, {384, 2}};
  for (int i = 0; i < 6; ++i) AttachFrontPart(e, i, 35, kPieces[i][0], 0, 0, nullptr, kPieces[i][1]);
  // g_stage_reals[0] rests at 360; the throw pulls it toward 256 and every other phase eases it
  // back.
  g_stage_reals[0] = 360.0;
  g_stage_vars[1] = e->slot;
  for (int i = 1; i <= 4; ++i) g_stage_reals[i] = 0.0;
  g_stage_vars[2] = -2;
  e->anim_timer = 0;
  e->scratch_real[0] = 0.8;
  e->scratch_real[1] = 0.05;
  e->timer_a = e->timer_b = e->timer_c = 0;
  e->phase = kRise;
  // The top stop is 56 px and the bottom stop 16 px above the spawn height; the death fall lands
  // 16 px below the bottom stop.
  e->scratch_real[2] = e->y - 56.0;
  e->scratch_real[3] = e->y - 16.0;
}

void SetBodyPhase(int phase) {
  Enemy* body = Stage504Body();
  if (body) body->phase = (int16_t)phase;
}

int BodyPhase() {
  const Enemy* body = Stage504Body();
  return body ? body->phase : 0;
}

// The platform's part of the fight, by the published phase; false when the
// frame ends here.
bool PlatformStep(Enemy* e, int published, bool caught) {
  // top_speed is the bob speed 0.8, except during kHeld, when it counts the distance lifted.
  double& top_speed = e->scratch_real[0];
  const double accel = e->scratch_real[1];
  switch (published) {
    case kStage504PublishedKilled:
      e->vy = Approach(e->vy, (double)0.16f, (double)6.4f);
      if (e->scratch_real[3] + 16.0 <= e->y) {
        e->y = e->scratch_real[3] + 16.0;
        ShakeView(32);
        e->vy = 0.0;
        g_stage_vars[2] = (int16_t)kStage504PublishedSettled;
      }
      break;
    case kHeld:
      // the lift: top_speed counts the distance raised
      top_speed += std::fabs(e->speed);
      if (e->phase == kRise) {
        e->speed = -3.2;  // heading 256: a negative speed moves it up
        e->phase = kSink;
      } else if (e->phase == kSink) {
        e->speed = -1.2;
        if (top_speed > 48.0) e->phase = kRestTop;
      } else if (e->phase == kRestTop) {
        e->speed = Approach(e->speed, 0.4, 0.0);
        if (e->speed == 0.0) {
          // Once the upward speed has died out by 0.4 a frame, the body stands and the bob speed
          // 0.8 is restored.
          SetBodyPhase(kStand);
          top_speed = 0.8;
          e->phase = kRestTop;
          e->anim_timer = 0;
        }
      }
      // Returning false skips the easing of g_stage_reals[0] during the lift.
      return false;
    case kStand:
    case kStepLeft:
    case kStepRight:
      // While the body walks, the platform bobs: rise to the top stop, wait 96 frames, sink to the
      // bottom stop, wait 96 frames. Adding 2 turns kRise into kRestTop and kSink into
      // kRestBottom.
      if (e->phase == kRise || e->phase == kSink) {
        const double stop = e->phase == kRise ? e->scratch_real[2] : e->scratch_real[3];
        e->heading = e->phase == kRise ? 768.0 : 256.0;
        e->speed = StepTowardTarget(e->y, stop, e->speed, top_speed, accel, false);
        if ((e->phase == kRise && stop >= e->y) || (e->phase == kSink && stop <= e->y)) {
          e->speed = 0.0;
          e->phase = (int16_t)(e->phase + 2);
          e->anim_timer = 0;
          e->y = stop;
        }
      } else {
        ++e->anim_timer;
        if (e->anim_timer == 96) {
          e->anim_timer = 0;
          e->phase = e->phase == kRestTop ? kSink : kRise;
        }
      }
      break;
    case kWaitThrow:
      e->speed = 0.0;
      // The drop target is 16 px below where it waits.
      g_stage_reals[3] = e->y + 16.0;
      break;
    case kDrop: {
      const double drop = g_stage_reals[3];
      e->heading = 256.0;
      // It drops at twice the bob speed and acceleration.
      e->speed = StepTowardTarget(e->y, drop, e->speed, 2.0 * top_speed, 2.0 * accel, false);
      if (drop <= e->y) {
        e->speed = 0.0;
        ShakeView(32);
        e->vy = 0.0;
        e->anim_timer = 0;
        e->y = drop;
      }
      break;
    }
    case kThrow:
      // The sound plays while vy is not yet negative, which is only the throw's first frame.
      if (e->vy >= 0.0) RequestSound(SE_STAGE_3);
      e->vy = Approach(e->vy, 0.4, -8.0);
      g_stage_reals[0] = Approach(g_stage_reals[0], 6.4, 256.0);
      if (e->y <= 960.0) {
        SetBodyPhase(kFall);
        e->awake_timer = 0;
        e->timer_a = 0;
        e->timer_b = 0;
      }
      break;
    case kFall: {
      // vy is pulled back toward 6.4 downward by 0.16 a frame, so the platform slows, turns and
      // falls. caught is true below y 2450.
      e->vy = Approach(e->vy, (double)0.16f, (double)6.4f);
      if (caught) {
        // The catch sound plays only on the frame the body enters kCatch.
        if (BodyPhase() != kCatch) RequestSound(SE_STAGE_2);
        SetBodyPhase(kCatch);
      }
      // Missiles come only above y 1600, at most 24 per throw, and none once timer_b is set.
      if (e->y < 1600.0 && e->timer_a < 24 && e->timer_b == 0) {
        const int throws = g_stage_vars[4];
        // The count is already 1 on the first throw, so n is 16 then, 14 on the second and third
        // throws, 12 on the fourth and fifth, and 10 after that.
        const int n = throws < 2 ? 16 : throws < 4 ? 14 : throws < 6 ? 12 : 10;
        if (e->awake_timer >= FireThreshold(n)) {
          e->awake_timer = 0;
          const int r = GameRand();
          SpawnMissile(8, 0, (double)((r % 25 + 6) * 32), e->y + 448.0, 768.0);
          ++e->timer_a;
        }
      }
      // After two missiles, reaching y 600 ends the firing for this throw.
      if (e->y <= 600.0 && e->timer_a >= 2) e->timer_b = 1;
      break;
    }
    case kCatch:
      // The body then stands with timer_a at 0, so it walks again before the next throw.
      e->vy = Approach(e->vy, 0.075, 0.0);
      if (e->vy == 0.0) SetBodyPhase(kStand);
      break;
    default:
      break;
  }
  return true;
}

}  // namespace

void UpdateStage504EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    PlatformFirstFrame(e);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  const int published = g_stage_vars[2];
  e->ref_x = e->x;
  e->ref_y = e->y;
  // For published phases up to 4, vy follows heading and speed; in kThrow, kFall and kCatch,
  // PlatformStep drives vy directly.
  if (published >= -9998 && published <= 4) e->vy = SinAt(e->heading) * e->speed;
  e->x += e->vx;
  e->y += e->vy;
  bool caught = false;
  // Below y 2450 it counts as caught and y - 54 goes to g_stage_reals[1]. Below 2688, y - 108 goes
  // to g_stage_reals[2], and g_stage_reals[4] always holds y.
  if (e->y > 2450.0) {
    g_stage_reals[1] = e->y - 54.0;
    caught = true;
  }
  if (e->y > 2688.0) g_stage_reals[2] = e->y - 108.0;
  g_stage_reals[4] = e->y;
  if (!PlatformStep(e, published, caught)) return;
  if (published != kThrow)
    g_stage_reals[0] = Approach(g_stage_reals[0], 3.2, 360.0);
}

// --- the claws ---------------------------------------------------------------

void UpdateStage504EnemyKind33(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      // The variant comes in as frame: 2 and 3 are the claws, with mirrored hit circles; smaller
      // variants only get a size.
      const int variant = e->frame;
      if (variant < 2) {
        e->size = 160.0;
      } else {
        e->size = 96.0;
        const int flip = variant == kLeftClaw ? 1 : -1;
        SetEnemyCircle(e, 0, 22, 15, -18 * flip);
        SetEnemyCircle(e, 1, 28, 33, 19 * flip);
        SetEnemyCircle(e, 2, -1, 0, 0);
      }
      if (variant == kRightClaw) {
        AttachBackPart(e, 0, 34, 64, -8, 0, nullptr, 0);
        if (e->state == ENEMY_STATE_FREE) return;  // no claw gun: no claw
      }
      e->hp = -1;
      e->max_hp = -1;
      e->wake_margin_x = -1.0;
      e->wake_margin_y = -1.0;
      e->collision_mode = 0;
      e->awake = 1;
      // It starts invisible with no collision; the active branch fades it in.
      e->blend = DRAW_BLEND_TRANSLUCENT;
      e->alpha = 0;
      e->state = ENEMY_STATE_ACTIVE;
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      Enemy* body = Stage504Body();
      if (!body) {
        e->state = ENEMY_STATE_FREE;
        return;
      }
      const int variant = e->frame;
      // Each claw takes the position and angle of the last link of its arm.
      const EnemyPart* anchor = BackPart(body, variant == kLeftClaw ? 5 : 6);
      if (anchor) {
        e->x = anchor->x;
        e->y = anchor->y;
        e->draw_angle = (int16_t)(int)anchor->draw_angle;
      }
      const int published = g_stage_vars[2];
      // It fades out while the platform is thrown and falling, and otherwise fades in once the
      // grip has started.
      if (published == kThrow || published == kFall)
        e->alpha = (int16_t)ApproachInt(8, e->alpha, 0);
      else if (body->anim_timer >= -9998)
        e->alpha = (int16_t)ApproachInt(16, e->alpha, 255);
      e->collision_mode = e->alpha == 255 ? 2 : 0;
      // A killed or dying body kills the claw, which frees itself over the next two updates.
      if (body->state >= ENEMY_STATE_KILLED) e->state = ENEMY_STATE_KILLED;
      if (variant != kLeftClaw) {
        // relays the right hand's attack command to the claw gun
        EnemyPart* gun = BackPart(e, 0);
        EnemyPart* hand = BackPart(body, 6);
        if (gun && hand) {
          // The gun takes the hand's command only while idle. When the gun reports 2, both are
          // cleared and return to idle.
          if (gun->scratch_short == 0) gun->scratch_short = hand->scratch_short;
          if (gun->scratch_short == 2) {
            gun->scratch_short = 0;
            hand->scratch_short = 0;
          }
        }
      }
      return;
    }
    case ENEMY_STATE_KILLED:
      e->state = ENEMY_STATE_DYING;
      return;
    case ENEMY_STATE_DYING:
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}
