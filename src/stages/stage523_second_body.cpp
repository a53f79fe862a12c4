// Stage 523, the second body of the extended last fight: it hovers over the
// fighting floor following the player, stops while a weapon works, drops its
// core to spray bouncing shots, and has two glowing gun orbs that hand every
// fourth turn to the laser turret beside them.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"

namespace {

// The bouncing shots stay inside this box of the room.
constexpr double kBoxLeft = 166, kBoxRight = 986, kBoxTop = 134, kBoxBottom = 538;

// Returns true when PartCounter reports nonzero for back part 0, the core, or for any of front
// parts 0 to 3, the two gun orbs and two laser turrets; the body holds its place while this is
// true.
bool AnyWeaponWorking(const Enemy* e) {
  for (int i = 0; i < 1; ++i)
    if (PartCounter(BackPart(e, i)) != 0) return true;
  for (int i = 0; i < 4; ++i)
    if (PartCounter(FrontPart(e, i)) != 0) return true;
  return false;
}

void SecondBodyFirstFrame(Enemy* e) {
  e->size = 160.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->max_hp = 45000;
  e->hp = 45000;
  SetEnemyCircle(e, 0, 70, 0, -50);
  SetEnemyCircle(e, 1, 50, 0, 48);
  e->hit_radius[2] = -1;
  e->speed = 0.0;
  e->half_width = 192;
  e->height_up = 64;
  e->height_down = 64;
  e->airborne = 1;
  // A part that cannot be had frees the body, but the rest still goes on:
  // the freed body counts as the boss finishing and the gates open.
  AddBackPart(e, 0, 35, 0.0, 0.0, 0, nullptr, 0);
  // Each row is x offset, y offset and picture: the orbs (picture 0) take list indices 0 and 1 and
  // the turrets (picture 4) take 2 and 3, so each orb finds its turret at its own index plus 2.
  static const double kFront[4][3] = {{-36, 6, 0}, {36, 6, 0}, {-36, 6, 4}, {36, 6, 4}};
  for (int i = 0; i < 4; ++i)
    AddFrontPartUnwrapped(e, i, 36, kFront[i][0], kFront[i][1], 0, nullptr, (int)kFront[i][2]);
  e->is_boss = 1;
  g_boss_hp_total = 45000;  // the gauge fills anew
}

void SecondBodyActive(Enemy* e) {
  // The target is halfway between the aim point and the middle of the camera limits, kept 192 px
  // inside them; with limits 0 to 1152 and the aim at 200 it is (200 + 576) / 2 = 388.
  double tx = (AreaAimX() + (g_camera.limit_left + g_camera.limit_right) / 2) / 2;
  if (tx < g_camera.limit_left + 192) tx = g_camera.limit_left + 192;
  if (tx > g_camera.limit_right - 192) tx = g_camera.limit_right - 192;
  double w = 0.0;
  // While any weapon works w stays 0, which brings the body to a stop.
  if (!AnyWeaponWorking(e)) {
    if (tx > e->x) w = 6.4;
    else if (tx < e->x) w = -6.4;
  }
  const double gap = std::fabs(e->x - tx);
  // Within 256 px the top speed of 6.4 shrinks in proportion, so a gap of 128 px asks for 3.2.
  if (gap < 256) w = w * gap / 256;
  e->vx = Approach(e->vx, 0.1, w);
  // Speeding up and turning around go 0.1 a frame, but when vx already points the right way and is
  // too fast it drops to w at once; with w at 0 this stops the body on the spot.
  if (!((e->vx < 0 && w > 0) || (e->vx > 0 && w < 0)) && std::fabs(e->vx) > std::fabs(w))
    e->vx = w;
  // The sine index moves 4 a frame, so the bob repeats every 256 frames with a peak speed of 0.4
  // px a frame.
  e->vy = g_sin_table[(4 * g_frame_count) % 1024] * 0.4;
  e->x += e->vx;
  e->y += e->vy;
  // Pictures 0 to 3 change every 4 frames; the core copies this picture each frame.
  e->frame = (int16_t)((e->age / 4) % 4);
}

// The beam spawns at 0,0 and records the turret as owner_part with a 16 px anchor offset; param is
// 0 for the charge shot and 80 for the second.
void FireLaser(EnemyPart* p, int param) {
  EnemyBullet* b =
      SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 0.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
  if (!b) return;
  b->anchor_dx = 16.0;
  b->anchor_dy = 0.0;
  b->owner_part = p;
  b->param = param;
  b->move_angle = 0;
}

void UpdateLaserTurret(EnemyPart* p) {
  if (p->state == PART_STATE_NEW) {
    p->aim_angle = 256.0;
    p->size = 96.0;
    p->state = PART_STATE_ACTIVE;
    p->blend = DRAW_BLEND_ADD;
    p->alpha = 0;
    return;
  }
  // Any state but active frees the turret at once.
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  const double a = GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY());
  // A request turns into a 160-frame countdown: the charge laser fires at 160, the second at 40,
  // and it ends at 0.
  if (p->scratch_short >= 9999) p->scratch_short = 160;  // asked to fire by its orb
  if (p->scratch_short < 1) {
    p->alpha = ApproachShort(8, p->alpha, 0);
    p->scratch_int[3] = 0;
  } else {
    if (p->scratch_short == 160) {
      RequestSound(SE_ENEMY_CHARGE);
      FireLaser(p, 0);
    }
    if (p->scratch_short == 40) {
      p->scratch_int[3] = 1;  // the aiming beam goes
      RequestSound(SE_ENEMY_BEAM2);
      FireLaser(p, 80);
    }
    p->scratch_short -= 1;
    // It brightens 2 a frame while busy and fades 8 a frame when idle.
    p->alpha = (int16_t)(p->alpha + 2 > 255 ? 255 : p->alpha + 2);
  }
  // The aim keeps turning toward the player at up to 6.4 a frame even while idle.
  p->aim_angle = TurnToward(a, p->aim_angle, 6.4);
}

