// Stage 417: the long-necked boss that rises out of the liquid. Its head
// fires aimed streams and sprays of lobbed missiles, its three barrels fire
// homing missiles; when beaten it sinks, and the room's platforms rise.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "enemies/missiles.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/sweep.h"
#include "world/rooms.h"

// Per-room values of stage 417:
//   g_stage_reals[1]  the head's y in the previous frame (0.0 none),
//                            for the splashes where it crosses the surface

namespace {

// Added once to g_boss_hp_total when the body starts; each active frame the body's current hp is
// added to g_boss_hp.
constexpr int BOSS_HP = 28000;
// If this area flag is already set, InitBody frees the body at once and every platform starts
// raised in its final phase.
constexpr int AREA_FLAG = 7;
// Y of the liquid surface: splashes spawn on it, and the sinking body blows up once the head's y
// reaches it.
constexpr double SURFACE_Y = 512.0;
// List index of the head part in kChain; the links hang below it and the mount above it.
constexpr int HEAD = 15;
constexpr int MOUNT = 16;
// These are the kChain entries of variant 1; the links of indexes 0-7 never splash.
constexpr int FIRST_ODD_LINK = 8;  // links of list indexes 8-14 make splashes

// Head steps (EnemyPart.scratch_short of the head).
enum { STREAM = -2, STREAM_CHARGE = -1, HEAD_IDLE = 0, SPRAY_CHARGE = 1, SPRAY = 2 };
// Kind-31 roles by spawn variant.
enum { MOUNT_PART = 0, PLATE = 1, BARREL = 2 };

// The chain: list index, offset x, variant, parent list index (-1 the body).
struct ChainPart {
  // kind 30 is a neck or head piece and kind 31 a gun part; ox and oy are the offset handed to
  // AddBackPart.
  int index, kind, ox, oy, variant, parent;
};
// Every parent appears in an earlier entry, so BackPart finds it when InitBody adds the child. The
// neck alternates 0,8,1,9,...,14,7 from the body up to the head (15); the mount (16) sits on the
// head, and the barrels (17-19) and plate (20) sit on the mount.
const ChainPart kChain[21] = {
    {0, 30, 40, 0, 0, -1},  {8, 30, 40, 0, 1, 0},   {1, 30, 40, 0, 0, 8},
    {9, 30, 40, 0, 1, 1},   {2, 30, 40, 0, 0, 9},   {10, 30, 40, 0, 1, 2},
    {3, 30, 40, 0, 0, 10},  {11, 30, 40, 0, 1, 3},  {4, 30, 40, 0, 0, 11},
    {12, 30, 40, 0, 1, 4},  {5, 30, 40, 0, 0, 12},  {13, 30, 40, 0, 1, 5},
    {6, 30, 40, 0, 0, 13},  {14, 30, 40, 0, 1, 6},  {7, 30, 40, 0, 0, 14},
    {15, 30, 48, 0, 4, 7},  {16, 31, 15, -25, 0, 15}, {17, 31, 59, -43, 2, 16},
    {18, 31, 59, -28, 2, 16}, {19, 31, 59, -13, 2, 16}, {20, 31, 0, 0, 1, 16},
};

// The head's stream: angle offsets, then the end.
constexpr int STREAM_END = 9999;
// UpdateHead reads entry counter on each shot frame of a stream: 14 bullets fanned around the
// head's angle, then STREAM_END at index 14 returns the head to idle.
const int kStream[15] = {0, -50, 50, -100, 100, -50, 50, 0, -50, 50, -100, 100, -50, 50, STREAM_END};

// True when a 96 px band centred on the y went from wholly above the surface to touching it, or
// from wholly below to touching it. Example: before 450, now 470 gives 498 < 512 and 512 <= 518,
// so it splashes.
bool CrossedSurface(double before, double now) {
  return (before + 48.0 < SURFACE_Y && SURFACE_Y <= now + 48.0) ||
         (before - 48.0 > SURFACE_Y && SURFACE_Y >= now - 48.0);
}

void Splash(double x) {
  SpawnEffect(x, SURFACE_Y, 6, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_SPLASH, 0);
}

// The chain is built before StartBossFight, and every part starts at angle 768, the upright angle
// the neck returns to.
void InitBody(Enemy* e) {
  if (FreeIfFlagSet(e, AREA_FLAG)) return;
  ActivateBossBody(e, 64.0, BOSS_HP);
  SetEnemyCircle(e, 0, 30, 0, 0);
  e->hit_radius[1] = -1;
  e->y += 656.0;  // it waits deep below its map place
  e->half_width = 32;
  e->height_up = 32;
  e->height_down = 32;
  for (const ChainPart& c : kChain) {
    EnemyPart* parent = c.parent < 0 ? nullptr : BackPart(e, c.parent);
    AddBackPart(e, c.index, c.kind, c.ox, c.oy, 768, parent, c.variant);
  }
  g_boss_hp_total += BOSS_HP;
  for (double& r : e->scratch_real) r = 0.0;
  StartBossFight(e);
  // Phase -2 is the wait under the surface; timer_b 64 is the first attack interval, which Fight
  // shortens later.
  e->phase = -2;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = 64;
  e->timer_c = 0;
  e->frame = 1;
  e->draw_angle = 768;
  // No previous head y, so the first frame makes no splash.
  g_stage_reals[1] = 0.0;
}

// The head is checked first; only when it did not cross are the seven variant-1 links checked,
// each against scratch_real[1], the y UpdateLink saved before placing it. While the stored head y
// is 0.0 nothing splashes.
void Splashes(Enemy* e) {
  const EnemyPart* head = BackPart(e, HEAD);
  if (!head) return;
  const double p = g_stage_reals[1];
  if (p > 0.0) {
    if (CrossedSurface(p, head->y)) {
      Splash(head->x);
    } else {
      for (int i = FIRST_ODD_LINK; i < FIRST_ODD_LINK + 7; ++i) {
        const EnemyPart* link = BackPart(e, i);
        if (link && CrossedSurface(link->scratch_real[1], link->y)) Splash(link->x);
      }
    }
  }
  g_stage_reals[1] = head->y;
}

// Cycles through three attacks by timer_c: 0 starts the head's stream, 1 its spray, 2 the mount's
// barrel volley. An attack still running is not restarted, yet the turn is spent, since timer_c
// advances and the clock resets either way.
void StartAttack(Enemy* e) {
  EnemyPart* head = BackPart(e, HEAD);
  EnemyPart* mount = BackPart(e, MOUNT);
  switch (e->timer_c) {
    case 0:
      if (head && head->scratch_short == HEAD_IDLE) head->scratch_short = STREAM_CHARGE;
      break;
    case 1:
      if (head && head->scratch_short == HEAD_IDLE) head->scratch_short = SPRAY_CHARGE;
      break;
    default:
      if (mount && mount->scratch_short == 0) mount->scratch_short = 1;
      break;
  }
  e->timer_c = (e->timer_c + 1) % 3;
  e->awake_timer = 0;
}

// The body drifts in a loop: anim_timer and timer_a hold the horizontal and vertical direction,
// flipped when x passes 864 or 880 and y passes 816 or 864, while vx eases toward ±0.64 and vy
// toward ±0.8.
void Fight(Enemy* e) {
  if (e->anim_timer < 0) {
    e->vx = Approach(e->vx, 0.02, -0.64);
    if (e->x < 864.0) e->anim_timer = 1;
  } else {
    e->vx = Approach(e->vx, 0.02, 0.64);
    if (e->x > 880.0) e->anim_timer = -1;
  }
  if (e->timer_a < 0) {
    e->vy = Approach(e->vy, 0.01, -0.8);
    if (e->y < 816.0) e->timer_a = 1;
  } else {
    e->vy = Approach(e->vy, 0.01, 0.8);
    if (e->y > 864.0) e->timer_a = -1;
  }
  e->x += e->vx;
  e->y += e->vy;
  // While the player's death counter is nonzero the attack clock is pulled back by one each frame.
  if (g_player.death_counter != 0) e->awake_timer -= 1;
  // After each attack the interval shrinks by one down to 32, and drops to 48 at once when hp is
  // at half or less; from 64 it takes 32 attacks to reach 32.
  if (e->awake_timer >= ScaleByDifficulty(e->timer_b, 2)) {
    if (e->timer_b > 32) e->timer_b -= 1;
    if (e->hp <= e->max_hp / 2 && e->timer_b > 48) e->timer_b = 48;
    StartAttack(e);
  }
  const EnemyPart* head = BackPart(e, HEAD);
  const EnemyPart* mount = BackPart(e, MOUNT);
  // While the head or mount is mid-attack the clock stays at zero, so the next interval counts
  // from the end of the current attack.
  if ((head && head->scratch_short != 0) || (mount && mount->scratch_short != 0))
    e->awake_timer = 0;
}

// Splashes runs on every active frame, in every phase.
void ActiveBody(Enemy* e) {
  Splashes(e);
  switch (e->phase) {
    case -2:  // waiting under the surface
      e->anim_timer += 1;
      // Waits 129 frames, then rises: vy eases from -6.4 to 0 by 0.04 a frame, about 160 frames
      // and 515 px of climb.
      if (e->anim_timer > 128) {
        e->vy = -6.4;
        e->phase = -1;
        e->anim_timer = 0;
      }
      break;
    case -1:  // rising
      e->y += e->vy;
      e->vy = Approach(e->vy, 0.04, 0.0);
      if (e->vy == 0.0) {
        e->vx = 0.0;
        e->phase = 0;
        // Fight starts moving left and up.
        e->anim_timer = -1;
        e->timer_a = -1;
      }
      break;
    default: Fight(e); break;
  }
}

// The head's position, or the body's when it has none.
void HeadPosition(const Enemy* e, double* x, double* y) {
  const EnemyPart* head = BackPart(e, HEAD);
  *x = head ? head->x : e->x;
  *y = head ? head->y : e->y;
}

// vy eases toward 6.4 by 0.16 a frame, so the body sinks ever faster, scattering blasts about the
// head until the head's y reaches the surface; then the room value is cleared and the boss blows
// up at the head.
void SinkingBody(Enemy* e) {
  double hx, hy;
  HeadPosition(e, &hx, &hy);
  e->y += e->vy;
  e->vy = Approach(e->vy, (double)0.16f, (double)6.4f);
  ScatterBossBlasts(e, hx, hy);
  if (hy < SURFACE_Y) return;
  g_stage_reals[1] = 0.0;
  BlowUpBoss(e, hx, hy, hx, 384.0);
}

// --- neck and head -----------------------------------------------------------

void InitNeckPiece(EnemyPart* p, int radius, double size) {
  p->state = PART_STATE_ACTIVE;
  p->size = size;
  p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  p->draw_angle = 768.0;
  p->brightness_override = 255;
  p->separate_target = 0;  // a hit here hurts the body
  SetPartCircle(p, 0, radius, 0, 0);
  p->hit_radius[1] = -1;
  p->scratch_real[0] = 768.0;
}

// The first link has no parent (kChain parent -1), so it is placed on the body itself.
void PlaceOnChain(EnemyPart* p) {
  if (p->parent) PlacePartOnParent(p);
  else PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
}

// The saved y feeds Splashes. The turn rate is the bend factor BendNeck gave this link times
// owner->scratch_real[0], which UpdateHead sets to its rate / 6; rate 2.4 and factor 5 give 2.0 a
// frame.
void UpdateLink(EnemyPart* p, const Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    InitNeckPiece(p, 30, 64.0);
    return;
  }
  p->scratch_real[1] = p->y;
  PlaceOnChain(p);
  // below the surface band the neck stands straight up
  const double target = p->y <= 544.0 ? p->scratch_real[0] : 768.0;
  p->draw_angle = TurnToward(target, p->draw_angle, p->scratch_int[0] * owner->scratch_real[0]);
}

