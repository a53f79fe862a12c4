// The pieces and weapons of the stage-315 war machine: its core (the only
// piece that can be destroyed), two swinging claws that also break blocks
// during the charge, the missile pod with its turret, and the arm made of a
// root, two pieces, a cannon, two claws and a fist; the cannon's exploding
// shot and the pod's homing missile.
//
// Part fields: scratch_short = command flag (the body writes 1, the part
// steps it on and writes 0 when done; the cannon keeps its laser countdown
// there instead). Swinging claws: scratch_int[0], [1] = swing ends, [2] =
// the end it heads for (0 or 1); scratch_real[0] = turn rate, [1], [2] =
// rest offset, [3] = bob phase. Pod and turret: scratch_int[0..2] = frame
// counters A, B, C; turret scratch_real[0] = turn rate, [1] = end angle, [2]
// = next firing angle. Arm root: scratch_int[0] = mode (1 charge, 2 fan,
// 3 laser, 4 exploding shot), [1] = closing counter. Arm pieces: scratch_real
// [0] = angle relative to the parent.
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
#include "stages/stage315_rig.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"

namespace {

// Updates the stage-315 machine's parts and two of its projectiles, one frame per call, through
// the part-kind entry points at the end, which pick a handler by the sub-kind kept in frame. The
// body and the parts talk through the command flag and the body's phase: the body raises a flag,
// the arm root, its claws and its cannon pass the root's flag from 2 to 3 to 4 in turn, and the
// root drops it and returns the body to phase 0 once its closing counter passes 16. The core feeds
// the boss gauge, and the front claw and the fist break blocks during the charge phase.
constexpr int CORE_HP = 18000;
// Kind code of the block enemies that the charge breaks; BreakBlocksAt skips every other kind.
constexpr int BLOCK_KIND = 31;
// Contact damage the fist deals only in the charge phase, and only while the arm root stands at
// offset_x -32 or further forward; on every other frame it is 0.
constexpr int FIST_CHARGE_DAMAGE = 120;

// Sub-kinds as kept in a part's frame. Values repeat across groups because each group is read only
// by its own part kind: core and claws by kind 30, pod and turret by kind 31, the arm pieces by
// kind 32.
enum Stage315Sub {
  SUB_CORE = 0,
  SUB_FRONT_CLAW = 4,
  SUB_REAR_CLAW = 5,
  SUB_POD = 0,
  SUB_TURRET = 4,
  SUB_ARM_ROOT = 0,
  SUB_ARM_PIECE = 1,
  SUB_FAN = 2,
  SUB_LASER = 3,
  SUB_EXPLODING = 4,
  SUB_ARM_PIECE_B = 5,
  SUB_UPPER_CLAW = 6,
  SUB_LOWER_CLAW = 7,
};

// Makes a part that collides with the player and with shots but, with hp -1 as the closed core
// uses, takes no damage.
void MakeArmoured(EnemyPart* p) {
  p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  p->separate_target = 1;
  p->hp = p->max_hp = -1;
}

// Tests one circle against every standing block of the front band; a touched
// block breaks with a short shake.
void BreakBlocksAt(double x, double y, int radius) {
  // Only the foreground band's slots are searched, from its first index up to its current end.
  const int end = g_enemy_band_ends[ENEMY_BAND_FOREGROUND];
  for (int s = ENEMY_BAND_FIRST[ENEMY_BAND_FOREGROUND]; s < end; ++s) {
    Enemy* block = &g_enemies[s];
    if (block->kind != BLOCK_KIND || block->state != ENEMY_STATE_ACTIVE) continue;
    // Collision is switched on just for the test; afterwards the block is left with none, whatever
    // mode it had before.
    block->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    // a negative radius counts circles off screen too
    if (TestCircleVsEnemy(-radius, nullptr, HIT_MODE_CONTACT, nullptr, nullptr, nullptr, x, y,
                          block) != HIT_MISS) {
      block->state = ENEMY_STATE_KILLED;
      // The shake is requested once per broken block, so several blocks in one frame request it
      // several times.
      ShakeView(16);
    }
    block->collision_mode = COLLISION_NONE;
  }
}

// --- core and lower claws ----------------------------------------------------

void Core(EnemyPart* p, Enemy* body) {
  // On its first frame the core only registers its full CORE_HP in the gauge total and waits
  // closed, at hp -1.
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
    p->max_hp = CORE_HP;
    p->hp = -1;  // closed: it cannot be hurt yet
    SetPartCircle(p, 0, 50, 37, 0);
    p->size = 64.0;
    g_boss_hp_total += CORE_HP;
    return;
  }
  if (p->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(p);
    p->center_dy = body->center_dy;
    p->draw_angle = body->draw_angle;
    // Opening starts only once the body's phase is not negative and takes one cell every fourth
    // age, so from cell 0 the core is open within 9 to 12 frames; only then does it get real hit
    // points.
    if (body->phase >= 0 && p->frame < 3 && p->age % 4 == 0) {
      p->frame += 1;
      if (p->frame == 3) p->hp = CORE_HP;  // open
    }
    // The gauge receives the core's current hp each frame, which is -1 until it opens.
    g_boss_hp += p->hp;
  } else if (p->state == PART_STATE_DYING) {
    // Dying: one huge blast, the body is killed, and the core's slot is freed in the same frame.
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, p->x, p->y);
    // a core caught by the body's own death must not restart it
    if (body->state < ENEMY_STATE_KILLED) body->state = ENEMY_STATE_KILLED;
    p->state = PART_STATE_FREE;
  }
}

