// Stage 307: the four-legged walker. It keeps its distance from the player
// across the arena floor, fires its four mounted weapons in a fixed
// rotation and, between attacks, crouches and leaps across the arena,
// crushing whatever lies under its feet and belly. A platform lowers the
// player into the arena and rises again once the boss is beaten.
//
// Shared room values: g_stage_vars[0] is the close-range latch (1
// after a gun sweep cut in because the player stood next to the gun).
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage307_rig.h"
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

constexpr int BEATEN_FLAG = 2;
constexpr int BODY_HP = 22400;
constexpr double WALK_SPEED = 4.4;
constexpr double STANDOFF = 576.0;
constexpr double ARENA_LEFT = 704.0;
constexpr double ARENA_RIGHT = 1344.0;
constexpr double CLOSE_RANGE = 180.0;
constexpr int CROUCH_DEPTH = 56;

// Attack phases of the body.
enum Stage307Phase {
  PHASE_WALK = 0,
  PHASE_GUN_SWEEP = 1,
  PHASE_TURRET = 2,
  PHASE_MORTAR = 3,
  PHASE_WAIT_CROUCH = 4,
  PHASE_CROUCH = 101,
  PHASE_TAKE_OFF = 102,
  PHASE_AIRBORNE = 103,
  PHASE_LANDED = 104,
};

// The attack after the one at each index; the first is 2 on EASY and NORMAL.
int AttackAt(int i) {
  static const int kOrder[8] = {1, 4, 2, 4, 3, 4, 2, 4};
  if (i == 0 && g_difficulty <= DIFFICULTY_NORMAL) return 2;
  return kOrder[((i % 8) + 8) % 8];
}

struct RigEntry {
  bool front;
  int index;
  int kind;
  int sub;
  double ox, oy;
  int angle;
  int parent;  // index in the same list, -1 none
};

constexpr RigEntry kRig[] = {
    {false, 0, 30, 0, -103, -11, 256, -1},  {false, 1, 30, 2, 0, 0, 256, 0},
    {false, 2, 30, 4, -176, 0, 256, 1},     {false, 3, 30, 1, 103, -11, 512, -1},
    {false, 4, 30, 3, 0, 0, 512, 3},        {false, 5, 30, 5, 176, 0, 512, 4},
    {false, 6, 32, 0, 0, 0, 768, -1},       {false, 7, 31, 0, 0, -76, 0, -1},
    {false, 8, 33, 4, 131, 33, 0, 2},       {false, 9, 33, 4, 131, -33, 0, 5},
    {true, 0, 30, 0, -103, -11, 768, -1},   {true, 1, 30, 2, 0, 0, 768, 0},
    {true, 2, 30, 4, -176, 0, 768, 1},      {true, 3, 30, 1, 103, -11, 0, -1},
    {true, 4, 30, 3, 0, 0, 0, 3},           {true, 5, 30, 5, 176, 0, 0, 4},
    {true, 6, 32, 1, 0, 0, 768, -1},        {true, 7, 33, 0, 0, 0, 768, -1},
    {true, 8, 33, 4, 131, 33, 0, 2},        {true, 9, 33, 4, 131, -33, 0, 5},
    {true, 10, 33, 5, -95, 13, 0, -1},      {true, 11, 33, 5, 95, 13, 0, -1},
    {true, 12, 33, 5, -68, 34, 0, -1},      {true, 13, 33, 5, 68, 34, 0, -1},
    {true, 14, 33, 5, -40, 55, 0, -1},      {true, 15, 33, 5, 40, 55, 0, -1},
    {true, 16, 33, 5, -5, 59, 0, -1},       {true, 17, 33, 5, 5, 59, 0, -1},
};

void SpawnRig(Enemy* e) {
  for (const RigEntry& r : kRig) {
    EnemyPart* parent = nullptr;
    if (r.parent >= 0) parent = r.front ? FrontPart(e, r.parent) : BackPart(e, r.parent);
    // a part that cannot be spawned frees the body; the rest are still made
    if (r.front) AddFrontPartUnwrapped(e, r.index, r.kind, r.ox, r.oy, r.angle, parent, r.sub);
    else AddBackPart(e, r.index, r.kind, r.ox, r.oy, r.angle, parent, r.sub);
  }
}

double GunDistance(Enemy* e) {
  const EnemyPart* gun = FrontPart(e, STAGE307_GUN);
  return gun ? std::fabs(AreaAimX() - gun->x) : 1e9;
}

void SetCommand(EnemyPart* p, int value) {
  if (p) p->scratch_short = (int16_t)value;
}

