// Enemy kinds of area 2: a leaping hopper, spinning blades that ride the
// map's direction codes with their launcher and sink, and two fliers.
#include <cmath>
#include <cstdlib>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/sweep.h"
#include "world/terrain.h"

// Checks both the stage's own size and the fixed array limits, so indexing directions or
// back_chips stays inside the arrays even when the stage claims a larger width or height.
static bool CellInMap(int col, int row) {
  return col >= 0 && col < g_stage_map.width && col < MAP_MAX_WIDTH && row >= 0 &&
         row < g_stage_map.height && row < MAP_MAX_HEIGHT;
}

// ---------------------------------------------------------------------------
// Kind 16: leaping hopper that jumps at the player

void UpdateArea2EnemyKind16(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 32.0;
      e->hp = 72;
      SetEnemyCircle(e, 0, 20, 9, -4);
      SetEnemyCircle(e, 1, 11, 9, 21);
      e->half_width = 4;
      e->height_up = 8;
      e->height_down = 32;
      // A floor far below makes it fall. For example, with floor 320 and y 200, (320 - 32) - (200
      // + 32) = 56 is at least 16, so it starts airborne. A gap under 16 snaps it onto the floor
      // at f - 32.
      const double f = FindFloorBelow(e->x, e->y);
      if ((f - 32) - (e->y + e->height_down) >= 16) {
        e->airborne = 1;  // too high up: it falls
      } else {
        e->y = f - 32;
      }
      InitFacingTowardPlayer(e);
      AddBackPart(e, 0, 16, 12, 0, 256, nullptr, 0);
      AddBackPart(e, 1, 16, -23, 3, 0, nullptr, 12);  // the blade
      AddFrontPartUnwrapped(e, 0, 16, 12, 0, 768, nullptr, 0);
      e->timer_c = 0;
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      double speed = 4.8;
      const bool was_airborne = e->airborne != 0;
      const double ax = AreaAimX();
      bool near = false;
      // At 448 px or more from the aim x, it simply walks toward the aim. Nearer, it keeps its
      // current direction and may leap.
      if (std::fabs(e->x - ax) >= 448) {
        e->walk_dir = ax < e->x ? -1 : 1;
      } else {
        near = true;
        if (e->walk_dir == 0) e->walk_dir = ax < e->x ? -1 : 1;
        // It leaps only when the landing pause is over, it is on the ground, hold_timer is zero
        // and it faces the player.
        if (e->timer_c == 0 && !was_airborne && e->hold_timer == 0 && IsFacingPlayer(e)) {
          // a lob at the player; it falls with the walker's own gravity, so
          // it lands short of the aim point below INSANE
          const double v = 4.8 + 1.6 * g_difficulty;
          speed = v;
          const double g = (4.4 + 1.2 * g_difficulty) * (double)0.02f;
          const double offset = e->x > 1.0 ? -16.0 : 16.0;
          const short a = GetLobAngle(ax + offset, GetPlayerHitPointY(2), e->x, e->y, g, v);
          e->airborne = 1;
          e->light_gravity = 0;
          e->vx = v * CosAt(a);
          e->vy = v * SinAt(a);
          e->air_vx = e->vx;
        }
      }
      // On the ground it stands still while the player is dying, and while the landing pause
      // counts down.
      if (e->airborne == 0) {
        e->light_gravity = 0;
        if (g_player.death_counter > 0) speed = 0.0;
        if (e->timer_c > 0) {
          e->timer_c -= 1;
          speed = 0.0;
        }
      }
      TurnEnemyFacing(e, (!near && !e->airborne) ? 1 : 0, (near || e->airborne) ? 1 : 0);
      WalkEnemyOnTerrain(16, 1, speed, 3.2, 5.6, 64.0, 4.0, e);
      if (FindHazardInBox(e->height_up, 1, e->x, e->y, e->half_width, e->height_down) >= 0) {
        e->state = ENEMY_STATE_KILLED;
      }
      // Set on the frame it touches down. Difficulty 1 gives a pause of (3 - 1) x 20 = 40 frames,
      // and higher difficulty means a shorter wait before the next leap.
      if (was_airborne && e->airborne == 0) e->timer_c = (3 - g_difficulty) * 20;  // landing pause
      return;
    }
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      DropPickups(1, 0, 0, e->x, e->y);
      RequestSound(SE_ENEMY_DEATH2);
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Kind 17: indestructible spinning blade riding the map's direction codes

