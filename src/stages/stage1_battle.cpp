// Stage 1 battle: the allied soldiers running left, the allied gunners that
// fire player shots at the enemy walker, and the walker with its turret,
// whose sweeps (the upper half of the bullet pool) kill soldiers and gunners.
// The walker cannot be destroyed until three gunners have died.
//
// Room variables (see stage1_opening.cpp for the others):
//   g_stage_vars[1]  the walker's slot while it lives, else -1
//   g_stage_vars[2]  gunners killed; each gunner sets 0 when it starts,
//                           the walker sets 4 once it has reacted to 3
#include <cmath>

#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "enemies/enemy_system.h"
#include "platform/crt.h"
#include "player/player.h"
#include "player/weapons.h"
#include "stages/stage1.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

constexpr int kTurretIndex = 3;  // front list
constexpr int kFootIndex = 2;    // third segment of each leg
constexpr int kGunnersToWake = 3;


void SetCircle(Enemy* e, int i, int16_t radius, int16_t dx, int16_t dy) {
  e->hit_radius[i] = radius;
  e->hit_dx[i] = dx;
  e->hit_dy[i] = dy;
}

// The first flying bullet of the upper half (the walker's fire) whose test
// circle touches the enemy's body, or none.
EnemyBullet* UpperHalfBulletTouching(const Enemy* e) {
  for (int i = ENEMY_BULLET_HALF; i < g_enemy_bullet_ends[1] && i < ENEMY_BULLET_POOL_SIZE; ++i) {
    EnemyBullet* b = &g_enemy_bullets[i];
    if (b->state != BULLET_STATE_FLYING) continue;
    const double cx = RotateOffsetX(b->x, b->hit_dx[0], b->hit_dy[0], b->draw_angle);
    const double cy = RotateOffsetY(b->y, b->hit_dx[0], b->hit_dy[0], b->draw_angle);
    if (TestCircleVsEnemyBody(b->hit_radius[0], nullptr, nullptr, nullptr, cx, cy, e) == 1)
      return b;
  }
  return nullptr;
}

// One drop of blood: 4 rand draws.
void SpawnBloodDrop(const Enemy* e, double divisor) {
  const int r = GameRand() % 3;
  const int a = GameRand() % 1024;
  const int s = GameRand() % 16;
  const int b = GameRand() % 1024;
  SpawnEffect(e->x + r * g_cos_table[a], e->y + r * g_sin_table[a], (short)b, (s + 32) / divisor,
              1.0, EFFECT_LAYER_MIDDLE, EFFECT_STAGE_A, (short)a);
}

void StartSoldier(Enemy* e) {
  e->size = 16.0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->hp = e->max_hp = 1;
  e->collision_mode = 0;
  SetCircle(e, 0, 16, 0, 0);
  e->half_width = 4;
  e->height_up = 8;
  e->height_down = 16;
  const double f = FindFloorBelow(e->x, e->y) - 16.0;
  if (f - (e->y + 16.0) < 16.0) e->y = f;
  else e->airborne = 1;
  e->walk_dir = -1;
  e->facing = FACING_LEFT;
  e->target_facing = FACING_LEFT;
  AttachFrontPart(e, 0, 32, 0.0, 0.0, 0, nullptr, 0);
  if (e->state == ENEMY_STATE_FREE) return;
  const int v = e->frame < 0 ? 0 : e->frame;
  e->timer_a = v;
  e->frame = (int16_t)(4 * v);
  e->collision_mode = 0;
  e->scratch_real[0] = 2.0 + 0.2 * v + 0.15 * e->draw_angle;
  e->draw_angle = 0;
}

