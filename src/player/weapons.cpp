// Firing the current weapon, switching weapons, the muzzle; the groups of
// the shot pool, their drawing and bookkeeping.
#include "player/weapons.h"

#include <cmath>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/sweep.h"

// Distance in px from the arm point (muzzle_x, muzzle_y), along the aim, to where a weapon's shots
// appear, indexed by weapon; UpdateWeaponFire reads the entry of the weapon the frame began with,
// even when the selection changes it that frame.
const short WEAPON_MUZZLE_DISTANCE[8] = {24, 30, 36, 29, 32, 27, 40, 34};

namespace {

// Charge capacity per weapon; weapons 0 and 1 hold 0 because firing them never checks charge (see
// the w >= 2 test in UpdateWeaponFire).
const short kCapacity[8] = {0, 0, 280, 220, 180, 140, 120, 100};

// Frames between shots, row = weapon, column = effective level 0..6; e.g. the machine gun (row 2)
// at level 3 waits 5 frames.
const short kFireInterval[8][7] = {
    {4, 4, 4, 4, 4, 4, 4},         {18, 12, 12, 12, 12, 12, 12}, {6, 6, 5, 5, 4, 4, 3},
    {21, 21, 21, 21, 21, 21, 21},  {27, 26, 25, 24, 23, 22, 21}, {9, 9, 8, 8, 7, 7, 6},
    {10, 9, 8, 7, 6, 5, 4},        {38, 36, 34, 32, 30, 28, 26},
};

// First slot of each shot group: slot 0 alone (the drill), 1..96, and 97 up to the pool end;
// GroupOf must agree with these bounds.
const int kGroupFirst[3] = {0, 1, 97};

// A spawn raised the group's end while its pass ran.
bool g_group_end_raised[3];

// E.g. slot 96 falls in group 1 and slot 97 in group 2.
int GroupOf(int slot) { return slot == 0 ? 0 : slot < 97 ? 1 : 2; }

bool IsSlotFree(int s) { return g_player_shots.state[s] == SHOT_STATE_FREE; }

// Inclusive range; -1 when every slot in it is taken.
int FirstFreeSlot(int first, int last) {
  for (int s = first; s <= last; ++s)
    if (IsSlotFree(s)) return s;
  return -1;
}

// First block start (1, 1 + step, ...) below 97 whose `size` slots are all free.
int FirstFreeBlock(int step, int size) {
  // Starts go 1, 1 + step, ... while below 97, e.g. 1, 12, ..., 89 for the shotgun's step of 11. A
  // slot past the pool end counts as taken, so a returned block always fits in the pool.
  for (int start = 1; start < 97; start += step) {
    bool free = true;
    for (int k = 0; k < size && free; ++k) {
      const int s = start + k;
      if (s >= PLAYER_SHOT_SLOTS || !IsSlotFree(s)) free = false;
    }
    if (free) return start;
  }
  return -1;
}

// With effect volume 0 nothing is checked or stopped; otherwise only a loaded effect whose
// playback reports active is stopped.
void StopLoopIfPlaying(int id) {
  if (g_settings.se_volume == 0) return;
  if (IsSoundLoaded(id) && IsSoundPlaybackActive(g_sounds.effects[id]) == 1)
    StopSoundPlayback(g_sounds.effects[id]);
}

// Any weapon with charge left qualifies; the drill and weapon 1 also qualify with no charge, as
// long as they are owned (level 0 or more).
bool CanSelect(int w) {
  const Progress& g = g_progress;
  if (g.weapon_charge[w] > 0) return true;
  return (w == 0 || w == 1) && g.weapon_level[w] >= 0;
}

// Pellet fans of the shotgun by effective level: first offset and step.
struct Fan {
  // Angle offsets in the 1024-step circle relative to the aim, and the pellet count.
  short first, step, count;
};
// Indexed by effective level: level 0 fires 5 pellets at -60, -30, 0, 30, 60; level 6 fires 11
// from -75 to +75 in steps of 15. No fan exceeds 11 pellets, the block size the shotgun reserves.
const Fan kShotgunFan[7] = {{-60, 30, 5}, {-60, 24, 6}, {-63, 21, 7}, {-63, 18, 8},
                            {-68, 17, 9}, {-72, 16, 10}, {-75, 15, 11}};

}  // namespace

