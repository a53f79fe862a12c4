// Stage 406: the flying boss that drops into its room, hovers over the
// player and alternates a laser dive with a pod dive; two side guns fire
// three-shot bursts between the dives. Its missiles (kind 8) are shared
// with the stage-412 boss.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage406_boss.h"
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

// The same value is given to the body in ActivateBossBody and added to g_boss_hp_total further
// down, so the total and the per-frame g_boss_hp sum start out equal.
constexpr int BOSS_HP = 14000;
constexpr int AREA_FLAG = 1;
// Starting speed of both dives; StartDive also copies it into scratch_real[2], and the last 16
// units of a dive scale their slowdown from that copy.
constexpr double DIVE_SPEED = 12.8;

// Part roles by spawn variant.
enum {
  GUN_RIGHT = 0,
  GUN_LEFT = 1,
  POD_RIGHT = 2,
  POD_LEFT = 3,
  LOWER_PLATE = 4,
  // The turret's frame doubles as its charge picture (5 to 8), so every turret frame reaches
  // UpdateTurret through the default branch, and the dying check keeps it because it is never
  // below TURRET.
  TURRET = 5,  // 5 idle, 6-7 charging, 8 firing
};

// Pod steps (EnemyPart.scratch_short).
enum { POD_SHUT = 0, POD_OPENING = 1, POD_FIRING = 2, POD_CLOSING = 3 };

// A missing front part reads as POD_SHUT, so the body never waits on a pod that could not be
// added.
int PodStep(const Enemy* e, int i) {
  const EnemyPart* p = FrontPart(e, i);
  return p ? p->scratch_short : 0;
}

// scratch_int[2] is 0 for an ordinary volley; RunPhase sets it to 1 after a pod dive, it counts up
// to 32 while the pod is shut, then stays at 32 until POD_CLOSING clears it, and PodFiring picks
// the long schedule while it is nonzero.
int PodBarrage(const Enemy* e, int i) {
  const EnemyPart* p = FrontPart(e, i);
  return p ? p->scratch_int[2] : 0;
}

// True while either pod is opening, firing or closing; this stops the hover in phase 0, lowers the
// rebound speed target to 0 and holds the gun cooldown timer_c full.
bool PodsBusy(const Enemy* e) { return PodStep(e, 0) > 0 || PodStep(e, 1) > 0; }

void InitBody(Enemy* e) {
  // When FreeIfFlagSet reports true, nothing below runs: no parts, no hp total, no fight start.
  if (FreeIfFlagSet(e, AREA_FLAG)) return;
  ActivateBossBody(e, 64.0, BOSS_HP);
  SetEnemyCircle(e, 0, 49, 0, 0);
  // A radius of -1 ends the circle list after circle 0, as SetMissileCircle in stage 412 does.
  e->hit_radius[1] = -1;
  e->speed = 0.0;
  e->x += 16.0;
  e->half_width = 50;
  e->height_up = 50;
  e->height_down = 50;
  // A part that cannot be had frees the body; the rest still goes on.
  AddBackPart(e, 0, 30, 0, 32, 0, nullptr, LOWER_PLATE);
  AddBackPart(e, 1, 30, -32, 0, 256, nullptr, GUN_LEFT);
  AddBackPart(e, 2, 30, 32, 0, 256, nullptr, GUN_RIGHT);
  // Back index 3 must stay the turret: RunPhase reads BackPart(e, 3) to start its charge and to
  // wait for it in phase 3.
  AddBackPart(e, 3, 30, 0, 0, 0, nullptr, TURRET);
  // Front indexes 0 and 1 are the only pods PodStep, PodBarrage and the phase-12 loop look at.
  AddFrontPartUnwrapped(e, 0, 30, -12, -37, 256, nullptr, POD_LEFT);
  AddFrontPartUnwrapped(e, 1, 30, 12, -37, 256, nullptr, POD_RIGHT);
  g_boss_hp_total += BOSS_HP;
  e->scratch_real[0] = 0.0;
  StartBossFight(e);
  // No RunPhase case handles -2, so RunPhase changes nothing until the phase is set elsewhere;
  // timer_b = 0 makes the first dive the laser dive (phase 1).
  e->phase = -2;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = 0;
  e->timer_c = 0;
}

