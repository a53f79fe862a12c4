/*
 * Runs two kinds of stage object frame by frame: enemy generators and the boss-room gate. A
 * generator is built from three back parts taken from the part pool. Each time its interval
 * elapses, if the player is alive, the generator is on screen and its map cell's respawn timer is
 * clear, it steps through opening, release and closing phases, animating the lid part and spawning
 * one enemy. The stage-6 kind 31 routine picks the creature picture and spawn code from its spawn
 * variant. The gate slides down into place while the player's input is scripted, then rises once
 * the boss counter reads 1 and sets its area flag so a later visit skips it.
 */
#include "enemies/generator_gate.h"

#include "core/balance.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_kinds.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

// The generator's three back parts.
enum GeneratorPart { GENERATOR_HATCH = 0, GENERATOR_CREATURE = 1, GENERATOR_LID = 2 };

// Looks up a generator part through the slot index stored in back_parts; a slot outside the part
// pool gives null, so every caller checks the result.
EnemyPart* GeneratorPartAt(Enemy& e, int index) {
  const int slot = e.back_parts[index];
  if (slot < 0 || slot >= ENEMY_PART_POOL_SIZE) return nullptr;
  return &g_enemy_parts[slot];
}

}  // namespace

int CellRespawnTimer(const Enemy& e) {
  // Cells outside either the loaded map or the fixed array bounds read as 0, which the generator
  // treats as a clear cell.
  if (e.cell_x < 0 || e.cell_x >= g_stage_map.width || e.cell_y < 0 ||
      e.cell_y >= g_stage_map.height || e.cell_x >= MAP_MAX_WIDTH || e.cell_y >= MAP_MAX_HEIGHT)
    return 0;
  return g_stage_map.respawn_timers[e.cell_y][e.cell_x];
}

namespace {

void InitGenerator(int part_kind, Enemy& e, int16_t style, int16_t open_frame) {
  e.state = ENEMY_STATE_ACTIVE;
  e.collision_mode = COLLISION_NONE;
  e.touchable = 0;
  const int16_t kind = static_cast<int16_t>(part_kind);
  // Each attach is followed by a freed-state check; if the generator ended up freed, setup stops
  // there and the remaining fields stay unset.
  AttachBackPart(&e, GENERATOR_HATCH, kind, 0, 0, 0, nullptr, 4);
  if (e.state == ENEMY_STATE_FREE) return;
  AttachBackPart(&e, GENERATOR_CREATURE, kind, 0, style == 0 ? 8 : 16, 0, nullptr, open_frame);
  if (e.state == ENEMY_STATE_FREE) return;
  AttachBackPart(&e, GENERATOR_LID, kind, 0, 0, 0, nullptr, 0);
  if (e.state == ENEMY_STATE_FREE) return;
  e.size = style == 0 ? 32.0 : 64.0;
  // Style 0 moves up 8 px, style 1 by 32 and any other style by 48.
  e.y -= style == 0 ? 8 : (style == 1 ? 32 : 48);
  // timer_b is the release interval: 160 scaled by difficulty.
  e.timer_b = ScaleByDifficulty(160, BALANCE_INTERVAL_2);
  e.wake_margin_x = -1;
  e.wake_margin_y = -1;
}

}  // namespace

void UpdateEnemyGenerator(int part_kind, Enemy* generator, int16_t style, int16_t open_frame,
                          int16_t code_offset) {
  Enemy& e = *generator;
  // A new generator only sets up on this call; its phases start on the next update.
  if (e.state == ENEMY_STATE_NEW) {
    InitGenerator(part_kind, e, style, open_frame);
    return;
  }
  if (e.state != ENEMY_STATE_ACTIVE) return;

  EnemyPart* creature = GeneratorPartAt(e, GENERATOR_CREATURE);
  EnemyPart* lid = GeneratorPartAt(e, GENERATOR_LID);

  switch (e.phase) {
    case 1:  // opening
      e.anim_timer += 1;
      // The lid advances one frame every third tick, so starting from frame 0 it reaches frame 3
      // at tick 9; with no lid part the phase ends at once.
      if (e.anim_timer % 3 == 0 && lid) lid->frame += 1;
      if (!lid || lid->frame >= 3) {
        e.anim_timer = 0;
        e.phase = 2;
      }
      break;
    case 2:  // open: the creature comes out
      e.anim_timer += 1;
      if (e.anim_timer == 16) {
        // Tick 16 of the open phase releases the enemy at the generator's position with the
        // generator's map cell; the creature picture is then hidden.
        Enemy* out = SpawnEnemy(code_offset + 128, 0, e.x, e.y, 0, e.cell_x, e.cell_y, 1, 0);
        if (out) out->walk_dir = (creature && creature->facing != 0) ? 1 : -1;
        if (creature) creature->frame = -1;  // it has left
      }
      if (e.anim_timer >= 20) {
        e.anim_timer = 0;
        e.phase = 3;
      }
      break;
    case 3:  // closing
      e.anim_timer += 1;
      if (e.anim_timer % 3 == 0 && lid) lid->frame -= 1;
      // anim_timer was reset at the end of phase 2, so a lid at frame 3 steps back to 0 by tick 9
      // and the generator returns to idle phase 0.
      if (!lid || lid->frame <= 0) e.phase = 0;
      break;
    default:
      break;
  }

  // one creature out at a time: its spawn holds the shared cell's timer
  const bool permitted = g_player.death_counter == 0 && IsOffScreen(e.x, e.y, e.size, 1.0) == 0 &&
                         CellRespawnTimer(e) <= 0;
  // With timer_b 160 this fires when age is 160. Age goes back to 0 whether or not release is
  // permitted, so a blocked attempt waits a whole new interval.
  if (e.timer_b > 0 && e.age >= e.timer_b && e.age % e.timer_b == 0) {
    e.age = 0;
    if (permitted) {
      e.phase = 1;
      e.anim_timer = 0;
      if (creature) {
        creature->frame = open_frame;
        // The creature turns toward the player when the hatch opens, and that facing sets the
        // released enemy's walk_dir.
        creature->facing = g_player.x < e.x ? FACING_LEFT : FACING_RIGHT;
      }
    }
  }
}

