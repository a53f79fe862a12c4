// Stage 1 opening: the one-shot script that sets the scene up, the carrier
// that brings the transport in and leaves, its gun, shells and engine, and
// the transport that drives the player through the battle and launches him.
//
// Room variables of stage 1:
//   g_stage_vars[0]  -1 at room start, 0 once the carrier is up, 1 when
//                           it lets go of the transport
//   g_stage_vars[1]  slot of the enemy walker while it lives, else -1
//   g_stage_vars[2]  gunners killed (see stage1_battle.cpp)
//   g_stage_reals[0], [1]  the carrier's x and y, bob included
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_system.h"
#include "enemies/leg_parts.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "stages/stage1.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

// Spawn codes of the scene's objects.
constexpr int kCodeTransport = 95;
constexpr int kCodeWalker = 98;
constexpr int kCodeCarrier = 222;
constexpr int kCodeSoldier = 225;
constexpr int kCodeShell = 227;
constexpr int kCodeMessage = 15;

// The ground the transport lands on and where it is parked after a restart.
constexpr double kGroundY = 544.0;
constexpr double kParkedX = 2880.0;
constexpr double kBrakeX = 2112.0;

struct SoldierPlacement {
  int dx;
  int direction;
  int16_t variant;
};
// The twenty soldiers of the opening, relative to the script's cell.
constexpr SoldierPlacement kSoldiers[20] = {
    {480, 0, 0},  {430, 0, 1},  {430, 0, 2},  {470, 0, 3},  {350, 0, 0},
    {280, 0, 1},  {290, 0, 2},  {240, 0, 3},  {190, 5, 0},  {140, 1, 1},
    {150, 3, 2},  {110, 2, 3},  {60, 3, 0},   {10, 1, 1},   {20, 2, 2},
    {-20, 4, 3},  {-100, 0, 0}, {-160, 0, 1}, {-160, 0, 2}, {-220, 0, 3},
};

// Enters a freshly spawned part at an index of the owner's back or front
// list; a part that could not be had frees the owner. Returns the part.
EnemyPart* EnterPart(Enemy* e, bool back, int16_t index, int slot) {
  if (slot < 0) {
    e->state = ENEMY_STATE_FREE;
    return nullptr;
  }
  if (back) {
    e->back_parts[index] = (int16_t)slot;
    if (e->back_part_count < index + 1) e->back_part_count = (int16_t)(index + 1);
    g_enemy_parts[slot].brightness = 192;
  } else {
    e->front_parts[index] = (int16_t)slot;
    if (e->front_part_count < index + 1) e->front_part_count = (int16_t)(index + 1);
  }
  return &g_enemy_parts[slot];
}

bool EngineLoopPlaying() { return IsSoundEffectPlaying(SE_STAGE_1) == 1; }

// The launch is over: the player has the pad again and restarts past the scene.
void HandControlBack() {
  g_checkpoint.checkpoint_index = 1;
  g_checkpoint.stage_code = 1;
  g_checkpoint.facing = FACING_RIGHT;
  g_input_mode = INPUT_MODE_PAD;
  g_force_hardest_balance = 0;
}

void StartCarrier(Enemy* e) {
  e->size = 320.0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->speed = 2.4;
  e->heading = 256.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->collision_mode = 0;
  e->hp = -1;
  e->max_hp = -1;
  e->draw_angle = 0;
  EnterPart(e, true, 0, SpawnEnemyPart(e, 0, 30, 180.0, 80.0, 48, nullptr, 0));
  EnemyPart* nacelle = EnterPart(e, false, 1, SpawnEnemyPart(e, 1, 30, 62.0, 15.0, 256, nullptr, 4));
  EnterPart(e, false, 0, SpawnEnemyPart(e, 0, 30, 48.0, 0.0, 256, nacelle, 5));
  e->scratch_real[0] = e->y;
  e->scratch_real[1] = 0.0;
  e->scratch_real[2] = 0.0;
  g_stage_vars[0] = 0;
  e->phase = -1;
}

