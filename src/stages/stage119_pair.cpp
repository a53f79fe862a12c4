// The scene of stage 119: a walking gunner locks the camera and pans it a
// screen to the right, a flying dasher comes in, takes one rail shot, dashes
// three times, destroys the gunner on the second and leaves on the third;
// the camera pans back and area flag 9 records the scene. Also the bullets
// that other stages share: the rail shot, the dash after-image, the streak
// tied to a part and the fading rail streak.
//
// Room values: g_stage_reals[0] the camera x to return to, [1] the
// camera x to pan to, [2] 1.0 while the dasher stands after its entry (the
// rail gun fires only then); g_stage_vars[0] 0 while the camera pans,
// 1 once there, [1] 1 tells the gunner it has been struck.
//
// Dasher fields: phase (-1 waiting, 0 flying in, 1 standing, 2 first dash,
// 3 hovering, 4 second dash, 5 blinking, 6 leaving, 12/14/16 waiting for
// the flash), anim_timer the phase clock, timer_b the blink target,
// scratch_real[1] the distance to fly in, [2] the distance flown, ref_x/ref_y
// the landing point.
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "enemies/leg_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage119_pair.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/sweep.h"
#include "world/rooms.h"

#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSceneFlag = 9;
constexpr int kDeviceCode = 64 + ENEMY_KIND_DEVICE;  // band 1
constexpr int kFallingGunCode = 64 + 32;
constexpr int kDasherFlash = 3;  // front list index of the dash flash

bool MidTurn(const Enemy* e) { return e->facing == 1 || e->facing == 2; }

// The map device that stands where the gunner was; its frame -1 hides it
// until its first frame.
void SpawnDevice(const Enemy* e, double x, double y) {
  Enemy* d = SpawnEnemy(kDeviceCode, 0, x, y, 0, e->cell_x, e->cell_y, 0, 0);
  if (d) d->frame = -1;
}

void PanCamera(double target) {
  const double px = g_camera.x, py = g_camera.y;
  g_camera.x = Approach(g_camera.x, 8.0, target);
  ScrollParallax(px, py);
}

void LeaveTrail(Enemy* e) {
  SpawnEnemyBullet(21, 1, 0, 0, 0, e->facing <= 1 ? e->x + 16 : e->x - 16, e->y + 16, 0.0,
                   e->heading, 64.0, 0.0);
  e->alpha = ApproachShort(64, e->alpha, 0);
  e->airborne = 1;
}

void DashAlong(Enemy* e, int angle) {
  EnemyPart* flash = FrontPart(e, kDasherFlash);
  if (flash) flash->scratch_short = 1;
  e->speed = 32.0;
  e->heading = angle;
  e->vx = g_cos_table[angle] * 32.0;
  e->vy = g_sin_table[angle] * 32.0;
}

void StandStill(Enemy* e) { WalkEnemyOnTerrain(16, 1, 0.0, 3.2, 5.6, 64.0, 3.6, e); }

void InitDasher(Enemy* e) {
  if (FreeIfFlagSet(e, kSceneFlag)) return;
  e->state = ENEMY_STATE_ACTIVE;
  e->hp = e->max_hp = 640;
  SetEnemyCircle(e, 0, 18, 0, 0);
  e->half_width = 8;
  e->height_up = 16;
  e->height_down = 48;
  e->size = 32.0;
  e->blend = DRAW_BLEND_TRANSLUCENT;
  e->alpha = 255;
  e->airborne = 1;
  SnapEnemyToFloor(1, 16.0, e);
  e->walk_dir = -1;
  InitFacingTowardPlayer(e);
  AddBackPart(e, 0, 30, 0, 16, 512, nullptr, 0);
  AddFrontPartUnwrapped(e, 0, 30, 0, 16, 0, nullptr, 0);
  AddFrontPartUnwrapped(e, 1, 30, 0, 0, 0, nullptr, 8);
  AddFrontPartUnwrapped(e, 2, 30, 0, 0, 0, nullptr, 9);
  AddFrontPartUnwrapped(e, kDasherFlash, 33, 0, 0, 0, nullptr, 0);
  e->scratch_real[0] = e->scratch_real[1] = e->scratch_real[2] = 0.0;
  e->anim_timer = 0;
  e->phase = -1;
  e->airborne = 1;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->x += 384.0;
  e->y -= 128.0;
}

