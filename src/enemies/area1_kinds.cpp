// Enemy kinds 16-25 and 29 of area 1 (several also serve later areas):
// walkers, a hovering pod, gates, a ceiling crawler, a wall cannon, a
// waterfall and the sky and weather controller of the rain rooms. Area 6's
// pod, gates and ceiling walker (area6_kinds.cpp) reuse its gate and ceiling
// walker pieces.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/generator_gate.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_draw.h"
#include "world/stage_map.h"
#include "world/terrain.h"

// The first step of a falling corpse.
static void StartCorpseFall(Enemy* e) {
  e->vy = 0.0;
  e->state = ENEMY_STATE_DYING;
  e->y += e->center_dy;
  e->center_dy = 0;
  e->airborne = 1;
  e->height_down = 0;
  e->age = 0;
}

// Gravity on a falling corpse; true on the frame it lands.
static bool CorpseLanded(Enemy* e) {
  const bool was = e->airborne != 0;
  ApplyEnemyGravity(e);
  return was && e->airborne == 0;
}

// A burning corpse throws an explosion sprite every n frames while it falls.
static void CorpseSmoke(Enemy* e, int n, short kind) {
  if (e->airborne == 0 || e->age % n != 0) return;
  const short d = (short)(GameRand() % 1024);
  const short a = (short)(GameRand() % 1024);
  SpawnEffect(e->x, e->y, a, 0.8, 1.0, EFFECT_LAYER_BACK, kind, d);
}

// ---------------------------------------------------------------------------
// Kind 16: heavy six-legged walker with a grenade turret

void UpdateArea1EnemyKind16(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 128.0;
      e->hp = e->max_hp = 1920;
      SetEnemyCircle(e, 0, 36, 0, -9);
      SetEnemyCircle(e, 1, 36, 0, 20);
      SetEnemyCircle(e, 2, 36, 0, 84);
      SetEnemyBox(e, 4, 16, 144);
      if (!PlaceBoxOnFloor(e, 144, 256, false)) return;
      InitFacingTowardPlayer(e);
      e->facing = 0;  // the target keeps the player's side: it turns at once
      EnemyPart* b0 = AddBackPart(e, 0, 16, -12, 73, 256, nullptr, 0);
      EnemyPart* b1 = AddBackPart(e, 1, 16, 0, 0, 256, b0, 2);
      AddBackPart(e, 2, 16, -64, 0, 256, b1, 4);
      EnemyPart* b3 = AddBackPart(e, 3, 16, 12, 73, 512, nullptr, 1);
      EnemyPart* b4 = AddBackPart(e, 4, 16, 0, 0, 512, b3, 3);
      AddBackPart(e, 5, 16, 64, 0, 512, b4, 5);
      AddBackPart(e, 6, 16, 0, 63, 0, nullptr, 6);
      AddBackPart(e, 7, 16, 0, -10, 512, nullptr, 7);
      EnemyPart* f0 = AddFrontPartUnwrapped(e, 0, 16, -12, 73, 768, nullptr, 0);
      EnemyPart* f1 = AddFrontPartUnwrapped(e, 1, 16, 0, 0, 768, f0, 2);
      AddFrontPartUnwrapped(e, 2, 16, -64, 0, 768, f1, 4);
      EnemyPart* f3 = AddFrontPartUnwrapped(e, 3, 16, 12, 73, 0, nullptr, 1);
      EnemyPart* f4 = AddFrontPartUnwrapped(e, 4, 16, 0, 0, 0, f3, 3);
      AddFrontPartUnwrapped(e, 5, 16, 64, 0, 0, f4, 5);
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      e->ref_x = ChooseStandoffX(e->x, e->ref_x, 256, AreaAimX(), 16, 0);
      e->walk_dir = ChooseWalkDirection(e, 0, e->ref_x, 4.0);
      const int turret = PartCounter(BackPart(e, 7));
      TurnEnemyFacing(e, turret == 0 ? 1 : 0, 0);
      WalkEnemyOnTerrain(96, 1, turret < 1 ? 3.2 : 0.0, 0.1, 0, 0, 999, e);
      return;
    }
    case ENEMY_STATE_KILLED:
      StartCorpseFall(e);
      SpawnExplosionMedium(1, 1, e->x, e->y);
      return;
    case ENEMY_STATE_DYING:
      if (CorpseLanded(e)) {
        SpawnExplosionLarge(1, 1, e->x, e->y, 0);
        e->state = ENEMY_STATE_FREE;
        DropPickups(3, 0, 0, e->x, e->y - 32);
        return;
      }
      CorpseSmoke(e, 16, EFFECT_EXPLOSION_M);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Kind 17: hovering pod carrying six turrets