void UpdateGunOrb(EnemyPart* p) {
  int& interval = p->scratch_int[0];
  int& hold = p->scratch_int[1];
  int& shots = p->scratch_int[2];
  int& turns = p->scratch_int[3];
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    p->blend = DRAW_BLEND_ADD;
    p->alpha = 0;
    interval = 192;
    hold = 0;
    shots = 0;
    turns = 0;
    return;
  }
  if (p->state < PART_STATE_ACTIVE) return;
  EnemyPart* laser = FrontPart(p->owner, p->list_index + 2);
  PlacePartOnOwner(p);
  if (p->age % 3 == 0) p->frame = (p->frame + 1) % 4;
  // While the player is down the timer is lowered one a frame instead of being checked, so no turn
  // comes due.
  if (g_player.death_counter != 0) {
    p->timer -= 1;
  } else if (p->timer >= ScaleByDifficulty(interval, 2)) {
    p->timer = 0;
    // The interval shrinks by 4 a turn from 192 and stops at 96.
    if (interval >= 97) interval -= 4;
    turns += 1;
    hold = 0;
    shots = 0;
    if (turns == 4) {  // this turn belongs to the laser beside it
      if (laser) laser->scratch_short = 9999;
      turns = 0;
    } else {
      p->scratch_short = 1;
    }
  }
  // The orb's clock stays at 0 as long as its laser is busy, so its next turn waits for the beam
  // to end.
  if (PartCounter(laser) >= 1) p->timer = 0;
  if (p->scratch_short == 0) {
    p->alpha = ApproachShort(8, p->alpha, 0);
    return;
  }
  p->timer = 0;
  // It fades in 16 a frame, taking 16 frames, then waits 33 more frames at full brightness before
  // firing.
  if (p->alpha < 255) {
    p->alpha = ApproachShort(16, p->alpha, 255);
  } else {
    hold += 1;
  }
  if (hold >= 33) {
    p->scratch_short += 1;
    // With a scaled value of 6 the shots go at counts 6, 12 and so on to 48, eight aimed shots in
    // all, and the volley ends.
    if (p->scratch_short % ScaleByDifficulty(6, 2) == 0) {
      SpawnEnemyBullet(20, 1, 0, 0, 0, p->x, p->y, 12.8,
                       GetAngleTo(p->x, p->y, AreaAimX(), AreaAimY()), 64.0, 0.0);
      shots += 1;
      if (shots >= 8) p->scratch_short = 0;
    }
  }
}

