// Stage 523 wall turrets: they bob at a fixed x, stay shut until their clock
// runs out, flicker a warning, open with one of four weapons (twin gun, gun,
// laser, shell gun) and use it until destroyed; a wreck is rebuilt shut after
// a while unless the first body is dead. The shell flies to where the player
// was and leaves a fire blast.
//
// Turret fields: scratch_real[0..1] home, heading the bob angle, ref_x the
// aim angle, phase -2 shut / -1 extending / 0 aiming / 1 attacking,
// timer_b the clock while shut, anim_timer the warning picture or the chosen
// weapon, timer_a the second warning counter or the attack interval.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/bullet_common.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/pickups.h"
#include "player/player.h"
#include "stages/stage_bullet_kinds.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

namespace {

constexpr int kShut = -2, kExtending = -1;
constexpr int kOpenAt = 1680, kWarnAt = 1560, kRebuiltClock = 1520;
const int kIntervals[4] = {120, 96, 72, 112};

// The pieces that carry weapon w: 0 and 1 the twin gun, then one each.
bool PieceCarries(int list_index, int w) {
  if (w == 0) return list_index == 0 || list_index == 1;
  return list_index == w + 1;
}

void OpenTurret(Enemy* e) {
  e->hp = e->max_hp;
  e->phase = kExtending;
  e->collision_mode = COLLISION_CONTACT_AND_SHOTS;
  e->awake_timer = 0;
  e->frame = (int16_t)((e->age / 3) % 4 + 2);
  const bool below = g_boss_hp < g_boss_hp_total / 2;
  int w = GameRand() % (below ? 4 : 3);
  if (below && w == 1 && GameRand() % 3 == 0) w = 3;
  e->anim_timer = w;
  e->timer_a = kIntervals[w];
  e->timer_b = 0;
  e->timer_c = 0;
}

void RebuildShut(Enemy* e) {
  e->ref_x = 256.0;
  e->phase = kShut;
  e->state = ENEMY_STATE_ACTIVE;
  e->collision_mode = COLLISION_NONE;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->timer_b = kRebuiltClock;
  e->timer_c = 0;
  e->awake_timer = 0;
  e->frame = -1;
  e->draw_angle = 256;
}

void TurretFirstFrame(Enemy* e) {
  if (g_progress.checkpoint_index != 0) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  e->max_hp = 500;
  e->hp = 500;
  e->state = ENEMY_STATE_ACTIVE;
  SetEnemyCircle(e, 0, 20, 0, 0);
  e->size = 16.0;
  e->half_width = 16;
  e->height_up = 16;
  e->height_down = 16;
  static const double kPieces[5][3] = {
      {-16, -12, 0}, {-16, 12, 0}, {-16, 0, 1}, {-16, 0, 2}, {-16, 0, 3}};
  for (int i = 0; i < 5; ++i)
    if (!AddBackPart(e, i, 34, kPieces[i][0], kPieces[i][1], 0, nullptr, (int)kPieces[i][2]))
      return;
  e->anim_timer = 0;
  e->timer_a = 0;
  e->x += 16;
  e->scratch_real[0] = e->x;
  e->scratch_real[1] = e->y;
  e->timer_b = e->y < 288 ? 1520 : 520;
  e->ref_x = 256.0;
  e->frame = -1;
  e->timer_c = 0;
  e->collision_mode = COLLISION_NONE;
  e->phase = kShut;
  e->awake_timer = 0;
  e->draw_angle = 256;
  e->hp = -1;
}

void TurretActive(Enemy* e) {
  e->x = e->scratch_real[0];
  e->y = e->scratch_real[1] + 16 * CosAt(e->heading);
  e->heading = (2 * g_frame_count) % 1024;
  if (e->phase == 0)
    e->ref_x = TurnToward(GetAngleTo(e->x, e->y, AreaAimX(), AreaAimY()), e->ref_x, 1.6);
  e->draw_angle = (int16_t)e->ref_x;

  if (e->phase == kShut) {
    for (int i = 0; i < 5; ++i)
      if (EnemyPart* p = BackPart(e, i)) p->offset_x = -16.0;
    e->timer_b += 1;
    if (g_stage_vars[0] < 1) {  // the clock counts fight frames only
      e->timer_b -= 1;
      e->awake_timer = 0;
    }
    if (e->timer_b > kOpenAt) {
      OpenTurret(e);
    } else if (e->timer_b > kWarnAt) {
      if (e->awake_timer % 3 == 0) {
        e->anim_timer += 1;
        if (e->anim_timer > 1) e->anim_timer = 0;
      }
      if (e->awake_timer > 80) {
        e->timer_a += 1;
        if (e->timer_a > 3) e->timer_a = 0;
      }
      e->frame = (int16_t)(e->timer_a == 3 ? 2 : e->anim_timer);
    } else {
      e->awake_timer = 0;
    }
  } else if (e->phase == kExtending) {
    e->frame = (int16_t)((e->age / 3) % 4 + 2);
    e->awake_timer = 0;
    bool out = true;
    for (int i = 0; i < 5; ++i) {
      EnemyPart* p = BackPart(e, i);
      if (!p || !PieceCarries(i, e->anim_timer)) continue;
      p->offset_x = Approach(p->offset_x, (double)1.6f, 16.0);  // out in 20 frames
      if (p->offset_x != 16.0) out = false;
    }
    if (out) e->phase = 0;
  } else {
    e->frame = (int16_t)((e->age / 3) % 4 + 2);
    if (g_player.death_counter != 0) {
      e->awake_timer -= 1;  // the interval stands still while the player is dead
    } else if (e->awake_timer >= ScaleByDifficulty(e->timer_a, 2)) {
      e->awake_timer = 0;
      e->phase = 1;
    }
    if (e->phase > 0) e->awake_timer = 0;
  }
  if (g_stage_vars[4] == 1) e->state = ENEMY_STATE_KILLED;
}

void FireBeam(EnemyPart* p, int param) {
  EnemyBullet* b =
      SpawnEnemyBullet(BULLET_KIND_LASER, 0, 1, 0, 0, 40.0, 0.0, 15.0, p->aim_angle, -1.0, 0.0);
  if (b) AttachBulletToPart(b, p, param, 32.0, 0.0, 0);
}

void RunTwinGun(EnemyPart* p, Enemy* o, double angle) {
  double& swing = p->scratch_real[0];
  double& target = p->scratch_real[2];
  if (o->phase != p->scratch_int[1] && o->phase == 1) {
    target = 0.0;
    p->scratch_short = 1;
    p->scratch_int[2] = 0;
  }
  if (p->scratch_short > 0) {
    o->awake_timer = 0;
    if (p->recoil <= 0.0) swing = TurnToward(target, swing, p->scratch_real[1]);
    if (swing == target) {
      p->scratch_int[2] += 1;
      target += 48;
      SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, RotateOffsetX(p->x, 22, 0, angle),
                       RotateOffsetY(p->y, 22, 0, angle), 2.4, angle, 64.0, 0.0);
      p->recoil = 4.0;
      if (p->scratch_int[2] >= 3) p->scratch_short = 0;
    }
  } else {
    swing = TurnToward(0.0, swing, 1.6);
    if (o->phase > 0) o->phase = 0;  // the attack ends
  }
  p->scratch_int[1] = o->phase;
}

