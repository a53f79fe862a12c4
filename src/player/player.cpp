// The player's frame: walking, crouching, jumping, the boost and the rolling
// dash, turning, knock-back, room bounds, terrain, hazards, animation; the
// aim, the damage step and death; the drawing of the figure.
#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "world/effects.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/collision.h"
#include "world/movement.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/terrain.h"
#include "world/rooms.h"

namespace {

// Negative because y grows downward: gravity pulls vy toward a positive value, and the bottom room
// bound is tested with ny >= limit_bottom + 24.
constexpr double kJumpSpeed = -5.0;
// Replaces PLAYER_F64 as the boost speed while a dash runs, and is the vertical kick of a dash
// started at full energy.
constexpr double kDashSpeed = 8.0;
// Handed to MoveOnTerrain as its last argument.
constexpr double kStepLimit = 3.6;
// Energy taken on the press frame of a boost; with rolling and a running dash it is 1 instead.
// Example: energy 14 without rolling cannot start a boost.
constexpr int kBoostStartCost = 15;

// Each call restarts the shake at frame 0 with 16 frames, so a second hit restarts the shake
// rather than lengthening it.
void ShakeScreen() {
  g_camera.shake_on = 1;
  g_camera.shake_frames = 0;
  g_camera.shake_duration = 16;
}

// The weapon rule of the damage step: the bonus ends and an owned weapon
// with a capacity loses charge; at 0 or below it drops to minus half.
void DrainCurrentWeapon(int damage) {
  Progress& g = g_progress;
  const int w = g.weapon;
  // An out-of-range weapon index returns before any per-weapon array is indexed.
  if (w < 0 || w >= WEAPON_COUNT) return;
  g.weapon_bonus_frames[w] = 0;
  const int capacity = GetWeaponCapacity(w);
  if (g.weapon_level[w] >= 0 && capacity > 0) {
    int charge = g.weapon_charge[w] - damage;
    // Example: capacity 40, charge 10, damage 120 gives -110, so charge becomes -20.
    if (charge <= 0) charge = -(capacity / 2);
    g.weapon_charge[w] = (short)charge;
  }
}

// The end of a hit that is not the plain damage step: hit points and weapon
// already taken, now death or the invincible frames.
void FinishHit() {
  if (g_progress.hp <= 0)
    KillPlayer();
  else
    g_player.invincible_frames = 128;
  // -1 hides the jet flame, which DrawPlayer draws only for jet_frame 0..8.
  g_player.jet_frame = -1;
}

// Point 32 units behind the player along the aim, where the boost puff effects appear; the Y
// version also adds the crouch.
double BehindAimX() { return RotateOffsetX(g_player.x, -32, 0, g_player.aim); }
double BehindAimY() { return RotateOffsetY(g_player.y + g_player.crouch, -32, 0, g_player.aim); }

// Nonzero only when effect volume is on and the sound is loaded.
int SoundUsable(int id) { return g_settings.se_volume != 0 && IsSoundLoaded(id); }

// Facing is (turn - 4) / 2 clamped to 0..3, so turns 0..5 give 0 (left), 6..7 give 1, 8..9 give 2,
// and 10..15 give 3 (right); 1 and 2 are the mid-turn facings.
void SetTurn(short turn) {
  Player& p = g_player;
  p.turn = turn;
  int f = (turn - 4) / 2;
  if (f < 0) f = 0;
  if (f > 3) f = 3;
  p.facing = (short)f;
}

// The timer restarts at 1, so the tick tests in Animate do not fire on the very next frame.
void Restart(short frame) {
  g_player.anim_frame = frame;
  g_player.anim_timer = 1;
}

// Picks the body picture. While dead, it holds 21 until the timer reaches 4 and then uses 22 with
// the corpse lying along the ground. The timer only advances while grounded with no knock-back, so
// a corpse in the air stays on 21. The early return also skips the timer step at the end.
void Animate(bool hurt_at_move, double walk_speed) {
  Player& p = g_player;
  if (p.death_counter != 0) {
    if (p.anim_frame < 21 || p.anim_frame > 22) Restart(21);
    if (p.air_state == AIR_GROUNDED && p.knockback_speed <= 0.0) ++p.anim_timer;
    if (p.anim_timer >= 4) {
      p.anim_frame = 22;
      p.corpse_angle = (short)p.ground_angle;
    } else if (p.anim_frame == 22) {
      p.corpse_angle = (short)p.ground_angle;
    }
    return;
  }
  // Read before any Restart, so the tick tests below use the old timer value.
  const int tick = p.anim_timer;
  if (hurt_at_move) {
    p.anim_frame = 20;
  } else if (p.facing % 3 != 0) {
    p.anim_frame = 3;
  } else if (p.air_state != AIR_GROUNDED) {
    // A boost aimed straight left or right without up held shows 18, then 19 once the timer passes
    // 4.
    if (p.boosting == 1 && (p.aim == 0 || p.aim == 512) && GetGameButtonHold(CONTROL_UP) <= 0) {
      if (p.anim_frame < 18 || p.anim_frame > 19)
        Restart(18);
      else if (p.anim_timer > 4)
        p.anim_frame = 19;
    } else if (p.anim_frame < 23 || p.anim_frame > 26) {
      // Airborne frames are 23..26. While falling they step forward every 4 ticks up to 26; while
      // rising they settle toward 24.
      Restart(23);
    } else if (p.vy > 0) {
      if (tick % 4 == 0 && p.anim_frame < 26) ++p.anim_frame;
    } else if (tick % 4 == 0) {
      if (p.anim_frame < 24)
        ++p.anim_frame;
      else if (p.anim_frame > 24)
        --p.anim_frame;
    }
  } else if (std::fabs(p.vx) >= 1.0) {
    const double speed = std::fabs(p.vx);
    // Running well above walk speed, for example after a boost, uses the dash pictures: above 1.5
    // times walk speed shows 19, above 1.25 times shows 18.
    if (speed > 1.5 * walk_speed) {
      p.anim_frame = 19;
    } else if (speed > 1.25 * walk_speed) {
      p.anim_frame = 18;
    } else if (p.anim_frame < 4 || p.anim_frame > 15) {
      Restart(4);
    } else {
      // an upgrade level from outside the valid range must not make this 0
      int upgrade = g_progress.upgrade_level;
      if (upgrade < 0) upgrade = 0;
      if (upgrade > 5) upgrade = 5;
      // Example: upgrade 0 gives 4 ticks per walk frame, 3 gives 3, and 5 gives 2, so higher
      // upgrades animate faster.
      int divisor = (5 - upgrade) / 2 + 2;
      if (divisor < 1) divisor = 1;
      if (tick % divisor == 0) {
        // Facing 0..1 is left. Moving the way the player faces steps through 4..15 forward; moving
        // backward plays the cycle in reverse.
        const bool forward = (p.vx < 0 && p.facing <= 1) || (p.vx > 0 && p.facing >= 2);
        if (forward)
          p.anim_frame = p.anim_frame >= 15 ? 4 : (short)(p.anim_frame + 1);
        else
          p.anim_frame = p.anim_frame <= 4 ? 15 : (short)(p.anim_frame - 1);
      }
    }
  } else if (p.crouch > 0) {
    // Frame 16 shows while the crouch is still lowering, and 17 once it reaches 16.
    p.anim_frame = p.crouch < 16 ? 16 : 17;
  } else if (p.anim_frame < 0 || p.anim_frame > 3) {
    Restart(0);
  } else if (tick % 8 == 0) {
    // Standing idle cycles 0..3, advancing every 8 ticks.
    p.anim_frame = p.anim_frame >= 3 ? 0 : (short)(p.anim_frame + 1);
  }
  // The sum is widened to long long so the +1 cannot overflow before the wrap.
  p.anim_timer = (int)(((long long)p.anim_timer + 1) % AGE_WRAP);
}

}  // namespace

