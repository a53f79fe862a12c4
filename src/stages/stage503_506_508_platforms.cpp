// Area 6 platforms that carry the player or bar the way: the track lift that
// runs along the arrows of its room map (stages 503, 525, 527), the floor
// switch and the gate it opens (stage 506), and the shaft elevator with its
// two pieces (stages 508, 516).
//
// Area 6 event flags used here: 9, the stage-516 elevator has climbed past
// y 3488; 11, the stage-506 floor switch has been pressed.
// g_stage_reals[0] in stages 508 and 516: the elevator's y - 32 (the
// shaft turrets read it).
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

// Drives four platform enemies: the track lift, the floor switch, the gate and the shaft elevator.
// Each update switches on state: NEW sets up the platform through StartSolidPlatform and stops if
// that leaves it inactive, ACTIVE moves it, and KILLED frees it. The lift, switch and elevator
// wait in phase 0 until Ridden reports the player on them, then move in phase 1 and settle in
// phase 2 or later. The switch and gate share only area flag 11, which the switch sets and the
// gate polls. The elevator publishes its height through g_stage_reals[0] and the camera limits,
// and its two pieces read its phase.
constexpr int kFlagElevatorClimbed = 9;
constexpr int kFlagSwitchPressed = 11;

bool Ridden(const Enemy* e) { return g_player.riding_enemy == e->slot; }

bool InsideMap(int col, int row) {
  return col >= 0 && row >= 0 && col < g_stage_map.width && row < g_stage_map.height;
}

// The direction (angle) of an arrow code, -1 for none.
int ArrowAngle(int code) { return code >= 0 && code <= 15 ? code * 64 : -1; }

// --- track lift ----------------------------------------------------------------

void TrackLiftFirstFrame(Enemy* e) {
  // The spawn variant arrives in frame; it is kept below as the track number and frame is then
  // reset to 0.
  const int v = e->frame;
  // variant 0 serves an entry through the first door, the others a checkpoint
  if ((v == 0) != (g_progress.checkpoint_index == 0)) {
    // Variant 0 survives only with checkpoint index 0 and every other variant only with a nonzero
    // one, so only the lift matching how the stage was entered remains.
    e->state = ENEMY_STATE_FREE;
    return;
  }
  StartSolidPlatform(e, 48.0, 48, 16, 16);
  if (e->state != ENEMY_STATE_ACTIVE) return;
  if (v == 1) e->x -= 32.0;
  e->ref_x = e->x;
  e->ref_y = e->y;
  // Top speed is 3.0 in stage 525 and 2.4 elsewhere; acceleration is a sixteenth of it, 0.1875 or
  // 0.15 per frame.
  e->scratch_real[0] = g_stage_code == 525 ? 3.0 : 2.4;
  e->scratch_real[1] = e->scratch_real[0] * 0.0625;
  e->speed = 0.0;
  e->vx = 0.0;
  e->vy = 0.0;
  e->frame = 0;
  // TrackLiftRun adds this number to the column it reads, and obeys only arrows whose
  // spawn-parameter track number equals it.
  e->anim_timer = v;  // its track number
  e->draw_angle = 0;
  e->timer_a = 0;
  e->awake = 1;
  e->phase = 0;
  // Off the map it faces right (angle 0). On the map, an arrow under it sets the starting heading;
  // with no arrow the heading stays as spawned.
  if (!InsideMap(e->cell_x, e->cell_y)) {
    e->heading = 0.0;
  } else {
    const int a = ArrowAngle(g_stage_map.directions[e->cell_y][e->cell_x]);
    if (a >= 0) e->heading = a;
  }
}