void RunSingleShot(EnemyPart* p, Enemy* o, double angle, int variant) {
  p->scratch_short = o->phase;
  if (p->scratch_short > 0) {
    o->awake_timer = 0;
    o->phase = 0;
    const int kind = variant == 1 ? BULLET_KIND_STRAIGHT_LARGE : 23;
    SpawnEnemyBullet(kind, 1, 0, 0, 0, RotateOffsetX(p->x, 27, 0, angle),
                     RotateOffsetY(p->y, 27, 0, angle), 3.0, angle, 64.0, 0.0);
    p->recoil = variant == 1 ? 6.0 : 11.0;
    p->scratch_short = 0;
  }
}

void RunLaser(EnemyPart* p, Enemy* o) {
  if (o->phase != p->scratch_int[1] && o->phase == 1) p->scratch_short = 190;
  if (p->scratch_short > 0) {
    o->awake_timer = 0;
    if (p->scratch_short == 190) {
      RequestSound(SE_ENEMY_CHARGE);
      FireBeam(p, 0);
    }
    if (p->scratch_short == 90) {
      p->scratch_int[3] = 1;  // the aiming beam goes
      RequestSound(SE_ENEMY_BEAM2);
      FireBeam(p, 24);
      p->recoil = 16.0;
    }
    p->scratch_short -= 1;
  } else {
    p->scratch_int[3] = 0;
    if (o->phase > 0) o->phase = 0;
  }
  p->scratch_int[1] = o->phase;
}

}  // namespace

// Wall turret.
void UpdateStage523EnemyKind34(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      TurretFirstFrame(e);
      break;
    case ENEMY_STATE_ACTIVE:
      TurretActive(e);
      break;
    case ENEMY_STATE_KILLED:
      SpawnExplosionSmall(1, 1, e->x, e->y);
      e->age = 0;
      e->state = ENEMY_STATE_DYING;
      e->frame = -1;
      if (g_stage_vars[4] == 1) e->state = ENEMY_STATE_FREE;
      DropPickups(2, 0, 0, e->x, e->y);
      break;
    case ENEMY_STATE_DYING: {
      const double dx = e->x - AreaAimX(), dy = e->y - AreaAimY();
      if (e->age >= (g_stage_vars[2] * 3) / 2 && std::sqrt(dx * dx + dy * dy) > 64.0)
        RebuildShut(e);
      break;
    }
    default: break;
  }
}

