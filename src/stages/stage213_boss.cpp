// Stage 213: the hovering machine. It drifts sideways to stay above the
// player while bobbing, carries two thruster glows, a hatch that releases
// walkers, a front turret that fires fans of large shots (HARD and INSANE),
// two side cannons whose shot stops, turns toward the player once and
// speeds off, and two jointed arms that swing out and fire from their claws.
// Only the machine's own three circles take damage.
//
// Part words: scratch_short is a part's busy flag (the body sets 1 to start
// an attack). Arms keep side, place along the arm, countdown and frames held
// in scratch_int[0..3], and rest, extended, current and target angles
// (relative to the body) in scratch_real[0..3].
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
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

namespace {

// Area flag checked on the body's first frame: when it is already set, StartBody frees the body
// before any part is made.
constexpr int BEATEN_FLAG = 8;
constexpr int BODY_HP = 14400;
constexpr int WALKER_CODE = 69;  // a standard walking enemy (kind 5) in band 1
constexpr int WALKER_KIND = 5;

// Back-list slots. Each arm takes five consecutive slots from its root: left 5 to 9, right 10 to
// 14.
enum Stage213BackPart {
  LEFT_CANNON = 3,
  RIGHT_CANNON = 4,
  HATCH = 2,
  LEFT_ARM_ROOT = 5,
  RIGHT_ARM_ROOT = 10,
};
constexpr int TURRET = 0;  // front list

// A missing part counts as idle, so a lost turret or hatch never holds the drift still.
int Busy(const EnemyPart* p) { return p ? p->scratch_short : 0; }

void SetBusy(EnemyPart* p) {
  if (p) p->scratch_short = 1;
}

// Stops at the first part that cannot be added, and later entries are never made. The last value
// of each entry becomes the part's frame, which UpdateStage213PartKind30 uses to pick a routine: 0
// picks Glow, 2 Turret, 6 Hatch and 10 SideCannon.
bool SpawnParts(Enemy* e) {
  struct Entry {
    int index, kind;
    double ox, oy;
    int angle, frame;
  };
  static const Entry kBack[] = {
      {0, 30, -127, 75, 64, 0},  {1, 30, 127, 75, 960, 0}, {2, 30, 0, 123, 0, 6},
      {3, 30, -80, 32, 512, 10}, {4, 30, 80, 32, 0, 10},
  };
  for (const Entry& p : kBack)
    if (!AddBackPart(e, p.index, p.kind, p.ox, p.oy, p.angle, nullptr, p.frame)) return false;
  // the arms: a root on the body, three segments and a claw each on the one before
  for (int side = 0; side < 2; ++side) {
    const int first = side == 0 ? LEFT_ARM_ROOT : RIGHT_ARM_ROOT;
    const int angle = side == 0 ? 576 : 960;
    EnemyPart* prev = AddBackPart(e, first, 32, side == 0 ? -136 : 136, 32, angle, nullptr, 0);
    if (!prev) return false;
    for (int i = 1; i <= 4; ++i) {
      // Each segment sits 38 px along the one before it. Only the fifth, with i == 4, gets frame
      // 1, and UpdateStage213PartKind32 lets only that claw fire.
      prev = AddBackPart(e, first + i, 32, 38, 0, angle, prev, i == 4 ? 1 : 0);
      if (!prev) return false;
    }
  }
  return AddFrontPartUnwrapped(e, TURRET, 30, 0, 10, 256, nullptr, 2) != nullptr;
}

void StartBody(Enemy* e) {
  if (FreeIfFlagSet(e, BEATEN_FLAG)) return;
  ActivateBossBody(e, 160.0, BODY_HP);
  SetEnemyCircle(e, 0, 128, 0, 0);
  SetEnemyCircle(e, 1, 40, -113, 44);
  SetEnemyCircle(e, 2, 40, 113, 44);
  e->speed = 0;
  e->half_width = 192;
  e->height_up = 64;
  e->height_down = 64;
  e->airborne = 1;
  // A part that cannot be had frees the body, but it still counts as the
  // boss: freed, it lowers the boss counter and the gate opens.
  SpawnParts(e);
  g_boss_hp_total += BODY_HP;
  StartBossFight(e);
  e->timer_a = (13 - g_difficulty) * 48;
  e->timer_b = 0;
}

void Drift(Enemy* e) {
  // Target x is the player aim point, kept at least 384 px inside both camera limits.
  double l = AreaAimX();
  if (l < g_camera.limit_left + 384) l = g_camera.limit_left + 384;
  if (l > g_camera.limit_right - 384) l = g_camera.limit_right - 384;
  double u = 0;
  // Sideways chase only while neither the turret nor the hatch is busy. The top speed is 6.4, cut
  // in proportion inside 256 px: a gap of 128 gives 3.2.
  if (Busy(FrontPart(e, TURRET)) + Busy(BackPart(e, HATCH)) == 0) {
    if (e->x < l) u = 6.4;
    else if (e->x > l) u = -6.4;
    const double gap = std::fabs(e->x - l);
    if (gap < 256) u = u * gap / 256;
  }
  e->heading = TurnToward(u * 6, e->heading, 0.8);
  e->draw_angle = (int16_t)TruncToIntSaturated(e->heading);
  e->vx = Approach(e->vx, 0.1, u);
  // Speeding up eases in by 0.1 a frame, but slowing down takes effect at once. When u is smaller
  // in size with the same sign, or zero, vx jumps straight to u.
  if (u * e->vx >= 0 && std::fabs(u) < std::fabs(e->vx)) e->vx = u;
  // Vertical bob: the sine index moves 4 steps a frame, with a peak vertical speed of 0.4.
  e->vy = g_sin_table[(g_frame_count * 4) % ANGLE_STEPS] * 0.4;
  e->x += e->vx;
  e->y += e->vy;
  // Timer_b grows by 2 per trigger until it reaches 9, then by 1: 2, 4, 6, 8, 9, 10 and so on. So
  // the factor drops from 48 to 40 after the second trigger and to 32 after the fourth.
  if (e->awake_timer >= e->timer_a) {
    e->awake_timer = 0;
    SetBusy(BackPart(e, LEFT_CANNON));
    SetBusy(BackPart(e, RIGHT_CANNON));
    SetBusy(BackPart(e, LEFT_ARM_ROOT));
    SetBusy(BackPart(e, RIGHT_ARM_ROOT));
    e->timer_b += 1;
    if (e->timer_b < 9) e->timer_b += 1;
    if (e->timer_b >= 8) e->timer_a = (13 - g_difficulty) * 32;
    else if (e->timer_b >= 4) e->timer_a = (13 - g_difficulty) * 40;
  }
}

// --- parts of kind 30 --------------------------------------------------------

void Glow(EnemyPart* p, Enemy* body) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->blend = DRAW_BLEND_ADD;
    p->alpha = 255;
    p->scale_pct = 200.0;
    p->brightness_override = 255;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  // Follows the body's tilt plus the glow's own mounting angle.
  p->draw_angle = WrapAngleReal(body->draw_angle + p->aim_angle);
  // Toggles between 0 and 1 every two frames, which keeps the frame below 2 so the dispatcher
  // stays on Glow.
  p->frame = (g_frame_count / 2) % 2;
}

