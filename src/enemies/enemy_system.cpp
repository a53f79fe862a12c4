// The frame of every enemy of the room: the band pass with body contact,
// one enemy's frame, the player's shots against it, waking and sleeping,
// removal of map enemies off screen and the drawing of an enemy.
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_system.h"

#include <cmath>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

bool CellInsideMap(int col, int row) {
  return col >= 0 && row >= 0 && col < g_stage_map.width && row < g_stage_map.height &&
         col < MAP_MAX_WIDTH && row < MAP_MAX_HEIGHT;
}

int BackCount(const Enemy* e) {
  return e->back_part_count < 0 ? 0
         : e->back_part_count > ENEMY_MAX_BACK_PARTS ? ENEMY_MAX_BACK_PARTS
                                                      : e->back_part_count;
}

int FrontCount(const Enemy* e) {
  return e->front_part_count < 0 ? 0
         : e->front_part_count > ENEMY_MAX_FRONT_PARTS ? ENEMY_MAX_FRONT_PARTS
                                                        : e->front_part_count;
}

bool OwnedBy(const EnemyPart* p, const Enemy* e) {
  return p->owner == nullptr || p->owner == e || p->owner->slot == e->slot;
}

// Frees the record of an enemy in state 0 with its listed parts, its map
// cell (so the cell may spawn it again) and its late-update entry.
void FreeEnemy(Enemy* e) {
  if (e->from_map == 1 && CellInsideMap(e->cell_x, e->cell_y) &&
      g_stage_map.spawn_params[e->cell_y][e->cell_x] % 10 == 0)
    g_stage_map.respawn_timers[e->cell_y][e->cell_x] = 0;
  if (e->late_slot >= 0 && e->late_slot < LATE_UPDATE_LIST_SIZE)
    g_late_update_list[e->late_slot] = -1;
  for (int i = 0; i < BackCount(e); ++i)
    if (EnemyPart* p = PartOfSlot(e->back_parts[i])) ResetEnemyPart(p);
  for (int i = 0; i < FrontCount(e); ++i)
    if (EnemyPart* p = PartOfSlot(e->front_parts[i])) ResetEnemyPart(p);
  ResetEnemy(e);
}

void RunListedParts(Enemy* e) {
  // The kind routine may have added parts: the counts are read every step.
  for (int i = 0; i < BackCount(e); ++i) {
    EnemyPart* p = PartOfSlot(e->back_parts[i]);
    if (p && OwnedBy(p, e)) UpdateEnemyPart(p);
  }
  for (int i = 0; i < FrontCount(e); ++i) {
    EnemyPart* p = PartOfSlot(e->front_parts[i]);
    if (p && OwnedBy(p, e)) UpdateEnemyPart(p);
  }
}

void SelectRecordBlend(int16_t blend, int16_t alpha) {
  if (blend == DRAW_BLEND_ADD) SelectBlendMode(BLEND_MODE_ADD, alpha);
  else if (blend == DRAW_BLEND_TRANSLUCENT) SelectBlendMode(BLEND_MODE_ALPHA, alpha);
}

bool IsBlended(int16_t blend) { return blend == DRAW_BLEND_ADD || blend == DRAW_BLEND_TRANSLUCENT; }

// The picture of the body: its own sheet for frames 0-15; a frame of 16 or
// more borrows a cell of the part sheet row of the kind of front part
// frame / 16 - 1. 0 when there is none.
int BodyPicture(const Enemy* e) {
  if (e->frame < 0) return 0;
  if (e->frame < ENEMY_CELLS) {
    if (e->kind < 0 || e->kind >= ENEMY_ROWS) return 0;
    return g_images.enemy_pictures[e->kind][e->frame];
  }
  const int entry = e->frame / 16 - 1;
  if (entry < 0 || entry >= ENEMY_MAX_FRONT_PARTS) return 0;
  const EnemyPart* p = PartOfSlot(e->front_parts[entry]);
  if (!p || p->kind < 0 || p->kind >= ENEMY_ROWS) return 0;
  return g_images.part_pictures[p->kind][e->frame % 16];
}

void DrawBodyPicture(const Enemy* e, int picture) {
  const Camera& c = g_camera;
  if (e->late_type == LATE_UPDATE_BLOCK) {
    DrawImage(TruncToIntSaturated(e->x - e->half_width + c.x + c.shake_x),
              TruncToIntSaturated(e->y - e->height_up + c.y + c.shake_y), picture, 1);
    return;
  }
  DrawImageRotated(TruncToIntSaturated(e->x + c.x + c.shake_x), TruncToIntSaturated(e->y + e->center_dy + c.y + c.shake_y),
                   e->scale_pct / 100.0, ConvertAngleToRadians(e->draw_angle), picture, 1,
                   e->facing >= 2 ? 1 : 0);
}

