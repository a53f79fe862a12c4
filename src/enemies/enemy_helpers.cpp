#include "enemies/enemy_helpers.h"

#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_system.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/explosions.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"
#include "world/terrain.h"

namespace {

// The single-precision falling constants widened to double.
const double kFallSpeed = (double)6.4f;
const double kLightGravity = (double)0.08f;
const double kGravity = (double)0.16f;

short SideFacing(short facing) { return facing <= 1 ? FACING_LEFT : FACING_RIGHT; }

// The terrain step of the gravity routines: a point-like box that falls and
// lands, never walks up anything and rides nothing.
void FallOnTerrain(Enemy& e, double target_x, double target_y) {
  uint16_t angle = static_cast<uint16_t>(e.ground_angle);
  double speed_factor = 1.0;
  short ridden = -1;
  MoveOnTerrain(&angle, &speed_factor, &e.x, &e.y, &e.airborne, nullptr, 0, 2, 2, &ridden,
                nullptr, &e.vx, &e.vy, 1, nullptr, target_x, target_y, 999.0);
  e.ground_angle = static_cast<int16_t>(angle);
}

}  // namespace

// ---------------------------------------------------------------------------
// The player, the difficulty and the clock

bool PlayerAlive() { return g_player.death_counter == 0; }

int Interval(int frames) { return ScaleByDifficulty(frames, BALANCE_INTERVAL_0); }

bool QuickSlot(const Enemy* enemy) { return enemy->slot % 5 == 4; }

bool PeriodDue(const Enemy* enemy, int period) {
  return period > 0 && enemy->age >= period && enemy->age % period == 0;
}

int16_t FadeFlash(int16_t flash) {
  if (flash > 0) return (int16_t)(flash > 16 ? flash - 16 : 0);
  if (flash < 0) return (int16_t)(flash < -16 ? flash + 16 : 0);
  return 0;
}

double Distance(double x0, double y0, double x1, double y1) {
  const double dx = x1 - x0, dy = y1 - y0;
  return std::sqrt(dx * dx + dy * dy);
}

bool PlaceBoxOnFloor(Enemy* enemy, double drop, double limit, bool fall) {
  const double f = FindFloorBelow(enemy->x, enemy->y);
  if ((f - drop) - (enemy->y + enemy->height_down) >= limit) {
    if (fall) {
      enemy->airborne = 1;
    } else {
      enemy->state = ENEMY_STATE_FREE;
    }
    return false;
  }
  enemy->y = f - drop;
  return true;
}

void FacingStep(Enemy* enemy) {
  if (enemy->age % 2 == 0) enemy->facing = (int16_t)ApproachInt(1, enemy->facing, enemy->target_facing);
}

// ---------------------------------------------------------------------------
// Facing and turning

void InitFacingTowardPlayer(Enemy* enemy) {
  Enemy& e = *enemy;
  if (e.walk_dir != -1 && e.walk_dir != 1) e.walk_dir = AreaAimX() < e.x ? -1 : 1;
  const short f = e.walk_dir < 0 ? FACING_LEFT : FACING_RIGHT;
  e.facing = f;
  e.target_facing = f;
  e.facing6 = e.walk_dir < 0 ? 0 : 5;
}

uint8_t IsFacingPlayer(Enemy* enemy) {
  const double px = AreaAimX();
  if (px > enemy->x && enemy->facing == FACING_RIGHT) return 1;
  if (px < enemy->x && enemy->facing == FACING_LEFT) return 1;
  return 0;
}

void SetTurnTargetTowardPlayer(Enemy* enemy) {
  const double px = AreaAimX();
  if (px < enemy->x && enemy->facing == FACING_RIGHT) enemy->target_facing = FACING_LEFT;
  else if (px > enemy->x && enemy->facing == FACING_LEFT) enemy->target_facing = FACING_RIGHT;
}

void SetTurnTargetAlongMotion(Enemy* enemy) {
  if (enemy->vx < 0 && enemy->facing == FACING_RIGHT) enemy->target_facing = FACING_LEFT;
  else if (enemy->vx > 0 && enemy->facing == FACING_LEFT) enemy->target_facing = FACING_RIGHT;
}

