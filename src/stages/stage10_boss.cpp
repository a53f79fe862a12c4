// Stage 10: the boss of the tall room with its stacked breakable floors and
// the gate. The boss's parts and bullet are in stage10_boss_parts.cpp.
//
// Room variables:
//   g_stage_vars[0]: number of the current floor (1-4); every floor
//     sets it to 1 when created, +1 each time the current floor lands.
//   g_stage_vars[n], n = 1-4: the enemy slot of floor n.
#include "stages/stage10_boss.h"

#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "platform/crt.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

// Area flag that records the beaten boss.
constexpr int kBossFlag = 5;

// Heights used when no floor is left.
constexpr double kHoverYNoFloor = 2304.0;
constexpr double kWindUpYNoFloor = 2112.0;
constexpr double kBottomNoFloor = 2784.0;

// Fields of the body.
double& BaseY(Enemy* e) { return e->scratch_real[0]; }
double& BobAmplitude(Enemy* e) { return e->scratch_real[1]; }
double& BobPhase(Enemy* e) { return e->scratch_real[2]; }

struct PartSpec {
  bool front;
  int index;
  int kind;
  double ox, oy;
  int angle;
  int parent;  // back-list index of the parent, -1 none
  int frame;
};

// The body's 19 parts in spawn order.
const PartSpec kParts[] = {
    {false, 0, 30, 0, 160, 0, -1, 10},     // rear shell
    {false, 1, 31, -177, 25, 480, -1, 0},  // left shoulder
    {false, 2, 31, 106, 0, 320, 1, 1},     // left upper arm
    {false, 3, 31, 92, 0, 192, 2, 2},      // left hand
    {false, 4, 31, 120, 0, 0, 3, 8},       // left hand gun
    {false, 5, 31, 109, -36, 64, 3, 6},    // left upper claw
    {false, 6, 31, 109, 36, 960, 3, 7},    // left lower claw
    {false, 7, 31, 0, 0, 0, 3, 9},         // left hand shell
    {false, 8, 31, 177, 25, 32, -1, 3},    // right shoulder
    {false, 9, 31, 106, 0, 192, 8, 4},     // right upper arm
    {false, 10, 31, 92, 0, 320, 9, 5},     // right hand
    {false, 11, 31, 120, 0, 0, 10, 8},     // right hand gun
    {false, 12, 31, 109, -36, 64, 10, 6},  // right upper claw
    {false, 13, 31, 109, 36, 960, 10, 7},  // right lower claw
    {false, 14, 31, 0, 0, 0, 10, 10},      // right hand shell
    {true, 0, 30, 0, 64, 0, -1, 0},        // core
    {true, 1, 30, 0, 64, 0, -1, 9},        // laser emitter
    {true, 2, 30, -107, 49, 0, -1, 4},     // left cannon
    {true, 3, 30, 107, 49, 0, -1, 4},      // right cannon
};

double HeadX() { return AreaAimX(); }
double HeadY() { return AreaAimY(); }

// X raised to the left camera limit + m, then lowered to the right one - m.
double ClampToView(double x, double m) {
  if (x < g_camera.limit_left + m) x = g_camera.limit_left + m;
  if (x > g_camera.limit_right - m) x = g_camera.limit_right - m;
  return x;
}

void ChooseTarget(Enemy* e, double x, double y) {
  e->ref_x = x;
  e->ref_y = y;
  e->heading = GetAngleTo(e->x, BaseY(e), x, y);
}

double DistanceToTarget(Enemy* e) {
  const double dx = e->ref_x - e->x;
  const double dy = e->ref_y - BaseY(e);
  return std::sqrt(dx * dx + dy * dy);
}

// The body turns its underside toward the player, at most 64 steps either
// side of upright, 1 step per frame.
void Lean(Enemy* e) {
  const double toward = WrapAngleReal(GetAngleTo(e->x, BaseY(e), HeadX(), HeadY()) - 256);
  const double limited = ClampAngleToArc(toward, 0, 960, 64);
  e->draw_angle = (int16_t)(int)TurnToward(limited, e->draw_angle, 1.0);
}

void TurnTilt(Enemy* e, double target, double step) {
  e->draw_angle = (int16_t)(int)TurnToward(target, e->draw_angle, step);
}

bool WeaponBusy(const Enemy* e) {
  return PartCounter(BackPart(e, 4)) != 0 || PartCounter(BackPart(e, 11)) != 0 ||
         PartCounter(FrontPart(e, 1)) != 0 || PartCounter(FrontPart(e, 2)) != 0 ||
         PartCounter(FrontPart(e, 3)) != 0;
}