// Restores the box sizes that KillPlayer zeroed and stands the player up with crouch -4. An aim of
// 0 faces right with turn 15; any other aim faces left with turn 0.
void ResetPlayer(int16_t a) {
  Player& p = g_player;
  p.riding_enemy = -1;
  p.prev_x = p.prev_y = p.x = p.y = p.vx = p.vy = 0.0;
  p.boost_vx = p.boost_vy = 0.0;
  p.muzzle_x = p.muzzle_y = 0.0;
  p.knockback_speed = p.knockback_vy = 0.0;
  p.speed_factor = 1.0;
  p.aim_limit_down = p.aim_limit_up = -1;
  p.aim_limit_frames = 0;
  p.boost_angle_adjust = 0;
  p.boost_fail_cooldown = 0;
  p.corpse_angle = 0;
  p.ground_angle = 0;
  p.weapon_popup = 0;
  p.recoil = 0.0;
  p.weapon_switch = 0.0;
  for (int i = 0; i < 6; ++i) {
    p.weapon_ready_frames[i] = 0;
    p.ammo_flash[i] = 0;
  }
  p.hp_flash = 0;
  p.air_state = AIR_GROUNDED;
  p.invincible_frames = 0;
  p.boosting = 0;
  p.death_counter = 0;
  p.anim_timer = 0;
  p.anim_frame = 0;
  p.knockback_angle = 0;
  p.hurt = 0;
  p.fire_cooldown = 0;
  p.fire_request_frames = 0;
  p.drill_frames = p.lightning_frames = 0;
  p.box_half_width = 6;
  p.box_up = 24;
  p.box_down = 32;
  p.crouch = -4;
  p.aim = p.drill_aim = p.lightning_aim = a;
  p.draw_behind_enemies = 0;
  if (a == 0) {
    p.facing = FACING_RIGHT;
    p.turn = 15;
  } else {
    p.facing = FACING_LEFT;
    p.turn = 0;
  }
  p.selected_weapon = g_progress.weapon;
  p.muzzle_clear = 1;
  p.jet_frame = -1;
}