void StartWalker(Enemy* e) {
  e->size = 96.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->hp = e->max_hp = 1280;
  SetCircle(e, 0, 25, -28, -40);
  SetCircle(e, 1, 29, 25, -50);
  SetCircle(e, 2, 22, 0, -8);
  e->half_width = 4;
  e->height_up = 16;
  e->height_down = 128;
  const double f = FindFloorBelow(e->x, e->y) - 128.0;
  if (f - (e->y + 128.0) >= 256.0) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->y = f;
  InitFacingTowardPlayer(e);
  const int w = e->frame < 0 ? 0 : e->frame;
  e->timer_b = w;
  const int16_t p = (int16_t)(w != 0 ? 4 : 0);
  // Two legs of three segments, each hanging on the one before.
  const int hip = SpawnEnemyPart(e, 0, 11, 0.0, 0.0, 256, nullptr, p);
  if (hip < 0) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->back_parts[0] = (int16_t)hip;
  if (e->back_part_count < 1) e->back_part_count = 1;
  g_enemy_parts[hip].brightness = 192;
  for (int16_t i = 1; i < 3 && e->state != ENEMY_STATE_FREE; ++i)
    AttachBackPart(e, i, 11, 0.0, 0.0, 256, &g_enemy_parts[e->back_parts[i - 1]], (int16_t)(p + i));
  for (int16_t i = 0; i < 3 && e->state != ENEMY_STATE_FREE; ++i) {
    EnemyPart* parent = i == 0 ? nullptr : &g_enemy_parts[e->front_parts[i - 1]];
    AttachFrontPart(e, i, 11, 0.0, 0.0, 768, parent, (int16_t)(p + i));
  }
  if (e->state == ENEMY_STATE_FREE) return;
  AttachFrontPart(e, kTurretIndex, 33, 47.0, -73.0, 0, nullptr, 0);
  if (e->state == ENEMY_STATE_FREE) return;
  e->anim_timer = 1;
  e->timer_a = 0;
  g_stage_vars[1] = e->slot;
}

void RunWalker(Enemy* e) {
  // Unbreakable until three gunners have fallen.
  if (g_stage_vars[2] < kGunnersToWake) {
    e->hp = e->max_hp = 9999;
  } else if (g_stage_vars[2] == kGunnersToWake) {
    e->hp = e->max_hp = 1280;
    g_stage_vars[2] = kGunnersToWake + 1;
  }
  const int w = e->timer_b;
  if (w > 0) e->frame = (int16_t)(e->frame - w);
  const int slot = e->slot;
  const double distance = 368 + 48 * (slot % 4) + 24 * ((slot / 3) % 3 - 1);
  e->ref_x = ChooseStandoffX(e->x, e->ref_x, distance, AreaAimX(), 64, 0);

  EnemyPart* back_foot = ListedPart(e, false, kFootIndex);
  EnemyPart* front_foot = ListedPart(e, true, kFootIndex);
  EnemyPart* turret = ListedPart(e, true, kTurretIndex);
  const bool firing = turret && turret->scratch_short > 0;

  // The walking direction changes only while the back foot rests at the
  // end of a stride.
  bool decided = false;
  if (back_foot && back_foot->scratch_int[0] == 1) {
    decided = true;
    if (std::fabs(e->ref_x - e->x) < 64.0) e->ref_x = e->x;
    int dir = ChooseWalkDirection(e, 1, e->ref_x, 4.0);
    // With the player behind it, it walks on the way it faces.
    if (e->facing <= 1 && AreaAimX() > e->x) dir = -1;
    if (e->facing >= 2 && AreaAimX() < e->x) dir = 1;
    if (e->backoff * dir > 0) dir = -dir;
    e->walk_dir = (int16_t)dir;
    back_foot->scratch_int[1] = dir;
  } else {
    int dir = back_foot ? back_foot->scratch_int[1] : 0;
    if (dir == 0) dir = e->ref_x < e->x ? -1 : 1;
    e->walk_dir = (int16_t)dir;
  }

  TurnEnemyFacing6(e, !firing && !e->airborne && e->ground_angle == 0 && decided, 0);

  double speed = 8.0, accel = 0.2;
  const int footfalls = (back_foot ? back_foot->scratch_short : 0) +
                        (front_foot ? front_foot->scratch_short : 0);
  if (decided && (firing || footfalls > 0)) {
    speed = 0.0;
    accel = 999.0;
  }
  WalkEnemyOnTerrain(96, 1, speed, accel, 0.0, 0.0, 999.0, e);
  if (w > 0) e->frame = (int16_t)(e->frame + w);
}

