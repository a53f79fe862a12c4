// Stage 412: the hovering boss that follows the player sideways. Its cannon
// fires fans of heavy shots, its hatch lets out walkers, and its launchers
// and jointed arms take turns firing bursting missiles.
#include <cmath>

#include "core/balance.h"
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

namespace {

// Given both to the body and to g_boss_hp_total, the same pairing as in stage 406.
constexpr int BOSS_HP = 16000;
constexpr int AREA_FLAG = 4;

// Kind-30 part roles by spawn variant (the picture cells move within each).
enum { GLOW = 0, CANNON = 2, HATCH = 6, LAUNCHER = 10 };
// Back-list indexes the body reads.
enum { HATCH_INDEX = 2, LEFT_LAUNCHER = 3, RIGHT_LAUNCHER = 4, LEFT_HAND = 8, RIGHT_HAND = 12 };

bool Busy(const Enemy* e, bool back, int i) {
  const EnemyPart* p = back ? BackPart(e, i) : FrontPart(e, i);
  // scratch_short above 0 marks a part's attack in progress; a missing part counts as idle.
  return p && p->scratch_short > 0;
}

void Signal(const Enemy* e, int i) {
  // Writing 1 starts the count the launchers and hands run their missile schedules on.
  if (EnemyPart* p = BackPart(e, i)) p->scratch_short = 1;
}

void InitBody(Enemy* e) {
  if (FreeIfFlagSet(e, AREA_FLAG)) return;
  ActivateBossBody(e, 160.0, BOSS_HP);
  SetEnemyCircle(e, 0, 128, 0, 0);
  SetEnemyCircle(e, 1, 40, -113, 44);
  SetEnemyCircle(e, 2, 40, 113, 44);
  // Three circles are set, so -1 at index 3 ends the list.
  e->hit_radius[3] = -1;
  e->half_width = 192;
  e->height_up = 64;
  e->height_down = 64;
  // A part that cannot be had frees the body; the rest still goes on. Each
  // arm joint hangs on the one spawned just before it.
  AddBackPart(e, 0, 30, -127, 75, 64, nullptr, GLOW);
  AddBackPart(e, 1, 30, 127, 75, 960, nullptr, GLOW);
  AddBackPart(e, 2, 30, 0, 123, 0, nullptr, HATCH);
  AddBackPart(e, 3, 30, -60, 104, 320, nullptr, LAUNCHER);
  AddBackPart(e, 4, 30, 60, 104, 192, nullptr, LAUNCHER);
  // Left arm: joints at back indexes 5 to 7 (frame 0), each parented to the one before, then the
  // hand at 8 (frame 1). Kind 32 derives each joint's turn speed from these indexes: 1.6 * (index
  // - 4).
  EnemyPart* j = AddBackPart(e, 5, 32, -128, -32, 448, nullptr, 0);
  j = AddBackPart(e, 6, 32, 64, 0, 320, j, 0);
  j = AddBackPart(e, 7, 32, 64, 0, 192, j, 0);
  AddBackPart(e, 8, 32, 64, 0, 64, j, 1);
  // Right arm: joints at 9 to 11 (frame 2) and the hand at 12 (frame 3). The turn-speed multiplier
  // is index - 8, giving 1 to 4, the same as the left arm.
  j = AddBackPart(e, 9, 32, 128, -32, 64, nullptr, 2);
  j = AddBackPart(e, 10, 32, 64, 0, 192, j, 2);
  j = AddBackPart(e, 11, 32, 64, 0, 320, j, 2);
  AddBackPart(e, 12, 32, 64, 0, 448, j, 3);
  // Front index 0 is the cannon; while it fires, Busy(e, false, 0) stops the sideways chase.
  AddFrontPartUnwrapped(e, 0, 30, 0, 10, 256, nullptr, CANNON);
  g_boss_hp_total += BOSS_HP;
  e->anim_timer = 1;  // toggled before each attack: the launchers go first
  StartBossFight(e);
  // First attack interval: with g_difficulty 3 this is 48 * 10 = 480 frames.
  e->timer_a = 48 * (13 - g_difficulty);
  e->timer_b = 0;
}

void ActiveBody(Enemy* e) {
  double tx = AreaAimX();
  const double lo = g_camera.limit_left + 448.0, hi = g_camera.limit_right - 448.0;
  if (tx < lo) tx = lo;
  if (tx > hi) tx = hi;
  double u = 0.0;
  // The body stops chasing while the cannon fires or the hatch opens; otherwise it aims for 6.4,
  // scaled down within 256 units (128 away gives 3.2).
  if (!Busy(e, false, 0) && !Busy(e, true, HATCH_INDEX)) {
    if (tx < e->x) u = -6.4;
    else if (tx > e->x) u = 6.4;
    const double d = std::fabs(tx - e->x);
    if (d < 256.0) u *= d / 256.0;
  }
  // The tilt leans 6 steps per unit of target speed (38.4 at full), turning 0.8 a frame.
  e->heading = TurnToward(6.0 * u, e->heading, 0.8);
  e->draw_angle = (short)(int)e->heading;
  e->vx = Approach(e->vx, 0.1, u);
  // it speeds up gently but never runs past the target speed
  if (!((e->vx < 0.0 && u > 0.0) || (e->vx > 0.0 && u < 0.0)) && std::fabs(e->vx) > std::fabs(u))
    e->vx = u;
  // A bob of ±0.4 a frame repeats every 256 frames, since 4 * 256 = 1024.
  e->vy = 0.4 * SinAt((4 * g_frame_count) % 1024);
  e->x += e->vx;
  e->y += e->vy;

  // The signalled part becomes busy on this same frame, so the check below zeroes awake_timer at
  // once.
  if (e->awake_timer >= e->timer_a) {
    e->anim_timer = (e->anim_timer + 1) % 2;
    if (e->anim_timer == 0) {
      Signal(e, LEFT_LAUNCHER);
      Signal(e, RIGHT_LAUNCHER);
    } else {
      Signal(e, LEFT_HAND);
      Signal(e, RIGHT_HAND);
    }
    // timer_b rises 2 per attack up to 8, then 1. After the 2nd attack (4) the interval becomes 40
    // * (13 - g_difficulty); after the 4th (8) it becomes 32 * (13 - g_difficulty).
    e->timer_b += 1;
    if (e->timer_b < 9) e->timer_b += 1;
    if (e->timer_b >= 8) e->timer_a = 32 * (13 - g_difficulty);
    else if (e->timer_b >= 4) e->timer_a = 40 * (13 - g_difficulty);
  }
  if (Busy(e, true, LEFT_LAUNCHER) || Busy(e, true, RIGHT_LAUNCHER) || Busy(e, true, LEFT_HAND) ||
      Busy(e, true, RIGHT_HAND))
    e->awake_timer = 0;  // the interval counts from the end of the attack
}

void KilledBody(Enemy* e) {
  SpawnExplosionLarge(0, 0, e->x, e->y, EFFECT_LAYER_MIDDLE);
  KnockDownBossBody(e);
}

// --- kind-30 parts ---------------------------------------------------------

void UpdateGlow(EnemyPart* p, const Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    // Additive glow at full alpha and double scale; aim_angle stores its fixed spawn angle
    // relative to the body.
    p->blend = DRAW_BLEND_ADD;
    p->alpha = 255;
    p->scale_pct = 200.0;
    p->brightness_override = 255;
    p->aim_angle = p->draw_angle;
    return;
  }
  PlacePartOnOwner(p);
  p->draw_angle = WrapAngleReal(owner->draw_angle + p->aim_angle);
  // The flicker frame stays 0 or 1, below CANNON, so the part keeps being dispatched to
  // UpdateGlow.
  p->frame = (g_frame_count / 2) % 2;
}

