// The routines of the player's shot kinds: each initialises its slot when
// new, moves and animates it while active and plays its ending.
#include <cmath>
#include <cstdlib>

#include "core/globals.h"
#include "world/effects.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/weapons.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/sweep.h"

namespace {

// Shorthand for the global shot pool that every routine below edits in place.
PlayerShots& S() { return g_player_shots; }

// Must run again after speed or direction changes; the homing shot calls it every frame because it
// steers and accelerates.
void SetVelocity(int s) {
  PlayerShots& ps = S();
  ps.vx[s] = ps.speed[s] * CosAt(ps.direction[s]);
  ps.vy[s] = ps.speed[s] * SinAt(ps.direction[s]);
}

// Two circles of radius 4 at -along and +along on the flight line.
void SetPairCircles(int s, double along) {
  PlayerShots& ps = S();
  ps.hit_radius[s][0] = 4;
  ps.hit_along[s][0] = -along;
  ps.hit_across[s][0] = 0;
  ps.hit_radius[s][1] = 4;
  ps.hit_along[s][1] = along;
  ps.hit_across[s][1] = 0;
}

void SetCentreCircle(int s, int radius) {
  PlayerShots& ps = S();
  ps.hit_radius[s][0] = (short)radius;
  ps.hit_along[s][0] = 0;
  ps.hit_across[s][0] = 0;
}

void Free(int s) { S().state[s] = SHOT_STATE_FREE; }

// Clamps the effective level into 0..6, so -1 gives 0 and 9 gives 6.
int WeaponLevelNow(int w) {
  const int el = GetEffectiveLevel(w);
  return el < 0 ? 0 : el > 6 ? 6 : el;
}

// A looping weapon sound bypasses the request queue.
void KeepLoopPlaying(int id) {
  if (g_stage_exit_timer >= 160 || g_settings.se_volume == 0) return;
  if (IsSoundLoaded(id) && IsSoundPlaybackActive(g_sounds.effects[id]) != 1)
    StartSoundPlayback(g_sounds.effects[id], 3, 1);
}

// ---------------------------------------------------------------------------
// bullet, pellet, sub

void UpdateStraightShot(int s) {
  PlayerShots& ps = S();
  const int L = ps.level[s];
  const int kind = ps.kind[s];
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.cull_margin[s] = 64;
    ps.size[s] = 32;
    ps.can_hit[s] = 1;
    SetPairCircles(s, L + 1);
    int sound = SE_W2_SUB, guard = 8;
    if (kind == SHOT_KIND_BULLET) {
      ps.speed[s] = 15;
      ps.power[s] = 4 * L + 70;
      // For a non-negative random value, the spread is -12..12 angle units around the aim. The
      // sprite angle then copies the jittered direction.
      const int r = GameRand();
      ps.direction[s] = WrapAngle((short)(ps.direction[s] + r % 25 - 12));
      ps.angle[s] = ps.direction[s];
      sound = SE_W3_MACHINE_GUN;
      guard = 4;
    } else if (kind == SHOT_KIND_PELLET) {
      ps.speed[s] = 12;
      ps.power[s] = TruncToIntSaturated(2.5 * L + 35);
      sound = SE_W4_SHOTGUN;
    } else {
      ps.speed[s] = 13;
      ps.power[s] = 6 * L + 60;
    }
    SetVelocity(s);
    ps.aim_offset[s] = 0;
    ps.flash_frame[s] = 0;
    RequestSound(sound, guard);
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    ps.anim_frame[s] = (ps.age[s] / 3) % 4 + 1;
    ps.x[s] += ps.vx[s];
    ps.y[s] += ps.vy[s];
    if (ps.flash_frame[s] > 0) ps.flash_frame[s] = 100;
  } else {
    ps.angle[s] = 0;
    RunShotEnding(5, s, 8);
  }
}

// ---------------------------------------------------------------------------
// drill and lightning share the turn rule: a small turn follows the aim at
// once, a large one fades the shot out before it reappears at the new aim.

void FollowAim(short* held_aim, short* fade, int e) {
  const short aim = g_player.aim;
  if (std::abs(SubtractAngles(aim, *held_aim)) <= 64) {
    *held_aim = aim;
    *fade = ApproachShort(96, *fade, (short)(e > 32767 ? 32767 : e));
  } else {
    if (*fade > 244) *fade = 244;
    *fade = ApproachShort(96, *fade, 0);
    if (*fade <= 64) *held_aim = aim;
  }
}