// A level-6 weapon with bonus frames gives 7, so callers clamp to 6 before indexing the tables.
int GetEffectiveLevel(int w) {
  if (w < 0 || w >= WEAPON_COUNT) return -1;
  const Progress& g = g_progress;
  if (g.weapon_level[w] < 0) return -1;
  return g.weapon_level[w] + (g.weapon_bonus_frames[w] > 0 ? 1 : 0);
}

// An out-of-range weapon gets 64 frames; an unowned one uses the level-0 column.
short GetFireInterval(int w) {
  if (w < 0 || w >= WEAPON_COUNT) return 64;
  int el = GetEffectiveLevel(w);
  if (el < 0) el = 0;
  if (el > 6) el = 6;
  return kFireInterval[w][el];
}

short GetWeaponCapacity(int w) {
  if (w < 0 || w >= WEAPON_COUNT) return -1;
  if (g_progress.weapon_level[w] < 0) return -1;
  return kCapacity[w];
}

short GetWeaponCapacityOf(int w) { return w >= 0 && w < WEAPON_COUNT ? kCapacity[w] : 0; }

bool IsDashRunning() {
  const int st = g_player_shots.state[PLAYER_SHOT_DASH_SLOT];
  return st == SHOT_STATE_NEW || st == SHOT_STATE_ACTIVE;
}

// A running beam holds lightning_frames at 128, where UpdateWeaponFire's countdown does not run;
// clamping to 30 starts the wind-down, which then takes 15 frames at 2 per frame.
void ClampLightningFrames() {
  if (g_player.lightning_frames > 30) g_player.lightning_frames = 30;
}

void ClampDrillFrames() {
  if (g_player.drill_frames > 30) g_player.drill_frames = 30;
}

// The muzzle distance is not kept: the fire step reads WEAPON_MUZZLE_DISTANCE
// for the weapon the frame began with, even when the selection changes it, and
// the drill and the lightning beam have fixed reaches of their own. The step
// stays where the room start and the fire step take it.
void SetMuzzleForWeapon() {}

// Steps the selection only when a hold value is exactly 1, and "previous" wins when both are held.
// The arm's switch offset then eases to 32 and back to 0, and the real weapon changes at the top.
void UpdateWeaponSelection() {
  Player& p = g_player;
  Progress& g = g_progress;
  const int prev = GetPadEntryHold(g_settings.pad_button[CONTROL_WEAPON_PREV]);
  const int next = GetPadEntryHold(g_settings.pad_button[CONTROL_WEAPON_NEXT]);
  int step = prev == 1 ? -1 : next == 1 ? 1 : 0;
  if (step != 0) {
    // Weapon 1 is always selectable, so a valid run lands within 8 steps;
    // a run from a bad save with nothing selectable keeps its selection.
    int w = p.selected_weapon;
    if (w < 0 || w >= WEAPON_COUNT) w = 1;
    for (int i = 0; i < WEAPON_COUNT; ++i) {
      // Adding WEAPON_COUNT keeps the modulo non-negative: from weapon 0 with step -1 the next
      // candidate is 7.
      w = (w + step + WEAPON_COUNT) % WEAPON_COUNT;
      if (CanSelect(w)) {
        p.selected_weapon = (short)w;
        break;
      }
    }
  }
  if (p.selected_weapon < 0 || p.selected_weapon >= WEAPON_COUNT) p.selected_weapon = 1;
  // Nothing to do when no switch is pending and the arm is already at rest.
  if (p.selected_weapon == g.weapon && p.weapon_switch == 0.0) return;
  // Clearing the request stops any fire, and so any beam or drill refresh, for as long as the arm
  // is moving.
  p.fire_request_frames = 0;
  if (p.selected_weapon != g.weapon) {
    // At 2 per frame the arm reaches 32 after 16 frames; then the weapon changes, and from the
    // next frame the else branch brings it back down.
    p.weapon_switch = Approach(p.weapon_switch, 2, 32);
    if (p.weapon_switch == 32.0) {
      g.weapon = p.selected_weapon;
      RequestSound(SE_WEAPON_CHANGE);
    }
  } else {
    p.weapon_switch = Approach(p.weapon_switch, 2, 0);
    if (p.weapon_switch == 0.0) {
      // Once the arm is back down, the new weapon still waits at least one full interval before
      // its first shot.
      const short interval = GetFireInterval(g.weapon);
      if (p.fire_cooldown < interval) p.fire_cooldown = interval;
    }
  }
}