// Sets the speed for the next move from the arrow near the lift. MoveLiftAlongHeading has already
// moved the lift this frame, and h is the heading taken before that move.
void TrackLiftRun(Enemy* e, int h) {
  const int col = (int)(e->x / 32.0);
  // Reading at the column offset by the track number lets a variant-1 lift, shifted 32 px left at
  // spawn, still read the column it started on.
  const int c = col + e->anim_timer;
  const int r = (int)(e->y / 32.0);
  int d = 0, t = 0;
  if (InsideMap(c, r)) {
    d = ArrowAngle(g_stage_map.directions[r][c]);
    const int value = g_stage_map.spawn_params[r][c];
    // The track number sits in the tens and hundreds digits: 1230 gives (1230 / 10) % 100 = 23,
    // and values under 10 mean track 0.
    t = value < 10 ? 0 : (value / 10) % 100;
  }
  const double top = e->scratch_real[0];
  const double accel = e->scratch_real[1];
  // With no arrow, an arrow along the heading, or an arrow of another track, it only accelerates.
  // Off the map, d and t stay 0, which reads as a rightward arrow on track 0.
  if (d == h || d < 0 || t != e->anim_timer) {
    e->speed = Approach(e->speed, accel, top);
    return;
  }
  // a turning arrow of its own track
  if (std::fabs(SubtractAnglesReal(e->heading, d)) >= 512.0) e->timer_a = 1;
  // The turn point is the centre of the cell under the lift, using col and not the offset column
  // the arrow came from.
  const double cx = col * 32 + 16;
  const double cy = r * 32 + 16;
  double remaining = -1.0;
  bool turned = false;
  // Each cardinal heading snaps onto the centre once it reaches or passes it. For example, heading
  // 0 at x 109 in column 3 leaves remaining = 112 - 109 = 3 to brake over.
  switch (h) {
    case 0:
      if (e->x >= cx) {
        turned = true;
        e->x = cx;
      }
      remaining = cx - e->x;
      break;
    case 512:
      if (e->x <= cx) {
        turned = true;
        e->x = cx;
      }
      remaining = e->x - cx;
      break;
    case 256:
      if (e->y >= cy) {
        turned = true;
        e->y = cy;
      }
      remaining = cy - e->y;
      break;
    case 768:
      if (e->y <= cy) {
        turned = true;
        e->y = cy;
      }
      remaining = e->y - cy;
      break;
    default:
      // running diagonally it never turns
      e->speed = top;
      return;
  }
  // After an ordinary turn the speed is kept, so the lift carries on along the new heading.
  if (turned) {
    e->heading = d;
    if (e->timer_a == 1) {
      // a reversing arrow stops it for good
      e->speed = 0.0;
      e->phase = 2;
    }
    return;
  }
  e->speed = BrakingSpeed(remaining, top, accel);
}

}  // namespace

void UpdateStage503EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      TrackLiftFirstFrame(e);
      return;
    case ENEMY_STATE_ACTIVE: {
      const int h = WrapAngle((short)(int)e->heading);
      MoveLiftAlongHeading(e);
      if (e->phase == 0) {  // the frame it is ridden only takes the rider on
        if (Ridden(e)) e->phase = 1;
      } else if (e->phase == 1) {
        TrackLiftRun(e, h);
      }
      return;
    }
    case ENEMY_STATE_KILLED:
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

// --- floor switch and gate ---------------------------------------------------------