void SetTurnTargetTowardPlayer6(Enemy* enemy) {
  const double px = AreaAimX();
  if (px < enemy->x && enemy->facing6 == 5) enemy->target_facing = FACING_LEFT;
  else if (px > enemy->x && enemy->facing6 == 0) enemy->target_facing = FACING_RIGHT;
}

void SetTurnTargetAlongMotion6(Enemy* enemy) {
  if (enemy->vx < 0 && enemy->facing6 == 5) enemy->target_facing = FACING_LEFT;
  else if (enemy->vx > 0 && enemy->facing6 == 0) enemy->target_facing = FACING_RIGHT;
}

void TurnEnemyFacing(Enemy* enemy, uint8_t toward_player, uint8_t toward_motion) {
  Enemy& e = *enemy;
  if (e.target_facing < 0) e.target_facing = SideFacing(e.facing);
  if (toward_player) SetTurnTargetTowardPlayer(enemy);
  else if (toward_motion) SetTurnTargetAlongMotion(enemy);
  if (e.age % 3 == 0) {
    if (e.facing < e.target_facing) e.facing += 1;
    else if (e.facing > e.target_facing) e.facing -= 1;
  }
  e.frame = e.facing >= 2 ? 3 - e.facing : e.facing;  // frames 0, 1, 1, 0
}

void TurnEnemyFacing6(Enemy* enemy, uint8_t toward_player, uint8_t toward_motion) {
  Enemy& e = *enemy;
  if (e.target_facing < 0) e.target_facing = e.facing6 < 3 ? FACING_LEFT : FACING_RIGHT;
  if (toward_player) SetTurnTargetTowardPlayer6(enemy);
  else if (toward_motion) SetTurnTargetAlongMotion6(enemy);
  const short target6 = e.target_facing == FACING_RIGHT ? 5 : e.target_facing;
  if (e.age % 3 == 0) {
    if (e.facing6 < target6) e.facing6 += 1;
    else if (e.facing6 > target6) e.facing6 -= 1;
  }
  static const short kFacingOf6[6] = {0, 1, 1, 2, 2, 3};
  e.facing = (e.facing6 >= 0 && e.facing6 <= 5) ? kFacingOf6[e.facing6] : SideFacing(e.facing);
  e.frame = e.facing6 > 2 ? 5 - e.facing6 : e.facing6;
}

void ResetEnemyTurn(Enemy* enemy) {
  enemy->frame = 0;
  enemy->facing6 = enemy->facing > 1 ? 5 : 0;
}

// ---------------------------------------------------------------------------
// Animation

void AnimateEnemyAirborne(Enemy* enemy) {
  Enemy& e = *enemy;
  if (e.vx != 0) e.target_facing = e.vx < 0 ? FACING_LEFT : FACING_RIGHT;
  if (e.frame < 16 || e.frame > 19) {
    e.frame = 16;
    e.anim_timer = 1;
  }
  if (e.anim_timer % 4 == 0 && e.frame < 19) e.frame += 1;
}

void AnimateEnemyWalk(Enemy* enemy, int16_t period, int16_t first_frame, int16_t last_frame) {
  Enemy& e = *enemy;
  if (e.vx != 0) e.target_facing = e.vx < 0 ? FACING_LEFT : FACING_RIGHT;
  if (e.frame < first_frame || e.frame > last_frame) {
    e.frame = first_frame;
    e.anim_timer = 1;
  }
  if (period != 0 && e.anim_timer % period == 0) {
    const bool forward = (e.vx < 0 && e.facing <= 1) || (e.vx > 0 && e.facing >= 2);
    e.frame += forward ? 1 : -1;
    if (e.frame > last_frame) e.frame = first_frame;
    if (e.frame < first_frame) e.frame = last_frame;
  }
}

void AnimateEnemyIdle(Enemy* enemy, uint8_t face_player) {
  Enemy& e = *enemy;
  if (face_player == 1) e.target_facing = AreaAimX() < e.x ? FACING_LEFT : FACING_RIGHT;
  else e.target_facing = SideFacing(e.facing);
  if (e.frame < 0 || e.frame > 3) {
    e.frame = 0;
    e.anim_timer = 1;
  }
  if (e.anim_timer % 4 == 0) e.frame = e.frame >= 3 ? 0 : e.frame + 1;
}

