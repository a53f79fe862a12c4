// Enemy kinds of area 4, the machine area: the hatch and the drones it
// releases, the alarm-laser turret, the switch block that flips the room's
// event word, the energy barrier, the gunship, the dropper that lets fliers
// fall into the view and the regenerating pod. Kinds 18-20, 23 and 29 of
// this area are area 1's walkers, crawler and gate.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/sweep.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

constexpr int DRONE_CODE = 145;  // band 2, kind 17
constexpr int FLIER_CODE = 132;  // band 2, standard kind 4
constexpr int FLIER_KIND = 4;
constexpr int BARRIER_CODE_ACROSS = 76;
constexpr int BARRIER_CODE_DOWN = 77;
constexpr int CAPLESS_STAGE = 323;

// Velocity along the truncated heading at the current speed.
void VelocityFromHeading(Enemy* e) {
  e->vx = e->speed * CosAt(e->heading);
  e->vy = e->speed * SinAt(e->heading);
}

// A sideways wall-mounted body sits in the middle of its two cells: 16 px
// across its direction, then 16 px back from where it points.
void SetIntoWall(Enemy* e) {
  if (e->draw_angle == 256 || e->draw_angle == 768)
    e->x += 16;
  else
    e->y += 16;
  e->x -= 16 * CosAt(e->draw_angle);
  e->y -= 16 * SinAt(e->draw_angle);
}

bool OnRail(double heading, double a, double b) { return heading == a || heading == b; }

}  // namespace

// ---------------------------------------------------------------------------
// Kind 16: hatch

void UpdateArea4EnemyKind16(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->hp = 640;
    SetEnemyCircle(e, 0, 12, 4, -12);
    SetEnemyCircle(e, 1, 12, 4, 12);
    SetEnemyCircle(e, 2, 18, 16, 0);  // the door
    e->size = 32.0;
    SetEnemyBox(e, 16, 16, 16);
    e->x -= 16 * CosAt(e->draw_angle);
    e->y -= 16 * SinAt(e->draw_angle);
    const int a = e->draw_angle % 512;  // it spans two cells
    if (a == 256) e->x += 16;
    if (a == 0) e->y += 16;
    e->timer_b = ScaleByDifficulty(244, BALANCE_INTERVAL_0);  // opening period
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionSmall(1, 1, e->x, e->y);
    e->state = ENEMY_STATE_FREE;
    DropPickups(1, 0, 0, RotateOffsetX(e->x, 16, 0, e->draw_angle),
                RotateOffsetY(e->y, 16, 0, e->draw_angle));
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase > 0) {
    e->phase += 1;
    if (e->timer_a < 6) {  // opening, then releasing
      if (e->frame < 5 && e->phase % 3 == 0) e->frame += 1;
      // the release clock starts on the frame it is fully open
      if (e->frame >= 5) {
        e->anim_timer += 1;
        const int i = ScaleByDifficulty(12, BALANCE_INTERVAL_0);
        if (e->anim_timer > i && e->anim_timer % i == 0) {
          SpawnEnemy(DRONE_CODE, 4, e->x, e->y, e->draw_angle, e->cell_x, e->cell_y, 1, 0);
          e->timer_a += 1;
          if (e->timer_a == 6) e->phase = 1;  // closing starts
        }
      }
    } else if (e->frame > 0) {
      if (e->phase % 3 == 0) e->frame -= 1;
      if (e->frame == 0) e->phase = 0;
    } else {
      e->phase = 0;
    }
  }
  const bool ready = g_player.death_counter == 0 && IsOffScreen(e->x, e->y, e->size, 1.0) == 0;
  if (PeriodDue(e, e->timer_b)) {
    e->age = 0;
    if (ready) {
      e->phase = 1;
      e->anim_timer = 0;
      e->timer_a = 0;
    }
  }
  // shots reach the inner circles only while the door is open
  SetEnemyCircle(e, 2, e->frame == 0 ? 18 : 0, 16, 0);
}

// ---------------------------------------------------------------------------
// Kind 17: drone