// The head bends the seven links below it: the nearer ones follow its
// target most, the seventh leans the other way a little.
void BendNeck(EnemyPart* head) {
  // Walking down from the head, link k gets target 768 + d * share / 6; with d = -320 the nearest
  // link aims near 501, the sixth stays at 768 and never turns (factor 0), and the seventh leans
  // to about 821.
  const double d = SubtractAnglesReal(head->scratch_real[0], 768.0);
  static const int kFactor[7] = {5, 4, 3, 2, 1, 0, 1};
  static const double kShare[7] = {5, 4, 3, 2, 1, 0, -1};
  EnemyPart* link = head->parent;
  for (int k = 0; k < 7 && link; ++k, link = link->parent) {
    link->scratch_real[0] = WrapAngleReal(768.0 + d * kShare[k] / 6.0);
    link->scratch_int[0] = kFactor[k];
  }
}

// The muzzle is 40 px ahead of the head along draw_angle.
void HeadMuzzle(const EnemyPart* p, double* x, double* y) {
  *x = RotateOffsetX(p->x, 40.0, 0.0, p->draw_angle);
  *y = RotateOffsetY(p->y, 40.0, 0.0, p->draw_angle);
}

void UpdateHead(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    InitNeckPiece(p, 40, 32.0);
    p->scratch_real[1] = 2.4;
    p->scratch_int[1] = 0;
    p->scratch_int[2] = 0;
    return;
  }
  PlaceOnChain(p);
  // In other phases the links keep the targets last given.
  if (owner->phase == -1 || owner->phase == 0) BendNeck(p);
  // counter aliases scratch_int[1]; each charge and firing step counts with it.
  int& counter = p->scratch_int[1];
  // one attack step a frame; the turn below sees the step just set
  switch (p->scratch_short) {
    // The head first turns to 320; only once it is exactly there and the counter passes 64 does
    // the mouth open a frame every third count up to 7. Then the target becomes 512, so the spray
    // sweeps from 320 to 512 as it fires.
    case SPRAY_CHARGE:
      counter += 1;
      p->scratch_real[0] = 320.0;
      p->timer = 0;
      if (p->draw_angle == 320.0 && counter > 64) {  // aimed down: the mouth opens
        if (counter % 3 == 0 && p->frame < 7) p->frame += 1;
        if (p->frame >= 7) {
          p->scratch_real[0] = 512.0;
          p->scratch_short = SPRAY;
          p->scratch_int[2] = 0;
          counter = 0;
        }
      }
      break;
    case SPRAY:
      // The spray ends when the head reaches 512. scratch_int[2] is the missile's param 0, 1, then
      // 2 for the rest, giving kind-8 speeds 2.4, 4.8 and 7.2.
      if (p->draw_angle == p->scratch_real[0]) p->scratch_short = HEAD_IDLE;
      if (p->timer % ScaleByDifficulty(10, 2) == 0) {
        double mx, my;
        HeadMuzzle(p, &mx, &my);
        SpawnMissile(8, (int16_t)p->scratch_int[2], mx, my, p->draw_angle);
        if (p->scratch_int[2] < 2) p->scratch_int[2] += 1;
      }
      break;
    // Same mouth opening as the spray, without the fixed turn: the aim below tracks the player for
    // negative steps.
    case STREAM_CHARGE:
      counter += 1;
      p->timer = 0;
      if (counter > 64) {
        if (counter % 3 == 0 && p->frame < 7) p->frame += 1;
        if (p->frame >= 7) {
          p->scratch_short = STREAM;
          counter = 0;
        }
      }
      break;
    case STREAM:
      if (p->timer % ScaleByDifficulty(6, 2) == 0) {
        // counter only advances on shot frames, so it indexes kStream one shot at a time;
        // out-of-range values end the stream.
        const int entry = counter >= 0 && counter < 15 ? kStream[counter] : STREAM_END;
        if (entry == STREAM_END) {
          p->scratch_short = HEAD_IDLE;
        } else {
          double mx, my;
          HeadMuzzle(p, &mx, &my);
          SpawnEnemyBullet(BULLET_KIND_AREA_A, 1, 0, 0, 0, mx, my, 3.2,
                           WrapAngleReal(p->draw_angle + entry), 64.0, 0.0);
        }
        counter += 1;
      }
      break;
    default:
      // Idle: the mouth closes one frame every third frame down to 4.
      if (p->age % 3 == 0 && p->frame > 4) p->frame -= 1;
      counter = 0;
      break;
  }
  // Default rate 2.4; the spray turns at a difficulty-scaled rate. Stream steps aim 64 px above
  // the aim point, clamped by ClampAngleToArc with 320 and 512; idle rests at 448. SPRAY_CHARGE
  // keeps the 320 it set.
  double rate = 2.4;
  if (p->scratch_short > 0) {
    if (p->scratch_short == SPRAY) rate = DivideByDifficulty(4.8, 2);
  } else if (p->scratch_short < 0) {
    const short t = GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY() - 64.0);
    p->scratch_real[0] = ClampAngleToArc(t, 0, 320, 512);
  } else {
    p->scratch_real[0] = 448.0;
  }
  p->scratch_real[1] = rate;
  p->draw_angle = TurnToward(p->scratch_real[0], p->draw_angle, rate);
  // Feeds the links' turn rate in UpdateLink.
  owner->scratch_real[0] = rate / 6.0;
}