void StartTransport(Enemy* e) {
  e->state = ENEMY_STATE_ACTIVE;
  e->hp = -1;
  e->max_hp = -1;
  e->collision_mode = 2;
  const int16_t xs[3] = {-80, 0, 80};
  for (int i = 0; i < 3; ++i) {
    e->hit_radius[i] = 64;
    e->hit_dx[i] = xs[i];
    e->hit_dy[i] = 0;
  }
  e->scratch_real[0] = 8.0;
  e->scratch_real[2] = 8.0;
  e->size = 144.0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->x = 0.0;
  e->y = 0.0;
  e->half_width = 8;
  e->height_up = 56;
  e->height_down = 64;
  e->vx = 0.0;
  e->vy = 0.0;
  e->walk_dir = 0;
  e->frame = -1;
  e->timer_b = 192;
  e->timer_c = 0;
  struct Piece {
    bool back;
    int16_t index;
    double ox, oy;
    int16_t frame;
  };
  // Body pieces, the lifting arm and the three wheels.
  const Piece pieces[6] = {
      {true, 2, 0.0, 0.0, 1},    {true, 0, -27.0, -25.0, 2}, {true, 1, -27.0, -25.0, 3},
      {false, 0, 71.0, 36.0, 0}, {false, 1, -27.0, 36.0, 0}, {false, 2, -97.0, 36.0, 0},
  };
  for (const Piece& p : pieces)
    EnterPart(e, p.back, p.index, SpawnEnemyPart(e, p.index, 31, p.ox, p.oy, 0, nullptr, p.frame));
  g_player.draw_behind_enemies = 1;
  if (g_progress.checkpoint_index != 0) {
    e->phase = STAGE1_TRANSPORT_RESTART;
    g_player.draw_behind_enemies = 0;
  }
}

// Phases 4 and 5 of the transport: the drive to the right and the stop.
void DriveTransport(Enemy* e) {
  double& tilt = e->scratch_real[0];
  double& target_tilt = e->scratch_real[1];
  double& target_speed = e->scratch_real[2];
  const int16_t old_dir = e->walk_dir;
  e->walk_dir = 1;
  EnemyPart* body = ListedPart(e, false, 2);
  if (e->phase == STAGE1_TRANSPORT_BRAKING) {
    target_speed = Approach(target_speed, 1.6, 0.0);
    if (e->vx > 0.0) target_tilt = tilt + 16.0 < 8.0 ? tilt + 16.0 : 8.0;
    if (body && body->draw_angle == 0.0 && e->vx == 0.0) e->phase = STAGE1_TRANSPORT_ARM_UP;
  } else {
    if (e->x >= kBrakeX) e->phase = STAGE1_TRANSPORT_BRAKING;
    if (old_dir < 1 && std::fabs(e->vx) <= 0.05 * target_speed) target_tilt = -16.0;
  }
  WalkEnemyOnTerrain(160, 1, target_speed, 0.04, 0.0, 0.0, 999.0, e);
  EnemyPart* wheel = ListedPart(e, true, 0);
  const int half_turn = wheel ? wheel->swing_angle / 2 : 0;
  e->center_dy = (int16_t)(int)std::fabs(RotateOffsetX(0.0, 8.0, 0.0, half_turn));
  g_player.x = e->x + e->timer_b;
  g_player.y = e->y + e->timer_c;
  // The player climbs up onto the deck on the way.
  if (e->age % 2 == 0) {
    if (e->timer_b > 53) --e->timer_b;
    if (e->timer_c > -88) --e->timer_c;
  }
  tilt = Approach(tilt, 0.5, target_tilt);
  if (target_tilt != 0.0 && tilt == target_tilt) target_tilt = 0.0;
  const int16_t angle = WrapAngle((int16_t)((int)tilt + e->anim_timer));
  const int order[3] = {2, 1, 0};  // body piece 1, the arm, body piece 2
  for (int i : order) {
    EnemyPart* p = ListedPart(e, false, i);
    if (p) p->draw_angle = angle;
  }
  if (e->age % 5 == 0 && std::fabs(e->vx) > 3.0) {
    const double dust_x[3] = {-96.0, -22.0, 77.0};
    for (double dx : dust_x) {
      const short spin = (short)(GameRand() % 1024);
      SpawnEffect(e->x + dx, e->y + 66.0, spin, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_SMOKE_M, 0);
    }
  }
}

