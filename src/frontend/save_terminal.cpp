// Save terminals: the routine of part kind 12 that every stage shares (the
// terminal glow, the hint icon that floats over devices and signs, and plain
// pictures placed on their owner) and the terminal's checkpoint and save.
#include <cmath>

#include "core/globals.h"
#include "core/input.h"
#include "enemies/enemy_parts.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

constexpr int kTerminalCount = 9;
constexpr int kIconShown = 4;   // the press-up picture
constexpr int kIconIdle = 5;    // the plain mark
constexpr int kIconHidden = 6;  // nothing drawn

bool ValidTerminal(int id) { return id >= 0 && id < kTerminalCount; }

// The terminal point of the owner's map cell (event 20000 + k), or -1.
int TerminalOfOwner(const Enemy* owner) {
  if (!owner) return -1;
  const int c = owner->cell_x, r = owner->cell_y;
  if (c < 0 || r < 0 || c >= MAP_MAX_WIDTH || r >= MAP_MAX_HEIGHT) return -1;
  const int ev = g_stage_map.events[r][c];
  const int id = ev - 20000;
  return ValidTerminal(id) ? id : -1;
}

// Area flag and stage of the one-time message a terminal shows on the first
// visit, or -1.
int FirstVisitFlag() {
  switch (g_stage_code) {
    case 2: return 16;
    case 415: return 12;
    case 501: return 8;
    default: return -1;
  }
}

void UpdateFollower(EnemyPart* part) {
  if (part->state == PART_STATE_NEW) {
    part->size = 32.0;
    part->state = PART_STATE_ACTIVE;
  } else if (part->state == PART_STATE_ACTIVE) {
    PlacePartOnOwner(part);
  }
}

bool PlayerAtGlow(const EnemyPart* part) {
  return std::fabs(g_player.x - part->x) <= 16.0 &&
         g_player.y >= part->y - 48.0 + g_player.box_up &&
         g_player.y <= part->y + 48.0 - g_player.box_down;
}

void UpdateGlow(EnemyPart* part) {
  Enemy* owner = part->owner;
  if (part->state == PART_STATE_NEW) {
    part->size = 48.0;
    part->state = PART_STATE_ACTIVE;
    part->blend = DRAW_BLEND_TRANSLUCENT;
    part->alpha = 0;
    part->scratch_int[0] = TerminalOfOwner(owner);
    part->scratch_int[1] = 0;
    return;
  }
  if (part->state != PART_STATE_ACTIVE || !owner) return;
  const int id = part->scratch_int[0];
  owner->phase = 0;
  if (PlayerAtGlow(part)) {
    ActivateSaveTerminal((short)id, part->scratch_int[1]);
    part->scratch_int[1] = 1;
    owner->phase = 1;
  } else {
    part->scratch_int[1] = 0;
  }
  PlacePartOnOwner(part);
  if (ValidTerminal(id) && g_terminal_lit[id] == 1) part->alpha = 255;
  else part->alpha = ApproachShort(8, part->alpha, 0);
  if (part->alpha > 0) part->frame = (part->age / 2) % 4;
}

void UpdateHintIcon(EnemyPart* part) {
  if (part->state == PART_STATE_NEW) {
    part->size = 16.0;
    part->state = PART_STATE_ACTIVE;
    part->blend = DRAW_BLEND_TRANSLUCENT;
    part->alpha = 255;
    part->scratch_real[0] = part->offset_y;
    part->scale_pct = 100.0;
    return;
  }
  if (part->state == PART_STATE_DYING) {
    part->frame = kIconHidden;
    part->state = 4;
    return;
  }
  if (part->state != PART_STATE_ACTIVE) return;
  const int old = part->frame;
  PlacePartOnOwner(part);
  // Bobs 8 px up and down, one cycle per 64 frames.
  part->offset_y = part->scratch_real[0] + 8.0 * g_sin_table[(part->age % 64) * 16];
  int frame = kIconIdle;
  if (part->owner && part->owner->phase == 1) frame = kIconShown;
  if (g_input_mode != INPUT_MODE_PAD) frame = kIconHidden;
  part->frame = frame;
  if (old == kIconIdle && frame == kIconShown) {
    part->scale_pct = 1000.0;
    part->alpha = 0;
    RequestSound(SE_HINT);
  }
  part->scale_pct = Approach(part->scale_pct, 50.0, 100.0);
  part->alpha = ApproachShort(32, part->alpha, 255);
}

}  // namespace

void ActivateSaveTerminal(short terminal, int was_near) {
  // Ids come from map cells: only the nine points of a room have a lit flag.
  if (!ValidTerminal(terminal)) return;
  g_terminal_lit[terminal] = 0;
  if (g_input_mode == INPUT_MODE_LOCKED) return;
  const int flag = FirstVisitFlag();
  if (flag >= 0 && !IsAreaFlagSet(flag)) {
    SetAreaFlag(flag);
    SpawnEnemy(ENEMY_KIND_MESSAGE_SIGN, 0, 0.0, 0.0, 0, -1, -1, 0, 0);
  }
  if (was_near == 0) {
    // Standing at a terminal makes it the checkpoint, saved or not.
    g_progress.checkpoint_index = terminal;
    StoreCheckpoint();
  }
  if (GetGameButtonHold(CONTROL_UP) == 1) {
    int saved = 0;
    // The room stays frozen while the save screen runs its own frames; a
    // closed window ends the game.
    if (RunSaveScreen(&saved) == 0) g_keep_running = 0;
    if (saved) g_terminal_lit[terminal] = 1;
  }
}

void UpdateSaveTerminalPart(EnemyPart* part) {
  if (!part) return;
  if (part->frame >= 11) UpdateFollower(part);
  else if (part->frame >= 4) UpdateHintIcon(part);
  else if (part->frame >= 0) UpdateGlow(part);
}
