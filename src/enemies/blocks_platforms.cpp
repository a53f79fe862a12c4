// Map fixtures of standard kinds 13-15: breakable blocks (and the area-end
// bands), moving platforms that follow the map's direction cells, and
// message signs.
#include <cmath>

#include "core/globals.h"
#include "core/input.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "core/sound.h"
#include "core/text.h"
#include "enemies/enemy_kinds.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

// Runs three map fixtures, each a per-frame update that switches on the enemy's state: a breakable
// block that makes its own map cell solid while it lives and clears it when killed, a platform
// that glides on cardinal headings and turns only at the centres of cells whose direction code
// asks for a turn, and a sign that opens a message. Blocks and platforms join a late-update list
// on their first frame and stop setting up at once if that list freed them. Block frames 14 and 15
// only raise an area-end band flag.
constexpr int kPlacedSolid = TERRAIN_PLACED_OFFSET + TERRAIN_SOLID;  // 1001
// Spawn code of the empty item stand that a map-placed sign hands its cell to.
constexpr int kCodeItemStand = 1 * ENEMY_CODES_PER_BAND + ENEMY_KIND_DEVICE;  // 76

}  // namespace

// ---------------------------------------------------------------------------
// Breakable block

void UpdateBreakableBlock(Enemy* enemy) {
  Enemy* e = enemy;
  const int v = e->frame;
  if (v >= 14) {
    // Only 14 and 15 name a band; anything above switches nothing.
    e->state = ENEMY_STATE_FREE;
    if (v <= 15) g_area_end_band[v - 14] = 1;
    return;
  }
  // Frame 11 is an inert marker: on its first frame it moves 16 right and down to its cell's
  // centre and turns collision off, and every later call returns here doing nothing.
  if (v == 11) {
    if (e->state != ENEMY_STATE_NEW) return;
    e->size = 32.0;
    e->wake_margin_x = 63.0;
    e->wake_margin_y = -1.0;
    e->phase = 0;
    e->state = ENEMY_STATE_ACTIVE;
    e->collision_mode = COLLISION_NONE;
    e->x += 16.0;
    e->y += 16.0;
    return;
  }
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->phase = 0;
      e->collision_mode = COLLISION_SHOTS;
      e->state = ENEMY_STATE_ACTIVE;
      AddToLateUpdateList(LATE_UPDATE_BLOCK, e);
      // A block the full late list refused must not leave a solid cell behind.
      if (e->state == ENEMY_STATE_FREE) return;
      e->speed = 2.0;
      e->draw_angle = 0;
      e->heading = 0.0;
      e->age = 0;
      e->half_width = 16;
      e->height_up = 16;
      e->height_down = 16;
      e->size = 16.0;
      // Only shots can hurt it; the four radius-8 circles sit at the quadrant centres ±8 and the
      // radius-16 one covers the middle of the 32-pixel block.
      e->hp = e->max_hp = 128;
      SetEnemyCircle(e, 0, 8, -8, -8);
      SetEnemyCircle(e, 1, 8, -8, 8);
      SetEnemyCircle(e, 2, 8, 8, -8);
      SetEnemyCircle(e, 3, 8, 8, 8);
      SetEnemyCircle(e, 4, 16, 0, 0);
      // Terrain tests see a wall in this cell until the kill branch writes 0 back.
      SetTerrainCode(kPlacedSolid, e->cell_x, e->cell_y);
      e->wake_margin_x = e->wake_margin_y = 2.0 * e->size;
      break;
    case ENEMY_STATE_KILLED: {
      // Random direction 0..1023 for the one blast effect left where the block stood.
      const int d = GameRand() % 1024;
      SpawnEffect(e->x, e->y, (short)d, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_WALL_BLAST_S, 0);
      SetTerrainCode(0, e->cell_x, e->cell_y);  // free again, whatever the map had
      RequestSound(SE_WALL_COLLAPSE2);
      e->state = ENEMY_STATE_FREE;
      break;
    }
    default:
      break;  // the dispatcher handles the shots
  }
}

// ---------------------------------------------------------------------------
// Moving platform

namespace {

// Direction asked for by the cell under (x, y): code x 64 for codes 0..15,
// -1 for none, 0 outside the map.
int PlatformCellDirection(double x, double y, int* col, int* row) {
  *col = (int)(x / 32.0);
  *row = (int)(y / 32.0);
  if (*col < 0 || *row < 0 || *col >= g_stage_map.width || *row >= g_stage_map.height ||
      *col >= MAP_MAX_WIDTH || *row >= MAP_MAX_HEIGHT)
    return 0;
  const int code = g_stage_map.directions[*row][*col];
  if (code >= 0 && code <= 15) return code * 64;
  return -1;
}

}  // namespace