void UpdatePlayer() {
  Player& p = g_player;
  Progress& g = g_progress;
  // Facing at the start of the frame, used by the knock-back, which snaps to that side.
  const short f0 = p.facing;

  if (p.invincible_frames > 0) --p.invincible_frames;
  // weapon_popup holds weapon * 1000 + frames. Only the frame part counts down, and when it
  // reaches 0 the whole value clears. Example: 3002 becomes 3001, then 3000, then 0.
  if (p.weapon_popup % 1000 > 0)
    --p.weapon_popup;
  else
    p.weapon_popup = 0;
  // Once KillPlayer sets the counter to 1, it grows by 1 per frame.
  if (p.death_counter != 0) ++p.death_counter;
  UpdateDangerLevel();

  p.prev_x = p.x;
  p.prev_y = p.y;
  if (g_fade_alpha < 128) UpdateAim();

  // The warning fades in by 16 per frame toward 192 while energy is below 15, the boost start
  // cost, and fades out otherwise.
  g_energy_warning = (int16_t)ApproachInt(16, g_energy_warning, g.energy < 15 ? 192 : 0);
  p.boost_fail_cooldown = (short)ApproachInt(1, p.boost_fail_cooldown, 0);
  p.aim_limit_frames = (short)ApproachInt(1, p.aim_limit_frames, 0);

  // Walk speed grows with the upgrade level; it is computed again at the end of the frame before
  // Animate.
  double walk_speed = PLAYER_F24 + PLAYER_F04 * g.upgrade_level;
  const bool dash = IsDashRunning();

  if (p.death_counter == 0 && g_fade_alpha < 128) {
    // the walk-out through a side exit
    if (g_stage_exit == 1 && (g_exit_direction == 0 || g_exit_direction == 512)) {
      // Walking out of a side exit: scripted input holds right for exit direction 0 and left for
      // 512.
      g_input_mode = INPUT_MODE_SCRIPTED;
      if (g_exit_direction == 0)
        g_scripted_buttons[CONTROL_RIGHT] = 999;
      else
        g_scripted_buttons[CONTROL_LEFT] = 999;
    }
    for (int w = 0; w < WEAPON_COUNT; ++w)
      if (g.weapon_bonus_frames[w] > 0) --g.weapon_bonus_frames[w];
    RecoverEnergy();

    // Boost. The steps fall through like the labels a..d of the rule.
    enum { kGoOn, kA, kB, kC, kD } step = kA;
    const int r = GetGameButtonHold(CONTROL_ROCKET);
    int e = g.energy;
    if (r == 1 && p.hurt == 0) {
      // Measured before the cost is paid; only a start at full energy with rolling fires the dash
      // shot.
      const bool full = e == g.max_energy;
      const int cost = (g.has_rolling == 1 && dash) ? 1 : kBoostStartCost;
      if (e >= cost) {
        e -= cost;
        g.energy = (short)e;
        g.energy_delay = 70;
        p.boosting = 1;
        p.air_state = AIR_FALLING;
        p.vy = SinAt(p.aim) * PLAYER_F64;
        if (g.has_rolling == 1) {
          if (full) {
            // The dash slot is cleared before the shot is spawned into it.
            g_player_shots.state[PLAYER_SHOT_DASH_SLOT] = 0;
            g_player_shots.power[PLAYER_SHOT_DASH_SLOT] = 0;
            SpawnPlayerShot(PLAYER_SHOT_DASH_SLOT, 0, SHOT_KIND_DASH, 0, p.x, p.y, 0, 1.0);
            p.vy = SinAt(p.aim) * kDashSpeed;
          }
          step = kB;
        } else {
          step = kD;
        }
      } else {
        // The failure sound and puff repeat at most every 4 frames while the button is tapped.
        if (p.boost_fail_cooldown == 0) {
          p.boost_fail_cooldown = 4;
          RequestSound(SE_BOOST_FAIL);
          SpawnEffect(BehindAimX(), BehindAimY(), p.aim, 0.0, 1.0, EFFECT_LAYER_BACK,
                      EFFECT_DOUBLE_JUMP, 6);
        }
        step = kA;
      }
    }
    if (step == kA) {
      if (p.boosting == 1)
        step = g.has_rolling == 1 ? kB : kC;
      else
        step = kGoOn;
    }
    if (step == kB) {
      if (dash) p.invincible_frames = 2;
      step = kC;
    }
    if (step == kC) {
      if (p.hurt == 1) {
        p.boosting = 0;
        step = kGoOn;
      } else {
        step = kD;
      }
    }
    if (step == kD) {
      // Holding the rocket button, or a running dash, keeps the boost alive at 1 energy per frame;
      // otherwise the boost ends.
      if ((r > 0 || dash) && e >= 1) {
        g.energy = (short)(e - 1);
        g.energy_delay = 70;
      } else {
        p.boosting = 0;
      }
    }

    // Jump
    if (GetGameButtonHold(CONTROL_JUMP) == 1 && p.air_state == AIR_GROUNDED) {
      p.air_state = AIR_RISING;
      RequestSound(SE_JUMP);
      p.boosting = 0;
      p.vy = kJumpSpeed;
    }

    // Crouch
    const bool left = GetGameButtonHold(CONTROL_LEFT) > 0;
    const bool right = GetGameButtonHold(CONTROL_RIGHT) > 0;
    // Crouching needs a straight facing, the ground and down held; holding a side raises it again.
    // At 4 per step it takes 4 frames from -4 to 16.
    if (p.facing % 3 == 0 && p.air_state == AIR_GROUNDED && GetGameButtonHold(CONTROL_DOWN) > 0)
      p.crouch = (short)ApproachInt(4, p.crouch, (left || right) ? -4 : 16);
    else
      p.crouch = (short)ApproachInt(4, p.crouch, -4);

    // Target speed
    const bool turning = p.facing % 3 != 0;
    const bool airborne = p.air_state != AIR_GROUNDED;
    // Turning, being airborne or being hurt stands the player up at once.
    if (turning || airborne || p.hurt) p.crouch = -4;
    double target;
    // A crouched player stops horizontally at once, not by deceleration.
    if (!airborne && !turning && !p.hurt && p.crouch > 0) {
      target = 0.0;
      p.vx = 0.0;
    } else if (p.boosting) {
      target = 0.0;
    } else if (left) {
      target = -walk_speed;
    } else if (right) {
      target = walk_speed;
    } else {
      target = 0.0;
    }

    // Turning
    if (left)
      SetTurn(p.turn > 8 ? 8 : (short)(p.turn > 0 ? p.turn - 1 : 0));
    else if (right)
      SetTurn(p.turn <= 6 ? 7 : (short)(p.turn < 15 ? p.turn + 1 : 15));
    else if (p.turn > 7)
      SetTurn((short)(p.turn < 15 ? p.turn + 1 : 15));
    else
      SetTurn((short)(p.turn > 0 ? p.turn - 1 : 0));

    if (p.boosting) {
      // The adjustment comes from the previous frame's terrain contact.
      const short a = WrapAngle((short)(p.aim + p.boost_angle_adjust));
      const double speed = dash ? kDashSpeed : PLAYER_F64;
      p.boost_vx = speed * CosAt(a);
      p.boost_vy = speed * SinAt(a);
      const double fast_step = dash ? PLAYER_F16 : PLAYER_F08;
      // Each velocity component moves toward the boost velocity by 1 while slow, and by the faster
      // step once above 1.
      p.vx = Approach(p.vx, std::fabs(p.vx) < 1.0 ? 1.0 : fast_step, p.boost_vx);
      p.vy = Approach(p.vy, std::fabs(p.vy) < 1.0 ? 1.0 : fast_step, p.boost_vy);
      // Energy drops 1 per boosting frame, so a puff appears about every 5 frames.
      if (g.energy % 5 == 0)
        SpawnEffect(BehindAimX(), BehindAimY(), p.aim, 0.0, 1.0, EFFECT_LAYER_BACK,
                    EFFECT_DOUBLE_JUMP, 0);
      // While boosting, the flame loops over frames 3..6, advancing every other frame. Afterwards
      // it runs on to 8 and then hides at -1.
      if (g_frame_count % 2 == 0) {
        ++p.jet_frame;
        if (p.jet_frame > 6) p.jet_frame = 3;
      }
    } else {
      // Ground acceleration is walk_speed / PLAYER_F32 up to walk speed. In the air, or above walk
      // speed, it is the gentler walk_speed / PLAYER_F128.
      if (p.air_state == AIR_GROUNDED && std::fabs(p.vx) <= walk_speed)
        p.vx = Approach(p.vx, walk_speed / PLAYER_F32, target);
      else
        p.vx = Approach(p.vx, walk_speed / PLAYER_F128, target);
      // On the ground, vy follows the slope so the terrain walker receives a move along the
      // surface.
      if (p.air_state == AIR_GROUNDED) p.vy = p.vx != 0.0 ? p.vx * SinAt(p.ground_angle) : 0.0;
      if (p.jet_frame >= 0 && g_frame_count % 2 == 0) {
        ++p.jet_frame;
        if (p.jet_frame > 8) p.jet_frame = -1;
      }
    }
  }

  // Tentative position and knock-back
  double nx = p.x + p.vx * p.speed_factor;
  double ny = p.y + p.vy;
  // Captured before the knock-back can clear hurt, so Animate still shows the hurt frame on the
  // frame the knock-back ends.
  const bool hurt_at_move = p.hurt != 0;
  if (p.knockback_speed > 0.0) {
    // Knock-back decays by 0.16 per frame, and twice as fast during a dash.
    p.knockback_speed = Approach(p.knockback_speed, 0.16, 0.0);
    if (dash) p.knockback_speed = Approach(p.knockback_speed, 0.16, 0.0);
    const double kcos = CosAt(p.knockback_angle);
    // A hurt knock-back replaces the player's own movement and turns the player fully to the
    // start-of-frame side. When it ends, the falling speed carries over to vy and hurt clears.
    if (hurt_at_move) {
      nx = p.x + p.knockback_speed * kcos * p.speed_factor;
      ny = p.y + p.knockback_vy;
      SetTurn(f0 <= 1 ? 0 : 15);
      p.vx = p.vy = 0.0;
      p.knockback_vy = Approach(p.knockback_vy, PLAYER_F018, PLAYER_F64);
      if (p.knockback_speed <= 0.0) {
        p.vy = p.knockback_vy;
        p.hurt = 0;
      }
    } else {
      // Without hurt, the knock-back adds to the player's own movement; while boosting, its
      // vertical part follows the knock-back angle instead of gravity.
      nx += p.knockback_speed * kcos * p.speed_factor;
      if (p.boosting) {
        const double down = p.knockback_speed * SinAt(p.knockback_angle);
        ny += down;
        p.knockback_vy = down;
      } else {
        ny += p.knockback_vy;
        p.knockback_vy = Approach(p.knockback_vy, PLAYER_F018, PLAYER_F64);
      }
    }
  }

  // Room bounds
  if (p.death_counter == 0) {
    // Bounds apply only under pad input, so a scripted exit walk can leave the room. The 6-unit
    // margin matches box_half_width. Falling 24 below the bottom is a quiet, forced hit of max_hp,
    // but the else-if tests it only away from the side edges.
    if (g_input_mode == INPUT_MODE_PAD) {
      if (nx <= g_camera.limit_left + 6)
        nx = g_camera.limit_left + 6;
      else if (nx >= g_camera.limit_right - 6)
        nx = g_camera.limit_right - 6;
      else if (ny >= g_camera.limit_bottom + 24)
        DamagePlayer(1, g.max_hp, 1);
    }
    // whatever the input mode, but only while alive: a dead player's camera
    // keeps the look-ahead it had
    UpdateCameraLookAhead();
  }

  // Terrain
  if (g_input_mode != INPUT_MODE_LOCKED) {
    // Cleared each frame, so a bend lasts only while contact lasts.
    p.boost_angle_adjust = 0;
    uint8_t airborne = p.air_state > 0 ? 1 : 0;
    uint8_t ceiling_free = 1;
    short wall = 0;
    double push = 0.0;
    const uint8_t crushed =
        MoveOnTerrain(&p.ground_angle, &p.speed_factor, &p.x, &p.y, &airborne, &ceiling_free,
                      p.box_half_width, p.box_up, p.box_down, &p.riding_enemy, &wall, &p.vx,
                      &p.vy, 1, &push, nx, ny, kStepLimit);
    // A crush is a forced hit of max_hp plus a knock-back at 768, the angle UpdateAim uses for up.
    if (crushed == 1 && p.death_counter == 0) {
      DamagePlayer(0, g.max_hp, 1);
      KnockBackPlayer(768, 1, 0);
      airborne = 1;
    }

    // the boost bends along the surface met (used by the next frame's boost)
    const short aim = p.aim;
    // With aims 0 right, 256 down, 512 left and 768 up: a negative push bends near-horizontal aims
    // toward 128 or 384, and a positive push or a wall bends them toward 896 or 640.
    if (push < 0) {
      if (aim < 128)
        p.boost_angle_adjust = SubtractAngles(128, aim);
      else if (aim >= 385 && aim <= 512)
        p.boost_angle_adjust = SubtractAngles(384, aim);
    } else if (push > 0 || wall != 0) {
      if (aim == 0 || aim > 896)
        p.boost_angle_adjust = SubtractAngles(896, aim);
      else if (aim >= 512 && aim <= 639)
        p.boost_angle_adjust = SubtractAngles(640, aim);
    }

    // aim limits along the floor or ceiling while boosting
    if (p.aim_limit_frames == 0) p.aim_limit_down = p.aim_limit_up = -1;
    if (p.boosting) {
      // side is 0 facing right and 512 facing left, so the limit is the surface angle on the
      // facing side. Above the room top by 64, the upward limit is plain horizontal.
      const short side = p.facing > 1 ? 0 : 512;
      if (!airborne) {
        p.aim_limit_down = WrapAngle((short)(p.ground_angle + side));
        p.aim_limit_frames = 8;
      } else if (ceiling_free == 0) {
        p.aim_limit_up = WrapAngle((short)(p.ground_angle + side));
        p.aim_limit_frames = 8;
      } else if (p.y < g_camera.limit_top - 64) {
        p.aim_limit_up = side;
        p.aim_limit_frames = 8;
      }
    } else {
      p.aim_limit_frames = 0;
    }

    // air state and gravity
    if (airborne) {
      // On leaving the ground, vy picks rising or falling. A dead player in the air is knocked
      // upward every frame.
      if (p.air_state == AIR_GROUNDED) p.air_state = p.vy > 0 ? AIR_FALLING : AIR_RISING;
      if (p.death_counter != 0) KnockBackPlayer(768, 1, 0);
      if (!p.boosting) {
        // Gravity slows a rise to 0 by PLAYER_F018 per frame, then switches to falling, which
        // speeds toward PLAYER_F64. A boost suspends gravity.
        if ((p.air_state == AIR_RISING || p.air_state == 2) && p.vy <= 0) {
          p.vy = Approach(p.vy, PLAYER_F018, 0.0);
          if (p.vy == 0.0) p.air_state = AIR_FALLING;
        } else if (p.air_state == AIR_FALLING) {
          p.vy = Approach(p.vy, PLAYER_F018, PLAYER_F64);
        }
      }
    } else if (!p.boosting) {
      // A boosting player touching the ground keeps its air state.
      p.air_state = AIR_GROUNDED;
    }

    // hazards
    if (p.invincible_frames == 0) {
      // A result of 0 or more is the push angle of a hazard inside a 6-by-32 box.
      const int push_angle = FindHazardInBox(24, 1, p.x, p.y, 6, 32);
      if (push_angle >= 0) {
        if (p.death_counter == 0) {
          p.hurt = 1;
          if (p.knockback_speed <= 0.0) KnockBackPlayer(768, 1, 0);
          RequestSound(SE_DAMAGE);
          ShakeScreen();
          // Hazards take 120 hp directly rather than through DamagePlayer, so its d < 2 check does
          // not apply; a dead player is still pushed.
          g.hp = (short)(g.hp - 120);
          DrainCurrentWeapon(120);
          FinishHit();
        }
        KnockBackPlayer(push_angle, 1, 1);
      }
    }
    // Computed after the terrain walker has settled the final position.
    UpdateMuzzle();
  }

  // the boost's looping sound bypasses the request queue
  if (SoundUsable(SE_BOOST)) {
    const int h = g_sounds.effects[SE_BOOST];
    // The loop is started on the first boosting frame and stopped once boosting ends, based on
    // whether it is playing.
    const int playing = IsSoundPlaybackActive(h) == 1;
    if (!p.boosting && playing)
      StopSoundPlayback(h);
    else if (p.boosting && !playing)
      StartSoundPlayback(h, 3, 1);
  }

  UpdateWeaponFire();
  walk_speed = PLAYER_F24 + PLAYER_F04 * g.upgrade_level;
  Animate(hurt_at_move, walk_speed);
}