void UpdateDasherActive(Enemy* e) {
  switch (e->phase) {
    case -1:
      if (g_frame_count == 192) {
        e->speed = 32.0;
        e->phase = 0;
        e->scratch_real[1] = std::hypot(e->ref_x - e->x, e->ref_y - e->y);
        e->scratch_real[2] = 0.0;
        e->heading = GetAngleTo(e->x, e->y, e->ref_x, e->ref_y);
        e->vx = CosAt(e->heading) * 32.0;
        e->vy = SinAt(e->heading) * 32.0;
      }
      break;
    case 0: {
      short hit = TERRAIN_HIT_NONE;
      if (e->x > 1728.0) {
        // beyond the room's right part it passes through everything
        e->x += e->vx;
        e->y += e->vy;
      } else {
        short direction = (short)TruncToIntWrap(e->heading);
        hit = MoveWithCollision(&e->x, &e->y, &direction, 8, 16, 48, 0, COLLIDE_MIRROR,
                                e->x + e->vx, e->y + e->vy, 33.0);
      }
      bool landed = hit >= 0;
      if (!landed) {
        e->scratch_real[2] += e->speed;
        landed = e->scratch_real[2] >= e->scratch_real[1];
      }
      if (landed) {
        e->vx = e->vy = 0.0;
        e->phase = 1;
        e->speed = 1.0;
        g_stage_reals[2] = 1.0;
        e->anim_timer = 12;
      }
      LeaveTrail(e);
      break;
    }
    case 1:
      StandStill(e);
      e->anim_timer += 1;
      if (e->anim_timer == 44) {
        DashAlong(e, 736);
        e->phase = 12;
      }
      e->alpha = ApproachShort(16, e->alpha, 255);
      break;
    case 12: case 14: case 16:
      if (PartCounter(FrontPart(e, kDasherFlash)) == 0) e->phase = (short)(e->phase - 10);
      e->alpha = ApproachShort(32, e->alpha, 0);
      break;
    case 2:
      e->anim_timer += 1;
      e->x += e->vx;
      e->y += e->vy;
      if (e->anim_timer == 48) {
        e->vx = e->vy = 0.0;
        e->phase = 3;
        e->speed = 1.0;
      }
      LeaveTrail(e);
      break;
    case 3:
      e->y -= 0.1;
      e->anim_timer += 1;
      if (e->anim_timer == 96) {
        DashAlong(e, 464);
        e->phase = 14;
        e->anim_timer = 0;
        g_stage_reals[2] = 0.0;
      }
      e->alpha = ApproachShort(8, e->alpha, 255);
      break;
    case 4:
      e->x += e->vx;
      e->y += e->vy;
      if (e->y >= 544 - e->height_down) {
        // along the floor line to the left
        e->y = 544 - e->height_down;
        e->heading = 512;
        e->vx = g_cos_table[512] * e->speed;
        e->vy = g_sin_table[512] * e->speed;
      }
      e->anim_timer += 1;
      if (e->anim_timer == 15) {
        e->vx = e->vy = 0.0;
        e->phase = 5;
        e->speed = 1.0;
        g_stage_vars[1] = 1;  // the gunner is struck
        e->anim_timer = 0;
      }
      LeaveTrail(e);
      break;
    case 5:
      StandStill(e);
      e->anim_timer += 1;
      if (e->anim_timer > 32) {
        DashAlong(e, 704);
        e->phase = 16;
      }
      e->alpha = ApproachShort(8, e->alpha, (short)e->timer_b);
      if (e->alpha == 0) e->timer_b = 128;
      else if (e->alpha == 128) e->timer_b = 0;
      break;
    case 6:
      e->x += e->vx;
      e->y += e->vy;
      if (IsOffScreen(e->x, e->y, e->size, 1.0)) {
        e->state = ENEMY_STATE_KILLED;
        e->anim_timer = 0;
        e->x += 16 * e->vx;
        e->y += 16 * e->vy;
      }
      LeaveTrail(e);
      break;
    default: break;
  }
  e->collision_mode = e->alpha == 255 ? COLLISION_CONTACT_AND_SHOTS : COLLISION_SHOTS;
}

// Gone (or shot down): the camera pans back and the controls return.
void UpdateDasherGone(Enemy* e) {
  e->anim_timer += 1;
  if (e->anim_timer <= 64) return;
  PanCamera(g_stage_reals[0]);
  if (g_camera.x == g_stage_reals[0]) {
    g_input_mode = INPUT_MODE_PAD;
    g_camera.locked = 0;
    SetAreaFlag(kSceneFlag);
    e->state = ENEMY_STATE_FREE;
  }
}