void UpdateCannon(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 64.0;
    // Starting at half the 960 trigger brings the first fan in half the usual wait.
    p->timer = ScaleByDifficulty(480, 2);  // the first volley comes early
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  const double mx = RotateOffsetX(p->x, 32.0, 0.0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 32.0, 0.0, p->aim_angle);
  const short t = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
  if (g_player.death_counter != 0) {
    p->timer -= 1;
  } else if (p->timer >= ScaleByDifficulty(960, 2)) {
    p->timer = 0;
    p->scratch_short = 1;
    p->scratch_int[0] = 0;
    p->scratch_int[1] = 144;
    p->scratch_int[2] = 0;
  }
  if (p->scratch_short != 0) {  // firing: the aim holds still
    p->scratch_int[0] += 1;
    if (p->frame < 5 && p->scratch_int[0] % 3 == 0) p->frame += 1;
    if (p->frame == 5) p->scratch_int[2] += 1;
    // After 8 frames on the open frame 5, a fan of three shots fires every ScaleByDifficulty(32,
    // 2) counts with side spread 144, then 96, then 48. Once the spread falls below 48, firing
    // stops, so three fans fire in all.
    if (p->scratch_int[2] >= 8 && p->scratch_int[0] % ScaleByDifficulty(32, 2) == 0) {
      const double spread = p->scratch_int[1];
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1,
                       WrapAngleReal(p->aim_angle + spread), 96.0, 0.0);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1,
                       WrapAngleReal(p->aim_angle - spread), 96.0, 0.0);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1, p->aim_angle, 64.0, 0.0);
      p->scratch_int[1] -= 48;
    }
    if (p->scratch_int[1] < 48) {
      p->scratch_short = 0;
      p->scratch_int[0] = 0;
      p->scratch_int[2] = 0;
    }
  } else {  // idle from the frame after the last fan
    p->scratch_int[2] += 1;
    // Closing steps the frame back down to 2, keeping it within the cannon's 2 to 5 dispatch
    // range; the aim only turns while idle.
    if (p->scratch_int[2] >= 8 && p->frame > 2) {
      p->scratch_int[0] += 1;
      if (p->scratch_int[0] % 3 == 0) p->frame -= 1;
    }
    p->aim_angle = TurnToward(t, p->aim_angle, 4.4);
  }
  p->draw_angle = p->aim_angle;
}

