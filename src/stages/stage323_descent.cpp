// The descent platform of stage 323: it carries the player down the long
// shaft once and then stays at the bottom for good. Its two parts run the
// area-3 lift part routine.
//
// Area flag 53: the platform has started down; from then on it waits at the
// bottom.
#include <cmath>

#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_helpers.h"
#include "enemies/enemy_parts.h"
#include "player/player.h"
#include "stages/stage_common.h"
#include "stages/stage_kinds.h"
#include "world/angle.h"
#include "world/explosions.h"
#include "world/pools.h"
#include "world/progress.h"
#include "world/records.h"
#include "world/stage_map.h"

namespace {

constexpr int kDescentFlag = 53;
constexpr double kPlatformEndX = 576.0;
constexpr double kPlatformEndY = 3200.0;

}  // namespace

void UpdateStage323EnemyKind32(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW:
      e->heading = 256.0;
      e->frame = 0;
      e->draw_angle = 0;
      e->scratch_real[0] = 3.2;  // top speed
      e->scratch_real[1] = 0.2;  // speed step and least speed
      e->scratch_real[2] = kPlatformEndX;
      e->scratch_real[3] = kPlatformEndY;
      StartSolidPlatform(e, 128.0, 128, 32, 12);
      if (e->state != ENEMY_STATE_ACTIVE) return;  // the late list was full
      e->x += 16.0;
      e->y += 16.0;
      e->ref_x = e->x;
      e->ref_y = e->y;
      e->speed = 0.0;
      e->vx = e->vy = 0.0;
      e->phase = 0;
      if (!AddBackPart(e, 0, 32, 0.0, 0.0, 0, nullptr, 0)) return;
      if (!AddBackPart(e, 1, 32, 0.0, 0.0, 0, nullptr, 1)) return;
      if (IsAreaFlagSet(kDescentFlag)) {  // it went down on an earlier visit
        e->x = kPlatformEndX;
        e->y = kPlatformEndY;
        e->phase = 2;
      }
      break;
    case ENEMY_STATE_ACTIVE:
      MoveLiftAlongHeading(e);
      if (e->phase == 0) {
        if (g_player.riding_enemy == e->slot) e->phase = 1;
      } else if (e->phase == 1) {
        if (!IsAreaFlagSet(kDescentFlag)) SetAreaFlag(kDescentFlag);
        e->speed = LiftSpeed(e->speed, std::fabs(e->y - kPlatformEndY), e->scratch_real[0],
                             e->scratch_real[1]);
        if (e->y >= kPlatformEndY) {
          e->speed = 0.0;
          e->phase = 2;
          e->x = kPlatformEndX;
          e->y = kPlatformEndY;
        }
      }
      break;
    case ENEMY_STATE_KILLED: e->state = ENEMY_STATE_FREE; break;
    default: break;
  }
}