enum DronePhase { DRONE_OUT = 0, DRONE_BRAKING = 1, DRONE_WAITING = 2, DRONE_AIM = 3, DRONE_RAMMING = 4 };

void UpdateArea4EnemyKind17(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 24.0;
    e->hp = 12;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    SetEnemyCircle(e, 0, 14, 0, 0);
    SetEnemyBox(e, 16, 16, 16);
    AddFrontPartUnwrapped(e, 0, 17, 0, 0, GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY()), nullptr, 0);
    e->scratch_real[0] = 2.8;    // cruise speed
    e->frame = 0;
    e->scratch_real[1] = 0.175;  // acceleration
    e->airborne = 1;
    e->awake = 1;
    e->scratch_real[2] = 0.0;    // distance flown
    e->speed = 2.8;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionTiny(e->x, e->y, 0);
    e->state = ENEMY_STATE_FREE;
    RequestSound(SE_ENEMY_DEATH2);
    DropPickups(1, 0, 0, e->x, e->y);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->can_sleep = 0;
  VelocityFromHeading(e);
  e->scratch_real[2] += e->speed;
  switch (e->phase) {
    case DRONE_OUT:
      if (e->scratch_real[2] > 96) e->phase = DRONE_BRAKING;
      break;
    case DRONE_BRAKING:
      e->speed = Approach(e->speed, 0.175, 0);
      if (e->speed == 0) e->phase = DRONE_WAITING;
      break;
    case DRONE_WAITING: break;  // its gun aims, fires and hands it phase 3
    case DRONE_AIM:
      e->phase = DRONE_RAMMING;
      e->heading = GetAngleTo(e->x, e->y, AreaAimX(), GetPlayerHitPointY(2));
      break;
    default: e->speed = Approach(e->speed, 0.175, 2.8); break;
  }
  if (e->scratch_real[2] <= 32) {  // straight out of the hatch, through everything
    e->x += e->vx;
    e->y += e->vy;
  } else {
    short dir = TruncToShortWrap(e->heading);
    if (MoveWithCollision(&e->x, &e->y, &dir, 16, 16, 16, 0, COLLIDE_MIRROR, e->x + e->vx, e->y + e->vy,
                          33) >= 0)
      e->state = ENEMY_STATE_KILLED;
  }
  e->draw_angle = WrapAngle((short)(e->draw_angle + 48));
  ApplyHazardsToEnemy(e);
}

// ---------------------------------------------------------------------------
// Kind 21: alarm-laser turret, fixed (variants 0-1) or sliding along a rail
// between the door codes 0 and 1 (variants 2 and above). A hit stuns it;
// it never loses hit points.

