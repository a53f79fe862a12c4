// Stage 111: the two-legged walking boss. The body keeps its distance from
// the player and orders its four weapon parts (stage111_weapons.cpp) in a
// fixed rhythm of ground shots, a grenade fan and two specials (saw dash,
// missile volley); the two legs swing half a cycle apart and bob the body.
//
// Body fields: phase = current attack (0 walking, 1 grenade fan, 2 ground
// shot, 3 saw dash, 4 missile volley); anim_timer = attack interval (death
// timer while dying); awake_timer = attack clock; timer_a = 1 in the frame an
// attack is chosen; timer_b = step 0..9 of the rhythm; timer_c = countdown to
// the dash; scratch_real[0] = interval factor in percent; scratch_real[1] =
// speed of the current dash; ref_x = stand-off target.
//
// Room variables: g_stage_vars[1] = pace (96, falling to 48),
// g_stage_vars[2] = specials chosen by order so far.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/leg_parts.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage111_boss.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/rooms.h"

namespace {

constexpr int kBossHp = 12800;
constexpr int kAreaFlag = 2;
constexpr double kWalkSpeed = 2.8;
constexpr double kWalkAccel = 3.2;

void InitBody(Enemy* e) {
  if (FreeIfFlagSet(e, kAreaFlag)) return;
  g_camera.limit_left = 576.0;
  g_camera.target_left = 576.0;
  ActivateBossBody(e, 80.0, kBossHp);
  SetEnemyCircle(e, 0, 40, 4, -25);
  SetEnemyCircle(e, 1, 22, 5, 11);
  SetEnemyCircle(e, 2, 22, 5, 42);
  e->hit_radius[3] = -1;
  e->half_width = 24;
  e->height_up = 16;
  e->height_down = 79;
  SnapEnemyToFloor(1, 16.0, e);
  InitFacingTowardPlayer(e);

  // A part that finds no free record frees the body; the init goes on.
  AddBackPart(e, kStage111RearLeg, 35, 0, 16, 256, nullptr, 0);
  AddBackPart(e, kStage111GrenadeArm, 31, 13, -37, 0, nullptr, 0);
  AddFrontPartUnwrapped(e, kStage111FrontLeg, 30, 0, 16, 768, nullptr, 0);
  AddFrontPartUnwrapped(e, kStage111GroundGun, 32, 13, -37, 0, nullptr, 0);
  AddFrontPartUnwrapped(e, kStage111Saw, 33, 13, -37, 0, nullptr, 0);
  AddFrontPartUnwrapped(e, kStage111Launcher, 34, 13, -37, 0, nullptr, 0);

  e->scratch_real[0] = 100.0;
  g_boss_hp_total += kBossHp;
  e->phase = 0;
  e->scratch_real[1] = 0.0;
  e->anim_timer = 20;
  e->timer_a = 0;
  e->timer_b = 0;
  e->timer_c = 0;
  StartBossFight(e);
  g_stage_vars[1] = 96;
  g_stage_vars[2] = 0;
}

void SetCommand(EnemyPart* part, int16_t value) {
  if (part) part->scratch_short = value;
}

// The phase of the attack step: ground shots, a grenade fan at step 9 and a
// special at steps 3 and 6 (first the dash, then the volley, then by chance).
int16_t ChooseAttack(Enemy* e) {
  switch (e->timer_b) {
    case 9:
      return 1;
    case 3:
    case 6:
      if (g_stage_vars[2] <= 1) {
        const int16_t phase = (int16_t)(g_stage_vars[2] + 3);
        g_stage_vars[2] += 1;
        return phase;
      } else {
        const int r = GameRand();
        return (int16_t)(3 + r % 2);
      }
    default:
      return 2;
  }
}

void StartAttack(Enemy* e) {
  switch (e->phase) {
    case 1: SetCommand(BackPart(e, kStage111GrenadeArm), 1); break;
    case 2: SetCommand(FrontPart(e, kStage111GroundGun), 1); break;
    case 3:
      SetCommand(FrontPart(e, kStage111Saw), 1);
      e->timer_c = (10 - g_difficulty) * 6;
      break;
    case 4: SetCommand(FrontPart(e, kStage111Launcher), 1); break;
    default: break;
  }
  int interval = g_stage_vars[1] / 2;
  interval = (int)(interval * e->scratch_real[0] / 100.0);
  e->scratch_real[0] -= 0.4;
  interval += (3 - g_difficulty) * (interval / 4);
  if (e->hp < e->max_hp / 2) e->scratch_real[0] -= 0.4;
  if (e->scratch_real[0] < 50.0) e->scratch_real[0] = 50.0;
  if (g_stage_vars[1] > 48) g_stage_vars[1] -= 1;
  e->anim_timer = interval;
}

void Fight(Enemy* e) {
  EnemyPart* arm = BackPart(e, kStage111GrenadeArm);
  EnemyPart* gun = FrontPart(e, kStage111GroundGun);
  EnemyPart* saw = FrontPart(e, kStage111Saw);
  EnemyPart* launcher = FrontPart(e, kStage111Launcher);

  const bool busy = PartCounter(arm) != 0 || PartCounter(gun) != 0 || PartCounter(launcher) != 0;
  double speed = busy ? 0.0 : kWalkSpeed;
  double accel = kWalkAccel;
  bool dash = false;

  if (e->phase != 3) {
    e->ref_x = ChooseStandoffX(e->x, e->ref_x, 384.0, AreaAimX(), 16, e->side_lock);
    int16_t dir = 0;
    if (std::fabs(e->x - e->ref_x) > 4.0) dir = e->ref_x < e->x ? -1 : 1;
    if (e->blocked_dir != 0) {
      if (dir == e->blocked_dir) dir = 0;
      if (dir * e->blocked_dir < 0) e->blocked_dir = 0;
    }
    e->walk_dir = dir;
  } else if (e->timer_c > 1) {
    e->timer_c -= 1;  // the body turns to the player while the saw spins up
    speed = 0.0;
  } else if (e->timer_c == 1) {
    e->walk_dir = e->facing > 1 ? 1 : -1;
    dash = true;
    if (e->facing % 3 != 0) {
      speed = 0.0;  // still turning: the dash waits
    } else {
      e->dashing = 1;
      e->timer_c = 0;
      speed = g_difficulty * 1.6 * 2.8 + 8.959999999999999;
      e->scratch_real[1] = speed;
    }
  } else {
    speed = e->scratch_real[1];
    accel = speed * (g_difficulty <= 1 ? 0.125 : 0.25);
    dash = true;
  }

  if (e->dashing == 0) {
    if (g_player.death_counter > 0) speed = 0.0;
    if (e->phase == 3 && e->timer_c == 0) {
      // the dash ended against an obstacle: retract the saw, then walk again
      const int cmd = PartCounter(saw);
      if (cmd == 1)
        SetCommand(saw, 2);
      else if (cmd == 0)
        e->phase = 0;
    }
  }

  TurnEnemyFacing6(e, (uint8_t)(!busy && !dash), (uint8_t)dash);
  WalkEnemyOnTerrain(16, 1, speed, accel, 5.6, 64.0, 3.6, e);

  // The attack clock stands still while the player is dead, while the body
  // turns and while it dashes.
  const bool clock_runs = g_player.death_counter == 0 && e->facing % 3 == 0 && e->dashing == 0;
  if (!clock_runs) e->awake_timer -= 1;

  if (e->phase == 0 && clock_runs && e->awake_timer >= e->anim_timer) {
    e->awake_timer = 0;
    e->phase = ChooseAttack(e);
    e->timer_b += 1;
    if (e->timer_b >= 10) e->timer_b = 1;  // step 0 comes only once a fight
    e->timer_a = 1;
  }

  if (e->phase > 0) {
    e->awake_timer = 0;
    if (e->timer_a == 1) StartAttack(e);
    e->timer_a = 0;
    if (PartCounter(arm) == 0 && PartCounter(gun) == 0 && PartCounter(saw) == 0 &&
        PartCounter(launcher) == 0)
      e->phase = 0;
  }

  g_boss_hp += e->hp;
}

void StartDying(Enemy* e) {
  SpawnExplosionLarge(0, 0, e->x, e->y - 48.0, EFFECT_LAYER_MIDDLE);
  KnockDownBossBody(e);
}

void Dying(Enemy* e) {
  ApplyEnemyGravity(e);
  if (e->airborne == 1) {
    e->anim_timer = 0;
    if (e->age % 8 == 0) {
      const int a = GameRand() % 1024;
      SpawnEffect(e->x, e->y - 48.0, (short)a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_L,
                  0);
    }
    return;
  }
  e->anim_timer += 1;
  if (e->anim_timer % 12 == 0) {
    const int a = GameRand() % 1024;
    const int b = GameRand() % 41;
    const int c = GameRand() % 41;
    SpawnEffect(e->x + c - 20, e->y + b - 20 - 48, (short)a, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_L, 0);
  }
  if (e->anim_timer > 64) {
    e->state = ENEMY_STATE_FREE;
    SpawnExplosionLarge(1, 1, e->x, e->y - 48.0, EFFECT_LAYER_MIDDLE);
    g_camera.target_left = 128.0;  // the left scroll limit opens again
    g_camera.limits_moving = 1;
    EndBossDeath(e->x, e->y, 0, e->x, e->y - 128.0);
  }
}

}  // namespace