// Sets a claw's hit circles and swing. The front claw swings between angles 0 and 32, starting at
// 16 and heading for 32; the rear claw swings between 1008 and 16, starting at 0 and heading for
// 1008. Both keep their spawn offset as the rest point of their bob.
void StartClaw(EnemyPart* p) {
  p->state = PART_STATE_ACTIVE;
  MakeArmoured(p);
  if (p->frame == SUB_FRONT_CLAW) {
    SetPartCircle(p, 0, 20, 1, 6);
    SetPartCircle(p, 1, 18, 1, 39);
    SetPartCircle(p, 2, 18, 2, 69);
    SetPartCircle(p, 3, 16, 6, 101);
    SetPartCircle(p, 4, 9, 10, 132);
    p->size = 224.0;
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 32;
    p->scratch_int[2] = 1;
    p->draw_angle = 16;
  } else {
    SetPartCircle(p, 0, 58, 47, 52);
    SetPartCircle(p, 1, 20, 39, 129);
    SetPartCircle(p, 2, 11, 48, 157);
    p->size = 288.0;
    p->scratch_int[0] = 1008;
    p->scratch_int[1] = 16;
    p->scratch_int[2] = 0;
    p->draw_angle = 0;
  }
  // At 0.4 per frame the front claw needs 40 frames for its first half swing and 80 for each full
  // swing of 32 after it.
  p->scratch_real[0] = 0.4;
  p->scratch_real[1] = p->offset_x;
  p->scratch_real[2] = p->offset_y;
  p->scratch_real[3] = 0;
}