// The boost off the raised arm: scripted right + rocket while energy lasts.
// Enemy.timer_a is 1 while the launch holds the player's buttons.
void LaunchPlayer(Enemy* e) {
  ++e->anim_timer;
  if (e->anim_timer > 64) {
    e->phase = STAGE1_TRANSPORT_ARM_DOWN;
    e->collision_mode = 0;
    g_player.draw_behind_enemies = 0;
  }
  if (g_progress.energy > 0) {
    ++g_scripted_buttons[CONTROL_RIGHT];
    ++g_scripted_buttons[CONTROL_ROCKET];
    g_player.aim = 960;
    g_input_mode = INPUT_MODE_SCRIPTED;
    g_player.air_state = AIR_RISING;
    e->timer_a = 1;
  } else {
    HandControlBack();
    e->timer_a = 0;
  }
}

void RunOverLowerBand(Enemy* e) {
  for (int i = ENEMY_BAND_FIRST[ENEMY_BAND_LOWER]; i < g_enemy_band_ends[ENEMY_BAND_LOWER]; ++i) {
    Enemy* other = &g_enemies[i];
    if (other->state == ENEMY_STATE_ACTIVE && TestEnemyVsEnemy(e, other) >= -1)
      other->state = ENEMY_STATE_KILLED;
  }
}

}  // namespace

// The opening script: runs once, on the frame it is placed from the map.
void UpdateStage1EnemyKind32(Enemy* e) {
  const double x = e->x, y = e->y;
  e->state = ENEMY_STATE_FREE;
  if (g_progress.checkpoint_index != 0) {
    SpawnEnemy(kCodeTransport, 0, x - 192.0, y - 224.0 - 80.0, 0, 0, 0, 0, 0);
    return;
  }
  g_checkpoint.stage_code = 1;
  g_checkpoint.checkpoint_index = 0;
  g_checkpoint.facing = FACING_RIGHT;
  SpawnEnemy(kCodeTransport, 0, x - 192.0, y - 224.0 - 320.0, 0, 0, 0, 0, 0);
  SpawnEnemy(kCodeCarrier, 0, x - 192.0, y - 224.0 - 320.0 - 80.0, 0, 0, 0, 0, 1);
  for (const SoldierPlacement& s : kSoldiers)
    SpawnEnemy(kCodeSoldier, s.variant, x + s.dx, y + 16.0, s.direction, 0, 0, 0, 0);
  SpawnEnemy(kCodeWalker, 0, x + 720.0, y + 16.0, 0, 0, 0, 0, 0);
  SpawnEnemy(kCodeMessage, 0, 0.0, 0.0, 0, -1, -1, 0, 0);
  g_input_mode = INPUT_MODE_LOCKED;
  g_force_hardest_balance = 1;
  g_progress.hp = g_progress.max_hp;
}

