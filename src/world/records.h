// The pooled world records: enemies, enemy parts, enemy bullets, shootable
// missiles, visual effects and pickups. Plain data, kept in the fixed global
// arrays of pools.h; every record has a reset state that the pool resets
// store (pools.cpp).
#pragma once

#include <cstdint>

#include "world/facing.h"

// Frame counters advance as (value + 1) % AGE_WRAP so they never go negative.
constexpr int32_t AGE_WRAP = 268435455;  // 2^28 - 1

// ---------------------------------------------------------------------------
// Enemies and enemy parts

constexpr int ENEMY_POOL_SIZE = 1024;
constexpr int ENEMY_PART_POOL_SIZE = 2048;
constexpr int ENEMY_CIRCLES = 16;
constexpr int PART_CIRCLES = 6;
constexpr int ENEMY_MAX_BACK_PARTS = 29;
constexpr int ENEMY_MAX_FRONT_PARTS = 40;
constexpr int ENEMY_SCRATCH_TABLE = 16;

enum EnemyState {
  ENEMY_STATE_FREE = 0,
  ENEMY_STATE_NEW = 1,
  ENEMY_STATE_ACTIVE = 2,
  ENEMY_STATE_KILLED = 3,
  ENEMY_STATE_DYING = 4,
  ENEMY_STATE_FADING = 5,
};

enum PartState {
  PART_STATE_FREE = 0,
  PART_STATE_NEW = 1,
  PART_STATE_ACTIVE = 2,
  PART_STATE_DYING = 3,
};

// 0-15 standard kinds, 16-29 chosen by the area, 30-37 by the stage code.
enum EnemyKind {
  ENEMY_KIND_DEVICE = 12,
  ENEMY_KIND_BREAKABLE_BLOCK = 13,
  ENEMY_KIND_MOVING_PLATFORM = 14,
  ENEMY_KIND_MESSAGE_SIGN = 15,
  ENEMY_KIND_FIRST_AREA = 16,
  ENEMY_KIND_FIRST_STAGE = 30,
  ENEMY_KIND_COUNT = 38,
};
// The census and the picture rows are two entries longer than the kind list.
constexpr int ENEMY_KIND_ROWS = 40;

// A part's kind is its owner's kind, except these two that any enemy may attach.
enum PartKind {
  PART_KIND_EXHAUST = 14,
  PART_KIND_GLOW = 15,
};

enum LateUpdateType {
  LATE_UPDATE_NONE = 0,
  LATE_UPDATE_BLOCK = 1,
  LATE_UPDATE_PLATFORM = 2,
};


enum CollisionMode {
  COLLISION_NONE = 0,
  COLLISION_CONTACT = 1,
  COLLISION_CONTACT_AND_SHOTS = 2,
  COLLISION_SHOTS = 3,
};

// Blend codes of the records (note: 1 is drawn additive, 2 translucent).
enum DrawBlend {
  DRAW_BLEND_NORMAL = 0,
  DRAW_BLEND_ADD = 1,
  DRAW_BLEND_TRANSLUCENT = 2,
};

struct EnemyPart;

struct Enemy {
  double prev_x;
  double prev_y;
  double x;
  double y;
  double vx;
  double vy;
  double air_vx;
  int16_t side_lock;
  int16_t backoff;
  int16_t center_dy;
  uint8_t airborne;
  int16_t light_gravity;
  uint8_t was_airborne;
  int16_t hold_timer;
  uint8_t dashing;
  uint8_t dash_stopped;
  int16_t hit_radius[ENEMY_CIRCLES];
  int16_t hit_dx[ENEMY_CIRCLES];
  int16_t hit_dy[ENEMY_CIRCLES];
  int16_t half_width;
  int16_t height_up;
  int16_t height_down;
  int16_t late_type;
  int16_t state;
  int32_t age;
  int32_t awake_timer;
  int32_t hp;
  int32_t max_hp;
  uint8_t hit_mark;  // 1 once the rolling dash has hurt it, until the dash ends
  int32_t cell_x;
  int32_t cell_y;
  uint8_t from_map;
  int32_t kind;
  double heading;
  int16_t draw_angle;
  int16_t sway_phase;
  int16_t ground_angle;
  int16_t frame;
  int16_t facing;
  int16_t facing6;
  int16_t target_facing;
  int32_t brightness;
  double speed;
  int16_t phase;
  int16_t walk_dir;
  int16_t obstacle_dir;
  int16_t blocked_dir;
  uint8_t vertical_jump;
  int32_t anim_timer;
  int32_t timer_a;
  int32_t timer_b;
  int32_t timer_c;
  double scratch_real[4];
  int16_t collision_mode;
  int32_t contact_damage;
  double size;
  double wake_margin_x;
  double wake_margin_y;
  uint8_t awake;
  uint8_t can_sleep;
  uint8_t touchable;
  int16_t hit_flash;
  int16_t blend;
  int16_t alpha;
  double scale_pct;
  double ref_x;
  double ref_y;
  uint8_t is_boss;
  int16_t back_part_count;
  int16_t front_part_count;
  int16_t back_parts[ENEMY_MAX_BACK_PARTS];
  int16_t front_parts[ENEMY_MAX_FRONT_PARTS];
  int16_t slot;  // not reset: the record's own index once spawned
  int16_t late_slot;
  int32_t scratch_table_a[ENEMY_SCRATCH_TABLE];
  int32_t scratch_table_b[ENEMY_SCRATCH_TABLE];
  // Extra lowering of the body in px that some leg routines add (0 after reset).
  int16_t crouch;
};