void Claw(EnemyPart* p, Enemy* body) {
  if (p->state == PART_STATE_NEW) {
    StartClaw(p);
    return;
  }
  PlacePartOnOwner(p);
  if (p->state != PART_STATE_ACTIVE) return;  // a dying body's claws only follow it
  // The target end flips only when the turn lands exactly on it, so the claw goes back and forth
  // between the two ends.
  const int side = p->scratch_int[2] != 0 ? 1 : 0;
  const double end = p->scratch_int[side];
  p->draw_angle = TurnToward(end, p->draw_angle, p->scratch_real[0]);
  if (p->draw_angle == end) p->scratch_int[2] = 1 - side;
  // The bob phase gains 8 of the 1024-unit circle per frame, one full bob every 128 frames,
  // tracing an ellipse of 2 by 5 pixels about the rest point.
  p->scratch_real[3] = WrapAngleReal(p->scratch_real[3] + 8);
  const double phase = p->scratch_real[3];
  p->offset_x = p->scratch_real[1] + 2 * CosAt(phase);
  p->offset_y = p->scratch_real[2] + 5 * SinAt(phase);
  // Only the front claw goes on: it sets the body's vertical bob, which, as the sine of 1024 minus
  // the phase, runs opposite to the claw's own up-and-down, and in the charge phase it breaks
  // blocks.
  if (p->frame != SUB_FRONT_CLAW) return;
  body->center_dy = (int16_t)TruncToIntSaturated(6 * SinAt(WrapAngleReal(1024 - phase)));
  if (body->phase != STAGE315_PHASE_CHARGE) return;
  // Each circle is rotated with the claw's draw angle before the test; the first negative radius
  // ends the list.
  for (int i = 0; i < PART_CIRCLES && p->hit_radius[i] >= 0; ++i) {
    BreakBlocksAt(RotateOffsetX(p->x, p->hit_dx[i], p->hit_dy[i], p->draw_angle),
                  RotateOffsetY(p->y, p->hit_dx[i], p->hit_dy[i], p->draw_angle),
                  p->hit_radius[i]);
  }
}

// --- pod and turret ----------------------------------------------------------

// Opens (frame up every third counted frame up to `open`) while the flag is
// set, closes down to `closed` after; returns true once open.
bool OpenOrClose(EnemyPart* p, int closed, int open) {
  // scratch_int[0] counts opening frames and scratch_int[1] closing frames; each path clears the
  // other's counter so a new open or close starts from zero. The timer is held at 0 while opening,
  // so the caller's timer checks count from the frame the part is fully open. Example: the pod,
  // going from cell 0 to 3, needs 9 counted frames.
  if (p->scratch_short != 0) {
    p->scratch_int[1] = 0;
    if (p->frame < open) {
      p->scratch_int[0] += 1;
      if (p->scratch_int[0] % 3 == 0) p->frame += 1;
      p->timer = 0;
      return false;
    }
    return true;
  }
  p->scratch_int[0] = 0;
  if (p->frame > closed) {
    p->scratch_int[1] += 1;
    if (p->scratch_int[1] % 3 == 0) p->frame -= 1;
  }
  return false;
}

// Pod: no collision. Its spawn angle is moved into aim_angle and swing_angle and its draw angle
// reset to 0; it only opens, fires and closes on the body's command.
void Pod(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_NONE;
    p->aim_angle = p->draw_angle;
    p->swing_angle = (int16_t)TruncToIntSaturated(p->draw_angle);
    p->draw_angle = 0;
    p->scratch_int[0] = p->scratch_int[1] = p->scratch_int[2] = 0;
    return;
  }
  PlacePartOnOwnerEased(p, 2);
  // Bob of 8 pixels, one cycle every 128 frames like the claws.
  p->scratch_real[3] = WrapAngleReal(p->scratch_real[3] + 8);
  p->center_dy = (int16_t)TruncToIntSaturated(8 * SinAt(WrapAngleReal(1024 - p->scratch_real[3])));
  if (p->state != PART_STATE_ACTIVE) return;  // a dying body's pod only follows it
  if (!OpenOrClose(p, 0, 3)) return;
  // One volley per opening: five missiles at angles 512, 576, 640, 704 and 768, a fan over a
  // quarter turn, each from its own offset on the pod, shifted by the bob.
  if (p->timer == ScaleByDifficulty(16, 2)) {
    const double bob = p->center_dy;
    SpawnMissile(MISSILE_KIND_STAGE_A, 0, p->x - 11, p->y + bob - 48, 768);
    SpawnMissile(MISSILE_KIND_STAGE_A, 0, p->x - 50, p->y + bob - 9, 512);
    SpawnMissile(MISSILE_KIND_STAGE_A, 0, p->x - 24, p->y + bob - 43, 704);
    SpawnMissile(MISSILE_KIND_STAGE_A, 0, p->x - 44, p->y + bob - 22, 576);
    SpawnMissile(MISSILE_KIND_STAGE_A, 0, p->x - 36, p->y + bob - 34, 640);
  }
  // The flag drops once the timer reaches the later threshold; the following frames close the pod
  // through OpenOrClose.
  if (p->timer >= ScaleByDifficulty(32, 2)) p->scratch_short = 0;
}

