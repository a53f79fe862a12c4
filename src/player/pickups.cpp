// Pickups: the drop accumulator, placed items, their float/attract/vanish
// motion and what collecting each kind gives.
#include "player/pickups.h"

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/pools.h"
#include "world/progress.h"

namespace {

// Age wraps at this value so it never overflows; 896, the vanishing age, lies far below it.
constexpr int kAgeWrap = 0x0FFFFFFF;
// Enemy kinds used here: the message sign spawned on collecting a held item, and the item stand
// checked by LiveHolder.
constexpr int kMessageSign = 15;
constexpr int kItemStand = 12;

// New items get touch radius 16 here. Their first UpdateItem finishes the setup: radius 15, phase
// and a reset age.
void PlaceItem(int slot, double x, double y, Enemy* holder, unsigned char held, short kind) {
  Item& it = g_items[slot];
  it.x = x;
  it.y = y;
  it.base_y = y;
  it.age = 0;
  it.kind = kind;
  it.frame = 0;
  it.scale_pct = 100;
  it.touch_radius = 16;
  it.attract_speed = 0;
  it.attract_angle = 0;
  it.holder = holder;
  it.held = held;
  it.state = ITEM_STATE_NEW;
}

int PlayerAlive() { return g_player.death_counter == 0; }

// Any of the player's three hit circles overlapping the given circle counts as a touch.
int TouchesPlayer(int radius, double x, double y) {
  for (int i = 0; i < 3; ++i) {
    if (TestCircleVsCircle(g_player.hit_radius[i], radius, g_player.x + g_player.hit_offset_x[i],
                           GetPlayerHitPointY(i), x, y))
      return 1;
  }
  return 0;
}

void ShowAura() {
  SpawnEffect(g_player.x, g_player.y, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, EFFECT_PLAYER_AURA, 0);
}

// Each owned weapon 2..7 that is not full gains capacity / part_divisor, up to capacity; with
// capacity 280, a small drop (divisor 20) adds 14. A weapon rising from 0 or below to positive
// charge gets 192 ready frames.
void LifeRule(const Item& it, short heal, int part_divisor) {
  Progress& p = g_progress;
  if (p.hp < p.max_hp) {
    p.hp = ApproachShort(heal, p.hp, p.max_hp);
    g_player.hp_flash = 255;
  }
  for (int w = 2; w <= 7; ++w) {
    if (p.weapon_level[w] < 0) continue;
    const short c = GetWeaponCapacity(w);
    if (p.weapon_charge[w] >= c) continue;
    const short before = p.weapon_charge[w];
    p.weapon_charge[w] = ApproachShort((short)(c / part_divisor), before, c);
    g_player.ammo_flash[w - 2] = 255;
    if (before <= 0 && p.weapon_charge[w] > 0) g_player.weapon_ready_frames[w - 2] = 192;
  }
  // The bonus goes to the weapon in hand, not to one being switched to.
  int cur = p.weapon;
  if (cur < 0 || cur >= WEAPON_COUNT) cur = 0;
  // Bonus frames go only to weapons 0 and 1 or to a full weapon. A small drop adds 240 up to 480;
  // a large one sets 480.
  if (cur <= 1 || p.weapon_charge[cur] == GetWeaponCapacity(cur)) {
    if (it.kind == ITEM_KIND_LIFE_SMALL)
      p.weapon_bonus_frames[cur] = ApproachShort(240, p.weapon_bonus_frames[cur], 480);
    else
      p.weapon_bonus_frames[cur] = 480;
  }
  SpawnEffect(it.x, it.y, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, EFFECT_ITEM_SPARKLE, 0);
}

// What collecting the item gives; returns the message's extra number.
int Collect(const Item& it) {
  Progress& p = g_progress;
  int extra = 0;
  switch (it.kind) {
    case ITEM_KIND_ENERGY_TANK: {
      // The aura shows only if energy was below max before the refill and the rolling item is
      // held.
      const int was_below = p.energy < p.max_energy;
      if (p.max_energy < 180) p.max_energy += 30;
      p.energy = p.max_energy;
      if (p.has_rolling == 1 && was_below) ShowAura();
      break;
    }
    case ITEM_KIND_UPGRADE:
      if (p.upgrade_level < 5) p.upgrade_level += 1;
      break;
    case ITEM_KIND_LIFE_TANK:
      if (p.max_hp < 600) p.max_hp += 60;
      p.hp = p.max_hp;
      break;
    case ITEM_KIND_GLASSES:
      p.has_glasses = 1;
      if (p.has_glasses_2) extra = 11;
      break;
    case ITEM_KIND_POINTS_1: p.upgrade_points += 1; break;
    case ITEM_KIND_KEY:
      if (p.keys < 3) p.keys += 1;
      // With 2 or 3 keys the extra is 8 or 9, which shifts the message code.
      if (p.keys >= 2) extra = p.keys + 6;
      break;
    case ITEM_KIND_AREA_MAP:
      if (g_area >= 1 && g_area <= AREA_COUNT) p.has_area_map[g_area - 1] = 1;
      break;
    case ITEM_KIND_LIFE_SMALL: LifeRule(it, 30, 20); break;
    case ITEM_KIND_LIFE_LARGE: LifeRule(it, 60, 10); break;
    case ITEM_KIND_ROLLING:
      p.has_rolling = 1;
      if (p.energy >= p.max_energy) ShowAura();
      extra = 1;
      break;
    case ITEM_KIND_GLASSES_2:
      p.has_glasses = 1;
      p.has_glasses_2 = 1;
      extra = 1;
      break;
    case ITEM_KIND_POINTS_3: p.upgrade_points += 3; extra = 1; break;
    case ITEM_KIND_POINTS_5: p.upgrade_points += 5; extra = 1; break;
    default: {  // the weapons 4..10
      // ITEM_KIND_WEAPON_0 maps to weapon 0; any other kind maps to kind - 3. A level-up also sets
      // weapon 0's level to 0, which makes it owned.
      const int w = it.kind == ITEM_KIND_WEAPON_0 ? 0 : it.kind - 3;
      g_player.selected_weapon = (short)w;
      if (p.weapon_level[w] < 5) {
        p.weapon_level[w] += 1;
        p.weapon_level[0] = 0;
      }
      p.weapon_charge[w] = GetWeaponCapacity(w);
      break;
    }
  }
  return extra;
}

// The device still holding the item: a live item stand in the pool.
Enemy* LiveHolder(Enemy* h) {
  // The pointer must point into the enemy pool, and the enemy there must still be live and be an
  // item stand.
  if (h < g_enemies || h >= g_enemies + ENEMY_POOL_SIZE) return nullptr;
  if (h->state == 0 || h->kind != kItemStand) return nullptr;
  return h;
}

}  // namespace