// The new branch does not return, so the first active frame runs in the same call. The level is
// re-read every frame, which lets a level change made while firing resize the drill. The four
// circles of radius 16, 12, 9 and 6 sit further out on every level above 0.
void UpdateDrillShot(int s) {
  PlayerShots& ps = S();
  Player& p = g_player;
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.blend[s] = DRAW_BLEND_TRANSLUCENT;
    ps.alpha[s] = 128;
    ps.cull_margin[s] = -1;
    ps.size[s] = 48;
    ps.anim_frame[s] = 4;
    ps.flash_frame[s] = 100;
    ps.power[s] = 0;
    ps.pierce_mode[s] = SHOT_PIERCE_THROUGH;
    ps.can_hit[s] = 1;
    ps.sprite_variant[s] = ps.level[s];
    ps.param[s] = 0;
  }
  if (ps.state[s] == SHOT_STATE_ACTIVE) {
    KeepLoopPlaying(SE_W1_DRILL);
    const int L = WeaponLevelNow(WEAPON_DRILL);
    ps.level[s] = ps.sprite_variant[s] = (short)L;
    static const short kRadius[4] = {16, 12, 9, 6};
    static const short kAlong0[4] = {0, 16, 31, 41};
    static const short kAlong1[4] = {0, 20, 40, 60};
    for (int k = 0; k < 4; ++k) {
      ps.hit_radius[s][k] = kRadius[k];
      ps.hit_along[s][k] = L == 0 ? kAlong0[k] : kAlong1[k];
      ps.hit_across[s][k] = 0;
    }
    ps.muzzle_clear[s] = 1;
    // param rises by 18 per frame up to 255 and caps alpha, so the drill fades in over about 15
    // frames whatever FollowAim asks.
    ps.param[s] = ApproachShort(18, ps.param[s], 255);
    const int e = std::abs((int)p.drill_frames) * 8;
    ps.power[s] = 14 * (L + 2);
    // The drill ends while the player is dying or once drill_frames is within -2..2, because e =
    // |drill_frames| * 8 is then at most 16.
    if (p.death_counter != 0 || e <= 16) {
      ps.state[s] = SHOT_STATE_ENDING;
      return;
    }
    FollowAim(&p.drill_aim, &ps.alpha[s], e);
    if (ps.alpha[s] > ps.param[s]) ps.alpha[s] = ps.param[s];
    ps.angle[s] = p.drill_aim;
    // The drill sits 32 units from the muzzle along the held aim. aim_offset records how far the
    // held aim lags the player's aim.
    ps.x[s] = RotateOffsetX(p.muzzle_x, 32, 0, ps.angle[s]);
    ps.y[s] = RotateOffsetY(p.muzzle_y, 32, 0, ps.angle[s]);
    if (ps.age[s] % 3 == 0) {
      ++ps.anim_frame[s];
      if (ps.anim_frame[s] > 9) ps.anim_frame[s] = 4;
    }
    ps.aim_offset[s] = WrapAngle((short)(ps.angle[s] - p.aim));
  } else {
    // After any active frame param is already at least 18, so the first ending call frees the
    // slot.
    ++ps.param[s];
    if (ps.param[s] >= 3) Free(s);
  }
}

// ---------------------------------------------------------------------------
// rocket blast

void UpdateBlastShot(int power, double start, double end, int s) {
  PlayerShots& ps = S();
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.power[s] = 0;
    ps.cull_margin[s] = -1;
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.age[s] = 0;
    ps.scale[s] = start;
    ps.pierce_mode[s] = SHOT_PIERCE_THROUGH;
    ps.can_hit[s] = 1;
    ps.blend[s] = DRAW_BLEND_TRANSLUCENT;
    ps.alpha[s] = 192;
    ps.anim_frame[s] = 0;
    ps.sprite_variant[s] = 0;
    SetCentreCircle(s, TruncToIntSaturated(end * 88 / 100));
    ps.size[s] = 96;
    ps.real_a[s] = (end - start) / 10;
    ps.real_b[s] = end;
    ps.flash_frame[s] = 100;
    ps.angle[s] = 0;
    RequestSound(SE_W5_BLAST);
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    const int t = ps.param[s] + 1;
    ps.param[s] = (short)t;
    if (t % 4 == 0 && ps.anim_frame[s] < 7) ++ps.anim_frame[s];
    if (t >= 33) {
      Free(s);
      return;
    }
    ps.scale[s] = Approach(ps.scale[s], ps.real_a[s], ps.real_b[s]);
    ps.power[s] = ps.age[s] % 2 == 0 ? 0 : (33 - t) * power / 32;
  } else {
    Free(s);
  }
}

