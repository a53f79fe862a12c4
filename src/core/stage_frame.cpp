// One running frame of a room, and the frozen redraw of the same picture.
// Each update routine draws its objects right after updating them, so the
// order below is both the update order and the back-to-front draw order.
#include "core/stage_frame.h"

#include "core/globals.h"
#include "enemies/enemy_bullets.h"
#include "enemies/missiles.h"
#include "enemies/enemy_system.h"
#include "player/status_bar.h"
#include "world/effects.h"
#include "player/pickups.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_draw.h"
#include "world/stage_map.h"

// Null by default, in which case Step does nothing.
void (*g_stage_step_hook)(const char* step, int a, int b) = nullptr;

namespace {

void Step(const char* step, int a = -1, int b = -1) {
  if (g_stage_step_hook) g_stage_step_hook(step, a, b);
}

// The sky and parallax layers 0..2 are drawn first, so everything after draws over them. Both the
// running frame and the frozen redraw use this.
void DrawSkyAndParallax() {
  Step("sky");
  DrawSky();
  for (int layer = 0; layer < 3; ++layer) {
    Step("parallax", layer);
    DrawParallaxLayer(layer);
  }
}

// Skipped when g_stage_exit is 1 or the area is outside 1..AREA_COUNT, since the area indexes
// visited as g_area - 1.
void MarkVisitedRoom() {
  if (g_stage_exit == 1) return;
  if (g_area < 1 || g_area > AREA_COUNT) return;
  // Truncated toward zero: a player a little left of or above the origin
  // still marks the origin's cell.
  int col = g_area_map.room_col + static_cast<int>((g_player.x - g_stage_map.origin_x) / 896.0);
  // Cells are 896 by 448 world units. For example, a player 1000 units right of origin_x gives
  // 1000/896 = 1, so the room's column plus 1.
  int row = g_area_map.room_row + static_cast<int>((g_player.y - g_stage_map.origin_y) / 448.0);
  // A position off the area map marks nothing.
  if (col < 0 || col >= AREA_MAP_WIDTH || row < 0 || row >= AREA_MAP_HEIGHT) return;
  g_progress.visited[g_area - 1][col][row] = 1;
  Step("visited", col, row);
}

// The draw-only range helpers below serve RedrawFrozenStage, which must not advance any object.
void DrawEnemyRange(int first, int end) {
  Step("draw_enemies", first, end);
  for (int i = first; i < end; ++i) DrawEnemy(&g_enemies[i]);
}

void DrawEffectRange(int first, int end) {
  Step("draw_effects", first, end);
  for (int i = first; i < end; ++i) DrawEffect(i);
}

void DrawShotRange(int first, int end) {
  Step("draw_shots", first, end);
  for (int i = first; i < end; ++i) DrawPlayerShot(i);
}

void DrawBulletRange(int first, int end) {
  Step("draw_bullets", first, end);
  for (int i = first; i < end; ++i) DrawEnemyBullet(&g_enemy_bullets[i]);
}

}  // namespace

// The clip height is SCREEN_HEIGHT while the status bar is hidden, and VIEW_HEIGHT otherwise.
void SetPlayViewClip() { SetDrawClip(0, 0, VIEW_WIDTH, g_status_bar_hidden != 0 ? SCREEN_HEIGHT : VIEW_HEIGHT); }

