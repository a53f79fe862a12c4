// The parts and bullets of the flying boss of stages 320 and 520: two
// swinging legs, the gun arm with its bursts, the dash glow that lights the
// charging body and fires the volleys of the dive series, a halo, and the
// rosette shots, the charge trail, the orb and its sparks.
//
// Gun arm: scratch_short the burst command and counter (the body writes 1),
// scratch_int[0] shots of the burst, [1] the body's hold-level flag.
// Dash glow: scratch_short the owner's phase of the last frame, scratch_int[0]
// 1 while the owner charges or reappears (the streak reads it), [1] 1 once
// the current dive series has fired, [2] volley series since set-up, [3] 1
// once the orb of the current wait is out; scratch_real[0] rosette angle,
// [1] its turn per volley; timer the volley clock.
// Orb: param 0 charging, 1 released; param_b charge frames; param_c 1 once
// its end was signalled; accel the speed step, limit the target speed.
// Spark: parent the orb; accel its spin; param/param_b its hold state.
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_parts.h"
#include "enemies/leg_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage119_pair.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

constexpr int kHaloIndex = 3;
constexpr int kFlashIndex = 4;

bool OwnerFacesLeft(const Enemy* owner) { return owner->facing <= 1; }

void UpdateLeg(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->blend = DRAW_BLEND_TRANSLUCENT;
    p->alpha = 255;
    p->swing_angle = (short)(int)p->draw_angle;
    p->state = PART_STATE_ACTIVE;
  }
  if (p->state < PART_STATE_ACTIVE) return;
  UpdateSwingLegPart(p, owner, 4, 8, 1);
  p->alpha = owner->alpha;
  BobOwnerWithRearLeg(p, owner);
}

void UpdateGunArm(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->blend = DRAW_BLEND_TRANSLUCENT;
    p->alpha = 255;
    p->scratch_int[1] = 0;
    p->state = PART_STATE_ACTIVE;
  }
  const bool left = OwnerFacesLeft(owner);
  if (p->state >= PART_STATE_DYING) {
    // the arm hangs down
    p->facing = owner->facing;
    PlacePartOnOwner(p);
    ApplyPartSwayAndRecoil(0, p);
    p->aim_angle = left ? 384 : 128;
    p->draw_angle = left ? WrapAngleReal(p->aim_angle + 512) : p->aim_angle;
    p->alpha = owner->alpha;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  p->alpha = owner->alpha;
  const double mx = RotateOffsetX(p->x, 32, 0, p->aim_angle);
  const double my = RotateOffsetY(p->y + p->center_dy, 32, 0, p->aim_angle);
  double t = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
  const bool hold = p->scratch_int[1] == 1;
  if (left)
    t = hold ? 512.0 : ClampAngleToArc(t, owner->draw_angle, 384, 640);
  else
    t = hold ? 0.0 : ClampAngleToArc(t, owner->draw_angle, 896, 128);
  if (p->scratch_short > 0) {
    // a burst of five; the aim stands still meanwhile
    p->scratch_short += 1;
    if (p->scratch_short % FireThreshold(8) == 0) {
      SpawnEnemyBullet(BULLET_KIND_STRAIGHT_LARGE, 1, 0, 0, 0, mx, my, 9.6, p->aim_angle, 512.0,
                       0.0);
      p->recoil = 6.0;
      p->scratch_int[0] += 1;
    }
    if (p->scratch_int[0] >= 5) p->scratch_short = 0;
  } else {
    p->aim_angle = TurnToward(t, p->aim_angle, 4.4);
    p->scratch_int[0] = 0;
  }
  p->draw_angle = left ? WrapAngleReal(p->aim_angle + 512) : p->aim_angle;
}

void SetUpGlow(EnemyPart* p) {
  p->size = 64.0;
  p->blend = DRAW_BLEND_ADD;
  p->alpha = 0;
  p->hp = p->max_hp = -1;
  p->collision_mode = COLLISION_NONE;
  SetPartCircle(p, 0, 26, 0, 0);
  for (int i = 0; i < 4; ++i) {
    p->scratch_real[i] = 0.0;
    p->scratch_int[i] = 0;
  }
  g_stage_reals[4] = p->x;
  g_stage_reals[5] = p->y;
  p->state = PART_STATE_ACTIVE;
}