// The size factor is stored on the new frame so later calls reuse it. At level 3 it is f = 1.3, so
// the scale goes from 13 to 130, the circle radius is 114 and the power is 49.
void UpdateRocketBlastShot(int s) {
  PlayerShots& ps = S();
  const int L = ps.level[s];
  if (ps.state[s] == SHOT_STATE_NEW) ps.param_real[s] = 0.2 * L + 0.7;
  const double f = ps.param_real[s];
  UpdateBlastShot(TruncToIntSaturated(3.8 * L + 38), f * 10, f * 100, s);
}

// ---------------------------------------------------------------------------
// rolling dash and its burst, slot 193

// The dash and its burst start alike: a piercing additive disc on the player.
void StartDashShot(int s, int radius, int alpha) {
  PlayerShots& ps = S();
  ps.cull_margin[s] = -1;
  ps.size[s] = 64;
  ps.state[s] = SHOT_STATE_ACTIVE;
  ps.age[s] = 0;
  ps.pierce_mode[s] = SHOT_PIERCE_THROUGH;
  ps.can_hit[s] = 1;
  ps.anim_frame[s] = 0;
  ps.sprite_variant[s] = 0;
  SetCentreCircle(s, radius);
  ps.angle[s] = 0;
  ps.flash_frame[s] = 100;
  ps.scale[s] = 100;
  ps.x[s] = g_player.x;
  ps.y[s] = g_player.y;
  ps.param[s] = 0;
  ps.counter[s] = 0;
  ps.blend[s] = DRAW_BLEND_ADD;
  ps.alpha[s] = alpha;
  ps.power[s] = 2000;
}

// A dash lasts until its counter passes 15, shows a flash, and on the next call frees its slot.
// The burst is then spawned into the same slot, and a flare trails the player every 4 frames of
// age.
void UpdateDashShot(int s) {
  PlayerShots& ps = S();
  const Player& p = g_player;
  if (ps.state[s] == SHOT_STATE_NEW) {
    StartDashShot(s, 75, 128);
    RequestSound(SE_XBURST);
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    if (ps.age[s] % 2 == 0) ++ps.counter[s];
    // the cell counter runs 0..7, then 4..7 again twice (counters 8..11, 12..15)
    int cell = ps.counter[s];
    while (cell >= 8) cell -= 4;
    ps.anim_frame[s] = cell;
    if (ps.param[s] == 1) {
      Free(s);
      // The burst takes over slot s, so this shot's routine is not run again.
      SpawnPlayerShot(s, 0, SHOT_KIND_DASH_BURST, 0, p.x, p.y, 0, 1.0);
      ps.power[s] = 2000;
      return;
    }
    if (ps.counter[s] > 15) {
      ps.anim_frame[s] = 8;
      SpawnEffect(ps.x[s], ps.y[s], p.aim, 0.0, 1.0, EFFECT_LAYER_FRONT, EFFECT_PLAYER_FLASH, p.aim);
      ps.param[s] = 1;
    }
    ps.x[s] = p.x;
    ps.y[s] = p.y;
    if (ps.age[s] % 4 == 0)
      SpawnEffect(ps.x[s], ps.y[s], p.aim, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_PLAYER_FLARE, p.aim);
  } else {
    Free(s);
  }
}

// The burst follows the player and is freed when its frame counter, advancing on even ages,
// reaches 8. Its power is cleared on the way out.
void UpdateDashBurst(int s) {
  PlayerShots& ps = S();
  const Player& p = g_player;
  if (ps.state[s] == SHOT_STATE_NEW) {
    StartDashShot(s, 120, 255);
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    if (ps.age[s] % 2 == 0) ++ps.anim_frame[s];
    if (ps.anim_frame[s] >= 8) {
      Free(s);
      ps.power[s] = 0;
      return;
    }
    ps.x[s] = p.x;
    ps.y[s] = p.y;
  } else {
    ps.power[s] = 0;
    Free(s);
  }
}