bool LaserBusy(const Enemy* e) { return PartCounter(FrontPart(e, 1)) != 0; }

void StartBody(Enemy* e) {
  if (FreeIfFlagSet(e, kBossFlag)) return;
  ActivateBossBody(e, 224.0, -1);
  SetEnemyCircle(e, 0, 85, -111, -57);
  SetEnemyCircle(e, 1, 85, 111, -57);
  SetEnemyCircle(e, 2, 80, 0, -46);
  e->half_width = 116;
  e->height_up = 48;
  e->height_down = 48;
  e->frame = 0;
  e->airborne = 1;

  // A part that cannot be had frees the body; the rest of this frame runs.
  for (const PartSpec& s : kParts) {
    EnemyPart* parent = s.parent >= 0 ? BackPart(e, s.parent) : nullptr;
    if (s.front) AddFrontPartUnwrapped(e, s.index, s.kind, s.ox, s.oy, s.angle, parent, s.frame);
    else AddBackPart(e, s.index, s.kind, s.ox, s.oy, s.angle, parent, s.frame);
  }

  e->heading = 0.0;
  e->draw_angle = 0;
  e->y = BaseY(e) = 128.0;  // it starts at the top of the room
  BobAmplitude(e) = 0.0;
  BobPhase(e) = 0.0;
  e->phase = -2;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = 144;
  e->timer_c = 640;
  e->speed = 6.4;

  StartBossFight(e);
}

void RunPhase(Enemy* e, Enemy* floor) {
  const double px = HeadX();
  switch (e->phase) {
    case -2:  // sinking in from the top
      e->heading = 256.0;
      if (BaseY(e) < 480.0) break;
      Lean(e);
      e->speed = Approach(e->speed, 0.1, 0.0);
      if (e->speed == 0.0) {
        ChooseTarget(e, ClampToView(px, 420.0), 560.0);
        e->phase = -1;
        e->anim_timer = 0;
      }
      break;
    case -1: {  // approach
      const double d = DistanceToTarget(e);
      double v = 4.8;
      if (d < 128.0) v *= d / 128.0;
      if (d <= 8.0 && ++e->anim_timer >= 8) {
        e->phase = 0;
        e->anim_timer = 0;
        e->timer_a = 0;
      }
      Lean(e);
      e->speed = v;
      break;
    }
    case 0: {  // hover and attack
      if (e->anim_timer >= 64) {
        ChooseTarget(e, ClampToView(px, 420.0), floor ? floor->y - 448.0 : kHoverYNoFloor);
        e->anim_timer = 0;
      }
      const double d = DistanceToTarget(e);
      double v = 0.0;
      if (!LaserBusy(e)) {
        v = 4.8;
        if (d < 256.0) v *= d / 256.0;
      }
      if (d <= 8.0) e->anim_timer += 1;
      Lean(e);
      e->speed = Approach(e->speed, 0.1, v);
      e->timer_a += 1;
      if (e->timer_a > e->timer_c) {
        e->phase = 1;
        if (e->timer_c > 320) e->timer_c -= 32;
      }
      break;
    }
    case 1:  // stop and wait for every weapon
      e->speed = Approach(e->speed, 0.1, 0.0);
      if (e->speed == 0.0 && !WeaponBusy(e)) {
        e->timer_a = 0;
        e->phase = (int16_t)(2 + GameRand() % 2);
        if (px < 576.0) e->phase = 2;
        if (px > 576.0) e->phase = 3;
        ChooseTarget(e, e->phase == 2 ? px + 190.0 : px - 190.0,
                     floor ? floor->y - 640.0 : kWindUpYNoFloor);
        // The settle count restarts for the wind-up. It still holds the hover's
        // count here (0 to 63), and the wind-up strikes when it comes to 32:
        // carried over at 33 or more it would never come to 32, and the boss
        // would hang beside the player for ever.
        e->anim_timer = 0;
      }
      break;
    case 2:
    case 3: {  // wind-up beside the player
      e->timer_a += 1;
      if (e->timer_a > 32) {
        const double d = DistanceToTarget(e);
        double v = 0.0;
        if (!LaserBusy(e)) {
          v = 12.8;
          if (d < 128.0) v *= d / 128.0;
        }
        if (d <= 8.0 && ++e->anim_timer >= 32) {
          ChooseTarget(e, e->phase == 2 ? px + 190.0 : px - 190.0, g_camera.limit_bottom);
          e->phase = (int16_t)(e->phase + 2);
        }
        e->speed = d <= 8.0 ? v : Approach(e->speed, 0.8, v);
      }
      TurnTilt(e, e->phase == 2 ? 64.0 : 960.0, 4.0);
      break;
    }
    case 4:
    case 5:  // the dive; the striking hand ends it
      TurnTilt(e, e->phase == 4 ? 896.0 : 128.0, 8.0);
      e->speed = Approach(e->speed, 1.6, 14.4);
      break;
    case 6:  // impact
      e->speed = 0.0;
      e->phase = 7;
      e->anim_timer = 0;
      if (floor) floor->phase = 1;
      ShakeView(64);
      break;
    case 7:  // pause
      if (++e->anim_timer > 48) {
        ChooseTarget(e, ClampToView(px, 320.0), floor ? floor->y - 448.0 : kHoverYNoFloor);
        e->phase = 8;
        e->anim_timer = 0;
      }
      break;
    case 8: {  // return above the player
      const double d = DistanceToTarget(e);
      double v = 6.4;
      if (d < 128.0) v *= d / 128.0;
      if (d <= 8.0 && ++e->anim_timer >= 8) {
        e->phase = 0;
        e->anim_timer = 0;
        e->timer_a = 0;
        if (e->timer_b > 64) e->timer_b -= 8;
      }
      TurnTilt(e, 0.0, 4.0);
      e->speed = v;
      break;
    }
    default: break;
  }
}