void UpdateArea4EnemyKind21(Enemy* e) {
  const double s = 1 + 0.2 * g_difficulty;
  const int v = e->frame;
  if (e->state == ENEMY_STATE_NEW) {
    e->collision_mode = COLLISION_SHOTS;
    e->hp = e->max_hp = 9999;
    e->state = ENEMY_STATE_ACTIVE;
    SetEnemyCircle(e, 0, 13, 14, -12);
    SetEnemyCircle(e, 1, 13, 14, 12);
    SetEnemyCircle(e, 2, 16, 16, 0);
    e->size = 32.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    SetEnemyBox(e, 16, 16, 16);
    e->anim_timer = 0;
    e->timer_a = -1;  // the event word last seen
    e->timer_b = 0;   // stun
    e->timer_c = 0;
    SetIntoWall(e);
    const bool upright = e->draw_angle == 256 || e->draw_angle == 768;
    if (v < 2) {  // fixed: it aims the way the map's direction layer says
      const int col = e->cell_x + (upright ? 1 : 0), row = e->cell_y + (upright ? 0 : 1);
      int code = -1;
      if (col >= 0 && row >= 0 && col < g_stage_map.width && row < g_stage_map.height &&
          col < MAP_MAX_WIDTH && row < MAP_MAX_HEIGHT)
        code = g_stage_map.directions[row][col];
      e->heading = code >= 0 && code <= 15 ? code * 64 : 0;
    } else {  // sliding: the rail runs across the way it faces
      if (upright)
        e->heading = v == 2 ? 0 : 512;
      else if (e->draw_angle == 0 || e->draw_angle == 512)
        e->heading = v == 2 ? 256 : 768;
      e->scratch_real[0] = s;
      e->scratch_real[1] = s / 32;
      e->scratch_real[2] = e->heading;
    }
    if (!AddBackPart(e, 0, 21, v < 2 ? 32 : 8, 0, v < 2 ? TruncToIntSaturated(e->heading) : e->draw_angle, nullptr, v))
      return;
    AddFrontPartUnwrapped(e, 0, 21, 32, 0, e->draw_angle, nullptr, 4);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->hp = e->max_hp;  // any damage is undone
  if (e->timer_b > 0) e->timer_b -= 1;
  if (e->hit_flash > 0) {
    e->timer_b = (6 - g_difficulty) * 32;
    if (g_difficulty == DIFFICULTY_EASY) e->timer_b = e->timer_b * 3 / 2;
  }
  if (v < 2) return;
  bool stop = false;
  if (e->timer_a != g_stage_vars[0]) {
    if (e->speed > 0) {  // a moving turret stops first and turns on the next frame
      e->speed = 0;
      stop = true;
    } else {
      e->heading = WrapAngleReal(e->heading + 512);
      e->anim_timer = 0;
      e->timer_a = g_stage_vars[0];
      e->speed = 0;
    }
  }
  const EnemyPart* emitter = BackPart(e, 0);
  if (emitter && emitter->scratch_int[2] > 63) e->speed = 0;  // its laser flashes
  VelocityFromHeading(e);
  e->x += e->vx;
  e->y += e->vy;
  // the ends of the rail
  double target = s;
  const int col = TruncToIntSaturated((e->x + 21 * CosAt(e->draw_angle)) / 32);
  const int row = TruncToIntSaturated((e->y + 21 * SinAt(e->draw_angle)) / 32);
  const int c = GetDoorCode(col, row);
  if ((c == 0 || c == 1) && e->anim_timer == 0) {
    const double cx = col * 32 + 16, cy = row * 32 + 16;
    const bool across = OnRail(e->heading, 0, 512), down = OnRail(e->heading, 256, 768);
    const double dist = across ? std::fabs(e->x - cx) : down ? std::fabs(e->y - cy) : 16;
    if (c == 0) {
      if (across && e->x <= cx) {
        e->x = cx;
        e->heading = 0;
        e->anim_timer = 1;
      } else if (down && e->y <= cy) {
        e->y = cy;
        e->heading = 256;
        e->anim_timer = 1;
      }
    } else {
      if (across && e->x >= cx) {
        e->x = cx;
        e->heading = 512;
        e->anim_timer = 1;
      } else if (down && e->y >= cy) {
        e->y = cy;
        e->heading = 768;
        e->anim_timer = 1;
      }
    }
    target = std::max(dist * s / 16, s / 32);  // it brakes toward the centre
    if (e->speed > target) e->speed = target;
  } else if (c != 0 && c != 1) {
    e->anim_timer = 0;
  }
  if (e->timer_b > 0 || stop) target = 0;
  e->speed = Approach(e->speed, s / 32, target);
}

// ---------------------------------------------------------------------------
// Kind 22: switch block. Standing on one that faces up, or shooting it,
// presses it and flips the room's event word; it rises again 128 frames later.

void UpdateArea4EnemyKind22(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 16.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->hp = e->max_hp = 9999;
    e->collision_mode = COLLISION_SHOTS;
    SetEnemyCircle(e, 0, 15, 0, 0);
    SetEnemyCircle(e, 1, 7, -8, -8);
    SetEnemyCircle(e, 2, 7, -8, 8);
    SetEnemyCircle(e, 3, 7, 8, -8);
    SetEnemyCircle(e, 4, 7, 8, 8);
    SetEnemyBox(e, 13, 13, 13);
    // a switch that cannot stay (late list full, no part for its face) is
    // removed, but the event word is cleared all the same
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    if (e->state == ENEMY_STATE_FREE) {
      g_stage_vars[0] = -1;
      return;
    }
    e->x -= 16 * CosAt(e->heading);
    e->y -= 16 * SinAt(e->heading);
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0;
    e->vx = e->vy = 0;
    e->frame = 0;
    e->anim_timer = 0;
    e->scratch_real[0] = e->x;  // at rest
    e->scratch_real[1] = e->y;
    e->scratch_real[2] = e->x - 8 * CosAt(e->draw_angle);  // pressed
    e->scratch_real[3] = e->y - 8 * SinAt(e->draw_angle);
    e->phase = 0;
    e->air_vx = 0;  // distance travelled in this move
    AddFrontPartUnwrapped(e, 0, 22, 0, 0, e->draw_angle, nullptr, 0);
    g_stage_vars[0] = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->ref_x = e->x;
  e->ref_y = e->y;
  VelocityFromHeading(e);
  e->x += e->vx;
  e->y += e->vy;
  if (e->frame == 1) {  // pressed
    e->anim_timer += 1;
    if (e->anim_timer < 128) {
      e->hp = -1;  // it cannot be hit while down
      e->air_vx = 0;
      e->speed = 0;
      e->x = e->scratch_real[2];
      e->y = e->scratch_real[3];
    } else {  // rising
      e->speed = Approach(e->speed, 0.1, 1.6);
      e->air_vx += std::fabs(e->speed);
      if (e->air_vx >= 8) {
        e->x = e->scratch_real[0];
        e->y = e->scratch_real[1];
        e->phase = 0;
        e->frame = 0;
        e->air_vx = 0;
        e->speed = 0;
      }
      e->hp = -1;
    }
    // one step a frame: the frame it is back up still belongs to the pressed
    // step; the up step (hit points, clock, a new press) starts on the next
    return;
  }
  // up
  e->anim_timer = 0;
  if (e->phase == 0) {
    const bool stood_on = e->draw_angle == 768 && g_player.riding_enemy == e->slot;
    const bool shot = e->hp > 0 && e->hp < e->max_hp;
    if (stood_on || shot) {
      e->air_vx = 0;
      e->phase = 1;
      g_stage_vars[0] = (int16_t)-g_stage_vars[0];
      RequestSound(SE_SWITCH);
    }
  } else if (e->phase == 1) {  // sinking
    e->speed = Approach(e->speed, 0.1, -1.6);
    e->air_vx += std::fabs(e->speed);
    if (e->air_vx >= 8) {
      e->air_vx = 0;
      e->phase = -1;
      e->speed = 0;
      e->frame = 1;
      e->x = e->scratch_real[2];
      e->y = e->scratch_real[3];
    }
  }
  e->hp = e->max_hp;
}

bool AttachBarrierParts(Enemy* e, int n, bool caps) {
  for (int i = 1; i <= n; ++i)
    if (!AddFrontPartUnwrapped(e, i - 1, 24, 32 * i, 0, e->draw_angle, nullptr, 0) && e->state == ENEMY_STATE_FREE)
      return false;
  if (!caps) return true;
  if (!AddFrontPartUnwrapped(e, n, 24, 0, 0, e->draw_angle, nullptr, 4) && e->state == ENEMY_STATE_FREE) return false;
  AddFrontPartUnwrapped(e, n + 1, 24, 32 * n, 0, WrapAngle((short)(e->draw_angle + 512)), nullptr, 4);
  return e->state != ENEMY_STATE_FREE;
}

// ---------------------------------------------------------------------------
// Kinds 24 and 26: energy barrier. The emitter and its chain of segments
// (part kind 24) carry the barrier terrain code for as long as the room
// lasts.

void UpdateArea4EnemyKind24(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 16.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    if (!AttachBarrierParts(e, e->frame, g_stage_code != CAPLESS_STAGE)) return;
    SetTerrainCode(e->draw_angle == 0 ? BARRIER_CODE_ACROSS : BARRIER_CODE_DOWN, e->cell_x, e->cell_y);
    e->frame = 0;
    e->phase = 2;  // on
    e->anim_timer = 0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->frame = (int16_t)((e->age / 2) % 4);
}

// ---------------------------------------------------------------------------
// Kind 25: gunship. It keeps to its side of the room, facing the other, and
// fires salvos of three large shots straight ahead.

void UpdateArea4EnemyKind25(Enemy* e) {
  const double top = 4.8;
  const bool right = e->facing >= 2;
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 64.0;
    e->hp = 1280;
    SetEnemyCircle(e, 0, 33, -7, 0);
    e->speed = 0;
    SetEnemyBox(e, 24, 24, 24);
    e->airborne = 1;
    const bool left = e->x >= 576;
    e->walk_dir = left ? -1 : 1;
    e->facing = e->target_facing = left ? 0 : 3;
    e->facing6 = left ? 0 : 5;
    e->heading = GetAngleTo(e->x, e->y, left ? AreaAimX() + 192 : AreaAimX() - 192, AreaAimY());
    e->anim_timer = 0;
    e->scratch_real[0] = top;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionSmall(1, 1, e->x, e->y);
    e->state = ENEMY_STATE_FREE;
    DropPickups(1, 0, 0, e->x, e->y);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  VelocityFromHeading(e);
  double target;
  if (e->phase > 0) {  // recoiling from a bounce
    e->phase -= 1;
    target = top * 0.25;
  } else {
    double gx = right ? AreaAimX() - 352 : AreaAimX() + 352;
    gx = right ? std::min(gx, 384.0) : std::max(gx, 768.0);
    const int a = GetAngleTo(e->x, e->y, gx, AreaAimY());
    e->heading = TurnToward(a, e->heading, 4.8);
    target = (576 - std::abs(SubtractAngles((short)a, TruncToShortSaturated(e->heading)))) * top / 576;
  }
  if (e->anim_timer > 0) target = 0;  // it stands while it fires
  e->speed = Approach(e->speed, top / 20, target);
  short dir = TruncToShortWrap(e->heading);
  const short hit = MoveWithCollision(&e->x, &e->y, &dir, 24, 24, 24, 0, COLLIDE_MIRROR, e->x + e->vx,
                                      e->y + e->vy, 33);
  if (hit >= 0) {
    if (hit == TERRAIN_HIT_BLOCKED) e->state = ENEMY_STATE_KILLED;
    e->heading = dir;
    e->sway_phase = dir;
    e->phase = 64;
    e->speed *= 0.5;
  }
  const double mx = right ? e->x + 55 : e->x - 55, my = e->y;
  bool started = false;
  if (g_player.death_counter == 0 && IsOffScreen(mx, my, 0, 1.0) == 0 &&
      std::abs(SubtractAngles((short)GetAngleTo(mx, my, AreaAimX(), AreaAimY()), right ? 0 : 512)) <= 64) {
    int n = 64;
    if (e->slot % 5 == 4) n = g_difficulty == DIFFICULTY_INSANE ? 48 : 32;
    if (e->awake_timer >= ScaleByDifficulty(n, BALANCE_INTERVAL_0)) {
      e->awake_timer = 0;
      e->anim_timer = 1;
      e->timer_a = 0;
      started = true;
    }
  } else {
    e->awake_timer -= 1;  // its clock stands still
  }
  if (e->anim_timer > 0 && !started) {
    e->anim_timer += 1;
    e->awake_timer = 0;
    if (e->anim_timer > 8 && e->anim_timer % 6 == 0) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_LARGE, 1, 0, 0, 0, mx, my, 5.6, right ? 0 : 512, 64.0, 0.0);
      e->timer_a += 1;
      if (e->timer_a >= 3) e->anim_timer = 0;
    }
  }
  e->frame = (int16_t)((e->age / 3) % 12);
  ApplyHazardsToEnemy(e);
}

