// Stage 6: the first boss, a hovering machine that shadows the player above
// the floor, with two thruster flames, a hatch that drops walkers, two side
// guns that slide out and fire slow blasts, and a main gun that fires fans
// of large bullets on HARD and INSANE. Only the body takes damage.
//
// Part fields:
//   main gun, hatch: scratch_short 1 while the attack runs; scratch_int[0]
//     the attack's frame count; scratch_int[2] frames held open (or since the
//     attack ended); the main gun's scratch_int[1] the current spread
//   side gun: scratch_int[0] slide phase (0 home or sliding out, 1 out, 2
//     sliding home); scratch_int[1] attack interval; scratch_int[2] attacks
//     so far (up to 9); scratch_short frames while out; scratch_real[0], [1]
//     the out position, [2], [3] the home position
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
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"

namespace {

constexpr int kBossFlag = 2;  // area flag of the beaten boss
constexpr int kBossHp = 9600;
constexpr int kMainGunIndex = 0;  // front list
constexpr int kHatchIndex = 2;    // back list
constexpr int kWalkerCode = 69;   // standard kind 5, band 1

struct PartSpec {
  bool back;
  int16_t index;
  double ox, oy;
  int angle;
  int16_t frame;
};
const PartSpec kParts[6] = {
    {true, 0, -127.0, 75.0, 64, 0},   // left thruster flame
    {true, 1, 127.0, 75.0, 960, 0},   // right thruster flame
    {true, 2, 0.0, 123.0, 0, 6},      // hatch
    {true, 3, -48.0, 66.0, 256, 10},  // left side gun
    {true, 4, 48.0, 66.0, 256, 10},   // right side gun
    {false, 0, 0.0, 10.0, 256, 2},    // main gun
};

bool HardOrAbove() { return g_difficulty >= DIFFICULTY_HARD; }

void StartBody(Enemy* e) {
  if (FreeIfFlagSet(e, kBossFlag)) return;
  ActivateBossBody(e, 160.0, kBossHp);
  const int16_t r[3] = {128, 40, 40}, dx[3] = {0, -113, 113}, dy[3] = {0, 44, 44};
  for (int i = 0; i < 3; ++i) {
    e->hit_radius[i] = r[i];
    e->hit_dx[i] = dx[i];
    e->hit_dy[i] = dy[i];
  }
  e->half_width = 192;
  e->height_up = 64;
  e->height_down = 64;
  e->airborne = 1;
  e->speed = 0.0;
  for (const PartSpec& p : kParts) {
    const int slot = SpawnEnemyPart(e, p.index, 30, p.ox, p.oy, p.angle, nullptr, p.frame);
    if (slot < 0) {
      e->state = ENEMY_STATE_FREE;
      continue;
    }
    if (p.back) {
      e->back_parts[p.index] = (int16_t)slot;
      if (e->back_part_count < p.index + 1) e->back_part_count = (int16_t)(p.index + 1);
      g_enemy_parts[slot].brightness = 192;
    } else {
      e->front_parts[p.index] = (int16_t)slot;
      if (e->front_part_count < p.index + 1) e->front_part_count = (int16_t)(p.index + 1);
    }
  }
  g_boss_hp_total += kBossHp;
  StartBossFight(e);
}

// Shadows the player's x inside the room, halting while the hatch or the
// main gun works.
void MoveBody(Enemy* e) {
  double t = AreaAimX();
  if (t < g_camera.limit_left + 192.0) t = g_camera.limit_left + 192.0;
  if (t > g_camera.limit_right - 192.0) t = g_camera.limit_right - 192.0;
  const EnemyPart* gun = ListedPart(e, true, kMainGunIndex);
  const EnemyPart* hatch = ListedPart(e, false, kHatchIndex);
  const int busy = (gun ? gun->scratch_short : 0) + (hatch ? hatch->scratch_short : 0);
  double v = 0.0;
  if (busy == 0) {
    if (t < e->x) v = -6.4;
    else if (t > e->x) v = 6.4;
    const double gap = std::fabs(e->x - t);
    if (gap < 256.0) v *= gap / 256.0;
  }
  e->heading = TurnToward(6.0 * v, e->heading, 0.8);
  e->draw_angle = (int16_t)(int)e->heading;
  // Speeds up by 0.1 a frame, slows down at once.
  e->vx = Approach(e->vx, 0.1, v);
  if (!((v < 0.0 && e->vx > 0.0) || (v > 0.0 && e->vx < 0.0))) {
    if ((e->vx < 0.0 && e->vx < v) || (e->vx > 0.0 && e->vx > v)) e->vx = v;
  }
  e->vy = 0.4 * g_sin_table[(4 * g_frame_count) % ANGLE_STEPS];
  e->x += e->vx;
  e->y += e->vy;
}

void RunDeath(Enemy* e) {
  e->vx = Approach(e->vx, 0.5, 0.0);
  MoveEnemyBallistic(e);
  if (e->airborne) {
    e->anim_timer = 0;
    if (e->age % 8 == 0) SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x, e->y);
    return;
  }
  ++e->anim_timer;
  if (e->anim_timer % 12 == 0) {
    const int r1 = GameRand() % 1024;
    const int r2 = GameRand() % 41;
    const int r3 = GameRand() % 41;
    SpawnEffect(e->x + r3 - 20, e->y + r2 - 20, (short)r1, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_XL, 0);
  }
  if (e->anim_timer > 64) {
    SpawnEffect(e->x, e->y, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_BOSS_FLASH, 0);
    RequestSound(SE_BOSS_DEATH);
    e->state = ENEMY_STATE_FREE;
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x, e->y - 64.0);
    // The view may scroll left again.
    g_camera.target_left = 128.0;
    g_camera.limits_moving = 1;
    g_sounds.music_request = 0;
    DropPickups(32, 128, 1, e->x, e->y - 128.0);
  }
}