void InitGunner(Enemy* e) {
  if (IsAreaFlagSet(kSceneFlag)) {
    SpawnDevice(e, 1084.0, e->y);
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->state = ENEMY_STATE_ACTIVE;
  e->hp = e->max_hp = 640;
  SetEnemyCircle(e, 0, 12, 0, -12);
  SetEnemyCircle(e, 1, 12, 0, 0);
  SetEnemyCircle(e, 2, 12, 0, 16);
  e->half_width = 4;
  e->height_up = 16;
  e->height_down = 32;
  e->size = 32.0;
  e->walk_dir = 1;
  e->scratch_real[0] = 2.4;
  // A missing part frees the gunner, but the scene is still set.
  AddBackPart(e, 0, 31, 0, 0, 256, nullptr, 0);
  AddBackPart(e, 1, PART_KIND_EXHAUST, 16, -11, 160, nullptr, 90);
  AddFrontPartUnwrapped(e, 0, 31, 0, 0, 768, nullptr, 0);
  AddFrontPartUnwrapped(e, 1, 32, 3, -12, 0, nullptr, 0);
  SnapEnemyToFloor(1, 16.0, e);
  e->walk_dir = 1;
  InitFacingTowardPlayer(e);
  g_stage_reals[0] = g_camera.x;
  g_stage_vars[0] = 0;
  g_stage_vars[1] = 0;
  g_stage_reals[1] = -896.0;
  g_input_mode = INPUT_MODE_SCRIPTED;
  g_camera.locked = 1;
  e->scratch_real[0] = 2.4;
}

}  // namespace

void UpdateStage119EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitDasher(e); break;
    case ENEMY_STATE_ACTIVE: UpdateDasherActive(e); break;
    case ENEMY_STATE_KILLED: UpdateDasherGone(e); break;
    default: break;
  }
}

void UpdateStage119EnemyKind31(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: InitGunner(e); break;
    case ENEMY_STATE_ACTIVE:
      if (g_stage_vars[0] == 0 && g_frame_count >= 64) {
        PanCamera(g_stage_reals[1]);
        if (g_camera.x == g_stage_reals[1]) g_stage_vars[0] = 1;
      }
      if (g_frame_count >= 128) e->scratch_real[0] = Approach(e->scratch_real[0], 0.8, 0.0);
      WalkEnemyOnTerrain(16, 1, e->scratch_real[0], 3.2, 5.6, 64.0, 3.6, e);
      if (g_stage_vars[1] == 1) e->state = ENEMY_STATE_KILLED;  // blows up next frame
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      RequestSound(SE_ENEMY_DEATH1);
      g_stage_vars[1] = -1;
      g_stage_vars[0] = -1;
      SpawnDevice(e, e->x, e->y + 16);
      SpawnEnemy(kFallingGunCode, 0, e->x, e->y, 0, e->cell_x, e->cell_y, 0, 0);
      break;
    default: break;
  }
}

// The gunner's rail gun tumbling away after the strike.
void UpdateStage119EnemyKind32(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->size = 32.0;
      e->state = ENEMY_STATE_ACTIVE;
      e->anim_timer = 0;
      e->vx = -2.4;
      e->vy = -3.2;
      break;
    case ENEMY_STATE_ACTIVE:
      e->x += e->vx;
      e->y += e->vy;
      e->vy += (double)0.08f;
      e->draw_angle = WrapAngle((short)(e->draw_angle - 24));
      e->anim_timer += 1;
      if (e->anim_timer == 64) e->state = ENEMY_STATE_KILLED;
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      RequestSound(SE_ENEMY_DEATH1);
      break;
    default: break;
  }
}

// The rear leg (drawn behind the body) also bobs the body with its stride.
void BobOwnerWithRearLeg(EnemyPart* p, Enemy* owner) {
  if (p->brightness >= 255) return;
  if (owner->airborne == 0 && owner->was_airborne == 1) owner->hold_timer = 16;
  if (MidTurn(owner))
    owner->center_dy = 0;
  else
    owner->center_dy = (short)((int)std::fabs(RotateOffsetX(0, 8, 0, p->swing_angle)) +
                               owner->hold_timer / 2);
  owner->sway_phase = p->swing_angle;
}

