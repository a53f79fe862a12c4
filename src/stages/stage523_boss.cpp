// Stage 523, the last boss room: the plain lift up the shaft, the boss lift
// that also drives the fight clock, the gate that records the victory, the
// first body with its base piece, core and ring of 32 gun segments, and the
// extra back pieces of the extended fight.
//
// Shared values of the room:
//   g_stage_vars[0]  fight flag: -1 before, 1 once the boss lift delivered the player
//   g_stage_vars[1]  ring-drive cycle 0..1023
//   g_stage_vars[2]  regrowth wait of a shot-down segment (256 down to 64)
//   g_stage_vars[4]  0 while the first body lives, 1 from its death on
//   g_stage_reals[0] ring angle [0, 1024)
//   g_stage_reals[1] ring angular speed per frame

#include "stages/stage523.h"

#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/rooms.h"

bool Stage520BossBeaten() { return IsAreaFlagSet(6) != 0; }

bool Stage523ExtendedFight() { return g_difficulty == DIFFICULTY_INSANE && Stage520BossBeaten(); }

namespace {

constexpr double kLiftTopSpeed = 3.2;
constexpr double kLiftAccel = 0.2;
constexpr double kPlainLiftTop = 1056.0;
constexpr double kBossLiftTop = 560.0;

// Speed toward a stop, braking over the last 16 px.
void TravelToward(Enemy* e, double stop) {
  e->speed = LiftSpeed(e->speed, std::fabs(e->y - stop), e->scratch_real[0], e->scratch_real[1]);
}

void InitLiftMotion(Enemy* e, double top) {
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->speed = 0.0;
  e->scratch_real[0] = kLiftTopSpeed;
  e->scratch_real[1] = kLiftAccel;
  e->vx = 0.0;
  e->vy = 0.0;
  e->frame = 0;
  e->draw_angle = 0;
  e->phase = 0;
  e->scratch_real[2] = top;
  e->scratch_real[3] = e->y;
}

// Phases 1 and 3, common to both lifts.
bool RiseOrSink(Enemy* e) {
  if (e->phase == 1) {
    TravelToward(e, e->scratch_real[2]);
    if (e->y <= e->scratch_real[2]) {
      e->speed = 0.0;
      e->phase = 2;
      e->y = e->scratch_real[2];
    }
    return true;
  }
  if (e->phase == 3) {
    TravelToward(e, e->scratch_real[3]);
    if (e->y >= e->scratch_real[3]) {
      e->speed = 0.0;
      e->phase = 0;
      e->y = e->scratch_real[3];
    }
    return true;
  }
  return false;
}

void DeathBlast(Enemy* e) {
  const int r1 = GameRand() % 1024;
  const int r2 = GameRand() % 445;
  const int r3 = GameRand() % 445;
  SpawnEffect(e->x - 222 + r3, e->y - 222 + r2, (short)r1, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
              EFFECT_EXPLOSION_XL, 0);
  ShakeView(8);
}

void FinalBlast(Enemy* e) {
  SpawnEffect(e->x, e->y, 0, 0.0, 1.0, EFFECT_LAYER_MIDDLE, EFFECT_BOSS_FLASH, 0);
  RequestSound(SE_BOSS_DEATH);
  e->state = ENEMY_STATE_FADING;
  e->frame = -1;
  SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x, e->y);
  static const double kSpots[5][2] = {
      {-149, 142}, {149, 142}, {-144, -130}, {144, -130}, {0, -200}};
  for (const auto& s : kSpots) {
    const int a = GameRand() % 1024;
    SpawnEffect(e->x + s[0], e->y + s[1], (short)a, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_XL, 0);
  }
  g_camera.target_left = 128.0;
}

