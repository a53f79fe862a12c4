// Stage 526, the ending: the controller locks the input, loads the credit
// lines, opens the closing message, lets the status bar roll the credits over
// a darkening cover, and completes the game through a stage exit to code 101.
// The scene: pictures (the shrine that burns and sinks), explosion and smoke
// puffs, the craft that rises and flies away with its glow, and noise tiles.
//
// Shared values: g_stage_vars[0] the ending phase, [1] the low 16
// bits of the controller's frame counter, [2] 1 once the flying craft left.
#include "core/globals.h"
#include "core/sound.h"
#include "core/input.h"
#include "core/text.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_parts.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit_files.h"
#include "platform/kit_sound.h"
#include "player/status_bar.h"
#include "stages/stage523.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/rooms.h"

namespace {

constexpr int kCompleteCode = 101;
constexpr int kMessageSignCode = 15;
constexpr int kExplosionPuffCode = 96;  // band 1, kind 32
constexpr int kSmokePuffCode = 97;      // band 1, kind 33
constexpr int kFlyingCraftCode = 226;   // band 3, kind 34
constexpr int kNoiseTileCode = 227;     // band 3, kind 35
constexpr double kCraftGoalX = -160, kCraftGoalY = 664;

void LoadCreditLines() {
  const int h = OpenLineReader("data/txt/staff.txt", 0);
  for (int i = 0; i < CREDIT_LINES; ++i) {
    if (ReadNextLine(g_credit_lines[i], CREDIT_LINE_BYTES, h) <= 0) break;
    g_credit_line_count += 1;
  }
  g_credit_scroll = -10;
  CloseLineReader(h);
}

void EndingFirstFrame(Enemy* e) {
  e->size = -1.0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->state = ENEMY_STATE_ACTIVE;
  e->collision_mode = COLLISION_NONE;
  e->phase = 0;
  e->anim_timer = 0;
  e->timer_a = 0;
  g_input_mode = INPUT_MODE_LOCKED;
  LoadCreditLines();
  e->scale_pct = 4000.0;  // the black picture covers the whole scene
  e->x = 448.0;
  e->y = 252.0;
  e->blend = DRAW_BLEND_TRANSLUCENT;
  e->alpha = 0;
  if (g_settings.music_volume != 0) {
    const int slot = g_sounds.music_slot;
    if (slot >= 0 && slot < 3 && IsSoundPlaybackActive(g_sounds.music[slot]) == 1)
      StopSoundPlayback(g_sounds.music[slot]);
    g_sounds.music_slot = -1;
  }
  g_credit_scroll = -10;
  g_stage_vars[0] = 0;
  g_stage_vars[1] = 0;
  g_stage_vars[2] = 0;
}

void SpawnPuffs(Enemy* e, bool smoke) {
  const int r1 = GameRand();
  const int r2 = GameRand();
  SpawnEnemy(kExplosionPuffCode, 0, e->x - 40 + r2 % 65, e->y - 128 + r1 % 193, 0, 0, 0, 0, 0);
  if (smoke) {
    const int r3 = GameRand();
    const int r4 = GameRand();
    SpawnEnemy(kSmokePuffCode, 0, e->x - 40 + r4 % 81, e->ref_y - 16 + r3 % 33, 0, 0, 0, 0, 0);
  }
  ExplosionSound(e);
}

}  // namespace

