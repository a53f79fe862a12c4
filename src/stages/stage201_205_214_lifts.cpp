// Area 3 set pieces: the lift of stage 201, the large platform and the
// floor switch of stage 205, and the liquid surface of stages 205 and 214.
// The lift's parts also serve the descent platform of stage 323.
//
// Room values of stage 205:
//   g_stage_vars[0]: the switch: -1 after the room reset, 0 released,
//     1 pressed by the player, 2 pressed at spawn (area flag 4 already set).
//   g_stage_reals[0]: the platform's y, read by the liquid surface.
// Area flags: 0 the stage-201 lift has gone down, 4 the stage-205 platform
// has gone down.
#include <cmath>

#include "core/globals.h"
#include "core/sound.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "player/player.h"
#include "player/player_control.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"
#include "world/rooms.h"

namespace {

constexpr int kLiftFlag = 0;
constexpr int kPlatformFlag = 4;

struct LiftSetup {
  double size;
  int16_t half_width, height_up, height_down;
  double dx, dy;  // position change at spawn
  double top_speed, acceleration;
};

double& TopSpeed(Enemy* e) { return e->scratch_real[0]; }
double& Acceleration(Enemy* e) { return e->scratch_real[1]; }
double& EndX(Enemy* e) { return e->scratch_real[2]; }
double& EndY(Enemy* e) { return e->scratch_real[3]; }

// The first frame shared by the lift, the platform and the switch; the end
// point is set by the caller (it may depend on the moved position).
void StartLift(Enemy* e, const LiftSetup& s) {
  e->state = ENEMY_STATE_ACTIVE;
  e->size = s.size;
  e->wake_margin_x = e->wake_margin_y = -1.0;
  e->collision_mode = 0;
  e->hp = e->max_hp = -1;
  e->half_width = s.half_width;
  e->height_up = s.height_up;
  e->height_down = s.height_down;
  e->x += s.dx;
  e->y += s.dy;
  TopSpeed(e) = s.top_speed;
  Acceleration(e) = s.acceleration;
  e->heading = 256.0;
  e->speed = 0.0;
  e->phase = 0;
  e->ref_x = e->x;
  e->ref_y = e->y;
  e->vx = e->vy = 0.0;
  e->draw_angle = 0;
  e->frame = 0;
  AddToLateUpdateList(LATE_UPDATE_PLATFORM, e);
}

bool PlayerRides(const Enemy* e) { return g_player.riding_enemy == e->slot; }

// Phase 1 of the lift and the platform, after the move.
void Descend(Enemy* e) {
  const double d = std::fabs(e->y - EndY(e));
  e->speed = LiftSpeed(e->speed, d, TopSpeed(e), Acceleration(e));
  if (EndY(e) <= e->y) {
    e->speed = 0.0;
    e->phase = 2;
    e->x = EndX(e);
    e->y = EndY(e);
  }
}

}  // namespace

void UpdateStage201EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      StartLift(e, {128.0, 128, 32, 12, 16.0, 16.0, 3.2, 0.2});
      EndX(e) = 576.0;
      EndY(e) = 1344.0;
      if (!AddBackPart(e, 0, 30, 0.0, 0.0, 0, nullptr, 0)) return;
      if (!AddBackPart(e, 1, 30, 0.0, 0.0, 0, nullptr, 1)) return;
      if (IsAreaFlagSet(kLiftFlag)) {  // already down
        e->x = EndX(e);
        e->y = EndY(e);
        e->phase = 2;
      }
      break;
    case ENEMY_STATE_ACTIVE:
      MoveLiftAlongHeading(e);
      if (e->phase == 0) {
        if (PlayerRides(e)) e->phase = 1;  // it starts down in the next frame
      } else if (e->phase == 1) {
        if (e->y >= 1024.0 && !IsAreaFlagSet(kLiftFlag)) SetAreaFlag(kLiftFlag);
        Descend(e);
      }
      break;
    case ENEMY_STATE_KILLED: e->state = ENEMY_STATE_FREE; break;
    default: break;
  }
}

