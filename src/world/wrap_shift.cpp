// The world shift of a looping room's wrap.
#include "world/wrap_shift.h"

#include "player/player.h"
#include "world/camera.h"
#include "world/pools.h"

// Bounds a recorded end by the pool size, so ClampEnd(300, 256) gives 256 and an end past the pool
// never indexes beyond it; callers separately raise a negative first to 0.
static int ClampEnd(int end, int size) { return end > size ? size : end; }

void ShiftPlayerShots(int first, int end) {
  if (g_camera.wrapped != 1) return;
  PlayerShots& s = g_player_shots;
  const double dx = g_camera.wrap_shift_x, dy = g_camera.wrap_shift_y;
  end = ClampEnd(end, PLAYER_SHOT_SLOTS);
  for (int i = first < 0 ? 0 : first; i < end; ++i) {
    if (s.state[i] < 1) continue;
    s.x[i] += dx;
    s.y[i] += dy;
    // The spawn point moves with the shot, so the shot's offset from where it was fired stays the
    // same across the wrap.
    s.spawn_x[i] += dx;
    s.spawn_y[i] += dy;
  }
}

// A part is shifted only through an owner's list; an out-of-range slot, a dead part, or a part now
// held by another enemy is left as it is.
static void ShiftPart(int slot, const Enemy* owner, double dx, double dy) {
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return;
  EnemyPart& p = g_enemy_parts[slot];
  if (p.state < 1) return;
  if (p.owner != nullptr && p.owner != owner) return;  // a stale entry of a reused part
  p.prev_x += dx;
  p.prev_y += dy;
  p.x += dx;
  p.y += dy;
}

// Unlike the player-shot, effect and item shifts, this has no wrapped check, so it applies
// whatever wrap_shift_x/_y hold and the caller decides when to run it.
void ShiftEnemies(int first, int end) {
  const double dx = g_camera.wrap_shift_x, dy = g_camera.wrap_shift_y;
  end = ClampEnd(end, ENEMY_POOL_SIZE);
  for (int i = first < 0 ? 0 : first; i < end; ++i) {
    Enemy& e = g_enemies[i];
    if (e.state < 1) continue;
    e.x += dx;
    e.y += dy;
    // The previous position moves too, so any motion measured from prev to current is unchanged by
    // the wrap.
    e.prev_x += dx;
    e.prev_y += dy;
    for (int k = 0; k < ENEMY_MAX_BACK_PARTS; ++k) ShiftPart(e.back_parts[k], &e, dx, dy);
    for (int k = 0; k < ENEMY_MAX_FRONT_PARTS; ++k) ShiftPart(e.front_parts[k], &e, dx, dy);
  }
}

void ShiftEnemyBullets(int first, int end) {
  const double dx = g_camera.wrap_shift_x, dy = g_camera.wrap_shift_y;
  end = ClampEnd(end, ENEMY_BULLET_POOL_SIZE);
  for (int i = first < 0 ? 0 : first; i < end; ++i) {
    EnemyBullet& b = g_enemy_bullets[i];
    if (b.state < 1) continue;
    b.x += dx;
    b.y += dy;
    b.origin_x += dx;
    b.origin_y += dy;
  }
}

void ShiftMissiles() {
  // Only slots below the recorded missile end are scanned, bounded by the pool size.
  const int end = ClampEnd(g_missile_end, MISSILE_POOL_SIZE);
  for (int i = 0; i < end; ++i) {
    Missile& m = g_missiles[i];
    if (m.state < 1) continue;
    m.x += g_camera.wrap_shift_x;
    m.y += g_camera.wrap_shift_y;
  }
}

void ShiftEffectLayer(int layer) {
  if (g_camera.wrapped != 1) return;
  // A layer number outside 0..2 falls back to layer 0 rather than indexing past the three-entry
  // tables.
  if (layer < 0 || layer > 2) layer = 0;
  const int end = ClampEnd(g_effect_layer_ends[layer], EFFECT_LAYER_END[layer]);
  for (int i = EFFECT_LAYER_FIRST[layer]; i < end; ++i) {
    Effect& f = g_effects[i];
    // Effects whose kind lies outside 0..EFFECT_KIND_COUNT-1 are skipped even when live.
    if (f.state < 1 || f.kind < 0 || f.kind >= EFFECT_KIND_COUNT) continue;
    f.x += g_camera.wrap_shift_x;
    f.y += g_camera.wrap_shift_y;
  }
}

void ShiftItems() {
  if (g_camera.wrapped != 1) return;
  const int end = ClampEnd(g_item_end, ITEM_POOL_SIZE);
  for (int i = 0; i < end; ++i) {
    Item& it = g_items[i];
    if (it.state < 1) continue;
    it.x += g_camera.wrap_shift_x;
    it.y += g_camera.wrap_shift_y;
    // base_y moves with y, so the item's vertical offset from its base stays the same.
    it.base_y += g_camera.wrap_shift_y;
  }
}
