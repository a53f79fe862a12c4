// Stage 528 boss: a hovering body with two jointed arms and five weapon
// mounts. It drops in, floats after the player and runs one of four attack
// patterns at a time: side spreads, a fire bomb that bursts into floor
// runners leaving flame pillars, shoulder lobs and arm sweeps.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/sweep.h"

namespace {

// FreeIfFlagSet frees the body on its first frame when this area flag is set, and then none of the
// setup below runs.
constexpr int kAreaFlag = 10;

// Attack patterns (Enemy.anim_timer).
constexpr int kNoPattern = -1;
// Patterns live in the body's anim_timer. BodyActive alternates: one attack is drawn at random
// from the first three with r % 3, the next is always kArmSweep.
constexpr int kSideSpread = 0;
constexpr int kFireBomb = 1;
constexpr int kLobs = 2;
constexpr int kArmSweep = 3;

// Movement steps (Enemy.timer_c).
constexpr int kChooseTarget = 0;
constexpr int kMoving = 1;
constexpr int kBraking = 2;
constexpr int kStopped = 3;

// Attack steps of the parts (EnemyPart.scratch_short).
constexpr int kIdle = 0;
constexpr int kOpening = 1;
constexpr int kFiring = 2;

// Sub-kinds of part kind 30.
constexpr int kLauncher = 0;
// A part's sub-kind is its starting frame, and UpdateStage528PartKind30 picks the handler by frame
// thresholds. Each mount therefore animates only from sub up to sub + 3: launcher 0..3, bomb bay
// 4..7, spreader 8..11. This keeps an opening mount from crossing into the next kind's range.
constexpr int kBombBay = 4;
constexpr int kSpreader = 8;
constexpr int kUpperArm = 12;
constexpr int kForearm = 13;

// A null part counts as kIdle, so a missing part never holds the body still.
int Step(const EnemyPart* p) { return p ? p->scratch_short : 0; }

// Setting phase to 0 stops the attack frame count, and BodyActive then lets awake_timer run toward
// the next attack.
void EndAttack(Enemy* body) {
  body->phase = 0;
  body->anim_timer = kNoPattern;
}

// The body gets five hit circles, with slot 5 given radius -1. Each forearm is attached with its
// upper arm as parent, so the upper arm at the same list index minus one must be attached first.
void BodyFirstFrame(Enemy* e) {
  if (FreeIfFlagSet(e, kAreaFlag)) return;
  ActivateBossBody(e, 160.0, 23000);
  SetEnemyCircle(e, 0, 25, 0, 62);
  SetEnemyCircle(e, 1, 44, -76, -50);
  SetEnemyCircle(e, 2, 44, 76, -50);
  SetEnemyCircle(e, 3, 33, -18, 7);
  SetEnemyCircle(e, 4, 33, 18, 7);
  SetEnemyCircle(e, 5, -1, 0, 0);
  e->speed = 0.0;
  e->x += 16.0;
  e->half_width = 50;
  e->height_up = 50;
  e->height_down = 50;
  e->airborne = 1;

  // Back slots 0/1 form the arm at x -75 and slots 2/3 the arm at x +75. The front list holds the
  // launchers (0, 1), the spreaders (2, 3) and the bomb bay (4).
  AttachBackPart(e, 0, 30, -75, 4, 448, nullptr, kUpperArm);
  AttachBackPart(e, 1, 30, 64, 0, 192, BackPart(e, 0), kForearm);
  AttachBackPart(e, 2, 30, 75, 4, 64, nullptr, kUpperArm);
  AttachBackPart(e, 3, 30, 64, 0, 320, BackPart(e, 2), kForearm);
  AttachFrontPart(e, 0, 30, -76, -72, 0, nullptr, kLauncher);
  AttachFrontPart(e, 1, 30, 76, -72, 0, nullptr, kLauncher);
  AttachFrontPart(e, 2, 30, -75, 4, 0, nullptr, kSpreader);
  AttachFrontPart(e, 3, 30, 75, 4, 0, nullptr, kSpreader);
  AttachFrontPart(e, 4, 30, 0, -47, 0, nullptr, kBombBay);

  g_boss_hp_total += 23000;
  e->scratch_real[0] = 0.0;   // tilt
  e->scratch_real[1] = 0.0;   // bob velocity
  e->scratch_real[2] = 0.02;  // bob step
  // Phase -2 is neither 1 nor above 0, so no part starts and no frames are counted until the first
  // attack sets phase to 1.
  e->phase = -2;
  e->anim_timer = kNoPattern;
  e->timer_a = 0;
  // timer_b is the wait between attacks before difficulty scaling. It drops by 2 per attack while
  // above 32, reaching 32 after 32 attacks.
  e->timer_b = 96;
  e->timer_c = kChooseTarget;
  e->ref_x = e->x;
  StartBossFight(e);
}

// Each active frame bobs the body, steers it toward a target x, tilts it toward the player and
// runs the attack clock that hands patterns to the parts.
void BodyActive(Enemy* e) {
  if (DropInBoss(e, 528.0)) return;
  const int pattern = e->anim_timer;
  const double aim_x = AreaAimX();
  const double aim_y = AreaAimY();

  // bob up and down
  double& bob_v = e->scratch_real[1];
  double& bob_step = e->scratch_real[2];
  // bob_v swings between -0.8 and 0.8 in steps of 0.02. That is 80 frames from one end to the
  // other, so one full bob takes 160 frames.
  bob_v += bob_step;
  if (bob_v >= 0.8) {
    bob_v = 0.8;
    bob_step = -bob_step;
  } else if (bob_v <= -0.8) {
    bob_v = -0.8;
    bob_step = -bob_step;
  }
  e->vx = CosAt(e->heading) * e->speed;
  e->vy = bob_v;

  if (e->timer_c == kChooseTarget) {
    double target = aim_x;
    // For lobs the target lies 128 px past the player on the far side. Example: body at 700, aim
    // at 500 gives 372. Every target is clamped to 256..896, and an arm sweep narrows that to
    // 384..768.
    if (pattern == kLobs) target = aim_x < e->x ? aim_x - 128.0 : aim_x + 128.0;
    if (target < 256.0) target = 256.0;
    if (target > 896.0) target = 896.0;
    if (pattern == kArmSweep) {
      if (target < 384.0) target = 384.0;
      if (target > 768.0) target = 768.0;
    }
    e->ref_x = target;
    e->timer_c = kMoving;
    // Heading 512 moves toward smaller x and 0 toward larger x, matching the sign of CosAt in the
    // vx line above.
    e->heading = e->x > target ? 512.0 : 0.0;
  }

  // While either forearm or the bomb bay is firing, both the top speed and the step are zero.
  const bool firing = Step(BackPart(e, 1)) == kFiring || Step(BackPart(e, 3)) == kFiring ||
                      Step(FrontPart(e, 4)) == kFiring;
  const double s = firing ? 0.0 : 3.6;
  const double a = firing ? 0.0 : 0.1125;
  switch (e->timer_c) {
    case kMoving: {
      const double d = std::fabs(e->x - e->ref_x);
      // unlike a lift, this body brakes already at 16 px
      if (d <= 16.0) {
        // Within 16 px the speed comes from BrakingSpeed. The passed check zeroes it once the body
        // reaches or overshoots ref_x in its heading's direction.
        e->speed = BrakingSpeed(d, s, a);
        const bool passed = e->heading == 512.0 ? e->x <= e->ref_x : e->x >= e->ref_x;
        if (passed) e->speed = 0.0;
      } else {
        e->speed = Approach(e->speed, a, s);
      }
      if (e->speed == 0.0) e->timer_c = kStopped;
      break;
    }
    case kStopped:
      // during an arm sweep it waits where it stopped
      if (pattern != kArmSweep) e->timer_c = kChooseTarget;
      break;
    // kBraking is set when an attack starts. Speed eases to 0 in steps of s / 8 (0.45 when not
    // firing, so 8 frames from 3.6), then a fresh target is chosen for the new pattern.
    case kBraking:
      e->speed = Approach(e->speed, s / 8.0, 0.0);
      if (e->speed == 0.0) e->timer_c = kChooseTarget;
      break;
    default:
      break;
  }

  short direction = -1;
  MoveWithCollision(&e->x, &e->y, &direction, 50, 50, 50, 0, COLLIDE_MIRROR, e->x + e->vx,
                    e->y + e->vy, 33.0);

  // the underside turns toward the player (the top, while lobbing)
  double tilt_target = WrapAngleReal(GetAngleTo(e->x, e->y, aim_x, aim_y) - 256.0);
  if (pattern == kArmSweep)
    tilt_target = ClampAngleToArc(tilt_target, 0, 832, 192);
  else
    tilt_target = ClampAngleToArc(tilt_target, 0, 896, 128);
  if (pattern == kLobs) tilt_target = WrapAngleReal(1024.0 - tilt_target);
  // Forcing 0 here is what lets the bomb bay's upright test (within 4 of 0) pass.
  if (Step(FrontPart(e, 4)) > 0) tilt_target = 0.0;
  double& tilt = e->scratch_real[0];
  if (Step(BackPart(e, 1)) != kFiring) tilt = TurnToward(tilt_target, tilt, 3.2);
  e->draw_angle = (int16_t)(int)tilt;

  // the attack clock stands still while the player is dying
  if (g_player.death_counter != 0) e->awake_timer -= 1;
  // timer_a flips on each attack and starts at 0, so the first attack is always an arm sweep.
  // Phase 1 lasts a single frame and is the start signal every part checks. While phase is above
  // 0, awake_timer is held at 0, so the next wait begins only after EndAttack.
  if (g_player.death_counter == 0 && e->awake_timer >= ScaleByDifficulty(e->timer_b, 2)) {
    if (e->timer_b > 32) e->timer_b -= 2;
    e->timer_a = 1 - e->timer_a;
    e->awake_timer = 0;
    e->phase = 1;
    if (e->timer_a == 0) {
      const int r = GameRand();
      e->anim_timer = r % 3;
    } else {
      e->anim_timer = kArmSweep;
    }
    e->timer_c = kBraking;
  } else if (e->phase > 0) {
    e->awake_timer = 0;
    ++e->phase;  // counts the frames of the running attack
  }
}

void BodyDying(Enemy* e) {
  if (e->age % 4 == 0) {
    const int r1 = GameRand();
    const int r2 = GameRand();
    SpawnExplosionLarge(0, 0, e->x + r2 % 241 - 120, e->y + r1 % 101 - 50 + 14, 1);
  }
  if (e->age >= 120) {
    e->frame = -1;
    e->age = 0;
    e->state = ENEMY_STATE_FREE;
    SpawnExplosionHuge(1, 1, 1, e->x, e->y + 14.0);
    EndBossDeath(e->x, e->y + 14.0, 64, e->x, e->y);
  }
}

}  // namespace