void UpdateHatch(EnemyPart* p, const Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  p->draw_angle = owner->draw_angle;
  if (g_player.death_counter != 0 || g_enemy_census[5].previous >= 4) {
    p->timer -= 1;  // enough walkers out: the clock stands still
  } else if (p->timer >= ScaleByDifficulty(g_difficulty <= DIFFICULTY_NORMAL ? 160 : 320, 2)) {
    p->timer = 0;
    p->scratch_short = 1;
    p->scratch_int[0] = 0;
    p->scratch_int[2] = 0;
  }
  if (p->scratch_short != 0) {
    p->scratch_int[0] += 1;
    if (p->frame < 9 && p->scratch_int[0] % 3 == 0) p->frame += 1;
    if (p->frame == 9) p->scratch_int[2] += 1;
    // The hatch opens through frames 6 to 9, then holds frame 9 for ScaleByDifficulty(32, 2)
    // counts before the kind-69 enemy appears at the hatch.
    if (p->scratch_int[2] >= ScaleByDifficulty(32, 2)) {
      SpawnEnemy(69, 0, p->x, p->y, 0, owner->cell_x, owner->cell_y, 0, 0);
      p->scratch_short = 0;
      p->scratch_int[0] = 0;
      p->scratch_int[2] = 0;
    }
  } else {  // idle from the frame after the release
    p->scratch_int[2] += 1;
    // Closing stops at frame 6, so the frame stays inside the hatch range of 6 to 9.
    if (p->scratch_int[2] >= 8 && p->frame > 6) {
      p->scratch_int[0] += 1;
      if (p->scratch_int[0] % 3 == 0) p->frame -= 1;
    }
  }
}