// One hit circle centred on the bullet; the second circle's radius is zeroed.
void SetSingleCircle(EnemyBullet* b, int radius) {
  b->hit_radius[0] = (int16_t)radius;
  b->hit_dx[0] = 0;
  b->hit_dy[0] = 0;
  b->hit_radius[1] = 0;
}

}  // namespace

// Second body.
void UpdateStage523EnemyKind35(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      SecondBodyFirstFrame(e);
      break;
    case ENEMY_STATE_ACTIVE:
      SecondBodyActive(e);
      g_boss_hp += e->hp;
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x, e->y - 32);
      KnockDownBossBody(e);
      break;
    case ENEMY_STATE_DYING:
      e->vx = Approach(e->vx, 0.5, 0.0);
      e->vy = Approach(e->vy, 0.5, 0.0);
      e->anim_timer += 1;
      // A blast every 12 frames lands within 90 px left or right and 60 px up or down of the
      // body's centre, five of them before the end.
      if (e->anim_timer % 12 == 0) {
        const int r1 = GameRand() % 1024;
        const int r2 = GameRand() % 121;
        const int r3 = GameRand() % 181;
        SpawnEffect(e->x - 90 + r3, e->y - 60 + r2, (short)r1, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                    EFFECT_EXPLOSION_XL, 0);
      }
      // On the 65th frame the body is freed directly, with no fading state.
      if (e->anim_timer > 64) {
        SpawnEffect(e->x, e->y - 32, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_BOSS_FLASH, 0);
        RequestSound(SE_BOSS_DEATH);
        e->state = ENEMY_STATE_FREE;
        SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x, e->y - 32);
        g_camera.target_left = 128.0;
        g_sounds.music_request = 0;
        g_camera.limits_moving = 1;
      }
      break;
    default: break;
  }
}

// Core of the second body: drops out and sprays bouncing shots.
void UpdateStage523PartKind35(EnemyPart* p) {
  int& interval = p->scratch_int[0];
  int& count = p->scratch_int[1];
  int& pattern = p->scratch_int[2];
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 448.0;
    p->state = PART_STATE_ACTIVE;
    p->brightness_override = 255;
    interval = 288;
    count = 0;
    pattern = 1;
    return;
  }
  if (p->state < PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  p->frame = p->owner->frame;
  if (g_player.death_counter != 0) {
    p->timer -= 1;
  } else if (p->timer >= ScaleByDifficulty(interval, 2)) {
    p->timer = 0;
    p->scratch_short = 1;
    // The interval shrinks by 6 a turn from 288 and stops at 144.
    if (interval > 144) interval -= 6;
    count = 0;
    // The pattern starts at 1 and flips before each volley, so the first volley uses pattern 0.
    pattern = 1 - pattern;
  }
  if (p->scratch_short == 0) {
    p->offset_y = Approach(p->offset_y, 0.8, 0.0);
    return;
  }
  p->timer = 0;
  if (p->offset_y < 32) {
    p->offset_y = Approach(p->offset_y, 0.8, 32.0);  // out in 40 frames
  } else {
    count += 1;
  }
  // Pattern 0 sends 4 shots at 128, 384, 640 and 896 at speed 2.8; pattern 1 sends 8 shots every
  // 128 from 64 at speed 2.1, all 56 px below the core.
  if (count == 24) {
    const int shots = pattern == 0 ? 4 : 8;
    const double speed = pattern == 0 ? 2.8 : 2.1;
    for (int i = 0; i < shots; ++i) {
      const int angle = pattern == 0 ? 128 + 256 * i : 64 + 128 * i;
      SpawnEnemyBullet(21, 1, 0, 0, 0, p->x, p->y + 56, speed, angle, 64.0, 0.0);
    }
  }
  // After 48 frames out the core goes back, sinking 0.8 a frame.
  if (count == 48) p->scratch_short = 0;
}