// g_boss_hp gets this body's hp only in frames where it is active, including the first frame when
// setup did not free it.
void UpdateStage528EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      BodyFirstFrame(e);
      if (e->state == ENEMY_STATE_ACTIVE) g_boss_hp += e->hp;
      return;
    case ENEMY_STATE_ACTIVE:
      BodyActive(e);
      g_boss_hp += e->hp;
      return;
    case ENEMY_STATE_KILLED:
      SpawnExplosionHuge(1, 1, 1, e->x, e->y + 14.0);
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      return;  // the explosions start next frame
    case ENEMY_STATE_DYING:
      BodyDying(e);
      return;
    default:
      return;
  }
}

// --- parts ---------------------------------------------------------------------

namespace {

// The base angle turns at 3.6 per frame toward the target the forearm writes into scratch_real[0].
// A swing of ±16, stepping 0.8 (40 frames end to end), is added when drawing. The drawn angle uses
// the swing from before this frame's step.
void UpdateUpperArm(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->scratch_int[0] = p->scratch_int[1] = p->scratch_int[2] = p->scratch_int[3] = 0;
    p->scratch_real[0] = 0.0;            // target angle (written by the forearm)
    p->scratch_real[1] = p->draw_angle;  // base angle
    p->scratch_real[2] = 0.0;            // swing offset
    p->scratch_real[3] = 0.8;            // swing speed
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  p->scratch_real[1] = TurnToward(p->scratch_real[0], p->scratch_real[1], 3.6);
  p->draw_angle = WrapAngleReal(p->scratch_real[1] + p->scratch_real[2]);
  double& swing = p->scratch_real[2];
  double& speed = p->scratch_real[3];
  swing += speed;
  if (swing >= 16.0) {
    swing = 16.0;
    speed = -speed;
  } else if (swing <= -16.0) {
    swing = -16.0;
    speed = -speed;
  }
}

// Each of the four muzzle offsets is rotated by aim_angle, and its bullet leaves at aim_angle plus
// the third value (-150, -50, 50, 150), giving a symmetric fan.
void FireSweepFan(EnemyPart* p) {
  static const int kMuzzles[4][3] = {{89, -25, -150}, {98, -11, -50}, {98, 11, 50}, {89, 25, 150}};
  for (const auto& m : kMuzzles) {
    const double x = RotateOffsetX(p->x, m[0], m[1], p->aim_angle);
    const double y = RotateOffsetY(p->y, m[0], m[1], p->aim_angle);
    SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, x, y, 9.6, WrapAngleReal(p->aim_angle + m[2]),
                     64.0, 0.0);
  }
  p->recoil = 8.0;
}