// ---------------------------------------------------------------------------
// Kind 27: dropper. Invisible; every period, while it lies in the view
// horizontally, it lets ten standard fliers fall in from above the view,
// sweeping back and forth over 384 px.

void UpdateArea4EnemyKind27(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 96.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->timer_b = ScaleByDifficulty(160, BALANCE_INTERVAL_0);  // period
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->frame = -1;
    e->anim_timer = 0;          // drops of this salvo
    e->scratch_real[0] = 0.0;   // x offset of the next drop
    e->scratch_real[1] = 96.0;  // offset step
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase > 0) {
    e->phase += 1;
    if (e->phase % 8 == 0 && g_enemy_census[FLIER_KIND].previous < 24) {
      SpawnEnemy(FLIER_CODE, 0, e->x + e->scratch_real[0], -g_camera.y - 32, 256, e->cell_x, e->cell_y, 1, 0);
      e->anim_timer += 1;
      e->scratch_real[0] += e->scratch_real[1];
      if (e->scratch_real[0] >= 192) e->scratch_real[1] = -96;
      if (e->scratch_real[0] <= -192) e->scratch_real[1] = 96;
      if (e->anim_timer >= 10) e->phase = 0;
    }
  }
  if (PeriodDue(e, e->timer_b)) {
    e->age = 0;
    if (IsOffScreenX(e->x, e->size, 1.0) == 0) {
      e->phase = 1;
      e->anim_timer = 0;
    }
  }
}