// Builds a target angle t and turns the current aim c toward it. Facing 0 is left and 3 is right.
void UpdateAim() {
  Player& p = g_player;
  if (g_input_mode == INPUT_MODE_LOCKED) return;
  int t;
  int c = p.aim;
  bool mirror_target = true;
  if (p.crouch != -4) {
    // While crouching or rising from a crouch, the aim points straight to the facing side.
    t = p.facing == 0 ? 512 : 0;
  } else if (p.hurt || p.death_counter != 0) {
    if (p.facing == 0) {
      // Hurt or dead, the aim drifts slightly upward to the facing side (576 or 960), and these
      // targets are exempt from mirroring.
      t = 576;
      mirror_target = false;
    } else if (p.facing == 3) {
      t = 960;
      mirror_target = false;
    } else {
      t = c;
    }
  } else {
    const bool l = GetGameButtonHold(CONTROL_LEFT) > 0;
    const bool r = GetGameButtonHold(CONTROL_RIGHT) > 0;
    const bool u = GetGameButtonHold(CONTROL_UP) > 0;
    const bool d = GetGameButtonHold(CONTROL_DOWN) > 0;
    if (l) {
      t = u ? 640 : d ? 384 : 512;
    } else if (r) {
      t = u ? 896 : d ? 128 : 0;
    } else if (u) {
      t = 768;
      // Straight down is nudged off 256, so the turn to up goes round on the facing side.
      if (c == 256) c = p.facing == 0 ? 257 : 255;
    } else if (d) {
      t = 256;
      if (c == 768) c = p.facing != 0 ? 769 : 767;
    } else {
      t = c;
    }
    // On the ground, holding only down aims forward, not down.
    if (p.air_state == AIR_GROUNDED && d && !l && !r && !u) t = p.facing > 1 ? 0 : 512;
  }
  if (p.facing <= 1) {
    // Angles pointing behind the player are reflected through 512 - t. Example: facing left, 896
    // (up-right) gives -384, which wraps to 640 (up-left).
    if (mirror_target && (t < 256 || t > 768)) t = WrapAngle((short)(512 - t));
    if (c < 256 || c > 768) c = WrapAngle((short)(512 - c));
  } else {
    if (mirror_target && t > 256 && t < 768) t = WrapAngle((short)(512 - t));
    if (c >= 257 && c <= 767) c = WrapAngle((short)(512 - c));
  }
  // A target at least as close to 256 as the lower limit is replaced by it. Example: limit 0 and
  // target 128: |128-256| = 128 <= 256, so t = 0; aiming into the floor is refused.
  if (p.aim_limit_down >= 0 &&
      std::abs(SubtractAngles((short)t, 256)) <= std::abs(SubtractAngles(p.aim_limit_down, 256)))
    t = p.aim_limit_down;
  else if (p.aim_limit_up >= 0 &&
           std::abs(SubtractAngles((short)t, 768)) <= std::abs(SubtractAngles(p.aim_limit_up, 768)))
    t = p.aim_limit_up;
  // TurnToward moves from c toward t with a step of 16.
  p.aim = (short)TruncToIntSaturated(TurnToward(t, c, 16));
}