// The forearm computes its own aim target t and its upper arm's target. In an arm sweep it runs
// idle, opening (waiting on the body), then firing. While firing it alternates 48-frame pauses
// with sweeps between two ends 64 either side of the aim it had when firing began.
void UpdateForearm(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->scratch_int[0] = p->scratch_int[1] = p->scratch_int[2] = p->scratch_int[3] = 0;
    p->scratch_real[0] = 0.0;
    p->scratch_real[1] = p->draw_angle;
    p->scratch_real[2] = 0.0;
    p->scratch_real[3] = 0.8;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  Enemy* body = p->owner;
  const bool left = p->list_index == 1;
  PlacePartOnParent(p);
  ApplyPartSwayAndRecoil(0, p);

  const double body_angle = body->draw_angle;
  double t, upper;
  // In a sweep, t follows the player within an arc around the body angle. Otherwise t is a rest
  // angle (body + 128 on the left, + 384 on the right). The upper arm is set 320 or 192 further
  // out.
  if (body->anim_timer == kArmSweep) {
    t = ClampAngleToArc(GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), body->draw_angle, 128, 384);
    upper = WrapAngleReal(left ? t + 320.0 : t - 320.0);
  } else {
    t = WrapAngleReal(body_angle + (left ? 128.0 : 384.0));
    upper = WrapAngleReal(left ? t + 192.0 : t - 192.0);
  }
  // The left upper arm may not pass body + 512 and the right may not pass the body angle.
  if (left) {
    const double limit = WrapAngleReal(body_angle + 512.0);
    if (SubtractAnglesReal(upper, limit) > 0.0) upper = limit;
  } else if (SubtractAnglesReal(upper, body_angle) < 0.0) {
    upper = body_angle;
  }
  if (p->parent) p->parent->scratch_real[0] = upper;

  int16_t& step = p->scratch_short;
  int& dir = p->scratch_int[0];
  int& pause = p->scratch_int[1];
  int& sweeping = p->scratch_int[2];
  int& pauses = p->scratch_int[3];
  if (step == kIdle) {
    if (body->phase == 1 && body->anim_timer == kArmSweep) {
      step = kOpening;
      p->timer = 0;
      // dir starts toward the player's side and flips at each pause's end, so successive sweeps
      // head for alternate ends. scratch_real[3] becomes the sweep turn rate: 1.6 per frame, which
      // takes 40 frames per 64 units.
      dir = AreaAimX() > body->x ? 1 : -1;
      p->scratch_real[3] = 1.6;
      pause = sweeping = pauses = 0;
    }
  } else if (step == kOpening) {
    if (body->timer_c == kStopped) {
      ++pause;
      // Fire starts on the 33rd stopped frame. scratch_real[0..2] are reused from here as the
      // centre and the two sweep ends.
      if (pause > 32) {
        step = kFiring;
        p->scratch_real[0] = p->aim_angle;
        p->scratch_real[1] = WrapAngleReal(p->aim_angle + 64.0);
        p->scratch_real[2] = WrapAngleReal(p->aim_angle - 64.0);
        pause = 0;
      }
    }
  } else if (step == kFiring) {
    // A fan goes out whenever p->timer reaches 3. This code only resets the timer, so the cadence
    // holds through pauses and sweeps alike.
    if (p->timer >= 3) {
      p->timer = 0;
      FireSweepFan(p);
    }
    if (sweeping == 0) {
      ++pause;
      if (pause == 48) {
        ++pauses;
        dir = -dir;
        pause = 0;
        sweeping = 1;
        // The fourth pause ends the attack, so a sweep attack has three sweeps.
        if (pauses >= 4) {
          step = kIdle;
          sweeping = 0;
          EndAttack(body);
        }
      }
    } else {
      const double end = dir > 0 ? p->scratch_real[1] : p->scratch_real[2];
      p->aim_angle = TurnToward(end, p->aim_angle, p->scratch_real[3]);
      // The sweep ends only when TurnToward lands exactly on end.
      if (p->aim_angle == end) {
        sweeping = 0;
        pause = 0;
      }
    }
  }
  // Before firing, the aim tracks t at 4 per frame. While firing, only the sweep moves it.
  if (step < kFiring) p->aim_angle = TurnToward(t, p->aim_angle, 4.0);
  p->draw_angle = p->aim_angle;
}