void DrawListedParts(Enemy* e, const int16_t* list, int count, int32_t default_brightness) {
  for (int i = 0; i < count; ++i) {
    EnemyPart* p = PartOfSlot(list[i]);
    if (!p || p->frame < 0 || p->facing % 3 != 0) continue;
    p->brightness = p->brightness_override >= 0 ? p->brightness_override : default_brightness;
    DrawEnemyPart(e, p);
  }
}

}  // namespace

// --- shared by the enemy and the part hit tests ---

void SpawnShotSpark(double x, double y, int kind) {
  SpawnEffect(x, y, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, (short)kind, 0);
}

int NextPlayerShotSlot(int slot) {
  const PlayerShots& ps = g_player_shots;
  // Group 0 is slot 0, group 1 runs from slot 1, group 2 from slot 97; each
  // is visited up to its end.
  static const int kFirst[3] = {0, 1, 97};
  static const int kLimit[3] = {1, 97, PLAYER_SHOT_SLOTS};
  int g = slot < 0 ? 0 : slot < 1 ? 0 : slot < 97 ? 1 : 2;
  int next = slot < 0 ? 0 : slot + 1;
  for (; g < 3; ++g) {
    if (next < kFirst[g]) next = kFirst[g];
    const int end = ps.group_end[g] < kLimit[g] ? ps.group_end[g] : kLimit[g];
    if (next < end) return next;
  }
  return -1;
}

// The pierce rules after a circle hit on a target whose hit points were h0
// and are now hp; m is the target's once-only dash mark before the hit.
void ApplyShotPierce(int s, int h0, int hp, int m, double hx, double hy) {
  PlayerShots& ps = g_player_shots;
  const int hurt_spark = h0 < 0 ? 28 : 29;
  switch (ps.pierce_mode[s]) {
    case SHOT_PIERCE_THROUGH:
      if (s == PLAYER_SHOT_DASH_SLOT) {
        if (m == 0) SpawnShotSpark(hx, hy, h0 < 0 ? 28 : 27);
      } else if (g_frame_count % 12 == 0) {
        SpawnShotSpark(hx, hy, hurt_spark);
      }
      break;
    case SHOT_PIERCE_STOP:
      if (hp >= 0) ps.state[s] = 3;
      ps.pending_state[s] = 3;
      SpawnShotSpark(hx, hy, hurt_spark);
      break;
    default:  // SHOT_PIERCE_SPEND and anything else
      if (hp >= 0) {
        ps.power[s] -= hp;
        if (ps.power[s] <= 0) {
          ps.power[s] = 0;
          ps.state[s] = 3;
          ps.pending_state[s] = 3;
        }
      }
      SpawnShotSpark(hx, hy, hurt_spark);
      break;
  }
}

// A beam that hit at (ex, ey) with the target's result r stops there unless
// the hit destroys the target.
void CutBeamIfStopped(int s, int r, double ex, double ey) {
  PlayerShots& ps = g_player_shots;
  if (r != -1 && r <= ps.power[s]) return;
  ps.beam_end_x[s] = ex;
  ps.beam_end_y[s] = ey;
  const double dx = ex - ps.x[s], dy = ey - ps.y[s];
  ps.beam_length[s] = std::sqrt(dx * dx + dy * dy);
}

// --- the enemy frame ---

void UpdateEnemyBand(int start_slot, int16_t* band_end) {
  if (!band_end) return;
  if (start_slot < 0) start_slot = 0;
  const int16_t end_at_start = *band_end;
  int last_live_end = start_slot;
  for (int slot = start_slot; slot < *band_end && slot < ENEMY_POOL_SIZE; ++slot) {
    Enemy* e = &g_enemies[slot];
    if (e->kind >= 0 && e->state >= 1) last_live_end = slot + 1;
    UpdateEnemy(e, 0);

    // Body contact.
    if (g_player.death_counter != 0 || g_input_mode != 0) continue;
    if (e->awake != 1 || e->touchable != 1) continue;
    const short d = TestPlayerVsEnemy(e);
    if (d > 0) {
      DamagePlayer(0, d, 0);
      if (e->contact_damage < 0) e->state = ENEMY_STATE_KILLED;
    }
  }
  // Nothing was spawned into the band meanwhile: the end drops to the last
  // live slot.
  if (*band_end == end_at_start) *band_end = (int16_t)last_live_end;
}