void UpdateArea1EnemyKind17(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 64.0;
      e->hp = 800;
      SetEnemyCircle(e, 0, 20, -17, 13);
      SetEnemyCircle(e, 1, 20, 17, 13);
      e->y -= 16;
      SetEnemyBox(e, 72, 72, 72);
      e->facing = 0;
      static const int kTurrets[6][2] = {{-43, -25}, {-62, 17}, {-37, 59},
                                         {43, -25},  {62, 17},  {37, 59}};
      for (int i = 0; i < 6; ++i) {
        AddFrontPartUnwrapped(e, i, 17, kTurrets[i][0], kTurrets[i][1], 0, nullptr, 0);
      }
      e->scratch_real[0] = 32.0;  // bob amplitude
      e->scratch_real[1] = 0.0;   // bob phase
      e->scratch_real[2] = e->y;  // home y
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      e->y = e->scratch_real[2] + RotateOffsetY(0, e->scratch_real[0], 0, e->scratch_real[1]);
      e->scratch_real[1] = WrapAngleReal(e->scratch_real[1] + 2.4);
      if (g_player.death_counter != 0) return;
      bool seen = false;
      for (int i = 0; i < 6; ++i) {
        const EnemyPart* t = FrontPart(e, i);
        if (t && IsOffScreen(t->x, t->y, 32.0, 1.0) == 0) seen = true;
      }
      // while every turret is out of view the clock runs on and no salvo starts
      if (seen && e->awake_timer >= ScaleByDifficulty(96, BALANCE_INTERVAL_0)) {
        e->awake_timer = 0;
        for (int i = 0; i < 6; ++i) {
          EnemyPart* t = FrontPart(e, i);
          if (t) t->scratch_short = 100;
        }
      }
      return;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(1, 1, e->x, e->y, 0);
      e->state = ENEMY_STATE_FREE;
      DropPickups(2, 0, 0, e->x, e->y);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Kinds 18 and 19: two-legged gun walkers

struct GunWalker {
  int kind;
  double size;
  int hp;
  int circles[2][3];
  int height_down;
  double leg_y;
  double exhaust_x;
  double gun_x, gun_y;
};

static const GunWalker kGunWalker18 = {18, 40, 640, {{22, 0, -8}, {16, 0, 24}}, 40, 8, 16, 3, -19};
static const GunWalker kGunWalker19 = {19, 48, 880, {{27, 5, -17}, {20, 3, 29}}, 43, 12, 24, 6, -24};

static void UpdateGunWalker(Enemy* e, const GunWalker& w) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = w.size;
      e->hp = w.hp;
      for (int i = 0; i < 2; ++i) SetEnemyCircle(e, i, w.circles[i][0], w.circles[i][1], w.circles[i][2]);
      SetEnemyBox(e, 4, 16, w.height_down);
      PlaceBoxOnFloor(e, w.height_down, 16, true);  // too high up: it falls
      InitFacingTowardPlayer(e);
      AddBackPart(e, 0, w.kind, 0, w.leg_y, 256, nullptr, 0);
      AddBackPart(e, 1, PART_KIND_EXHAUST, w.exhaust_x, -11, 160, nullptr, 90);
      AddFrontPartUnwrapped(e, 0, w.kind, 0, w.leg_y, 768, nullptr, 0);
      AddFrontPartUnwrapped(e, 1, w.kind, w.gun_x, w.gun_y, 0, nullptr, 8);
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      e->ref_x = ChooseStandoffX(e->x, e->ref_x, SlotSpreadDistance(256, e->slot), g_player.x, 16,
                                 e->side_lock);
      e->walk_dir = ChooseWalkDirection(e, 0, e->ref_x, 4.0);
      const bool busy = PartCounter(FrontPart(e, 1)) != 0;
      double speed = busy ? 0.0 : 2.4;
      if (e->airborne) {
        speed = 2.8;
        e->air_vx = e->air_vx < 0 ? -2.8 : 2.8;
      }
      TurnEnemyFacing(e, (!busy && !e->airborne) ? 1 : 0, 0);
      WalkEnemyOnTerrain(16, 1, speed, 3.2, 5.6, 64.0, 3.6, e);
      // any hazard cell in its box kills it
      if (FindHazardInBox(e->height_up, 1, e->x, e->y, e->half_width, e->height_down) >= 0) {
        e->state = ENEMY_STATE_KILLED;
      }
      return;
    }
    case ENEMY_STATE_KILLED:
      if (w.kind == 18) {
        const short d = (short)(GameRand() % 1024);
        const short a = (short)(GameRand() % 1024);
        SpawnEffect(e->x, e->y, a, 0.0, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_L, d);
        SpawnExplosionSmall(1, 1, e->x, e->y);
      } else {
        SpawnExplosionMedium(1, 1, e->x, e->y);
      }
      e->state = ENEMY_STATE_FREE;
      DropPickups(2, 0, 0, e->x, e->y);
      RequestSound(SE_ENEMY_DEATH1);
      return;
    default:
      return;
  }
}

