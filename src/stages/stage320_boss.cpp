// The flying boss of stage 320, met again in stage 520: the body with its
// charge cycle (translucent, only the rolling dash stuns it) and its dive
// cycle (solid, swoops around the player while its parts fire), the pillar,
// the gate, the sign shown after the fight and the dash flash.
//
// Body fields: phase and anim_timer (the phase clock; below 0 while dying),
// timer_a dives or charges done, timer_b dive series done, timer_c pace of
// the glow's volleys; scratch_real[0] bob centre y, [1] bob amplitude or the
// distance to the target, [2] distance flown; ref_x/ref_y the target;
// scratch_table_a[0] frames since the reappearance, [1] next reappearance
// slot; scratch_table_b[0] dive pose, [1] frames at full pose, [2] stuns,
// [3] small explosions left, [4] the dash mark of the previous frame,
// [7] dive series selector.
//
// Room values: g_stage_vars[0] (stage 320) is the defeat script's
// counter, [5] the orb signal; g_stage_reals[4], [5] the dash glow's
// position.
#include "stages/stage320_boss.h"

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/collision.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/sweep.h"
#include "world/rooms.h"

#include <cmath>

namespace {

// Runs the stage-320 flying boss and the pillar, gate, sign and dash flash of its room. Each
// active frame the body runs its phase handler, then collides only when fully opaque, tests the
// rolling dash, turns, updates its dive pose and adds its hp to the gauge. Diving: hover 0 picks
// dive 1, 3 or 5; 1 and 3 alternate with hovers 2 and 4, and 5 ends in the orb wait 6. Charging:
// fade 14, reappear 18 or 19, charge 15, pause 16; a dash hit stuns (17), and the second stun
// climbs (13) back to diving.
constexpr int kMaxHp = 28500;

// Part list slots.
constexpr int kFrontArm = 1;
constexpr int kFrontGlow = 2;
constexpr int kFrontFlash = 4;

// The body's spawn check, the gate and the sign all read this flag.
int BossFlag() { return g_stage_code == 320 ? 54 : 6; }

// The scripted defeat runs only in stage 320, once its script counter reaches 2.
bool DefeatScriptPlays() { return g_stage_code == 320 && g_stage_vars[0] >= 2; }

int ArmCommand(const Enemy* e) { return PartCounter(FrontPart(e, kFrontArm)); }

// The arm's scratch_int[1] is cleared every frame before the phase runs, so only phases that call
// this keep it at 1 for that frame.
void HoldArmLevel(Enemy* e) {
  EnemyPart* arm = FrontPart(e, kFrontArm);
  if (arm) arm->scratch_int[1] = 1;
}

// A missing glow reads as 0, dark.
int GlowAlpha(const Enemy* e) {
  const EnemyPart* glow = FrontPart(e, kFrontGlow);
  return glow ? glow->alpha : 0;
}

EnemyPart* Flash(const Enemy* e) { return FrontPart(e, kFrontFlash); }

// Facing 3 when the player's aim point is at or past the body's x, else 0.
short FacingTowardPlayer(const Enemy* e) { return e->x <= AreaAimX() ? 3 : 0; }

// One effect thrown out of the body's centre in a random direction.
void Burst(const Enemy* e, short kind) {
  // Speed 0.8 plus a random spread; direction and draw angle are random in the 1024-unit circle.
  const double speed = GetRandomSpread(2.4) + 0.8;
  const short direction = (short)(GameRand() % 1024);
  const short draw_angle = (short)(GameRand() % 1024);
  SpawnEffect(e->x, e->y, draw_angle, speed, 1.0, EFFECT_LAYER_MIDDLE, kind, direction);
}

// y swings about the stored centre by the amplitude, one cycle every 64 frames.
void Bob(Enemy* e) {
  e->y = e->scratch_real[0] + e->scratch_real[1] * SinAt((double)((e->age % 64) * 16));
}
// Swell raises the amplitude toward 6.4 and Settle lowers it to 0, both at 1.6 a frame, so
// settling from full takes 4 frames; handlers wait for exactly 0 before moving on.
void Swell(Enemy* e) { e->scratch_real[1] = Approach(e->scratch_real[1], 1.6, 6.4); }
void Settle(Enemy* e) { e->scratch_real[1] = Approach(e->scratch_real[1], 1.6, 0.0); }

void WalkStanding(Enemy* e) { WalkEnemyOnTerrain(16, 1, 0.0, 3.2, 5.6, 64.0, 3.6, e); }

// Comes back into view beside the player behind the dash flash.
void Reappear(Enemy* e) {
  EnemyPart* flash = Flash(e);
  if (flash) flash->scratch_short = 1;
  e->phase = 18;
  e->scratch_table_a[0] = 0;
  e->timer_a = 0;
  const double aim_x = AreaAimX();
  // Slots cycle 0 to 3: slot 0 puts the body 256 past the player at height 288, slot 3 puts it 352
  // past at 430, and slots 1 and 2 put it 352 before the player at 430.
  switch (e->scratch_table_a[1]) {
    case 0: e->x = aim_x + 256; e->y = 288; break;
    case 3: e->x = aim_x + 352; e->y = 430; break;
    default: e->x = aim_x - 352; e->y = 430; break;
  }
  if (e->y < 210) e->y = 210;
  if (e->y > 494) e->y = 494;
  // Off the room's side it moves to the other side of the player, then is clamped to 210..1838; a
  // player at 100 with slot 1 gives -252, moved to 452.
  if (e->x < 210) e->x = aim_x + 352;
  else if (e->x > 1838) e->x = aim_x - 352;
  if (e->x < 210) e->x = 210;
  if (e->x > 1838) e->x = 1838;
  // The new spot becomes the bob centre, with no bob yet.
  e->scratch_real[0] = e->y;
  e->scratch_real[1] = 0.0;
  e->scratch_table_a[1] = (e->scratch_table_a[1] + 1) % 4;
}

// A dive series is over: hover for the next one, or after the third go
// back to the charge cycle.
void EndDiveSeries(Enemy* e) {
  // timer_b counts finished series: from 0, 1 and 2 the body hovers again, so the series that ends
  // with timer_b at 3 leads to the fade of phase 14.
  if (e->timer_b < 3) {
    e->timer_b += 1;
    e->phase = 0;
  } else {
    e->scratch_real[0] = e->y;
    e->phase = 14;
    e->scratch_real[1] = 0.0;
    e->scratch_real[2] = 0.0;
    e->timer_b = 0;
  }
  e->anim_timer = 0;
  e->speed = 1.0;
  e->timer_a = 0;
  e->vx = 0.0;
  e->vy = 0.0;
}

// One frame of flight toward the target; 1 on arrival (a touch of terrain
// or the distance flown).
bool FlyTowardTarget(Enemy* e) {
  // The move tries x+vx, y+vy and mirrors off terrain; any terrain hit ends the flight.
  short direction = (short)TruncToIntWrap(e->heading);
  double x = e->x, y = e->y;
  const short hit = MoveWithCollision(&x, &y, &direction, e->half_width, e->height_up,
                                      e->height_down, 0, COLLIDE_MIRROR, e->x + e->vx,
                                      e->y + e->vy, 33.0);
  e->x = x;
  e->y = y;
  if (hit != TERRAIN_HIT_NONE) return true;
  // The distance flown sums the speed, not the actual move, against the distance to the target
  // measured when it was set.
  e->scratch_real[2] += e->speed;
  return e->scratch_real[2] >= e->scratch_real[1];
}

void SetVelocityAlongHeading(Enemy* e) {
  e->vx = CosAt(e->heading) * e->speed;
  e->vy = SinAt(e->heading) * e->speed;
}

void ArriveFromDive(Enemy* e) {
  e->speed = 1.0;
  e->phase = (short)(e->phase + 1);
  e->anim_timer = 0;
  e->scratch_real[0] = e->y;
  e->scratch_real[1] = 0.0;
  e->scratch_real[2] = 0.0;
  // Arriving from dive 5 opens the orb wait with the orb signal cleared.
  if (e->phase == 6) g_stage_vars[5] = 0;
}

void InitBody(Enemy* e) {
  // With the boss flag already set the body is freed and nothing else is made.
  if (FreeIfFlagSet(e, BossFlag())) return;
  e->state = ENEMY_STATE_ACTIVE;
  e->size = 32.0;
  e->hp = e->max_hp = kMaxHp;
  SetEnemyCircle(e, 0, 18, 8, -1);
  SetEnemyCircle(e, 1, 9, 11, 20);
  e->half_width = 8;
  e->height_up = 16;
  e->height_down = 48;
  SnapEnemyToFloor(1, 16.0, e);
  e->walk_dir = -1;
  InitFacingTowardPlayer(e);

  // A missing part frees the body, but the rest are still made.
  AddBackPart(e, 0, 30, 0, 16, 512, nullptr, 0);
  AddFrontPartUnwrapped(e, 0, 30, 0, 16, 0, nullptr, 0);
  AddFrontPartUnwrapped(e, kFrontArm, 30, 0, 0, 0, nullptr, 8);
  AddFrontPartUnwrapped(e, kFrontGlow, 30, 0, 0, 0, nullptr, 9);
  AddFrontPartUnwrapped(e, 3, 30, 12, 16, 0, nullptr, 10);
  AddFrontPartUnwrapped(e, kFrontFlash, 31, 0, 0, 0, nullptr, 0);

  e->scratch_real[0] = e->scratch_real[1] = e->scratch_real[2] = 0.0;
  g_boss_hp_total += e->max_hp;
  // The fight opens in the charge cycle, in phase 14 and translucent; x and y shift after the
  // floor snap.
  e->phase = 14;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = 0;
  e->timer_c = 48;
  e->airborne = 1;
  e->x += 384;
  e->blend = DRAW_BLEND_TRANSLUCENT;
  e->alpha = 255;
  e->scratch_table_a[0] = 0;
  e->scratch_table_a[1] = 0;
  for (int i = 0; i <= 4; ++i) e->scratch_table_b[i] = 0;
  // -1 so the first hover picks selector 0, dive phase 1.
  e->scratch_table_b[7] = -1;
  e->y -= 128;
  StartBossFight(e);
  g_stage_vars[5] = 0;
}

// Filled by the phase handlers and passed to TurnEnemyFacing; both default to 0, so phases that
// leave them alone do not turn.
struct TurnFlags {
  uint8_t toward_player = 0;
  uint8_t toward_motion = 0;
};

void Phase0Hover(Enemy* e, TurnFlags* turn) {
  e->airborne = 1;
  Bob(e);
  EnemyPart* arm = FrontPart(e, kFrontArm);
  // Only while the arm has no command: at the fire threshold of 16 the arm is ordered and the body
  // faces the player.
  if (PartCounter(arm) == 0) {
    e->anim_timer += 1;
    if (e->anim_timer == FireThreshold(16)) {
      if (arm) arm->scratch_short = 1;
      e->facing = e->target_facing = FacingTowardPlayer(e);
    }
  }
  if (e->anim_timer < FireThreshold(64)) {
    Swell(e);
  } else {
    Settle(e);
    // Once the bob has settled a dive starts. Selectors cycle 0, 1, 2: 0 dives to targets 0 to 5
    // in phase 1, 1 to targets 6 and 7 in phase 3, 2 makes one dive in phase 5. timer_a counts
    // dives, starting at 1.
    if (e->scratch_real[1] == 0.0) {
      e->timer_a = 0;
      SetStage320DiveTarget(0, e);
      e->timer_a = 1;
      int selector = e->scratch_table_b[7] + 1;
      if (selector == 3) selector = 0;
      e->scratch_table_b[7] = selector;
      if (selector == 0) {
        e->phase = 1;
      } else if (selector == 1) {
        e->phase = 3;
        SetStage320DiveTarget(6, e);
      } else {
        e->phase = 5;
      }
      // timer_c shortens by one per series, down to 16.
      if (e->timer_c > 16) e->timer_c -= 1;
    }
  }
  // Turns toward the player only while the arm has no command.
  turn->toward_player = ArmCommand(e) <= 0 ? 1 : 0;
  e->alpha = ApproachShort(16, e->alpha, 255);
}

void PhaseDive(Enemy* e, TurnFlags* turn) {
  // On arrival the phase steps to the matching hover; otherwise speed rises 0.8 a frame up to 32.
  if (FlyTowardTarget(e)) {
    ArriveFromDive(e);
  } else {
    e->speed = Approach(e->speed, 0.8, 32.0);
  }
  SetVelocityAlongHeading(e);
  e->airborne = 1;
  turn->toward_motion = 1;
  e->alpha = ApproachShort(16, e->alpha, 255);
}

// Phases 2 and 4: the short hover between two dives of a series.
void PhaseBetweenDives(Enemy* e) {
  Bob(e);
  if (e->anim_timer <= 8) {
    Swell(e);
  } else {
    Settle(e);
    if (e->scratch_real[1] == 0.0) {
      // Phase 2 runs six dives, to target types 0 to 5 in turn; phase 4 runs four, types 6, 7, 6,
      // 7, chosen by timer_a's low bit.
      const bool fours = e->phase == 4;
      e->phase = fours ? 3 : 1;
      if (e->timer_a >= (fours ? 4 : 6)) {
        EndDiveSeries(e);
      } else {
        SetStage320DiveTarget(fours ? ((e->timer_a & 1) ? 7 : 6) : e->timer_a, e);
        e->timer_a += 1;
      }
    }
  }
  e->anim_timer += 1;
  e->airborne = 1;
  e->alpha = ApproachShort(16, e->alpha, 255);
}

void Phase6OrbWait(Enemy* e, TurnFlags* turn) {
  Bob(e);
  // The count starts on the orb signal; once started it gains 1 a frame, 2 on frames the signal is
  // still 1.
  if (g_stage_vars[5] == 1) e->anim_timer += 1;
  if (e->anim_timer > 0) e->anim_timer += 1;
  // When the wait is over the signal is cleared and, once settled, the series ends.
  if (e->anim_timer < ScaleByDifficulty(FireThreshold(64), 2)) {
    Swell(e);
  } else {
    g_stage_vars[5] = 0;
    Settle(e);
    if (e->scratch_real[1] == 0.0) EndDiveSeries(e);
  }
  e->airborne = 1;
  turn->toward_player = 1;
  e->alpha = ApproachShort(16, e->alpha, 255);
}

void Phase13Climb(Enemy* e, TurnFlags* turn) {
  // Rises by vy, which slows by 0.16 a frame; at rest the body hovers again and counts this as a
  // finished series.
  e->y -= e->vy;
  e->vy = Approach(e->vy, (double)0.16f, 0.0);
  if (e->vy == 0.0) {
    e->speed = 1.0;
    e->timer_b += 1;
    e->phase = 0;
    e->scratch_real[0] = e->y;
    e->anim_timer = 0;
    e->timer_a = 0;
    e->scratch_real[1] = 0.0;
    e->scratch_real[2] = 0.0;
  }
  e->airborne = 1;
  turn->toward_player = 1;
  e->alpha = ApproachShort(16, e->alpha, 255);
}

void Phase14FadeAndWait(Enemy* e, TurnFlags* turn) {
  if (DefeatScriptPlays()) {
    // the scripted defeat: stand on the floor and come into view
    WalkStanding(e);
    e->alpha = ApproachShort(8, e->alpha, 255);
    HoldArmLevel(e);
  } else {
    e->anim_timer += 1;
    // Outside the script: after 128 frames with the glow dark the body reappears; meanwhile it
    // fades out at 8 a frame, 32 frames from opaque.
    if (e->anim_timer > 128 && GlowAlpha(e) == 0) Reappear(e);
    e->alpha = ApproachShort(8, e->alpha, 0);
    HoldArmLevel(e);
  }
  turn->toward_player = GlowAlpha(e) == 0 ? 1 : 0;
}

void Phase15Charge(Enemy* e, TurnFlags* turn) {
  // On arrival the charge is counted; the sixth, or any under the defeat script, leads back to the
  // fade, others to the pause.
  if (FlyTowardTarget(e)) {
    e->timer_a += 1;
    e->speed = 1.0;
    e->phase = (DefeatScriptPlays() || e->timer_a >= 6) ? 14 : 16;
    e->scratch_real[0] = e->y;
    e->anim_timer = 0;
    e->timer_b = 0;
    e->scratch_real[1] = 0.0;
    e->scratch_real[2] = 0.0;
    e->vx = 0.0;
    e->vy = 0.0;
  } else {
    SetVelocityAlongHeading(e);  // the charge keeps the speed it was given
  }
  // the trail: short-lived hit areas along the path
  SpawnEnemyBullet(21, 1, 0, 0, 0, e->x, e->y, 0.0, e->heading, 64.0, 0.0);
  SpawnEnemyBullet(21, 1, 0, 0, 0, RotateOffsetX(e->x, 32, 0, e->heading),
                   RotateOffsetY(e->y, 16, 0, e->heading), 0.0, e->heading, 64.0, 0.0);
  e->airborne = 1;
  turn->toward_motion = 1;
  // Fading 64 a frame, the body is clear within 4 frames of the charge starting.
  e->alpha = ApproachShort(64, e->alpha, 0);
}

void Phase16AfterCharge(Enemy* e, TurnFlags* turn) {
  Bob(e);
  if (e->anim_timer > 8 && GlowAlpha(e) == 0) {
    Settle(e);
    if (e->scratch_real[1] == 0.0) {
      // A new charge follows only when the player has fewer than 2 invincible frames or is
      // dashing; it starts with the flash in phase 19, which has no wait.
      if (g_player.invincible_frames < 2 || g_player_shots.state[PLAYER_SHOT_DASH_SLOT] == 2) {
        EnemyPart* flash = Flash(e);
        if (flash) flash->scratch_short = 1;
        e->scratch_table_a[0] = 0;
        e->phase = 19;
      } else {
        e->phase = 14;  // the player is still reeling from a hit
      }
    }
  }
  HoldArmLevel(e);
  e->anim_timer += 1;
  e->airborne = 1;
  turn->toward_player = GlowAlpha(e) == 0 ? 1 : 0;
  e->alpha = ApproachShort(8, e->alpha, 0);
}

void Phase17Stunned(Enemy* e, TurnFlags* turn) {
  WalkStanding(e);
  HoldArmLevel(e);
  e->anim_timer += 1;
  // After 128 frames at full opacity the stun ends: the first leads back to the fade, the second
  // starts the climb and resets the count.
  if (e->alpha == 255 && e->anim_timer > 128) {
    e->scratch_table_b[2] += 1;
    e->anim_timer = 0;
    if (e->scratch_table_b[2] >= 2) {
      e->phase = 13;
      e->scratch_table_b[2] = 0;
    } else {
      e->phase = 14;
    }
  }
  turn->toward_player = 1;
  e->alpha = ApproachShort(32, e->alpha, 255);
}

void PhaseReappear(Enemy* e) {
  if (e->y > 494) e->y = 494;
  e->scratch_table_a[0] += 1;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  int wait = 0;
  if (e->phase == 18) {
    Bob(e);
    Swell(e);
    // Phase 18, entered from Reappear, waits (3 - difficulty) × 32 frames, 64 at difficulty 1;
    // phase 19 waits none.
    wait = (3 - g_difficulty) * 32;
  }
  // The charge starts once the flash has ended, the glow is fully lit and the wait is over; target
  // type 10 aims past the player.
  if (PartCounter(Flash(e)) == 0 && GlowAlpha(e) == 255 && e->scratch_table_a[0] >= wait) {
    e->phase = 15;
    SetStage320DiveTarget(10, e);
  }
  e->alpha = ApproachShort(32, e->alpha, 0);
}

// Only the rolling dash hurts the charging body, and only while the glow
// stands fully lit. Returns 1 when the hit killed it.
bool TestDashHit(Enemy* e) {
  if (e->phase != 15 && e->phase != 18) return false;
  // The glow must be fully lit and the body not fully opaque, the opposite of when normal
  // collision is on, so only the dash can hurt the charging body.
  if (GlowAlpha(e) != 255 || e->alpha >= 255) return false;
  const PlayerShots& ps = g_player_shots;
  const int s = PLAYER_SHOT_DASH_SLOT;
  if (ps.state[s] != 2) return false;
  // Circle 0 is mirrored for facings 2 and 3 and rotated with the body's angle.
  const int dx = e->facing >= 2 ? -e->hit_dx[0] : e->hit_dx[0];
  const int dy = e->hit_dy[0];
  const double cx = RotateOffsetX(e->x, dx, dy, e->draw_angle);
  const double cy = RotateOffsetY(e->y + e->center_dy, dx, dy, e->draw_angle);
  if (!TestCircleVsCircle(e->hit_radius[0], ps.hit_radius[s][0], cx, cy, ps.x[s], ps.y[s]))
    return false;
  DamageEnemy(e, ps.power[s], s);
  if (e->hp <= 0) {
    e->state = ENEMY_STATE_KILLED;
    return true;
  }
  // Survived: the reals and counters reset, the body stops and is stunned in phase 17.
  for (int i = 0; i < 4; ++i) e->scratch_real[i] = 0.0;
  e->phase = 17;
  e->vx = 0.0;
  e->vy = 0.0;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = 0;
  SpawnExplosionLarge(0, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
  return false;
}

void UpdateDivePose(Enemy* e) {
  int* pose = &e->scratch_table_b[0];
  int* held = &e->scratch_table_b[1];
  // Pose rises to 3, one step every third frame, through phases 1 to 9, and held counts frames at
  // full pose; elsewhere pose falls and held resets. Only cell 0 is replaced, with pose + 1.
  if (e->phase >= 1 && e->phase <= 9) {
    if (*pose < 3) {
      if (e->age % 3 == 0) *pose += 1;
    } else {
      *held += 1;
    }
  } else {
    if (e->age % 3 == 0 && *pose > 0) *pose -= 1;
    *held = 0;
  }
  if (e->frame == 0 && *pose > 0) e->frame = (short)(*pose + 1);
}

void UpdateBodyActive(Enemy* e) {
  // A hit starts 48 frames of small bursts, one every second frame, only on the first frame of a
  // hit mark, since scratch_table_b[4] keeps last frame's mark.
  if (e->hit_mark == 1 && e->scratch_table_b[4] == 0) e->scratch_table_b[3] = 48;
  if (e->scratch_table_b[3] > 0) {
    e->scratch_table_b[3] -= 1;
    if (e->age % 2 == 0) Burst(e, EFFECT_EXPLOSION_S);
  }
  EnemyPart* arm = FrontPart(e, kFrontArm);
  // Cleared every frame; HoldArmLevel sets it again in phases 14, 16 and 17.
  if (arm) arm->scratch_int[1] = 0;
  TurnFlags turn;

  switch (e->phase) {
    case 0: Phase0Hover(e, &turn); break;
    case 1: case 3: case 5: PhaseDive(e, &turn); break;
    case 2: case 4: PhaseBetweenDives(e); break;
    case 6: Phase6OrbWait(e, &turn); break;
    case 13: Phase13Climb(e, &turn); break;
    case 14: Phase14FadeAndWait(e, &turn); break;
    case 15: Phase15Charge(e, &turn); break;
    case 16: Phase16AfterCharge(e, &turn); break;
    case 17: Phase17Stunned(e, &turn); break;
    case 18: case 19: PhaseReappear(e); break;
    default: break;
  }

  // Only a fully opaque body takes contact and shots.
  e->collision_mode = e->alpha == 255 ? COLLISION_CONTACT_AND_SHOTS : COLLISION_NONE;
  if (TestDashHit(e)) return;  // killed outright: no gauge, no turning

  TurnEnemyFacing(e, turn.toward_player, turn.toward_motion);
  UpdateDivePose(e);
  e->scratch_table_b[4] = e->hit_mark != 0 ? 1 : 0;
  // The gauge takes hp only from a body still active.
  if (e->state == ENEMY_STATE_ACTIVE) g_boss_hp += e->hp;
}

void UpdateBodyKilled(Enemy* e) {
  e->facing = FacingTowardPlayer(e);
  e->alpha = ApproachShort(8, e->alpha, 255);
  e->frame = 0;
  // The first killed frame throws six bursts and starts the countdown at -1, with the bob centred
  // here.
  if (e->anim_timer >= 0) {
    Burst(e, EFFECT_EXPLOSION_L);
    Burst(e, EFFECT_EXPLOSION_M);
    Burst(e, EFFECT_EXPLOSION_M);
    Burst(e, EFFECT_EXPLOSION_S);
    Burst(e, EFFECT_EXPLOSION_S);
    Burst(e, EFFECT_EXPLOSION_S);
    e->scratch_real[0] = e->y;
    e->anim_timer = -1;
    e->scratch_real[1] = 0.0;
  }
  Bob(e);
  Swell(e);
  e->anim_timer -= 1;
  // The countdown passes -128 on the 128th frame after the first, when the body flashes, drops
  // pickups, clears the music request and is freed.
  if (e->anim_timer < -128) {
    SpawnEffect(e->x, e->y, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_BOSS_FLASH, 0);
    RequestSound(SE_BOSS_DEATH);
    e->state = ENEMY_STATE_FREE;
    SpawnExplosionLarge(1, 1, e->x, e->y, EFFECT_LAYER_MIDDLE);
    g_sounds.music_request = 0;
    DropPickups(32, 128, 1, e->x, e->y - 128);
  }
  // Every third frame, a medium explosion within 16 pixels of the centre.
  if (e->age % 3 == 0) {
    const double r = GetRandomSpread(2.4);
    const short direction = (short)(GameRand() % 1024);
    const short draw_angle = (short)(GameRand() % 1024);
    const int dy = GameRand() % 33;
    const int dx = GameRand() % 33;
    SpawnEffect(e->x + dx - 16, e->y + dy - 16, draw_angle, r + 0.8, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_M, direction);
  }
}

}  // namespace

// Sets the target, distance, heading and velocity of the next flight from the player's hit point.
// Types 0 to 7 pick a fixed height and an x offset in 32-pixel steps, with the sign flipped when
// the player is past the body; type 1 with the player before it gives 288 past the player, at 512.
// Type 10 aims 288 beyond the player at speed 32; other types start at speed 0.
void SetStage320DiveTarget(short type, Enemy* e) {
  e->speed = 0.0;
  const double ref_x = g_player.x + g_player.hit_offset_x[0];
  const bool left = ref_x < e->x;
  if (type >= 0 && type <= 7) {
    static const int kLeft[8] = {-12, 9, -3, 9, -6, -9, 12, -12};
    static const int kRefY[8] = {256, 512, 160, 512, 160, 416, 256, 256};
    const int k = left ? kLeft[type] : -kLeft[type];
    e->ref_x = ref_x + k * 32;
    e->ref_y = kRefY[type];
  } else if (type == 10) {
    const double ty = GetPlayerHitPointY(0);
    short angle = GetAngleTo(e->x, e->y, ref_x, ty);
    double length = std::sqrt((ref_x - e->x) * (ref_x - e->x) + (ty - e->y) * (ty - e->y)) + 288;
    // A grounded player with the body low makes the charge level, toward the player's side.
    if (g_player.air_state == AIR_GROUNDED && e->y >= 488) angle = left ? 512 : 0;
    // A charge that would go behind the body's facing becomes a 64-pixel move in the facing
    // direction.
    if (e->facing <= 1 && CosAt(angle) > 0) {
      angle = 512;
      length = 64;
    } else if (e->facing >= 2 && CosAt(angle) < 0) {
      angle = 0;
      length = 64;
    }
    e->ref_x = RotateOffsetX(e->x, length, 0, angle);
    e->ref_y = RotateOffsetY(e->y, length, 0, angle);
    if (e->ref_y < 210) e->ref_y = 210;
    if (e->ref_y > 494) e->ref_y = 494;
    e->speed = 32.0;
  }
  // Targets are kept within x 192..1856, and charge targets within y 210..494.
  if (e->ref_x < 192) e->ref_x = 192;
  if (e->ref_x > 1856) e->ref_x = 1856;
  const double dx = e->ref_x - e->x, dy = e->ref_y - e->y;
  e->scratch_real[1] = std::sqrt(dx * dx + dy * dy);
  e->scratch_real[2] = 0.0;
  e->heading = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
  SetVelocityAlongHeading(e);
  // Facing snaps to the middle facing 2 or 1 when the flight reverses, with the far facing as the
  // turn target.
  if (e->vx > 0) {
    e->target_facing = 3;
    if (e->facing <= 1) e->facing = 2;
  } else if (e->vx < 0) {
    e->target_facing = 0;
    if (e->facing >= 2) e->facing = 1;
  }
}

void UpdateStage320EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); break;
    case ENEMY_STATE_ACTIVE: UpdateBodyActive(e); break;
    case ENEMY_STATE_KILLED: UpdateBodyKilled(e); break;
    default: break;
  }
}