int Command(const EnemyPart* p) { return p ? p->scratch_short : 0; }

void EndAttack(Enemy* e) {
  e->awake_timer = 0;
  e->phase = PHASE_WALK;
}

bool FeetStanding(Enemy* e) {
  const EnemyPart* feet[4] = {BackPart(e, 2), BackPart(e, 5), FrontPart(e, 2), FrontPart(e, 5)};
  for (const EnemyPart* f : feet)
    if (f && f->lift != 0) return false;
  return true;
}

void StartBody(Enemy* e) {
  if (FreeIfFlagSet(e, BEATEN_FLAG)) return;
  ActivateBossBody(e, 128.0, BODY_HP);
  SetEnemyCircle(e, 0, 80, 0, 0);
  SetEnemyCircle(e, 1, 40, -87, -7);
  SetEnemyCircle(e, 2, 40, 87, -7);
  e->half_width = 4;
  e->height_up = 16;
  e->height_down = 144;
  // No floor below or a part that cannot be had frees the body, but it still
  // counts as the boss: freed, it lowers the boss counter and the gate opens.
  SnapEnemyToFloor(0, 256.0, e);
  InitFacingTowardPlayer(e);
  e->facing = 0;
  SpawnRig(e);
  g_boss_hp_total += e->max_hp;
  e->anim_timer = g_difficulty <= DIFFICULTY_NORMAL ? 2 : 1;
  StartBossFight(e);
  e->timer_a = 0;
  e->timer_b = 64;
  e->timer_c = 0;
  e->awake_timer = 0;
  g_stage_vars[0] = 0;
}

// Keeps the standoff target 576 px from the player inside the arena and
// chooses the walk direction toward it.
void Standoff(Enemy* e) {
  const double aim_x = AreaAimX();
  double d;
  if (g_player.x + g_player.hit_offset_x[0] < e->x) {
    d = aim_x + STANDOFF;
    const double right = 896 - g_camera.x - 16;
    if (d > right) d = right;
  } else {
    d = aim_x - STANDOFF;
    const double left = 16 - g_camera.x;
    if (d < left) d = left;
  }
  if (std::fabs(e->ref_x - d) >= 64) e->ref_x = d;
  if (e->ref_x < ARENA_LEFT) e->ref_x = ARENA_LEFT;
  if (e->ref_x > ARENA_RIGHT) e->ref_x = ARENA_RIGHT;
  int16_t dir;
  if (std::fabs(e->x - e->ref_x) <= 4) dir = 0;
  else dir = e->ref_x < e->x ? -1 : 1;
  if (e->blocked_dir != 0) {
    if (dir == e->blocked_dir) dir = 0;
    else if (dir != 0 && (dir < 0) != (e->blocked_dir < 0)) e->blocked_dir = 0;
  }
  e->walk_dir = dir;
}

void Walk(Enemy* e) {
  if (g_player.death_counter != 0) e->awake_timer -= 1;  // the attack clock stands still
  if (e->age < 193) return;
  const int f = e->anim_timer == PHASE_WAIT_CROUCH ? 2 : 1;
  if (e->awake_timer < ScaleByDifficulty(e->timer_b / f, 2)) return;
  e->phase = (int16_t)e->anim_timer;
  e->timer_a = 0;
  if (e->timer_b > 16) e->timer_b -= 1;
  e->timer_c += 1;
  if (e->timer_c >= 8) e->timer_c = 0;
  e->anim_timer = AttackAt(e->timer_c);
  if (GunDistance(e) <= CLOSE_RANGE && g_stage_vars[0] == 0) {
    e->phase = PHASE_GUN_SWEEP;
    g_stage_vars[0] = 1;
  }
}