void UpdateArea1EnemyKind18(Enemy* e) { UpdateGunWalker(e, kGunWalker18); }
void UpdateArea1EnemyKind19(Enemy* e) { UpdateGunWalker(e, kGunWalker19); }

// ---------------------------------------------------------------------------
// Kind 20: big walker on stride legs with a beam cannon

void UpdateArea1EnemyKind20(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 96.0;
      e->hp = 2400;
      SetEnemyCircle(e, 0, 38, -12, -24);
      SetEnemyCircle(e, 1, 24, 34, -40);
      SetEnemyBox(e, 4, 16, 144);
      if (!PlaceBoxOnFloor(e, 144, 256, false)) return;
      InitFacingTowardPlayer(e);
      EnemyPart* b0 = AddBackPart(e, 0, 20, 0, 0, 256, nullptr, 0);
      EnemyPart* b1 = AddBackPart(e, 1, 20, 0, 0, 256, b0, 1);
      AddBackPart(e, 2, 20, 0, 0, 256, b1, 2);
      AddBackPart(e, 3, 20, -40, -20, 0, nullptr, 3);
      EnemyPart* f0 = AddFrontPartUnwrapped(e, 0, 20, 0, 0, 768, nullptr, 0);
      EnemyPart* f1 = AddFrontPartUnwrapped(e, 1, 20, 0, 0, 768, f0, 1);
      AddFrontPartUnwrapped(e, 2, 20, 0, 0, 768, f1, 2);
      e->anim_timer = 1;
      e->timer_a = 0;
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      const double ax = AreaAimX();
      e->ref_x = ChooseStandoffX(e->x, e->ref_x, SlotSpreadDistance(416, e->slot), ax, 64, 0);
      EnemyPart* foot = BackPart(e, 2);
      const int cannon = PartCounter(BackPart(e, 3));
      // the walker decides only while its rear foot rests
      const bool decided = foot && foot->scratch_int[0] == 1;
      if (decided) {
        if (std::fabs(e->ref_x - e->x) < 64) e->ref_x = e->x;
        e->walk_dir = ChooseWalkDirection(e, 1, e->ref_x, 4.0);
        // with the player behind it, it keeps walking the way it faces
        if (e->facing <= 1 && ax > e->x) e->walk_dir = -1;
        if (e->facing >= 2 && ax < e->x) e->walk_dir = 1;
        if (e->backoff * e->walk_dir > 0) e->walk_dir = (int16_t)-e->walk_dir;
        foot->scratch_int[1] = e->walk_dir;
      } else {
        e->walk_dir = foot ? (int16_t)foot->scratch_int[1] : 0;
        if (e->walk_dir == 0) e->walk_dir = e->ref_x < e->x ? -1 : 1;
      }
      const bool turn = cannon == 0 && e->airborne == 0 && e->ground_angle == 0 && decided;
      TurnEnemyFacing6(e, turn ? 1 : 0, 0);
      if (e->facing == 1 || e->facing == 2) e->draw_angle = 0;
      double speed = 4.1, accel = 0.1;
      e->can_sleep = 0;
      if (decided &&
          (cannon > 0 || PartCounter(BackPart(e, 2)) + PartCounter(FrontPart(e, 2)) > 0)) {
        speed = 0.0;
        accel = 999.0;  // stops at once
        e->can_sleep = cannon == 0 ? 1 : 0;
      }
      WalkEnemyOnTerrain(96, 1, speed, accel, 0, 0, 999, e);
      return;
    }
    case ENEMY_STATE_KILLED:
      e->vy = 0.0;
      e->state = ENEMY_STATE_DYING;
      e->scratch_real[1] = e->draw_angle;  // tilt of the falling corpse
      e->airborne = 1;
      e->height_down = 0;
      e->age = 0;
      e->y += e->center_dy;
      e->center_dy = 0;
      ResetEnemyTurn(e);
      SpawnExplosionLarge(1, 1, e->x, e->y, 1);
      return;
    case ENEMY_STATE_DYING:
      e->scratch_real[1] = TurnToward(0, e->scratch_real[1], 8);
      e->draw_angle = (int16_t)TruncToIntSaturated(e->scratch_real[1]);
      if (CorpseLanded(e)) {
        SpawnExplosionLarge(1, 1, e->x, e->y, 0);
        e->state = ENEMY_STATE_FADING;
        DropPickups(3, 0, 0, e->x, e->y - 32);
        return;
      }
      CorpseSmoke(e, 16, EFFECT_EXPLOSION_L);
      return;
    case ENEMY_STATE_FADING:
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Kinds 21 and 22: gates that release standard enemies