// A solid pillar of the boss room: a platform that never moves.
void UpdateStage320EnemyKind31(Enemy* e) {
  // Never hurt and never colliding; it joins the platform late-update list, and ref_x, ref_y track
  // its position each frame.
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 64.0;
    e->wake_margin_x = -1.0;
    e->wake_margin_y = -1.0;
    e->collision_mode = COLLISION_NONE;
    e->hp = e->max_hp = -1;
    e->half_width = 16;
    e->height_up = 64;
    e->height_down = 64;
    e->frame = 0;
    e->y += 16;
    e->draw_angle = 0;
    e->awake = 1;
    e->speed = 0.0;
    e->heading = 256;
    e->state = ENEMY_STATE_ACTIVE;
    AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
    return;
  }
  if (e->state == ENEMY_STATE_ACTIVE) {
    e->ref_x = e->x;
    e->ref_y = e->y;
  } else if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
  }
}

void UpdateStage320EnemyKind32(Enemy* e) { UpdateBossRoomGate(e, BossFlag()); }

// The sign is only there once the boss has been dealt with.
void UpdateStage320EnemyKind33(Enemy* e) {
  if (IsAreaFlagSet(BossFlag()))
    UpdateMessageSign(e);
  else
    e->state = ENEMY_STATE_FREE;
}

// The dash flash: given command 1 it plays its eight pictures, two frames
// each, and clears the command.
void UpdateStage320PartKind31(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->state = PART_STATE_ACTIVE;
    p->frame = -1;
    p->scratch_int[0] = 0;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  if (p->scratch_short == 1) {
    // The cell advances on even counts, from -1 to 0 at count 0 up to 7 at count 14; at count 16
    // it passes 7, so the command clears on its 17th frame.
    if (p->scratch_int[0] % 2 == 0) p->frame += 1;
    if (p->frame > 7) {
      p->scratch_short = 0;
      p->frame = -1;
      p->scratch_int[0] = 0;
    }
    p->scratch_int[0] += 1;
  }
}