// Starts a dive toward (tx, ty).
void StartDive(Enemy* e, double tx, double ty) {
  // The heading is fixed here, so the dive is a straight line; cases 2 and 12 end it when the
  // distance covered (scratch_real[3]) reaches the start distance (scratch_real[1]), not when the
  // body reaches the point.
  e->ref_x = tx;
  e->ref_y = ty;
  e->heading = GetAngleTo(e->x, e->y, tx, ty);
  e->speed = DIVE_SPEED;
  e->scratch_real[3] = 0.0;
  e->scratch_real[1] = Distance(e->x, e->y, tx, ty);
  e->scratch_real[2] = DIVE_SPEED;
}

// Phase 0 hovers; 1 and 11 brake; 2 and 12 dive; 3 and 13 wait for the attack. The tens digit
// picks the attack: the turret laser for single digits, the pod barrage for phases above 10.
void RunPhase(Enemy* e) {
  EnemyPart* turret = BackPart(e, 3);
  switch (e->phase) {
    case 0: {
      e->ref_x = AreaAimX();
      e->ref_y = AreaAimY() - 224.0;
      // A larger y is lower on screen, so the hover point is never above y = 672 however high the
      // aim point is.
      if (e->ref_y < 672.0) e->ref_y = 672.0;
      const short t = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
      e->heading = TurnToward(t, e->heading, 6.4);
      const double d = Distance(e->x, e->y, e->ref_x, e->ref_y);
      double cap = 4.0;
      if (d < 32.0) {
        cap = 1.0;
        if (d < 16.0) cap *= 0.25;
      }
      // The cap shrinks as the heading strays from the bearing t: with a difference of 272, target
      // = cap * 272 / 544 = half the cap. Near the point the cap drops to 1 within 32 units and to
      // 0.25 within 16.
      double target =
          cap * (544 - std::abs((int)SubtractAngles(t, (short)(int)e->heading))) / 544.0;
      if (PodsBusy(e)) {
        target = 0.0;
      } else if (e->awake_timer >= 750) {
        // awake_timer is zeroed on every dive frame, so the 750 frames count from the end of the
        // last dive. timer_b alternates 0 and 1, giving phase 1, then 11, then 1 again.
        e->phase = (short)(10 * e->timer_b + 1);
        e->timer_a = 0;
        e->timer_b = (e->timer_b + 1) % 2;
      }
      e->speed = Approach(e->speed, 0.2, target);
      break;
    }
    case 1:
    case 11:
      // The brake step is 0.16 per frame; once stopped, the dive starts on the 65th frame, when
      // timer_a first exceeds 64.
      e->speed = Approach(e->speed, 0.16, 0.0);
      if (e->speed <= 0.0) {
        e->timer_a += 1;
        if (e->timer_a > 64) {
          if (e->phase == 1) {
            double tx = AreaAimX();
            if (tx < 352.0) tx = 352.0;
            if (tx > 800.0) tx = 800.0;
            e->phase = 2;
            StartDive(e, tx, 736.0);
            // Setting scratch_int[0] to 1 starts the turret's charge in UpdateTurret; the x clamp
            // keeps the laser dive between 352 and 800 at y 736.
            if (turret) turret->scratch_int[0] = 1;
          } else {
            e->phase = 12;
            StartDive(e, 576.0, 896.0);
          }
        }
      }
      break;
    case 2:
    case 12: {
      e->awake_timer = 0;
      e->scratch_real[3] += e->speed;
      const double r = e->scratch_real[1] - e->scratch_real[3];
      if (r < 16.0) {
        // Over the last 16 units the speed falls in proportion to what is left: with r = 8, speed
        // = 8 * 12.8 / 16 = 6.4; with r = 0.5 it would be 0.4 and is raised to 1.
        e->speed = r * e->scratch_real[2] * 0.0625;
        if (e->speed < 1.0) e->speed = 1.0;
      }
      if (e->scratch_real[1] <= e->scratch_real[3]) {
        e->speed = 0.0;
        if (e->phase == 2) {
          e->phase = 3;
        } else {
          e->phase = 13;
          // Each pod's barrage count starts at 1 here; UpdatePod opens the pod when the count
          // reaches 32.
          for (int i = 0; i < 2; ++i)
            if (EnemyPart* pod = FrontPart(e, i)) pod->scratch_int[2] = 1;
        }
      }
      break;
    }
    case 3:
      // UpdateTurret clears scratch_int[0] when its beam countdown ends, which returns the body to
      // hovering.
      if (!turret || turret->scratch_int[0] == 0) e->phase = 0;
      break;
    case 13:
      // POD_CLOSING clears scratch_int[2], so this waits until both pods have begun closing after
      // their barrage.
      if (PodBarrage(e, 0) == 0 && PodBarrage(e, 1) == 0) e->phase = 0;
      break;
    default: break;
  }
}

