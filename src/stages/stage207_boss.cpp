// Stage 207: the liquid serpent. A head (the boss body) drags a chain of 14
// segments along its recent path; it leaps from column to column out of the
// liquid spitting small aimed shots, or rises straight up near the player,
// hovers and lobs a fire bomb that bursts into running flames and fire
// pillars. A platform of the arena lowers after the start and rises again
// once the boss is beaten.
//
// Shared room values: g_stage_reals[1] is the head's y of the
// previous frame for the splash test (0 at spawn and after the death).
#include <algorithm>
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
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
#include "world/movement.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

constexpr int BEATEN_FLAG = 7;
constexpr int HEAD_HP = 13000;
constexpr int SEGMENTS = 14;
constexpr int TAIL_INDEX = 13;
constexpr double BELOW_VIEW_Y = 672.0;
constexpr double DEATH_Y = 512.0;
constexpr int MIN_PACE = 10;

// The falling constants are single-precision values.
const double kGravity = (double)0.16f;
const double kFallSpeed = (double)6.4f;

// Chain order of the segments: list index, picture cell, parent list index.
struct SegmentSpec {
  int index;
  int frame;
  int parent;
};
constexpr SegmentSpec kSegments[SEGMENTS] = {
    {0, 0, -1}, {7, 1, 0},  {1, 0, 7},  {8, 1, 1},  {2, 0, 8},  {9, 1, 2},  {3, 0, 9},
    {10, 1, 3}, {4, 0, 10}, {11, 1, 4}, {5, 0, 11}, {12, 1, 5}, {6, 0, 12}, {13, 2, 6},
};

double PaceFactor() { return (9 + g_difficulty) / 12.0; }

void LowerPace(Enemy* e) {
  if (e->timer_c > MIN_PACE) e->timer_c -= 1;
}

void ShiftHistory(int32_t* xs, int32_t* ys, double x, double y) {
  for (int i = ENEMY_SCRATCH_TABLE - 1; i > 0; --i) {
    xs[i] = xs[i - 1];
    ys[i] = ys[i - 1];
  }
  xs[0] = TruncToIntSaturated(x);
  ys[0] = TruncToIntSaturated(y);
}

void FillHistory(int32_t* xs, int32_t* ys, double x, double y) {
  for (int i = 0; i < ENEMY_SCRATCH_TABLE; ++i) {
    xs[i] = TruncToIntSaturated(x);
    ys[i] = TruncToIntSaturated(y);
  }
}

bool CrossedSurface(double p, double y, double level) {
  return (p + 48 < level && y + 48 >= level) || (p - 48 > level && y - 48 <= level);
}

void SpawnSplash(double x) {
  SpawnEffect(x, 0.0, 6, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_SPLASH, 0);
}

// Head or chain breaking the liquid surface this frame.
void TestSplash(Enemy* e) {
  const double p = g_stage_reals[1];
  if (g_frame_count <= 200 || p <= 0 || g_stage_map.liquid_enemy < 0 ||
      g_stage_map.liquid_enemy >= ENEMY_POOL_SIZE)
    return;
  const double level = g_enemies[g_stage_map.liquid_enemy].y;
  if (CrossedSurface(p, e->y, level)) {
    SpawnSplash(e->x);
    return;
  }
  for (int i = 7; i < SEGMENTS; ++i) {
    const EnemyPart* s = BackPart(e, i);
    if (s && CrossedSurface(s->scratch_real[0], s->y, level)) SpawnSplash(s->x);
  }
}

// "a or b": the second value when rand() % 3 == 0.
void SetShotCircle(EnemyBullet* b, int i, int radius, int dx, int dy) {
  b->hit_radius[i] = (int16_t)radius;
  b->hit_dx[i] = (int16_t)dx;
  b->hit_dy[i] = (int16_t)dy;
}

int OneOf(int a, int b) { return GameRand() % 3 == 0 ? b : a; }

