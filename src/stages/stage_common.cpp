/*
 * Shared helpers for stage bosses and set pieces: difficulty-scaled thresholds, lift speeds,
 * platform and lift movement, view shake, sound cycling and a boss death sequence. A boss body
 * starts with ActivateBossBody and StartBossFight, which sets g_boss_counter to 2. It dies either
 * through KnockDownBossBody and then CrashBossBody each frame, or through ScatterBossBlasts and
 * then BlowUpBoss. Both routes end in EndBossDeath, which sets music_request back to 0.
 * RunBossRoomLift reads g_boss_counter, and ShakeView writes g_camera.
 */
#include "stages/stage_common.h"

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_helpers.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit_sound.h"
#include "player/pickups.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/progress.h"
#include "world/records.h"

int FireThreshold(int base_interval) {
  const int interval = ScaleByDifficulty(base_interval, 2);
  // Worked for a scaled interval of 90: interval / 3 is 30. Difficulty 0 takes off 2 * (3 * 30 /
  // 3) = 60 and gives 30, difficulty 1 gives 50, difficulty 2 gives 70, and difficulty 3 leaves
  // 90.
  return interval - 2 * ((3 - g_difficulty) * (interval / 3) / 3);
}

void MoveLiftAlongHeading(Enemy* lift) {
  lift->ref_x = lift->x;
  lift->ref_y = lift->y;
  lift->vx = lift->speed * CosAt(lift->heading);
  lift->vy = lift->speed * SinAt(lift->heading);
  lift->x += lift->vx;
  lift->y += lift->vy;
}

double BrakingSpeed(double remaining, double top_speed, double acceleration) {
  // The result is linear in the distance left: with a top speed of 2.0, 8 px left gives 1.0 and 16
  // px gives the full 2.0. With a positive acceleration as the floor, the speed never drops to
  // zero before the mover arrives.
  const double braking = remaining * top_speed / 16.0;
  return braking < acceleration ? acceleration : braking;
}

double LiftSpeed(double speed, double remaining, double top_speed, double acceleration) {
  // Inside 16 px the braking value replaces the current speed outright instead of easing toward
  // it. At the 16 px mark it equals top_speed, so a mover already at top speed changes smoothly.
  if (remaining < 16.0) return BrakingSpeed(remaining, top_speed, acceleration);
  return Approach(speed, acceleration, top_speed);
}

void StartSolidPlatform(Enemy* e, double size, int half_width, int up, int down) {
  e->collision_mode = COLLISION_NONE;
  e->size = size;
  e->max_hp = -1;
  e->hp = -1;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->half_width = (int16_t)half_width;
  e->height_up = (int16_t)up;
  e->height_down = (int16_t)down;
  e->state = ENEMY_STATE_ACTIVE;
  AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
}

void RunBossRoomLift(Enemy* lift) {
  // The lift moves by last frame's velocity before the phase sets a new one, so a phase change
  // takes effect a frame later. The snap to a stop height undoes at most one frame's step.
  lift->ref_x = lift->x;
  lift->ref_y = lift->y;
  lift->x += lift->vx;
  lift->y += lift->vy;
  switch (lift->phase) {
    case 0:
      lift->anim_timer += 1;
      if (lift->anim_timer > 128) {
        lift->phase = 1;
        lift->anim_timer = 0;
      }
      break;
    case 1:
      lift->speed = 0.8;
      lift->vx = lift->speed * CosAt(lift->heading);
      lift->vy = lift->speed * SinAt(lift->heading);
      if (lift->y >= lift->scratch_real[0]) {
        lift->speed = 0;
        lift->vx = lift->vy = 0;
        lift->y = lift->scratch_real[0];
        lift->phase = 2;
      }
      break;
    case 2:
      if (g_boss_counter <= 1) {
        lift->heading = 768;
        lift->phase = 3;
      }
      break;
    case 3:
      lift->speed = 1.6;
      lift->vx = lift->speed * CosAt(lift->heading);
      lift->vy = lift->speed * SinAt(lift->heading);
      if (lift->y <= lift->scratch_real[1]) {
        lift->speed = 0;
        lift->vx = lift->vy = 0;
        lift->y = lift->scratch_real[1];
        lift->phase = 2;
      }
      break;
    default: break;
  }
}

void ShakeView(int frames) {
  g_camera.shake_on = 1;
  g_camera.shake_frames = 0;
  g_camera.shake_duration = frames;
}

void ExplosionSound(Enemy* e) {
  static const int kCycle[4] = {SE_ENEMY_DEATH1, SE_ENEMY_DEATH2, SE_ENEMY_DEATH1,
                                SE_ENEMY_DEATH0};
  // Starting from timer_c 0, the calls play DEATH1, DEATH2, DEATH1, DEATH0 and repeat; the mask
  // keeps the index inside the four entries whatever timer_c held.
  RequestSound(kCycle[e->timer_c & 3]);
  e->timer_c = (e->timer_c + 1) % 4;
}