// A dead head keeps its place on the sinking body.
void SinkingHead(EnemyPart* p, const Enemy* owner) {
  // On dying it stores its offset from the body and moves to state 4; later frames hold that
  // offset until the body is freed or fading.
  if (p->state == PART_STATE_DYING) {
    p->scratch_real[2] = p->x - owner->x;
    p->scratch_real[3] = p->y - owner->y;
    p->state = 4;
    return;
  }
  if (owner->state == ENEMY_STATE_FREE || owner->state >= ENEMY_STATE_FADING) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->x = owner->x + p->scratch_real[2];
  p->y = owner->y + p->scratch_real[3];
}

}  // namespace

void UpdateStage417EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitBody(e); return;
    case ENEMY_STATE_ACTIVE:
      ActiveBody(e);
      g_boss_hp += e->hp;
      return;
    // The large explosion is at the head, and vy starts at 0 for the sink.
    case ENEMY_STATE_KILLED: {
      double hx, hy;
      HeadPosition(e, &hx, &hy);
      SpawnExplosionLarge(0, 0, hx, hy, EFFECT_LAYER_MIDDLE);
      e->vy = 0.0;
      e->state = ENEMY_STATE_DYING;
      e->age = 0;
      return;
    }
    case ENEMY_STATE_DYING: SinkingBody(e); return;
    default: return;
  }
}