int NextLeapColumn(int c0, double px) {
  switch (c0) {
    case 8: return px < 640 ? OneOf(20, 32) : 32;
    case 20:
      if (px < 640) return 8;
      if (px < 1024) return OneOf(32, 44);
      return 44;
    case 32:
      if (px < 640) return 8;
      if (px < 1024) return OneOf(20, 8);
      if (px <= 1408) return OneOf(44, 56);
      return 56;
    case 44:
      if (px < 1024) return 20;
      if (px <= 1408) return OneOf(32, 20);
      return 56;
    case 56: return px < 1408 ? 32 : OneOf(44, 32);
    default: return c0 == 32 ? 20 : 32;  // a column off the grid goes back to the middle
  }
}

void OpenMouth(Enemy* e) {
  if (e->frame < 3 && e->age % 3 == 0) e->frame += 1;
}

void CloseMouth(Enemy* e) {
  if (e->frame > 0 && e->age % 3 == 0) e->frame -= 1;
}

double MuzzleX(const Enemy* e) { return RotateOffsetX(e->x, 0, -38, e->draw_angle); }
double MuzzleY(const Enemy* e) { return RotateOffsetY(e->y, 0, -38, e->draw_angle); }

void FireLeapShot(Enemy* e) {
  const double mx = MuzzleX(e), my = MuzzleY(e);
  const double to_player = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
  const double aim = ClampAngleToArc(to_player, WrapAngle((short)(e->draw_angle - 256)), 960, 64);
  SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 3.2, aim, 192.0, 0.0);
}

void PlanLeap(Enemy* e) {
  e->anim_timer = 0;
  const int c0 = e->timer_a;
  const int c1 = NextLeapColumn(c0, AreaAimX());
  const double k = PaceFactor();
  const double target_x = c1 * 32.0;
  const double slow = std::abs(c1 - c0) * 8.0;
  const double speed = (c1 - c0) / 12 * 4 * k;
  e->scratch_real[0] = target_x;
  e->scratch_real[1] = slow;
  e->scratch_real[2] = speed;
  e->scratch_real[3] = speed / 32;
  e->timer_b = 0;
  e->facing = target_x >= e->x ? 3 : 0;
  FillHistory(e->scratch_table_a, e->scratch_table_b, e->x, e->y);
  e->phase = 1;
  e->x = c0 * 32.0;
  e->y = BELOW_VIEW_Y;
  // The column the leap lands in is the next leap's starting column. Left at
  // c0, the next leap would come up where the head did not go under (the
  // first leap's start, often 700 px away) and face by where it is now, so
  // it would fly along with its face turned back the way it came.
  e->timer_a = c1;
}

void Leap(Enemy* e) {
  const double k = PaceFactor();
  const double target_x = e->scratch_real[0], slow = e->scratch_real[1];
  const double speed = e->scratch_real[2], accel = e->scratch_real[3];
  // one sub-step a frame: the one handed on to starts in the next frame
  switch (e->anim_timer) {
    case 0:
      e->vx = 0;
      e->vy = -8 * k;
      if (e->y <= 416) e->anim_timer = 1;
      break;
    case 1:
      e->vx = Approach(e->vx, accel, speed);
      if (e->vx == speed) e->anim_timer = 2;
      e->vy = Approach(e->vy, kGravity * k, 0);
      break;
    default: {
      const double dist = std::fabs(e->x - target_x);
      if (dist < slow) {
        e->vx = speed * dist / slow;
        if (dist < slow / 2) e->anim_timer = 3;
      }
      const double fall = dist < slow * (5 + g_difficulty) / 4 ? kFallSpeed : 0.0;
      e->vy = Approach(e->vy, kGravity * k, fall);
      break;
    }
  }
  if (e->anim_timer == 1 || e->anim_timer == 2) {
    if (e->frame < 3) {
      OpenMouth(e);
    } else {
      int period = ScaleByDifficulty(e->timer_c / 3, 2);
      if (period < 1) period = 1;
      if (e->awake_timer % period == 0) FireLeapShot(e);
    }
  } else {
    CloseMouth(e);
  }
  e->x += e->vx;
  e->y += e->vy;
  e->heading = GetAngleTo(0, 0, e->vx, e->vy);
  e->draw_angle = (int16_t)TruncToIntSaturated(WrapAngleReal(e->heading + (e->facing != 0 ? 512 : 0)));
  ShiftHistory(e->scratch_table_a, e->scratch_table_b, e->x, e->y);
  const EnemyPart* tail = BackPart(e, TAIL_INDEX);
  if (e->vy > 0 && IsOffScreenY(e->y, e->size, 1.0) &&
      (!tail || IsOffScreenY(tail->y, tail->size, 1.0))) {
    e->phase = (int16_t)(2 * (GameRand() % 2));
    LowerPace(e);
  }
}