// Turret: no collision; the end angle starts at 0 and the next firing angle at the spawn angle.
void Turret(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_NONE;
    p->scratch_real[0] = DivideByDifficulty(6.4, 1);
    p->scratch_real[1] = 0;
    p->scratch_real[2] = p->draw_angle;
    return;
  }
  // Any other state frees the turret at once, with no death effect.
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnParent(p);
  if (p->parent) p->center_dy = p->parent->center_dy;
  // While commanded but not yet fully open, the sweep is laid out from the current angle: volleys
  // start here and end a quarter turn (256) lower.
  if (p->scratch_short != 0 && p->frame < 7) {
    p->scratch_real[1] = WrapAngleReal(p->draw_angle - 256);
    p->scratch_real[2] = p->draw_angle;
  }
  if (!OpenOrClose(p, 4, 7)) return;
  // A volley fires on each frame the turret stands exactly on the next firing angle: four big
  // bullets a quarter turn apart, each starting 26 pixels out along its own direction.
  if (p->draw_angle == p->scratch_real[2]) {
    const int base = TruncToIntSaturated(p->draw_angle);
    const double cy = p->y + p->center_dy;
    for (int k = 0; k < 4; ++k) {
      const int a = WrapAngle((short)(base + 256 * k));
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, RotateOffsetX(p->x, 26, 0, a),
                       RotateOffsetY(cy, 26, 0, a), 5.6, a, 256.0, 0);
    }
    // Each volley moves the next firing angle 16 lower, so a sweep of 256 fires 17 volleys, one at
    // the start and one after each of 16 steps; the volley at the end angle clears the flag.
    p->scratch_real[2] = WrapAngleReal(p->draw_angle - 16);
    if (p->draw_angle == p->scratch_real[1]) p->scratch_short = 0;
  }
  // The turret turns only while commanded; with the flag down it keeps its angle while it closes.
  if (p->scratch_short != 0)
    p->draw_angle = TurnToward(p->scratch_real[2], p->draw_angle, p->scratch_real[0]);
}

// --- arm ---------------------------------------------------------------------

void ArmRoot(EnemyPart* p, Enemy* body) {
  // Root: armoured, with three circles along its length; mode and closing counter start at 0.
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    MakeArmoured(p);
    SetPartCircle(p, 0, 24, -50, 0);
    SetPartCircle(p, 1, 32, 0, 0);
    SetPartCircle(p, 2, 32, 32, 0);
    p->size = 96.0;
    p->scratch_real[3] = 0;
    p->scratch_int[0] = p->scratch_int[1] = 0;
    return;
  }
  PlacePartOnOwnerEased(p, 3);
  p->scratch_real[3] = WrapAngleReal(p->scratch_real[3] + 8);
  // A 10-pixel bob on the same 128-frame cycle.
  p->center_dy = (int16_t)TruncToIntSaturated(10 * SinAt(WrapAngleReal(1024 - p->scratch_real[3])));
  if (p->state != PART_STATE_ACTIVE) return;  // a dying body's root only follows it
  // With no command the root eases back to offset 0 at 4 pixels a frame.
  if (p->scratch_short == 0) {
    p->offset_x = Approach(p->offset_x, 4, 0);
    return;
  }
  // Charge mode: drawn back to +48 in body phases 3 and 4, thrust to -96 in the charge phase, and
  // the command ends when the body returns to phase 0. From +48 the thrust passes -32, where the
  // fist starts hurting, after 20 frames and ends after 36.
  if (p->scratch_int[0] == 1) {
    switch (body->phase) {
      case 3:
      case 4: p->offset_x = Approach(p->offset_x, 4, 48); break;
      case STAGE315_PHASE_CHARGE: p->offset_x = Approach(p->offset_x, 4, -96); break;
      case 0: p->scratch_short = 0; break;
      default: break;
    }
    return;
  }
  // The cannon modes act only in the cannon-ready phase. Flag 1 becomes 2 here, the claws make it
  // 3 once open, the cannon fires and makes it 4, and after 17 frames at 4 the command ends and
  // the body returns to phase 0. LaserCountdown holds the closing counter at 0 while the laser
  // runs.
  if (p->scratch_int[0] < 2 || body->phase != STAGE315_PHASE_CANNON_READY) return;
  if (p->scratch_short == 1) {
    p->scratch_short = 2;
    p->scratch_int[1] = 0;
  } else if (p->scratch_short == 4) {
    p->scratch_int[1] += 1;
    if (p->scratch_int[1] > 16) {
      p->scratch_short = 0;
      body->phase = 0;
    }
  }
}