void StartGunner(Enemy* e) {
  if (g_progress.checkpoint_index != 0) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->hp = e->max_hp = 1;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->size = 32.0;
  SetCircle(e, 0, 12, 0, -12);
  SetCircle(e, 1, 12, 0, 0);
  SetCircle(e, 2, 12, 0, 16);
  e->half_width = 4;
  e->height_up = 16;
  e->height_down = 32;
  SnapEnemyToFloor(1, 16.0, e);
  e->walk_dir = 1;
  InitFacingTowardPlayer(e);
  const int16_t g = e->frame < 0 ? 0 : e->frame;
  e->anim_timer = g;
  AttachBackPart(e, 0, 36, 0.0, 0.0, 0, nullptr, g);
  if (e->state == ENEMY_STATE_FREE) return;
  e->frame = 0;
  e->collision_mode = 0;
  g_stage_vars[2] = 0;
}

struct GunKind {
  int shot_kind;
  int start_timer;
  double aim;
  double muzzle;
};
// Machine gun, shotgun, rocket launcher.
constexpr GunKind kGuns[3] = {
    {SHOT_KIND_BULLET, 16, 976.0, 37.0},
    {SHOT_KIND_PELLET, -48, 984.0, 31.0},
    {SHOT_KIND_ROCKET, 0, 996.0, 28.0},
};

int FirstFreeShotSlot() {
  for (int s = 1; s <= 96; ++s)
    if (g_player_shots.state[s] == 0) return s;
  return -1;
}

// The first of the groups 1-5, 6-10, ..., 186-190 whose five slots are free.
int FirstFreeShotGroupOfFive() {
  for (int first = 1; first + 4 <= 190; first += 5) {
    bool free = true;
    for (int s = first; s < first + 5 && free; ++s) free = g_player_shots.state[s] == 0;
    if (free) return first;
  }
  return -1;
}

// A player shot along the given direction, whatever the player aims at.
void FireAlong(int shot_kind, double mx, double my, int direction, int slot) {
  SpawnPlayerShotAtAim(shot_kind, 0, mx, my, direction - g_player.aim, slot);
}

}  // namespace