// ---------------------------------------------------------------------------
// Kind 28: regenerating pod. It forms for 160 frames (not hittable), bobs
// with every other pod of the room, and forms again from its remains unless
// the player stands close.

void UpdateArea4EnemyKind28(Enemy* e) {
  auto form = [](Enemy* p) {
    p->collision_mode = COLLISION_NONE;
    p->timer_a = p->anim_timer = p->awake_timer = 0;
    p->phase = -1;
  };
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->hp = e->max_hp = 32;
    SetEnemyCircle(e, 0, 12, 0, 0);
    e->size = 16.0;
    SetEnemyBox(e, 8, 16, 16);
    for (int i = 0; i < 4; ++i)
      if (!AddBackPart(e, i, 28, 0, 0, 256 * i, nullptr, 0)) return;
    if (e->draw_angle == 0) e->x += 16;
    if (e->draw_angle == 256) e->y += 16;
    if (e->draw_angle == 128) e->x += 16, e->y += 16;
    e->scratch_real[0] = e->x;  // home
    e->scratch_real[1] = e->y;
    e->frame = 4;
    e->draw_angle = 0;
    form(e);
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    SpawnExplosionTiny(e->x, e->y, 1);
    e->age = 0;
    e->state = ENEMY_STATE_DYING;
    e->frame = 5;  // the remains
    return;
  }
  if (e->state == ENEMY_STATE_DYING) {
    const double dx = AreaAimX() - e->x, dy = GetPlayerHitPointY(2) - e->y;
    if (e->age >= ScaleByDifficulty(160, BALANCE_INTERVAL_1) && std::sqrt(dx * dx + dy * dy) > 32) {
      e->hp = e->max_hp = 32;
      e->state = ENEMY_STATE_ACTIVE;
      form(e);
    }
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->x = e->scratch_real[0];
  e->y = e->scratch_real[1] + 16 * CosAt(e->heading);
  e->heading = (2 * g_frame_count) & 1023;  // all pods bob together
  if (e->phase != -1) return;
  if (e->awake_timer > 160) {
    e->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    e->phase = 0;
    e->awake_timer = 0;
    e->frame = 4;
    return;
  }
  if (e->awake_timer % 3 == 0 && ++e->anim_timer > 3) e->anim_timer = 0;
  if (e->awake_timer > 120 && ++e->timer_a > 3) e->timer_a = 0;
  e->frame = (int16_t)(e->timer_a == 3 ? 4 : e->anim_timer);  // it flickers before it sets
}