void UpdateArea1EnemyKind21(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->anim_timer = 0;
    e->timer_b = 0;
    e->frame = 0;
  }
  UpdateEnemyGenerator(21, e, 0, 6, 5);
}

void UpdateReleasingGate(Enemy* e, int part_kind, int16_t style, const GateVariants& g,
                                bool easy_first_only) {
  if (e->state == ENEMY_STATE_NEW) {
    e->anim_timer = 0;
    if (easy_first_only && g_difficulty == DIFFICULTY_EASY) e->frame = 0;
    e->timer_a = e->frame;
    // by the tier of its cell, whether the map scan or a room's set-up placed it
    if (e->cell_x >= 0 && e->cell_x < g_stage_map.width && e->cell_x < MAP_MAX_WIDTH &&
        e->cell_y >= 0 && e->cell_y < g_stage_map.height && e->cell_y < MAP_MAX_HEIGHT) {
      const int tier = g_stage_map.spawn_params[e->cell_y][e->cell_x] / 1000;
      if (tier == 2) e->x -= 16;
      if (tier == 1) e->x += 16;
    }
    e->timer_b = 0;
    e->frame = 0;
  }
  const int v = e->timer_a == 0 ? 0 : e->timer_a == 1 ? 1 : 2;
  UpdateEnemyGenerator(part_kind, e, style, g.open_frame[v], g.released[v]);
}

const GateVariants kLargeGate = {{6, 7, 8}, {0, 2, 8}};

void UpdateArea1EnemyKind22(Enemy* e) { UpdateReleasingGate(e, e->kind, 1, kLargeGate, true); }

// ---------------------------------------------------------------------------
// Kind 23: ceiling-walking six-legged crawler with a missile pod

// The two jointed legs of a ceiling walker in one part list, the back list
// (angle 256) or the front list (768): hips at (-/+hip_x, -hip_y), knees
// hanging on them, feet at -/+foot_x hanging on the knees (frames 0-5).
void AddCeilingLegs(Enemy* e, bool back, int kind, int hip_x, int hip_y, int foot_x) {
  const int angle = back ? 256 : 768;
  EnemyPart* (*add)(Enemy*, int, int, double, double, int, EnemyPart*, int) =
      back ? AddBackPart : AddFrontPartUnwrapped;
  EnemyPart* p0 = add(e, 0, kind, -hip_x, -hip_y, angle, nullptr, 0);
  EnemyPart* p1 = add(e, 1, kind, 0, 0, angle, p0, 2);
  add(e, 2, kind, -foot_x, 0, angle, p1, 4);
  EnemyPart* p3 = add(e, 3, kind, hip_x, -hip_y, angle, nullptr, 1);
  EnemyPart* p4 = add(e, 4, kind, 0, 0, angle, p3, 3);
  add(e, 5, kind, foot_x, 0, angle, p4, 5);
}