// The carrier: waits, descends, hovers while its gun fires, lets the
// transport go, turns its engine and flies off up and to the right.
void UpdateStage1EnemyKind30(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartCarrier(e);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (g_settings.se_volume > 0 && g_sounds.effects[SE_STAGE_1] != 0 && !EngineLoopPlaying())
    StartSoundPlayback(g_sounds.effects[SE_STAGE_1], SOUND_PLAY_LOOP, 1);
  double& base_y = e->scratch_real[0];
  double& bob = e->scratch_real[1];
  double& bob_phase = e->scratch_real[2];
  if (e->phase >= 0) {
    e->x += e->vx;
    base_y += e->vy;
  }
  bob_phase = WrapAngleReal(bob_phase + 3.2);
  bob = Approach(bob, 1.6, e->phase == 1 ? 16.0 : 0.0);
  e->y = base_y + bob * g_sin_table[(int)bob_phase & (ANGLE_STEPS - 1)];
  g_stage_reals[0] = e->x;
  g_stage_reals[1] = e->y;
  e->vx = e->speed * CosAt(e->heading);
  e->vy = e->speed * SinAt(e->heading);
  switch (e->phase) {
    case -1:
      if (++e->anim_timer > 256) {
        e->phase = 0;
        e->anim_timer = 0;
      }
      break;
    case 0:
      if (base_y >= 192.0) e->phase = 1;
      break;
    case 1:
      e->speed = Approach(e->speed, 0.1, 0.0);
      if (e->speed == 0.0) {
        ++e->anim_timer;
        if (e->anim_timer == 128) g_stage_vars[0] = 1;
        if (e->anim_timer == 192) {
          e->heading = 832.0;
          e->phase = 2;
          RequestSound(SE_STAGE_2);
        }
      }
      break;
    default: {
      const EnemyPart* nacelle = ListedPart(e, true, 1);
      if (nacelle && nacelle->draw_angle == 320.0) {
        e->phase = 3;
        e->speed = Approach(e->speed, 0.1, 6.4);
      }
      if (IsOffScreen(e->x, e->y, 320.0, 1.0) == 1) {
        e->state = ENEMY_STATE_FREE;
        if (g_settings.se_volume > 0 && g_sounds.effects[SE_STAGE_1] != 0 && EngineLoopPlaying())
          StopSoundPlayback(g_sounds.effects[SE_STAGE_1]);
      }
      break;
    }
  }
}

// The carrier's gun (frames 0-3), engine nacelle (4) and exhaust flame (5+).
void UpdateStage1PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->frame <= 3) {
    if (p->state == PART_STATE_NEW) {
      p->size = 96.0;
      p->state = PART_STATE_ACTIVE;
      return;
    }
    if (p->state != PART_STATE_ACTIVE) return;
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
    if (g_stage_vars[1] >= 0 && owner->phase == 1 && p->age % 6 == 0) {
      const int a = (int)p->draw_angle;
      const double mx = RotateOffsetX(p->x, 85.0, 0.0, a);
      const double my = RotateOffsetY(p->y, 85.0, 0.0, a);
      SpawnEnemy(kCodeShell, 1, mx, my, a, 0, 0, 0, 0);
      p->recoil = 12.0;
      RequestSound(SE_ENEMY_SHOT1);
    }
  } else if (p->frame == 4) {
    if (p->state == PART_STATE_NEW) {
      p->size = 64.0;
      p->state = PART_STATE_ACTIVE;
      return;
    }
    if (p->state != PART_STATE_ACTIVE) return;
    PlacePartOnOwnerEased(p, 8);
    if (owner->phase == 2) p->draw_angle = TurnToward(320.0, p->draw_angle, 4.0);
  } else {
    int& lowest = p->scratch_int[0];
    int& highest = p->scratch_int[1];
    int& step = p->scratch_int[2];
    if (p->state == PART_STATE_NEW) {
      p->size = 128.0;
      p->state = PART_STATE_ACTIVE;
      p->blend = DRAW_BLEND_ADD;
      p->alpha = 128;
      lowest = 5;
      highest = 7;
      step = 1;
      return;
    }
    if (p->state != PART_STATE_ACTIVE) return;
    PlacePartOnParent(p);
    if (p->parent) p->draw_angle = p->parent->draw_angle;
    if (owner->phase >= 3) {
      lowest = 9;
      highest = 11;
      if (p->frame <= 7) p->frame = 11;
    }
    if (p->age % 2 == 0) p->frame += step;
    if (p->frame <= lowest) step = 1;
    else if (p->frame >= highest) step = -1;
  }
}