void ActiveBody(Enemy* e) {
  // timer_c is refilled every frame while an attack runs, so it only counts down afterwards;
  // UpdateGun fires only once it has reached 0.
  if (e->timer_c > 0) e->timer_c -= 1;
  if (PodsBusy(e) || e->phase != 0) e->timer_c = ScaleByDifficulty(64, 2);

  // While DropInBoss returns true, the body neither moves nor runs its phases here.
  if (DropInBoss(e, 544.0)) return;

  // The velocity is taken before RunPhase or the rebound changes speed and heading, so those
  // changes move the body from the next frame on.
  e->vx = e->speed * CosAt(e->heading);
  e->vy = e->speed * SinAt(e->heading);
  if (e->anim_timer > 0) {  // rebounding: the phases wait
    e->anim_timer -= 1;
    const double target = PodsBusy(e) ? 0.0 : 1.0;
    e->speed = Approach(e->speed, 0.2, target);
    // A rebound ends in phase 0, so a pod dive cut short by a wall never reaches phase 13, and its
    // pods get no barrage.
    if (e->anim_timer == 0 || e->speed < 1.0) e->phase = 0;
  } else {
    RunPhase(e);
  }

  short dir = (short)(int)e->heading;
  const short hit = MoveWithCollision(&e->x, &e->y, &dir, 50, 50, 50, 0, COLLIDE_MIRROR,
                                      e->x + e->vx, e->y + e->vy, 33.0);
  if (hit != TERRAIN_HIT_NONE) {
    e->heading = dir;
    e->anim_timer = 64;
    // COLLIDE_MIRROR hands back a reflected direction in dir. The body keeps it as its new
    // heading, rebounds for 64 frames and loses half its speed.
    e->speed *= 0.5;
  }

  const short a = GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY());
  // The tilt follows the aim point, turned by -256, limited to the arc from 896 to 128 around 0,
  // and levelled to 0 during the pod dive and barrage. The guns, pods and plate all take their
  // angles from this value.
  double target = ClampAngleToArc(WrapAngleReal(a - 256.0), 0, 896, 128);
  if (e->phase > 10) target = 0.0;
  e->scratch_real[0] = TurnToward(target, e->scratch_real[0], 3.2);
  e->draw_angle = (short)(int)e->scratch_real[0];
}

void DyingBody(Enemy* e) {
  ScatterBossBlasts(e, e->x, e->y);
  // age is zeroed on the kill, so the final blast comes 120 frames after it.
  if (e->age < 120) return;
  BlowUpBoss(e, e->x, e->y, e->x, e->y);
}

// --- parts -------------------------------------------------------------------

void UpdateGun(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    // scratch_real[0] is the gun's angle relative to the body, starting from its spawn angle of
    // 256.
    p->scratch_real[0] = p->draw_angle;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  p->aim_angle = WrapAngleReal(owner->draw_angle + p->scratch_real[0]);
  p->draw_angle = p->aim_angle;
  const bool left = p->frame == GUN_LEFT;
  // The gun can fire only when this angle is back at exactly 256, so neither gun fires during a
  // dive or until it has turned back.
  if (owner->phase > 0)  // both guns point inward during the dives
    p->scratch_real[0] = TurnToward(left ? 0.0 : 512.0, p->scratch_real[0], 4.0);
  else
    p->scratch_real[0] = TurnToward(256.0, p->scratch_real[0], 8.0);
  const double mx = RotateOffsetX(p->x, 54.0, left ? 17.0 : -17.0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 54.0, left ? 17.0 : -17.0, p->aim_angle);
  if (g_player.death_counter == 0 && p->scratch_real[0] == 256.0 && owner->timer_c <= 0) {
    // The burst starts when the timer reaches ScaleByDifficulty(96, 2), with the player alive, the
    // gun at rest and the body's cooldown over.
    if (p->timer >= ScaleByDifficulty(96, 2)) {
      p->timer = 0;
      p->scratch_short = 1;
    }
  } else {
    p->timer -= 1;  // held
  }
  if (p->scratch_short != 0) {
    p->timer = 0;
    // Three shots: one along the aim and one 80 steps to each side of it.
    const double angles[3] = {WrapAngleReal(p->aim_angle - 80.0),
                              WrapAngleReal(p->aim_angle + 80.0), WrapAngleReal(p->aim_angle)};
    for (double angle : angles)
      SpawnEnemyBullet(BULLET_KIND_ACCEL, 1, 0, 0, 0, mx, my, 3.3, angle, 64.0, 0.0);
    p->recoil = 6.0;
    p->scratch_short = 0;
  }
}