void ArmClaw(EnemyPart* p, EnemyPart* root) {
  const int flag = PartCounter(root);
  const double open = p->frame == SUB_UPPER_CLAW ? 896 : 128;
  if (flag >= 2 && flag <= 4) {
    p->scratch_real[0] = TurnToward(open, p->scratch_real[0], 4.8);
    if (flag == 2 && p->scratch_real[0] == open) root->scratch_short = 3;
  } else {
    p->scratch_real[0] = TurnToward(0, p->scratch_real[0], 4.8);
  }
}

// Fires a fan at angle 512: one centre bullet plus a pair at each offset in the table, 12 units
// apart. Easy fires 7 bullets, normal 11 and any other difficulty 15, all at speed 4.8.
void FireFan(EnemyPart* p, double mx, double my) {
  static const int kEasy[] = {36, 24, 12};
  static const int kNormal[] = {60, 48, 36, 24, 12};
  static const int kHard[] = {84, 72, 60, 48, 36, 24, 12};
  const int* d = kHard;
  int n = 7;
  if (g_difficulty == DIFFICULTY_EASY) {
    d = kEasy;
    n = 3;
  } else if (g_difficulty == DIFFICULTY_NORMAL) {
    d = kNormal;
    n = 5;
  }
  for (int i = 0; i < n; ++i) {
    SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 4.8, 512 - d[i], 192.0, 0);
    SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 4.8, 512 + d[i], 192.0, 0);
  }
  SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 4.8, 512, 192.0, 0);
  p->recoil = 16.0;
}

// Spawns a laser at the cannon's aim angle and attaches it to the cannon so it moves with it; the
// callers pass 0 for the aiming beam and 48 for the thick one.
void FireLaser(EnemyPart* p, int param) {
  EnemyBullet* b =
      SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
  AttachBulletToPart(b, p, param, 52.0, 0.0, 0);
}

// The laser's countdown in the cannon's scratch_short: the thin aiming beam
// at its start, the thick beam later, then the body sweeps it vertically.
void LaserCountdown(EnemyPart* p, Enemy* body, EnemyPart* root) {
  // easy covers normal too: the longer countdown of 285 is used on easy and normal, and 190
  // otherwise.
  const bool easy = g_difficulty <= DIFFICULTY_NORMAL;
  if (p->scratch_short <= 0) {
    p->scratch_int[3] = 0;
    return;
  }
  // While counting, the cannon's timer and scratch_int[2] are held, and the root's closing counter
  // is held at 0 below, so the arm stays open until the countdown ends.
  p->timer = 0;
  p->scratch_int[2] = 40;
  // Worked on easy or normal: the aiming beam fires on the first counted frame (285), the thick
  // beam 125 frames later (160), the sweep starts 15 frames after that (145), and the flag reaches
  // 0 another 145 frames later. On hard: 190, 90, 75, then 75 frames.
  const int count = p->scratch_short;
  if (count == (easy ? 285 : 190)) {
    RequestSound(SE_ENEMY_CHARGE);
    FireLaser(p, 0);
  } else if (count == (easy ? 160 : 90)) {
    p->scratch_int[3] = 1;  // the aiming beam goes
    RequestSound(SE_ENEMY_BEAM2);
    FireLaser(p, 48);
    p->recoil = 16.0;
  } else if (count == (easy ? 145 : 75)) {
    body->phase = STAGE315_PHASE_SWEEP;
  }
  if (root) root->scratch_int[1] = 0;
  p->scratch_short = (int16_t)(count - 1);
}