void UpdateWeaponFire() {
  Player& p = g_player;
  Progress& g = g_progress;
  int w = g.weapon;
  if (w < 0 || w >= WEAPON_COUNT) w = g.weapon = 1;

  // cooldown and the dry weapon's fallback to weapon 1
  const bool lightning_out = w == WEAPON_LIGHTNING && p.lightning_frames > 0;
  // While the drill is out the cooldown is paused and the dry-weapon fallback is skipped; a
  // running beam pauses only the cooldown.
  const bool drill_out = w == WEAPON_DRILL && p.drill_frames > 0;
  if (!drill_out) {
    if (!lightning_out && p.fire_cooldown > 0) --p.fire_cooldown;
    // A weapon 2..7 with no charge drops the selection to weapon 1. The popup packs weapon * 1000
    // + 192 display frames for DrawWeaponPopup, and is set only on the first frame, before the
    // selection has already become weapon 1.
    if (w != WEAPON_DRILL && w != WEAPON_SUB && g.weapon_charge[w] <= 0) {
      if (p.selected_weapon != WEAPON_SUB) p.weapon_popup = (short)(w * 1000 + 192);
      p.selected_weapon = WEAPON_SUB;
    }
  }

  // The fallback above must run first, so that the switch it requests starts in this same frame.
  UpdateWeaponSelection();
  SetMuzzleForWeapon();
  p.muzzle_clear = 1;

  // A beam or drill keeps the aim it was started with; otherwise shots follow the current aim.
  const short a = p.lightning_frames > 0 ? p.lightning_aim
                  : p.drill_frames > 0   ? p.drill_aim
                                         : p.aim;
  if (p.lightning_frames == 0) StopLoopIfPlaying(SE_W7_LIGHTNING);
  if (p.drill_frames == 0) StopLoopIfPlaying(SE_W1_DRILL);

  // the muzzle point, and whether terrain lies between it and the arm
  const double d = WEAPON_MUZZLE_DISTANCE[w];  // the weapon the frame began with
  const double mx = RotateOffsetX(p.muzzle_x, d, 0, a);
  const double my = RotateOffsetY(p.muzzle_y, d, 0, a);
  {
    double sx = p.muzzle_x, sy = p.muzzle_y;
    short dir = -1;
    // A sweep from the arm point toward the muzzle; if terrain stops it, each shot spawned this
    // frame carries muzzle_clear 0, and its group pass ends it on its first active frame.
    if (MoveWithCollision(&sx, &sy, &dir, 0, 0, 0, 1, COLLIDE_STOP, mx, my, 16) ==
        TERRAIN_HIT_BLOCKED)
      p.muzzle_clear = 0;
  }

  // Switching away from a beam or drill clamps its 128 so it winds down instead of staying frozen.
  if (w != WEAPON_LIGHTNING) ClampLightningFrames();
  if (w != WEAPON_DRILL) ClampDrillFrames();
  // 128 means running and holds; any lower value counts down by 2 per frame to 0.
  if (p.lightning_frames < 128) p.lightning_frames = (short)ApproachInt(2, p.lightning_frames, 0);
  if (p.drill_frames < 128) p.drill_frames = (short)ApproachInt(2, p.drill_frames, 0);

  // Recoil set to 4 by a shot returns to 0 over 8 frames.
  if (p.recoil > 0) p.recoil -= 0.5;
  if (p.fire_request_frames > 0) --p.fire_request_frames;

  // Death, a fade at or above half, or being hurt cut short any beam or drill and drop the pending
  // request.
  if (p.death_counter != 0 || g_fade_alpha >= 128 || p.hurt == 1) {
    ClampLightningFrames();
    ClampDrillFrames();
    p.fire_request_frames = 0;
    return;
  }
  if (g_fire_enabled == 1 && GetGameButtonHold(CONTROL_SHOT) > 0 && p.weapon_switch == 0.0)
    p.fire_request_frames = 12;
  if (IsDashRunning()) p.fire_request_frames = 0;
  // Releasing fire winds down a beam or drill of the current weapon.
  if (p.fire_request_frames == 0) {
    if (w == WEAPON_LIGHTNING) ClampLightningFrames();
    if (w == WEAPON_DRILL) ClampDrillFrames();
    return;
  }

  if (p.fire_cooldown > 0) return;
  if (p.lightning_frames > 0 && w != WEAPON_LIGHTNING) return;
  if (p.drill_frames > 0 && w != WEAPON_DRILL) return;
  if (w >= 2 && g.weapon_charge[w] <= 0) return;

  int el = GetEffectiveLevel(w);
  if (el < 0) el = 0;
  if (el > 6) el = 6;
  const short interval = GetFireInterval(w);
  switch (w) {
    case WEAPON_DRILL:
      // The drill uses slot 0 only, so just one drill can be out; it returns before the shared
      // cooldown and recoil lines, having set its cooldown itself.
      if (p.drill_frames != 0 || !IsSlotFree(0)) return;
      SpawnPlayerShotAtAim(SHOT_KIND_DRILL, el, mx, my, 0, 0);
      p.drill_frames = 128;
      p.drill_aim = p.aim;
      p.fire_cooldown = interval;
      return;
    case WEAPON_SUB:
    case WEAPON_MACHINE_GUN:
    case WEAPON_ROCKET:
    case WEAPON_HOMING: {
      // Single-shot weapons take the first free slot of group 1.
      const int s = FirstFreeSlot(1, 96);
      if (s < 0) return;
      const int kind = w == WEAPON_SUB           ? SHOT_KIND_SUB
                       : w == WEAPON_MACHINE_GUN ? SHOT_KIND_BULLET
                       : w == WEAPON_ROCKET      ? SHOT_KIND_ROCKET
                                                 : SHOT_KIND_HOMING;
      SpawnPlayerShotAtAim(kind, el, mx, my, 0, s);
      break;
    }
    case WEAPON_SHOTGUN: {
      // Reserves 11 adjacent slots even when the fan needs fewer; the pellets fill them from the
      // block start.
      const int start = FirstFreeBlock(11, 11);
      if (start < 0) return;
      const Fan& fan = kShotgunFan[el];
      for (int k = 0; k < fan.count; ++k)
        SpawnPlayerShotAtAim(SHOT_KIND_PELLET, el, mx, my, fan.first + k * fan.step, start + k);
      break;
    }
    case WEAPON_LIGHTNING: {
      // Only one beam at a time, because lightning_frames stays at 128 while it runs.
      if (p.lightning_frames != 0) return;
      const int s = FirstFreeSlot(1, 96);
      if (s < 0) return;
      // the beam replaces this angle at once; only the draw matters
      const int r = GameRand();
      // For a non-negative r the offset lies in -41..-29.
      SpawnPlayerShotAtAim(SHOT_KIND_LIGHTNING, el, mx, my, r % 13 - 41, s);
      p.lightning_frames = 128;
      p.lightning_aim = p.aim;
      break;
    }
    case WEAPON_DISRUPTER: {
      const int start = FirstFreeBlock(10, 2);
      if (start < 0) return;
      // Offset 1023 wraps to -1, so the pair leaves at -1 and +1 around the aim, in adjacent
      // slots.
      SpawnPlayerShotAtAim(SHOT_KIND_DISRUPTER, el, mx, my, 1023, start);
      SpawnPlayerShotAtAim(SHOT_KIND_DISRUPTER, el, mx, my, 1, start + 1);
      break;
    }
    default:
      return;
  }
  // Reached only after a successful spawn of a weapon other than the drill.
  p.fire_cooldown = interval;
  p.recoil = 4;
}