double Attack(Enemy* e) {
  double speed = WALK_SPEED;
  EnemyPart* gun = FrontPart(e, STAGE307_GUN);
  switch (e->phase) {
    case PHASE_WALK: Walk(e); break;
    case PHASE_GUN_SWEEP:
      if (e->timer_a == 0) {
        SetCommand(gun, 1);
        if (gun) {
          gun->frame = 1;
          // only a 1 is written: a side flag the last leap left set gives the
          // low sweep to a far player too
          if (GunDistance(e) <= CLOSE_RANGE) gun->scratch_int[2] = 1;
        }
        e->timer_a = 1;
      } else if (Command(gun) == 0) {
        EndAttack(e);
      }
      break;
    case PHASE_TURRET: {
      g_stage_vars[0] = 0;
      EnemyPart* turret = FrontPart(e, STAGE307_TURRET);
      if (e->timer_a == 0) {
        SetCommand(turret, 1);
        e->timer_a = 1;
      } else if (Command(turret) == 0) {
        EndAttack(e);
      }
      break;
    }
    case PHASE_MORTAR: {
      g_stage_vars[0] = 0;
      EnemyPart* hatch = BackPart(e, STAGE307_HATCH);
      if (e->timer_a == 0) {
        SetCommand(hatch, 1);
        e->timer_a = 1;
      } else if (Command(hatch) == 0) {
        EndAttack(e);
      }
      break;
    }
    case PHASE_WAIT_CROUCH:
      g_stage_vars[0] = 0;
      speed = 0;
      if (e->vx == 0 && FeetStanding(e)) {
        e->phase = PHASE_CROUCH;
        e->timer_a = 0;
      }
      break;
    case PHASE_CROUCH:
      e->vx = 0;
      speed = 0;
      if (e->timer_a == 0) {
        SetCommand(gun, 1);
        const bool leap_left = e->x > g_player.x;
        if (gun) {
          gun->frame = 6;
          // only a 1 is written: a side flag a close sweep left set aims the
          // shell of a leap to the left at the right-hand spot
          if (!leap_left) gun->scratch_int[2] = 1;
        }
        e->scratch_real[0] = ((leap_left ? ARENA_LEFT : ARENA_RIGHT) - e->x) / 179;
      }
      e->timer_a += 1;
      if (e->timer_a > 80 && e->center_dy >= CROUCH_DEPTH) e->phase = PHASE_TAKE_OFF;
      break;
    case PHASE_TAKE_OFF:
      e->vx = e->air_vx = e->scratch_real[0];
      e->airborne = 1;
      e->vy = -12.8;
      RequestSound(SE_STAGE_0);
      e->phase = PHASE_AIRBORNE;
      break;
    case PHASE_AIRBORNE:
      if (e->y > 772 && e->vy > 0) {
        ShakeView(16);
      }
      if (e->airborne == 0) {
        e->phase = PHASE_LANDED;
        e->vx = 0;
        speed = 0;
        RequestSound(SE_STAGE_1);
      }
      break;
    case PHASE_LANDED:
      e->vx = 0;
      speed = 0;
      if (e->center_dy >= CROUCH_DEPTH) EndAttack(e);
      break;
    default: break;
  }
  return speed;
}

void Die(Enemy* e) {
  const uint8_t was_airborne = e->airborne;
  ApplyEnemyGravity(e);
  if (was_airborne && !e->airborne) {
    SpawnExplosionHuge(EFFECT_LAYER_BACK, 1, 1, e->x, e->y - 32);
    e->state = ENEMY_STATE_FADING;
    EndBossDeath(e->x, e->y, 0, e->x, e->y - 128);
  } else if (e->airborne && e->age % 16 == 0) {
    const int direction = GameRand() % 1024;
    const int angle = GameRand() % 1024;
    SpawnEffect(e->x, e->y, (short)angle, 0.8, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_M,
                (short)direction);
  }
}

}  // namespace

void UpdateStage307EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartBody(e); break;
    case ENEMY_STATE_ACTIVE: {
      Standoff(e);
      const double speed = Attack(e);
      WalkEnemyOnTerrain(224, 1, speed, 0.1, 0, 0, 999.0, e);
      break;
    }
    case ENEMY_STATE_KILLED:
      e->vy = 0;
      e->scratch_real[0] = 0;
      e->state = ENEMY_STATE_DYING;
      e->airborne = 1;
      e->height_down = 0;
      e->age = 0;
      e->y += e->center_dy;
      e->center_dy = 0;
      SpawnExplosionMedium(0, 0, e->x, e->y);
      break;  // the fall starts next frame
    case ENEMY_STATE_DYING: Die(e); break;
    case ENEMY_STATE_FADING: e->state = ENEMY_STATE_FREE; break;
    default: break;
  }
  if (e->state == ENEMY_STATE_ACTIVE) g_boss_hp += e->hp;
}

void UpdateStage307EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->frame = 0;
    e->draw_angle = 0;
    e->scratch_real[0] = e->y + 288;
    e->scratch_real[1] = e->y;
    StartSolidPlatform(e, 144.0, 144, 16, 16);
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0;
    e->heading = 256;
    e->vx = e->vy = 0;
    if (IsAreaFlagSet(BEATEN_FLAG)) e->phase = 4;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  RunBossRoomLift(e);
}