void Cannon(EnemyPart* p, Enemy* body, EnemyPart* root) {
  // Body timer_a values 4, 5 and 6 select cells 2, 3 and 4, the fan, the laser and SUB_EXPLODING;
  // other values leave the cell as it is.
  if (body->timer_a >= 4 && body->timer_a <= 6) p->frame = body->timer_a - 2;
  const int flag = PartCounter(root);
  // The cannon slides out to 144 while the root has a command and timer_a is 4 or more, otherwise
  // back to 96, at 4 pixels a frame.
  p->offset_x = Approach(p->offset_x, 4, flag != 0 && body->timer_a >= 4 ? 144 : 96);
  // The muzzle is 41 pixels left of the cannon, at its bobbed height.
  const double mx = p->x - 41;
  const double my = p->y + p->center_dy;
  // Flag 3 lasts one frame, since the cannon raises it to 4 at once, so each opening fires one
  // weapon; the laser only starts its countdown here.
  if (flag == 3) {
    switch (p->frame) {
      case SUB_FAN: FireFan(p, mx, my); break;
      case SUB_LASER:
        p->scratch_short = g_difficulty <= DIFFICULTY_NORMAL ? 285 : 190;
        break;
      // Any other cell, SUB_EXPLODING included, fires one shot at angle 512 and recoils.
      default:
        SpawnEnemyBullet(BULLET_KIND_FIRST_STAGE, 1, 0, 0, 0, mx, my, 6.4, 512, 192.0, 0);
        p->recoil = 16.0;
        break;
    }
    root->scratch_short = 4;
  }
  LaserCountdown(p, body, root);
}

void ArmPiece(EnemyPart* p, Enemy* body) {
  // The root is found in the body's front list; without it the pieces only follow their parents.
  EnemyPart* root = FrontPart(body, STAGE315_ARM_ROOT);
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_NONE;
    p->scratch_real[0] = 0;
    if (p->frame == SUB_ARM_PIECE) p->size = 144.0;
    else if (p->frame >= SUB_FAN && p->frame <= SUB_EXPLODING) p->size = 64.0;
    else p->size = 96.0;
    if (p->frame >= SUB_FAN && p->frame <= SUB_EXPLODING) p->aim_angle = 512;
    return;
  }
  // Any state but active frees the piece at once.
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnParent(p);
  ApplyPartSwayAndRecoil(0, p);
  if (p->parent) {
    p->center_dy = p->parent->center_dy;
    // Each piece's angle is its parent's plus its own relative angle, so turns add up down the
    // chain. The claws change their relative angle after this step, so a change shows on the next
    // frame.
    p->draw_angle = WrapAngleReal(p->parent->draw_angle + p->scratch_real[0]);
  }
  if (!root) return;
  if (p->frame == SUB_UPPER_CLAW || p->frame == SUB_LOWER_CLAW) ArmClaw(p, root);
  else if (p->frame >= SUB_FAN && p->frame <= SUB_EXPLODING) Cannon(p, body, root);
}