void MoveBody(Enemy* e) {
  e->vx = e->speed * CosAt(e->heading);
  e->vy = e->speed * SinAt(e->heading);
  e->x += e->vx;
  BaseY(e) += e->vy;
  BobPhase(e) = WrapAngleReal(BobPhase(e) + 6.4);
  BobAmplitude(e) = Approach(BobAmplitude(e), 1.6, e->phase == 0 || e->phase == 1 ? 16.0 : 0.0);
  e->y = BaseY(e) + SinAt(BobPhase(e)) * BobAmplitude(e);
}

// The dead body falls through the floors left and explodes at the bottom.
void FallBody(Enemy* e, Enemy* floor) {
  const double bottom = floor ? floor->y - 32.0 : kBottomNoFloor;
  if (e->y + 32.0 >= bottom) {
    if (floor) {
      floor->phase = 1;
    } else {
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x, e->y);
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x - 120.0, e->y - 48.0);
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x + 120.0, e->y - 48.0);
      e->state = ENEMY_STATE_FADING;
      e->blend = DRAW_BLEND_TRANSLUCENT;
      e->alpha = 255;
      EndBossDeath(e->x, e->y, 0, e->x, e->y - 128.0);
    }
    e->vy = 0.0;
    ShakeView(64);
  }
  TurnTilt(e, 0.0, 4.0);
  if (e->age % 6 == 0) {
    const int r1 = GameRand() % 1024;
    const int r2 = GameRand() % 65;
    const int r3 = GameRand() % 65;
    SpawnEffect(e->x + r3 - 32, e->y + r2 - 32, (short)r1, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_XL, 0);
  }
  e->vy = Approach(e->vy, (double)0.16f, (double)6.4f);
  e->y += e->vy;
}

// --- floors ---