void PlanRise(Enemy* e) {
  const double px = AreaAimX();
  int a, b;
  if (px < 640) a = 8, b = 20;
  else if (px < 1024) a = 20, b = 32;
  else if (px < 1408) a = 32, b = 44;
  else a = 44, b = 56;
  const int c = GameRand() % 2 == 1 ? b : a;
  e->timer_a = c;
  e->timer_b = 0;
  e->anim_timer = 0;  // the rise starts at its first sub-step
  e->scratch_real[0] = c * 32.0;
  e->scratch_real[1] = e->scratch_real[2] = e->scratch_real[3] = 0;
  e->facing = px >= c * 32 ? 3 : 0;
  if (c == 8) e->facing = 3;
  if (c == 56) e->facing = 0;
  e->x = c * 32.0;
  e->y = BELOW_VIEW_Y;
  e->vy = -8.0;
  e->phase = 3;
  e->heading = e->facing != 0 ? 256 : 768;
}

void Rise(Enemy* e) {
  const int t = e->facing != 0 ? 64 : 448;
  // one sub-step a frame, as in the leap
  switch (e->anim_timer) {
    case 0:
      if (e->y >= 544) {
        e->vy = -8.0;
      } else {
        e->vy = Approach(e->vy, kGravity, 0);
        if (e->vy == 0) e->anim_timer = 1;
      }
      break;
    case 1:
      e->timer_b += 1;
      if (e->timer_b > ScaleByDifficulty(e->timer_c * 2, 2)) e->anim_timer = 2;
      break;
    default:
      e->vy = Approach(e->vy, kGravity, kFallSpeed);
      if (e->y >= BELOW_VIEW_Y) {
        e->phase = (int16_t)(2 * (GameRand() % 2));
        LowerPace(e);
      }
      break;
  }
  const double mx = MuzzleX(e), my = MuzzleY(e);
  e->heading = TurnToward(WrapAngleReal(t + 256), e->heading, 6.4);
  e->draw_angle = (int16_t)TruncToIntSaturated(e->heading);
  if (e->phase == 3 && e->anim_timer == 1) {
    OpenMouth(e);
    if (e->timer_b == ScaleByDifficulty(e->timer_c, 2))
      SpawnEnemyBullet(BULLET_KIND_STAGE_A, 1, 1, 0, 0, mx, my, 4.8, t, 256.0, 0.0);
  } else {
    CloseMouth(e);
  }
  e->y += e->vy;
}

void StartHead(Enemy* e) {
  if (FreeIfFlagSet(e, BEATEN_FLAG)) return;
  ActivateBossBody(e, 160.0, HEAD_HP);
  SetEnemyCircle(e, 0, 44, 0, 0);
  e->speed = 0;
  e->x += 16;
  e->half_width = 32;
  e->height_up = 32;
  e->height_down = 32;
  e->airborne = 1;
  // A segment that cannot be had frees the head, but it still counts as the
  // boss: freed, it lowers the boss counter and the gate opens.
  EnemyPart* by_index[SEGMENTS] = {};
  for (const SegmentSpec& s : kSegments) {
    EnemyPart* parent = s.parent >= 0 ? by_index[s.parent] : nullptr;
    by_index[s.index] = AddBackPart(e, s.index, 30, 0, 0, 0, parent, s.frame);
    if (!by_index[s.index]) break;
  }
  g_boss_hp_total += HEAD_HP;
  for (double& r : e->scratch_real) r = 0;
  e->anim_timer = 0;
  e->timer_b = 0;
  StartBossFight(e);
  e->phase = -1;
  e->timer_a = 32;
  e->timer_c = 44;
  FillHistory(e->scratch_table_a, e->scratch_table_b, e->x, e->y);
  g_stage_reals[1] = 0;
}