// ---------------------------------------------------------------------------
// lightning beam and its segments

int LightningPower(int L) {
  const double v = (4.0 * L + 30) / 1.8;
  return TruncToIntSaturated(v > 2 ? v : 2);
}

// As with the drill, a new beam falls through to its first active frame. param is the fade, and
// the beam width is param/255 of 6*(L+2): at level 2, param 255 gives 24 (scale 50) and param 128
// gives 12.
void UpdateLightningShot(int s) {
  PlayerShots& ps = S();
  Player& p = g_player;
  if (ps.state[s] == SHOT_STATE_NEW) {
    const int L = ps.level[s];
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.can_hit[s] = 1;
    ps.cull_margin[s] = -1;
    ps.size[s] = 96;
    ps.anim_frame[s] = 4;
    ps.sprite_variant[s] = 0;
    ps.flash_frame[s] = 0;
    ps.beam[s] = 1;
    ps.beam_length[s] = 0;
    ps.pivot_x[s] = ps.pivot_y[s] = 48;
    ps.flash_pivot_x[s] = ps.flash_pivot_y[s] = 48;
    ps.param[s] = 255;
    ps.counter[s] = ps.attached[s] = (short)(6 * (L + 2));
    ps.scale[s] = ps.counter[s] * 100.0 / 48;  // a real ratio
    ps.hit_radius[s][0] = (short)(3 * L + 7);
    ps.power[s] = LightningPower(L);
  }
  if (ps.state[s] == SHOT_STATE_ACTIVE) {
    KeepLoopPlaying(SE_W7_LIGHTNING);
    const int e = std::abs((int)p.lightning_frames) * 8;
    const int L = WeaponLevelNow(WEAPON_LIGHTNING);
    const int cap = ps.param[s] < 255 ? ps.param[s] : 255;
    const short width = (short)TruncToIntSaturated((double)cap * 6 * (L + 2) / 255);
    ps.counter[s] = ps.attached[s] = width;
    ps.scale[s] = width * 100.0 / 48;  // a real ratio: odd levels and fades keep their fraction
    ps.hit_radius[s][0] = (short)(3 * L + 7);
    ps.power[s] = LightningPower(L);
    if (p.death_counter != 0 || e <= 16) {
      ps.state[s] = SHOT_STATE_ENDING;
      return;
    }
    FollowAim(&p.lightning_aim, &ps.param[s], e);
    const short angle = p.lightning_aim;
    ps.angle[s] = angle;
    ps.spawn_x[s] = RotateOffsetX(p.muzzle_x, 40, 0, angle);
    ps.spawn_y[s] = RotateOffsetY(p.muzzle_y, 40, 0, angle);
    ps.x[s] = ps.beam_end_x[s] = ps.spawn_x[s];
    ps.y[s] = ps.beam_end_y[s] = ps.spawn_y[s];
    // The beam tip advances 32 per frame and steps back 32 if that puts it off screen. TraceBeam
    // then gets the chance to shorten it. A blocked player muzzle collapses the beam to length 0.
    if (p.muzzle_clear == 0) {
      ps.beam_length[s] = 0;
    } else {
      ps.beam_length[s] += 32;
      const double tx = RotateOffsetX(ps.x[s], ps.beam_length[s], 0, angle);
      const double ty = RotateOffsetY(ps.y[s], ps.beam_length[s], 0, angle);
      if (IsOffScreen(tx, ty, ps.size[s], 1)) ps.beam_length[s] -= 32;
      TraceBeam(&ps.beam_end_x[s], &ps.beam_end_y[s], 1, &ps.beam_length[s], angle, 16);
    }
    if (ps.age[s] % 2 == 0) {
      // On even ages, one segment goes into the first free slot after the beam, up to slot 96,
      // with the beam's slot as its param. If no slot is free, none is spawned.
      for (int k = s + 1; k <= 96; ++k) {
        if (ps.state[k] != SHOT_STATE_FREE) continue;
        SpawnPlayerShot(k, angle, SHOT_KIND_LIGHTNING_SEGMENT, L, RotateOffsetX(ps.x[s], 32, 0, angle),
                        RotateOffsetY(ps.y[s], 32, 0, angle), s, 0.0);
        break;
      }
      ++ps.flash_frame[s];
      if (ps.flash_frame[s] > 3) ps.flash_frame[s] = 0;
    }
    ps.aim_offset[s] = WrapAngle((short)(angle - p.aim));
  } else {
    ++ps.param[s];
    if (ps.param[s] >= 3) Free(s);
  }
}

