// Stages 8, 15 and 30: the shuttle platform that travels 256 px from its
// cell and back, and the segment block that waits for the player, moves
// 224 px to its home, slams in, rests and moves back. Both are solid
// platforms of the late-update list that carry their riders.
//
// Fields:
//   shuttle: scratch_real[0], [1] home position, [2], [3] far end; phase the
//     direction of travel (1 outward, -1 back); anim_timer frames since the
//     last arrival; timer_a the spawn variant (speed class and pause)
//   block: scratch_real[0] trigger distance, [2] start y, [3] home y; phase
//     0 waiting, 1 moving home, -1 resting and moving back; anim_timer the
//     rest count
#include <cmath>

#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/records.h"

namespace {

constexpr int kMaxFrontParts = 40;

void SetVelocity(Enemy* e) {
  e->vx = e->speed * CosAt(e->heading);
  e->vy = e->speed * SinAt(e->heading);
}

double DifficultyFactor() { return 0.2 * g_difficulty + 0.4; }

void StartShuttle(Enemy* e) {
  StartSolidPlatform(e, 64.0, 64, 64, 64);
  e->x += 16.0;
  e->y += 16.0;
  e->scratch_real[0] = e->x;
  e->scratch_real[1] = e->y;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->speed = 0.0;
  e->vx = 0.0;
  e->vy = 0.0;
  e->draw_angle = 0;
  e->scratch_real[2] = e->x + 256.0 * CosAt(e->heading);
  e->scratch_real[3] = e->y + 256.0 * SinAt(e->heading);
  e->phase = 1;
  e->anim_timer = 0;
  e->timer_a = e->frame;
  e->frame = 0;
}

void RunShuttle(Enemy* e) {
  const double hx = e->scratch_real[0], hy = e->scratch_real[1];
  const double fx = e->scratch_real[2], fy = e->scratch_real[3];
  const int v = e->timer_a;
  ++e->anim_timer;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->x += e->vx;
  e->y += e->vy;
  // The pause after an arrival: 16 frames for variant 0 down to none from 4.
  if (e->anim_timer >= (4 - v) * 4)
    e->speed = Approach(e->speed, 0.8, (0.6 * v + 2.4) * DifficultyFactor());
  bool arrived = false;
  if (e->phase == 1) {
    if (std::fabs(fx - hx) <= std::fabs(e->x - hx) && std::fabs(fy - hy) <= std::fabs(e->y - hy)) {
      e->x = fx;
      e->y = fy;
      arrived = true;
    }
  } else if (std::fabs(fx - hx) <= std::fabs(e->x - fx) &&
             std::fabs(fy - hy) <= std::fabs(e->y - fy)) {
    e->x = hx;
    e->y = hy;
    arrived = true;
  }
  if (arrived) {
    e->phase = (int16_t)-e->phase;
    e->anim_timer = 0;
    e->speed = 0.0;
    e->heading = WrapAngleReal(e->heading + 512.0);
    if (IsOffScreen(e->x, e->y, 64.0, 1.0) == 0) ShakeView(8);
  }
  SetVelocity(e);
}

void StartBlock(Enemy* e) {
  e->collision_mode = 0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->hp = e->max_hp = -1;
  AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
  e->x += 16.0;
  e->y += 16.0;
  const double y0 = e->y;
  e->speed = 0.0;
  e->ref_x = e->x;
  e->ref_y = e->y;
  const int n = e->frame > 0 ? e->frame : 1;
  e->anim_timer = n;
  e->frame = -1;
  e->size = 64.0 * n;
  e->scratch_real[0] = 32.0 * n;
  e->scratch_real[2] = e->draw_angle == 256 ? y0 - 224.0 : y0 + 224.0;
  e->y = e->scratch_real[2];
  e->scratch_real[3] = y0;
  e->phase = 0;
  e->half_width = (int16_t)(64 * n);
  e->height_up = 192;
  e->height_down = 192;
  // Three tiles per column, 128 px each, centred on the block.
  for (int j = 0; j < n; ++j) {
    for (int k = 0; k < 3; ++k) {
      const int index = 3 * j + k;
      if (index >= kMaxFrontParts) continue;
      const int slot = SpawnEnemyPart(e, (int16_t)index, 31, 128.0 * j + 64.0 - 64.0 * n,
                                      128.0 * (k - 1), 0, nullptr, 0);
      if (slot < 0) {
        e->state = ENEMY_STATE_FREE;
        continue;
      }
      e->front_parts[index] = (int16_t)slot;
      if (e->front_part_count < index + 1) e->front_part_count = (int16_t)(index + 1);
    }
  }
  e->draw_angle = 0;
}

void RunBlock(Enemy* e) {
  const int n = (int)(e->size / 64.0);
  const double start_y = e->scratch_real[2], home_y = e->scratch_real[3];
  const double top = 2.0 * DifficultyFactor();
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->x += e->vx;
  e->y += e->vy;
  switch (e->phase) {
    case 0:
      if (std::fabs(e->x - AreaAimX()) < e->scratch_real[0]) e->phase = 1;
      break;
    case 1:
      e->speed = Approach(e->speed, 0.8, top);
      if ((e->vy > 0.0 && e->y > home_y) || (e->vy < 0.0 && e->y < home_y)) {
        e->y = home_y;
        e->phase = -1;
        e->speed = 0.0;
        e->anim_timer = 0;
        if (IsOffScreen(e->x, home_y, 64.0 * n, 1.0) == 0) ShakeView(8);
      }
      break;
    default:
      ++e->anim_timer;
      if (e->anim_timer > 96) {
        e->speed = Approach(e->speed, 0.8, -top);
        if ((e->vy < 0.0 && e->y < start_y) || (e->vy > 0.0 && e->y > start_y)) {
          e->y = start_y;
          e->phase = 0;
          e->speed = 0.0;
        }
      }
      break;
  }
  SetVelocity(e);
}

}  // namespace

void UpdateStage8EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartShuttle(e); break;
    case ENEMY_STATE_ACTIVE: RunShuttle(e); break;
    case ENEMY_STATE_KILLED: e->state = ENEMY_STATE_FREE; break;
    default: break;
  }
}

void UpdateStage8EnemyKind31(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: StartBlock(e); break;
    case ENEMY_STATE_ACTIVE: RunBlock(e); break;
    case ENEMY_STATE_KILLED: e->state = ENEMY_STATE_FREE; break;
    default: break;
  }
}
