// The player character's record and the pool of player shots.
#pragma once

// Player.air_state
enum PlayerAirState : short {
  AIR_GROUNDED = 0,  // standing on something
  AIR_RISING = 1,    // after a jump, or feet leaving the ground going up
  AIR_FALLING = 3,   // falling, boosting, dead (2 is never set; gravity treats it like 1)
};

// Player.facing: derived from Player.turn (Facing, shared with the enemies).
#include "world/facing.h"

struct Player {
  short cull_size;            // 32: margin of the on-screen test before drawing
  short hit_radius[3];        // body hit circles: 9, 9, 9
  short hit_offset_x[3];      // 0, 0, 0
  short hit_offset_y[3];      // 21 legs, 3 chest, -14 head (the aim point of enemies)
  short box_half_width;       // 6
  short box_up;               // 24 above y (0 once dead)
  short box_down;             // 32 below y: the feet (0 once dead)
  double prev_x, prev_y;      // position at the start of the frame
  double x, y;                // centre of the body
  double vx, vy;
  double speed_factor;        // horizontal move factor from the terrain walker
  short air_state;            // PlayerAirState
  char boosting;
  short boost_angle_adjust;
  short boost_fail_cooldown;
  double boost_vx, boost_vy;
  short riding_enemy;         // slot of the ridden solid enemy, -1 none
  short crouch;               // -4 standing .. 16 crouched
  short death_counter;        // 0 alive, 1 at death, +1 per frame
  short invincible_frames;
  short aim;                  // 0..1023
  short aim_limit_down;       // -1 or an angle
  short aim_limit_up;         // -1 or an angle
  short aim_limit_frames;
  short corpse_angle;
  unsigned short ground_angle;
  int anim_timer;
  char draw_behind_enemies;
  short weapon_popup;         // weapon * 1000 + frames left
  short weapon_ready_frames[6];  // weapons 2..7
  short ammo_flash[6];           // weapons 2..7
  short hp_flash;
  short facing;               // Facing
  short turn;                 // 0..15
  double recoil;
  short selected_weapon;
  double weapon_switch;       // 0..32
  short fire_cooldown;
  short fire_request_frames;
  double muzzle_x, muzzle_y;  // arm pivot in the world
  char muzzle_clear;
  short drill_frames, drill_aim;
  short lightning_frames, lightning_aim;
  short anim_frame;           // body picture 0..26
  short jet_frame;            // 0..8, -1 none
  double knockback_speed;
  double knockback_vy;
  short knockback_angle;
  char hurt;
};

extern Player g_player;

// y of body hit circle i (0 legs, 1 chest, 2 head), shifted by the crouch.
double GetPlayerHitPointY(int i);

// ---------------------------------------------------------------------------
// Player shots

constexpr int PLAYER_SHOT_SLOTS = 194;
constexpr int PLAYER_SHOT_DASH_SLOT = 193;
constexpr int PLAYER_SHOT_CIRCLES = 8;

enum ShotGroup {
  SHOT_GROUP_DRILL = 0,   // slot 0
  SHOT_GROUP_FIRED = 1,   // slots 1-96
  SHOT_GROUP_BLAST = 2,   // slots 97-193
};

enum ShotState {
  SHOT_STATE_FREE = 0,
  SHOT_STATE_NEW = 1,
  SHOT_STATE_ACTIVE = 2,
  SHOT_STATE_ENDING = 3,  // the rocket uses 4 for its own ending
};

enum ShotPierceMode {
  SHOT_PIERCE_THROUGH = 0,
  SHOT_PIERCE_SPEND = 1,
  SHOT_PIERCE_STOP = 2,
};

enum ShotKind {
  SHOT_KIND_BULLET = 0,
  SHOT_KIND_DRILL = 1,
  SHOT_KIND_BLAST = 2,
  SHOT_KIND_DASH = 3,
  SHOT_KIND_PELLET = 4,
  SHOT_KIND_LIGHTNING = 5,
  SHOT_KIND_LIGHTNING_SEGMENT = 6,
  SHOT_KIND_ROCKET = 7,
  SHOT_KIND_DISRUPTER = 8,
  SHOT_KIND_DISRUPTER_TRAIL = 9,
  SHOT_KIND_NONE = 10,
  SHOT_KIND_HOMING = 11,
  SHOT_KIND_SUB = 12,
  SHOT_KIND_DASH_BURST = 13,
};