void UpdateStage1SoldierDeath(Enemy* e, int16_t airborne_frame, int16_t landed_frame) {
  switch (e->state) {
    case ENEMY_STATE_KILLED:
      e->height_up = 0;
      e->height_down = 0;
      e->vx = -1.8;
      e->vy = -1.8;
      e->age = 0;
      e->state = ENEMY_STATE_DYING;
      e->y += e->center_dy;
      e->center_dy = 0;
      e->airborne = 1;
      e->frame = airborne_frame;
      e->facing = (int16_t)(e->facing <= 1 ? FACING_LEFT : FACING_RIGHT);
      break;
    case ENEMY_STATE_DYING: {
      const uint8_t was_airborne = e->airborne;
      MoveEnemyBallistic(e);
      if (was_airborne && !e->airborne) {
        e->state = ENEMY_STATE_FADING;
        e->blend = DRAW_BLEND_TRANSLUCENT;
        e->draw_angle = e->ground_angle;
        e->frame = landed_frame;
      }
      break;
    }
    case ENEMY_STATE_FADING:
      e->alpha = (int16_t)ApproachInt(16, e->alpha, 0);
      if (e->alpha == 0) e->state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

// An allied soldier: runs left, dies in blood when the walker's fire
// touches it, and lies where it fell.
void UpdateStage1EnemyKind33(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartSoldier(e);
    return;
  }
  const int v = e->timer_a;
  if (e->state == ENEMY_STATE_ACTIVE) {
    WalkEnemyOnTerrain(16, 1, e->scratch_real[0], 3.2, 0.0, 0.0, 999.0, e);
    AnimateEnemyWalk(e, 4, (int16_t)(4 * v), (int16_t)(4 * v + 3));
    e->anim_timer = (e->anim_timer + 1) % AGE_WRAP;
    if (UpperHalfBulletTouching(e)) e->state = ENEMY_STATE_KILLED;  // the bullet flies on
    // Behind the player and out of sight it goes, even when it was hit just now.
    if (AreaAimX() > e->x &&
        (IsOffScreenX(e->x, 16.0, 1.0) == 1 || IsOffScreenY(e->y, 16.0, 1.0) == 1))
      DespawnEnemyIfOffScreen(e);
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    // Blood: seventeen rand draws.
    for (int i = 0; i < 2; ++i) SpawnBloodDrop(e, 24.0);
    for (int i = 0; i < 2; ++i) SpawnBloodDrop(e, 48.0);
    const short spin = (short)(GameRand() % 1024);
    SpawnEffect(e->x, e->y, spin, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_STAGE_A, 0);
  }
  if (e->state >= ENEMY_STATE_KILLED && e->state <= ENEMY_STATE_FADING) {
    UpdateStage1SoldierDeath(e, (int16_t)(2 * v + 16), (int16_t)(2 * v + 17));
    // The body stays on the ground, opaque, until the room ends.
    e->blend = DRAW_BLEND_NORMAL;
    e->alpha = 255;
  }
}

// The enemy walker: keeps its distance from the player stride by stride
// and stops for its turret's sweeps.
void UpdateStage1EnemyKind34(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      StartWalker(e);
      break;
    case ENEMY_STATE_ACTIVE:
      RunWalker(e);
      break;
    case ENEMY_STATE_KILLED:
      e->vy = 0.0;
      e->y += e->center_dy;
      e->center_dy = 0;
      e->airborne = 1;
      e->height_down = 0;
      e->age = 0;
      e->state = ENEMY_STATE_DYING;
      ResetEnemyTurn(e);
      SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
      g_stage_vars[1] = -1;
      break;
    case ENEMY_STATE_DYING: {
      const uint8_t was_airborne = e->airborne;
      ApplyEnemyGravity(e);
      if (was_airborne && !e->airborne) {
        SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_BACK);
        e->state = ENEMY_STATE_FADING;
      } else if (e->airborne && e->age % 16 == 0) {
        const int d = GameRand() % 1024;
        const int b = GameRand() % 1024;
        SpawnEffect(e->x, e->y, (short)b, 0.8, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_L, (short)d);
      }
      break;
    }
    case ENEMY_STATE_FADING:
      e->state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

// The walker's turret: two sweeping volleys of twelve shots when the
// walker stands, then it turns slowly up to its raised angle and stays.
void UpdateStage1PartKind33(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  int& triggers = p->scratch_int[0];
  double& sweep_speed = p->scratch_real[0];
  double& offset = p->scratch_real[1];
  double& next_offset = p->scratch_real[2];
  if (p->state == PART_STATE_NEW) {
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->timer = 0;
    p->aim_angle = 496.0;
    triggers = 0;
    sweep_speed = 3.2;
    offset = 0.0;
    next_offset = 0.0;
    return;
  }
  if (p->state == PART_STATE_DYING) {
    const double along[3] = {80.0, 40.0, 0.0};
    for (double d : along) {
      const short spin = (short)(GameRand() % 1024);
      SpawnEffect(RotateOffsetX(p->x, d, 0.0, p->aim_angle), RotateOffsetY(p->y, d, 0.0, p->aim_angle),
                  spin, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_EXPLOSION_M, 0);
    }
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  const double base = triggers < 3 ? 496.0 : 576.0;
  const bool alive = g_player.death_counter == 0;
  if (!(alive && owner->vx == 0.0 && triggers < 3)) p->timer -= 1;  // held
  if (triggers < 3 && alive && owner->vx == 0.0 && p->timer >= 32) {
    offset = 0.0;
    next_offset = 0.0;
    p->scratch_short = 1;
    p->timer = 0;
    ++triggers;
    if (triggers == 3) p->scratch_short = 0;  // the third trigger fires nothing
  }
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->aim_angle = WrapAngleReal(base + offset);
    if (offset == next_offset) {
      const double mx = RotateOffsetX(p->x, 38.0, 0.0, p->aim_angle);
      const double my = RotateOffsetY(p->y + p->center_dy, 38.0, 0.0, p->aim_angle);
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 1, 0, 0, mx, my, 12.8, p->aim_angle, 256.0, 0.0);
      p->recoil = 6.0;
      if (std::fabs(next_offset) >= 128.0) p->scratch_short = 0;
      next_offset += p->facing > 1 ? 12.0 : -12.0;
    }
    offset = Approach(offset, sweep_speed, next_offset);
  }
  if (p->scratch_short == 0) p->aim_angle = TurnToward(base, p->aim_angle, triggers >= 3 ? 0.4 : 6.4);
  p->draw_angle = WrapAngleReal(p->facing <= 1 ? p->aim_angle + 512.0 : p->aim_angle);
}