void Shatter(Enemy* e) {
  const double x = e->x, y = e->y;
  SpawnWallBlast(1, 1, x, y);
  {
    const int s = GameRand() % 3 + 9;
    const int f = GameRand() % 2 + 2;
    const int dir = GameRand() % 128 + 704;
    const int a = GameRand() % 1024;
    SpawnEffectAtFrame((short)f, x, y, s, (short)a, EFFECT_RUBBLE_M, (short)dir);
  }
  for (int i = 0; i < 2; ++i) {
    const int s = GameRand() % 3 + 9;
    const int ry = GameRand() % 65;
    const int rx = GameRand() % 65;
    const int f = GameRand() % 2 + 2;
    const int dir = GameRand() % 128 + 704;
    const int a = GameRand() % 1024;
    SpawnEffectAtFrame((short)f, x + rx - 32, y + ry - 32, s, (short)a, EFFECT_RUBBLE_S,
                       (short)dir);
  }
  for (int r = 192; r <= 384; r += 192) {
    const unsigned char b = r == 384 ? 1 : 0;
    for (int side = -1; side <= 1; side += 2) {
      const double bx = x + side * r;
      SpawnWallBlast(b, b, bx, y);
      {
        const int a = GameRand() % 1024;
        const int dir = GameRand() % 128 + 704;
        const int f = GameRand() % 2 + 2;
        const int s = GameRand() % 3 + 9;
        const int slot = SpawnEffect(bx, y, (short)a, s, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_RUBBLE_M,
                                     (short)dir);
        if (slot >= 0) g_effects[slot].frame = f;
      }
      for (int i = 0; i < 2; ++i) {
        const int a = GameRand() % 1024;
        const int dir = GameRand() % 128 + 704;
        const int f = GameRand() % 2 + 2;
        const int rx = GameRand() % 97;
        const int ry = GameRand() % 65;
        const int s = GameRand() % 3 + 9;
        const int slot = SpawnEffect(bx + rx - 48, y + ry - 32, (short)a, s, 1.0,
                                     EFFECT_LAYER_MIDDLE, EFFECT_RUBBLE_S, (short)dir);
        if (slot >= 0) g_effects[slot].frame = f;
      }
    }
  }
  e->state = ENEMY_STATE_FREE;
}

}  // namespace

Enemy* Stage10CurrentFloor() {
  const int n = g_stage_vars[0];
  if (n < 1 || n > 4) return nullptr;
  const int slot = g_stage_vars[n];
  if (slot < 0 || slot >= ENEMY_POOL_SIZE) return nullptr;
  return &g_enemies[slot];
}

void UpdateStage10EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartBody(e); break;
    case ENEMY_STATE_ACTIVE: {
      Enemy* floor = Stage10CurrentFloor();
      RunPhase(e, floor);
      MoveBody(e);
      break;
    }
    case ENEMY_STATE_KILLED:  // set by the core
      e->vy = 0.0;
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      e->frame = 1;
      break;
    case ENEMY_STATE_DYING: FallBody(e, Stage10CurrentFloor()); break;
    case ENEMY_STATE_FADING:
      e->alpha = ApproachShort(8, e->alpha, 0);
      if (e->alpha == 0) e->state = ENEMY_STATE_FREE;
      break;
    default: break;
  }
}

void UpdateStage10EnemyKind31(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      if (IsAreaFlagSet(kBossFlag)) {
        e->state = ENEMY_STATE_FREE;
        g_camera.limit_bottom = g_camera.target_bottom = 2816.0;  // the whole room
        return;
      }
      StartSolidPlatform(e, 32.0, 416, 32, 32);
      const int n = e->frame + 1;  // the map variant picks the floor number
      e->anim_timer = n;
      e->x += 16.0;
      e->y += 16.0;
      e->ref_x = e->x;
      e->ref_y = e->y;
      e->speed = 0.0;
      e->scratch_real[0] = e->y + 384.0;
      e->vx = e->vy = 0.0;
      e->frame = 0;
      e->draw_angle = 0;
      g_stage_vars[0] = 1;
      // A variant beyond the four floors is a plain floor no one looks up.
      if (n >= 1 && n <= 4) g_stage_vars[n] = e->slot;
      if (n == 1) g_camera.limit_bottom = g_camera.target_bottom = e->y;
      break;
    }
    case ENEMY_STATE_ACTIVE:
      e->ref_x = e->x;
      e->ref_y = e->y;
      e->x += e->vx;
      e->y += e->vy;
      if (e->phase == 1) {
        e->vy = Approach(e->vy, (double)0.16f, (double)6.4f);
        g_camera.limit_bottom = g_camera.target_bottom = e->y;
        if (e->y >= e->scratch_real[0]) {
          e->y = e->scratch_real[0];
          ShakeView(64);
          e->state = ENEMY_STATE_KILLED;
          g_stage_vars[0] += 1;
          g_camera.target_bottom = e->y + 64.0;
          g_camera.limits_moving = 1;
        }
      }
      break;
    case ENEMY_STATE_KILLED: Shatter(e); break;
    default: break;
  }
}

void UpdateStage10EnemyKind32(Enemy* e) {
  // Coming back into the beaten room the player is put in the open doorway.
  if (IsAreaFlagSet(kBossFlag) && e->state == ENEMY_STATE_NEW &&
      std::fabs(g_player.x - e->x) < 64.0 && std::fabs(g_player.y - e->y) < 128.0)
    g_player.x = e->x;
  UpdateBossRoomGate(e, kBossFlag);
}