// One state a frame: the kill frame only sets the throw up, and the fade
// starts in the frame after the landing.
void AnimateEnemyDeath(Enemy* enemy, int16_t airborne_frame, int16_t landed_frame) {
  Enemy& e = *enemy;
  switch (e.state) {
    case ENEMY_STATE_KILLED:
      e.vx = e.facing <= 1 ? 1.6 : -1.6;  // thrown backward
      e.height_up = 0;
      e.height_down = 0;
      e.age = 0;
      e.vy = -1.2;
      e.y += e.center_dy;
      e.center_dy = 0;
      e.airborne = 1;
      e.frame = airborne_frame;
      e.facing = SideFacing(e.facing);
      e.state = ENEMY_STATE_DYING;
      break;
    case ENEMY_STATE_DYING: {
      e.scratch_real[0] += e.vy;
      const uint8_t was_airborne = e.airborne;
      MoveEnemyBallistic(enemy);
      if (was_airborne == 1 && e.airborne == 0) {
        e.state = ENEMY_STATE_FADING;
        e.blend = DRAW_BLEND_TRANSLUCENT;
        e.draw_angle = e.ground_angle;  // it lies along the slope
        e.frame = landed_frame;
      }
      break;
    }
    case ENEMY_STATE_FADING:
      e.alpha = ApproachShort(16, e.alpha, 0);
      if (e.alpha == 0) e.state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}

// ---------------------------------------------------------------------------
// Gravity and snapping

void ApplyEnemyGravity(Enemy* enemy) {
  Enemy& e = *enemy;
  const double target_y = e.y + e.vy;
  e.center_dy = 0;
  e.vy = Approach(e.vy, kLightGravity, kFallSpeed);
  FallOnTerrain(e, e.x, target_y);
}

void MoveEnemyBallistic(Enemy* enemy) {
  Enemy& e = *enemy;
  const double target_x = e.x + e.vx;
  const double target_y = e.y + e.vy;
  e.center_dy = 0;
  e.vy = Approach(e.vy, kGravity, kFallSpeed);
  FallOnTerrain(e, target_x, target_y);
}

void SnapEnemyToFloor(uint8_t airborne_if_far, double distance, Enemy* enemy) {
  Enemy& e = *enemy;
  const double f = FindFloorBelow(e.x, e.y);
  // the height counts on both sides: the accepted gap is distance + height
  if ((f - e.height_down) - (e.y + e.height_down) < distance) {
    e.y = f - e.height_down;
  } else if (airborne_if_far == 1) {
    e.airborne = 1;
  } else {
    e.state = ENEMY_STATE_FREE;
  }
}

void SnapEnemyToCeiling(double distance, Enemy* enemy) {
  Enemy& e = *enemy;
  const double c = FindCeilingAbove(e.x, e.y);
  if ((e.y - e.height_up) - (c + e.height_up) < distance) e.y = c + e.height_up;
  else e.state = ENEMY_STATE_FREE;
}

// ---------------------------------------------------------------------------
// Standoff and walk direction

double ChooseStandoffX(double x, double old_target, double distance, double reference_x,
                       int16_t margin, int16_t side_lock) {
  const double player_x = g_player.x + g_player.hit_offset_x[0];
  double target;
  if (x > player_x) {
    target = reference_x + distance;
    const double right_edge = VIEW_WIDTH - g_camera.x - margin;
    if (target > right_edge) target = right_edge;
    if (side_lock < 0 && x < target) return x;
  } else {
    target = reference_x - distance;
    const double left_edge = margin - g_camera.x;
    if (target < left_edge) target = left_edge;
    if (side_lock > 0 && x > target) return x;
  }
  if (std::fabs(target - old_target) < 64.0) return old_target;
  return target;
}

int16_t ChooseWalkDirection(Enemy* enemy, uint8_t clear_backoff, double target_x,
                            double dead_zone) {
  Enemy& e = *enemy;
  int16_t r;
  if (std::fabs(e.x - target_x) <= dead_zone) r = 0;
  else r = target_x < e.x ? -1 : 1;
  const int16_t b = e.blocked_dir;
  if (b != 0) {
    if (clear_backoff == 1) e.backoff = 0;
    if (r == b) r = 0;  // no walking on into the blocked side
    if (b * r < 0) e.blocked_dir = 0;
  }
  return r;
}

// ---------------------------------------------------------------------------
// Hazards and the late-update list

void ApplyHazardsToEnemy(Enemy* enemy) {
  Enemy& e = *enemy;
  short kind = HAZARD_NONE;
  if (FindHazardInBox(e.height_up, 0, e.x, e.y, e.half_width, e.height_down, &kind) < 0) return;
  if (kind == HAZARD_FATAL || kind == 4) {
    e.state = ENEMY_STATE_KILLED;
  } else if (e.age % 4 == 0) {
    DamageEnemy(enemy, 8, -1);
  }
}

void AddToLateUpdateList(int16_t late_type, Enemy* enemy) {
  enemy->late_type = late_type;
  for (int i = 0; i < LATE_UPDATE_LIST_SIZE; ++i) {
    if (g_late_update_list[i] != -1) continue;
    g_late_update_list[i] = enemy->slot;
    enemy->late_slot = static_cast<int16_t>(i);
    if (g_late_update_count < i + 1) g_late_update_count = static_cast<int16_t>(i + 1);
    return;
  }
  // a full list removes the enemy rather than overwrite another's entry
  enemy->state = ENEMY_STATE_FREE;
}

// ---------------------------------------------------------------------------
// Terrain walker

namespace {

// Navigation hints that ask whether the player is ahead.
bool AsksForPlayer(int code) {
  switch (code) {
    case 2: case 4: case 5: case 7: case 9: case 11: case 12: case 14:
      return true;
    default:
      return false;
  }
}

bool AngleLeftward(short a) { return a >= 384 && a <= 640; }
bool AngleRightward(short a) { return a >= 896 || a <= 128; }

// The walking surface under (x, surface_y): a floor search for a floor
// walker, a ceiling search for a ceiling walker.
double ProbeSurface(bool floor, double x, double y, TerrainSurface* out) {
  return floor ? FindFloorBelow(x, y, out) : FindCeilingAbove(x, y, out);
}

// Ledge probe of a standing or backing walker: an inner column whose edge
// at the shared border lies higher (in the walker's sense) than the outer
// column's passes its hint on.
int LedgeHint(const Enemy& e, bool floor, double a, double surface_y) {
  int code = 0;
  for (int side = -1; side <= 1; side += 2) {
    const double outer_x = e.x + side * a;
    const double inner_x = outer_x - side * 32.0;
    TerrainSurface outer, inner;
    ProbeSurface(floor, outer_x, surface_y, &outer);
    ProbeSurface(floor, inner_x, surface_y, &inner);
    // the border: the inner column's left edge on the left, its right edge on the right
    const double inner_edge = side < 0 ? inner.left_edge : inner.right_edge;
    const double outer_edge = side < 0 ? outer.right_edge : outer.left_edge;
    const bool nearer = floor ? inner_edge < outer_edge : inner_edge > outer_edge;
    if (nearer && inner.hint > 0) code = inner.hint;
  }
  return code;
}

}  // namespace

void WalkEnemyOnTerrain(int16_t probe, int16_t orientation, double speed, double acceleration,
                        double jump_speed, double jump_height, double step_limit, Enemy* enemy) {
  Enemy& e = *enemy;
  const bool floor = orientation > 0;
  const double a = probe;

  // 1. fallen out of the room
  if (e.state == ENEMY_STATE_ACTIVE) {
    const bool below = orientation > 0 && e.y >= g_camera.limit_bottom + e.size;
    const bool above = orientation < 0 && e.y <= g_camera.limit_top - e.size;
    if ((below || above) && DespawnEnemyIfOffScreen(enemy) == 1) return;
  }

  // 2. side lock and obstacles
  e.side_lock = ApproachShort(1, e.side_lock, 0);
  if (e.backoff == 0) e.obstacle_dir = 0;
  if (e.obstacle_dir == -1) {
    if (e.walk_dir == 1) e.obstacle_dir = 0;
    else if (e.walk_dir == -1) e.walk_dir = 0;
  } else if (e.obstacle_dir == 1) {
    if (e.walk_dir == -1) e.obstacle_dir = 0;
    else if (e.walk_dir == 1) e.walk_dir = 0;
  }

  // 3. target velocity; backing away from an obstacle
  double v = e.walk_dir * speed;
  if (e.backoff != 0 && e.airborne == 0 && e.dashing == 0) v = speed * (e.backoff < 0 ? 1 : -1);
  e.backoff = ApproachShort(1, e.backoff, 0);

  // 4. air, holds, turns and dashes
  if (e.airborne) {
    v = e.air_vx;
    e.side_lock = e.air_vx < 0 ? -64 : 64;
  }
  if (e.hold_timer > 0) v = 0;
  if (e.airborne == 0 && e.facing % 3 != 0) v = 0;
  if (e.airborne && e.vertical_jump == 1) v = 0;
  if (e.dashing && e.dash_stopped == 1) {
    v = 0;
    if (e.vx == 0) {
      e.dashing = 0;
      e.dash_stopped = 0;
    }
  }

  // 5. horizontal speed
  const double acc = (e.airborne || e.dashing) ? acceleration / 16 : acceleration;
  if (v != 0 && std::abs(e.side_lock) < 16) e.side_lock = v < 0 ? -16 : 16;
  e.vx = Approach(e.vx, acc, v);
  const double nx = e.x + e.vx * e.speed;
  const int d = nx > e.x ? 1 : (nx < e.x ? -1 : 0);

  // 6. gravity
  if (e.airborne) {
    const double g = e.light_gravity ? kLightGravity : kGravity;
    e.vy = Approach(e.vy, g, floor ? kFallSpeed : -kFallSpeed);
  }

  const uint8_t started_on_ground = e.airborne == 0;
  const bool never_jumps = jump_height <= 0;

  // 7. probes
  int code = 0;
  if (e.airborne == 0) {
    const double surface_y = floor ? e.y + e.height_down : e.y - e.height_up;
    if (e.backoff == 0 && d != 0) {
      const double p1 = nx + d * (a - 32);
      const double p2 = nx + d * a;
      TerrainSurface s1, s2;
      ProbeSurface(floor, p1, surface_y, &s1);
      ProbeSurface(floor, p2, surface_y, &s2);
      code = s1.hint;
      const bool same_columns = CellOf(e.x + d * a) == CellOf(p2) &&
                                CellOf(e.x + d * e.half_width) == CellOf(nx + d * e.half_width);
      if (!same_columns) {
        const int stop = d < 0 ? 1 : 8;
        double dy = 0;
        // for a ceiling walker a step toward it is a ceiling coming lower
        const int step_up = floor ? IsStepUp(p1, s1.left_edge, s1.right_edge, p2, s2.left_edge,
                                             s2.right_edge, &dy)
                                  : IsStepDown(p1, s1.left_edge, s1.right_edge, p2, s2.left_edge,
                                               s2.right_edge, &dy);
        const int step_down = floor ? IsStepDown(p1, s1.left_edge, s1.right_edge, p2,
                                                 s2.left_edge, s2.right_edge, nullptr)
                                    : IsStepUp(p1, s1.left_edge, s1.right_edge, p2, s2.left_edge,
                                               s2.right_edge, nullptr);
        const double height = std::fabs(dy);
        if (step_up) {
          if (jump_speed > 0 && jump_height > 0 && e.hold_timer == 0 && e.facing % 3 == 0 &&
              height <= jump_height) {
            e.airborne = 1;  // jumps at once, keeping the hint
          } else {
            code = stop;
          }
        } else if (step_down) {
          if (never_jumps) code = stop;
          else if (code == 0) code = height <= jump_height ? (d < 0 ? 2 : 9) : (d < 0 ? 4 : 11);
        }
      }
      // hints of one direction count only while walking that way
      if (code >= 1 && code <= 7 && d >= 0) code = 0;
      if (code >= 8 && code <= 14 && d <= 0) code = 0;
    } else {
      code = LedgeHint(e, floor, a, surface_y);
    }
  }

  // 8. is the player ahead?
  bool ahead = false;
  if (jump_speed > 0) {
    const short angle = GetAngleTo(e.x, e.y, AreaAimX(), AreaAimY());
    if (AsksForPlayer(code) || code == 15) {
      ahead = (v < 0 && AngleLeftward(angle)) || (v > 0 && AngleRightward(angle));
    }
    if (AsksForPlayer(code)) e.scratch_table_a[15] = code;
    if (e.blocked_dir != 0 && AsksForPlayer(e.scratch_table_a[15])) {
      if ((e.blocked_dir < 0 && AngleLeftward(angle)) || (e.blocked_dir > 0 && AngleRightward(angle)))
        e.blocked_dir = 0;
    }
  }

  // 9. actions of the hints
  const bool can_jump = jump_speed > 0 && e.hold_timer == 0;
  const int dir_ok = code >= 1 && code <= 7 ? (v < 0) : (code >= 8 && code <= 14 ? (v > 0) : 1);
  const int obstacle_side = code >= 1 && code <= 7 ? -1 : 1;
  auto jump = [&](bool vertical) {
    e.airborne = 1;
    if (vertical) e.vertical_jump = 1;
  };
  switch (code) {
    case 1: case 8:
      e.obstacle_dir = obstacle_side;
      break;
    case 2: case 9:
      if (can_jump && dir_ok && ahead) jump(false);
      break;
    case 3: case 10:
      if (can_jump && dir_ok) jump(false);
      break;
    case 4: case 11:
      if (ahead) {
        if (can_jump && dir_ok) jump(false);
      } else {
        e.obstacle_dir = obstacle_side;
      }
      break;
    case 5: case 12:
      if (can_jump && dir_ok && ahead) jump(true);
      break;
    case 6: case 13:
      if (can_jump && dir_ok) jump(true);
      break;
    case 7: case 14:
      if (ahead) {
        if (can_jump && dir_ok) jump(true);
      } else {
        e.obstacle_dir = obstacle_side;
      }
      break;
    case 15:
      if (can_jump && ahead) jump(true);
      break;
    default:
      break;
  }

  // 10. take-off
  if (started_on_ground && e.airborne) e.vy = floor ? -jump_speed : jump_speed;

  // 11. the target x stops short of an obstacle
  double target_x = nx;
  if (code != 0 && e.obstacle_dir != 0) {
    if (e.airborne || e.dashing) {
      e.obstacle_dir = 0;
      e.backoff = 0;
    } else {
      e.blocked_dir = e.obstacle_dir;
      e.backoff = static_cast<int16_t>(16 * e.obstacle_dir);
      if (e.obstacle_dir < 0 && target_x < e.x) target_x = e.x;
      if (e.obstacle_dir > 0 && target_x > e.x) target_x = e.x;
    }
  }

  // 12. the move
  if (e.airborne == 0) e.vy = e.vx != 0 ? e.vx * SinAt(e.ground_angle) : 0.0;
  const double vx_before = e.vx;
  uint16_t angle = static_cast<uint16_t>(e.ground_angle);
  short ridden = -1;
  short wall = 0;
  const uint8_t crushed =
      MoveOnTerrain(&angle, &e.speed, &e.x, &e.y, &e.airborne, nullptr, e.half_width, e.height_up,
                    e.height_down, &ridden, &wall, &e.vx, &e.vy, orientation, nullptr, target_x,
                    e.y + e.vy, step_limit);
  e.ground_angle = static_cast<int16_t>(angle);

  // 13. outcome
  if (crushed) {
    DamageEnemy(enemy, e.max_hp + 1, -1);  // an indestructible walker is unharmed
    return;
  }
  if (e.dashing && vx_before != 0 && e.vx == 0) e.dash_stopped = 1;
  if (e.airborne == 0) e.vertical_jump = 0;
  if (e.was_airborne == 0 && e.airborne == 1) e.air_vx = e.vertical_jump == 1 ? 0.0 : v;
  if (wall != 0) e.walk_dir = 0;
}

// ---------------------------------------------------------------------------
// Surface crawler
//
// Enemy.anim_timer holds the travel sense (+1 runs floor -> right wall side
// down -> ceiling -> left: clockwise around a block's outside), Enemy.timer_a
// the surface (1 floor below, -1 ceiling above, -2 wall on the left, 2 wall on
// the right), Enemy.timer_b the surface's base angle, scratch_real[0] the snap
// distance and scratch_real[1] the distance run while leaving.

namespace {

struct CrawlerStart {
  short direction, facing, travel, surface, base;
  double dx, dy;
};

const CrawlerStart kCrawlerStarts[8] = {
    {64, 0, -1, -1, 0, 0, -16},   {192, 3, 1, -2, 256, -16, 0}, {320, 0, -1, 2, 256, 16, 0},
    {448, 3, 1, -1, 512, 0, -16}, {576, 0, -1, 1, 512, 0, 16},  {704, 3, 1, 2, 768, 16, 0},
    {832, 0, -1, -2, 768, -16, 0}, {960, 3, 1, 1, 0, 0, 16},
};

// The heading of a crawler on a level piece of the surface.
short CrawlerBaseAngle(int surface, int travel) {
  switch (surface) {
    case 1: return travel > 0 ? 0 : 512;
    case -1: return travel > 0 ? 512 : 0;
    case -2: return travel > 0 ? 256 : 768;
    default: return travel > 0 ? 768 : 256;
  }
}

void SetCrawlerSurface(Enemy& e, int surface) {
  e.timer_a = surface;
  e.timer_b = CrawlerBaseAngle(surface, e.anim_timer);
}

// A wall cell as the crawler reads it: only a plain solid cell holds it.
bool CrawlerWallAt(double x, double y) {
  const short code = GetTerrainCode(static_cast<short>(CellOf(x)), static_cast<short>(CellOf(y)));
  int c = code >= TERRAIN_PLACED_OFFSET ? code - TERRAIN_PLACED_OFFSET : code;
  if (c > 31) c = 0;
  return c == TERRAIN_SOLID;
}

}  // namespace

void InitSurfaceCrawler(Enemy* enemy) {
  Enemy& e = *enemy;
  const CrawlerStart* start = nullptr;
  for (const CrawlerStart& s : kCrawlerStarts)
    if (s.direction == e.draw_angle) start = &s;
  if (!start) {
    e.state = ENEMY_STATE_FREE;
    return;
  }
  e.facing = start->facing;
  e.anim_timer = start->travel;
  e.timer_a = start->surface;
  e.timer_b = start->base;
  e.x += start->dx;
  e.y += start->dy;
  e.scratch_real[0] = 2 * e.speed;
  e.scratch_real[1] = 0;
  e.frame = 0;
  e.heading = e.timer_b;
  e.draw_angle = WrapAngle(static_cast<short>(e.timer_b + (e.facing < 2 ? 512 : 0)));
}

void MoveSurfaceCrawler(double turning_speed, double straight_speed, double turning_acceleration,
                        double straight_acceleration, Enemy* enemy) {
  Enemy& e = *enemy;
  const double v = e.speed;
  if (e.phase < 0) {  // leaving along its heading
    e.x += v * CosAt(e.heading);
    e.y += v * SinAt(e.heading);
    e.scratch_real[1] += v;
    if (e.scratch_real[1] > 16) {
      e.scratch_real[1] = 0;
      if (e.phase == -2) e.state = ENEMY_STATE_FREE;
      else e.phase = 0;
    }
    return;
  }
  if (e.phase != 0) return;  // dropped off: the kind routine takes over

  e.vx = v * CosAt(e.heading);
  e.vy = v * SinAt(e.heading);
  e.x += e.vx;
  e.y += e.vy;

  const double snap = e.scratch_real[0];
  const int travel = e.anim_timer >= 0 ? 1 : -1;
  short slope_angle = 0;
  TerrainSurface s;
  bool met_wall = false;  // it turned onto a wall ahead this frame
  switch (e.timer_a) {
    case 1: {
      const double f = FindFloorBelow(e.x, e.y, &s);
      if (f - e.y >= snap) {  // an outer corner: down the block's side
        e.y += 1;
        SetCrawlerSurface(e, -2 * travel);
      } else if (e.y - f >= snap) {  // a wall ahead: up it
        e.y -= 1;
        SetCrawlerSurface(e, 2 * travel);
        met_wall = true;
      } else {
        e.y = f;
        slope_angle = s.slope_angle;
      }
      break;
    }
    case -1: {
      const double c = FindCeilingAbove(e.x, e.y, &s);
      if (e.y - c >= snap) {
        e.y -= 1;
        SetCrawlerSurface(e, 2 * travel);
      } else if (c - e.y >= snap) {  // a wall ahead: down it
        e.y += 1;
        SetCrawlerSurface(e, -2 * travel);
        met_wall = true;
      } else {
        e.y = c;
        slope_angle = s.slope_angle;
      }
      break;
    }
    default: {
      const int side = e.timer_a < 0 ? -1 : 1;  // where the wall is
      const double probe_x = e.x + side * snap;
      if (CrawlerWallAt(probe_x, e.y)) {
        const int column = CellOf(probe_x);
        e.x = side < 0 ? (column + 1) * 32.0 : column * 32.0;
      } else {
        // the wall has ended: round its edge onto the top or underside
        e.x += side;
        const int surface = side * travel > 0 ? 1 : -1;
        SetCrawlerSurface(e, surface);
        const double y2 = surface > 0 ? FindFloorBelow(e.x, e.y, &s) : FindCeilingAbove(e.x, e.y, &s);
        if (std::fabs(y2 - e.y) > snap) {
          e.speed = 0;
          e.phase = 1;  // drops off
          return;
        }
        e.y = y2;
        slope_angle = s.slope_angle;
      }
      break;
    }
  }

  // An inner corner: the floor or ceiling just behind reaches the crawler.
  // Which of the two depends on the side of the wall as well as on the
  // travel: down a wall on the left (travel +1) or up one on the right
  // (travel -1) the corner ahead is a floor, up a wall on the left or down
  // one on the right a ceiling. Picking by the travel alone would walk a
  // crawler on a wall to its left on into the floor or the ceiling.
  // Not on the frame it met the wall: it has stepped up to a speed's worth
  // into it, and 1 px back can still be inside the wall, where a search
  // finds a surface that is not there.
  if (!met_wall && (e.timer_a == 2 || e.timer_a == -2)) {
    const int side = e.timer_a < 0 ? -1 : 1;
    const double back_x = e.x - side;
    const bool to_floor = side * travel < 0;
    const double y2 = to_floor ? FindFloorBelow(back_x, e.y, &s) : FindCeilingAbove(back_x, e.y, &s);
    if (to_floor ? y2 <= e.y : y2 >= e.y) {
      SetCrawlerSurface(e, to_floor ? 1 : -1);
      e.x = back_x;
      e.y = y2;
      slope_angle = s.slope_angle;
    }
  }

  e.heading = WrapAngle(static_cast<short>(slope_angle + e.timer_b));
  const double draw_target = WrapAngleReal(e.heading + (e.facing < 2 ? 512 : 0));
  e.draw_angle = static_cast<int16_t>(TurnToward(draw_target, e.draw_angle, 16.0));
  // the turn is complete once the picture points where it goes (also for a
  // crawler facing left, whose picture is turned half round)
  if (e.draw_angle == static_cast<int16_t>(draw_target))
    e.speed = Approach(e.speed, straight_acceleration, straight_speed);
  else
    e.speed = Approach(e.speed, turning_acceleration, turning_speed);
}

// ---------------------------------------------------------------------------
// Wall-mounted bodies

void PlaceWallMountedBody(Enemy* e, double out) {
  double hx = e->x, hy = e->y;
  switch (e->draw_angle) {
    case 0: hx = e->x - 32, e->x += out; break;
    case 256: hy = e->y - 32, e->y += out; break;
    case 512: hx = e->x + 32, e->x -= out; break;
    case 768: hy = e->y + 32, e->y -= out; break;
    default: break;  // no axis to retract along: it hides where it stands
  }
  e->scratch_real[0] = e->x;
  e->scratch_real[1] = e->y;
  e->scratch_real[2] = hx;
  e->scratch_real[3] = hy;
}

bool RiseOutOfWall(Enemy* e) {
  e->x = Approach(e->x, 2.4, e->scratch_real[0]);
  e->y = Approach(e->y, 2.4, e->scratch_real[1]);
  if (e->x != e->scratch_real[0] || e->y != e->scratch_real[1]) return false;
  e->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  return true;
}

void SinkIntoWall(Enemy* e, bool large) {
  if (large)
    SpawnExplosionMedium(0, 0, e->x, e->y);
  else
    SpawnExplosionSmall(0, 0, e->x, e->y);
  DropPickups(1, 0, 0, e->x, e->y);
  e->x = e->scratch_real[2];
  e->y = e->scratch_real[3];
  e->age = 0;
  e->state = ENEMY_STATE_DYING;
}