// Fist: touches the player but cannot be hurt, draws at size 0 and starts harmless.
void Fist(EnemyPart* p, Enemy* body) {
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->collision_mode = COLLISION_CONTACT;
    p->separate_target = 1;
    p->hp = p->max_hp = -1;
    SetPartCircle(p, 0, 45, 0, 0);
    p->size = 0.0;
    p->contact_damage = 0;
    return;
  }
  // Any other state: a large blast, and the slot is freed.
  if (p->state != PART_STATE_ACTIVE) {
    SpawnExplosionLarge(0, 0, p->x, p->y, EFFECT_LAYER_MIDDLE);
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnParent(p);
  ApplyPartSwayAndRecoil(0, p);
  // Damage is cleared every frame and given back only while the charge holds the root at -32 or
  // beyond.
  p->contact_damage = 0;
  if (body->phase != STAGE315_PHASE_CHARGE) return;
  const EnemyPart* root = FrontPart(body, STAGE315_ARM_ROOT);
  if (root && root->offset_x <= -32) p->contact_damage = FIST_CHARGE_DAMAGE;
  // During the charge the fist breaks blocks with a 40-pixel circle, and so do the body's first
  // two circles, rotated with the body's angle.
  BreakBlocksAt(p->x, p->y, 40);
  for (int i = 0; i < 2; ++i) {
    BreakBlocksAt(RotateOffsetX(body->x, body->hit_dx[i], body->hit_dy[i], body->draw_angle),
                  RotateOffsetY(body->y, body->hit_dx[i], body->hit_dy[i], body->draw_angle),
                  body->hit_radius[i]);
  }
  if (p->x <= 192) {
    ShakeView(16);
    body->phase = STAGE315_PHASE_RETURN;  // the charge ends at the left wall
  }
}

}  // namespace

// Without an owner the part does nothing this frame.
void UpdateStage315PartKind30(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  // the core opens through cells 0..3; the claws are sub-kinds 4 and 5
  if (p->frame < SUB_FRONT_CLAW) Core(p, body);
  else Claw(p, body);
}

// Kind 31: pod or turret by sub-kind; neither reads the body, so no owner check is made.
void UpdateStage315PartKind31(EnemyPart* p) {
  if (p->frame >= SUB_TURRET) Turret(p);
  else Pod(p);
}

// Kind 32: cell 0 is the arm root and every other cell an arm piece; both need the body.
void UpdateStage315PartKind32(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  if (p->frame != SUB_ARM_ROOT) {
    ArmPiece(p, body);
    return;
  }
  ArmRoot(p, body);
}

// Kind 33: the fist, run only while it has an owner.
void UpdateStage315PartKind33(EnemyPart* p) {
  if (p->owner) Fist(p, p->owner);
}

// The cannon's exploding shot: speeds up over 25 frames and, the first
// time it ends, bursts into a blast and a ring of large bullets.
void UpdateStage315BulletKind20(EnemyBullet* b) {
  // New: the spawn speed becomes the top speed and the shot starts still, gaining a 25th of it per
  // frame. Example: speed 5 gives 0.2 a frame and full speed on the 25th frame.
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_ENEMY_SHOT2, 8, 48.0, b->damage, false);
    b->accel = b->speed / 25;
    b->limit = b->speed;
    b->speed = 0;
    b->vx = b->vy = 0;
    b->param = 0;
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    // Velocity is rebuilt from the move angle every frame as the speed rises.
    b->speed = Approach(b->speed, b->accel, b->limit);
    b->vx = CosAt(b->move_angle) * b->speed;
    b->vy = SinAt(b->move_angle) * b->speed;
    MoveBullet(b);
    AnimateFlight(b);
    return;
  }
  if (b->state != BULLET_STATE_VANISHING) return;
  // param marks the burst as done, so later vanishing frames only animate.
  if (b->param == 0) {
    const double x = b->x, y = b->y;
    SpawnEnemyBullet(BULLET_KIND_BLAST, 0, 0, 0, 0, x, y, 0, 0, 64.0, 0);
    const bool easy = g_difficulty == DIFFICULTY_EASY;
    // Easy steps by 128: 8 fast bullets at speed 5 and 8 slow ones at 2.5 halfway between them;
    // other difficulties step by 64 for 16 of each. Each starts 8 pixels out along its direction.
    const int step = easy ? 128 : 64;
    for (int a = 0; a < 1024; a += step) {
      const int b2 = a + step / 2;
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, RotateOffsetX(x, 8, 0, a),
                       RotateOffsetY(y, 8, 0, a), 5.0, a, 192.0, 0);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, RotateOffsetX(x, 8, 0, b2),
                       RotateOffsetY(y, 8, 0, b2), 2.5, b2, 192.0, 0);
    }
    b->param = 1;
  }
  AnimateVanish(b);
}