struct EnemyPart {
  Enemy* owner;        // none = nullptr
  EnemyPart* parent;   // none = hangs on the owner
  double prev_x;
  double prev_y;
  double x;
  double y;
  double offset_x;
  double offset_y;
  int16_t center_dy;
  double recoil;
  int16_t hit_radius[PART_CIRCLES];
  int16_t hit_dx[PART_CIRCLES];
  int16_t hit_dy[PART_CIRCLES];
  int16_t state;
  uint8_t placed;
  int16_t list_index;
  int32_t age;
  int32_t timer;
  int32_t hp;
  int32_t max_hp;
  uint8_t hit_mark;
  int32_t kind;
  double aim_angle;
  double draw_angle;
  int16_t swing_angle;
  uint8_t foot_lifted;  // 1 while a swing leg holds its foot up; 1 -> 0 is a footstep
  int16_t lift;
  int16_t blend;
  int16_t alpha;
  double scale_pct;
  int32_t frame;
  int16_t facing;
  int32_t brightness;
  int32_t brightness_override;
  int16_t scratch_short;
  int32_t scratch_int[4];
  double scratch_real[4];
  int16_t collision_mode;
  int16_t separate_target;
  int32_t contact_damage;
  double size;
  int16_t hit_flash;
  int32_t scratch_table_a[ENEMY_SCRATCH_TABLE];
  int32_t scratch_table_b[ENEMY_SCRATCH_TABLE];
};

// ---------------------------------------------------------------------------
// Enemy bullets and shootable missiles

constexpr int ENEMY_BULLET_POOL_SIZE = 256;
constexpr int ENEMY_BULLET_HALF = 128;
constexpr int BULLET_CIRCLES = 8;
constexpr int MISSILE_POOL_SIZE = 128;
constexpr int MISSILE_CIRCLES = 4;
constexpr double NO_END_POINT = -999999.0;

enum BulletState {
  BULLET_STATE_FREE = 0,
  BULLET_STATE_NEW = 1,
  BULLET_STATE_FLYING = 2,
  BULLET_STATE_VANISHING = 3,
};

enum MissileState {
  MISSILE_STATE_FREE = 0,
  MISSILE_STATE_NEW = 1,
  MISSILE_STATE_FLYING = 2,
  MISSILE_STATE_DESTROYED = 3,
  MISSILE_STATE_REMOVE = 4,
};

// Bullet kinds: 0-15 and 19 standard, 16-18 by area, 20-25 by stage.
constexpr int BULLET_KIND_FIRST_AREA = 16;
constexpr int BULLET_KIND_FIRST_STAGE = 20;
constexpr int BULLET_KIND_ROWS = 26;
// Missile kinds: 0-3 and 5 standard, 6 area, 8-9 by stage.
constexpr int MISSILE_KIND_AREA = 6;
constexpr int MISSILE_KIND_FIRST_STAGE = 8;
constexpr int MISSILE_KIND_ROWS = 10;