// The player's aim point as the main gun takes it.
double MainGunAimY() {
  return g_player.y + (short)(g_player.hit_offset_y[2] + 30 * g_player.crouch / 32);
}

void RunThruster(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->blend = DRAW_BLEND_ADD;
    p->alpha = 255;
    p->scale_pct = 200.0;
    p->brightness_override = 255;
    return;
  }
  PlacePartOnOwner(p);
  p->draw_angle = WrapAngleReal(owner->draw_angle + p->aim_angle);
  p->frame = (g_frame_count / 2) % 2;
}

void RunMainGun(EnemyPart* p) {
  int& count = p->scratch_int[0];
  int& spread = p->scratch_int[1];
  int& held = p->scratch_int[2];
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    p->timer = ScaleByDifficulty(480, 2);
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  const double mx = RotateOffsetX(p->x, 32.0, 0.0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 32.0, 0.0, p->aim_angle);
  const short a = GetAngleTo(mx, my, AreaAimX(), MainGunAimY());
  if (PlayerAlive() && HardOrAbove()) {
    if (p->timer >= ScaleByDifficulty(960, 2)) {
      p->timer = 0;
      p->scratch_short = 1;
      count = 0;
      spread = 144;
      held = 0;
    }
  } else {
    p->timer -= 1;  // held
  }
  if (p->scratch_short != 0) {
    ++count;
    if (p->frame < 5) {
      if (count % 3 == 0) ++p->frame;  // the gun opens
    } else {
      ++held;
      int period = ScaleByDifficulty(32, 2);
      if (period < 1) period = 1;  // a balance row of 0 must not divide by 0
      if (held >= 8 && count % period == 0) {
        const double angles[3] = {WrapAngleReal(p->aim_angle + spread),
                                  WrapAngleReal(p->aim_angle - spread), p->aim_angle};
        const double margins[3] = {96.0, 96.0, 64.0};
        for (int i = 0; i < 3; ++i)
          SpawnEnemyBullet(BULLET_KIND_STRAIGHT_BIG, 1, 0, 0, 0, mx, my, 2.1, angles[i], margins[i],
                           0.0);
        spread -= 48;
        if (spread < 48) {
          p->scratch_short = 0;
          count = 0;
          held = 0;
        }
      }
    }
  } else {
    // Attack off; the frame of the last salvo holds the gun as it is.
    ++held;
    // The gun closes again, one picture every third frame of the closing.
    if (held >= 8 && p->frame > 2 && ++count % 3 == 0) --p->frame;
    p->aim_angle = TurnToward(a, p->aim_angle, 4.4);
  }
  p->draw_angle = p->aim_angle;
}