// A ceiling walker's death: it drops from the ceiling, smoking, and blows up
// where it lands (the large one with a larger blast and more pickups).
void CeilingWalkerDeath(Enemy* e, bool large) {
  if (e->state == ENEMY_STATE_KILLED) {
    StartCorpseFall(e);
    e->anim_timer = 0;
    const short a = (short)(GameRand() % 1024);
    SpawnEffect(e->x, e->y, a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_M, 0);
    return;
  }
  if (e->state != ENEMY_STATE_DYING) return;
  if (CorpseLanded(e)) {
    if (large)
      SpawnExplosionLarge(1, 1, e->x, e->y, 0);
    else
      SpawnExplosionSmall(1, 1, e->x, e->y);
    e->state = ENEMY_STATE_FREE;
    DropPickups(large ? 2 : 1, 0, 0, e->x, e->y - 32);
    return;
  }
  if (e->airborne && e->age % 8 == 0) {
    const short a = (short)(GameRand() % 1024);
    SpawnEffect(e->x, e->y, a, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_S, 0);
  }
}

void UpdateArea1EnemyKind23(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 32.0;
      e->hp = 360;
      SetEnemyCircle(e, 0, 28, 0, 0);
      SetEnemyBox(e, 4, 48, 16);
      SnapEnemyToCeiling(256, e);
      if (e->state == ENEMY_STATE_FREE) return;
      InitFacingTowardPlayer(e);
      e->facing = 0;
      // the back list with the pod last, then the front list
      AddCeilingLegs(e, true, 23, 16, 12, 32);
      AddBackPart(e, 6, 23, 0, 8, 256, nullptr, 6);  // the pod
      AddCeilingLegs(e, false, 23, 16, 12, 32);
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      e->ref_x = ChooseStandoffX(e->x, e->ref_x, 256, AreaAimX(), 16, 0);
      e->walk_dir = ChooseWalkDirection(e, 0, e->ref_x, 4.0);
      e->facing = 0;  // never mirrored
      const int pod = PartCounter(BackPart(e, 6));
      WalkEnemyOnTerrain(64, -1, pod < 1 ? 3.2 : 0.0, 0.1, 0, 0, 999, e);
      ApplyHazardsToEnemy(e);
      return;
    }
    default:
      CeilingWalkerDeath(e, false);
      return;
  }
}

// ---------------------------------------------------------------------------
// Kind 24: wall cannon (neither touched nor shot)

enum CannonPhase { CANNON_IDLE = 0, CANNON_WINDUP = 1, CANNON_FIRE = 2 };

void UpdateArea1EnemyKind24(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->touchable = 0;
    e->anim_timer = e->frame;  // the spawn variant
    e->timer_a = ScaleByDifficulty(g_stage_code >= 15 ? 100 : 200, BALANCE_INTERVAL_2);
    if (e->anim_timer != 0) e->awake_timer = e->timer_a / 2;  // the first shot comes sooner
    e->size = 32.0;
    e->frame = 0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->phase = CANNON_IDLE;
    // the wall behind the cannon shows no back chip
    int col = (int)std::floor(e->x / 32.0);
    int row = (int)std::floor(e->y / 32.0);
    if (e->draw_angle == 0) {
      col -= 1;
    } else if (e->draw_angle == 256) {
      row -= 1;
    } else if (e->draw_angle == 512) {
      col += 1;
    } else {
      row += 1;
    }
    if (col >= 0 && col < g_stage_map.width && col < MAP_MAX_WIDTH && row >= 0 &&
        row < g_stage_map.height && row < MAP_MAX_HEIGHT) {
      g_stage_map.back_chips[row][col] = -1;
    }
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  // one phase a frame: the wind-up that ends hands the shot to the next frame
  switch (e->phase) {
    case CANNON_WINDUP:
      if (e->age % 3 == 0) {
        e->frame += 1;
        if (e->frame >= 2) e->frame = 0;
      }
      if (e->age > 40 && e->frame == 0) e->phase = CANNON_FIRE;
      break;
    case CANNON_FIRE:
      SpawnEnemyBullet(BULLET_KIND_AREA_A, 1, 0, 2, 0, RotateOffsetX(e->x, -17, 0, e->draw_angle),
                       RotateOffsetY(e->y, -17, 0, e->draw_angle), 2.0, e->draw_angle, -1.0, 0.0);
      e->phase = CANNON_IDLE;
      break;
    default:
      break;
  }
  if (e->awake_timer >= e->timer_a) {
    e->awake_timer = 0;
    e->age = 0;
    e->phase = CANNON_WINDUP;
  }
}

