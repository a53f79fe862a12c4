// The collapse after the last boss: the controller that pulses the red tint,
// quakes and fades stage 523 out into stage 524, where a collapse front
// sweeps the room from right to left while the player is made to run left.
//
// Stage 524 values it uses:
//   g_stage_vars[0]  the craft's phase; from 2 on the escape run starts
//   g_stage_reals[2] the destruction line (front x + 200)
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_parts.h"
#include "frontend/options.h"
#include "platform/crt.h"
#include "platform/kit_sound.h"
#include "player/player.h"
#include "stages/stage523.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/effects.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

constexpr int kQuakeAt = 96, kFadeAt = 128, kExitSet = 9999;

void ControllerFirstFrame(Enemy* e) {
  e->state = ENEMY_STATE_ACTIVE;
  e->size = 0.0;
  e->wake_margin_x = -1.0;
  e->wake_margin_y = -1.0;
  e->awake = 1;
  e->collision_mode = COLLISION_NONE;
  e->frame = -1;
  e->anim_timer = 0;
  e->timer_a = 1;
  e->timer_b = 0;
  e->timer_c = 0;
  if (g_stage_code == 524) {
    g_input_mode = INPUT_MODE_SCRIPTED;
    GameSrand(1);
    g_player.x += 96;
    const int level = g_progress.upgrade_level;
    e->scratch_real[0] = 1952 + 192 * level;
    e->scratch_real[1] = (1.5 * level + 2.5) * 1.18;
  }
  g_progress.energy = g_progress.max_energy;
}

void Quake(Enemy* e) {
  ShakeView(4);
  if (e->age % 3 == 0) {
    const int r1 = GameRand() % 1024;
    const int r2 = GameRand() % 1024;
    const int r3 = GameRand() % 448;
    const int r4 = GameRand() % 896;
    SpawnEffect(e->x + r4, e->y + r3, (short)r2, 0.8, 1.0, EFFECT_LAYER_BACK, EFFECT_EXPLOSION_L,
                (short)r1);
    ExplosionSound(e);
  }
  if (e->phase < kFadeAt) return;
  // The fade: no other exit may run; black hands over to the escape room.
  if (g_stage_exit_timer < 159) g_stage_exit_timer = -1;
  g_fade_alpha = ApproachShort(4, (short)g_fade_alpha, 255);
  if (g_fade_alpha == 255) {
    g_player.death_counter = 0;
    g_stage_exit_timer = 159;
    g_stage_exit = 1;
    g_next_stage_code = 524;
    e->phase = kExitSet;
  }
}

void EscapeRun(Enemy* e) {
  g_scripted_buttons[CONTROL_LEFT] = 999;
  if (128 + 160 * (g_progress.max_energy / 30) > AreaAimX())
    g_scripted_buttons[CONTROL_ROCKET] += 1;
  e->scratch_real[0] -= e->scratch_real[1];
  if (e->age % 2 != 0) return;
  static const short kKinds[4] = {EFFECT_EXPLOSION_XL, EFFECT_EXPLOSION_L, EFFECT_EXPLOSION_M,
                                  EFFECT_EXPLOSION_XL};
  for (short kind : kKinds) {
    const int r1 = GameRand() % 1024;
    const int r2 = GameRand() % 1024;
    const int r3 = GameRand() % 192;
    const int r4 = GameRand() % 800;
    SpawnEffect(e->scratch_real[0] + r4, 352 + r3, (short)r2, 0.8, 1.0, EFFECT_LAYER_BACK, kind,
                (short)r1);
  }
  ExplosionSound(e);
}

}  // namespace

// Collapse controller of stages 523, 524 and 525.
void UpdateStage523EnemyKind36(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    ControllerFirstFrame(e);
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  e->x = -g_camera.x;
  e->y = -g_camera.y;
  if (g_stage_code == 524) {
    e->phase = kQuakeAt;
  } else if (g_boss_counter == 1 && e->phase < kExitSet) {
    e->phase += 1;
  }
  if (e->phase > 0) {
    e->anim_timer += e->timer_a;
    if (e->anim_timer > 128) {
      e->anim_timer = 128;
      e->timer_a = -1;
    } else if (e->anim_timer < 64) {
      e->anim_timer = 64;
      e->timer_a = 1;
    }
  }
  if (e->phase >= kQuakeAt && e->phase < kExitSet) Quake(e);
  g_danger_level = e->anim_timer;
  if (g_stage_code == 524) {
    if (g_stage_vars[0] >= 2) EscapeRun(e);
    g_stage_reals[2] = e->scratch_real[0] + 200;
  }
}