// The pod's homing missile: turns harder for its first 128 frames, then
// straightens out and speeds up.
void UpdateStage315MissileKind8(Missile* m) {
  // New: a missile spawned more than 160 pixels off screen is freed at once, with no sound.
  if (m->state == MISSILE_STATE_NEW) {
    m->size = 16.0;
    m->offscreen_margin = 160.0;
    if (IsOffScreen(m->x, m->y, 160.0, 1.0)) {
      m->state = MISSILE_STATE_FREE;  // refused
      return;
    }
    // Two 8-pixel circles, the second offset 8 in x.
    m->hp = 90;
    m->hit_radius[0] = 8;
    m->hit_dx[0] = 0;
    m->hit_dy[0] = 0;
    m->hit_radius[1] = 8;
    m->hit_dx[1] = 8;
    m->hit_dy[1] = 0;
    // scratch_real[0] is the turn rate, starting at 0; [1] a 160th of the top turn rate; [2] the
    // launch speed; [3] the top turn rate.
    m->speed = ScaleSpeedByDifficulty(3.6, 1);
    const double top = DivideByDifficulty(12.0, 2);
    m->scratch_real[0] = 0;
    m->scratch_real[1] = top / 160;
    m->scratch_real[2] = m->speed;
    m->scratch_real[3] = top;
    m->vx = m->vy = 0;
    m->state = MISSILE_STATE_FLYING;
    m->frame = 0;
    m->draw_angle = (int16_t)TruncToIntSaturated(m->angle);
    RequestSound(SE_MISSILE);
    return;
  }
  if (m->state == MISSILE_STATE_FLYING) {
    // Cells run 0 to 7 once, then loop 4 to 7, a step every third frame.
    if (m->age % 3 == 0) {
      m->frame += 1;
      if (m->frame > 7) m->frame = 4;
    }
    // For the first 128 frames the turn rate climbs by a 20th of the top per frame, reaching it in
    // 20 frames; after that it falls by a 160th per frame, reaching 0 after 160 frames.
    const bool early = m->age < 128;
    if (early) m->scratch_real[0] = Approach(m->scratch_real[0], 8 * m->scratch_real[1], m->scratch_real[3]);
    else m->scratch_real[0] = Approach(m->scratch_real[0], m->scratch_real[1], 0);
    SteerMissileTowardPlayer(m, m->scratch_real[0]);
    // Speed moves in steps of a 16th of the launch speed: held at the launch speed early, then
    // raised to 1.5 times it, which takes 8 frames.
    m->speed = Approach(m->speed, m->scratch_real[2] / 16,
                        early ? m->scratch_real[2] : 1.5 * m->scratch_real[2]);
    m->draw_angle = (int16_t)TruncToIntSaturated(m->angle);
    // Smoke every third frame, only while within 16 pixels of the screen, 16 pixels behind the
    // missile along its angle.
    if (!IsOffScreen(m->x, m->y, 16.0, 1.0) && m->age % 3 == 0) {
      SpawnEffect(RotateOffsetX(m->x, -16, 0, m->draw_angle),
                  RotateOffsetY(m->y, -16, 0, m->draw_angle), m->draw_angle, 0.0, 1.0,
                  EFFECT_LAYER_MIDDLE, EFFECT_MISSILE_SMOKE, 0);
    }
    return;
  }
  // Destroyed: a tiny blast and a sound, then the slot is freed.
  if (m->state == MISSILE_STATE_DESTROYED) {
    SpawnExplosionTiny(m->x, m->y, EFFECT_LAYER_MIDDLE);
    RequestSound(SE_ENEMY_DEATH2);
    m->state = MISSILE_STATE_FREE;
  }
}