// The platforms of the room: they rise 32 px once the boss is beaten.
void UpdateStage417EnemyKind31(Enemy* e) {
  // Platforms travel 32 px: placed 16 px below the map place, they stop 16 px above it.
  if (e->state == ENEMY_STATE_NEW) {
    StartSolidPlatform(e, 96.0, 112, 32, 12);
    // StartSolidPlatform can free the platform; nothing more is set then.
    if (e->state == ENEMY_STATE_FREE) return;
    e->frame = 0;
    e->draw_angle = 0;
    e->ref_x = e->x;
    e->ref_y = e->y;
    e->speed = 0.0;
    e->heading = 256.0;
    e->vx = 0.0;
    e->vy = 0.0;
    e->y += 16.0;
    e->scratch_real[0] = e->y - 32.0;
    e->phase = 0;
    if (IsAreaFlagSet(AREA_FLAG)) {
      e->y = e->scratch_real[0];
      e->phase = 2;
    }
    // Set up only: the every-frame step starts with the late pass, after the
    // body (placed after the platforms) has raised the boss counter.
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->x += e->vx;
  e->y += e->vy;
  switch (e->phase) {
    case 0:
      // Waits until the boss counter falls to 1 or below, then heads to 768, which moves it up.
      if (g_boss_counter <= 1) {
        e->phase = 1;
        e->heading = 768.0;
      }
      break;
    case 1:
      // At 1.6 px a frame the 32 px take 20 frames; the overshoot is clamped to the target.
      e->speed = 1.6;
      e->vx = 1.6 * CosAt(e->heading);
      e->vy = 1.6 * SinAt(e->heading);
      if (e->scratch_real[0] >= e->y) {
        e->speed = 0.0;
        e->phase = 2;
        e->vx = 0.0;
        e->vy = 0.0;
        e->y = e->scratch_real[0];
      }
      break;
    default: break;
  }
}

void UpdateStage417PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  // The head is list index 15; every other kind-30 part is a link.
  const bool head = p->list_index == HEAD;
  if (p->state == PART_STATE_DYING || p->state >= 4) {
    if (head) {
      SinkingHead(p, owner);
    } else if (p->state == PART_STATE_DYING) {
      // frame holds the spawn variant, so only the variant-1 links (8-14) burst.
      if (p->frame == 1) SpawnExplosionMedium(0, 0, p->x, p->y);
      p->frame = -1;  // the neck is gone; it stays hidden until the body is freed
      p->state = 4;
    }
    return;
  }
  if (p->state != PART_STATE_NEW && p->state != PART_STATE_ACTIVE) return;
  if (head) UpdateHead(p, owner);
  else UpdateLink(p, owner);
}