// Fires the pod's missile for one row of its schedule.
void PodMissile(const EnemyPart* p, const Enemy* owner, int s, int param, int offset) {
  // The launch point is rotated with the body's tilt, and the side sign s mirrors it for the left
  // pod.
  const double ox = RotateOffsetX(owner->x, 32.0 * s, -8.0, owner->draw_angle);
  const double oy = RotateOffsetY(owner->y, 32.0 * s, -8.0, owner->draw_angle);
  const double base = WrapAngleReal(owner->draw_angle - 256.0);
  (void)p;
  // Direction = tilt - 256 + s * offset; for the right pod with offset 256 this is the tilt
  // itself. Kind 8 takes speed |param| * 1.5 + 1.5, so param 5 gives 9.0 and param 1 gives 3.0.
  SpawnMissile(8, (int16_t)(param * s), ox, oy, WrapAngleReal(base + s * offset));
}

void PodFiring(EnemyPart* p, const Enemy* owner, int s) {
  p->scratch_int[0] += 1;
  // The pod's own trigger timer is zeroed on every firing frame, so the next volley interval
  // counts from the close.
  p->timer = 0;
  const int c = p->scratch_int[0];
  auto at = [c](int n) { return c == ScaleByDifficulty(n, 2); };
  // A volley fires param 5, 3 and 1 at counts 10, 20 and 30 and closes at 40. A barrage fires nine
  // missiles at 10 to 90, sweeping param 5 to 1 and back, and closes at 100. All counts pass
  // through ScaleByDifficulty.
  if (p->scratch_int[2] == 0) {  // volley
    if (at(10)) PodMissile(p, owner, s, 5, 256);
    if (at(20)) PodMissile(p, owner, s, 3, 192);
    if (at(30)) {
      PodMissile(p, owner, s, 1, 128);
      return;
    }
    if (at(40)) p->scratch_short = POD_CLOSING;
  } else {  // barrage
    if (at(10) || at(90)) PodMissile(p, owner, s, 5, 256);
    if (at(20) || at(80)) PodMissile(p, owner, s, 4, 224);
    if (at(30) || at(70)) PodMissile(p, owner, s, 3, 192);
    if (at(40) || at(60)) PodMissile(p, owner, s, 2, 160);
    if (at(50)) {
      PodMissile(p, owner, s, 1, 128);
      return;
    }
    if (at(100)) p->scratch_short = POD_CLOSING;
  }
}

void UpdatePod(EnemyPart* p, Enemy* owner) {
  // s is +1 for the right pod and -1 for the left; it mirrors the open angle, the launch point and
  // the missile directions.
  const int s = p->frame == POD_RIGHT ? 1 : -1;
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_real[0] = p->draw_angle;
    // Open angle: 0 for the right pod, 512 for the left; 256 is shut.
    p->scratch_real[1] = WrapAngleReal(256.0 - 256.0 * s);
    p->scratch_int[0] = 0;
    // The volley interval starts at 192 and drops by 8 per ordinary trigger until it reaches 96,
    // which takes 12 triggers.
    p->scratch_int[1] = 192;
    p->scratch_int[2] = 0;
    return;
  }
  PlacePartOnOwner(p);
  p->aim_angle = WrapAngleReal(owner->draw_angle + p->scratch_real[0]);
  p->draw_angle = p->aim_angle;
  const bool clock_runs =
      g_player.death_counter == 0 && p->scratch_real[0] == 256.0 && owner->phase == 0;
  if (!clock_runs) p->timer -= 1;
  if (p->scratch_short == POD_SHUT && p->scratch_int[2] > 0) {
    p->scratch_int[2] += 1;  // the barrage waits 32 frames after the dive
    p->timer = 0;
    if (p->scratch_int[2] == 32) p->scratch_short = POD_OPENING;
  } else if (clock_runs && p->timer >= ScaleByDifficulty(p->scratch_int[1], 2)) {
    p->timer = 0;
    p->scratch_short = POD_OPENING;
    if (p->scratch_int[1] > 96) p->scratch_int[1] -= 8;
  }
  // One step a frame (a step it enters runs from the next frame), but the
  // opening follows the trigger at once.
  if (p->scratch_short == POD_OPENING) {
    p->timer = 0;
    p->scratch_real[0] = TurnToward(p->scratch_real[1], p->scratch_real[0], 8.0);
    // Opening turns 8 steps a frame and starts the fire count from 0 only on the frame the open
    // angle is reached exactly.
    if (p->scratch_real[0] == p->scratch_real[1]) {
      p->scratch_short = POD_FIRING;
      p->scratch_int[0] = 0;
    }
  } else if (p->scratch_short == POD_FIRING) {
    PodFiring(p, owner, s);
  } else if (p->scratch_short == POD_CLOSING) {
    p->timer = 0;
    // Clearing the barrage mark here is what lets RunPhase leave phase 13.
    p->scratch_int[2] = 0;
    p->scratch_real[0] = TurnToward(256.0, p->scratch_real[0], 8.0);
    if (p->scratch_real[0] == 256.0) p->scratch_short = POD_SHUT;
  }
}