// The jump frames 24..26 shift the body 2, 4 and 6 units toward the facing side.
int GetBodyBobX() {
  const Player& p = g_player;
  int v = 0;
  if (p.anim_frame == 24) v = 2;
  else if (p.anim_frame == 25) v = 4;
  else if (p.anim_frame == 26) v = 6;
  return p.facing >= 2 ? v : -v;
}

int GetBodyBobY() {
  switch (g_player.anim_frame) {
    case 23: return 1;
    case 24: return 3;
    case 25: return 5;
    case 26: return 7;
    default: return 0;
  }
}

// Screen position is the world position plus the camera, the shake and the jump bob.
int GetBodyScreenX() {
  return TruncToIntSaturated(g_camera.x + g_player.x + g_camera.shake_x) + GetBodyBobX();
}

int GetBodyScreenY() {
  return TruncToIntSaturated(g_camera.y + g_player.y + g_camera.shake_y) + GetBodyBobY();
}

void UpdateMuzzle() {
  Player& p = g_player;
  p.muzzle_x = p.x + GetBodyBobX();
  // The arm pivot sits 6 units above the centre when standing (crouch -4) and 14 below when fully
  // crouched (16).
  p.muzzle_y = p.y - 2 + p.crouch + GetBodyBobY();
}

void UpdateCameraLookAhead() {
  Player& p = g_player;
  Camera& c = g_camera;
  const bool right_held = GetGameButtonHold(CONTROL_RIGHT) > 0;
  const bool left_held = GetGameButtonHold(CONTROL_LEFT) > 0;
  // Look-ahead moves only while a side is held toward the facing; otherwise it keeps its value.
  if (right_held && p.facing >= 2)
    c.look_ahead_x = ApproachInt(4, c.look_ahead_x, 512);
  else if (left_held && p.facing <= 1)
    c.look_ahead_x = ApproachInt(4, c.look_ahead_x, 384);
  int ty;
  if (c.look_mode == 0)
    ty = (SinAt(p.aim) > 0 || GetGameButtonHold(CONTROL_DOWN) > 0) ? 272 : 176;
  else
    ty = 288;
  c.look_ahead_y = ApproachInt(4, c.look_ahead_y, ty);
}

