// The world pools: fixed arrays for the whole process, their used counts,
// free-slot searches, spawners and the room-start reset.
#include "world/pools.h"

#include <cstring>

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/stage_map.h"
#include "world/rooms.h"

// Fixed pool of every enemy for the whole process; a slot is free while its state is 0, and the
// bands from ENEMY_BAND_FIRST to ENEMY_BAND_END split it by code range.
Enemy g_enemies[ENEMY_POOL_SIZE];
// One past the highest slot handed out in each band: SpawnEnemy only ever raises an entry to slot
// + 1, and ResetWorld puts each back to its band's first slot.
int16_t g_enemy_band_ends[ENEMY_BAND_COUNT] = {0, 192, 384, 576};
EnemyPart g_enemy_parts[ENEMY_PART_POOL_SIZE];
EnemyBullet g_enemy_bullets[ENEMY_BULLET_POOL_SIZE];
// Used ends of the two bullet halves, slots 0..127 and 128..255; FindFreeEnemyBulletSlot raises
// the end of the half it searched, and ResetWorld restores 0 and 128.
int16_t g_enemy_bullet_ends[2] = {0, 128};
Missile g_missiles[MISSILE_POOL_SIZE];
// One past the highest missile slot FindFreeMissile has handed out since the last ResetWorld.
int16_t g_missile_end = 0;
Effect g_effects[EFFECT_POOL_SIZE];
int16_t g_effect_layer_ends[3] = {0, 256, 600};
Item g_items[ITEM_POOL_SIZE];
int16_t g_item_end = 0;

EnemyCensus g_enemy_census[ENEMY_KIND_ROWS];
// Slot list whose entries are -1 when empty, both at process start and after ResetWorld.
int16_t g_late_update_list[LATE_UPDATE_LIST_SIZE];
int16_t g_late_update_count = 0;


void ResetAllEnemies() {
  for (Enemy& e : g_enemies) ResetEnemy(&e);
}
void ResetAllEnemyParts() {
  for (EnemyPart& p : g_enemy_parts) ResetEnemyPart(&p);
}
void ResetAllEnemyBullets() {
  for (EnemyBullet& b : g_enemy_bullets) ResetEnemyBullet(&b);
}
void ResetAllMissiles() {
  for (Missile& m : g_missiles) ResetMissile(&m);
}

namespace {
// The pools are in their reset state from the start of the process.
struct PoolStartup {
  // A namespace-scope object, so this runs during static initialisation, before main, and every
  // pool starts in its reset state even before the first ResetWorld.
  PoolStartup() {
    ResetAllEnemies();
    ResetAllEnemyParts();
    ResetAllEnemyBullets();
    ResetAllMissiles();
    for (int16_t& v : g_late_update_list) v = -1;
  }
} g_pool_startup;
}  // namespace

// ---------------------------------------------------------------------------
// Enemies

static int EnemyBandOfCode(int c) {
  // Codes 0..63 are band 0, 64..127 band 1, 128..191 band 2, and everything from 192 up is band 3;
  // for example, code 130 falls in band 2.
  if (c < 64) return 0;
  if (c < 128) return 1;
  if (c < 192) return 2;
  return 3;
}

// |code|, or -1 when the code names no kind: codes come from map files, and a
// kind beyond the kind list would index the census, the picture rows and the
// dispatch switch.
static int EnemyCodeMagnitude(int code) {
  // INT32_MIN has no positive negation in int, so it is turned away before the sign is dropped.
  if (code == INT32_MIN) return -1;
  const int c = code < 0 ? -code : code;
  const int band = EnemyBandOfCode(c);
  // The kind is the code's offset inside its band; since band 3 takes every code from 192 up, this
  // test is what turns away oversized codes.
  if (c - ENEMY_CODES_PER_BAND * band >= ENEMY_KIND_COUNT) return -1;
  return c;
}

// Returns null for a bad code or a full band; the slot's state is left as it is, so callers must
// reset it before use.
Enemy* FindFreeEnemySlot(int code, int16_t variant, int16_t start_offset) {
  const int c = EnemyCodeMagnitude(code);
  if (c < 0) return nullptr;
  const int band = EnemyBandOfCode(c);
  const int first = ENEMY_BAND_FIRST[band];
  const int end = ENEMY_BAND_END[band];
  int slot = -1;
  if (variant >= 0) {
    // A negative offset never leaves the band (nor reaches before the array).
    const int from = start_offset < 0 ? first : first + start_offset;
    // A start_offset at or past the band size makes the loop run zero times and yields null.
    for (int i = from; i < end; ++i) {
      if (g_enemies[i].state == 0) {
        slot = i;
        break;
      }
    }
  } else {
    // A forced slot: taken whatever its state. Outside the band: nothing.
    const int forced = first + start_offset - variant;
    if (forced >= first && forced < end) slot = forced;
  }
  if (slot < 0) return nullptr;
  // Records the index in the record so SpawnEnemy and later code can find the slot from the
  // pointer.
  g_enemies[slot].slot = (int16_t)slot;
  return &g_enemies[slot];
}