// The gun mount on the head, its three barrels and its plate.
void UpdateStage417PartKind31(EnemyPart* p) {
  // frame holds the spawn variant: MOUNT_PART, PLATE or BARREL.
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->state == PART_STATE_NEW) {
    p->state = PART_STATE_ACTIVE;
    p->size = 0.0;
    // 32 never matches a volley tick, so only barrels fire.
    p->scratch_int[0] = 32;  // no barrel
    if (p->frame == PLATE) {
      p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
      p->size = 64.0;
      p->separate_target = 0;
      SetPartCircle(p, 0, 24, 37, -27);
      p->hit_radius[1] = -1;
    } else if (p->frame == BARREL) {
      p->size = 32.0;
      // Barrels 17, 18, 19 get numbers 1, 2, 3.
      p->scratch_int[0] = p->list_index - 16;
    }
    return;
  }
  if (p->state != PART_STATE_ACTIVE || !p->parent) return;
  PlacePartOnParent(p);
  if (p->frame != MOUNT_PART) p->draw_angle = p->parent->draw_angle;
  ApplyPartSwayAndRecoil(0, p);
  // The mount rests at the head's angle - 64. During a volley scratch_short counts up and the
  // mount aims at the player, clamped by ClampAngleToArc around the head angle with 896 and 128;
  // it turns at most 6.4 a frame.
  if (p->frame == MOUNT_PART) {
    const double head_angle = p->parent->draw_angle;
    double target = WrapAngleReal(head_angle - 64.0);
    if (p->scratch_short > 0) {
      p->scratch_short += 1;
      p->timer = 0;
      // With a factor of 16 the volley ends at 80.
      if (p->scratch_short >= 5 * ScaleByDifficulty(16, 2)) p->scratch_short = 0;
      const short t = GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY());
      target = ClampAngleToArc(t, (short)(int)head_angle, 896, 128);
    }
    p->aim_angle = TurnToward(target, p->aim_angle, 6.4);
    p->draw_angle = p->aim_angle;
    return;
  }
  const EnemyPart* mount = p->parent;
  // Barrels copy the mount's volley count; with a factor of 16, barrels 1, 2, 3 fire at counts 32,
  // 48 and 64.
  p->scratch_short = mount->scratch_short;
  if (p->frame == BARREL &&
      p->scratch_short == ScaleByDifficulty(16, 2) * (p->scratch_int[0] + 1)) {
    SpawnMissile(9, 5, RotateOffsetX(p->x, 24.0, 0.0, p->aim_angle),
                 RotateOffsetY(p->y, 24.0, 0.0, p->aim_angle), p->aim_angle);
    p->recoil = 16.0;
  }
  p->aim_angle = mount->aim_angle;
  p->draw_angle = mount->aim_angle;
}