// scratch_real: [0] full speed, [1] minimum speed, [2] distance flown after a sink
void UpdateArea2EnemyKind17(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->wake_margin_x = e->wake_margin_y = -1.0;
      // The spawn variant arrives in frame. Below it picks one of three sizes, a small blade or a
      // still one.
      const int v = e->frame;
      if (v == 15) {
        e->speed = 0.0;  // it never moves and shows no picture
      } else if (v >= 16) {
        e->size = 16.0;
        SetEnemyCircle(e, 0, 10, 1, 1);
        e->frame = 4;
        // Variant 18, the one the launcher spawns, gives (2.4 + 1.6) x 2 x 0.25 = 2.0 before
        // difficulty scaling.
        e->speed = ScaleSpeedByDifficulty((2.4 + 0.8 * (v - 16)) * 2 * 0.25, 2);
      } else {
        // For example, variant 7 gives tier 1: size 64, a 48-px circle, frame 1 and (2.4 + 0.8 x
        // 2) x 0.75 = 3.0 before scaling.
        const int tier = v / 5;  // 0-4, 5-9, 10-14
        e->size = 32.0 * (tier + 1);
        SetEnemyCircle(e, 0, 24 * (tier + 1), 1, 1);
        e->frame = (int16_t)tier;
        e->speed = ScaleSpeedByDifficulty((2.4 + 0.8 * (v - 5 * tier)) * 3 * 0.25, 0);
      }
      e->scratch_real[0] = e->speed;
      // The floor speed is 1/8 of full speed. Turn cells slow the blade no lower than this, and it
      // regains speed from here at this rate.
      e->scratch_real[1] = e->speed * 0.125;
      e->collision_mode = COLLISION_CONTACT_AND_SHOTS;
      e->hp = e->max_hp = -1;
      e->contact_damage = 120;
      int heading = -1, spin = 0;
      // Only the eight odd multiples of 64 are start directions. Each one gives an axis heading
      // and a spin sense; for example, 320 gives heading 256 with spin +1. Any other angle frees
      // the blade at once.
      switch (e->draw_angle) {
        case 64: heading = 0; spin = 1; break;
        case 192: heading = 256; spin = -1; break;
        case 320: heading = 256; spin = 1; break;
        case 448: heading = 512; spin = -1; break;
        case 576: heading = 512; spin = 1; break;
        case 704: heading = 768; spin = -1; break;
        case 832: heading = 768; spin = 1; break;
        case 960: heading = 0; spin = -1; break;
        default: break;
      }
      if (heading < 0) {
        e->state = ENEMY_STATE_FREE;  // not a start direction
        return;
      }
      e->heading = heading;
      e->anim_timer = spin;
      return;
    }
    case ENEMY_STATE_ACTIVE: {
      const short h = TruncToShortWrap(e->heading);
      e->vx = e->speed * CosAt(h);
      e->vy = e->speed * SinAt(h);
      // The picture turns 48 angle units a frame, in the direction held in anim_timer.
      e->draw_angle = WrapAngle((short)(e->draw_angle + 48 * e->anim_timer));
      e->x += e->vx;
      e->y += e->vy;
      const int col = TruncToIntSaturated(e->x / 32.0);
      const int row = TruncToIntSaturated(e->y / 32.0);
      int m = 0;  // outside the map every cell turns it right
      if (CellInMap(col, row)) {
        // Codes 0-15 become angles in steps of 64, and other values give -1, which is ignored.
        // Only codes 0, 4, 8 and 12, the axis directions, can turn the blade. A code equal to its
        // heading lets it pass straight on.
        const int code = g_stage_map.directions[row][col];
        m = code >= 0 && code <= 15 ? code * 64 : -1;
      }
      if (m >= 0 && m % 256 == 0 && m != h) {
        // a turn cell: slow down toward the centre line, snap onto it and turn
        const double cx = col * 32 + 16, cy = row * 32 + 16;
        // a is its distance from the cell centre along its travel, so speed falls in proportion.
        // With full speed 3.0 and minimum 0.375, 8 px out gives 1.5, and 1 px out gives 0.1875,
        // which is raised to 0.375.
        double a = 16.0;
        bool turned = false;
        if (h == 0 || h == 512) {
          a = std::fabs(e->x - cx);
          // It snaps to the centre once it reaches or passes it, so the new heading always starts
          // from the cell's centre line.
          if ((h == 0 && e->x >= cx) || (h == 512 && e->x <= cx)) {
            e->x = cx;
            e->heading = m;
            turned = true;
          }
        } else if (h == 256 || h == 768) {
          a = std::fabs(e->y - cy);
          if ((h == 256 && e->y >= cy) || (h == 768 && e->y <= cy)) {
            e->y = cy;
            e->heading = m;
            turned = true;
          }
        }
        if (!turned) {
          e->speed = a * e->scratch_real[0] / 16.0;
          if (e->speed < e->scratch_real[1]) e->speed = e->scratch_real[1];
        }
        // timer_a counts frames spent outside turn cells.
        e->timer_a = 0;
      } else {
        e->timer_a += 1;
        // It gains the minimum speed each frame until full speed. From 0.375 up to 3.0 this takes
        // 7 frames.
        e->speed = Approach(e->speed, e->scratch_real[1], e->scratch_real[0]);
      }
      return;
    }
    case ENEMY_STATE_KILLED:
    case ENEMY_STATE_DYING:
      // sunk: it flies on 48 px and vanishes
      if (e->state == ENEMY_STATE_KILLED) e->scratch_real[2] = 0.0;
      e->state = ENEMY_STATE_DYING;
      e->x += e->vx;
      e->y += e->vy;
      e->scratch_real[2] += e->speed;
      if (e->scratch_real[2] >= 48.0) e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Kinds 19 and 20: fliers that chase a goal point near the player