void SpawnPlayerShot(int s, int angle, int kind, int level, double x, double y, int param,
                     double param_real) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return;
  PlayerShots& ps = g_player_shots;
  const int g = GroupOf(s);
  // Raising group_end lets the group pass reach the new slot; the flag stops a pass running right
  // now from lowering the end below it when it finishes.
  if (ps.group_end[g] < s + 1) {
    ps.group_end[g] = (short)(s + 1);
    g_group_end_raised[g] = true;
  }
  const short a = WrapAngle((short)angle);
  ResetPlayerShot(s);
  ps.state[s] = SHOT_STATE_NEW;
  ps.kind[s] = kind;
  ps.level[s] = (short)level;
  ps.sprite_variant[s] = (short)level;
  ps.x[s] = ps.spawn_x[s] = x;
  ps.y[s] = ps.spawn_y[s] = y;
  ps.direction[s] = ps.angle[s] = a;
  ps.aim_offset[s] = a;
  // Shot pictures start at cell 4; cells 0..3 are the muzzle flash, counted by flash_frame.
  ps.anim_frame[s] = 4;
  ps.flash_frame[s] = 0;
  ps.ending_started[s] = 0;
  ps.param[s] = (short)param;
  ps.param_real[s] = param_real;
}

int SpawnPlayerShotAtAim(int kind, int level, double x, double y, int offset, int s) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return -1;
  SpawnPlayerShot(s, WrapAngle((short)(g_player.aim + offset)), kind, level, x, y, 0, 0.0);
  // The offset is kept so the flash can be drawn at the current aim plus this offset (see
  // DrawPlayerShot).
  g_player_shots.aim_offset[s] = (short)offset;
  g_player_shots.muzzle_clear[s] = g_player.muzzle_clear;
  return s;
}