// Launchers, the bomb bay and spreaders share this routine. Each attack lowers base by 1 toward 40
// and raises budget by 1 toward 60, so the first attack uses base 79 and budget 31.
void UpdateMount(EnemyPart* p, int sub) {
  if (p->state == PART_STATE_NEW) {
    p->size = sub == kSpreader ? 16.0 : 32.0;
    p->scratch_int[0] = 80;  // base interval
    p->scratch_int[1] = 0;   // shots
    p->scratch_int[2] = 30;  // budget
    p->scratch_int[3] = 0;   // opening tick
    if (sub == kLauncher) p->scratch_real[1] = 0.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  Enemy* body = p->owner;
  PlacePartOnOwner(p);
  p->draw_angle = body->draw_angle;
  p->aim_angle = WrapAngleReal(body->draw_angle + (sub == kLauncher ? -256.0 : 256.0));
  int16_t& step = p->scratch_short;
  int& base = p->scratch_int[0];
  int& shots = p->scratch_int[1];
  int& budget = p->scratch_int[2];
  int& tick = p->scratch_int[3];
  // A launcher answers kLobs, a spreader kSideSpread and the bomb bay kFireBomb.
  const int own_pattern = sub == kSpreader ? kSideSpread : sub == kBombBay ? kFireBomb : kLobs;
  const int open_frame = sub + 3;
  switch (step) {
    case kIdle:
      // When idle, the frame steps back toward sub on every third frame of age.
      if (p->age % 3 == 0 && p->frame > sub) --p->frame;
      if (body->phase == 1 && body->anim_timer == own_pattern) {
        step = kOpening;
        p->timer = 0;
        if (base > 40) --base;
        shots = 0;
        if (budget < 60) ++budget;
        tick = 0;
      }
      break;
    case kOpening:
      ++tick;
      // p->timer is held at 0 while opening, so firing times count from the moment the mount is
      // open.
      p->timer = 0;
      if (tick % 3 == 0 && (sub != kBombBay || p->frame < 7)) ++p->frame;
      if (p->frame >= open_frame) {
        // the bomb bay opens only while the body is upright
        const bool upright = body->draw_angle >= 1020 || body->draw_angle <= 4;
        if (sub != kBombBay || upright) {
          step = kFiring;
          tick = 0;
          if (sub == kLauncher) p->scratch_real[1] = 64.0;
        }
      }
      break;
    case kFiring:
      if (sub == kSpreader) {
        // First attack example: 31 / 2 = 15 shots, aimed within ±64 of aim_angle, every 79 / 10 =
        // 7 frames before scaling. One silent tick follows before the attack ends.
        if (p->timer >= ScaleByDifficulty(base / 10, 2)) {
          p->timer = 0;
          if (shots < budget / 2) {
            const int r = GameRand();
            SpawnEnemyBullet(BULLET_KIND_ACCEL, 1, 0, 0, 0, p->x, p->y, 2.8,
                             WrapAngleReal(p->aim_angle + (r % 129 - 64)), 64.0, 0.0);
          }
          ++shots;
          if (shots == budget / 2 + 1) {
            step = kIdle;
            EndAttack(body);
          }
        }
      } else if (sub == kBombBay) {
        // These use equality, so the bomb goes out on the single frame the timer equals half the
        // scaled base (39 first time), and the attack ends at the full base (79).
        if (p->timer == ScaleByDifficulty(base / 2, 2))
          SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 0, 0, 0, p->x, p->y, 4.0, p->aim_angle, 64.0, 0.0);
        if (p->timer == ScaleByDifficulty(base, 2)) {
          step = kIdle;
          EndAttack(body);
        }
      } else {
        if (p->timer >= ScaleByDifficulty(base / 4, 2)) {
          p->timer = 0;
          // The first attack fires 31 / 3 = 10 triples, every 79 / 4 = 19 frames before scaling.
          // Side angles widen 64, 128, 192 and then wrap back to 64.
          double& spread = p->scratch_real[1];
          if (shots < budget / 3) {
            SpawnEnemyBullet(BULLET_KIND_LOB, 1, 0, 0, 0, p->x, p->y, 1.6, WrapAngleReal(p->aim_angle - spread), 64.0, 0.0);
            SpawnEnemyBullet(BULLET_KIND_LOB, 1, 0, 0, 0, p->x, p->y, 1.6, WrapAngleReal(p->aim_angle + spread), 64.0, 0.0);
            SpawnEnemyBullet(BULLET_KIND_LOB, 1, 0, 0, 0, p->x, p->y, 1.8, p->aim_angle, 64.0, 0.0);
            spread += 64.0;
            if (spread >= 244.0) spread = 64.0;
          }
          ++shots;
          if (shots == budget / 3 + 1) {
            step = kIdle;
            EndAttack(body);
          }
        }
      }
      break;
    default:
      break;
  }
}

}  // namespace