void FadeWithDyingOwner(EnemyPart* p, Enemy* owner) {
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  p->draw_angle = owner->heading;
  p->scratch_short = owner->phase;
  p->alpha = ApproachShort(64, p->alpha, 0);
}

void UpdateHalo(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) SetUpGlow(p);
  if (p->state >= PART_STATE_DYING) {
    FadeWithDyingOwner(p, owner);
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  p->draw_angle = 0;
  p->facing = owner->facing;
  p->alpha = ApproachShort(16, p->alpha, 0);  // starts at 0: never seen
  if (p->age % 3 == 0) {
    p->frame += 1;
    if (p->frame == 13) p->frame = 10;
  }
}

// The rosette: four shots in a cross, then four or eight small ones
// between them; the cross turns by a quarter of its arms per volley.
void FireRosette(EnemyPart* p, double mx, double my) {
  if (p->scratch_int[1] == 0) {
    p->scratch_real[0] = GetAngleTo(mx, my, AreaAimX(), AreaAimY());
    p->scratch_real[1] = AreaAimX() > mx ? 64.0 : -64.0;
    p->scratch_int[2] += 1;
    p->scratch_int[1] = 1;
  } else {
    p->scratch_real[0] = WrapAngleReal(p->scratch_real[0] + p->scratch_real[1]);
  }
  const double a = p->scratch_real[0];
  for (int k = 0; k < 4; ++k)
    SpawnEnemyBullet(20, 1, 0, 0, 0, mx, my, 3.6, WrapAngleReal(a + 256 * k), 256.0, 0.0);
  if (p->scratch_int[2] > 3) {
    for (int k = 0; k < 8; ++k)
      SpawnEnemyBullet(23, 1, 0, 0, 0, mx, my, 1.8, WrapAngleReal(a + 64 + 128 * k), 256.0, 0.0);
  } else {
    for (int k = 0; k < 4; ++k)
      SpawnEnemyBullet(23, 1, 0, 0, 0, mx, my, 1.8, WrapAngleReal(a + 128 + 256 * k), 256.0,
                       0.0);
  }
}

void FireLobs(EnemyPart* p, double mx, double my) {
  if (p->scratch_int[1] == 0) {
    p->scratch_int[2] += 1;
    p->scratch_int[1] = 1;
  }
  auto lob = [&](double speed) {
    const int angle = 512 + GameRand() % 513;
    SpawnEnemyBullet(BULLET_KIND_LOB, 1, 0, 0, 0, mx, my, speed, angle, 256.0, 0.0);
  };
  for (int i = 0; i < 3; ++i) lob(3.6);
  if (p->scratch_int[2] > 2)
    for (int i = 0; i < 4; ++i) lob(4.8);
  for (int i = 0; i < 2; ++i) lob(2.4);
}