// The spawn call's param is the parent beam's slot; it moves to parent, and param is cleared. Each
// active frame moves the segment 32 further from the beam's start. It is freed once it comes
// within 32 of the beam's end or the beam stops being active. With a beam of 160, the segment
// shows at 32, 64 and 96 and is freed at 128.
void UpdateLightningSegment(int s) {
  PlayerShots& ps = S();
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.parent[s] = ps.param[s];
    ps.param[s] = 0;
    ps.can_hit[s] = 0;
    ps.flash_frame[s] = 99;
    ps.cull_margin[s] = -1;
    ps.size[s] = 48;
    const int r = GameRand();
    ps.anim_frame[s] = r % 4;
    ps.sprite_variant[s] = 0;
    ps.beam_length[s] = 0;
    ps.pierce_mode[s] = SHOT_PIERCE_THROUGH;
    ps.pivot_x[s] = ps.pivot_y[s] = 48;
    const int b = ps.parent[s];
    if (b < 0 || b >= PLAYER_SHOT_SLOTS) {
      Free(s);
      return;
    }
    ps.scale[s] = ps.scale[b];
    if (ps.beam_length[b] - 32 <= 0) Free(s);
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    const int b = ps.parent[s];
    ps.beam_length[s] += 32;
    if (b < 0 || b >= PLAYER_SHOT_SLOTS || ps.beam_length[s] >= ps.beam_length[b] - 32 ||
        ps.state[b] != SHOT_STATE_ACTIVE) {
      Free(s);
      return;
    }
    ps.scale[s] = ps.scale[b];
    ps.angle[s] = ps.angle[b];
    ps.x[s] = RotateOffsetX(ps.x[b], ps.beam_length[s], 0, ps.angle[s]);
    ps.y[s] = RotateOffsetY(ps.y[b], ps.beam_length[s], 0, ps.angle[s]);
    if (ps.age[s] % 4 == 0) {
      ++ps.anim_frame[s];
      if (ps.anim_frame[s] > 3) ps.anim_frame[s] = 0;
    }
  } else {
    Free(s);
  }
}

// ---------------------------------------------------------------------------
// rocket

void UpdateRocketShot(int s) {
  PlayerShots& ps = S();
  const int L = ps.level[s];
  switch (ps.state[s]) {
    case SHOT_STATE_NEW:
      ps.state[s] = SHOT_STATE_ACTIVE;
      ps.cull_margin[s] = 192;
      ps.size[s] = 16;
      ps.can_hit[s] = 1;
      ps.speed[s] = 0.9 * L + 7.2;
      SetPairCircles(s, 2);
      ps.power[s] = 0;
      SetVelocity(s);
      RequestSound(SE_W5_LAUNCH);
      ps.sprite_variant[s] = 0;
      break;
    case SHOT_STATE_ACTIVE:
      ps.anim_frame[s] = (ps.age[s] / 3) % 4 + 4;
      ps.x[s] += ps.vx[s];
      ps.y[s] += ps.vy[s];
      if (ps.age[s] % 3 == 0)
        SpawnEffect(RotateOffsetX(ps.x[s], -30, 0, ps.angle[s]),
                    RotateOffsetY(ps.y[s], -30, 0, ps.angle[s]), ps.direction[s], 0.0, 1.0,
                    EFFECT_LAYER_MIDDLE, EFFECT_MISSILE_SMOKE, 0);
      break;
    case SHOT_STATE_ENDING:
      // the blast goes into slot + 97 (a rocket in slot 96 uses 193, the
      // dash slot, as the game always has)
      if (!IsOffScreen(ps.x[s], ps.y[s], 16, 1))
        SpawnPlayerShot(s + 97, 0, SHOT_KIND_BLAST, L, ps.x[s], ps.y[s], 0, 1.0);
      // State 4 falls to the default branch, which plays the ending on later calls; the blast is
      // spawned only once.
      ps.state[s] = 4;
      break;
    default:
      RunShotEnding(8, s, 11);
      break;
  }
}

// ---------------------------------------------------------------------------
// disrupter pair and its trail