void UpdateEnemy(Enemy* e, uint8_t late_pass) {
  if (!e) return;
  e->hit_flash = FadeFlash(e->hit_flash);
  if (g_player_shots.power[PLAYER_SHOT_DASH_SLOT] == 0) e->hit_mark = 0;

  // Blocks and platforms run after the player; their band pass only draws.
  if (e->late_type > 0 && late_pass == 0) {
    DrawEnemy(e);
    return;
  }

  if (e->state == ENEMY_STATE_FREE) {
    FreeEnemy(e);
    return;
  }

  if (e->hold_timer > 0) --e->hold_timer;

  if (e->state == ENEMY_STATE_KILLED) {
    if (e->facing <= 1) {
      e->facing = 0;
      e->facing6 = 0;
    } else {
      e->facing = 3;
      e->facing6 = 5;
    }
  }

  e->prev_x = e->x;
  e->prev_y = e->y;

  // A sleeping active enemy neither moves nor runs its parts.
  if (!(e->awake != 1 && e->state == ENEMY_STATE_ACTIVE)) {
    RunEnemyKind(e);
    RunListedParts(e);
    e->was_airborne = e->airborne;
  }

  if (e->state == ENEMY_STATE_ACTIVE) {
    if (e->kind >= 0 && e->kind < ENEMY_KIND_ROWS) g_enemy_census[e->kind].current += 1;
    if (e->from_map == 1) {
      if (CellInsideMap(e->cell_x, e->cell_y))
        g_stage_map.respawn_timers[e->cell_y][e->cell_x] = (short)(272 - 80 * g_difficulty);
      if (e->can_sleep == 1 &&
          IsOffScreenXY(e->x, e->y, e->wake_margin_x, e->wake_margin_y, 1.0) == 1)
        DespawnEnemyIfOffScreen(e);
    } else {
      UpdateEnemyWakeState(e);
    }
  }

  e->age = (e->age + 1) % AGE_WRAP;
  if (e->awake != 1) return;
  e->awake_timer = (e->awake_timer + 1) % AGE_WRAP;

  if (e->state == ENEMY_STATE_ACTIVE && e->collision_mode >= 2 && e->touchable == 1 &&
      e->scale_pct == 100.0)
    TestPlayerShotsVsEnemy(e);

  // A boss body that is finished lowers the boss counter once.
  if ((e->state == ENEMY_STATE_FREE || e->state >= ENEMY_STATE_FADING) && e->is_boss == 1) {
    g_boss_counter -= 1;
    e->is_boss = 0;
    if (g_boss_counter == 0) g_stage_exit = 1;
  }

  if (late_pass == 0) DrawEnemy(e);
}

void TestPlayerShotsVsEnemy(Enemy* e) {
  PlayerShots& ps = g_player_shots;
  for (int s = NextPlayerShotSlot(-1); s >= 0; s = NextPlayerShotSlot(s)) {
    if (ps.state[s] != 2) continue;
    if (e->late_type == LATE_UPDATE_BLOCK && ps.kind[s] != SHOT_KIND_DRILL) continue;

    if (ps.beam[s] == 1) {
      double ex = ps.beam_end_x[s], ey = ps.beam_end_y[s];
      const int r = TestSegmentVsEnemy(&ex, &ey, ps.hit_radius[s][0], e, ps.x[s], ps.y[s]);
      if (r < -1 || ps.can_hit[s] != 1) continue;
      if (g_frame_count % 8 == 0) SpawnShotSpark(ex, ey, e->hp < 0 ? 28 : 29);
      DamageEnemy(e, ps.power[s], s);
      CutBeamIfStopped(s, r, ex, ey);
      continue;
    }

    if (ps.can_hit[s] != 1) continue;
    int hit = HIT_MISS;
    double hx = 0.0, hy = 0.0;
    for (int k = 0; k < PLAYER_SHOT_CIRCLES; ++k) {
      const int radius = ps.hit_radius[s][k];
      if (radius <= 0) break;
      const double cx = RotateOffsetX(ps.x[s], ps.hit_along[s][k], ps.hit_across[s][k], ps.angle[s]);
      const double cy = RotateOffsetY(ps.y[s], ps.hit_along[s][k], ps.hit_across[s][k], ps.angle[s]);
      double px = cx, py = cy;
      short part = -1;
      const int r = TestCircleVsEnemy(radius, &part, HIT_MODE_SHOT, &px, &py, nullptr, cx, cy, e);
      if (r >= -1) {
        if (hit < -1) {
          hit = r;
          hx = px;
          hy = py;
        }
        if (ps.pierce_mode[s] == SHOT_PIERCE_STOP) break;
      }
      // A homing shot may take the enemy's centre as its target.
      if (e->alpha == 255 && IsOffScreen(e->x, e->y, e->size, 1.0) == 0 && e->hp > 0 &&
          e->late_type == 0)
        KeepNearestBeamHit(s, e->x, e->y + e->center_dy);
    }
    if (hit < -1) continue;
    const int h0 = e->hp;
    const int m = e->hit_mark;
    DamageEnemy(e, ps.power[s], s);
    ApplyShotPierce(s, h0, e->hp, m, hx, hy);
  }
}