// The first free slot wins. g_item_end is raised to cover it, so UpdateItems reaches it. -1 means
// the pool is full.
int FindFreeItemSlot() {
  for (int i = 0; i < ITEM_POOL_SIZE; ++i) {
    if (g_items[i].state != ITEM_STATE_FREE) continue;
    if (g_item_end < i + 1) g_item_end = (int16_t)(i + 1);
    return i;
  }
  return -1;
}

// Nothing drops while g_input_mode is non-zero. Each 150 of accumulated value times weight drops
// one life pickup. For example, value 10 with bonus 45 uses weight 30 for 300, which is two drops.
void DropPickups(int value, int spread, unsigned char boss, double x, double y) {
  if (g_input_mode != 0) return;
  Progress& p = g_progress;
  const int weight = (boss == 1 || p.drop_bonus >= 30) ? 30 : p.drop_bonus;
  p.drop_progress += value * weight;
  int dropped = 0;
  while (p.drop_progress >= 150) {
    double ox = 0, oy = 0;
    if (spread != 0) {
      // The offset is a random distance below spread at a random angle from the 1024-entry tables.
      const int d = GameRand() % spread;
      const int a = GameRand() % 1024;
      ox = d * g_cos_table[a];
      oy = d * g_sin_table[a];
    }
    // drop_count runs 0..7, and only count 7 gives a large pickup, so every eighth drop is large
    // before the count returns to 0.
    const short kind = p.drop_count >= 7 ? ITEM_KIND_LIFE_LARGE : ITEM_KIND_LIFE_SMALL;
    const int slot = FindFreeItemSlot();
    // On a full pool the loop stops and the leftover progress carries over to a later call.
    if (slot < 0) break;
    PlaceItem(slot, x + ox, y + oy, nullptr, 0, kind);
    dropped = 1;
    p.drop_count += 1;
    if (p.drop_count > 7) p.drop_count = 0;
    p.drop_progress -= 150;
  }
  // A boss resets the bonus to 45. Otherwise the bonus drops by one per call that dropped
  // something, and its weight falls with it once it is below 30.
  if (boss == 1) p.drop_bonus = 45;
  else if (dropped && p.drop_bonus > 0) p.drop_bonus -= 1;
}