// The carrier's shell (variant 1) and its muzzle flash (variant 0).
void UpdateStage1EnemyKind35(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 48.0;
    e->wake_margin_x = 96.0;
    e->wake_margin_y = 96.0;
    e->collision_mode = 2;
    e->hp = 32;
    e->max_hp = 32;
    e->hit_radius[0] = 15;
    e->hit_dx[0] = 0;
    e->hit_dy[0] = 0;
    e->speed = 12.8;
    e->airborne = 1;
    e->state = ENEMY_STATE_ACTIVE;
    if (e->frame == 1) SpawnEnemy(kCodeShell, 0, e->x, e->y, 0, 0, 0, 0, 0);
    return;
  }
  if (e->state == ENEMY_STATE_ACTIVE) {
    if (e->frame == 0) {
      e->state = ENEMY_STATE_KILLED;
      return;
    }
    e->vx = 12.8 * CosAt(e->heading);
    e->vy = 12.8 * SinAt(e->heading);
    e->x += e->vx;
    e->y += e->vy;
    if (IsOffScreenXY(e->x, e->y, 96.0, 96.0, 1.0) == 1 && DespawnEnemyIfOffScreen(e) == 1) return;
    const int target = g_stage_vars[1];
    if (target >= 0 && target < ENEMY_POOL_SIZE) {
      Enemy* walker = &g_enemies[target];
      if (walker->state == ENEMY_STATE_ACTIVE && TestEnemyVsEnemy(e, walker) >= -1) {
        DamageEnemy(walker, 96, -1);
        e->state = ENEMY_STATE_KILLED;
        e->age = 0;
      }
    }
    e->frame = (int16_t)((e->age / 2) % 4 + 1);
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    if (e->frame == 0) {
      e->state = ENEMY_STATE_FREE;
      return;
    }
    if (e->frame < 5) e->frame = 5;
    if (e->age % 3 == 0) ++e->frame;
    if (e->frame > 9) e->state = ENEMY_STATE_FREE;
  }
}