// A dying or freed part is released. Because a mount's frame never reaches the next threshold, the
// constant sub passed down matches the kind it started as.
void UpdateStage528PartKind30(EnemyPart* p) {
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;  // the body died
    return;
  }
  const int sub = p->frame;
  if (sub >= kForearm)
    UpdateForearm(p);
  else if (sub >= kUpperArm)
    UpdateUpperArm(p);
  else if (sub >= kSpreader)
    UpdateMount(p, kSpreader);
  else if (sub >= kBombBay)
    UpdateMount(p, kBombBay);
  else
    UpdateMount(p, kLauncher);
}

// --- bullets ---------------------------------------------------------------------

// The fire bomb: falls along its aim, bounces off terrain and bursts into two
// floor runners on the floor line.
void UpdateStage528BulletKind20(EnemyBullet* b) {
  // accel holds the floor y. Reaching it clamps the bomb there and spawns two runners, at angles
  // 512 and 0, that head in opposite directions at 4.8.
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_GRENADE_LAUNCH, 4, 20.0, 90, false);
      b->offscreen_margin = 240.0;
      b->terrain_mode = 2;
      b->param = 0;
      b->accel = 984.0;  // the floor line
      b->limit = 0.0;
      break;
    case BULLET_STATE_FLYING:
      if (b->y >= b->accel) {
        b->y = b->accel;
        b->state = BULLET_STATE_VANISHING;
        SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, b->x, b->accel, 4.8, 512.0, 256.0, 0.0);
        SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, b->x, b->accel, 4.8, 0.0, 256.0, 0.0);
      }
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