// Gun orbs (pictures 0-3) and laser turrets (picture 4).
void UpdateStage523PartKind36(EnemyPart* p) {
  if (!p->owner) return;
  // Orb pictures only ever cycle 0 to 3, so the picture tells orbs and turrets apart for their
  // whole life.
  if (p->frame >= 4) {
    UpdateLaserTurret(p);
  } else {
    UpdateGunOrb(p);
  }
}

// Fast aimed shot of the gun orbs.
void UpdateStage523BulletKind20(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_ENEMY_SHOT2);
    SetSingleCircle(b, 6);
    b->size = 48.0;
    b->damage = 96;
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    b->x += b->vx;
    b->y += b->vy;
    AnimateFlight(b);
  } else if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
  }
}

// Bouncing shot of the core: passes terrain and bounces inside a fixed box.
// Fields: param bounces, param_b pause, accel/limit the moving copy of vx/vy.
void UpdateStage523BulletKind21(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_ENEMY_SHOT2);
    SetSingleCircle(b, 5);
    b->size = 32.0;
    b->param = 0;
    b->param_b = 0;
    b->accel = b->vx;
    b->limit = b->vy;
    b->damage = 92;
    b->draw_angle = 0;
    b->terrain_mode = 0;
    b->blend = DRAW_BLEND_TRANSLUCENT;
    b->alpha = 255;
    return;
  }
  // State 4 is this shot's own end state, where only the vanish plays.
  if (b->state == 4) {
    AnimateVanish(b);
    return;
  }
  if (b->state != BULLET_STATE_FLYING && b->state != BULLET_STATE_VANISHING) return;
  // accel and limit carry the velocity that moves the shot; vx and vy keep the direction that the
  // box walls flip.
  b->x += b->accel;
  b->y += b->limit;
  AnimateFlight(b);
  if (b->state == BULLET_STATE_FLYING) {
    bool bounced = false;
    if (b->x <= kBoxLeft) {
      b->x = kBoxLeft;
      b->vx = std::fabs(b->vx);
      bounced = true;
    } else if (b->x >= kBoxRight) {
      b->x = kBoxRight;
      b->vx = -std::fabs(b->vx);
      bounced = true;
    }
    if (b->y <= kBoxTop) {
      b->y = kBoxTop;
      b->vy = std::fabs(b->vy);
      bounced = true;
    } else if (b->y >= kBoxBottom) {
      b->y = kBoxBottom;
      b->vy = -std::fabs(b->vy);
      bounced = true;
    }
    // The bounce count is checked before this frame's bounce is added, so the shot ends on the
    // frame after its fifth bounce.
    if (b->param > 4) b->state = 4;
    if (bounced) {
      b->param += 1;
      if (g_boss_counter <= 1) b->state = 4;  // the boss is beaten
    }
    // The moving velocity is copied back from vx and vy on every flying frame, which also restarts
    // a shot that was standing still.
    b->accel = b->vx;
    b->limit = b->vy;
    b->alpha = 255;
    b->param_b = 0;
  } else {  // it hit the player: it stands still, dimmed and harmless
    b->param_b += 1;
    b->alpha = 128;
    b->accel = 0.0;
    b->limit = 0.0;
    // After 129 frames it flies again, with its velocity restored on the next frame.
    if (b->param_b > 128) b->state = BULLET_STATE_FLYING;
  }
}