void UpdateLauncher(EnemyPart* p, const Enemy* owner) {
  // The left launcher is found by its back index; the sign mirrors its offsets and arcs.
  const int s = p->list_index == LEFT_LAUNCHER ? -1 : 1;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_int[0] = 0;
    // Extended offset (±60, 104) and retracted offset (±60, 72); the retraction ends on the y
    // offset alone.
    p->scratch_real[0] = 60.0 * s;
    p->scratch_real[1] = 104.0;
    p->scratch_real[2] = 60.0 * s;
    p->scratch_real[3] = 72.0;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  const double mx = RotateOffsetX(p->x, 40.0, 0.0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 40.0, 0.0, p->aim_angle);
  const double rest = WrapAngleReal(owner->draw_angle + (s > 0 ? 192.0 : 320.0));
  double target = rest;
  if (p->scratch_short > 0) {
    const short t = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
    // Aim arcs relative to the body tilt: 128 to 192 on the right, 320 to 384 on the left. The
    // rest angles (192 and 320) are arc ends.
    const short lo = s > 0 ? 128 : 320, hi = s > 0 ? 192 : 384;
    target = ClampAngleToArc(t, owner->draw_angle, lo, hi);
    p->aim_angle = ClampAngleToArc(p->aim_angle, owner->draw_angle, lo, hi);
    // an attack ordered while it still retracts extends it again at once
    if (p->scratch_int[0] == 2) p->scratch_int[0] = 0;
    if (p->scratch_int[0] == 0) {  // extending; it counts from the next frame
      p->offset_x = Approach(p->offset_x, 2.0, p->scratch_real[0]);
      p->offset_y = Approach(p->offset_y, 2.0, p->scratch_real[1]);
      if (p->offset_y == p->scratch_real[1]) p->scratch_int[0] = 1;
    } else if (p->scratch_int[0] == 1) {
      p->scratch_short += 1;
      const int n = ScaleByDifficulty(24, 2);
      const int c = p->scratch_short;
      int param = 0;
      // With n = ScaleByDifficulty(24, 2), params 3, 2 and 1 fire at 2n, 3n and 4n (kind-8 speeds
      // 6.0, 4.5 and 3.0), and 5n ends the attack.
      if (c == 2 * n) param = 3;
      else if (c == 3 * n) param = 2;
      else if (c == 4 * n) param = 1;
      if (param != 0) {
        SpawnMissile(8, (int16_t)param, mx, my, p->aim_angle);
        p->recoil = 24.0;
      }
      if (c == 5 * n) {
        p->scratch_short = 0;
        p->scratch_int[0] = 2;
      }
    }
  } else if (p->scratch_int[0] == 2) {  // retracting, from the frame after the last count
    p->offset_x = Approach(p->offset_x, 2.0, p->scratch_real[2]);
    p->offset_y = Approach(p->offset_y, 2.0, p->scratch_real[3]);
    if (p->offset_y == 72.0) p->scratch_int[0] = 0;
  }
  if (p->scratch_short <= 0) target = rest;  // the frame of the last count turns it to rest
  p->aim_angle = TurnToward(target, p->aim_angle, 6.4);
  p->draw_angle = p->aim_angle;
}

// --- missiles ----------------------------------------------------------------

void SetMissileCircle(Missile* m, int radius) {
  m->hit_radius[0] = (int16_t)radius;
  m->hit_dx[0] = 0;
  m->hit_dy[0] = 0;
  m->hit_radius[1] = -1;
}

}  // namespace

void UpdateStage412EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); return;
    case ENEMY_STATE_ACTIVE:
      ActiveBody(e);
      g_boss_hp += e->hp;
      return;
    case ENEMY_STATE_KILLED: KilledBody(e); return;
    case ENEMY_STATE_DYING: CrashBossBody(e); return;
    default: return;
  }
}

void UpdateStage412PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_DYING) {
    // Only parts on launcher frames (10 and up) leave a small explosion; every dying part is
    // freed.
    if (p->frame >= LAUNCHER) SpawnExplosionTiny(p->x, p->y, EFFECT_LAYER_BACK);
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_NEW && p->state != PART_STATE_ACTIVE) return;
  if (p->frame < CANNON) UpdateGlow(p, owner);
  else if (p->frame < HATCH) UpdateCannon(p);
  else if (p->frame < LAUNCHER) UpdateHatch(p, owner);
  else UpdateLauncher(p, owner);
}