void FirstBodyFirstFrame(Enemy* e) {
  g_boss_hp_total -= 1;  // cancels the -1 the body adds to the gauge every frame
  e->size = 320.0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->x += 16;
  e->collision_mode = COLLISION_NONE;
  e->max_hp = -1;
  e->hp = -1;
  e->is_boss = 1;
  g_boss_counter = 2;
  e->y -= 208;
  // A part that cannot be had frees the body (it then counts as finished);
  // the rest of the set-up still runs.
  AddBackPart(e, 0, 30, 0.0, 320.0, 0, nullptr, 0);
  if (g_progress.checkpoint_index != 0) {  // the fight was won before
    e->state = ENEMY_STATE_FADING;
    e->frame = -1;
    return;
  }
  g_sounds.music_request = 2;  // the last-boss track, once the fight flag is up
  AddBackPart(e, 1, 30, 0.0, 224.0, 0, nullptr, 2);
  for (int i = 0; i < 32; ++i) AddFrontPartUnwrapped(e, i, 30, 320.0, 0.0, 0, nullptr, 6);
  if (Stage523ExtendedFight()) {
    AddBackPart(e, 2, 31, 0.0, 0.0, 0, nullptr, 8);
    AddBackPart(e, 3, 31, 0.0, -32.0, 0, nullptr, 0);
    AddBackPart(e, 4, 31, 0.0, -32.0, 0, nullptr, 4);
    AddBackPart(e, 5, 31, 0.0, 0.0, 0, nullptr, 8);
    // A second body follows, but only from a body that lives to die: a freed
    // one never sends it, and a count of 3 would leave the gates shut for good.
    if (e->state != ENEMY_STATE_FREE) g_boss_counter = 3;
  }
}

void UpdateRingSegment(EnemyPart* p) {
  Enemy* o = p->owner;
  int& counter = p->scratch_int[0];
  int& loops = p->scratch_int[1];
  int& step = p->scratch_int[2];
  if (p->state == PART_STATE_NEW) {
    p->size = 32.0;
    p->state = PART_STATE_ACTIVE;
    p->max_hp = 128;
    p->scratch_real[0] = p->list_index * 32;
    p->draw_angle = p->scratch_real[0];
    SetPartCircle(p, 0, 16, 0, 0);
    p->separate_target = 1;
    p->hp = -1;
    p->collision_mode = COLLISION_NONE;
    p->scratch_short = 0;
    counter = (p->list_index % 2 == 1) ? 1120 : 0;
    loops = 0;
    step = 0;
    return;
  }
  if (p->state == PART_STATE_ACTIVE) {
    p->aim_angle = p->draw_angle;
    p->placed = 1;
    p->x = RotateOffsetX(o->x, p->offset_x, 0, p->draw_angle) -
           RotateOffsetX(0, p->recoil, 0, p->aim_angle);
    p->y = RotateOffsetY(o->y, p->offset_x, 0, p->draw_angle) -
           RotateOffsetY(0, p->recoil, 0, p->aim_angle);
    // one step a frame: a segment that wakes charges from the next frame
    if (step == 0) {
      if (g_stage_vars[0] == 1) counter += 1;
      if (counter >= 1240) {
        step = 1;
        counter = 0;
        loops = 0;
      }
    } else if (step == 1) {
      if (p->frame < 10) {
        counter += 1;
        if (counter % 2 == 0) {
          p->frame += 1;
          if (p->frame == 10) {
            loops += 1;
            if (loops > 15) {
              step = 2;
              counter = 0;
              loops = 0;
              p->hp = p->max_hp;
              p->collision_mode = COLLISION_SHOTS;
            } else {
              p->frame = 7;
            }
          }
        }
      }
      p->timer = 0;
    } else {
      const double mx = RotateOffsetX(p->x, 27, 0, p->draw_angle);
      const double my = RotateOffsetY(p->y, 27, 0, p->draw_angle);
      if (p->timer >= ScaleByDifficulty(80, 1)) {
        p->timer = 0;
        if (g_player.death_counter == 0) p->scratch_short = 1;
      }
      if (p->scratch_short > 0 && o->state == ENEMY_STATE_ACTIVE) {
        SpawnEnemyBullet(BULLET_KIND_STRAIGHT, 1, 0, 0, 0, mx, my, 2.5, p->draw_angle, 64.0,
                         0.0);
        p->recoil = 6.0;
        p->scratch_short = 0;
      }
    }
    p->draw_angle = WrapAngleReal(p->scratch_real[0] + g_stage_reals[0]);
    return;
  }
  if (p->state == PART_STATE_DYING) {
    SpawnExplosionSmall(0, 0, p->x, p->y);
    p->state = 4;
    p->collision_mode = COLLISION_NONE;
    p->frame = 6;
    p->hp = -1;
    p->separate_target = 1;
    p->scratch_short = 0;
    counter = 0;
    if (o->state > ENEMY_STATE_ACTIVE) p->state = PART_STATE_FREE;
    return;
  }
  if (p->state == 4) {  // the wreck waits where it was shot down
    counter += 1;
    if (counter > g_stage_vars[2]) {
      p->state = PART_STATE_ACTIVE;
      p->scratch_short = 0;
      counter = 1120;
      loops = 0;
      step = 0;
    }
  }
}