void Turret(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->timer = ScaleByDifficulty(480, 2);
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  // Muzzle point, 32 px ahead along the turret's aim.
  const double mx = RotateOffsetX(p->x, 32, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 32, 0, p->aim_angle);
  // the player's head, with the crouch, as a 16-bit sum
  const int16_t head_y = (int16_t)TruncToIntSaturated(g_player.y + g_player.hit_offset_y[2] +
                                             g_player.crouch * 30 / 32);
  const double a = GetAngleTo(mx, my, AreaAimX(), head_y);
  if (g_player.death_counter != 0 || g_difficulty <= DIFFICULTY_NORMAL) p->timer -= 1;
  // A fan can start only on HARD and above. It resets the count and the hold, and sets the first
  // spread to 144.
  if (g_difficulty >= DIFFICULTY_HARD && p->timer >= ScaleByDifficulty(960, 2)) {
    p->timer = 0;
    p->scratch_short = 1;
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 144;
    p->scratch_int[2] = 0;
  }
  int& count = p->scratch_int[0];
  int& spread = p->scratch_int[1];
  int& hold = p->scratch_int[2];
  if (p->scratch_short == 0) {
    hold += 1;
    // Idle: after 8 frames the frame closes by one every third count, but never below 2, so it
    // stays in the turret's band.
    if (hold >= 8 && p->frame > 2) {
      count += 1;
      if (count % 3 == 0) p->frame -= 1;
    }
    // Tracks the player only while idle. During a fan the aim is frozen.
    p->aim_angle = TurnToward(a, p->aim_angle, 4.4);
  } else {
    count += 1;
    // Opens up to frame 5, one step every third count, and only then starts the hold.
    if (p->frame < 5) {
      if (count % 3 == 0) p->frame += 1;
    } else {
      hold += 1;
    }
    int period = ScaleByDifficulty(32, 2);
    // Keeps the modulo divisor at least 1.
    if (period < 1) period = 1;
    // Each volley fires three big shots: one straight ahead at size 64 and two at plus and minus
    // spread. Spread goes 144, 96, 48, then 0, which ends the fan after three volleys.
    if (hold >= 8 && count % period == 0) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1,
                       WrapAngleReal(p->aim_angle + spread), 96.0, 0);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1,
                       WrapAngleReal(p->aim_angle - spread), 96.0, 0);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1, p->aim_angle, 64.0, 0);
      spread -= 48;
      if (spread < 48) {
        p->scratch_short = 0;
        count = hold = 0;
      }
    }
  }
  p->draw_angle = p->aim_angle;
}