// Returns 1 when placed, 0 on an out-of-range kind or a full pool.
int SpawnItem(double x, double y, Enemy* holder, unsigned char held, short kind) {
  if (kind < 0 || kind >= ITEM_KIND_COUNT) return 0;
  const int slot = FindFreeItemSlot();
  if (slot < 0) return 0;
  PlaceItem(slot, x, y, holder, held, kind);
  return 1;
}

void UpdateItem(int slot) {
  Item& it = g_items[slot];
  // An item with an out-of-range kind is freed without being drawn or collected.
  if (it.kind < 0 || it.kind >= ITEM_KIND_COUNT) {
    it.state = ITEM_STATE_FREE;
    return;
  }
  it.age = (it.age + 1) % kAgeWrap;
  if (it.state == ITEM_STATE_NEW) {
    it.cull_w = 24;
    it.cull_h = 24;
    it.phase = ITEM_PHASE_FLOATING;
    it.state = ITEM_STATE_ACTIVE;
    it.age = 0;
    it.touch_radius = 15;
    if (it.kind == ITEM_KIND_LIFE_SMALL || it.kind == ITEM_KIND_LIFE_LARGE) {
      it.scale_pct = 0;
      it.phase = ITEM_PHASE_APPEARING;
    }
  }
  // Floating items bob 6.4 around base_y with a period of 1024 / 8 = 128 frames. Attracted items
  // skip this so their pull toward the player is not overwritten.
  if (it.phase != ITEM_PHASE_ATTRACTED)
    it.y = it.base_y + 6.4 * g_sin_table[(it.age * 8) % 1024];
  switch (it.phase) {
    case ITEM_PHASE_APPEARING:
      // Appearing items grow 10 percent per frame and reach full size in 10 frames.
      it.scale_pct += 10;
      if (it.scale_pct >= 100) {
        it.scale_pct = 100;
        it.phase = ITEM_PHASE_FLOATING;
      }
      break;
    case ITEM_PHASE_FLOATING:
      // Items on a stand neither time out nor get pulled in, but a direct touch below still
      // collects them.
      if (it.held) break;
      // After 896 frames of floating an item vanishes; before that, the player coming within
      // radius 64 starts the pull.
      if (it.age >= 896) it.phase = ITEM_PHASE_VANISHING;
      else if (TouchesPlayer(64, it.x, it.y)) it.phase = ITEM_PHASE_ATTRACTED;
      break;
    case ITEM_PHASE_ATTRACTED:
      // The pull speed grows by 0.4 per frame to 9.6 toward hit point 2. If the player dies, the
      // speed falls by 1.6 per frame to 0 along the last angle.
      if (PlayerAlive()) {
        it.attract_angle = GetAngleTo(it.x, it.y, g_player.x + g_player.hit_offset_x[2],
                                      GetPlayerHitPointY(2));
        it.attract_speed = Approach(it.attract_speed, 0.4, 9.6);
      } else {
        it.attract_speed = Approach(it.attract_speed, 1.6, 0);
      }
      it.x += it.attract_speed * g_cos_table[it.attract_angle & 1023];
      it.y += it.attract_speed * g_sin_table[it.attract_angle & 1023];
      break;
    case ITEM_PHASE_VANISHING:
      // The item shrinks 10 per frame. Once freed, a live stand that held it is told by setting
      // its phase to 1.
      it.scale_pct -= 10;
      if (it.scale_pct <= 0) {
        it.state = ITEM_STATE_FREE;
        if (Enemy* h = LiveHolder(it.holder)) h->phase = 1;
        return;
      }
      break;
    default: break;
  }
  // The picture frame advances every 6 frames and cycles 0..3.
  if (it.age % 6 == 0) {
    it.frame += 1;
    if (it.frame > 3) it.frame = 0;
  }
  if (!PlayerAlive()) return;
  // Only floating and attracted items can be collected, so appearing and vanishing ones cannot.
  if (it.phase != ITEM_PHASE_FLOATING && it.phase != ITEM_PHASE_ATTRACTED) return;
  if (!TouchesPlayer(it.touch_radius, it.x, it.y)) return;
  // The phase is set to vanishing before the item gives anything, so it shrinks away and cannot be
  // collected again.
  it.phase = ITEM_PHASE_VANISHING;
  // Life drops do not count toward items collected.
  if (it.kind != ITEM_KIND_LIFE_SMALL && it.kind != ITEM_KIND_LIFE_LARGE)
    g_progress.items_collected += 1;
  const int extra = Collect(it);
  RequestSound(SE_ITEM);
  // Held items spawn a message sign with code 100 + kind + extra.
  if (it.held)
    SpawnEnemy(kMessageSign, (int16_t)(100 + it.kind + extra), 0, 0, 0, -1, -1, 0, 0);
}