void UpdateDashGlow(EnemyPart* p, Enemy* owner) {
  if (p->state == PART_STATE_NEW) SetUpGlow(p);
  if (p->state >= PART_STATE_DYING) {
    FadeWithDyingOwner(p, owner);
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(2, p);
  p->draw_angle = 0;
  p->facing = owner->facing;
  g_stage_reals[4] = p->x;
  g_stage_reals[5] = p->y;
  const short previous = p->scratch_short;
  const short phase = owner->phase;
  p->scratch_short = phase;
  p->scratch_int[0] = 0;

  if (phase == 15 || phase == 18 || phase == 19) {
    p->scratch_int[0] = 1;
    if (phase == 15) p->alpha = 255;
    if (phase == 18 || phase == 19) {
      const EnemyPart* flash = FrontPart(owner, kFlashIndex);
      if (!flash || flash->frame < 0 || flash->frame >= 4) {
        static const int kStep[4] = {8, 16, 32, 32};
        const int d = g_difficulty < 0 ? 0 : (g_difficulty > 3 ? 3 : g_difficulty);
        p->alpha = (short)ApproachInt(kStep[d], p->alpha, 255);
      }
    }
    if (phase != previous) {
      EnemyBullet* b = SpawnEnemyBullet(22, 1, 0, 0, 0, p->x, p->y, 0.0, 0, -1.0, 0.0);
      if (b) {
        b->anchor_dx = 0.0;
        b->anchor_dy = 0.0;
        b->owner_part = p;
        b->param = 0;
        b->move_angle = 0;
      }
    }
    p->collision_mode = p->alpha == 255 ? COLLISION_SHOTS : COLLISION_NONE;
  } else {
    p->collision_mode = COLLISION_NONE;
    p->alpha = (short)ApproachInt(32, p->alpha, 0);
  }
  if (phase == 0) p->scratch_int[1] = 0;  // each dive series opens with an aimed volley

  const double mx = p->facing <= 1 ? p->x + 4 : p->x - 4;
  const double my = p->y - 12;
  const bool full_pose = owner->scratch_table_b[1] >= 8;
  switch (p->scratch_short) {
    case 1: case 2:
      if (p->timer >= FireThreshold(owner->timer_c / 2)) {
        p->timer = 0;
        if (full_pose) FireRosette(p, mx, my);
      }
      break;
    case 3: case 4:
      if (p->timer >= FireThreshold(owner->timer_c / 4)) {
        p->timer = 0;
        if (full_pose) FireLobs(p, mx, my);
      }
      break;
    case 5:
      p->timer = 0;
      p->scratch_int[3] = 0;
      break;
    case 6:
      if (p->scratch_int[3] == 0 && p->timer >= FireThreshold(owner->timer_c / 4)) {
        p->timer = 0;
        // the orb finds the glow from its second frame on
        SpawnEnemyBullet(24, 0, 0, 0, 0, 0.0, 0.0, 12.8, 0, -1.0, 0.0);
        p->scratch_int[3] = 1;
      }
      break;
    default: break;
  }
}

void StraightShot(EnemyBullet* b, int radius, double size, int damage) {
  switch (b->state) {
    case BULLET_STATE_NEW:
      StartBullet(b, SE_ENEMY_SHOT2, radius, size, damage, true);
      break;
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

// In stage 320 a trail hit never takes the player below 12 hit points; the
// defeat script takes over from there.
void CapTrailDamage(EnemyBullet* b, bool at_spawn) {
  if (g_stage_code != 320) return;
  const int left = g_progress.hp - 12;
  if (at_spawn ? left <= 300 : b->damage >= left) {
    b->damage = left;
    if (b->damage <= 1) b->damage = 1;
  }
}

}  // namespace

void UpdateStage320PartKind30(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->frame < 8)
    UpdateLeg(p, owner);
  else if (p->frame == 8)
    UpdateGunArm(p, owner);
  else if (p->list_index == kHaloIndex)
    UpdateHalo(p, owner);
  else
    UpdateDashGlow(p, owner);
}

void UpdateStage320BulletKind20(EnemyBullet* b) { StraightShot(b, 8, 32.0, 90); }

void UpdateStage320BulletKind23(EnemyBullet* b) { StraightShot(b, 4, 16.0, 80); }

// The charge trail. Its set-up frame does not count a picture yet: it lives
// 24 frames and hurts in the first 12.
void UpdateStage320BulletKind21(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_ENEMY_SHOT1);
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->terrain_mode = 0;
    b->frame = 0;
    b->age_steps = 99;
    b->hit_radius[0] = 16;
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->size = 48.0;
    b->damage = 300;
    CapTrailDamage(b, true);
    return;
  }
  CapTrailDamage(b, false);
  if (b->age % 4 == 0) b->frame += 1;
  if (b->frame >= 3 || b->state == BULLET_STATE_VANISHING) b->harmful = 0;
  if (b->frame > 5) b->state = BULLET_STATE_FREE;
}