struct EnemyBullet {
  int16_t slot;
  EnemyPart* owner_part;   // none = free-flying
  EnemyBullet* parent;
  double x;
  double y;
  int16_t pivot_x;
  int16_t pivot_y;
  double vx;
  double vy;
  int16_t hit_radius[BULLET_CIRCLES];
  int16_t hit_dx[BULLET_CIRCLES];
  int16_t hit_dy[BULLET_CIRCLES];
  int16_t state;
  int32_t age;
  int32_t kind;
  int16_t move_angle;
  int16_t draw_angle;
  int32_t frame;
  double speed;
  double base_speed;
  int32_t param;
  int32_t param_b;
  int32_t param_c;
  double accel;
  double limit;
  double scratch_real;
  int16_t blend;
  int16_t alpha;
  int32_t damage;
  double scale_pct;
  int16_t terrain_mode;
  uint8_t harmful;
  double size;
  double offscreen_margin;
  int16_t beam_mode;
  double beam_length;
  double anchor_dx;
  double anchor_dy;
  double end_x;
  double end_y;
  int16_t beam_picture;
  int16_t beam_half_width;
  double origin_x;
  double origin_y;
  int16_t origin_angle;
  int16_t age_steps;
  // A second kind-specific limit used by some stage bullets (0.0 after reset).
  double limit_b;
};

struct Missile {
  double x;
  double y;
  double vx;
  double vy;
  int16_t hit_radius[MISSILE_CIRCLES];
  int16_t hit_dx[MISSILE_CIRCLES];
  int16_t hit_dy[MISSILE_CIRCLES];
  int16_t state;
  int32_t age;
  int32_t hp;
  uint8_t hit_mark;
  int32_t kind;
  double angle;
  int16_t draw_angle;
  int16_t impact_angle;
  int32_t frame;
  int32_t brightness;
  double speed;
  int16_t scratch_short;
  int32_t param;
  // Kind-specific integers; stage missiles that keep a single "scratch_int"
  // use entry 0.
  int32_t scratch_int[2];
  double scratch_real[4];
  uint8_t hits_terrain;
  int16_t collision_mode;
  int32_t contact_damage;
  double size;
  double offscreen_margin;
  int16_t hit_flash;
  // Phase and frame counter of the stage missiles (0 after reset).
  int16_t phase;
  int32_t counter;
};

// ---------------------------------------------------------------------------
// Visual effects (data only here; the handlers live with the effect system)

constexpr int EFFECT_POOL_SIZE = 768;
constexpr int EFFECT_KIND_COUNT = 36;

enum EffectState { EFFECT_STATE_FREE = 0, EFFECT_STATE_NEW = 1, EFFECT_STATE_ACTIVE = 2 };

enum EffectLayer {
  EFFECT_LAYER_BACK = 0,    // slots 0..255
  EFFECT_LAYER_MIDDLE = 1,  // slots 256..599
  EFFECT_LAYER_FRONT = 2,   // slots 600..767
};
constexpr int EFFECT_LAYER_FIRST[3] = {0, 256, 600};
constexpr int EFFECT_LAYER_END[3] = {256, 600, 768};

struct Effect {
  int32_t state;
  int32_t age;
  int32_t kind;
  int16_t frame;
  int16_t phase;
  int16_t wall_bounced;
  double aux;
  int16_t draw_angle;
  int16_t direction;
  double x;
  double y;
  double speed;
  double vx;
  double vy;
  int16_t blend;
  int16_t alpha;
  double scale;
  double speed_decay;
  uint8_t burst;
  int16_t draw_margin;
  int16_t keep_margin;
};

// ---------------------------------------------------------------------------
// Pickups (data only here)

constexpr int ITEM_POOL_SIZE = 64;

enum ItemState { ITEM_STATE_FREE = 0, ITEM_STATE_NEW = 1, ITEM_STATE_ACTIVE = 2 };

enum ItemPhase {
  ITEM_PHASE_APPEARING = -1,
  ITEM_PHASE_FLOATING = 0,
  ITEM_PHASE_VANISHING = 1,
  ITEM_PHASE_ATTRACTED = 2,
};

struct Item {
  int32_t state;
  int32_t age;
  int32_t kind;
  int32_t frame;
  double x;
  double y;
  double base_y;
  double scale_pct;
  int16_t touch_radius;
  int16_t phase;
  int16_t cull_w;
  int16_t cull_h;
  Enemy* holder;  // the device that placed it, or none
  uint8_t held;
  int16_t attract_angle;
  double attract_speed;
};

// Reset values (the records' reset columns).
void ResetEnemy(Enemy* e);  // keeps Enemy.slot
void ResetEnemyPart(EnemyPart* p);
void ResetEnemyBullet(EnemyBullet* b);
void ResetMissile(Missile* m);

// (age + 1) % AGE_WRAP, for every pooled frame counter.
inline int32_t NextAge(int32_t age) { return (int32_t)(((int64_t)age + 1) % AGE_WRAP); }