Enemy* SpawnEnemy(int code, int16_t variant, double x, double y, int angle, int cell_x,
                  int cell_y, uint8_t from_map, int16_t start_offset) {
  Enemy* e = FindFreeEnemySlot(code, variant, start_offset);
  if (!e) return nullptr;
  const int c = EnemyCodeMagnitude(code);
  const int band = EnemyBandOfCode(c);
  // The index is read before ResetEnemy runs.
  const int slot = e->slot;
  ResetEnemy(e);
  e->state = ENEMY_STATE_NEW;
  // Keeps the band's used end covering the new slot; for example, slot 200 in a band whose end is
  // 195 raises it to 201.
  if (g_enemy_band_ends[band] < slot + 1) g_enemy_band_ends[band] = (int16_t)(slot + 1);
  e->kind = c - ENEMY_CODES_PER_BAND * band;
  if (band == 0) e->touchable = 0;  // background objects never touch the player or take shots
  e->x = x;
  e->y = y;
  e->draw_angle = (int16_t)angle;
  e->heading = (double)angle;
  e->cell_x = cell_x;
  e->cell_y = cell_y;
  // A forced-slot call has a negative variant, which is not a frame, so the frame starts at 0.
  e->frame = variant >= 0 ? variant : 0;
  e->size = 32.0;
  e->from_map = from_map;
  // The 999 keeps the cell from spawning again, because map spawning needs a timer of 0 for its
  // timed classes; out-of-map cells are not written.
  if (from_map == 1 && cell_x >= 0 && cell_x < MAP_MAX_WIDTH && cell_y >= 0 &&
      cell_y < MAP_MAX_HEIGHT)
    g_stage_map.respawn_timers[cell_y][cell_x] = 999;  // the cell's enemy lives
  // An axis the map does not scroll on gets -1 instead of a wake margin.
  e->wake_margin_x = g_stage_map.scrolls_x == 0 ? -1.0 : 256.0;
  e->wake_margin_y = g_stage_map.scrolls_y == 0 ? -1.0 : 512.0;
  return e;
}

// ---------------------------------------------------------------------------
// Enemy parts

int SpawnEnemyPart(Enemy* owner, int16_t list_index, int16_t kind, double offset_x,
                   double offset_y, int angle, EnemyPart* parent, int16_t variant) {
  // Takes the lowest free part slot and returns its index, or -1 when all are busy; the part
  // starts at the owner's position, and the offsets are only stored.
  for (int i = 0; i < ENEMY_PART_POOL_SIZE; ++i) {
    EnemyPart* p = &g_enemy_parts[i];
    if (p->state != 0) continue;
    ResetEnemyPart(p);
    p->state = PART_STATE_NEW;
    p->kind = kind;
    p->x = owner->x;
    p->y = owner->y;
    p->parent = parent;
    p->list_index = list_index;
    p->offset_x = offset_x;
    p->offset_y = offset_y;
    p->owner = owner;
    p->aim_angle = (double)angle;
    p->draw_angle = (double)angle;
    p->size = 32.0;
    p->frame = variant;
    return i;
  }
  return -1;
}

int AttachBackPart(Enemy* owner, int16_t list_index, int16_t kind, double offset_x,
                   double offset_y, int angle, EnemyPart* parent, int16_t variant) {
  // An index outside the list (negative too) does nothing.
  if (list_index < 0 || list_index >= ENEMY_MAX_BACK_PARTS) return -1;
  const int slot =
      SpawnEnemyPart(owner, list_index, kind, offset_x, offset_y, angle, parent, variant);
  if (slot < 0) {
    // Frees the owner itself, so a caller building a multi-part enemy must check the result.
    owner->state = ENEMY_STATE_FREE;  // no enemy runs with missing parts
    return -1;
  }
  owner->back_parts[list_index] = (int16_t)slot;
  // The count is a high-water mark of list indices, so filling index 3 first makes it 4 even with
  // 0..2 still unset.
  if (owner->back_part_count < list_index + 1) owner->back_part_count = (int16_t)(list_index + 1);
  g_enemy_parts[slot].brightness = 192;
  return slot;
}