void Hatch(EnemyPart* p, Enemy* body) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  p->draw_angle = body->draw_angle;
  // While a release is running, the timer is still lowered, but it cannot restart the release.
  if (g_player.death_counter != 0 || g_enemy_census[WALKER_KIND].previous >= 4) {
    p->timer -= 1;  // held while four walkers are out
  } else if (p->timer >= ScaleByDifficulty(g_difficulty <= DIFFICULTY_NORMAL ? 160 : 320, 2)) {
    p->timer = 0;
    p->scratch_short = 1;
    p->scratch_int[0] = p->scratch_int[2] = 0;
  }
  int& count = p->scratch_int[0];
  int& hold = p->scratch_int[2];
  if (p->scratch_short == 0) {
    hold += 1;
    // Closes toward frame 6, the lowest hatch frame.
    if (hold >= 8 && p->frame > 6) {
      count += 1;
      if (count % 3 == 0) p->frame -= 1;
    }
    return;
  }
  count += 1;
  // Opens one frame every third count up to 9, still inside the hatch band of 6 to 9.
  if (p->frame < 9) {
    if (count % 3 == 0) p->frame += 1;
    return;
  }
  hold += 1;
  // After the hold, one walker is released at the hatch and the hatch starts closing.
  if (hold >= ScaleByDifficulty(32, 2)) {
    SpawnEnemy(WALKER_CODE, 0, p->x, p->y, 0, body->cell_x, body->cell_y, 0, 0);
    p->scratch_short = 0;
    count = hold = 0;
  }
}