// The head's lobbed missile: it arcs down and bursts upward into five
// grenades unless shot down.
void UpdateStage417MissileKind8(Missile* m) {
  // Speed is param * 2.4 + 2.4; vy then eases toward 6.4 by 0.16 a frame, so the missile arcs
  // down.
  switch (m->state) {
    case MISSILE_STATE_NEW:
      m->hp = 300;
      m->contact_damage = 120;
      m->hit_radius[0] = 19;
      m->hit_dx[0] = 0;
      m->hit_dy[0] = 0;
      m->hit_radius[1] = -1;
      m->size = 40.0;
      m->offscreen_margin = 256.0;
      m->draw_angle = 0;
      m->hits_terrain = 0;
      m->speed = m->param * 2.4 + 2.4;
      m->vx = m->speed * CosAt(m->angle);
      m->vy = m->speed * SinAt(m->angle);
      m->frame = 0;
      m->counter = 0;
      m->phase = 0;
      m->state = MISSILE_STATE_FLYING;
      RequestSound(SE_MISSILE);
      return;
    case MISSILE_STATE_FLYING: {
      m->vy = Approach(m->vy, (double)0.16f, (double)6.4f);
      const double nx = m->x + m->vx, ny = m->y + m->vy;
      if (m->age % 4 == 0) {
        m->frame += 1;
        if (m->frame > 3) m->frame = 2;
      }
      const int burst = ScaleByDifficulty(80, 2);
      // Phase 0 lasts 12 frames; then a flash warns 18 frames before the burst, and at count burst
      // + 1 it is destroyed, whether or not it hit anything.
      if (m->phase == 0) {
        m->counter += 1;
        if (m->counter == 12) {
          m->phase = 1;
          m->counter = 0;
        }
      } else {
        m->counter += 1;
        if (m->counter == burst - 18)
          SpawnEffect(nx, ny, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_STAGE_B, 0);
        if (m->counter > burst) m->state = MISSILE_STATE_DESTROYED;
      }
      short dir = (short)(int)m->angle;
      MoveWithCollision(&m->x, &m->y, &dir, 4, 4, 4, 1, COLLIDE_REBOUND, nx, ny, 32.0);
      return;
    }
    case MISSILE_STATE_DESTROYED: {
      // The five bullets fan from 672 to 864 around 768, 10 px out, at 6.4.
      if (m->hp > 0) {
        m->impact_angle = 768;
        static const int kFan[5] = {672, 864, 720, 816, 768};
        for (int a : kFan)
          SpawnEnemyBullet(BULLET_KIND_AREA_C, 1, 1, 0, 0, RotateOffsetX(m->x, 10.0, 0.0, a),
                           RotateOffsetY(m->y, 10.0, 0.0, a), 6.4, a, 240.0, 0.0);
      }
      const int r = GameRand() % 1024;
      SpawnEffect(m->x, m->y, (short)r, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_AREA_C, 0);
      RequestSound(SE_ENEMY_DEATH2);
      m->state = MISSILE_STATE_FREE;
      return;
    }
    default: return;
  }
}