void SinkAndDie(Enemy* e) {
  e->y += e->vy;
  e->vy = Approach(e->vy, kGravity, kFallSpeed);
  ScatterBossBlasts(e, e->x, e->y);
  if (e->y < DEATH_Y) return;
  g_stage_reals[1] = 0;
  BlowUpBoss(e, e->x, e->y, e->x, std::min(e->y, 352.0));
}

}  // namespace

void UpdateStage207EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartHead(e); break;
    case ENEMY_STATE_ACTIVE:
      TestSplash(e);
      g_stage_reals[1] = e->y;
      switch (e->phase) {
        case -1:
          e->anim_timer += 1;
          if (e->anim_timer > 192) {
            e->phase = 0;
            LowerPace(e);
          }
          break;
        case 0: PlanLeap(e); break;
        case 1: Leap(e); break;
        case 2: PlanRise(e); break;
        case 3: Rise(e); break;
        default: break;
      }
      g_boss_hp += e->hp;
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
      e->vy = 0;
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      break;
    case ENEMY_STATE_DYING: SinkAndDie(e); break;
    default: break;
  }
}

void UpdateStage207PartKind30(EnemyPart* p) {
  Enemy* head = p->owner;
  if (!head) return;
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 64.0;
    p->brightness_override = 255;
    p->placed = 1;
    if (p->frame == 1) {
      p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
      p->separate_target = 0;
      SetPartCircle(p, 0, 30, 0, 0);
    } else if (p->frame == 2) {
      p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
      p->separate_target = 0;
      SetPartCircle(p, 0, 23, 0, 0);
      SetPartCircle(p, 1, 10, -38, -6);
    } else {
      p->collision_mode = COLLISION_NONE;
    }
    // the chain starts coiled at the head rather than at the room's corner;
    // it follows from the next frame on, when every segment has its history
    p->x = head->x;
    p->y = head->y;
    p->scratch_real[0] = p->y;
    FillHistory(p->scratch_table_a, p->scratch_table_b, p->x, p->y);
    return;
  }
  if (p->state == PART_STATE_ACTIVE) {
    p->scratch_real[0] = p->y;
    p->facing = head->facing;
    if (head->phase == 2 || head->phase == 3) {
      p->x = head->x;
      p->y = p->list_index < 7 ? head->y + 40 + 64 * p->list_index
                               : head->y + 72 + 64 * (p->list_index - 7);
      p->draw_angle = p->facing != 0 ? 256 : 768;
    } else {
      double tx, ty;
      if (p->parent) {
        p->x = p->parent->scratch_table_a[4];
        p->y = p->parent->scratch_table_b[4];
        tx = p->parent->x;
        ty = p->parent->y;
      } else {
        p->x = head->scratch_table_a[6];
        p->y = head->scratch_table_b[6];
        tx = head->x;
        ty = head->y;
      }
      p->draw_angle =
          WrapAngle((short)(GetAngleTo(p->x, p->y, tx, ty) + (p->facing != 0 ? 512 : 0)));
      ShiftHistory(p->scratch_table_a, p->scratch_table_b, p->x, p->y);
    }
    p->aim_angle = p->draw_angle;
  } else if (p->state >= PART_STATE_DYING) {
    if (p->frame == 1 || p->frame == 2) SpawnExplosionMedium(0, 0, p->x, p->y);
    p->state = PART_STATE_FREE;
  }
}

void UpdateStage207EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 96.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    e->half_width = 96;
    e->height_up = 48;
    e->height_down = 48;
    e->frame = 0;
    e->x += 16;
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0;
    e->heading = 256;
    e->vx = e->vy = 0;
    e->draw_angle = 0;
    e->awake = 1;
    e->scratch_real[0] = e->y + 96;
    e->scratch_real[1] = e->y;
    if (IsAreaFlagSet(BEATEN_FLAG)) e->phase = 4;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    // Its first frame does not count a frame of the wait yet: it lowers 129
    // frames after it is spawned.
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  RunBossRoomLift(e);
}

// --- bullets ---------------------------------------------------------------

