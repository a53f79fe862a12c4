// Part kinds whose home is area 3 to 6: the small gun of the area-3 flier
// (kind 17 of areas 3 and 5), the barrier cells and lamp of area 4 and the
// fatal band cells of area 5.
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/stage_map.h"
#include "world/terrain.h"
#include "world/sweep.h"

// Kind 17 of areas 3 and 5: the flier's small gun, aimed inside a narrow arc
// ahead of its owner.
void UpdateArea3PartKind17(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->size = 16.0;
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  const double px = p->x, py = p->y + p->center_dy;
  const double raw = GetAngleTo(px, py, AreaAimX(), AreaAimY());
  const double target = owner->facing > 1 ? ClampAngleToArc(raw, owner->draw_angle, 0, 64)
                                          : ClampAngleToArc(raw, owner->draw_angle, 448, 512);
  const double mx = RotateOffsetX(px, 13, 0, p->aim_angle);
  const double my = RotateOffsetY(py, 13, 0, p->aim_angle);

  const bool hold = owner->phase < 0 || owner->facing % 3 != 0 ||
                    std::fabs(SubtractAnglesReal(target, p->aim_angle)) > 64.0 ||
                    IsOffScreen(mx, my, 16.0, 1.0) != 0 ||
                    IsLineToPlayerBlocked(target, mx, my) != 0;
  int n = 120;
  if (owner->slot % 5 == 4) n = g_difficulty < DIFFICULTY_INSANE ? 60 : 90;
  if (g_player.death_counter != 0 || hold) {
    p->timer -= 1;  // the clock is held
  } else if (p->timer >= ScaleByDifficulty(n, 0)) {
    p->timer = 0;
    p->scratch_short = 1;
  }
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short == ScaleByDifficulty(16, 0)) {
      SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 3.2, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
    }
    if (p->scratch_short >= ScaleByDifficulty(32, 0) + 8) p->scratch_short = 0;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.4);
  p->draw_angle = WrapAngleReal(p->facing < 2 ? p->aim_angle + 512.0 : p->aim_angle);
}

// The map cell n + 1 cells from the owner's: to the right of a horizontal
// owner (draw angle 0), below any other.
static void ControlledCell(const EnemyPart* p, const Enemy* owner, int* col, int* row) {
  const int n = p->list_index + 1;
  *col = owner->cell_x + (owner->draw_angle == 0 ? n : 0);
  *row = owner->cell_y + (owner->draw_angle == 0 ? 0 : n);
}

constexpr int BARRIER_CODE_ACROSS = 76;
constexpr int BARRIER_CODE_DOWN = 77;
constexpr int FATAL_BAND_CODE = 78;
constexpr int LAMPLESS_STAGE = 315;

// Kind 24 of area 4: the cells of a barrier that its owner switches on in
// phase 2 (sub-kinds 0-3), and its lamp (4 and above).
void UpdateArea4PartKind24(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    if (p->frame >= 4) {
      p->scratch_int[2] = 1;  // a lamp
      if (g_stage_code == LAMPLESS_STAGE) p->state = PART_STATE_FREE;
      return;
    }
    p->scratch_int[2] = 0;
    int col, row;
    ControlledCell(p, owner, &col, &row);
    p->scratch_int[0] = col;
    p->scratch_int[1] = row;
    int code = owner->draw_angle == 0 ? BARRIER_CODE_ACROSS : BARRIER_CODE_DOWN;
    const int oc = owner->cell_x, orow = owner->cell_y;
    if (oc < 0 || orow < 0 || oc >= g_stage_map.width || orow >= g_stage_map.height ||
        oc >= MAP_MAX_WIDTH || orow >= MAP_MAX_HEIGHT) {
      code = 0;
    } else {
      const int t = g_stage_map.terrain[orow][oc];
      if (t == 0 || t == 16 || t == 17) code = 0;
    }
    SetTerrainCode(code, col, row);
    p->scratch_short = owner->phase;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  if (p->scratch_int[2] == 1) {
    p->frame = (int16_t)(owner->timer_a == 1 ? 4 + (p->age / 2) % 4 : 4);
    return;
  }
  p->frame = (int16_t)(owner->frame == -1 ? -1 : (p->list_index + owner->frame + 1) % 4);
  // the cell changes only when the owner's phase enters or leaves 2
  if (owner->phase != p->scratch_short) {
    if (owner->phase == 2) {
      SetTerrainCode(owner->draw_angle == 0 ? BARRIER_CODE_ACROSS : BARRIER_CODE_DOWN,
                     p->scratch_int[0], p->scratch_int[1]);
    } else if (p->scratch_short == 2) {
      SetTerrainCode(0, p->scratch_int[0], p->scratch_int[1]);
    }
    p->scratch_short = owner->phase;
  }
}

// Kind 24 of area 5: a cell of a fatal band, made fatal for good at set-up.
void UpdateArea5PartKind24(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    int col, row;
    ControlledCell(p, owner, &col, &row);
    SetTerrainCode(FATAL_BAND_CODE, col, row);
    p->scratch_short = owner->phase;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  p->frame = (int16_t)((p->list_index + 1) % 4 + owner->frame);
}

// Kind 20 of area 5: the glow of an owner charging up (its charge 0-255 is
// entry 1 of its scratch reals). Sub-kind 1 brightens with the charge and
// fades once full; the others vanish when the charge is full.
void UpdateArea5PartKind20(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->blend = DRAW_BLEND_TRANSLUCENT;
    p->scratch_short = 0;
    p->scratch_int[0] = p->frame;  // the sub-kind
    if (p->frame == 1) p->alpha = 0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  const double charge = owner->scratch_real[1];
  if (p->scratch_int[0] == 1) {
    if (p->scratch_short == 0) {
      p->alpha = (int16_t)TruncToShort(charge);
      if (p->alpha >= 255) p->scratch_short = 1;
    } else {
      p->alpha = ApproachShort(16, p->alpha, 0);
    }
  } else if (charge >= 255.0) {
    p->state = 3;
    p->alpha = 0;
  }
  // it fades with a dying owner
  if (p->alpha >= 1 && owner->alpha < 255) p->alpha = owner->alpha;
}

// Kind 17 of area 4: a gun driven by its owner's phase. Phase 2 yields one
// aimed shot, after which the gun hands the owner its phase 3.
void UpdateArea4PartKind17(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  const double mx = RotateOffsetX(p->x, 13, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y, 13, 0, p->aim_angle);
  const double target =
      owner->phase > 2 ? owner->heading : (double)GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY());
  if (owner->phase != 2) p->timer = 0;
  if (p->scratch_short == 0 && p->timer >= ScaleByDifficulty(24, 0)) {
    p->timer = 0;
    p->scratch_short = 1;
    p->scratch_int[0] = 0;
  }
  if (p->scratch_short > 0) {
    p->scratch_short += 1;
    if (p->scratch_short % 4 == 0) {
      if (p->scratch_int[0] == 1 && g_player.death_counter == 0 && owner->phase == 2 &&
          std::fabs(SubtractAnglesReal(target, p->aim_angle)) <= 64.0 &&
          IsOffScreen(mx, my, 16.0, 1.0) == 0) {
        SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 4.0, p->aim_angle, 64.0, 0.0);
        p->recoil = 6.0;
      }
      if (p->scratch_int[0] > 2) {
        p->scratch_short = 0;
        owner->phase = 3;
      }
      p->scratch_int[0] += 1;
    }
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.4);
  p->draw_angle = p->aim_angle;
}