// Negative values are repaired first. A spend sets a delay of 70, which runs out before energy
// regains 1 per frame.
void RecoverEnergy() {
  Progress& g = g_progress;
  if (g.energy_delay < 0) g.energy_delay = 0;
  if (g.energy < 0) g.energy = 0;
  if (g.energy_delay > 0) {
    --g.energy_delay;
  } else if (g.energy < g.max_energy) {
    ++g.energy;
    // Reaching full energy with rolling spawns the aura once, on the frame it fills.
    if (g.energy == g.max_energy && g.has_rolling == 1)
      SpawnEffect(g_player.x, g_player.y, 0, 0.0, 1.0, EFFECT_LAYER_FRONT, EFFECT_PLAYER_AURA, 0);
  }
  if (g.energy > g.max_energy) g.energy = g.max_energy;
}

void UpdateDangerLevel() {
  Player& p = g_player;
  Progress& g = g_progress;
  // At 255, an alive player with max_hp of at least 2 takes a max_hp hit that ignores
  // invincibility. The level then decays by 1, so it must reach 255 again to strike again.
  if (g_danger_level >= 255) {
    g_danger_level = 255;
    if (p.death_counter == 0 && g.max_hp >= 2) {
      g.hp = (short)(g.hp - g.max_hp);
      p.hurt = 1;
      DrainCurrentWeapon(g.max_hp);
      FinishHit();
    }
  }
  if (g_danger_level > 0) --g_danger_level;
}