void UpdateStage119PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->frame < 8) {  // legs
    if (p->state == PART_STATE_NEW) {
      p->size = 32.0;
      p->state = PART_STATE_ACTIVE;
      p->swing_angle = (short)(int)p->draw_angle;
      p->blend = DRAW_BLEND_TRANSLUCENT;
      p->alpha = 255;
      return;
    }
    if (p->state < PART_STATE_ACTIVE) return;
    UpdateSwingLegPart(p, owner, 4, 8, 1);
    p->alpha = owner->alpha;
    BobOwnerWithRearLeg(p, owner);
    return;
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  if (p->frame == 8) {  // the body overlay
    if (p->state == PART_STATE_NEW) {
      p->size = 48.0;
      p->state = PART_STATE_ACTIVE;
      p->blend = DRAW_BLEND_TRANSLUCENT;
      p->alpha = 255;
      return;
    }
    p->facing = owner->facing;
    PlacePartOnOwner(p);
    p->alpha = owner->alpha;
    ApplyPartSwayAndRecoil(2, p);
    MirrorPartAngles(p);
    owner->draw_angle = 0;
    if (!MidTurn(owner)) TiltOwnerTowardPartAngle(p);
    p->aim_angle = 512;
    p->draw_angle = p->facing <= 1 ? 0.0 : 512.0;
    return;
  }
  // the dash glow: lit while the owner flies, a streak from each dash
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    p->blend = DRAW_BLEND_ADD;
    p->alpha = 0;
    p->scratch_int[0] = 0;
    return;
  }
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  p->draw_angle = 0;
  p->facing = owner->facing;
  const short previous = p->scratch_short;
  p->scratch_short = owner->phase;
  p->scratch_int[0] = 0;
  const short phase = owner->phase;
  if (phase == 0 || phase == 2 || phase == 4 || phase == 6) {
    p->scratch_int[0] = 1;
    p->alpha = ApproachShort(32, p->alpha, 255);
    if (phase != previous) {
      EnemyBullet* b = SpawnEnemyBullet(22, 1, 0, 0, 0, p->x, p->y, 0.0, 0.0, -1.0, 0.0);
      if (b) {
        b->owner_part = p;
        b->anchor_dx = 0.0;
        b->anchor_dy = 0.0;
        b->param = 0;
        b->move_angle = 0;
      }
    }
  } else {
    p->alpha = ApproachShort(16, p->alpha, 0);
  }
}

// The gunner's legs (also the legs of stage 120's walking gunner).
void UpdateStage119PartKind31(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    p->swing_angle = (short)(int)p->draw_angle;
    return;
  }
  if (p->state < PART_STATE_ACTIVE) return;
  UpdateSwingLegPart(p, owner, 4, 3, 1);
  if (p->state == PART_STATE_ACTIVE && owner->airborne == 0 && owner->dashing == 0 &&
      owner->vx != 0.0 && p->frame >= 5 && p->frame <= 7)
    p->frame += 8;  // the walking poses
  BobOwnerWithRearLeg(p, owner);
}

// The gunner's rail gun: one shot at the dasher once it stands.
void UpdateStage119PartKind32(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  const bool set_up = p->state == PART_STATE_NEW;
  if (set_up) {
    p->size = 48.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_int[0] = 0;
  }
  if (p->state >= PART_STATE_DYING) {
    p->state = PART_STATE_FREE;
    return;
  }
  // It is placed on the gunner from the frame after its set-up; the count
  // and the aim below run every frame.
  double mx = p->x, my = p->y;
  if (!set_up) {
    p->facing = owner->facing;
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(2, p);
    MirrorPartAngles(p);
    owner->draw_angle = 0;
    if (!MidTurn(owner)) TiltOwnerTowardPartAngle(p);
    const double across = p->facing >= 2 ? 6 : -6;
    mx = RotateOffsetX(p->x, 25, across, p->aim_angle);
    my = RotateOffsetY(p->y + p->center_dy, 25, across, p->aim_angle);
  }
  if (p->scratch_short == 0 && g_stage_reals[2] > 0) {
    p->scratch_short = 1;
    p->timer = 0;
  }
  if (p->scratch_short > 0 && p->scratch_int[0] == 0) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short >= 40 && g_stage_reals[2] > 0) {
      SpawnEnemyBullet(20, 1, 1, 0, 0, mx, my, 32.0, p->aim_angle, 64.0, 0.0);
      SpawnEnemyBullet(23, 1, 1, 0, 0, mx, my, 32.0, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
      p->scratch_int[0] = 1;  // it never fires again
    }
  }
  p->aim_angle = 0.0;
  p->draw_angle = p->facing <= 1 ? 512.0 : 0.0;
}