void UpdateStage6EnemyKind31(Enemy* enemy) {
  Enemy& e = *enemy;
  // The spawn variant arrives in frame and moves to timer_a before frame is cleared; state stays
  // NEW, so UpdateEnemyGenerator also initializes the generator in this same call.
  if (e.state == ENEMY_STATE_NEW) {
    e.anim_timer = 0;
    e.timer_a = e.frame;  // the spawn variant
    if (e.timer_a == 0 && g_stage_code != 412) e.y += 16;
    e.timer_b = 0;
    e.frame = 0;
  }
  // Variant 0, or any variant on stage code 6, shows creature picture 6 and releases spawn code
  // 128; other variants show picture 7 and release 130. Style 1 gives size 64 and a 32 px rise.
  if (e.timer_a == 0 || g_stage_code == 6) UpdateEnemyGenerator(31, enemy, 1, 6, 0);
  else UpdateEnemyGenerator(31, enemy, 1, 7, 2);
}

// ---------------------------------------------------------------------------
// Boss-room gate: closes behind the player, holds the player's input while
// it closes, and opens when the boss counter reads 1.

void UpdateBossRoomGate(Enemy* enemy, int area_flag) {
  Enemy& e = *enemy;
  switch (e.state) {
    case ENEMY_STATE_NEW: {
      // A negative area_flag means the gate is never skipped and never records a flag.
      if (area_flag >= 0 && IsAreaFlagSet(area_flag)) {  // beaten before: no gate
        e.state = ENEMY_STATE_FREE;
        return;
      }
      e.collision_mode = COLLISION_NONE;
      e.size = 64;
      e.wake_margin_x = -1;
      e.wake_margin_y = -1;
      e.height_down = 64;
      e.half_width = 16;
      e.height_up = 64;
      e.hp = -1;
      e.max_hp = -1;
      e.state = ENEMY_STATE_ACTIVE;
      // Registering on the platform late-update list can free the gate; setup then stops.
      AddToLateUpdateList(LATE_UPDATE_PLATFORM, enemy);
      if (e.state == ENEMY_STATE_FREE) return;
      e.y += 16;
      // The closed place is 16 px below the placement point and the open place 128 px above that;
      // the gate starts at the open place.
      const double closed_y = e.y;
      const double open_y = closed_y - 128;
      e.frame = 0;
      g_input_mode = INPUT_MODE_SCRIPTED;  // the player is driven by the script while it closes
      e.speed = 0;
      e.heading = ANGLE_DOWN;
      e.vx = 0;
      e.vy = 0;
      e.phase = -1;
      e.draw_angle = 0;
      e.awake = 1;
      e.scratch_real[0] = open_y;
      e.scratch_real[1] = closed_y;
      e.y = open_y;
      // riders compare with where it starts, not with its closed place
      e.ref_x = e.x;
      e.ref_y = e.y;
      RequestSound(SE_GATE_CLOSE);
      break;
    }
    case ENEMY_STATE_ACTIVE: {
      // ref_x and ref_y hold the position from before this update's move. Velocity set in a phase
      // is only applied on the next update.
      e.ref_x = e.x;
      e.ref_y = e.y;
      e.x += e.vx;
      e.y += e.vy;
      const double open_y = e.scratch_real[0];
      const double closed_y = e.scratch_real[1];
      switch (e.phase) {
        case -1:  // closing
          // At 3.2 px per update the 128 px drop takes 40 moving updates; an overshoot on the last
          // one is undone by the snap below.
          e.speed = 3.2;
          e.vx = e.speed * CosAt(e.heading);
          e.vy = e.speed * SinAt(e.heading);
          if (e.y >= closed_y) {
            e.y = closed_y;
            e.phase = 0;
            e.speed = 0;
            e.vx = 0;
            e.vy = 0;
            g_input_mode = INPUT_MODE_PAD;  // control returns to the player
          }
          break;
        case 0:  // closed until the boss is beaten
          // Only the exact value 1 opens the gate, and the area flag is set the moment opening
          // starts.
          if (g_boss_counter == 1) {
            e.heading = ANGLE_UP;
            e.phase = 1;
            if (area_flag >= 0) SetAreaFlag(area_flag);
            RequestSound(SE_GATE_OPEN);
          }
          break;
        case 1:  // opening
          // At 1.6 px per update the 128 px climb takes 80 moving updates; phase 2 then leaves the
          // gate standing.
          e.speed = 1.6;
          e.vx = e.speed * CosAt(e.heading);
          e.vy = e.speed * SinAt(e.heading);
          // unlike the closing gate it is not set onto its place: the last
          // step leaves it up to one step above it
          if (e.y <= open_y) {
            e.speed = 0;
            e.vx = 0;
            e.vy = 0;
            e.phase = 2;
          }
          break;
        default:
          break;
      }
      break;
    }
    case ENEMY_STATE_KILLED:
      // A killed gate is freed on its next update.
      e.state = ENEMY_STATE_FREE;
      break;
    default:
      break;
  }
}