// The orb. Its set-up frame does not run the charging step yet: spawned at
// (0, 0), it takes the glow's place from its second frame on.
void UpdateStage320BulletKind24(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_ENEMY_SHOT1);
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->terrain_mode = 0;
    b->frame = 0;
    b->age_steps = 99;
    b->draw_angle = (short)(GameRand() % 1024);
    b->hit_radius[0] = (short)(int)(b->scale_pct * 78 / 100);
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->size = 160.0;
    b->damage = 90;
    b->offscreen_margin = -1.0;
    b->param = b->param_b = b->param_c = 0;
    b->accel = b->speed * 0.03125;
    b->limit = b->speed;
    b->speed = 0.0;
    return;
  }
  // One case a frame, chosen by the state and the charge flag as the frame
  // begins: the frame that lets go of the glow, or that is told the boss is
  // beaten, still runs as a charging orb in state 2.
  const int state = b->state;
  if (b->param == 0) {
    // charging at the dash glow
    b->x = g_stage_reals[4];
    b->y = g_stage_reals[5];
    g_stage_vars[5] = 0;
    b->param_b += 1;
    if (b->param_b >= ScaleByDifficulty(64, 2)) {
      b->param = 1;
      b->offscreen_margin = 640.0;
      g_stage_vars[5] = 1;
      b->move_angle = GetAngleTo(b->x, b->y, AreaAimX(), AreaAimY());
    }
    if (g_boss_counter == 1) b->state = BULLET_STATE_VANISHING;
  } else {
    b->speed = Approach(b->speed, b->accel, b->limit);
    b->vx = g_cos_table[b->move_angle & 1023] * b->speed;
    b->vy = g_sin_table[b->move_angle & 1023] * b->speed;
    b->x += b->vx;
    b->y += b->vy;
  }
  if (state == BULLET_STATE_FLYING) {
    if (b->age % 4 == 0) {
      b->frame += 1;
      if (b->frame == 6) b->frame = 4;
    }
    static const short kRadius[4] = {40, 70, 100, 130};
    b->hit_radius[0] = kRadius[b->frame < 3 ? b->frame : 3];
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    if (b->age % 6 == 0) {
      for (int i = 0; i < 3; ++i) {
        const int angle = GameRand() % 1024;
        EnemyBullet* s = SpawnEnemyBullet(25, 1, 0, 0, 0, b->x, b->y, 0.0, angle, -1.0, 0.0);
        if (s) s->parent = b;
      }
    }
  } else if (state == BULLET_STATE_VANISHING) {
    b->limit = 0.0;  // it brakes
    if (b->param_c == 0) {
      g_stage_vars[5] = 1;
      b->param_c = 1;
      b->age = 0;
    }
    b->harmful = 0;
    if (b->age % 2 == 0) b->frame += 1;
    if (b->frame > 11) b->state = BULLET_STATE_FREE;
  }
}

void UpdateStage320BulletKind25(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->offscreen_margin = -1.0;
    b->size = 192.0;
    b->state = BULLET_STATE_FLYING;
    b->hit_radius[0] = 0;
    b->harmful = 0;
    b->age_steps = 99;
    b->frame = GameRand() % 4;
    b->terrain_mode = 0;
    b->damage = 0;
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 0;
    b->param = b->param_b = 0;
    b->accel = (GameRand() % 10000) * 32.0 / 10000 - 16.0;
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    const EnemyBullet* orb = b->parent;
    if (!orb) {
      b->state = BULLET_STATE_VANISHING;
      return;
    }
    b->state = orb->state;
    b->x = orb->x;
    b->y = orb->y;
    if (b->age % 2 == 0) {
      b->frame += 1;
      if (b->frame == 4) b->frame = 0;
    }
    if (b->param == 0) {
      b->alpha = ApproachShort(32, b->alpha, 255);
      if (b->alpha == 255) {
        b->param_b += 1;
        if (b->param_b >= 8) b->param = 1;
      }
    }
    // after 8 frames at full alpha; it fades from the next frame on
    if (b->param == 1) b->state = BULLET_STATE_VANISHING;
    b->draw_angle = (short)(int)WrapAngleReal(b->draw_angle + b->accel);
  } else if (b->state == BULLET_STATE_VANISHING) {
    b->alpha = ApproachShort(32, b->alpha, 0);
    if (b->alpha == 0) b->state = BULLET_STATE_FREE;
    if (b->age % 2 == 0) {
      b->frame += 1;
      if (b->frame == 4) b->frame = 0;
    }
    b->draw_angle = (short)(int)WrapAngleReal(2 * b->accel);
  }
}