void RunStageFrame() {
  // Cleared before any update of this frame runs, so it holds only values written during this
  // frame.
  g_boss_hp = 0;
  DrawSkyAndParallax();

  // The death is tested before the frame's updates; the frame still completes.
  if (g_player.death_counter == 64) {
    g_stage_loop_done = 1;
    g_leave_reason = LEAVE_DEATH;
    Step("death");
  }

  // Last frame's counts move to previous and current restarts at 0 before any enemy band updates.
  for (int k = 0; k < ENEMY_KIND_ROWS; ++k) {
    g_enemy_census[k].previous = g_enemy_census[k].current;
    g_enemy_census[k].current = 0;
  }

  Step("enemy_band", ENEMY_BAND_FIRST[0], g_enemy_band_ends[0]);
  // Band 0 is updated before map layer 0, so it draws behind that layer.
  UpdateEnemyBand(ENEMY_BAND_FIRST[0], &g_enemy_band_ends[0]);
  Step("map_layer", 0);
  DrawMapLayer(0);
  Step("effect_layer", 0);
  UpdateEffectLayer(0);
  // With 1 the player draws behind enemy bands 1 and 2, with 0 after shot group 0. Any other value
  // draws no player this frame.
  if (g_player.draw_behind_enemies == 1) {
    Step("draw_player");
    DrawPlayer(0);
  }
  Step("enemy_band", ENEMY_BAND_FIRST[1], g_enemy_band_ends[1]);
  UpdateEnemyBand(ENEMY_BAND_FIRST[1], &g_enemy_band_ends[1]);
  Step("enemy_band", ENEMY_BAND_FIRST[2], g_enemy_band_ends[2]);
  UpdateEnemyBand(ENEMY_BAND_FIRST[2], &g_enemy_band_ends[2]);
  Step("effect_layer", 1);
  UpdateEffectLayer(1);
  Step("missiles");
  UpdateMissiles();
  Step("player");
  UpdatePlayer();
  // Runs right after UpdatePlayer, so it uses the position from this frame.
  MarkVisitedRoom();
  Step("drill");
  DrawDrillOnArm();
  Step("shot_group", 0);
  UpdatePlayerShotGroup(0);
  if (g_player.draw_behind_enemies == 0) {
    Step("draw_player");
    DrawPlayer(0);
  }
  Step("items");
  UpdateItems();
  Step("shot_group", 1);
  UpdatePlayerShotGroup(1);
  Step("shot_group", 2);
  UpdatePlayerShotGroup(2);
  Step("bullets", 0, g_enemy_bullet_ends[0]);
  UpdateEnemyBullets(0, &g_enemy_bullet_ends[0]);
  Step("bullets", 128, g_enemy_bullet_ends[1]);
  UpdateEnemyBullets(128, &g_enemy_bullet_ends[1]);
  Step("effect_layer", 2);
  UpdateEffectLayer(2);
  Step("enemy_band", ENEMY_BAND_FIRST[3], g_enemy_band_ends[3]);
  UpdateEnemyBand(ENEMY_BAND_FIRST[3], &g_enemy_band_ends[3]);
  Step("map_layer", 1);
  DrawMapLayer(1);
  Step("weather");
  DrawWeatherOverlay();
  Step("liquid");
  DrawLiquid();

  // The count is clamped to the list size and out-of-pool slots are skipped. Listed enemies get a
  // second UpdateEnemy with 1 after the front map layer, weather and liquid, so they draw over
  // them.
  int late_count = g_late_update_count;
  if (late_count > LATE_UPDATE_LIST_SIZE) late_count = LATE_UPDATE_LIST_SIZE;
  for (int i = 0; i < late_count; ++i) {
    int slot = g_late_update_list[i];
    if (slot < 0 || slot >= ENEMY_POOL_SIZE) continue;
    Step("late_update", slot);
    UpdateEnemy(&g_enemies[slot], 1);
  }

  Step("weapon_popup");
  DrawWeaponPopup();
  Step("camera");
  // Last in the frame, so camera and spawn changes take effect from the next frame.
  UpdateCameraAndSpawns();
}

// Follows RunStageFrame's order with draw-only calls over the stored range ends. While
// g_stage_exit_timer is above 160, only the shake borders and HUD are drawn.
void RedrawFrozenStage() {
  if (g_stage_exit_timer <= 160) {
    SetPlayViewClip();
    DrawSkyAndParallax();
    DrawEnemyRange(ENEMY_BAND_FIRST[0], g_enemy_band_ends[0]);
    Step("map_layer", 0);
    DrawMapLayer(0);
    DrawEffectRange(0, g_effect_layer_ends[0]);
    if (g_player.draw_behind_enemies == 1) {
      Step("draw_player");
      DrawPlayer(0);
    }
    DrawEnemyRange(ENEMY_BAND_FIRST[1], g_enemy_band_ends[1]);
    DrawEnemyRange(ENEMY_BAND_FIRST[2], g_enemy_band_ends[2]);
    DrawEffectRange(256, g_effect_layer_ends[1]);
    Step("draw_missiles", 0, g_missile_end);
    // Missiles have a single range, from 0 to g_missile_end.
    for (int i = 0; i < g_missile_end; ++i) DrawMissile(&g_missiles[i]);
    Step("drill");
    DrawDrillOnArm();
    DrawShotRange(0, g_player_shots.group_end[0]);
    if (g_player.draw_behind_enemies == 0) {
      Step("draw_player");
      DrawPlayer(0);
    }
    Step("draw_items", 0, g_item_end);
    for (int i = 0; i < g_item_end; ++i) DrawItem(i);
    DrawShotRange(1, g_player_shots.group_end[1]);
    DrawShotRange(97, g_player_shots.group_end[2]);
    DrawBulletRange(0, g_enemy_bullet_ends[0]);
    DrawBulletRange(128, g_enemy_bullet_ends[1]);
    DrawEffectRange(600, g_effect_layer_ends[2]);
    DrawEnemyRange(ENEMY_BAND_FIRST[3], g_enemy_band_ends[3]);
    Step("map_layer", 1);
    DrawMapLayer(1);
    Step("weather");
    DrawWeatherOverlay();
    Step("liquid");
    DrawLiquid();
    Step("weapon_popup");
    DrawWeaponPopup();
  }
  Step("shake_borders");
  DrawShakeBorders();
  Step("hud");
  DrawHud();
}