// The arm joints and hands: each joint turns toward 128 steps off its
// child's target, so the arm bends as the hand aims; outer joints turn
// fastest.
void UpdateStage412PartKind32(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  // Back indexes 5 to 8 form the left arm and 9 to 12 the right.
  const bool left = p->list_index <= LEFT_HAND;
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    SpawnExplosionSmall(0, 0, p->x, p->y);
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 128.0;
    p->hp = -1;
    p->max_hp = -1;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
    SetPartCircle(p, 0, 24, 12, 0);
    // Joints (frames 0 and 2) get a second circle 59 along their length; hands keep one.
    if (p->frame == 0 || p->frame == 2) SetPartCircle(p, 1, 24, 59, 0);
    p->scratch_short = 0;
    p->scratch_int[0] = left ? p->list_index - 4 : p->list_index - 8;
    p->scratch_real[0] = 0.0;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  if (p->parent) {
    PlacePartOnParent(p);
    // The child sets its parent's target to its own target turned 128 steps outward, using the
    // value from the child's latest update, so the bend travels inward one part at a time.
    p->parent->scratch_real[0] = WrapAngleReal(p->scratch_real[0] + (left ? 128.0 : -128.0));
  } else {
    PlacePartOnOwner(p);
  }
  ApplyPartSwayAndRecoil(0, p);
  if (p->frame == 1 || p->frame == 3) {  // a hand
    const double mx = RotateOffsetX(p->x, 42.0, 0.0, p->aim_angle);
    const double my = RotateOffsetY(p->y, 42.0, 0.0, p->aim_angle);
    // At rest each hand points 64 steps off the body tilt, mirrored for the right hand.
    double target = WrapAngleReal(owner->draw_angle + (left ? 64.0 : 448.0));
    if (p->scratch_short > 0) {
      const short t = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
      target = left ? ClampAngleToArc(t, owner->draw_angle, 64, 320)
                    : ClampAngleToArc(t, owner->draw_angle, 192, 448);
      p->scratch_short += 1;
      const int n = ScaleByDifficulty(24, 2);
      const int c = p->scratch_short;
      int param = 0;
      // Kind-9 missiles with params 3, 2 and 1 fire at n, 2n and 3n, and the attack ends at 4n;
      // unlike the launchers, the hands do not extend or retract.
      if (c == n) param = 3;
      else if (c == 2 * n) param = 2;
      else if (c == 3 * n) param = 1;
      if (param != 0) {
        SpawnMissile(9, (int16_t)param, mx, my, p->aim_angle);
        p->recoil = 12.0;
      }
      if (c == 4 * n) p->scratch_short = 0;
    }
    p->scratch_real[0] = target;
  }
  // The turn rate is 1.6 times the multiplier from the list index: 1.6 for the root joint up to
  // 6.4 for the hand.
  p->aim_angle = TurnToward(p->scratch_real[0], p->aim_angle, 1.6 * p->scratch_int[0]);
  p->draw_angle = p->aim_angle;
}

// Kind 9 of stage 412: the hands' missiles, which burst into eight slow
// grenades unless shot down.
void UpdateStage412MissileKind9(Missile* m) {
  switch (m->state) {
    case MISSILE_STATE_NEW:
      m->hp = 400;
      m->contact_damage = 120;
      SetMissileCircle(m, 24);
      m->size = 48.0;
      m->offscreen_margin = 256.0;
      m->hits_terrain = 0;
      m->draw_angle = 0;
      m->vx = 0.0;
      m->vy = 0.0;
      m->speed = std::abs(m->param) * 1.5 + 1.5;
      m->scratch_real[1] = m->speed * 0.125;
      m->frame = 0;
      m->counter = 0;
      m->state = MISSILE_STATE_FLYING;
      RequestSound(SE_MISSILE);
      return;
    case MISSILE_STATE_FLYING: FlyBurstingMissile(m, EFFECT_STAGE_B, 5); return;
    case MISSILE_STATE_DESTROYED: {
      if (m->hp > 0) {
        // Eight bullets, 128 steps apart starting at 64. Their start points sit 16 out in x and 12
        // in y, an oval ring around the missile.
        for (int a = 64; a < 1024; a += 128)
          SpawnEnemyBullet(BULLET_KIND_AREA_B, 1, 0, 0, 0, RotateOffsetX(m->x, 16.0, 0.0, a),
                           RotateOffsetY(m->y, 12.0, 0.0, a), 1.2, a, 256.0, 0.0);
      }
      const int r = GameRand() % 1024;
      SpawnEffect(m->x, m->y, (short)r, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_AREA_B, 0);
      RequestSound(SE_ENEMY_DEATH2);
      m->state = MISSILE_STATE_FREE;
      return;
    }
    default: return;
  }
}