// --- bullets shared with other stages ------------------------------------

// The angle from a streak's origin to its end.
static short StreakAngle(const EnemyBullet* b) {
  return GetAngleTo(b->origin_x, b->origin_y, b->end_x, b->end_y);
}

void UpdateStage119BulletKind20(EnemyBullet* b) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      b->state = BULLET_STATE_FLYING;
      RequestSound(SE_STAGE_1);
      b->hit_radius[0] = 3;
      b->hit_dx[0] = 0;
      b->hit_dy[0] = 0;
      b->size = 20.0;
      break;  // no move yet: the rail streak's end starts on it and moves with it
    case BULLET_STATE_FLYING:
      b->x += b->vx;
      b->y += b->vy;
      if (b->age % 2 == 0) {
        b->frame += 1;
        if (b->frame == 8) b->frame = 4;
      }
      break;
    case BULLET_STATE_VANISHING:
      AnimateVanish(b);
      break;
    default: break;
  }
}

// The dash after-image: hurts for its first three pictures, then fades. Its
// set-up frame does not count a picture yet: it hurts for 12 frames of age.
void UpdateStage119BulletKind21(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    b->terrain_mode = 0;
    b->frame = 0;
    b->age_steps = 99;
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->hit_radius[0] = 16;
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->size = 48.0;
    b->damage = 500;
    return;
  }
  if (b->age % 4 == 0) b->frame += 1;
  if (b->frame >= 3 || b->state == BULLET_STATE_VANISHING) b->harmful = 0;
  if (b->frame > 5) b->state = BULLET_STATE_FREE;
}

// A streak from where a dash began to where the part is now; released once
// the part's flag has dropped and its owner has slowed below 16.
void UpdateStage119BulletKind22(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_STAGE_0);
    b->size = -1.0;
    b->terrain_mode = 0;
    b->end_x = b->origin_x = b->x;
    b->end_y = b->origin_y = b->y;
    b->age_steps = 99;
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->harmful = 0;
    b->frame = 0;
    b->beam_mode = 2;
    b->beam_half_width = 16;
    b->param = 0;
    b->param_b = 0;
    b->draw_angle = StreakAngle(b);
    return;
  }
  const EnemyPart* part = b->owner_part;
  // a streak whose part is gone is released where it stands
  b->param = part ? part->scratch_int[0] : 0;
  const double owner_speed = part && part->owner ? part->owner->speed : 0.0;
  if (b->param_b == 1 && b->param == 0 && owner_speed < 16.0) b->param_b = 2;
  if (b->param_b == 2 || !part) {
    b->param_b = 2;
    if (b->age % 3 == 0) b->frame += 1;
    if (b->frame > 3) b->state = BULLET_STATE_FREE;
  } else {
    // The streak starts where the part stood when it fired, where the dash
    // began: the set-up put the origin there. By this first growing frame
    // the part has already taken its first step along the dash, so the
    // origin is not taken from it again; only the end follows it.
    b->param_b = 1;
    b->end_x = part->x;
    b->end_y = part->y;
  }
  b->draw_angle = StreakAngle(b);
}

// The fading rail streak. Its set-up frame does not fade it yet: it is
// freed after 32 frames of fading.
void UpdateStage119BulletKind23(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->size = -1.0;
    b->state = BULLET_STATE_FLYING;
    b->end_x = b->origin_x = b->x;
    b->end_y = b->origin_y = b->y;
    b->terrain_mode = 0;
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->harmful = 0;
    b->frame = 0;
    b->age_steps = 99;
    b->beam_mode = 2;
    b->beam_half_width = 16;
    b->param = 0;
    b->param_b = 0;
    b->draw_angle = StreakAngle(b);
    return;
  }
  b->end_x += b->vx;
  b->end_y += b->vy;
  if (b->age % 3 == 0) {
    b->frame += 1;
    if (b->frame > 3) b->frame = 0;
  }
  b->alpha = ApproachShort(8, b->alpha, 0);
  if (b->alpha == 0) b->state = BULLET_STATE_FREE;
  b->draw_angle = StreakAngle(b);
}