// Parallel arrays, one entry per slot.
struct PlayerShots {
  int state[PLAYER_SHOT_SLOTS];          // ShotState
  int pending_state[PLAYER_SHOT_SLOTS];  // 3: a hit asked the shot to end
  int kind[PLAYER_SHOT_SLOTS];           // ShotKind
  short level[PLAYER_SHOT_SLOTS];
  short sprite_variant[PLAYER_SHOT_SLOTS];
  double x[PLAYER_SHOT_SLOTS], y[PLAYER_SHOT_SLOTS];
  short direction[PLAYER_SHOT_SLOTS];    // movement angle
  short angle[PLAYER_SHOT_SLOTS];        // drawing angle, rotation of the circles
  int power[PLAYER_SHOT_SLOTS];
  double speed[PLAYER_SHOT_SLOTS];
  double vx[PLAYER_SHOT_SLOTS], vy[PLAYER_SHOT_SLOTS];
  short hit_radius[PLAYER_SHOT_SLOTS][PLAYER_SHOT_CIRCLES];   // list ends at the first radius <= 0
  double hit_along[PLAYER_SHOT_SLOTS][PLAYER_SHOT_CIRCLES];
  short hit_across[PLAYER_SHOT_SLOTS][PLAYER_SHOT_CIRCLES];
  double cull_margin[PLAYER_SHOT_SLOTS];  // < 0: never tested
  double size[PLAYER_SHOT_SLOTS];
  int age[PLAYER_SHOT_SLOTS];
  int anim_frame[PLAYER_SHOT_SLOTS];      // < 0: no body picture
  short blend[PLAYER_SHOT_SLOTS];         // DrawBlend: 0 normal, 1 add, 2 translucent
  short alpha[PLAYER_SHOT_SLOTS];
  double scale[PLAYER_SHOT_SLOTS];        // percent
  short pivot_x[PLAYER_SHOT_SLOTS], pivot_y[PLAYER_SHOT_SLOTS];
  short flash_pivot_x[PLAYER_SHOT_SLOTS], flash_pivot_y[PLAYER_SHOT_SLOTS];
  short param[PLAYER_SHOT_SLOTS];
  short counter[PLAYER_SHOT_SLOTS];
  double param_real[PLAYER_SHOT_SLOTS];
  double real_a[PLAYER_SHOT_SLOTS], real_b[PLAYER_SHOT_SLOTS], real_c[PLAYER_SHOT_SLOTS];
  char can_hit[PLAYER_SHOT_SLOTS];
  char muzzle_clear[PLAYER_SHOT_SLOTS];
  double spawn_x[PLAYER_SHOT_SLOTS], spawn_y[PLAYER_SHOT_SLOTS];
  short aim_offset[PLAYER_SHOT_SLOTS];
  short flash_frame[PLAYER_SHOT_SLOTS];
  char ending_started[PLAYER_SHOT_SLOTS];
  short attached[PLAYER_SHOT_SLOTS];      // > 0: kept at the player; also the beam's half width
  char beam[PLAYER_SHOT_SLOTS];
  double beam_length[PLAYER_SHOT_SLOTS];
  double beam_end_x[PLAYER_SHOT_SLOTS], beam_end_y[PLAYER_SHOT_SLOTS];  // -999999 none
  short parent[PLAYER_SHOT_SLOTS];        // -1 none
  short hit_point_state[PLAYER_SHOT_SLOTS];  // 0 off, 1 looking, 2 point stored
  double hit_point_x[PLAYER_SHOT_SLOTS], hit_point_y[PLAYER_SHOT_SLOTS];
  short pierce_mode[PLAYER_SHOT_SLOTS];   // ShotPierceMode
  short group_end[3];                     // one past the last used slot of each group
};

extern PlayerShots g_player_shots;

constexpr double SHOT_BEAM_END_NONE = -999999.0;

// Every field 0 except: radii -1, scale 100, pierce stop, can_hit 1,
// muzzle_clear 1, beam end none, parent -1. Slots outside 0..193 are ignored.
void ResetPlayerShot(int slot);
// All 194 slots, and the group ends back to 0, 1, 97.
void ResetPlayerShots();