constexpr double FLIER_TOP_SPEED = 4.0;

// anim_timer becomes a random angle, 640-768 when facing is above 1 and 768-896 otherwise. It is
// the direction of the orbit point seen from the aim point.
static void PickOrbitAngle(Enemy* e) {
  e->anim_timer = GameRand() % 129 + (e->facing > 1 ? 640 : 768);
}

static void UpdateFlier(Enemy* e, bool orbiter) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->state = ENEMY_STATE_ACTIVE;
      if (orbiter) {
        e->size = 24.0;
        e->hp = 256;
        SetEnemyCircle(e, 0, 14, -8, -7);
        SetEnemyCircle(e, 1, 10, 13, -5);
        e->speed = 0.0;
        AddBackPart(e, 0, 19, 0, 0, 256, nullptr, 0);
        e->heading = e->facing > 1 ? 128 : 384;
      } else {
        e->size = 32.0;
        e->hp = 512;
        SetEnemyCircle(e, 0, 15, -14, -1);
        SetEnemyCircle(e, 1, 13, 0, -1);
        SetEnemyCircle(e, 2, 12, 18, -1);
        e->speed = 3.2;
        AddBackPart(e, 0, 20, -23, 11, 256, nullptr, 0);
        AddBackPart(e, 1, 20, 23, 11, 256, nullptr, 0);
        e->heading = GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY() - 192);
      }
      e->half_width = e->height_up = e->height_down = 16;
      e->airborne = 1;
      // The top speed is kept per enemy. Every speed target and the acceleration step, top / 20,
      // are taken from it.
      e->scratch_real[0] = FLIER_TOP_SPEED;
      if (orbiter) PickOrbitAngle(e);
      return;
    case ENEMY_STATE_ACTIVE: {
      const double top = e->scratch_real[0];
      const short h0 = TruncToShortWrap(e->heading);
      e->vx = e->speed * CosAt(h0);
      e->vy = e->speed * SinAt(h0);
      const bool firing = PartCounter(BackPart(e, 0)) > 0;
      double target;
      // phase counts down the 64 frames after a bounce. During them the flier coasts on its
      // bounced heading at a reduced speed target instead of steering.
      if (e->phase > 0) {
        // recoil after a bounce
        e->phase -= 1;
        if (orbiter) {
          target = firing ? top * 0.5 : top * 0.25;
        } else {
          target = firing ? 0.0 : top * 0.25;
        }
      } else {
        const double ax = AreaAimX(), ay = AreaAimY();
        if (orbiter) {
          // The goal is 288 px from the aim point in the direction of anim_timer. A new angle is
          // picked every 320 frames and after each bounce.
          e->ref_x = RotateOffsetX(ax, 288, 0, e->anim_timer);
          e->ref_y = RotateOffsetY(ay, 288, 0, e->anim_timer);
        } else {
          e->ref_x = ax;
          e->ref_y = ay - 192;
        }
        const short a = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
        e->heading = TurnToward(a, e->heading, orbiter ? 4.8 : 6.4);
        const int delta = std::abs(SubtractAngles(a, TruncToShortWrap(e->heading)));
        if (orbiter) {
          // The speed target falls with the heading error. For example, a delta of 288 gives half
          // the top speed, 2.0.
          target = firing ? top * 0.5 : top * (576 - delta) / 576;
          if (e->age % 320 == 0) PickOrbitAngle(e);
        } else {
          double b = top;
          const double dist = std::hypot(e->ref_x - e->x, e->ref_y - e->y);
          // Near the goal the target drops to a quarter within 32 px, and to a sixteenth within 16
          // px: 4.0 becomes 0.25, which damps overshoot.
          if (dist < 32) b *= 0.25;
          if (dist < 16) b *= 0.25;
          target = firing ? 0.0 : b * (544 - delta) / 544;
        }
      }
      // The speed moves toward the target by top / 20 a frame, which is 0.2 with the top speed of
      // 4.0.
      e->speed = Approach(e->speed, top / 20, target);
      short dir = TruncToShortWrap(e->heading);
      const short d = MoveWithCollision(&e->x, &e->y, &dir, e->half_width, e->height_up,
                                        e->height_down, 0, COLLIDE_MIRROR, e->x + e->vx,
                                        e->y + e->vy, 33);
      if (d == TERRAIN_HIT_BLOCKED) e->state = ENEMY_STATE_KILLED;  // wedged in a corner
      // A non-negative result is a mirrored bounce. The flier takes the new direction, halves its
      // speed and starts 64 recoil frames.
      if (d >= 0) {
        e->heading = dir;
        e->sway_phase = dir;
        e->phase = 64;
        e->speed *= 0.5;
        if (orbiter) PickOrbitAngle(e);
      }
      // The wing picture steps every 3 frames through frames 0-3.
      e->frame = (int16_t)((e->age / 3) % 4);  // wing beat
      ApplyHazardsToEnemy(e);
      return;
    }
    case ENEMY_STATE_KILLED:
      if (orbiter) {
        SpawnExplosionSmall(1, 1, e->x, e->y);
        DropPickups(1, 0, 0, e->x, e->y);
      } else {
        const short d = (short)(GameRand() % 1024);
        const short a = (short)(GameRand() % 1024);
        SpawnEffect(e->x, e->y, a, 0.0, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_L, d);
        SpawnExplosionSmall(1, 1, e->x, e->y);
        DropPickups(2, 0, 0, e->x, e->y);
      }
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