// Ending controller.
void UpdateStage526EnemyKind30(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    EndingFirstFrame(e);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  // the message window and the phase as they are when the frame begins
  const int m = g_message.active;
  const int16_t phase = e->phase;
  if (phase < 2 || m == 1) g_credit_scroll = -10;  // the roll waits at its start
  bool complete = false;
  if (e->age == 700) {
    e->phase = 1;
    SpawnEnemy(kMessageSignCode, Stage520BossBeaten() ? 0 : 1, 0.0, 0.0, 0, -1, -1, 0, 0);
  } else {
    switch (e->phase) {
      case 1:
        if (m == 0) e->phase = 2;
        break;
      case 3:
        e->alpha = (int16_t)ApproachInt(2, e->alpha, 0);
        if (e->alpha == 0) e->phase = 4;
        break;
      case 4:
        e->timer_a += 1;
        if (g_stage_vars[2] > 0) {  // the flying craft has left
          e->timer_a = 0;
          e->phase = 5;
          for (int i = 0; i < 8; ++i)
            for (int j = 0; j < 4; ++j)
              SpawnEnemy(kNoiseTileCode, 0, e->x - 160 + 320 * i, e->y - 80 + 160 * j, 0, -1, -1,
                         0, 0);
        }
        break;
      case 5:
        e->timer_a += 1;
        if (e->timer_a > 32) {
          complete = true;
          e->phase = 6;
        }
        break;
      default: break;
    }
  }
  // A credits file that gave no line has nothing to roll: once the message
  // is closed the roll counts as done, or the ending would wait for ever
  // with the input locked.
  const bool nothing_to_roll = e->phase == 2 && e->anim_timer == 0 && g_credit_line_count == 0;
  if (e->anim_timer > 0 || nothing_to_roll) {  // credit lines were rolling
    if (g_credit_scroll > -5) PlayMusicTrack(0);
    if (g_credit_line_count == 0) {  // the roll has just finished
      if (Stage520BossBeaten()) {
        complete = true;
      } else if (e->phase < 3) {
        e->phase = 3;
      }
    }
    if (phase == 2 && e->age % 4 == 0) e->alpha = (int16_t)ApproachInt(1, e->alpha, 255);
  }
  e->anim_timer = g_credit_line_count;
  if (complete) {
    g_stage_exit_timer = 160;
    g_stage_exit = 1;
    g_next_stage_code = kCompleteCode;
  }
  g_stage_vars[0] = e->phase;
  g_stage_vars[1] = (int16_t)(e->timer_a & 0xFFFF);
}

// Scene pictures; the shrine (picture 1, then 2) burns and sinks.
void UpdateStage526EnemyKind31(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->size = 0.0;
    e->state = ENEMY_STATE_ACTIVE;
    switch (e->frame) {
      case 1: e->x = 720; e->y = 176; break;
      case 3: e->x = 640; e->y = 252; break;
      case 5: e->x = 192; e->y = 336; break;
      default: e->x = 448; e->y = 252; break;
    }
    e->x += 128;
    e->y += 128;
    e->scratch_real[0] = e->x;
    e->scratch_real[1] = e->y;
    e->scratch_real[2] = 0.0;
    e->scratch_real[3] = 0.0;
    e->ref_y = e->scratch_real[1] + 160;
    e->speed = 0.0;
    e->timer_c = 0;
    GameSrand(1);  // the puffs fall the same way in every run
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (g_stage_vars[0] > 2 && e->frame == 5) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->frame != 1 && e->frame != 2) return;
  if (e->age == 128) {
    e->frame = 2;
    SpawnEnemy(kExplosionPuffCode, 0, e->x - 66, e->y + 120, 0, 0, 0, 0, 0);
  }
  if (e->age < 128) {
    if (e->age % 5 == 0) SpawnPuffs(e, false);
  } else {
    e->scratch_real[2] = RotateOffsetX(0, 2.0, 0, (64 * e->age) % 1024);
    e->scratch_real[3] = RotateOffsetY(0, 2.0, 0, (192 * e->age) % 1024);
    e->scratch_real[1] += e->speed;
    e->speed = Approach(e->speed, 0.01, 0.8);
    if (e->age % 2 == 0) SpawnPuffs(e, true);
    if (e->age % 8 == 0) {
      ShakeView(4);
    }
  }
  e->x = e->scratch_real[0] + e->scratch_real[2];
  e->y = e->scratch_real[1] + e->scratch_real[3];
  if (e->age > 630) e->state = ENEMY_STATE_FREE;
}

// Explosion puff.
void UpdateStage526EnemyKind32(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->draw_angle = (int16_t)(GameRand() % 1024);
    return;
  }
  if (e->age % 5 == 0) {
    e->frame += 1;
    if (e->frame >= 12) e->state = ENEMY_STATE_FREE;
  }
}