void UpdateStage506EnemyKind31(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->size = 16.0;
      StartSolidPlatform(e, 16.0, 16, 16, 16);
      if (e->state != ENEMY_STATE_ACTIVE) return;
      // It rests 16 px below its spawn point, and its pressed position is 8 px lower still.
      e->y += 16.0;
      e->ref_x = e->x;
      e->ref_y = e->y;
      e->speed = 0.0;
      e->scratch_real[0] = 3.2;
      e->scratch_real[1] = 0.2;
      e->heading = 256.0;
      e->vx = 0.0;
      e->vy = 0.0;
      e->draw_angle = 0;
      e->phase = 0;
      e->frame = 0;
      e->scratch_real[2] = e->x;         // home x
      e->scratch_real[3] = e->y + 8.0;   // pressed y
      // If the switch was pressed earlier, it starts pressed in phase 2 and never reacts again.
      if (IsAreaFlagSet(kFlagSwitchPressed)) {
        e->y = e->scratch_real[3];
        e->phase = 2;
      }
      return;
    case ENEMY_STATE_ACTIVE:
      MoveLiftAlongHeading(e);
      if (e->phase == 0) {
        if (Ridden(e)) {
          e->phase = 1;
          RequestSound(SE_SWITCH);
        }
      } else if (e->phase == 1) {
        // once stepped on it sinks whether or not the player stays
        e->speed = Approach(e->speed, e->scratch_real[1], e->scratch_real[0]);
        // The move may carry it past the pressed y, so it is snapped back to its home x and
        // pressed y before the flag is set.
        if (e->y >= e->scratch_real[3]) {
          e->speed = 0.0;
          e->phase = 2;
          e->x = e->scratch_real[2];
          e->y = e->scratch_real[3];
          SetAreaFlag(kFlagSwitchPressed);
        }
      }
      return;
    case ENEMY_STATE_KILLED:
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

// The gate drops 128 px into place, waits for flag 11, then rises back the 128 px and stays up in
// phase 2.
void UpdateStage506EnemyKind32(Enemy* e) {
  double& open_y = e->scratch_real[0];
  double& rest_y = e->scratch_real[1];
  switch (e->state) {
    case ENEMY_STATE_NEW:
      if (FreeIfFlagSet(e, kFlagSwitchPressed)) return;
      StartSolidPlatform(e, 64.0, 16, 64, 64);
      if (e->state != ENEMY_STATE_ACTIVE) return;
      e->frame = 0;
      rest_y = e->y + 16.0;
      e->ref_x = e->x;
      e->ref_y = rest_y;
      e->speed = 0.0;
      e->heading = 256.0;
      e->vx = 0.0;
      e->vy = 0.0;
      e->phase = -1;
      e->draw_angle = 0;
      e->awake = 1;
      open_y = rest_y - 128.0;
      e->y = open_y;  // it drops in from 128 px up
      return;
    case ENEMY_STATE_ACTIVE:
      e->ref_x = e->x;
      e->ref_y = e->y;
      // Position moves by last frame's velocity before the phase sets a new one, so the first
      // frame of each phase does not move it.
      e->x += e->vx;
      e->y += e->vy;
      switch (e->phase) {
        case -1:
          // At 3.2 px a frame the 128 px drop takes 40 frames before it snaps to rest_y.
          e->speed = 3.2;
          e->vx = CosAt(e->heading) * 3.2;
          e->vy = SinAt(e->heading) * 3.2;
          if (e->y >= rest_y) {
            e->y = rest_y;
            e->phase = 0;
            e->speed = 0.0;
            e->vx = 0.0;
            e->vy = 0.0;
          }
          break;
        case 0:
          if (IsAreaFlagSet(kFlagSwitchPressed)) {
            e->heading = 768.0;
            e->phase = 1;
            RequestSound(SE_GATE_OPEN);
          }
          break;
        case 1:
          // At 1.6 px a frame the climb back to open_y takes about 80 frames.
          e->speed = 1.6;
          e->vx = CosAt(e->heading) * 1.6;
          e->vy = SinAt(e->heading) * 1.6;
          if (e->y <= open_y) {
            e->speed = 0.0;
            e->phase = 2;
            e->vx = 0.0;
            e->vy = 0.0;
          }
          break;
        default:
          break;
      }
      return;
    case ENEMY_STATE_KILLED:
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

// --- shaft elevator ----------------------------------------------------------------

void UpdateStage508EnemyKind30(Enemy* e) {
  double& top_y = e->scratch_real[2];
  switch (e->state) {
    case ENEMY_STATE_NEW:
      StartSolidPlatform(e, 128.0, 320, 32, 12);
      if (e->state != ENEMY_STATE_ACTIVE) return;
      e->x += 16.0;
      e->y += 16.0;
      e->ref_x = e->x;
      e->ref_y = e->y;
      e->speed = 0.0;
      e->scratch_real[0] = 0.6;
      e->scratch_real[1] = 0.0375;
      e->heading = 768.0;
      e->vx = 0.0;
      e->vy = 0.0;
      e->frame = 0;
      e->draw_angle = 0;
      if (g_stage_code == 508) {
        top_y = 1472.0;
        if (g_progress.checkpoint_index != 0) {
          e->y = 1472.0;
          e->phase = 2;
          g_camera.target_bottom = 1472.0;
          g_camera.limit_bottom = 1472.0;
        }
      } else {
        top_y = 576.0;
        // With flag 9 set it starts at the top in phase 3. The camera block below skips that
        // phase, so g_stage_reals[0] keeps the value set in this frame.
        if (IsAreaFlagSet(kFlagElevatorClimbed)) {
          e->y = 576.0;
          e->phase = 3;
        }
      }
      AttachBackPart(e, 0, 30, 0, 0, 0, nullptr, 0);
      AttachBackPart(e, 1, 30, 0, 0, 0, nullptr, 1);
      g_stage_reals[0] = e->y - 32.0;
      return;
    case ENEMY_STATE_ACTIVE: {
      e->ref_x = e->x;
      e->ref_y = e->y;
      // Heading 768 with a positive speed gives a negative vy, so the elevator climbs while y
      // falls toward top_y.
      e->vy = SinAt(e->heading) * e->speed;
      e->y += e->vy;
      if (e->phase == 0) {
        if (Ridden(e)) e->phase = 1;
      } else if (e->phase == 1) {
        if (g_stage_code == 508) {
          // While the elevator is low in the shaft, the player is held at x 272 or more in stage
          // 508, or at x 880 or less in stage 516.
          if (e->y > 4896.0 && g_player.x < 272.0) g_player.x = 272.0;
        } else {
          if (e->y > 3488.0) {
            if (g_player.x > 880.0) g_player.x = 880.0;
          } else if (!IsAreaFlagSet(kFlagElevatorClimbed)) {
            SetAreaFlag(kFlagElevatorClimbed);
          }
        }
        const double d = std::fabs(e->y - top_y);
        e->speed = LiftSpeed(e->speed, d, 0.6, 0.0375);
        if (e->y <= top_y) {
          e->speed = 0.0;
          e->phase = 2;
          e->y = top_y;
        }
      }
      // Phases 0 to 2 keep the camera bottom and the turrets' height on the elevator; phase 3
      // leaves both alone.
      if (e->phase <= 2) {
        // the view's bottom follows the elevator
        g_camera.limits_moving = 1;
        g_stage_reals[0] = e->y - 32.0;
        g_camera.target_bottom = e->y;
      }
      return;
    }
    case ENEMY_STATE_KILLED:
      e->state = ENEMY_STATE_FREE;
      return;
    default:
      return;
  }
}

// The elevator's two pieces: the frame, and a lit panel that fades out and
// darkens once the elevator has arrived.
void UpdateStage508PartKind30(EnemyPart* p) {
  // Frame 1 is the lit panel; any other frame only follows the owner.
  const Enemy* owner = p->owner;
  if (p->state == PART_STATE_NEW) {
    p->size = 128.0;
    p->state = PART_STATE_ACTIVE;
    if (p->frame == 1) {
      p->blend = DRAW_BLEND_TRANSLUCENT;
      // An elevator already past phase 1 when the panel appears gives a dark panel from the start.
      p->alpha = owner->phase > 1 ? 0 : 255;
      p->brightness_override = p->alpha;
    }
    return;
  }
  if (p->state != PART_STATE_ACTIVE) return;
  PlacePartOnOwner(p);
  if (p->frame == 1 && owner->phase > 1) {
    // Once the elevator is in phase 2 or later the panel fades each frame, and brightness follows
    // alpha so it darkens as it fades.
    p->alpha = (int16_t)ApproachInt(2, p->alpha, 0);
    p->brightness_override = p->alpha;
  }
}