void UpdateDisrupterShot(int s) {
  PlayerShots& ps = S();
  const int L = ps.level[s];
  ps.muzzle_clear[s] = 1;
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.cull_margin[s] = 64;
    ps.size[s] = 32;
    ps.pierce_mode[s] = SHOT_PIERCE_SPEND;
    ps.can_hit[s] = 1;
    ps.speed[s] = 9;
    SetCentreCircle(s, L + 22);
    ps.power[s] = 24 * L + 240;
    SetVelocity(s);
    ps.flash_frame[s] = 0;
    const int A = 10 * (L + 5);
    ps.param[s] = (short)(ps.aim_offset[s] == 1 ? -A : A);
    ps.aim_offset[s] = 0;
    ps.counter[s] = 0;
    ps.param_real[s] = ps.x[s];  // centre line x
    ps.real_a[s] = ps.y[s];      // centre line y
    ps.real_b[s] = 0;
    ps.real_c[s] = std::abs(A) / 8.0;
    RequestSound(SE_W8_DISRUPTER);
    ps.sprite_variant[s] = 0;
    ps.blend[s] = DRAW_BLEND_ADD;
    ps.alpha[s] = (short)(16 * L + 159);
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    ps.anim_frame[s] = (ps.age[s] / 3) % 4 + 1;
    ps.param_real[s] += ps.vx[s];
    ps.real_a[s] += ps.vy[s];
    ps.real_b[s] = Approach(ps.real_b[s], ps.real_c[s], ps.param[s]);
    const double w = ps.real_b[s] * SinAt(ps.counter[s]);
    ps.counter[s] = WrapAngle((short)(ps.counter[s] + 48));
    // The offset is applied at right angles to the sprite angle, not the flight direction.
    ps.x[s] = ps.param_real[s] - w * SinAt(ps.angle[s]);
    ps.y[s] = ps.real_a[s] + w * CosAt(ps.angle[s]);
    if (ps.flash_frame[s] > 0) ps.flash_frame[s] = 100;
    // Every active frame leaves one trail piece in the first free slot of 97..192, carrying the
    // current alpha.
    for (int k = 97; k <= 192; ++k) {
      if (ps.state[k] != SHOT_STATE_FREE) continue;
      SpawnPlayerShot(k, ps.angle[s], SHOT_KIND_DISRUPTER_TRAIL, L, ps.x[s], ps.y[s], ps.alpha[s],
                      0.0);
      break;
    }
    if (IsOffScreenX(ps.x[s], 64, 1) || IsOffScreenY(ps.y[s], 64, 1)) ps.state[s] = SHOT_STATE_ENDING;
    // From age 28 the shot fades by 16 per frame and is freed at 0. At level 0 it starts at alpha
    // 159.
    if (ps.age[s] >= 28) {
      ps.alpha[s] = ApproachShort(16, ps.alpha[s], 0);
      if (ps.alpha[s] == 0) Free(s);
    }
  } else {
    ps.angle[s] = 0;
    RunShotEnding(5, s, 8);
  }
}

// The trail's alpha comes from the spawn param and drops by 32 per frame. From 159 it gives 127,
// 95, 63, 31 and then 0, when the slot is freed.
void UpdateDisrupterTrail(int s) {
  PlayerShots& ps = S();
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.blend[s] = DRAW_BLEND_ADD;
    ps.alpha[s] = ps.param[s];
    ps.can_hit[s] = 0;
    ps.flash_frame[s] = 99;
    ps.cull_margin[s] = 32;
    ps.size[s] = 32;
    ps.anim_frame[s] = 0;
    ps.sprite_variant[s] = 0;
    ps.pierce_mode[s] = SHOT_PIERCE_THROUGH;
    ps.scale[s] = 160;
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    ps.alpha[s] = ApproachShort(32, ps.alpha[s], 0);
    if (ps.alpha[s] == 0) Free(s);
  } else {
    Free(s);
  }
}

// ---------------------------------------------------------------------------
// homing