void UpdateEnemyWakeState(Enemy* e) {
  if (!e) return;
  const int off = IsOffScreenXY(e->x, e->y, e->wake_margin_x, e->wake_margin_y, 1.0);
  if (e->awake == 1) {
    if (e->can_sleep == 1 && off == 1) e->awake = 0;
  } else if (off == 0) {
    e->awake = 1;
  }
}

int DespawnEnemyIfOffScreen(Enemy* e) {
  if (!e) return 0;
  const double margin = e->size < 0.0 ? 0.0 : e->size;
  if (IsOffScreenX(e->x, margin, 1.0) == 0 && IsOffScreenY(e->y, margin, 1.0) == 0) return 0;
  // Every visible part must be out of view too.
  for (int list = 0; list < 2; ++list) {
    const int16_t* entries = list == 0 ? e->back_parts : e->front_parts;
    const int count = list == 0 ? BackCount(e) : FrontCount(e);
    for (int i = 0; i < count; ++i) {
      const EnemyPart* p = PartOfSlot(entries[i]);
      if (!p || !p->owner || p->state == 0 || p->frame < 0 || p->alpha <= 0) continue;
      if (IsOffScreen(p->x, p->y, p->size < 0.0 ? 0.0 : p->size, 1.0) != 1) return 0;
    }
  }
  e->state = ENEMY_STATE_FREE;
  return 1;
}

// --- drawing ---

void DrawEnemy(Enemy* e) {
  if (!e) return;
  if (g_stage_exit_timer > 160) return;
  if (e->slot == g_stage_map.liquid_enemy) return;  // the front layer draws the liquid
  if (e->state < 2 || e->awake != 1 || e->scale_pct / 100.0 <= 0.0) return;

  SelectBlendMode(BLEND_MODE_NONE, 100);
  DrawListedParts(e, e->back_parts, BackCount(e), 192);

  const int picture = BodyPicture(e);
  if (e->frame >= 0 && picture != 0 &&
      IsOffScreen(e->x, e->y + e->center_dy, e->size, 1.0) == 0) {
    SelectRecordBlend(e->blend, e->alpha);
    SetDrawTint(e->brightness, e->brightness, e->brightness);
    DrawBodyPicture(e, picture);
    if (IsBlended(e->blend)) SelectBlendMode(BLEND_MODE_NONE, 0);
    if (e->hit_flash > 0) {
      SelectBlendMode(BLEND_MODE_ADD, e->hit_flash);
      DrawBodyPicture(e, picture);
      SelectBlendMode(BLEND_MODE_NONE, 0);
    }
    SetDrawTint(255, 255, 255);
  }

  DrawListedParts(e, e->front_parts, FrontCount(e), 255);
}

void DrawEnemyPart(Enemy* e, EnemyPart* p) {
  if (!e || !p) return;
  if (p->state < 2 || p->facing % 3 != 0 || !p->owner || p->owner->slot != e->slot ||
      p->placed != 1)
    return;
  const double scale = e->scale_pct / 100.0 * (p->scale_pct / 100.0);
  if (scale <= 0.0) return;
  if (IsOffScreen(p->x, p->y + p->center_dy, p->size, 1.0) != 0 || p->frame < 0) return;
  if (p->kind < 0 || p->kind >= ENEMY_ROWS || p->frame >= ENEMY_CELLS) return;
  const int picture = g_images.part_pictures[p->kind][p->frame];
  if (picture == 0) return;

  const Camera& c = g_camera;
  const int sx = TruncToIntSaturated(p->x + c.x + c.shake_x);
  const int sy = TruncToIntSaturated(p->y + p->center_dy + c.y + c.shake_y);
  const double angle = ConvertAngleToRadians(TruncToShortWrap(p->draw_angle));
  const int mirror = p->facing >= 2 ? 1 : 0;
  SelectRecordBlend(p->blend, p->alpha);
  SetDrawTint(p->brightness, p->brightness, p->brightness);
  DrawImageRotated(sx, sy, scale, angle, picture, 1, mirror);
  if (IsBlended(p->blend)) SelectBlendMode(BLEND_MODE_NONE, 0);
  if (p->blend == DRAW_BLEND_NORMAL) {
    const int flash = e->hit_flash > 0 ? e->hit_flash : p->hit_flash;
    if (flash > 0) {
      SelectBlendMode(BLEND_MODE_ADD, flash);
      DrawImageRotated(sx, sy, scale, angle, picture, 1, mirror);
      SelectBlendMode(BLEND_MODE_NONE, 0);
    }
  }
  SetDrawTint(255, 255, 255);
}