// The invisible floor runner: leaves a flame pillar every fourth frame.
void UpdateStage528BulletKind21(EnemyBullet* b) {
  // The runner is invisible and harmless. accel and limit hold its x bounds, and a pillar at 9 px
  // above it every fourth frame falls every 19.2 px at speed 4.8.
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_GRENADE_LAUNCH, 4, b->size, b->damage, false);
      b->frame = -1;
      b->harmful = 0;
      b->terrain_mode = 0;
      b->offscreen_margin = 192.0;
      b->accel = 160.0;  // the x bounds
      b->limit = 992.0;
      b->param = 0;
      b->draw_angle = 0;
      b->origin_angle = 0;
      b->age_steps = 99;
      break;
    case BULLET_STATE_FLYING:
      b->x += b->vx;
      if (b->x <= b->accel || b->x >= b->limit) b->state = BULLET_STATE_VANISHING;
      ++b->param;
      if (b->param == 4) {
        b->param = 0;
        SpawnEnemyBullet(BULLET_KIND_STAGE_C, 0, 0, 0, 0, b->x, b->y - 9.0, 0.0, 0.0, 256.0, 0.0);
      }
      break;
    case BULLET_STATE_VANISHING:
      // A runner that left its bounds is freed on the next frame.
      b->state = BULLET_STATE_FREE;
      break;
    default:
      break;
  }
}