// An allied gunner: stands and fires; a spare life (variant 2 or more)
// takes the first hit.
void UpdateStage1EnemyKind36(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartGunner(e);
    return;
  }
  if (e->state == ENEMY_STATE_ACTIVE) {
    for (int i = ENEMY_BULLET_HALF; i < g_enemy_bullet_ends[1] && i < ENEMY_BULLET_POOL_SIZE; ++i) {
      EnemyBullet* b = &g_enemy_bullets[i];
      if (b->state != BULLET_STATE_FLYING) continue;
      const double cx = RotateOffsetX(b->x, b->hit_dx[0], b->hit_dy[0], b->draw_angle);
      const double cy = RotateOffsetY(b->y, b->hit_dx[0], b->hit_dy[0], b->draw_angle);
      if (TestCircleVsEnemyBody(b->hit_radius[0], nullptr, nullptr, nullptr, cx, cy, e) != 1)
        continue;
      b->state = BULLET_STATE_VANISHING;
      if (e->anim_timer >= 2) {
        e->anim_timer = 0;
        e->hit_flash = 128;
      } else {
        e->state = ENEMY_STATE_KILLED;
        break;
      }
    }
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionTiny(e->x, e->y, EFFECT_LAYER_MIDDLE);
    g_stage_vars[2] = (int16_t)(g_stage_vars[2] + 1);
  }
  if (e->state >= ENEMY_STATE_KILLED && e->state <= ENEMY_STATE_FADING) {
    AnimateEnemyDeath(e, 2, 3);
    e->blend = DRAW_BLEND_NORMAL;
    e->alpha = 255;
  }
}

// The gunner's gun: machine gun (0), shotgun (1) or rocket launcher (2).
void UpdateStage1PartKind36(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  const int sub = p->frame < 0 ? 0 : (p->frame > 2 ? 2 : p->frame);
  const GunKind& gun = kGuns[sub];
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 48.0;
    p->timer = gun.start_timer;
    p->aim_angle = gun.aim;
    return;
  }
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  MirrorPartAngles(p);
  owner->draw_angle = 0;
  if (owner->facing == FACING_LEFT || owner->facing == FACING_RIGHT) TiltOwnerTowardPartAngle(p);
  const double mx = RotateOffsetX(p->x, gun.muzzle, 0.0, p->aim_angle);
  const double my = RotateOffsetY(p->y + p->center_dy, gun.muzzle, 0.0, p->aim_angle);
  const int along = (int)p->aim_angle;
  switch (sub) {
    case 0:
      if (p->timer >= 80) {
        p->scratch_short = 1;
        p->timer = 0;
      }
      if (p->scratch_short > 0) {
        // A 16-bit burst count: after 32767 frames it turns negative and
        // the burst stops until the clock starts it again.
        p->scratch_short = (int16_t)(p->scratch_short + 1);
        p->timer = 0;
        if (p->scratch_short > 0 && p->scratch_short % 6 == 0) {
          const int slot = FirstFreeShotSlot();
          if (slot >= 0) {
            FireAlong(gun.shot_kind, mx, my, along, slot);
            p->recoil = 8.0;
          }
        }
      }
      break;
    case 1:
      if (p->timer >= 32) {
        p->timer = 0;
        const int first = FirstFreeShotGroupOfFive();
        if (first >= 0) {
          for (int k = 0; k < 5; ++k)
            FireAlong(gun.shot_kind, mx, my, (int)WrapAngleReal(p->aim_angle - 60.0 + 30.0 * k),
                      first + k);
          p->recoil = 8.0;
        }
      }
      break;
    default:
      if (p->timer >= 64) {
        p->timer = 0;
        const int slot = FirstFreeShotSlot();
        if (slot >= 0) {
          FireAlong(gun.shot_kind, mx, my, along, slot);
          p->recoil = 8.0;
        }
      }
      break;
  }
  double draw = p->facing <= 1 ? p->aim_angle + 512.0 : p->aim_angle;
  if (draw >= 1024.0) draw -= 1024.0;
  else if (draw < 0.0) draw += 1024.0;
  p->draw_angle = draw;
}