// The barrels' homing missile: two swerves, then it homes with a turn rate
// that fades away.
void UpdateStage417MissileKind9(Missile* m) {
  // Spawned offscreen beyond 320 px it is freed at once.
  switch (m->state) {
    case MISSILE_STATE_NEW: {
      m->size = 16.0;
      m->offscreen_margin = 320.0;
      if (IsOffScreen(m->x, m->y, 320.0, 1.0)) {
        m->state = MISSILE_STATE_FREE;
        return;
      }
      m->hp = 128;
      m->vx = 0.0;
      m->vy = 0.0;
      m->state = MISSILE_STATE_FLYING;
      m->speed = 4.4;
      m->hit_radius[0] = 8;
      m->hit_dx[0] = 0;
      m->hit_dy[0] = 0;
      m->hit_radius[1] = 8;
      m->hit_dx[1] = 8;
      m->hit_dy[1] = 0;
      m->hit_radius[2] = -1;
      const short a = (short)(int)m->angle;
      m->draw_angle = a;
      // The two swerve targets are 64 either side of the launch angle, in random order; the flight
      // angle is snapped down to a multiple of 64, e.g. 300 becomes 256.
      const int r = GameRand() % 2;
      m->counter = r;
      m->scratch_int[0] = 0;
      m->scratch_real[0] = WrapAngle((short)(r == 0 ? a + 64 : a - 64));
      m->scratch_real[1] = WrapAngle((short)(r == 0 ? a - 64 : a + 64));
      m->frame = 0;
      m->draw_angle = (short)(a / 64 * 64);
      m->angle = m->draw_angle;
      RequestSound(SE_MISSILE);
      return;
    }
    case MISSILE_STATE_FLYING:
      if (m->age % 3 == 0) {
        m->frame += 1;
        if (m->frame > 7) m->frame = 4;
      }
      // Swerves turn 8 a frame toward each target in turn; after the second, the scratch values
      // become the homing turn rate, its fade step (rate / 240) and the cruise speed.
      if (m->scratch_int[0] < 2) {
        const int step = m->scratch_int[0];
        m->angle = TurnToward(m->scratch_real[step], m->angle, 8.0);
        if (m->angle == m->scratch_real[step]) {
          m->scratch_int[0] = step + 1;
          if (step == 1) {
            m->scratch_real[0] = DivideByDifficulty(12.8, 2);
            m->scratch_real[1] = m->scratch_real[0] / 240.0;
            m->scratch_real[2] = ScaleSpeedByDifficulty(2.8, 1);
          }
        }
        m->vx = m->speed * CosAt(m->angle);
        m->vy = m->speed * SinAt(m->angle);
        m->x += m->vx;
        m->y += m->vy;
      } else {
        // The turn rate fades by rate / 480 a frame, so it reaches 0 after 480 frames; speed eases
        // to the cruise speed by 1/80 of it.
        m->scratch_real[0] = Approach(m->scratch_real[0], m->scratch_real[1] * 0.5, 0.0);
        m->speed = Approach(m->speed, m->scratch_real[2] / 80.0, m->scratch_real[2]);
        SteerMissileTowardPlayer(m, m->scratch_real[0]);
        // Once the turn rate hits zero the offscreen margin shrinks to the missile's size.
        if (m->scratch_real[0] <= 0.0) m->offscreen_margin = m->size;
      }
      m->draw_angle = (short)(int)m->angle;
      // Smoke puffs 16 px behind, every third frame, only on screen.
      if (!IsOffScreen(m->x, m->y, m->size, 1.0) && m->age % 3 == 0)
        SpawnEffect(RotateOffsetX(m->x, -16.0, 0.0, m->draw_angle),
                    RotateOffsetY(m->y, -16.0, 0.0, m->draw_angle), m->draw_angle, 0.0, 1.0,
                    EFFECT_LAYER_MIDDLE, EFFECT_MISSILE_SMOKE, 0);
      return;
    case MISSILE_STATE_DESTROYED:
      // A tiny explosion; unlike kind 8, no bullets.
      SpawnExplosionTiny(m->x, m->y, EFFECT_LAYER_MIDDLE);
      RequestSound(SE_ENEMY_DEATH2);
      m->state = MISSILE_STATE_FREE;
      return;
    default: return;
  }
}