// Smoke puff: the same, rising.
void UpdateStage526EnemyKind33(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->draw_angle = (int16_t)(GameRand() % 1024);
    return;
  }
  e->y -= 0.8;
  if (e->age % 5 == 0) {
    e->frame += 1;
    if (e->frame >= 12) e->state = ENEMY_STATE_FREE;
  }
}

// Departing craft: variant 0 rises, variant 1 flies away into the distance.
void UpdateStage526EnemyKind34(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    if (Stage520BossBeaten()) {
      e->state = ENEMY_STATE_FREE;
      return;
    }
    e->state = ENEMY_STATE_ACTIVE;
    e->size = 160.0;
    e->scratch_real[2] = kCraftGoalX;
    e->scratch_real[3] = kCraftGoalY;
    if (e->frame == 0) {
      e->x = 848;
      e->y = 304;
      e->scratch_real[0] = 848;
      e->scratch_real[1] = 304;
      e->y = 484;
      e->speed = 3.2;
    } else {
      e->wake_margin_x = -1.0;
      e->wake_margin_y = -1.0;
      e->heading = GetAngleTo(e->x, e->y, kCraftGoalX, kCraftGoalY);
      e->scratch_real[0] = 0.0;
      e->scratch_real[1] = 0.0;
      if (!AddFrontPartUnwrapped(e, 0, 30, 0.0, 0.0, 0, nullptr, 0)) return;
      e->ref_x = 0.0;
      e->phase = 0;
      e->anim_timer = 0;
      e->speed = 32.0;
    }
    e->scale_pct = 5.0;
    return;
  }
  if (e->state == ENEMY_STATE_KILLED) {
    e->state = ENEMY_STATE_FREE;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (e->frame == 0) {
    if (e->phase == 0) {
      if (g_stage_vars[1] > 32) e->y -= e->speed;
      if (e->y <= e->scratch_real[1]) e->phase = 1;
    } else {
      e->y -= e->speed;
      e->speed = Approach(e->speed, 0.16, 0.0);
      if (e->speed == 0.0) {
        e->state = ENEMY_STATE_KILLED;
        SpawnEnemy(kFlyingCraftCode, 1, e->x, e->y, 0, -1, -1, 0, 0);
      }
    }
    return;
  }
  const int a = TruncToIntSaturated(e->heading);
  e->vx = CosAt(a) * e->ref_x;
  e->vy = SinAt(a) * e->ref_x;
  e->x += e->vx;
  e->y += e->vy;
  e->ref_x += e->scratch_real[0];
  e->scale_pct += e->scratch_real[1];
  e->scratch_real[0] += 0.1;
  e->scratch_real[1] += 0.15;
  if (e->x < kCraftGoalX) {
    g_stage_vars[2] = 1;
    e->speed = 0.0;
  }
  e->anim_timer += 1;
  if (e->anim_timer == 16) e->phase = 1;
}

// Noise tile (the dispatcher gives it its first frame).
void UpdateStage526EnemyKind35(Enemy* e) {
  if (e->age % 2 == 0) {
    e->frame += 1;
    if (e->frame == 4) e->frame = 0;
  }
}

// Glow of the flying craft: fires the trail when the craft's phase changes.
void UpdateStage526PartKind30(EnemyPart* p) {
  if (!p->owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 64.0;
    p->state = PART_STATE_ACTIVE;
    p->scratch_int[0] = 0;
    p->blend = DRAW_BLEND_TRANSLUCENT;
    p->alpha = 0;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  PlacePartOnOwner(p);
  const int phase = p->owner->phase;
  const bool changed = phase != p->scratch_short;
  p->scratch_short = (int16_t)phase;
  if (changed) {
    EnemyBullet* b =
        SpawnEnemyBullet(22, 1, 0, 0, 0, p->x, p->y, 0.0, p->draw_angle, -1.0, 0.0);
    if (b) {
      b->anchor_dx = 0.0;
      b->anchor_dy = 0.0;
      b->owner_part = p;
      b->param = 0;
      b->move_angle = 0;
    }
    RequestSound(SE_STAGE_0);
  }
  p->alpha = ApproachShort(8, p->alpha, 255);
}