void UpdateStage201PartKind30(EnemyPart* p) {
  const Enemy* owner = p->owner;
  if (!owner) return;
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 128.0;
      p->state = PART_STATE_ACTIVE;
      if (p->frame == 1) {  // the fading piece, invisible once the lift is down
        p->blend = DRAW_BLEND_TRANSLUCENT;
        p->alpha = owner->phase == 2 ? 0 : 255;
        p->brightness_override = p->alpha;
      }
      break;
    case PART_STATE_ACTIVE:
      PlacePartOnOwner(p);
      if (p->frame == 1) {
        if (owner->phase == 2) p->alpha = ApproachShort(2, p->alpha, 0);
        p->brightness_override = p->alpha;
      }
      break;
    default: p->state = PART_STATE_FREE; break;
  }
}

void UpdateStage205EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      StartLift(e, {64.0, 64, 16, 16, 16.0, 32.0, 1.6, 0.1});
      EndX(e) = e->x;
      EndY(e) = 1440.0;
      if (IsAreaFlagSet(kPlatformFlag)) {
        e->phase = 2;
        e->y = 1440.0;
      }
      break;
    case ENEMY_STATE_ACTIVE:
      MoveLiftAlongHeading(e);
      if (e->phase == 0) {
        // the switch was pressed: it starts down in the next frame
        if (g_stage_vars[0] >= 1) e->phase = 1;
      } else if (e->phase == 1) {
        // Leaving the room early still counts: it is down on the next visit.
        if (!IsAreaFlagSet(kPlatformFlag) && (e->y >= 1024.0 || g_exit_direction >= 0))
          SetAreaFlag(kPlatformFlag);
        Descend(e);
      }
      break;
    case ENEMY_STATE_KILLED: e->state = ENEMY_STATE_FREE; return;
    default: return;
  }
  g_stage_reals[0] = e->y;
}

void UpdateStage205EnemyKind31(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      StartLift(e, {16.0, 16, 16, 16, 0.0, 16.0, 3.2, 0.2});
      EndX(e) = e->x;
      EndY(e) = e->y + 8.0;
      g_stage_vars[0] = 0;
      if (IsAreaFlagSet(kPlatformFlag)) {
        e->phase = 2;
        e->x = EndX(e);
        e->y = EndY(e);
        g_stage_vars[0] = 2;
      }
      break;
    case ENEMY_STATE_ACTIVE:
      MoveLiftAlongHeading(e);
      if (e->phase == 0) {
        if (PlayerRides(e)) {
          e->phase = 1;
          RequestSound(SE_SWITCH);
        }
      } else if (e->phase == 1) {
        e->speed = Approach(e->speed, 0.2, 3.2);
        if (EndY(e) <= e->y) {
          e->phase = 2;
          e->speed = 0.0;
          e->x = EndX(e);
          e->y = EndY(e);
          g_stage_vars[0] = 1;
        }
      }
      break;
    case ENEMY_STATE_KILLED: e->state = ENEMY_STATE_FREE; break;
    default: break;
  }
}

void UpdateStage205EnemyKind32(Enemy* e) {
  if (e->state == ENEMY_STATE_NEW) {
    e->state = ENEMY_STATE_ACTIVE;
    e->frame = -1;
    e->collision_mode = 0;
    e->touchable = 0;
    if (g_stage_code == 214 && IsAreaFlagSet(kPlatformFlag)) {  // drained
      e->state = ENEMY_STATE_FREE;
      return;
    }
    e->wake_margin_x = e->wake_margin_y = -1.0;
    g_stage_map.liquid_enemy = e->slot;
    e->phase = 0;
    return;
  }
  if (e->state != ENEMY_STATE_ACTIVE) return;
  // In stage 205 it follows the platform, once the platform has told its y
  // (0.0 until then: the surface keeps its own place rather than jump to the
  // top of the room and drown the player).
  if (g_stage_code == 205 && g_stage_reals[0] != 0.0) e->y = g_stage_reals[0];
  if (e->phase == 0 && g_player.y > e->y + 200.0) {
    DamagePlayer(1, g_progress.max_hp, 1);
    e->phase = 1;
  }
}