void SideCannon(EnemyPart* p, Enemy* body) {
  const bool left = p->list_index == LEFT_CANNON;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->scratch_int[0] = 0;
    // Extended offsets are in [0] and [1], retracted offsets in [2] and [3]. Both y values are
    // -32, so arrival is tested on x alone.
    p->scratch_real[0] = left ? -112 : 112;
    p->scratch_real[1] = -32;
    p->scratch_real[2] = left ? -80 : 80;
    p->scratch_real[3] = -32;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  const double mx = RotateOffsetX(p->x, 48, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 48, 0, p->aim_angle);
  // Rest direction: the body's angle, with 512 added for the left cannon.
  const double w = body->draw_angle + (left ? 512 : 0);
  int& slide = p->scratch_int[0];
  if (slide == 2) {
    // retracting (a new trigger waits until it is in)
    p->offset_x = Approach(p->offset_x, 2, p->scratch_real[2]);
    p->offset_y = Approach(p->offset_y, 2, p->scratch_real[3]);
    if (p->offset_x == p->scratch_real[2]) slide = 0;
  } else if (p->scratch_short != 0) {
    // The timer is held at zero while the attack runs.
    p->timer = 0;
    if (slide == 0) {
      p->offset_x = Approach(p->offset_x, 2, p->scratch_real[0]);
      p->offset_y = Approach(p->offset_y, 2, p->scratch_real[1]);
      if (p->offset_x == p->scratch_real[0]) slide = 1;
    }
    if (slide == 1) {  // the frames out count from the frame it gets there
      // Scratch_short starts at 1 from the body and counts once the cannon is fully out. One shot
      // fires when it reaches 64, and retraction begins at 80.
      p->scratch_short += 1;
      if (p->scratch_short == 64) {
        SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 0, 0, 0, mx, my, 3.8, p->aim_angle, 64.0, 0);
        p->recoil = 24;
      }
      if (p->scratch_short >= 80) {
        p->scratch_short = 0;
        slide = 2;
      }
    }
  }
  // Turns up to 6.4 per frame toward the rest direction. There is no player aim here; the shot
  // itself does the aiming.
  p->aim_angle = TurnToward(w, p->aim_angle, 6.4);
  p->draw_angle = p->aim_angle;
}

}  // namespace

void UpdateStage213EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartBody(e); break;
    case ENEMY_STATE_ACTIVE:
      Drift(e);
      // Adds this body's hp to the frame's boss total, which is shown against g_boss_hp_total.
      g_boss_hp += e->hp;
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(0, 0, e->x, e->y, EFFECT_LAYER_MIDDLE);
      KnockDownBossBody(e);
      break;
    case ENEMY_STATE_DYING: CrashBossBody(e); break;
    default: break;
  }
}

void UpdateStage213PartKind30(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  if (p->state >= PART_STATE_DYING) {
    // Only side cannons, at frame 10 and above, leave an explosion.
    if (p->frame >= 10) SpawnExplosionTiny(p->x, p->y, EFFECT_LAYER_BACK);
    p->state = PART_STATE_FREE;
    return;
  }
  // Frame bands choose the routine. Each routine keeps its frame inside its own band.
  if (p->frame < 2) Glow(p, body);
  else if (p->frame < 6) Turret(p);
  else if (p->frame < 10) Hatch(p, body);
  else SideCannon(p, body);
}