// The loop reads g_item_end on each pass, so items spawned during the loop are updated in the same
// frame. The end shrinks to one past the last live slot only if nothing raised it meanwhile.
void UpdateItems() {
  const int16_t entry_end = g_item_end;
  int last = 0;
  for (int i = 0; i < g_item_end && i < ITEM_POOL_SIZE; ++i) {
    if (g_items[i].state != ITEM_STATE_NEW && g_items[i].state != ITEM_STATE_ACTIVE) continue;
    last = i + 1;
    UpdateItem(i);
    DrawItem(i);
  }
  if (g_item_end == entry_end) g_item_end = (int16_t)last;
}

void DrawItem(int slot) {
  if (slot < 0 || slot >= ITEM_POOL_SIZE) return;
  const Item& it = g_items[slot];
  // Items are hidden once the stage exit timer passes 160. A new item is first drawn after its
  // first update, which makes it active.
  if (it.state != ITEM_STATE_ACTIVE || it.scale_pct <= 0 || g_stage_exit_timer > 160) return;
  if (it.kind < 0 || it.kind >= ITEM_KIND_COUNT || it.frame < 0 || it.frame > 3) return;
  if (IsOffScreenXY(it.x, it.y, it.cull_w, it.cull_h, 1)) return;
  const Camera& c = g_camera;
  // The screen position is the world position plus the camera offset and shake, truncated with
  // saturation.
  DrawImageRotated(TruncToIntSaturated(it.x + c.x + c.shake_x), TruncToIntSaturated(it.y + c.y + c.shake_y),
                   it.scale_pct / 100, 0, g_images.item_pictures[it.kind][it.frame], 1, 0);
}