void UpdateHomingShot(int s) {
  PlayerShots& ps = S();
  const int L = ps.level[s];
  if (ps.state[s] == SHOT_STATE_NEW) {
    ps.state[s] = SHOT_STATE_ACTIVE;
    ps.cull_margin[s] = 64;
    ps.size[s] = 16;
    ps.can_hit[s] = 1;
    ps.speed[s] = 0.8 * L + 5.6;
    SetPairCircles(s, 2);
    ps.power[s] = 5 * L + 50;
    ps.scale[s] = 0.9 * L + 63;
    ps.sprite_variant[s] = 0;
    SetVelocity(s);
    ps.angle[s] = 0;
    RequestSound(SE_W6_HOMING, 4);
    const double T = 4.4 * L + 13.2;
    ps.param_real[s] = ps.real_a[s] = 2 * T / 3;
    ps.real_b[s] = 4 * T;
    ps.real_c[s] = T / 80;
    ps.hit_point_state[s] = 1;
  } else if (ps.state[s] == SHOT_STATE_ACTIVE) {
    if (ps.speed[s] < 1.2 * L + 8.4) ps.speed[s] += 0.1 * L + 0.7;
    // It steers only while homing is the current weapon. Steering also needs hit_point_state 2,
    // meaning a hit point has been stored. Otherwise the turn rate drops back to its base value.
    if (g_progress.weapon == WEAPON_HOMING) {
      if (ps.hit_point_state[s] == 2)
        ps.direction[s] = (short)TruncToIntSaturated(TurnToward(
            GetAngleTo(ps.x[s], ps.y[s], ps.hit_point_x[s], ps.hit_point_y[s]), ps.direction[s],
            ps.real_a[s]));
      else
        ps.real_a[s] = ps.param_real[s];
      if (ps.age[s] >= 180) ps.real_a[s] = Approach(ps.real_a[s], ps.real_c[s], ps.real_b[s]);
    }
    SetVelocity(s);
    ps.anim_frame[s] = (ps.age[s] / 3) % 4 + 4;
    ps.x[s] += ps.vx[s];
    ps.y[s] += ps.vy[s];
    if (ps.age[s] % 2 == 0)
      SpawnEffect(ps.x[s], ps.y[s], (short)(ps.anim_frame[s] - 4), 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                  EFFECT_FADING_ICON, 0);
    // the targets offer their centres again before the next update
    ps.hit_point_state[s] = 1;
  } else {
    RunShotEnding(8, s, 11);
    ps.hit_point_state[s] = 1;
  }
}

}  // namespace

// A slot outside the pool is ignored. Each kind with a routine goes to it, and the straight shots
// share one routine.
void RunShotKind(int s) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return;
  switch (g_player_shots.kind[s]) {
    case SHOT_KIND_BULLET:
    case SHOT_KIND_PELLET:
    case SHOT_KIND_SUB:
      UpdateStraightShot(s);
      break;
    case SHOT_KIND_DRILL: UpdateDrillShot(s); break;
    case SHOT_KIND_BLAST: UpdateRocketBlastShot(s); break;
    case SHOT_KIND_DASH: UpdateDashShot(s); break;
    case SHOT_KIND_LIGHTNING: UpdateLightningShot(s); break;
    case SHOT_KIND_LIGHTNING_SEGMENT: UpdateLightningSegment(s); break;
    case SHOT_KIND_ROCKET: UpdateRocketShot(s); break;
    case SHOT_KIND_DISRUPTER: UpdateDisrupterShot(s); break;
    case SHOT_KIND_DISRUPTER_TRAIL: UpdateDisrupterTrail(s); break;
    case SHOT_KIND_HOMING: UpdateHomingShot(s); break;
    case SHOT_KIND_DASH_BURST: UpdateDashBurst(s); break;
    default: break;  // no routine: the slot stays as it is
  }
}

// These formulas must match the ones the routines set on their new frames. The rocket itself, the
// trail and the segment have no entry here and report 0.
int ShotPowerAtLevel(int kind, int L) {
  switch (kind) {
    case SHOT_KIND_BULLET: return 4 * L + 70;
    case SHOT_KIND_PELLET: return TruncToIntSaturated(2.5 * L + 35);
    case SHOT_KIND_SUB: return 6 * L + 60;
    case SHOT_KIND_DRILL: return 14 * (L + 2);
    case SHOT_KIND_BLAST: return TruncToIntSaturated(3.8 * L + 38);
    case SHOT_KIND_LIGHTNING: return LightningPower(L);
    case SHOT_KIND_HOMING: return 5 * L + 50;
    case SHOT_KIND_DISRUPTER: return 24 * L + 240;
    case SHOT_KIND_DASH:
    case SHOT_KIND_DASH_BURST: return 2000;
    default: return 0;
  }
}