// Each pass records the last slot still in use, plus one, as the group's new end, so the scan
// shrinks as shots free: with slots 1 and 5 live and slot 5 freeing this pass, the end drops to 2.
void UpdatePlayerShotGroup(int g) {
  if (g < 0 || g > 2) return;
  PlayerShots& ps = g_player_shots;
  g_group_end_raised[g] = false;
  int new_end = kGroupFirst[g];
  for (int s = kGroupFirst[g]; s < ps.group_end[g] && s < PLAYER_SHOT_SLOTS; ++s) {
    if (ps.state[s] == SHOT_STATE_FREE) continue;
    new_end = s + 1;
    // pending_state 3, set by the previous frame's wall sweep, turns an active shot into an ending
    // one before its routine runs.
    if (ps.state[s] == SHOT_STATE_ACTIVE && ps.pending_state[s] == 3) ps.state[s] = SHOT_STATE_ENDING;
    const double old_x = ps.x[s], old_y = ps.y[s];
    RunShotKind(s);
    ps.age[s] = NextAge(ps.age[s]);
    if (ps.state[s] == SHOT_STATE_FREE) continue;

    const bool attached = ps.attached[s] > 0;
    if (!attached) {
      // Only spend or stop shots with a non-negative margin are culled off screen; one whose flash
      // is already over is freed outright, the rest go to ending.
      if ((ps.pierce_mode[s] == SHOT_PIERCE_SPEND || ps.pierce_mode[s] == SHOT_PIERCE_STOP) &&
          ps.cull_margin[s] >= 0 &&
          (IsOffScreenX(ps.x[s], ps.cull_margin[s], 1) || IsOffScreenY(ps.y[s], ps.cull_margin[s], 1))) {
        ps.state[s] = SHOT_STATE_ENDING;
        if (ps.flash_frame[s] >= 4) {
          ps.state[s] = SHOT_STATE_FREE;
          continue;
        }
      }
      if (ps.state[s] == SHOT_STATE_ACTIVE && ps.muzzle_clear[s] == 0) {
        ps.state[s] = SHOT_STATE_ENDING;
        ps.muzzle_clear[s] = 1;
      }
      // The kind routine has already moved the shot; it is put back and swept with radius 8 to its
      // new position, and a block marks it to end next frame.
      if (ps.state[s] == SHOT_STATE_ACTIVE && ps.pierce_mode[s] == SHOT_PIERCE_STOP) {
        const double tx = ps.x[s], ty = ps.y[s];
        ps.x[s] = old_x;
        ps.y[s] = old_y;
        short dir = -1;
        if (MoveWithCollision(&ps.x[s], &ps.y[s], &dir, 0, 0, 0, 1, COLLIDE_STOP, tx, ty, 8) ==
            TERRAIN_HIT_BLOCKED)
          ps.pending_state[s] = 3;
      }
    }
    DrawPlayerShot(s);
    // Advances the flash every frame; drill and attached shots keep theirs.
    if (ps.kind[s] != SHOT_KIND_DRILL && !attached) ++ps.flash_frame[s];
  }
  // Skipped when a spawn raised the end during this pass, so the new slot stays in range.
  if (!g_group_end_raised[g]) ps.group_end[g] = (short)new_end;
}

// On the first call the age restarts at 1 and the frame jumps to first; after that the frame
// advances whenever age is a multiple of 3, and the slot frees once the frame passes last.
void RunShotEnding(int first, int s, int last) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return;
  PlayerShots& ps = g_player_shots;
  if (!ps.ending_started[s]) {
    ps.ending_started[s] = 1;
    ps.age[s] = 1;
  }
  if (ps.anim_frame[s] < first) ps.anim_frame[s] = first;
  if (ps.age[s] % 3 == 0) ++ps.anim_frame[s];
  if (ps.anim_frame[s] > last) ps.state[s] = SHOT_STATE_FREE;
}