// Failure and a bad index return 0 here rather than -1; the angle is wrapped with WrapAngle before
// the part stores it.
int AttachFrontPart(Enemy* owner, int16_t list_index, int16_t kind, double offset_x,
                    double offset_y, int angle, EnemyPart* parent, int16_t variant) {
  if (list_index < 0 || list_index >= ENEMY_MAX_FRONT_PARTS) return 0;
  const int a = WrapAngle((int16_t)angle);
  const int slot = SpawnEnemyPart(owner, list_index, kind, offset_x, offset_y, a, parent, variant);
  if (slot < 0) {
    owner->state = ENEMY_STATE_FREE;
    return 0;
  }
  owner->front_parts[list_index] = (int16_t)slot;
  if (owner->front_part_count < list_index + 1)
    owner->front_part_count = (int16_t)(list_index + 1);
  return slot;
}

// ---------------------------------------------------------------------------
// Enemy bullets

EnemyBullet* FindFreeEnemyBulletSlot(int16_t first, int16_t end, int half, int16_t* slot_out) {
  // Out-of-range half and bounds are clamped, so a half of 5 marks half 0 and an end above the
  // pool stops at its size.
  if (slot_out) *slot_out = -1;
  if (half < 0 || half > 1) half = 0;
  if (first < 0) first = 0;
  if (end > ENEMY_BULLET_POOL_SIZE) end = ENEMY_BULLET_POOL_SIZE;
  for (int i = first; i < end; ++i) {
    if (g_enemy_bullets[i].state != 0) continue;
    if (g_enemy_bullet_ends[half] < i + 1) g_enemy_bullet_ends[half] = (int16_t)(i + 1);
    if (slot_out) *slot_out = (int16_t)i;
    return &g_enemy_bullets[i];
  }
  return nullptr;
}

EnemyBullet* SpawnEnemyBullet(int kind, int16_t half, uint8_t no_scaling, int16_t speed_index,
                              int16_t param, double x, double y, double speed, double angle,
                              double offscreen_margin, double accel) {
  // The real angle is truncated into a short and wrapped before it indexes the sine and cosine
  // tables.
  const int a = WrapAngle(TruncToShortWrap(angle));
  const double base_speed = speed;
  if (no_scaling == 0) speed = ScaleSpeedByDifficulty(speed, speed_index);
  // A negative margin skips the off-screen test; otherwise, a bullet born outside the view by more
  // than the margin is never created.
  if (offscreen_margin >= 0.0) {
    if (IsOffScreenX(x, offscreen_margin, 1.0) || IsOffScreenY(y, offscreen_margin, 1.0))
      return nullptr;
  }
  int16_t slot = -1;
  EnemyBullet* b;
  // Each half's search falls back to the other half when full, and the end that is raised is that
  // of the half where the slot was found.
  if (half == 0) {
    b = FindFreeEnemyBulletSlot(0, 128, 0, &slot);
    if (!b) b = FindFreeEnemyBulletSlot(128, 256, 1, &slot);
  } else {
    b = FindFreeEnemyBulletSlot(128, 256, 1, &slot);
    if (!b) b = FindFreeEnemyBulletSlot(0, 128, 0, &slot);
  }
  if (!b) return nullptr;
  ResetEnemyBullet(b);
  b->x = x;
  b->y = y;
  b->slot = slot;
  b->state = BULLET_STATE_NEW;
  b->move_angle = (int16_t)a;
  b->draw_angle = (int16_t)a;
  b->kind = kind;
  b->vx = g_cos_table[a] * speed;
  b->vy = g_sin_table[a] * speed;
  b->hit_radius[0] = 2;
  b->beam_picture = -1;
  b->beam_half_width = -1;
  b->speed = speed;
  // base_speed keeps the speed before difficulty scaling.
  b->base_speed = base_speed;
  b->origin_angle = (int16_t)a;
  b->offscreen_margin = offscreen_margin;
  b->frame = 4;
  b->size = 16.0;
  b->age = 0;
  b->age_steps = 0;
  b->anchor_dx = 0.0;
  b->anchor_dy = 0.0;
  b->param = param;
  b->end_x = NO_END_POINT;
  b->end_y = NO_END_POINT;
  b->origin_x = x;
  b->origin_y = y;
  b->accel = accel;
  return b;
}