void UpdateStage213PartKind32(EnemyPart* p) {
  Enemy* body = p->owner;
  if (!body) return;
  if (p->state >= PART_STATE_DYING) {
    SpawnExplosionTiny(p->x, p->y, EFFECT_LAYER_BACK);
    p->state = PART_STATE_FREE;
    return;
  }
  int& side = p->scratch_int[0];
  int& countdown = p->scratch_int[2];
  int& held = p->scratch_int[3];
  double& rest = p->scratch_real[0];
  double& out = p->scratch_real[1];
  double& current = p->scratch_real[2];
  double& target = p->scratch_real[3];
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 48.0;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
    p->hp = p->max_hp = -1;  // shots on the arms do nothing
    SetPartCircle(p, 0, 15, 20, 0);
    const double a = p->aim_angle;
    // Side is -1 for the left arm and 1 for the right. j runs from 1 at the root to 5 at the claw.
    side = p->list_index >= RIGHT_ARM_ROOT ? 1 : -1;
    const int j = p->list_index >= RIGHT_ARM_ROOT ? p->list_index - 9 : p->list_index - 4;
    p->scratch_int[1] = j;
    // Angles relative to the body. For the left claw, mounted at 576 with j of 5: rest is 576 -
    // 480 = 96 and out is 576 - 80 = 496.
    rest = WrapAngleReal(a + side * 96 * j);
    out = WrapAngleReal(a + side * 16 * j);
    current = target = rest;
    countdown = 32;
    held = 0;
    p->scratch_short = 0;
    return;
  }
  if (!p->parent) {
    PlacePartOnOwner(p);
    // Root: while busy, the countdown runs, and at zero the target flips between rest and out.
    if (countdown > 0 && p->scratch_short == 1) {
      held = 0;
      countdown -= 1;
      if (countdown == 0) target = target != rest ? rest : out;
    } else {
      countdown = 0;
      current = TurnToward(target, current, 5.6);
      // Once the root sits on its target for 32 frames, the countdown is rearmed. Arriving back at
      // rest ends the busy state.
      if (current == target) held += 1;
      if (held >= 32) {
        countdown = 32;
        if (target == rest) p->scratch_short = 0;
      }
    }
  } else {
    const EnemyPart* up = p->parent;
    PlacePartOnParent(p);
    // A segment copies busy from its parent and picks rest or out to match the parent's current
    // target.
    p->scratch_short = up->scratch_short;
    if (up->scratch_real[3] == up->scratch_real[0]) target = rest;
    if (up->scratch_real[3] == up->scratch_real[1]) target = out;
    current = TurnToward(target, current, 5.6);
  }
  ApplyPartSwayAndRecoil(0, p);
  p->aim_angle = WrapAngleReal(body->draw_angle + current);
  // Only the claw fires, and only while busy and not bound for rest. Shots leave 42 px ahead at a
  // gap of ScaleByDifficulty(8, 2). Outside that window the timer is zeroed, so each window waits
  // a full gap before its first shot.
  if (p->frame == 1 && p->scratch_short == 1 && target != rest) {
    if (p->timer >= ScaleByDifficulty(8, 2)) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, RotateOffsetX(p->x, 42, 0, p->aim_angle),
                       RotateOffsetY(p->y, 42, 0, p->aim_angle), 3.2, p->aim_angle, 256.0, 0);
      p->recoil = 8;
      p->timer = 0;
    }
  } else {
    p->timer = 0;
  }
  p->draw_angle = p->aim_angle;
}

// Side-cannon shot: slows to a stop, turns toward the player once and
// speeds off at four times its start speed, trailing flames.
void UpdateStage213BulletKind20(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_GRENADE_LAUNCH, 12, 24.0, 90, true);
    // For a scaled speed of 3.8, accel becomes 15.2 and the start speed 1.9.
    b->speed = ScaleSpeedByDifficulty(b->speed, 2);
    b->accel = 4 * b->speed;
    b->speed /= 2;
    b->param = 0;
    return;
  }
  if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
    return;
  }
  if (b->state != BULLET_STATE_FLYING) return;
  // Moves with the speed of the previous frame before changing it.
  SetVelocityAlong(b, b->speed, b->move_angle);
  MoveBullet(b);
  // Accel / 128 is 0.11875 for 15.2. Speed 1.9 reaches 0 in 16 frames, then climbs to 15.2 over
  // 128 frames.
  const double step = b->accel / 128;
  if (b->param == 0) {
    b->speed = Approach(b->speed, step, 0);
    if (b->speed == 0) b->param = 1;
  } else {
    // Aims at the player on the first frame after stopping only. Param then stays 2, so the
    // heading is fixed.
    if (b->param == 1)
      b->move_angle = GetAngleTo(b->x, b->y, AreaAimX(), AreaAimY());
    b->speed = Approach(b->speed, step, b->accel);
    b->param = 2;
  }
  // A motionless trail bullet is left on every even age.
  if (b->age % 2 == 0) SpawnEnemyBullet(BULLET_KIND_STAGE_B, 1, 0, 0, 0, b->x, b->y, 0, 0, 256.0, 0);
}