// Hit state 1 takes the first point and moves to state 2; in state 2 a point replaces the kept one
// only when it is closer to the shot's own position, by squared distance; other states ignore
// points.
void KeepNearestBeamHit(int s, double x, double y) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return;
  PlayerShots& ps = g_player_shots;
  switch (ps.hit_point_state[s]) {
    case 1:
      ps.hit_point_x[s] = x;
      ps.hit_point_y[s] = y;
      ps.hit_point_state[s] = 2;
      break;
    case 2: {
      const double ox = ps.hit_point_x[s] - ps.x[s], oy = ps.hit_point_y[s] - ps.y[s];
      const double nx = x - ps.x[s], ny = y - ps.y[s];
      if (nx * nx + ny * ny < ox * ox + oy * oy) {
        ps.hit_point_x[s] = x;
        ps.hit_point_y[s] = y;
      }
      break;
    }
    default:
      break;
  }
}

namespace {

// Out-of-table indices give image 0.
int ShotPicture(int row, int cell) {
  if (row < 0 || row >= SHOT_ROWS || cell < 0 || cell >= SHOT_CELLS) return 0;
  return g_images.shot_pictures[row][cell];
}

void DrawShotPicture(int x, int y, int pivot_x, int pivot_y, double scale, short angle, int image) {
  if (pivot_x > 0)
    DrawImageRotatedAtPivot(x, y, pivot_x, pivot_y, 1.0, scale, ConvertAngleToRadians(angle),
                            image, 1, 0);
  else
    DrawImageRotated(x, y, scale, ConvertAngleToRadians(angle), image, 1, 0);
}

}  // namespace

void DrawPlayerShot(int s) {
  if (s < 0 || s >= PLAYER_SHOT_SLOTS) return;
  const PlayerShots& ps = g_player_shots;
  // NEW shots, whose routine has not run yet, are not drawn.
  if (g_stage_exit_timer > 160 || ps.state[s] < SHOT_STATE_ACTIVE) return;
  if (IsOffScreen(ps.x[s], ps.y[s], ps.size[s], 1)) return;
  const double vx = g_camera.x + g_camera.shake_x, vy = g_camera.y + g_camera.shake_y;
  const int sx = TruncToIntSaturated(ps.x[s] + vx), sy = TruncToIntSaturated(ps.y[s] + vy);
  bool blended = false;
  // Kept as a lambda because the beam drawing below changes the blend mode and it must be chosen
  // again for the flash.
  auto select_blend = [&]() {
    if (ps.blend[s] == DRAW_BLEND_ADD) {
      SelectBlendMode(BLEND_MODE_ADD, ps.alpha[s]);
      blended = true;
    } else if (ps.blend[s] == DRAW_BLEND_TRANSLUCENT) {
      SelectBlendMode(BLEND_MODE_ALPHA, ps.alpha[s]);
      blended = true;
    } else {
      SelectBlendMode(0, 0);
    }
  };
  select_blend();
  const double scale = ps.scale[s] / 100.0;
  // A row outside the table (a bad level) draws nothing.
  const int row = ps.kind[s] * 7 + ps.sprite_variant[s];
  const bool row_ok = row >= 0 && row < SHOT_ROWS;
  if (row_ok && ps.anim_frame[s] >= 0)
    DrawShotPicture(sx, sy, ps.pivot_x[s], ps.pivot_y[s], scale, ps.angle[s],
                    ShotPicture(row, ps.anim_frame[s]));
  // Angles ±256 are quarter turns on the 1024-step circle, so the quad spans attached px either
  // side of the line from the shot to the beam end.
  if (ps.beam[s] == 1 && ps.beam_length[s] >= 32) {
    if (ps.attached[s] >= 0) {
      const double w = ps.attached[s];
      const short a1 = WrapAngle((short)(ps.angle[s] - 256));
      const short a2 = WrapAngle((short)(ps.angle[s] + 256));
      const double x0 = ps.x[s], y0 = ps.y[s], x1 = ps.beam_end_x[s], y1 = ps.beam_end_y[s];
      DrawWorldQuad(g_images.beam_texture, RotateOffsetX(x1, w, 0, a2), RotateOffsetY(y1, w, 0, a2),
                    RotateOffsetX(x0, w, 0, a2), RotateOffsetY(y0, w, 0, a2),
                    RotateOffsetX(x0, w, 0, a1), RotateOffsetY(y0, w, 0, a1),
                    RotateOffsetX(x1, w, 0, a1), RotateOffsetY(y1, w, 0, a1));
    }
    if (row_ok && ps.anim_frame[s] >= 0)
      DrawShotPicture(TruncToIntSaturated(ps.beam_end_x[s] + vx), TruncToIntSaturated(ps.beam_end_y[s] + vy),
                      ps.pivot_x[s], ps.pivot_y[s], scale, ps.angle[s],
                      ShotPicture(row, 8 + (g_frame_count / 2) % 4));
    select_blend();
  }
  if (row_ok && scale > 0 && ps.flash_frame[s] >= 0 && ps.flash_frame[s] < 4) {
    // The flash stays at the spawn point but turns with the player's current aim.
    const short a = WrapAngle((short)(g_player.aim + ps.aim_offset[s]));
    DrawShotPicture(TruncToIntSaturated(ps.spawn_x[s] + vx), TruncToIntSaturated(ps.spawn_y[s] + vy),
                    ps.flash_pivot_x[s], ps.flash_pivot_y[s], scale, a,
                    ShotPicture(row, ps.flash_frame[s]));
  }
  if (blended) SelectBlendMode(0, 0);
}