void RunHatch(EnemyPart* p, Enemy* owner) {
  int& count = p->scratch_int[0];
  int& held = p->scratch_int[2];
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  PlacePartOnOwner(p);
  p->draw_angle = owner->draw_angle;
  if (PlayerAlive() && g_enemy_census[5].previous < 4) {
    if (p->timer >= ScaleByDifficulty(HardOrAbove() ? 320 : 160, 2)) {
      p->timer = 0;
      p->scratch_short = 1;
      count = 0;
      held = 0;
    }
  } else {
    p->timer -= 1;  // held
  }
  if (p->scratch_short != 0) {
    ++count;
    if (p->frame < 9) {
      if (count % 3 == 0) ++p->frame;
    } else {
      ++held;
      if (held >= ScaleByDifficulty(HardOrAbove() ? 32 : 24, 2)) {
        SpawnEnemy(kWalkerCode, 0, p->x, p->y, 0, owner->cell_x, owner->cell_y, 0, 0);
        p->scratch_short = 0;
        count = 0;
        held = 0;
      }
    }
  } else {
    ++held;
    if (held >= 8 && p->frame > 6 && ++count % 3 == 0) --p->frame;
  }
}

void RunSideGun(EnemyPart* p, Enemy* owner) {
  int& phase = p->scratch_int[0];
  int& interval = p->scratch_int[1];
  int& attacks = p->scratch_int[2];
  const bool left = p->list_index == 3;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    phase = 0;
    interval = (13 - g_difficulty) * 48;
    attacks = 0;
    p->scratch_real[0] = left ? -80.0 : 80.0;
    p->scratch_real[1] = 98.0;
    p->scratch_real[2] = left ? -48.0 : 48.0;
    p->scratch_real[3] = 66.0;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  const double mx = RotateOffsetX(p->x, 48.0, 0.0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 48.0, 0.0, p->aim_angle);
  double target = owner->draw_angle + (left ? 384 : 128);
  if (phase == 1) {
    const short a = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
    target = left ? ClampAngleToArc(a, owner->draw_angle, 256, 384)
                  : ClampAngleToArc(a, owner->draw_angle, 128, 256);
  }
  if (!PlayerAlive()) {
    p->timer -= 1;  // held
  } else if (p->timer >= interval) {
    p->timer = 0;
    p->scratch_short = 1;
    phase = 0;
    if (attacks < 9) ++attacks;
    if (attacks >= 8) interval = (13 - g_difficulty) * 32;
    else if (attacks >= 4) interval = (13 - g_difficulty) * 40;
  }
  if (p->scratch_short > 0) {
    if (phase == 0) {
      p->offset_x = Approach(p->offset_x, 2.0, p->scratch_real[0]);
      p->offset_y = Approach(p->offset_y, 2.0, p->scratch_real[1]);
      if (p->offset_x == p->scratch_real[0]) phase = 1;
    }
    if (phase == 1) {
      p->scratch_short = (int16_t)(p->scratch_short + 1);
      if (p->scratch_short == 64) {
        SpawnEnemyBullet(BULLET_KIND_ACCEL_BLAST, 1, 0, 2, 0, mx, my, HardOrAbove() ? 3.6 : 2.1,
                         p->aim_angle, 128.0, 0.0);
        p->recoil = 24.0;
      }
      if (p->scratch_short >= 80) {
        p->scratch_short = 0;
        phase = 2;
      }
    }
  } else if (phase == 2) {
    p->offset_x = Approach(p->offset_x, 2.0, p->scratch_real[2]);
    p->offset_y = Approach(p->offset_y, 2.0, p->scratch_real[3]);
    if (p->offset_x == p->scratch_real[2]) phase = 0;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 6.4);
  p->draw_angle = p->aim_angle;
}

}  // namespace

void UpdateStage6EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      StartBody(e);
      break;
    case ENEMY_STATE_ACTIVE:
      MoveBody(e);
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(0, 0, e->x, e->y, EFFECT_LAYER_MIDDLE);
      KnockDownBossBody(e);
      break;
    case ENEMY_STATE_DYING:
      RunDeath(e);
      break;
    default:
      break;
  }
  if (e->state == ENEMY_STATE_ACTIVE) g_boss_hp += e->hp;
}

void UpdateStage6PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    if (p->frame >= 10) SpawnExplosionTiny(p->x, p->y, EFFECT_LAYER_BACK);
    return;
  }
  if (p->state != PART_STATE_NEW && p->state != PART_STATE_ACTIVE) return;
  if (p->frame <= 1) RunThruster(p, owner);
  else if (p->frame <= 5) RunMainGun(p);
  else if (p->frame <= 9) RunHatch(p, owner);
  else RunSideGun(p, owner);
}