void UpdatePlate(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwnerEased(p, 3);
  ApplyPartSwayAndRecoil(0, p);
  p->draw_angle = TurnToward(owner->draw_angle, p->draw_angle, 1.6);
  // The plate slides to offset 32 while the body hovers and to 0 during dives, at 3.2 a frame,
  // which takes 10 frames; its 1.6 turn rate makes it lag the body's tilt.
  p->offset_y = Approach(p->offset_y, 3.2, owner->phase > 0 ? 0.0 : 32.0);
}

// One of the turret's lasers: the thin aiming beam (param 0) or the wide one.
void TurretLaser(EnemyPart* p, int param) {
  EnemyBullet* b =
      SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
  // When no bullet can be spawned, no beam is drawn or attached for that step.
  if (b) AttachBulletToPart(b, p, param, 60.0, 0.0, 0);
}

void UpdateTurret(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_int[0] = 0;
    p->scratch_real[0] = 0.0;
    p->scratch_real[1] = 0.0;
    return;
  }
  PlacePartOnOwner(p);
  const short t = GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY());
  // scratch_int[0] counts charge frames from the 1 set by RunPhase; every third count advances the
  // frame, so frames 5 to 8 take counts 3, 6 and 9.
  if (p->scratch_int[0] > 0 && p->frame < 8) {  // charging
    p->scratch_int[0] += 1;
    if (p->scratch_int[0] % 3 == 0) p->frame += 1;
    // Setting 312 here starts the beam on the same frame, because the check just below sees it at
    // once.
    if (p->frame == 8) p->scratch_short = 312;
  }
  if (p->scratch_short > 0) {
    if (p->scratch_short == 312) {
      RequestSound(SE_ENEMY_CHARGE);
      TurretLaser(p, 0);
    }
    // After 132 frames of tracking with the thin beam, the wide beam fires and sweeps toward the
    // side the player is on. Its speed eases toward ±8 by 0.1 a frame through the Approach call
    // below, which takes 80 frames.
    if (p->scratch_short == 180) {
      const double d = SubtractAnglesReal(t, p->aim_angle);
      p->scratch_real[1] = d > 0.0 ? 8.0 : -8.0;
      p->scratch_real[0] = 0.0;
      RequestSound(SE_ENEMY_BEAM2);
      TurretLaser(p, 48);
    }
    p->scratch_short -= 1;
    if (p->scratch_short > 180)
      p->aim_angle = TurnToward(t, p->aim_angle, 0.8);
    else
      p->aim_angle = WrapAngleReal(p->aim_angle + p->scratch_real[0]);
    // When the countdown reaches 0, the charge mark is cleared; this ends phase 3 in RunPhase and
    // lets the cooldown branch run.
    if (p->scratch_short == 0) p->scratch_int[0] = 0;
  } else if (p->scratch_int[0] == 0 && p->frame > 5) {  // cooling down
    if (p->age % 3 == 0) p->frame -= 1;
    p->aim_angle = WrapAngleReal(p->aim_angle + p->scratch_real[0]);
    p->scratch_real[0] = Approach(p->scratch_real[0], 8.0, 0.0);
  }
  p->scratch_real[0] = Approach(p->scratch_real[0], 0.1, p->scratch_real[1]);
  // At rest on frame 5, the turret snaps straight to the aim point.
  if (p->frame == 5) p->aim_angle = t;
  p->draw_angle = p->aim_angle;
}

}  // namespace