// The transport: hangs under the carrier, drops, drives right with the
// player, stops, raises its arm and launches the player off it.
void UpdateStage1EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartTransport(e);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == STAGE1_TRANSPORT_RESTART) {
    e->x = kParkedX;
    e->y = kGroundY - e->height_down;
    for (int i = 0; i < 3; ++i) e->hit_radius[i] = 0;
    e->collision_mode = 0;
    e->phase = STAGE1_TRANSPORT_PARKED_AFTER_RESTART;
    // The standard walkers left behind the parked transport go.
    for (int i = ENEMY_BAND_FIRST[ENEMY_BAND_LOWER]; i < g_enemy_band_ends[ENEMY_BAND_LOWER]; ++i) {
      Enemy* other = &g_enemies[i];
      if (other->kind >= 0 && other->kind <= 2 && other->state > 0 && other->x < kParkedX)
        other->state = ENEMY_STATE_FREE;
    }
    return;
  }
  if (e->phase == STAGE1_TRANSPORT_PARKED_AFTER_RESTART) return;
  // Every phase moves the transport by its velocity first. While it drives,
  // the walk then moves it by that velocity again: a top speed of 5.6 covers
  // 11.2 px a frame, and the brake from x 2112 stops it beside x 2880, the
  // place where a restart parks it.
  e->x += e->vx;
  e->y += e->vy;
  double& travel = e->scratch_real[0];
  switch (e->phase) {
    case STAGE1_TRANSPORT_HANGING:
      e->x = g_stage_reals[0];
      e->y = g_stage_reals[1] + 80.0;
      g_player.x = e->x + e->timer_b;
      g_player.y = e->y + e->timer_c;
      if (g_stage_vars[0] == 1) e->phase = STAGE1_TRANSPORT_FALLING;
      break;
    case STAGE1_TRANSPORT_FALLING:
      e->vy += (double)0.16f;
      if (e->y >= kGroundY - e->height_down) {
        e->y = kGroundY - e->height_down;
        e->phase = STAGE1_TRANSPORT_COMPRESSING;
        travel = 0.0;
        e->vy = 0.0;
        ShakeView(8);
        RequestSound(SE_STAGE_3);
      }
      g_player.y = e->y + e->timer_c;
      break;
    case STAGE1_TRANSPORT_COMPRESSING:
      travel = Approach(travel, 2.4, 12.0);
      if (travel >= 12.0) e->phase = STAGE1_TRANSPORT_REBOUNDING;
      e->center_dy = (int16_t)(int)travel;
      g_player.y = e->y + e->timer_c;
      break;
    case STAGE1_TRANSPORT_REBOUNDING:
      travel = Approach(travel, 0.24, 0.0);
      if (travel <= 0.0) {
        travel = 0.0;
        e->phase = STAGE1_TRANSPORT_DRIVING;
        e->scratch_real[2] = 5.6;
        RequestSound(SE_STAGE_4);
      }
      e->center_dy = (int16_t)(int)travel;
      g_player.y = e->y + e->timer_c;
      break;
    case STAGE1_TRANSPORT_DRIVING:
    case STAGE1_TRANSPORT_BRAKING:
      DriveTransport(e);
      RunOverLowerBand(e);
      break;
    case STAGE1_TRANSPORT_ARM_UP:
      e->anim_timer = 0;
      break;
    case STAGE1_TRANSPORT_LAUNCH:
      LaunchPlayer(e);
      break;
    default:
      // The launch frames are over. A boost that has not used the energy up
      // (a larger energy gauge, or a boost cut short) would otherwise keep
      // the player under the script for good, so the launch that still holds
      // the buttons hands control back here, once. Later scripted input is
      // someone else's (the walk-out through a side exit): the transport
      // leaves it, and the checkpoint stored since, alone.
      if (e->timer_a == 1) {
        e->timer_a = 0;
        if (g_input_mode == INPUT_MODE_SCRIPTED) HandControlBack();
      }
      break;
  }
}

// The transport's body pieces (frames 1 and 2), lifting arm (3) and wheels.
void UpdateStage1PartKind31(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->frame >= 1 && p->frame <= 3) {
    if (p->state == PART_STATE_NEW) {
      p->size = p->frame == 1 ? 160.0 : 128.0;
      p->state = PART_STATE_ACTIVE;
      return;
    }
    if (p->state != PART_STATE_ACTIVE) return;
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
    if (p->frame != 3) return;
    if (owner->phase == STAGE1_TRANSPORT_ARM_UP) {
      p->offset_y = Approach(p->offset_y, 0.8, -73.0);
      p->draw_angle = TurnToward(960.0, p->draw_angle, 1.0);
      if (p->offset_y == -73.0 && p->draw_angle == 960.0) owner->phase = STAGE1_TRANSPORT_LAUNCH;
    } else if (owner->phase == STAGE1_TRANSPORT_ARM_DOWN) {
      p->offset_y = Approach(p->offset_y, 0.8, -25.0);
      p->draw_angle = TurnToward(0.0, p->draw_angle, 1.0);
      if (p->offset_y == -25.0 && p->draw_angle == 0.0) owner->phase = STAGE1_TRANSPORT_PARKED;
    }
    return;
  }
  // A wheel.
  if (p->state == PART_STATE_NEW) {
    p->size = 28.0;
    p->swing_angle = (int16_t)(int)p->draw_angle;
  }
  if (owner->phase < STAGE1_TRANSPORT_ARM_UP) {
    UpdateWheelPart(p, owner, 5, 0);
    p->draw_angle = p->swing_angle;
  }
  if (owner->phase >= STAGE1_TRANSPORT_PARKED_AFTER_RESTART && p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    PlacePartOnOwner(p);
  }
}