// Ignored when dead, when invincible unless forced, or when d < 2. quiet skips knock-back, sound
// and shake; FinishHit then kills the player or gives 128 invincible frames.
void DamagePlayer(int quiet, int d, int forced) {
  Player& p = g_player;
  if (p.death_counter != 0) return;
  if (p.invincible_frames > 0 && !forced) return;
  if (d < 2) return;
  p.hurt = 1;
  if (!quiet) {
    if (p.knockback_speed <= 0.0) KnockBackPlayer(768, 1, 0);
    RequestSound(SE_DAMAGE);
    ShakeScreen();
  }
  g_progress.hp = (short)(g_progress.hp - d);
  DrainCurrentWeapon(d);
  FinishHit();
}

int KillPlayer() {
  Player& p = g_player;
  if (g_settings.se_volume != 0) {
    const int h = g_sounds.effects[SE_BOOST];
    // The boost loop is stopped directly, since UpdatePlayer stops it only through SoundUsable.
    if (h > 0 && IsSoundPlaybackActive(h) == 1) StopSoundPlayback(h);
    RequestSound(SE_DEATH);
  }
  p.boosting = 0;
  p.death_counter = 1;
  p.anim_timer = 0;
  p.air_state = AIR_FALLING;
  // The corpse faces fully left or right, never a mid-turn facing.
  p.facing = p.facing > 1 ? FACING_RIGHT : FACING_LEFT;
  // A stage exit is cancelled, flag and count together, unless the count has
  // reached 160 (the room is already being left).
  if (g_stage_exit_timer < 160) {
    g_stage_exit = 0;
    g_stage_exit_timer = 0;
  }
  // Zero heights leave only the half width to the terrain walker's box for the corpse.
  p.box_up = 0;
  p.box_down = 0;
  return 0;
}