void UpdateStage406EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); return;
    case ENEMY_STATE_ACTIVE:
      ActiveBody(e);
      // Each frame the live hp is added to g_boss_hp, the counterpart of the BOSS_HP added to
      // g_boss_hp_total.
      g_boss_hp += e->hp;
      return;
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(0, 0, e->x, e->y, EFFECT_LAYER_MIDDLE);
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      return;
    case ENEMY_STATE_DYING: DyingBody(e); return;
    default: return;
  }
}

void UpdateStage406PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_DYING) {
    // The return comes before the role switch, so a dying part is never updated again, whether it
    // is freed or not.
    if (p->frame < TURRET) p->state = PART_STATE_FREE;  // the turret stays with the body
    return;
  }
  if (p->state != PART_STATE_NEW && p->state != PART_STATE_ACTIVE) return;
  switch (p->frame) {
    case GUN_RIGHT:
    case GUN_LEFT: UpdateGun(p, owner); break;
    case POD_RIGHT:
    case POD_LEFT: UpdatePod(p, owner); break;
    case LOWER_PLATE: UpdatePlate(p, owner); break;
    default: UpdateTurret(p); break;
  }
}

void FlyBurstingMissile(Missile* m, short flash_effect, int box) {
  m->vx = m->speed * CosAt(m->angle);
  m->vy = m->speed * SinAt(m->angle);
  const double nx = m->x + m->vx, ny = m->y + m->vy;
  // The picture steps every 4 frames through 0, 1, 2 and 3, then loops between 2 and 3.
  if (m->age % 4 == 0) {
    m->frame += 1;
    if (m->frame > 3) m->frame = 2;
  }
  // The burst count starts after the 12 cruise frames, so a missile lives 12 + burst + 1 frames,
  // and the flash comes 18 frames before the count passes burst.
  const int burst = ScaleByDifficulty(80, 2);
  if (m->phase == 0) {
    m->counter += 1;
    if (m->counter == 12) {
      m->phase = 1;
      m->counter = 0;
    }
  } else {
    m->speed = Approach(m->speed, 0.5, m->scratch_real[1]);
    m->counter += 1;
    if (m->counter == burst - 18)
      SpawnEffect(nx, ny, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, flash_effect, 0);
    if (m->counter > burst) m->state = MISSILE_STATE_DESTROYED;
  }
  short dir = (short)(int)m->angle;
  // COLLIDE_REBOUND may change dir, but dir is never written back, so m->angle stays unchanged and
  // only the speed is zeroed.
  if (MoveWithCollision(&m->x, &m->y, &dir, box, box, box, 1, COLLIDE_REBOUND, nx, ny, 32.0) !=
      TERRAIN_HIT_NONE)
    m->speed = 0.0;  // it stays where it touched; its angle does not change
}

// Kind 8 of stages 406 and 412: flies out, slows down and bursts into an
// aimed shot unless it was shot down.
void UpdateStage406MissileKind8(Missile* m) {
  switch (m->state) {
    case MISSILE_STATE_NEW:
      m->size = 32.0;
      m->state = MISSILE_STATE_FLYING;
      m->offscreen_margin = 256.0;
      m->hp = 200;
      m->vx = 0.0;
      m->vy = 0.0;
      m->contact_damage = 120;
      m->hit_radius[0] = 14;
      m->hit_dx[0] = 0;
      m->hit_dy[0] = 0;
      m->hit_radius[1] = -1;
      // Launch speed comes from the size of param (param 3 gives 6.0), and the slowed speed is one
      // eighth of it (0.75).
      m->speed = std::abs(m->param) * 1.5 + 1.5;
      m->scratch_real[1] = m->speed * 0.125;
      m->frame = 0;
      m->counter = 0;
      m->draw_angle = 0;
      m->hits_terrain = 0;
      RequestSound(SE_MISSILE);
      return;
    case MISSILE_STATE_FLYING: FlyBurstingMissile(m, EFFECT_STAGE_A, 3); return;
    case MISSILE_STATE_DESTROYED: {
      // hp above 0 means the missile reached its burst rather than being worn down, so only then
      // does it fire the aimed shot.
      if (m->hp > 0)
        SpawnEnemyBullet(BULLET_KIND_AREA_A, 1, 0, 0, 0, m->x, m->y, 6.4,
                         GetAngleTo(m->x, m->y, AreaAimX(), AreaAimY()), 256.0, 0.0);
      const int r = GameRand() % 1024;
      SpawnEffect(m->x, m->y, (short)r, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_AREA_C, 0);
      RequestSound(SE_ENEMY_DEATH2);
      m->state = MISSILE_STATE_FREE;
      return;
    }
    default: return;
  }
}