void UpdateStage111EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); break;
    case ENEMY_STATE_ACTIVE: Fight(e); break;
    case ENEMY_STATE_KILLED: StartDying(e); break;
    case ENEMY_STATE_DYING: Dying(e); break;
    default: break;
  }
}

// Both legs (kinds 30 front, 35 rear). The rear leg, drawn darker, sets the
// body's bob from its swing and the squat after a landing.
void UpdateStage111PartKind30(EnemyPart* part) {
  Enemy* owner = part->owner;
  if (!owner) return;
  if (part->state == PART_STATE_NEW) {
    part->size = 64.0;
    part->state = PART_STATE_ACTIVE;
    part->swing_angle = (int16_t)TruncToIntSaturated(part->draw_angle);
    return;
  }
  if (part->state == PART_STATE_ACTIVE) {
    const uint8_t was_lifted = part->foot_lifted;
    UpdateSwingLegPart(part, owner, 7, 14, 2);
    if (part->brightness < 255) {
      if (owner->airborne == 0 && owner->was_airborne == 1) owner->hold_timer = 20;
      if (owner->facing % 3 != 0)
        owner->center_dy = 0;
      else
        owner->center_dy = (int16_t)((int)std::fabs(RotateOffsetX(0, 12, 0, part->swing_angle)) +
                                     owner->hold_timer / 2);
      owner->sway_phase = part->swing_angle;
    }
    if (part->age % 3 == 0)
      owner->crouch = ApproachShort(1, owner->crouch, owner->dashing == 1 ? 16 : 0);
    owner->center_dy = (int16_t)(owner->center_dy + owner->crouch);
    if (was_lifted == 1 && part->foot_lifted == 0) RequestSound(SE_ENEMY_WALK1);
    return;
  }
  if (part->state == PART_STATE_DYING && part->brightness == 255 && part->age % 6 == 0) {
    const int a = GameRand() % 1024;
    const int b = GameRand() % 33;
    const int c = GameRand() % 33;
    SpawnEffect(part->x + c - 16, part->y + b - 16, (short)a, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_M, 0);
  }
}