void UpdateCore(EnemyPart* p) {
  Enemy* o = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->max_hp = 32000;
    p->size = 128.0;
    p->hp = -1;
    p->state = PART_STATE_ACTIVE;
    p->draw_angle = 0;
    SetPartCircle(p, 0, 51, -35, -10);
    SetPartCircle(p, 1, 51, 35, -10);
    g_boss_hp_total += 32000;
    p->collision_mode = COLLISION_CONTACT_AND_SHOTS;
    p->separate_target = 1;
  } else if (p->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(p);
    if (p->frame < 5 && g_stage_vars[0] == 1 && p->age % 4 == 0) {
      p->frame += 1;
      if (p->frame == 5) p->hp = p->max_hp;  // open: from now on it can be hurt
    }
    g_boss_hp += p->hp;
  } else if (p->state == PART_STATE_DYING) {
    SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, p->x, p->y);
    o->state = ENEMY_STATE_KILLED;
    p->state = PART_STATE_FREE;
  }
}

void UpdateBasePiece(EnemyPart* p) {
  Enemy* o = p->owner;
  if (p->state == PART_STATE_NEW) {  // placed and tied to the body from the next frame
    p->size = 448.0;
    p->state = PART_STATE_ACTIVE;
    p->brightness_override = 255;
    // A body that starts finished (the fight was won before) takes the piece
    // out of state 2 before it is ever placed: the wreck is put in its place
    // now, or it would stay drawn 320 px too high for the whole room.
    if (o->state >= ENEMY_STATE_FADING) PlacePartOnOwner(p);
    return;
  }
  if (p->state == PART_STATE_ACTIVE) PlacePartOnOwner(p);
  const int before = p->state;
  p->state = o->state;
  if (before < 5 && p->state >= 5) p->frame = 1;  // the wrecked picture
}

}  // namespace

// Plain lift up the shaft.
void UpdateStage523EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartSolidPlatform(e, 192.0, 192, 32, 12);
    if (e->state == ENEMY_STATE_FREE) return;
    e->x += 16;
    e->y += 16;
    InitLiftMotion(e, kPlainLiftTop);
    if (g_progress.checkpoint_index != 0) {
      e->y = kPlainLiftTop;
      e->phase = 4;
    }
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  MoveLiftAlongHeading(e);
  if (RiseOrSink(e)) return;
  if (e->phase == 0) {
    e->heading = ANGLE_UP;
    if (g_player.riding_enemy == e->slot) e->phase = 1;
  } else if (e->phase == 2) {
    e->heading = ANGLE_DOWN;
    e->phase = 4;
    e->speed = 0.0;
    if (e->y < g_player.y) e->phase = 3;  // the player did not stay on it
  }
}

// Boss lift; once parked at the top it drives the ring of the first body.
void UpdateStage523EnemyKind33(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    StartSolidPlatform(e, 48.0, 48, 16, 16);
    if (e->state == ENEMY_STATE_FREE) return;
    InitLiftMotion(e, kBossLiftTop);
    if (g_progress.checkpoint_index != 0) {
      e->y = kBossLiftTop;
      e->phase = 4;
      g_camera.target_bottom = 576.0;
      g_camera.limit_bottom = 576.0;
    }
    g_stage_reals[0] = 0.0;
    g_stage_reals[1] = 0.0;
    g_stage_vars[0] = -1;
    g_stage_vars[1] = 0;
    g_stage_vars[2] = 256;
    g_stage_vars[4] = 0;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  MoveLiftAlongHeading(e);
  if (RiseOrSink(e)) return;
  switch (e->phase) {
    case 0:
      e->heading = ANGLE_UP;
      if (g_player.riding_enemy == e->slot || GetPlayerHitPointY(0) <= 544.0) e->phase = 1;
      break;
    case 2:
      e->heading = ANGLE_DOWN;
      e->phase = 4;
      e->speed = 0.0;
      if (e->y < g_player.y) {
        e->phase = 3;
      } else {  // the player is up: the fight starts
        g_stage_vars[0] = 1;
        g_camera.limits_moving = 1;
        g_camera.target_bottom = e->y + 16;
        g_camera.limit_bottom = 448 - g_camera.y;
      }
      break;
    case 4: {
      const int cycle = (g_stage_vars[1] + 1) % 1024;
      g_stage_vars[1] = (int16_t)cycle;
      g_stage_reals[0] = WrapAngleReal(g_stage_reals[0] + g_stage_reals[1]);
      double step = 0.1, target = 0.0;
      if (cycle >= 128 && cycle < 512) {
        step = 0.05;
        target = 9.6;
      } else if (cycle >= 640) {
        step = 0.05;
        target = -9.6;
      }
      g_stage_reals[1] = Approach(g_stage_reals[1], step, target);
      if (g_frame_count % 8 == 0 && g_stage_vars[2] > 64) g_stage_vars[2] -= 1;
      break;
    }
    default: break;
  }
}