// Fire bomb: falls in an arc, bounces off surfaces and bursts on its second
// motionless frame into two ground runners and a pillar.
void UpdateStage207BulletKind20(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    StartBullet(b, SE_GRENADE_LAUNCH, 4, 20.0, 90, false);
    b->offscreen_margin = 240.0;
    b->terrain_mode = 2;
    b->param = 0;
    b->accel = 0;
    b->limit = 0;
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    if (b->x == b->accel && b->y == b->limit) {
      b->param += 1;
      if (b->param >= 2) {
        b->state = BULLET_STATE_VANISHING;
        SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, b->x, b->y - 9, 4.8, 512, 256.0, 0.0);
        SpawnEnemyBullet(BULLET_KIND_STAGE_B, 0, 1, 0, 0, b->x, b->y - 9, 4.8, 0, 256.0, 0.0);
        SpawnEnemyBullet(BULLET_KIND_STAGE_C, 0, 0, 0, 0, b->x, b->y - 9, 0, 0, 256.0, 0.0);
        return;
      }
    }
    b->vy = Approach(b->vy, (g_difficulty + 3) * kGravity / 6, kFallSpeed);
    b->accel = b->x;
    b->limit = b->y;
    MoveBullet(b);
    b->move_angle = b->draw_angle = VelocityAngle(b->vx, b->vy);
    AnimateFlight(b);
  } else if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
  }
}

// Ground flame runner: invisible and harmless, it runs along the ground
// leaving a fire pillar every 4 frames.
void UpdateStage207BulletKind21(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    RequestSound(SE_GRENADE_LAUNCH);
    SetShotCircle(b, 0, 4, 0, 0);
    b->accel = 1.0;
    b->limit = b->vx;
    b->harmful = 0;
    b->param = 1;
    b->offscreen_margin = 192.0;
    b->terrain_mode = 0;
    b->param_b = -1;
    b->param_c = 0;
    b->draw_angle = 0;
    b->frame = -1;
    b->origin_angle = 0;
    b->age_steps = 99;
    b->state = BULLET_STATE_FLYING;
    return;
  }
  if (b->state != BULLET_STATE_FLYING) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  uint16_t slope = (uint16_t)b->move_angle;
  uint8_t airborne = b->param == 1 ? 0 : 1;
  short ridden = (short)b->param_b;
  short contact = 0;
  const uint8_t crushed =
      MoveOnTerrain(&slope, &b->accel, &b->x, &b->y, &airborne, nullptr, 0, 8, 8, &ridden,
                    &contact, &b->vx, &b->vy, 1, nullptr, b->x + b->vx * b->accel, b->y + b->vy,
                    999.0);
  b->move_angle = (int16_t)slope;
  b->param_b = ridden;
  if (crushed || contact != 0) {
    b->state = BULLET_STATE_VANISHING;
    return;
  }
  if (airborne == 0) {
    b->vx = b->limit;
    b->param = 1;
    b->vy = kFallSpeed;
    b->move_angle = GetAngleTo(0, 0, b->vx, kFallSpeed);
    if (b->param_c == 1) {
      b->state = BULLET_STATE_FREE;  // it dropped off a ledge and landed again
      return;
    }
  } else {
    b->vx = b->limit;
    b->param = 0;
    b->param_c = 1;
  }
  b->origin_angle += 1;
  if (b->origin_angle >= 4) {
    SpawnEnemyBullet(BULLET_KIND_STAGE_C, 0, 0, 0, 0, b->x, b->y - 9, 0, 0, 256.0, 0.0);
    b->origin_angle = 0;
  }
}

// Fire pillar: loops its middle cells until it is 160 frames old, then burns
// out; it hurts only during cells 3 to 8.
void UpdateStage207BulletKind22(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    SetShotCircle(b, 0, 14, 0, -16);
    SetShotCircle(b, 1, 12, 0, -32);
    b->size = 48.0;
    b->offscreen_margin = -1.0;
    b->frame = 0;
    b->y += 22;
    b->harmful = 0;
    b->param = 0;
    b->draw_angle = 0;
    b->age_steps = 99;
    b->terrain_mode = 0;
    b->damage = 90;
    b->state = BULLET_STATE_FLYING;
    return;
  }
  if (b->age % 3 == 0) b->frame += 1;
  if (b->frame > 11) {
    b->state = BULLET_STATE_FREE;
    return;
  }
  if (b->param == 0 && b->frame > 7) b->frame = 4;
  if (b->age > 160) b->param = 1;
  b->harmful = (b->frame >= 3 && b->frame <= 8) ? 1 : 0;
}