void UpdateArea2EnemyKind19(Enemy* e) { UpdateFlier(e, true); }
void UpdateArea2EnemyKind20(Enemy* e) { UpdateFlier(e, false); }

// ---------------------------------------------------------------------------
// Kind 21: blade launcher

constexpr int SMALL_BLADE_CODE = 2 * ENEMY_CODES_PER_BAND + 17;  // band 2, kind 17
constexpr int SMALL_BLADE_VARIANT = 18;

void UpdateArea2EnemyKind21(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 16.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->timer_b = ScaleByDifficulty(108, BALANCE_INTERVAL_2);
    e->wake_margin_x = e->wake_margin_y = -1.0;
    // The age starts at half the interval, so with 108 the first opening begins 54 frames after
    // spawn.
    e->age = e->timer_b / 2;  // the first launch comes sooner
    e->frame = 0;
    const int col = (int)std::floor(e->x / 32.0), row = (int)std::floor(e->y / 32.0);
    // The launcher's own cell loses its back chip.
    if (CellInMap(col, row)) g_stage_map.back_chips[row][col] = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  // one phase a frame: the opening that ends hands the launch to the next frame
  switch (e->phase) {
    case 1:  // opening
      if (e->age % 3 == 0) {
        e->frame += 1;
        if (e->frame >= 2) e->frame = 0;
      }
      if (e->age > 40 && e->frame == 0) e->phase = 2;
      break;
    case 2:
      // The blade starts with the launcher's draw_angle. Its start code frees it at once unless
      // that angle is one of its eight start directions.
      SpawnEnemy(SMALL_BLADE_CODE, SMALL_BLADE_VARIANT, e->x, e->y, e->draw_angle, e->cell_x,
                 e->cell_y, 1, 0);
      e->phase = 0;
      break;
    default:
      break;
  }
  // The timer_b > 0 test guards the modulo. Age resets on each trigger, so with 108 a launch cycle
  // begins every 108 frames, and the opening phase times its 40 frames from that reset.
  if (e->timer_b > 0 && e->age >= e->timer_b && e->age % e->timer_b == 0) {
    e->age = 0;
    e->phase = 1;
  }
}

// ---------------------------------------------------------------------------
// Kind 22: blade sink, an invisible point that removes the blades of band 2

void UpdateArea2EnemyKind22(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 32.0;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->frame = -1;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  // The band end is clamped to the pool size, so the scan cannot run past g_enemies.
  const int end = g_enemy_band_ends[2] < ENEMY_POOL_SIZE ? g_enemy_band_ends[2] : ENEMY_POOL_SIZE;
  for (int i = ENEMY_BAND_FIRST[2]; i < end; ++i) {
    Enemy* blade = &g_enemies[i];
    // Only active blades are tested. Blades already sinking are in other states and are left
    // alone.
    if (blade->kind != 17 || blade->state != ENEMY_STATE_ACTIVE) continue;
    // radius -8: 8 px, blades off screen count too
    if (TestCircleVsEnemy(-8, nullptr, HIT_MODE_CONTACT, nullptr, nullptr, nullptr, e->x, e->y,
                          blade) >= -1) {
      // Once marked killed, the blade's own update flies it on 48 px and then frees it.
      blade->state = ENEMY_STATE_KILLED;
    }
  }
}