// The turret's weapon pieces.
void UpdateStage523PartKind34(EnemyPart* p) {
  Enemy* o = p->owner;
  if (!o) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->scratch_int[0] = p->frame;
    p->scratch_real[0] = 0.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_int[1] = 0;
    p->scratch_int[2] = 0;
    p->scratch_int[3] = 0;
    p->frame = -1;
    p->scratch_real[2] = 0.0;
  }
  if (p->state < PART_STATE_ACTIVE) return;
  const int variant = p->scratch_int[0];
  const double s = p->offset_y < 0 ? -1.0 : 1.0;
  const double angle = WrapAngleReal(s * p->scratch_real[0] + o->draw_angle);
  p->draw_angle = angle;
  p->aim_angle = angle;
  PlacePartOnOwner(p);
  if (o->frame >= 2) p->frame = variant;
  if (variant == o->anim_timer && p->frame == variant) {
    if (variant == 0) {
      RunTwinGun(p, o, angle);
    } else if (variant == 2) {
      RunLaser(p, o);
    } else {
      RunSingleShot(p, o, angle, variant);
    }
  }
  if (o->frame < 2) {  // shut, warning or wreck: drawn in and hidden
    p->scratch_real[0] = 0.0;
    p->scratch_int[1] = 0;
    p->scratch_int[2] = 0;
    p->scratch_int[3] = 0;
    p->scratch_short = 0;
    p->frame = -1;
    p->scratch_real[1] = DivideByDifficulty(3.2, 2);
    p->scratch_real[2] = 0.0;
  }
  p->state = o->state;
  // The pieces go with the boss music; before the fight the first body may
  // not have asked for it yet, so only a fight in progress counts.
  if (g_sounds.music_request == 0 && g_stage_vars[0] >= 1) p->state = PART_STATE_FREE;
}

// Shell: flies along the turret's aim for the distance the player's aim
// point had at firing, then bursts into a fire blast.
// Fields: scratch_real travelled, limit target distance, limit_b start speed.
void UpdateStage523BulletKind23(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_ENEMY_SHOT2);
    b->hit_radius[0] = 25;
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->hit_radius[1] = -1;
    b->size = 48.0;
    b->scratch_real = 0.0;
    b->draw_angle = 0;
    b->vx = CosAt(b->move_angle) * b->speed;
    b->vy = SinAt(b->move_angle) * b->speed;
    const double dx = AreaAimX() - b->x, dy = AreaAimY() - b->y;
    b->limit = std::sqrt(dx * dx + dy * dy);
    b->damage = 90;
    b->limit_b = b->speed;
    return;
  }
  if (b->state == BULLET_STATE_FLYING) {
    b->vx = CosAt(b->move_angle) * b->speed;
    b->vy = SinAt(b->move_angle) * b->speed;
    b->x += b->vx;
    b->y += b->vy;
    b->scratch_real += b->speed;
    if (b->scratch_real >= b->limit) {
      b->state = BULLET_STATE_VANISHING;
    } else if (b->limit - b->scratch_real < 16.0) {
      b->speed = (b->limit - b->scratch_real) * b->limit_b / 16.0;
      if (b->speed < 1.0) b->speed = 1.0;
    }
    AnimateFlight(b);
    return;
  }
  if (b->state == BULLET_STATE_VANISHING) {
    AnimateVanish(b);
    if (b->param == 0) {
      SpawnEnemyBullet(24, 0, 0, 0, 0, b->x, b->y, 0.0, 0.0, -1.0, 0.0);
      b->param = 1;
    }
  }
}

// Fire blast left by the shell.
void UpdateStage523BulletKind24(EnemyBullet* b) {
  if (b->state == BULLET_STATE_NEW) {
    b->state = BULLET_STATE_FLYING;
    RequestSound(SE_GRENADE_BLAST);
    b->blend = DRAW_BLEND_ADD;
    b->alpha = 255;
    b->terrain_mode = 0;
    b->frame = 0;
    b->age_steps = 99;
    b->draw_angle = (int16_t)(GameRand() % 1024);
    b->hit_radius[0] = (int16_t)TruncToIntSaturated(b->scale_pct * 78 / 100);
    b->hit_dx[0] = 0;
    b->hit_dy[0] = 0;
    b->hit_radius[1] = -1;
    b->size = 160.0;
    b->damage = 90;
    return;
  }
  if (b->state != BULLET_STATE_FLYING && b->state != BULLET_STATE_VANISHING) return;
  if (b->age % 3 == 0) {
    b->frame += 1;
    if (b->frame > 7) b->frame = 4;
  }
  static const int16_t kRadius[8] = {24, 50, 64, 110, 144, 144, 144, 144};
  b->hit_radius[0] = kRadius[b->frame >= 0 && b->frame < 8 ? b->frame : 7];
  if (b->state == BULLET_STATE_FLYING) {
    if (b->age > 32) b->state = BULLET_STATE_VANISHING;
    return;
  }
  b->harmful = 0;
  b->alpha = ApproachShort(16, b->alpha, 0);
  if (b->alpha == 0) b->state = BULLET_STATE_FREE;
}