// The flame pillar: loops its flames for 80 frames, then dies down; it is
// harmful only while it burns high (frames 3..8), and a hit does not end it.
void UpdateStage528BulletKind22(EnemyBullet* b) {
  // The frame advances every third frame of age and loops 4..7 while param is 0. After age 80 it
  // climbs through 8..11 and the pillar is freed when the frame reaches 12. The pillar is placed
  // 22 px below its spawn point.
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    b->hit_radius[0] = 14;
    b->hit_dx[0] = 0;
    b->hit_dy[0] = -16;
    b->hit_radius[1] = 12;
    b->hit_dx[1] = 0;
    b->hit_dy[1] = -32;
    b->hit_radius[2] = -1;  // two circles: nothing at the foot
    b->size = 48.0;
    b->damage = 90;
    b->offscreen_margin = -1.0;
    b->terrain_mode = 0;
    b->age_steps = 99;
    b->frame = 0;
    b->draw_angle = 0;
    b->param = 0;
    b->y += 22.0;
    b->harmful = 0;
    return;
  }
  if (b->state != BULLET_STATE_FLYING && b->state != BULLET_STATE_VANISHING) return;
  if (b->age % 3 == 0) ++b->frame;
  if (b->param == 0 && b->frame > 7) b->frame = 4;
  if (b->frame > 11) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  if (b->age > 80) b->param = 1;
  b->harmful = b->frame >= 3 && b->frame <= 8 ? 1 : 0;
}