void StartSawSound() {
  const int h = g_sounds.effects[SE_STAGE_0];
  if (g_settings.se_volume > 0 && h != 0 && !IsSoundPlaybackActive(h))
    StartSoundPlayback(h, SOUND_PLAY_LOOP, 1);
}

void StopSawSound() {
  const int h = g_sounds.effects[SE_STAGE_0];
  if (g_settings.se_volume > 0 && h != 0 && IsSoundPlaybackActive(h)) StopSoundPlayback(h);
}

bool FreeIfFlagSet(Enemy* e, int area_flag) {
  if (!IsAreaFlagSet(area_flag)) return false;
  e->state = ENEMY_STATE_FREE;
  return true;
}

void ActivateBossBody(Enemy* body, double size, int hp) {
  body->size = size;
  body->state = ENEMY_STATE_ACTIVE;
  body->wake_margin_x = -1.0;
  body->wake_margin_y = -1.0;
  body->hp = hp;
  body->max_hp = hp;
}

void StartBossFight(Enemy* body) {
  body->is_boss = 1;
  g_boss_counter = 2;
  g_sounds.music_request = 1;
}

void EndBossDeath(double x, double y, int shake_frames, double drop_x, double drop_y) {
  SpawnEffect(x, y, 0, 0.0, 1.0, EFFECT_LAYER_BACK, EFFECT_BOSS_FLASH, 0);
  RequestSound(SE_BOSS_DEATH);
  if (shake_frames > 0) ShakeView(shake_frames);
  g_sounds.music_request = 0;
  DropPickups(32, 128, 1, drop_x, drop_y);
}

void KnockDownBossBody(Enemy* body) {
  RequestSound(SE_ENEMY_DEATH1);
  body->vy = 0.0;
  body->height_down = 0;
  body->y += 4.0;
  body->state = ENEMY_STATE_DYING;
  body->airborne = 1;
  body->age = 0;
  body->anim_timer = 0;
  ResetEnemyTurn(body);
}

void CrashBossBody(Enemy* body) {
  // vx brakes toward 0 by 0.5 a frame before the ballistic move. While the body is airborne, the
  // grounded count stays 0 and a huge blast comes on every age that is a multiple of 8.
  body->vx = Approach(body->vx, 0.5, 0.0);
  MoveEnemyBallistic(body);
  if (body->airborne) {
    body->anim_timer = 0;
    if (body->age % 8 == 0) SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, body->x, body->y);
    return;
  }
  body->anim_timer += 1;
  // On the ground, extra-large explosions come on grounded frames 12, 24, 36, 48 and 60, offset up
  // to 20 px each way for a non-negative GameRand. Frame 65 ends the wreck.
  if (body->anim_timer % 12 == 0) {
    const int a = GameRand() % 1024;
    const int dy = GameRand() % 41 - 20;
    const int dx = GameRand() % 41 - 20;
    SpawnEffect(body->x + dx, body->y + dy, (short)a, 0.0, 1.0, EFFECT_LAYER_MIDDLE,
                EFFECT_EXPLOSION_XL, 0);
  }
  if (body->anim_timer <= 64) return;
  body->state = ENEMY_STATE_FREE;
  SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, body->x, body->y - 64.0);
  g_camera.target_left = 128.0;
  g_camera.limits_moving = 1;
  EndBossDeath(body->x, body->y, 0, body->x, body->y - 128.0);
}

void ScatterBossBlasts(const Enemy* body, double x, double y) {
  if (body->age % 6 != 0) return;
  const int dy = GameRand() % 101 - 50;
  const int dx = GameRand() % 241 - 120;
  SpawnExplosionLarge(0, 0, x + dx, y + dy, EFFECT_LAYER_MIDDLE);
}

void BlowUpBoss(Enemy* body, double x, double y, double drop_x, double drop_y) {
  body->age = 0;
  body->state = ENEMY_STATE_FREE;
  body->frame = -1;
  SpawnExplosionLarge(1, 1, x, y, EFFECT_LAYER_MIDDLE);
  EndBossDeath(x, y, 64, drop_x, drop_y);
}

bool DropInBoss(Enemy* body, double stop_y) {
  if (body->phase == -2) {
    body->y += body->vy;
    body->vy = Approach(body->vy, 0.1, 6.4);
    if (body->y >= stop_y) body->phase = -1;
    return true;
  }
  // The body keeps falling while it brakes. From the full 6.4 px a frame, phase -1 moves 6.4 + 6.3
  // + ... + 0.1 = 208 px more over 64 frames, so it comes to rest below stop_y.
  if (body->phase == -1) {
    body->y += body->vy;
    body->vy = Approach(body->vy, 0.1, 0.0);
    if (body->vy <= 0.0) body->phase = 0;
    return true;
  }
  return false;
}