void DrawDrillOnArm() {
  const Player& p = g_player;
  if (p.drill_frames <= 0) return;
  if (g_stage_exit_timer > 160 || g_input_mode == INPUT_MODE_LOCKED) return;
  if (IsOffScreen(p.x, p.y, 32, 1.0)) return;
  const double vx = g_camera.x + g_camera.shake_x, vy = g_camera.y + g_camera.shake_y;
  // anim_frame modulo 4 gives 0, 1, 2, 3; mapping 3 to 1 and subtracting 1 makes a bob of -1, 0,
  // 1, 0 px.
  int b = p.anim_frame % 4;
  if (b == 3) b = 1;
  b -= 1;
  const int dx = p.anim_frame == 19 ? (p.facing >= 2 ? 4 : -4) : 0;
  const double ca = CosAt(p.aim), sa = SinAt(p.aim);
  // Recoil and the switch offset pull the drill back along the aim, so it retracts while the
  // weapon changes.
  const int x = TruncToIntSaturated(p.x + dx + vx) - TruncToIntSaturated(p.recoil * ca) -
                TruncToIntSaturated(p.weapon_switch * ca);
  const int y = TruncToIntSaturated(p.y + p.crouch + b - 2 + vy) - TruncToIntSaturated(p.recoil * sa) -
                TruncToIntSaturated(p.weapon_switch * sa);
  // Facing 0 or 1 adds a half turn (512) and draws unmirrored; other facings mirror the image.
  const short angle = (short)(p.aim + (p.facing <= 1 ? 512 : 0));
  DrawImageRotated(x, y, 1, ConvertAngleToRadians(angle),
                   ShotPicture(7, (g_frame_count / 3) % 4), 1, p.facing >= 2 ? 1 : 0);
}

void DrawWeaponPopup() {
  const Player& p = g_player;
  // Decodes the value packed in UpdateWeaponFire: remaining frames in the low part, weapon / 1000
  // above.
  const int f = p.weapon_popup % 1000;
  if (f <= 0 || g_stage_exit_timer > 160) return;
  const int w = p.weapon_popup / 1000;
  // t counts elapsed frames: the icon rises 4 px per frame for its first 15 frames (60 px), blinks
  // every 2 frames from t 160 on, and the label appears from t 16, shown for 8 frames and hidden
  // for 8.
  const int t = 192 - f;
  if (t >= 160 && (t / 2) % 2 != 0) return;
  const double vx = g_camera.x + g_camera.shake_x, vy = g_camera.y + g_camera.shake_y;
  const int rise = 4 * (t < 15 ? t : 15);
  if (w >= 0 && w < 17)
    DrawImage(TruncToIntSaturated(p.x - 16 + vx), TruncToIntSaturated(p.y - 32 - rise + vy), g_images.item_icons[w],
              1);
  if (t >= 16 && (t / 8) % 2 == 0)
    DrawImage(TruncToIntSaturated(p.x - 32 + vx), TruncToIntSaturated(p.y - 108 + vy), g_images.weapon_out_label, 1);
}