// ---------------------------------------------------------------------------
// Kind 25: waterfall column (scenery)

void UpdateArea1EnemyKind25(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 64.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->touchable = 0;
    e->y += 16;
    const int n = e->frame;
    for (int i = 0; i <= n - 2 && i < 40; ++i) {
      AddFrontPartUnwrapped(e, i, 25, 0, 64.0 * (i + 1), 0, nullptr, i == n - 2 ? 4 : 0);
    }
    e->frame = 0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->age % 3 == 0) {
    e->frame -= 1;
    if (e->frame < 0) e->frame = 3;  // the top picture cycles 3, 2, 1, 0
  }
}

// ---------------------------------------------------------------------------
// Kind 29: sky and weather controller of the rain rooms

enum WeatherPhase {
  WEATHER_STORM = 0,
  WEATHER_CLEARING = 1,
  WEATHER_RAINBOW_IN = 2,
  WEATHER_RAINBOW = 3,
  WEATHER_DONE = 4,
};
// Remembers in the area that the storm is over.
constexpr int AREA_FLAG_STORM_OVER = 15;
constexpr int STORM_END_STAGE = 3;
constexpr double STORM_END_X = 3264.0;

static void StepChipAnimation() {
  g_stage_map.chip_anim_frame = (short)(g_stage_map.chip_anim_frame >= 3 ? 0 : g_stage_map.chip_anim_frame + 1);
}

// Each step of the map chips waits a frame longer than the one before, until
// a step to picture 0 comes after a wait of 12 or more: then they stop.
static void SlowChipAnimation(Enemy* e) {
  e->timer_b += 1;
  if (e->timer_a < 9999 && e->timer_b >= e->timer_a) {
    StepChipAnimation();
    if (g_stage_map.chip_anim_frame == 0 && e->timer_a >= 12) e->timer_a = 9999;
    e->timer_a += 1;
    e->timer_b = 0;
  }
}

void UpdateArea1EnemyKind29(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    if (IsAreaFlagSet(AREA_FLAG_STORM_OVER)) {
      e->state = ENEMY_STATE_FREE;  // the storm is over for good
      return;
    }
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->frame = -1;
    e->touchable = 0;
    e->timer_b = 0;
    e->collision_mode = COLLISION_NONE;
    g_weather_level = 255;
    g_storm_sky_scroll = 0;
    e->anim_timer = 64;
    e->timer_a = 6;
    e->phase = WEATHER_STORM;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == WEATHER_STORM || e->phase == WEATHER_CLEARING) {
    g_storm_sky_scroll -= 1;
    if (g_storm_sky_scroll < -448) g_storm_sky_scroll = 0;
    g_lightning_flash = ApproachShort(4, g_lightning_flash, 0);
  }
  switch (e->phase) {
    case WEATHER_STORM:
      if (e->anim_timer > 0) e->anim_timer -= 1;
      if (e->anim_timer == 0) {
        e->anim_timer = GameRand() % 192 + 64;
        g_lightning_flash = 255;
        RequestSound(SE_STAGE_0);
      }
      if (g_stage_code == STORM_END_STAGE && AreaAimX() >= STORM_END_X) {
        e->phase = WEATHER_CLEARING;
        SetAreaFlag(AREA_FLAG_STORM_OVER);
      }
      if (e->age % 6 == 0) StepChipAnimation();
      break;
    case WEATHER_CLEARING:
      g_weather_level = ApproachShort(1, g_weather_level, 0);
      SlowChipAnimation(e);
      if (g_weather_level == 0) e->phase = WEATHER_RAINBOW_IN;
      break;
    case WEATHER_RAINBOW_IN:
      SlowChipAnimation(e);
      g_weather_level = ApproachShort(1, g_weather_level, -255);
      if (g_weather_level == -255) {
        e->anim_timer = 0;
        e->phase = WEATHER_RAINBOW;
      }
      break;
    case WEATHER_RAINBOW:
      e->anim_timer += 1;
      if (e->anim_timer > 640) {
        g_weather_level = ApproachShort(1, g_weather_level, 0);
        if (g_weather_level == 0) e->phase = WEATHER_DONE;
      }
      break;
    default:
      break;
  }
}