EnemyBullet* AttachBulletToPart(EnemyBullet* bullet, EnemyPart* owner_part, int param,
                                double anchor_along, double anchor_across, int16_t angle_offset) {
  // Passing null straight through lets this wrap a SpawnEnemyBullet call that found no slot.
  if (!bullet) return nullptr;
  bullet->owner_part = owner_part;
  bullet->param = param;
  bullet->anchor_dx = anchor_along;
  bullet->anchor_dy = anchor_across;
  // The move angle set by the spawn is replaced by the offset from the owner part.
  bullet->move_angle = angle_offset;
  return bullet;
}

// ---------------------------------------------------------------------------
// Missiles

Missile* FindFreeMissile() {
  for (int i = 0; i < MISSILE_POOL_SIZE; ++i) {
    if (g_missiles[i].state != 0) continue;
    if (g_missile_end < i + 1) g_missile_end = (int16_t)(i + 1);
    return &g_missiles[i];
  }
  return nullptr;
}

Missile* SpawnMissile(int kind, int16_t param, double x, double y, double angle) {
  // A negative angle means the missile is aimed at the player's head circle.
  int a = TruncToShortWrap(angle);
  Missile* m = FindFreeMissile();
  if (!m) return nullptr;
  ResetMissile(m);
  m->x = x;
  m->y = y;
  m->state = MISSILE_STATE_NEW;
  m->kind = kind;
  if (a < 0) {
    // aim at the player's head circle
    a = GetAngleTo(x, y, g_player.x + g_player.hit_offset_x[2], GetPlayerHitPointY(2));
  }
  m->param = param;
  // The angle is reduced to 0..1023; for example, 1030 becomes 6.
  m->angle = (double)(a % 1024);
  m->offscreen_margin = -1.0;
  m->size = 32.0;
  return m;
}

// ---------------------------------------------------------------------------
// Room start

void ResetWorld() {
  // camera and frame state
  g_camera.wrap_shift_x = 0.0;
  g_camera.wrap_shift_y = 0.0;
  g_fade_alpha = 0;
  g_blink_phase = 0;
  g_input_mode = 0;
  for (int i = 0; i < SCRIPTED_BUTTON_COUNT; ++i) g_scripted_buttons[i] = 0;
  g_status_bar_hidden = 2;
  g_exit_direction = -1;
  g_boss_counter = 0;
  ClearMusicRequest();
  for (double& r : g_stage_reals) r = 0.0;
  g_energy_warning = 0;
  g_scene_level = 0.0;
  g_stage_map.liquid_enemy = -1;
  for (int16_t& v : g_stage_vars) v = -1;
  g_frame_count = 0;
  g_leave_reason = 0;
  g_camera.locked = 0;
  g_force_hardest_balance = 0;
  g_fire_enabled = 1;
  g_stage_exit_timer = 0;
  g_camera.look_ahead_x = 0;
  g_camera.look_ahead_y = 0;
  g_camera.look_mode = 0;
  g_danger_level = 0;
  g_stage_exit = 0;
  g_boss_hp = 0;
  g_boss_hp_total = 0;
  g_camera.loop_armed = 0;
  g_camera.wrapped = 0;
  // used counts
  for (int b = 0; b < ENEMY_BAND_COUNT; ++b) g_enemy_band_ends[b] = (int16_t)ENEMY_BAND_FIRST[b];
  g_missile_end = 0;
  g_enemy_bullet_ends[0] = 0;
  g_enemy_bullet_ends[1] = 128;
  for (int l = 0; l < 3; ++l) g_effect_layer_ends[l] = (int16_t)EFFECT_LAYER_FIRST[l];
  g_item_end = 0;
  g_player_shots.group_end[0] = 0;
  g_player_shots.group_end[1] = 1;
  g_player_shots.group_end[2] = 97;
  // census and late-update list
  std::memset(g_enemy_census, 0, sizeof(g_enemy_census));
  for (int16_t& v : g_late_update_list) v = -1;
  g_late_update_count = 0;
  // every pool
  ResetAllEnemies();
  ResetAllMissiles();
  ResetAllEnemyParts();
  ResetAllEnemyBullets();
  ResetPlayerShots();
  // Effects and items have no reset function here and are cleared to all-zero bytes instead.
  std::memset(g_effects, 0, sizeof(g_effects));
  std::memset(g_items, 0, sizeof(g_items));
  // the area-end bands close the room only while their block stands
  g_area_end_band[0] = 0;
  g_area_end_band[1] = 0;
  // shake
  g_camera.shake_on = 0;
  g_camera.shake_frames = 0;
  g_camera.shake_duration = 0;
  g_camera.shake_amplitude = 0;
  g_camera.shake_x = 0;
  g_camera.shake_y = 0;
}