// overlay 1 redraws the arm, weapon, body and head layers under the tint set by the caller,
// without the jet or further overlays; the invincibility and full-energy glows draw the player
// again this way.
void DrawPlayer(int overlay) {
  const Player& p = g_player;
  if (g_stage_exit_timer > 160 || g_input_mode == INPUT_MODE_LOCKED) return;
  if (IsOffScreen(p.x, p.y, 32, 1.0)) return;
  const double view_x = g_camera.x + g_camera.shake_x;
  const double view_y = g_camera.y + g_camera.shake_y;
  const int mirror = p.facing >= 2 ? 1 : 0;
  // Left-facing pictures are mirrored, so 512 is added to keep them pointing along the aim.
  const double picture_angle = ConvertAngleToRadians((short)(p.aim + (p.facing > 1 ? 0 : 512)));
  // Maps anim_frame % 4 of 0, 1, 2, 3 to a bob of -1, 0, 1, 0. Example: frame 6 gives 2, so the
  // bob is 1.
  int b = p.anim_frame % 4;
  if (b == 3) b = 1;
  b -= 1;
  const int dx = p.anim_frame == 19 ? (p.facing >= 2 ? 4 : -4) : 0;
  const int arm_x = TruncToIntSaturated(p.x + dx + view_x);
  const int arm_y = TruncToIntSaturated(p.y + p.crouch + b - 2 + view_y);
  const double ca = CosAt(p.aim), sa = SinAt(p.aim);
  // Recoil and weapon switch pull the arm back along the aim.
  const int rec_x = TruncToIntSaturated(p.recoil * ca), rec_y = TruncToIntSaturated(p.recoil * sa);
  const int sw_x = TruncToIntSaturated(p.weapon_switch * ca), sw_y = TruncToIntSaturated(p.weapon_switch * sa);
  const int bob_x = GetBodyBobX(), bob_y = GetBodyBobY();

  if (overlay == 0 && p.jet_frame >= 0 && p.jet_frame < 9) {
    SelectBlendMode(BLEND_MODE_ADD, 255);
    DrawImageRotated(arm_x - rec_x, arm_y - rec_y, 1, picture_angle,
                     g_images.player_jet_frames[p.jet_frame], 1, mirror);
    SelectBlendMode(0, 0);
  }
  // The weapon picture is hidden while the drill runs.
  if (p.drill_frames <= 0 && g_progress.weapon >= 0 && g_progress.weapon < WEAPON_COUNT)
    DrawImageRotated(arm_x - rec_x - sw_x + bob_x, arm_y - rec_y - sw_y + bob_y, 1, picture_angle,
                     g_images.arm_weapons[g_progress.weapon], 1, mirror);
  DrawImageRotated(arm_x - rec_x + bob_x, arm_y - rec_y + bob_y, 1, picture_angle,
                   g_images.player_arm, 1, mirror);
  if (p.anim_frame >= 0 && p.anim_frame < 27)
    DrawImageRotated(TruncToIntSaturated(p.x + view_x), TruncToIntSaturated(p.y + view_y), 1,
                     ConvertAngleToRadians(p.corpse_angle), g_images.player_frames[p.anim_frame],
                     1, mirror);
  // Frames 16..22 (crouch, dash, hurt, death) have no head picture.
  if (p.anim_frame < 16 || p.anim_frame >= 23) {
    const int a = p.aim;
    int k;
    // k picks the head picture by aim sector: 0 near down, 1 wider down, 3 near up, 4 wider up, 2
    // horizontal.
    if (a >= 192 && a <= 320) k = 0;
    else if (a >= 64 && a <= 448) k = 1;
    else if (a >= 704 && a <= 832) k = 3;
    else if (a >= 576 && a <= 960) k = 4;
    else k = 2;
    DrawImageRotated(GetBodyScreenX(), GetBodyScreenY() + b, 1, 0.0,
                     g_images.player_aim_frames[k], 1, mirror);
  }
  if (overlay != 0) return;
  // Blinks red every other 2-frame phase. Strength is 8 per frame left, capped at 255: 20 frames
  // give 160.
  if (p.invincible_frames > 0 && (g_frame_count / 2) % 2 == 1) {
    const int w = p.invincible_frames * 8;
    SelectBlendMode(BLEND_MODE_ADD, w < 255 ? w : 255);
    SetDrawTint(255, 0, 0);
    DrawPlayer(1);
    SelectBlendMode(0, 0);
    SetDrawTint(255, 255, 255);
  }
  if (g_progress.has_rolling == 1 && g_progress.energy >= g_progress.max_energy) {
    // |cos| over a 64-frame cycle peaks twice, so the cyan glow pulses every 32 frames, up to 192.
    const int w = TruncToIntSaturated(std::fabs(CosAt((g_frame_count * 16) % 1024)) * 192);
    SelectBlendMode(BLEND_MODE_ADD, w);
    SetDrawTint(0, 255, 255);
    DrawPlayer(1);
    SelectBlendMode(0, 0);
    SetDrawTint(255, 255, 255);
  }
}

void ClampProgressValues(Progress* progress) {
  if (!progress) return;
  Progress& g = *progress;
  auto clamp = [](short v, int lo, int hi) -> short {
    return (short)(v < lo ? lo : v > hi ? hi : v);
  };
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    g.weapon_level[w] = clamp(g.weapon_level[w], -1, 5);
    if (g.weapon_bonus_frames[w] < 0) g.weapon_bonus_frames[w] = 0;
    const short capacity = GetWeaponCapacityOf(w);
    // The lower bound -(capacity / 2) is the same floor DrainCurrentWeapon sets.
    if (capacity > 0) g.weapon_charge[w] = clamp(g.weapon_charge[w], -(capacity / 2), capacity);
  }
  // weapon 1 is never lost: it ends every weapon search
  if (g.weapon_level[1] < 0) g.weapon_level[1] = 0;
  g.weapon = clamp(g.weapon, 0, WEAPON_COUNT - 1);
  // The weapon index is clamped before it indexes weapon_level.
  if (g.weapon_level[g.weapon] < 0) g.weapon = 1;
  g.upgrade_level = clamp(g.upgrade_level, 0, 5);
  g.keys = clamp(g.keys, 0, 3);
  g.facing = clamp(g.facing, 0, 3);
  g.checkpoint_index = clamp(g.checkpoint_index, 0, 8);
  if (g.max_hp < 1) g.max_hp = 1;
  if (g.max_energy < 0) g.max_energy = 0;
  // max_energy is made non-negative first, so this range is never inverted.
  g.energy = clamp(g.energy, 0, g.max_energy);
  if (g.energy_delay < 0) g.energy_delay = 0;
}