// Each active frame has three parts: an optional pause, a straight move along the heading at the
// current speed, and a look at the cell under the new position that either lets it accelerate,
// brakes it toward the cell centre, or snaps it there, pauses it 16 frames and takes the cell's
// heading.
void UpdateMovingPlatform(Enemy* enemy) {
  Enemy* e = enemy;
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 48.0;
    e->state = ENEMY_STATE_ACTIVE;
    e->wake_margin_x = e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    e->half_width = 48;
    e->height_up = 16;
    e->height_down = 16;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    if (e->state == ENEMY_STATE_FREE) return;
    e->ref_x = e->x;
    e->ref_y = e->y;
    // Frame 0 gives cruise 1.6 with 0.1 added per frame; frame 3 gives 2.8 and 0.175.
    const double c = 1.6 + 0.4 * e->frame;
    e->speed = c;
    e->scratch_real[0] = c;
    e->scratch_real[1] = c / 16.0;
    int heading;
    // A start angle on the 1024 scale counts as the cardinal heading within 64 of it, so 960
    // becomes 0 and 320 becomes 256.
    switch (e->draw_angle) {
      case 0: case 64: case 960: heading = 0; break;
      case 192: case 256: case 320: heading = 256; break;
      case 448: case 512: case 576: heading = 512; break;
      case 704: case 768: case 832: heading = 768; break;
      default:
        e->state = ENEMY_STATE_FREE;  // a diagonal start: no platform
        return;
    }
    e->heading = heading;
    e->vx = c * g_cos_table[heading];
    e->vy = c * g_sin_table[heading];
    e->frame = 0;
    e->draw_angle = 0;
    e->awake = 1;
    e->phase = 0;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;

  const double cruise = e->scratch_real[0];
  const double accel = e->scratch_real[1];
  e->ref_x = e->x;
  e->ref_y = e->y;
  // Speed is zeroed every paused frame; on the last one the cell check below still raises it to
  // one acceleration step, so the platform sets off from that.
  if (e->phase > 0) {
    e->speed = 0.0;
    e->phase -= 1;
  }
  const int h = TruncToIntSaturated(e->heading);
  e->vx = e->speed * g_cos_table[h & 1023];
  e->vy = e->speed * g_sin_table[h & 1023];
  e->x += e->vx;
  e->y += e->vy;

  int col, row;
  const int d = PlatformCellDirection(e->x, e->y, &col, &row);
  // Codes turn into multiples of 64, so only codes 0, 4, 8 and 12 give a cardinal turn; code 5
  // (320) fails the %256 test, and the platform keeps accelerating as it does on its own heading
  // or with no code.
  if (d == h || d < 0 || d % 256 != 0) {
    e->speed = Approach(e->speed, accel, cruise);
    return;
  }
  const double cx = col * 32 + 16;
  const double cy = row * 32 + 16;
  bool reached;
  double distance;
  // Headings 0 and 512 run along x, 256 and 768 along y; reached means the centre is at or behind
  // the platform in its direction of travel.
  switch (h) {
    case 0: reached = e->x >= cx; distance = cx - e->x; break;
    case 512: reached = e->x <= cx; distance = cx - e->x; break;
    case 256: reached = e->y >= cy; distance = cy - e->y; break;
    default: reached = e->y <= cy; distance = cy - e->y; break;
  }
  if (reached) {
    if (h == 0 || h == 512) e->x = cx;
    else e->y = cy;
    e->phase = 16;
    e->heading = d;
    return;
  }
  // Still short of the centre: brake toward it.
  e->speed = std::fabs(distance) * cruise / 16.0;
  if (e->speed < accel) e->speed = accel;
}

// ---------------------------------------------------------------------------
// Message sign

namespace {

bool PlayerAtSign(const Enemy* e) {
  return std::fabs(e->x - g_player.x) <= 30.0 && std::fabs(e->y - g_player.y) <= 32.0;
}

}  // namespace

// A negative cell_x marks a sign made by a script, frame 0 a map-placed stand swap and frame 1 the
// readable sign; other frames do nothing.
void UpdateMessageSign(Enemy* enemy) {
  Enemy* e = enemy;
  if (e->cell_x < 0) {
    // Made by a script: the variant is the message, shown once.
    if (e->state == ENEMY_STATE_NEW) {
      e->wake_margin_x = e->wake_margin_y = -1.0;
      e->collision_mode = COLLISION_NONE;
      e->anim_timer = e->frame;
      e->timer_a = 0;
      e->frame = -1;
      e->phase = 0;
      e->state = ENEMY_STATE_ACTIVE;
    } else if (e->state == ENEMY_STATE_ACTIVE) {
      // Phase 0 opens the message once; the next update frees the sign.
      if (e->phase == 0) {
        OpenMessage(e->anim_timer);
        e->phase = 1;
      } else if (e->phase == 1) {
        e->state = ENEMY_STATE_FREE;
      }
    }
    return;
  }
  if (e->frame == 0) {
    if (e->state != ENEMY_STATE_NEW) return;
    // Placed on the map: an empty item stand takes its place and offers the
    // readable sign over its own cell.
    e->state = ENEMY_STATE_FREE;
    if (g_stage_code == 508) e->x -= 16.0;
    Enemy* stand = SpawnEnemy(kCodeItemStand, 0, e->x, e->y, 0, e->cell_x, e->cell_y, 0, 0);
    if (stand) stand->frame = -1;
    return;
  }
  if (e->frame != 1) return;
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 0.0;
    e->collision_mode = COLLISION_NONE;
    e->wake_margin_x = e->wake_margin_y = 0.0;
    e->hp = e->max_hp = -1;
    e->state = ENEMY_STATE_ACTIVE;
    // The message number is the door code of the sign's cell; a negative code frees the sign
    // before any front part is attached.
    e->anim_timer = GetDoorCode(e->cell_x, e->cell_y);
    if (e->anim_timer < 0) {
      e->state = ENEMY_STATE_FREE;
      return;
    }
    AttachFrontPart(e, 0, ENEMY_KIND_DEVICE, 0.0, -44.0, 0, nullptr, 4);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->phase == 0 || e->phase == 1) {
    // Phases 0 and 1 only track whether the player is within 30 pixels across and 32 up or down;
    // the message opens when the up hold value is exactly 1 in phase 1, and phase 2 waits for the
    // player to leave, so one visit opens it once.
    e->phase = PlayerAtSign(e) ? 1 : 0;
    if (e->phase == 1 && GetGameButtonHold(CONTROL_UP) == 1) {
      OpenMessage(e->anim_timer);
      e->phase = 2;
    }
  } else if (e->phase == 2) {
    if (!PlayerAtSign(e)) e->phase = 0;
  }
}