// Boss-room gate that records the victory in event flag 10 of area 6.
void UpdateStage523EnemyKind32(Enemy* e) {
  if (g_progress.checkpoint_index != 0) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  const int before = e->phase;
  UpdateBossRoomGate(e, -1);
  if (before < 1 && e->phase == 1 && IsAreaFlagSet(10) == 0) SetAreaFlag(10);
}

// First body: a frame that is killed only through its core.
void UpdateStage523EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      FirstBodyFirstFrame(e);
      break;
    case ENEMY_STATE_ACTIVE:  // it does nothing itself: its core kills it
      g_boss_hp += e->hp;
      break;
    case ENEMY_STATE_KILLED:
      g_stage_vars[4] = 1;
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x, e->y);
      RequestSound(SE_ENEMY_DEATH1);
      e->vy = 0.0;
      e->height_down = 0;
      e->state = ENEMY_STATE_DYING;
      e->frame = 1;
      e->age = 0;
      e->anim_timer = 0;
      e->timer_a = 0;
      e->blend = DRAW_BLEND_TRANSLUCENT;
      e->alpha = 255;
      break;
    case ENEMY_STATE_DYING:
      if (Stage523ExtendedFight()) {
        e->y += e->vy;
        e->anim_timer += 1;
        if (e->anim_timer % 8 == 0) DeathBlast(e);
        if (e->timer_a == 0) {
          e->vy = Approach(e->vy, 0.8, 2.4);
          if (e->vy == 2.4) e->timer_a = 1;
        } else if (e->timer_a == 1) {
          if (e->y >= 256.0) {
            e->vy = Approach(e->vy, 0.8, 0.0);
            if (e->vy == 0.0) e->timer_a = 2;
          }
        } else if (e->timer_a == 2) {
          const EnemyPart* glow = BackPart(e, 5);
          e->alpha = glow ? glow->alpha : 0;
          if (e->alpha == 0) e->timer_a = 3;
        } else {
          FinalBlast(e);
          g_camera.limits_moving = 1;
          if (!SpawnEnemy(163, 0, e->x, e->y - 32, 0, e->cell_x, e->cell_y, 0, 0)) {
            // No room for the second body: the boss is beaten here, as in the
            // plain death, or the counter would stay at 2 and shut the gates.
            g_sounds.music_request = 0;
            g_boss_counter -= 1;
          }
        }
      } else {
        e->anim_timer += 1;
        if (e->anim_timer % 8 == 0) DeathBlast(e);
        if (e->anim_timer == 65) {
          FinalBlast(e);
          g_sounds.music_request = 0;
          g_camera.limits_moving = 1;
        }
      }
      break;
    case ENEMY_STATE_FADING:
      g_stage_vars[4] = 1;
      break;
    default: break;
  }
}

// Base piece, core and ring segments of the first body, by picture.
void UpdateStage523PartKind30(EnemyPart* p) {
  if (!p->owner) return;
  if (p->frame >= 6) {
    UpdateRingSegment(p);
  } else if (p->frame >= 2) {
    UpdateCore(p);
  } else {
    UpdateBasePiece(p);
  }
}

// Extra back pieces of the extended fight.
void UpdateStage523PartKind31(EnemyPart* p) {
  Enemy* o = p->owner;
  if (!o) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->state = PART_STATE_ACTIVE;
    p->alpha = 255;
    p->scratch_int[0] = p->frame;
    p->scratch_int[1] = 0;
    return;
  }
  if (p->state < PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  if (o->state < ENEMY_STATE_FADING) {
    if (p->list_index == 5) {
      p->blend = DRAW_BLEND_TRANSLUCENT;
      if (o->state > ENEMY_STATE_ACTIVE && o->timer_a == 2)
        p->alpha = ApproachShort(2, p->alpha, 0);
    }
    const int variant = p->scratch_int[0];
    if (variant < 8) p->frame = variant + (p->age / 4) % 4;
  } else {
    p->frame = -1;
  }
}
