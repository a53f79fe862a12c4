// The enemy bullet pass, its drawing and the shared laser step.
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_bullets.h"

#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "enemies/bullet_kinds.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/player_control.h"
#include "stages/stage_bullet_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/pools.h"
#include "world/sweep.h"

namespace {

// A part that is gone or dying takes the bullets it carries with it.
bool OwnerGone(const EnemyBullet* b) {
  // Runs the enemy bullet pool once a frame and draws it. For each live slot UpdateEnemyBullets
  // runs the kind routine chosen by RunBulletKind, with area kinds picked by the current area and
  // kinds 20-25 by a per-stage table, then advances the age, draws the bullet and applies the
  // shared rules: dash-shot cancelling, player hits, the terrain sweep, off-screen and owner
  // checks. Lasers skip those rules; UpdateLaserBeam re-aims them from their owning part each
  // frame and clips them against the dash shot and the player. The pass also trims the pool's used
  // count to the last live slot.
  const EnemyPart* owner = b->owner_part;
  return owner != nullptr && (owner->state == PART_STATE_FREE || owner->state >= PART_STATE_DYING);
}

bool DashShotArmed() {
  const PlayerShots& s = g_player_shots;
  return s.state[PLAYER_SHOT_DASH_SLOT] == SHOT_STATE_ACTIVE && s.can_hit[PLAYER_SHOT_DASH_SLOT] == 1;
}

bool PlayerOpenToHits() {
  return g_player.invincible_frames <= 0 && g_player.death_counter == 0 && g_input_mode == 0;
}

// An unforced, non-quiet hit of the given damage; below 2 it only pushes.
void HitPlayer(int damage, int knock_angle) {
  if (damage >= 2) DamagePlayer(0, damage, 0);
  KnockBackPlayer(knock_angle, 1, 0);
}

// Returns true when the bullet touched one of the player's body circles.
bool TouchesPlayer(const EnemyBullet* b) {
  for (int i = 0; i < 3; ++i) {
    // Each body circle is offset in x from the player and takes its y from GetPlayerHitPointY.
    const double cx = g_player.x + g_player.hit_offset_x[i];
    if (TestCircleVsBullet(g_player.hit_radius[i], cx, GetPlayerHitPointY(i), b)) return true;
  }
  return false;
}

void CountAgeStep(EnemyBullet* b) {
  // Steps 0-3 draw the origin flash and hold off the off-screen rule.
  if (b->age % 2 == 0 && b->age_steps < INT16_MAX) ++b->age_steps;
}

// Steps 7-12 of one slot; false when the slot's step ends without counting
// the age step.
bool ApplySharedRules(EnemyBullet* b, double old_x, double old_y) {
  // A vanishing bullet skips the rules but still counts its age steps.
  if (b->state != BULLET_STATE_FLYING) return true;
  if (b->beam_mode == 1) {
    if (OwnerGone(b)) b->state = BULLET_STATE_FREE;
    return false;
  }
  // Touching the armed dash shot turns a harmful bullet to vanishing before the player check.
  if (b->harmful && DashShotArmed()) {
    const PlayerShots& s = g_player_shots;
    if (TestCircleVsBullet(s.hit_radius[PLAYER_SHOT_DASH_SLOT][0], s.x[PLAYER_SHOT_DASH_SLOT],
                           s.y[PLAYER_SHOT_DASH_SLOT], b)) {
      b->state = BULLET_STATE_VANISHING;
      return false;
    }
  }
  bool hit_player = false;
  if (b->harmful && PlayerOpenToHits() && TouchesPlayer(b)) {
    HitPlayer(b->damage, GetAngleTo(b->x, b->y, g_player.x, g_player.y));
    b->state = BULLET_STATE_VANISHING;
    hit_player = true;
  }
  // The kind already moved the bullet; it is rewound and swept to the new position, bouncing in
  // mode 2 and stopping otherwise. A blocked sweep vanishes it, a hit in 0..1023 leaves it at the
  // old position with move_angle as the sweep set it, and a clear sweep puts it at the target.
  if (b->terrain_mode >= 1 && !hit_player) {
    const double target_x = b->x, target_y = b->y;
    b->x = old_x;
    b->y = old_y;
    const int response = b->terrain_mode == 2 ? COLLIDE_MIRROR : COLLIDE_STOP;
    const short r = MoveWithCollision(&b->x, &b->y, &b->move_angle, 0, 0, 0, 1, response, target_x,
                                      target_y, 16.0);
    if (r == TERRAIN_HIT_BLOCKED) {
      b->state = BULLET_STATE_VANISHING;
      return false;
    }
    if (r >= 0 && r < 1024) {
      b->x = old_x;
      b->y = old_y;
    } else {
      b->x = target_x;
      b->y = target_y;
    }
  }
  if (b->age_steps >= 4 && IsOffScreen(b->x, b->y, b->offscreen_margin, 1.0) == 1)
    b->state = BULLET_STATE_FREE;
  if (OwnerGone(b)) {
    b->state = BULLET_STATE_FREE;
    return false;
  }
  return true;
}

// The picture of a cell of the kind's row; 0 (draws nothing) out of range.
int BulletPicture(int kind, int cell) {
  if (kind < 0 || kind >= BULLET_ROWS || cell < 0 || cell >= BULLET_CELLS) return 0;
  return g_images.bullet_pictures[kind][cell];
}

void DrawSprite(const EnemyBullet* b, double x, double y, short angle, int picture, double scale) {
  // Screen position is world position plus camera offset and shake; pivot_x of 1 or more rotates
  // about that pivot.
  const int sx = TruncToIntSaturated(g_camera.x + x + g_camera.shake_x);
  const int sy = TruncToIntSaturated(y + g_camera.y + g_camera.shake_y);
  const double radians = ConvertAngleToRadians(angle);
  if (b->pivot_x >= 1)
    DrawImageRotatedAtPivot(sx, sy, b->pivot_x, b->pivot_y, 1.0, scale, radians, picture, 1, 0);
  else
    DrawImageRotated(sx, sy, scale, radians, picture, 1, 0);
}

// A quad from the origin to the end point, half_width to either side.
void DrawBeamQuad(const EnemyBullet* b, int picture) {
  // ±256 is a quarter turn on the 1024 scale, so the corners sit beam_half_width to either side,
  // ordered end, origin, origin, end.
  const short p = WrapAngle((short)(b->draw_angle + 256));
  const short m = WrapAngle((short)(b->draw_angle - 256));
  const double w = b->beam_half_width;
  DrawWorldQuad(picture, RotateOffsetX(b->end_x, w, 0.0, p), RotateOffsetY(b->end_y, w, 0.0, p),
                RotateOffsetX(b->origin_x, w, 0.0, p), RotateOffsetY(b->origin_y, w, 0.0, p),
                RotateOffsetX(b->origin_x, w, 0.0, m), RotateOffsetY(b->origin_y, w, 0.0, m),
                RotateOffsetX(b->end_x, w, 0.0, m), RotateOffsetY(b->end_y, w, 0.0, m));
}

void RunAreaKind(EnemyBullet* b) {
  switch (b->kind) {
    case BULLET_KIND_AREA_A:
      // Area 1 shares the area-6 routine; areas without one leave the bullet untouched.
      switch (g_area) {
        case 1:
        case 6: UpdateArea6BulletKind16(b); break;
        case 3: UpdateArea3BulletKind16(b); break;
        case 4: UpdateArea4BulletKind16(b); break;
        case 5: UpdateArea5BulletKind16(b); break;
        default: break;
      }
      break;
    case BULLET_KIND_AREA_B:
      switch (g_area) {
        case 4: UpdateArea4BulletKind17(b); break;
        case 5: UpdateArea5BulletKind17(b); break;
        case 6: UpdateArea6BulletKind17(b); break;
        default: break;
      }
      break;
    case BULLET_KIND_AREA_C:
      if (g_area == 5) UpdateArea5BulletKind18(b);
      break;
    default: break;
  }
}

typedef void (*BulletRoutine)(EnemyBullet*);

// Routines of kinds 20-25 for one stage; null where the stage has none.
struct StageBulletRow {
  short stage;
  BulletRoutine kinds[6];
};

// Some stages reuse others' routines: 520 matches 320 and 120 borrows from 119.
const StageBulletRow kStageBullets[] = {
    {10, {UpdateStage10BulletKind20, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {111, {UpdateStage111BulletKind20, UpdateStage111BulletKind21, nullptr, nullptr, nullptr, nullptr}},
    {119,
     {UpdateStage119BulletKind20, UpdateStage119BulletKind21, UpdateStage119BulletKind22,
      UpdateStage119BulletKind23, nullptr, nullptr}},
    {120, {UpdateStage119BulletKind20, nullptr, nullptr, UpdateStage119BulletKind23, nullptr, nullptr}},
    {207,
     {UpdateStage207BulletKind20, UpdateStage207BulletKind21, UpdateStage207BulletKind22, nullptr,
      nullptr, nullptr}},
    {213, {UpdateStage213BulletKind20, UpdateStage307BulletKind21, nullptr, nullptr, nullptr, nullptr}},
    {307,
     {UpdateStage307BulletKind20, UpdateStage307BulletKind21, UpdateStage307BulletKind22,
      UpdateStage307BulletKind23, UpdateStage307BulletKind24, nullptr}},
    {315, {UpdateStage315BulletKind20, nullptr, nullptr, nullptr, nullptr, nullptr}},
    {320,
     {UpdateStage320BulletKind20, UpdateStage320BulletKind21, UpdateStage119BulletKind22,
      UpdateStage320BulletKind23, UpdateStage320BulletKind24, UpdateStage320BulletKind25}},
    {504,
     {UpdateStage504BulletKind20, UpdateStage504BulletKind21, UpdateStage504BulletKind22, nullptr,
      nullptr, nullptr}},
    {520,
     {UpdateStage320BulletKind20, UpdateStage320BulletKind21, UpdateStage119BulletKind22,
      UpdateStage320BulletKind23, UpdateStage320BulletKind24, UpdateStage320BulletKind25}},
    {523,
     {UpdateStage523BulletKind20, UpdateStage523BulletKind21, nullptr, UpdateStage523BulletKind23,
      UpdateStage523BulletKind24, nullptr}},
    {526, {nullptr, nullptr, UpdateStage119BulletKind22, nullptr, nullptr, nullptr}},
    {528,
     {UpdateStage528BulletKind20, UpdateStage528BulletKind21, UpdateStage528BulletKind22, nullptr,
      nullptr, nullptr}},
};

// The first row for the current stage decides; a missing row or null entry runs nothing, so the
// bullet keeps its state.
void RunStageKind(EnemyBullet* b) {
  const int column = b->kind - BULLET_KIND_STAGE_A;
  if (column < 0 || column >= 6) return;
  for (const StageBulletRow& row : kStageBullets) {
    if (row.stage != g_stage_code) continue;
    if (row.kinds[column]) row.kinds[column](b);
    return;
  }
}

}  // namespace

void RunBulletKind(EnemyBullet* b) {
  switch (b->kind) {
    case BULLET_KIND_ACCEL: UpdateAccelBullet(b); break;
    case BULLET_KIND_STRAIGHT: UpdateStraightBullet(b); break;
    case BULLET_KIND_BLAST:
    case BULLET_KIND_BLAST_SMALL: UpdateBlastBullet(b); break;
    case BULLET_KIND_STRAIGHT_LARGE: UpdateLargeBullet(b); break;
    case BULLET_KIND_LOB: UpdateLobBullet(b); break;
    case BULLET_KIND_SMALL:
    case BULLET_KIND_SMALL_B: UpdateSmallBullet(b); break;
    case BULLET_KIND_BOMB: UpdateBombBullet(b); break;
    case BULLET_KIND_ACCEL_BLAST: UpdateAccelBlastBullet(b); break;
    case BULLET_KIND_LASER_GLOW: UpdateLaserGlowBullet(b); break;
    case BULLET_KIND_LASER: UpdateLaserBullet(b); break;
    case BULLET_KIND_STRAIGHT_BIG: UpdateBigBullet(b); break;
    case BULLET_KIND_HEAVY_LOB: UpdateHeavyLobBullet(b); break;
    case BULLET_KIND_LASER_PLAIN:
      // the plain laser takes its pictures from here: a sight line picture
      // 9, a beam picture 0, glow cells from 0
      b->param_b = b->param == 0 ? 9 : 0;
      b->param_c = 0;
      UpdateLaserBullet(b);
      break;
    case BULLET_KIND_DEBRIS_WALL: UpdateWallDebrisBullet(b); break;
    case BULLET_KIND_DEBRIS: UpdateDebrisBullet(b); break;
    case BULLET_KIND_AREA_A:
    case BULLET_KIND_AREA_B:
    case BULLET_KIND_AREA_C: RunAreaKind(b); break;
    default:
      if (b->kind >= BULLET_KIND_STAGE_A && b->kind <= BULLET_KIND_STAGE_F) RunStageKind(b);
      break;
  }
}

void UpdateEnemyBullets(int start, int16_t* used_count) {
  if (!used_count) return;
  // The loop rereads *used_count each slot; this copy shows whether it changed during the pass.
  const int16_t count_at_start = *used_count;
  int last_live = start;
  for (int i = start < 0 ? 0 : start; i < *used_count && i < ENEMY_BULLET_POOL_SIZE; ++i) {
    EnemyBullet* b = &g_enemy_bullets[i];
    // Judged before the routine runs, so a bullet freed this frame still holds the count up.
    if (b->kind >= 0 && b->state >= 1) last_live = i + 1;
    // A slot freed during a pass is reset on the next one.
    if (b->state == BULLET_STATE_FREE) {
      ResetEnemyBullet(b);
      continue;
    }
    const double old_x = b->x, old_y = b->y;
    RunBulletKind(b);
    b->age = (b->age + 1) % AGE_WRAP;
    DrawEnemyBullet(b);
    if (ApplySharedRules(b, old_x, old_y)) CountAgeStep(b);
  }
  // With count 10 and slots 6-9 free the count drops to 6; a count changed during the pass is left
  // alone.
  if (*used_count == count_at_start) *used_count = (int16_t)last_live;
}

void DrawEnemyBullet(EnemyBullet* b) {
  // Nothing is drawn once the stage exit timer passes 160 or for states below 2.
  if (!b || g_stage_exit_timer > 160 || b->state < 2) return;
  if (IsOffScreen(b->x, b->y, b->size, 1.0) == 1) return;
  const int alpha = std::abs((int)b->alpha);
  if (b->blend == DRAW_BLEND_ADD) SelectBlendMode(BLEND_MODE_ADD, alpha);
  else if (b->blend == DRAW_BLEND_TRANSLUCENT) SelectBlendMode(BLEND_MODE_ALPHA, alpha);
  const double scale = b->scale_pct / 100.0;

  // beam_mode 0 draws the cell as a rotated sprite; mode 2 stretches it over the beam quad.
  if (b->frame >= 0 && b->alpha >= 1) {
    const int picture = BulletPicture(b->kind, b->frame);
    if (b->beam_mode == 0) DrawSprite(b, b->x, b->y, b->draw_angle, picture, scale);
    else if (b->beam_mode == 2) DrawBeamQuad(b, picture);
  }

  if (b->beam_mode == 1) {
    if (b->beam_picture >= 0 && b->beam_picture < BEAM_COUNT) {
      // The beam picture shows only above half alpha: 255 gives 256, clamped to 255; 128 gives 2;
      // 127 gives 0 and nothing.
      int opacity = 2 * alpha - 254;
      if (opacity > 255) opacity = 255;
      if (opacity >= 1) {
        if (b->blend == DRAW_BLEND_ADD) SelectBlendMode(BLEND_MODE_ADD, opacity);
        DrawBeamQuad(b, g_images.beam_pictures[b->beam_picture]);
        if (b->blend == DRAW_BLEND_ADD) SelectBlendMode(BLEND_MODE_ADD, alpha < 255 ? alpha : 255);
      }
    }
    if (b->frame >= 0)
      DrawSprite(b, b->end_x, b->end_y, b->draw_angle, BulletPicture(b->kind, b->frame), scale);
  }

  // age_steps 0-3 doubles as the origin flash, drawing cells 0-3 of the kind's row.
  if (b->age_steps < 4 && b->age_steps >= 0)
    DrawSprite(b, b->origin_x, b->origin_y, b->origin_angle, BulletPicture(b->kind, b->age_steps),
               scale);

  if (b->blend == DRAW_BLEND_ADD || b->blend == DRAW_BLEND_TRANSLUCENT)
    SelectBlendMode(BLEND_MODE_NONE, 0);
}

void UpdateLaserBeam(EnemyBullet* b, short glow_kind, double growth, double trace_step) {
  if (b->state == BULLET_STATE_VANISHING) {
    // A beam enters with param 1 and is freed after 2 frames; a sight line starts at 0 and takes
    // 3.
    ++b->param;
    if (b->param >= 3) b->state = BULLET_STATE_FREE;
    return;
  }
  if (b->state != BULLET_STATE_FLYING) return;
  EnemyPart* owner = b->owner_part;
  if (!owner) {
    // a laser nobody carries has nothing to aim it: it ends
    b->state = BULLET_STATE_VANISHING;
    return;
  }

  // scratch_short 16 gives alpha 128, 32 or more gives 255. Normal-blend beams narrow with it:
  // width 24 at alpha 128 becomes 12, hit radius 2, scale 25% with pivot 48.
  int alpha = 8 * std::abs((int)owner->scratch_short);
  b->alpha = (int16_t)(alpha < 255 ? alpha : 255);
  if (b->blend == DRAW_BLEND_NORMAL) {
    b->beam_half_width = (int16_t)TruncToIntSaturated(b->alpha * b->accel / 255.0);
    b->hit_radius[0] = (int16_t)(b->beam_half_width / 5);
    if (b->pivot_y != 0) b->scale_pct = b->beam_half_width * 100.0 / b->pivot_y;  // a real ratio
  }
  // Alpha 16 or less means scratch_short of 2 or less.
  if (owner->state != PART_STATE_ACTIVE || b->alpha <= 16) {
    b->state = BULLET_STATE_VANISHING;
    return;
  }

  // Rebuilt each frame: the angle is the part's aim plus move_angle as an offset, and origin,
  // position and end restart at the rotated anchor before the length grows and is traced.
  b->draw_angle = WrapAngle((short)(TruncToIntSaturated(owner->aim_angle) + b->move_angle));
  const double ox = RotateOffsetX(owner->x, b->anchor_dx, b->anchor_dy, b->draw_angle);
  const double oy = RotateOffsetY(owner->y + owner->center_dy, b->anchor_dx, b->anchor_dy, b->draw_angle);
  b->origin_x = b->x = b->end_x = ox;
  b->origin_y = b->y = b->end_y = oy;
  b->origin_angle = b->draw_angle;

  b->beam_length += growth;
  TraceBeam(&b->end_x, &b->end_y, b->param != 0 ? 1 : 0, &b->beam_length, b->draw_angle, trace_step);

  if (b->param == 0) {
    // a sight line: no glow, no hits; its part ends it through scratch entry 3
    if (owner->scratch_int[3] != 0) b->state = BULLET_STATE_FREE;
    return;
  }

  // Every other frame a glow starts 32 pixels along the beam with the beam as parent.
  if (glow_kind >= 0 && b->age % 2 == 0) {
    EnemyBullet* glow = SpawnEnemyBullet(
        glow_kind, 1, 0, 0, 0, RotateOffsetX(b->origin_x, 32.0, 0.0, b->draw_angle),
        RotateOffsetY(b->origin_y, 32.0, 0.0, b->draw_angle), 0.0, b->draw_angle, -1.0, 0.0);
    if (glow) {
      glow->frame = b->param_c;
      glow->parent = b;
    }
  }

  // The dash shot only cuts the beam short where it meets the combined radius.
  if (DashShotArmed()) {
    const PlayerShots& s = g_player_shots;
    const double radius = b->hit_radius[0] + s.hit_radius[PLAYER_SHOT_DASH_SLOT][0];
    if (ClipSegmentToCircle(b->origin_x, b->origin_y, s.x[PLAYER_SHOT_DASH_SLOT],
                            s.y[PLAYER_SHOT_DASH_SLOT], radius, &b->end_x, &b->end_y))
      b->beam_length = Distance(b->origin_x, b->origin_y, b->end_x, b->end_y);
  }

  const Player& p = g_player;
  // Negative param ignores invincibility. The first circle in order 0-2 that the beam meets
  // shortens it even when harmless; damage needs 2 or more and a vulnerable player.
  if ((p.invincible_frames <= 0 || b->param < 0) && p.death_counter == 0 && g_input_mode == 0) {
    for (int i = 0; i < 3; ++i) {
      const double radius = p.hit_radius[i] + b->hit_radius[0];
      if (!ClipSegmentToCircle(b->origin_x, b->origin_y, p.x + p.hit_offset_x[i],
                               GetPlayerHitPointY(i), radius, &b->end_x, &b->end_y))
        continue;
      b->beam_length = Distance(b->origin_x, b->origin_y, b->end_x, b->end_y);
      if (b->harmful) {
        if (p.death_counter == 0 && p.invincible_frames <= 0 && b->damage >= 2)
          DamagePlayer(0, b->damage, 0);
        KnockBackPlayer(b->draw_angle, 1, 0);
      }
      break;
    }
  }

  // age_steps wraps 0-3, so the origin flash loops for the beam's whole life.
  if (b->age % 2 == 0) {
    ++b->age_steps;
    if (b->age_steps > 3) b->age_steps = 0;
  }
}
