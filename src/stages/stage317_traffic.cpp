// The heavy traffic of stage 317: the vehicles and the source that sends
// them.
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

// Runs the stage-317 convoy: a source enemy lays five vehicles along the road when it starts, then
// sends one more from its own spot at a fixed interval; each vehicle drives straight along x with
// a back part behind it until it leaves the map, and is freed. kVehicleCode is the spawn code the
// source uses for its vehicles.
constexpr int kVehicleCode = 158;  // kind 30 in the upper band

}  // namespace

void UpdateStage317EnemyKind30(Enemy* e) {
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      const int direction = e->draw_angle;  // the spawn direction
      e->state = ENEMY_STATE_ACTIVE;
      e->hp = e->max_hp = 2700;
      SetEnemyCircle(e, 0, 61, -128, 0);
      SetEnemyCircle(e, 1, 64, -18, 0);
      SetEnemyCircle(e, 2, 64, 96, 0);
      e->half_width = e->height_up = e->height_down = 32;
      e->size = 192.0;
      e->wake_margin_x = e->wake_margin_y = -1.0;
      e->contact_damage = 120;
      e->airborne = 1;  // no gravity
      e->facing = direction == 512 ? 0 : 3;
      // Speed falls 0.85 per difficulty step below 3: 6.8 at 3, 5.1 at 1.
      e->speed = 6.8 - (3 - g_difficulty) * 0.85;
      e->vx = CosAt(direction) * e->speed;
      // The rear part is drawn behind it, at the end away from its travel.
      if (!AddBackPart(e, 0, 30, 250.0, 12.0, WrapAngle((short)(direction + 512)), nullptr, 0))
        return;
      e->draw_angle = 0;
      break;
    }
    case ENEMY_STATE_ACTIVE:
      e->x += e->vx;
      // Freed once more than its size past either end of the map, which is width cells of 32
      // pixels.
      if (e->x > g_stage_map.width * 32 + e->size || e->x < -e->size) e->state = ENEMY_STATE_FREE;
      break;
    case ENEMY_STATE_KILLED:  // destroyed; no pickups
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x - 96.0, e->y);
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 0, 0, e->x + 96.0, e->y);
      SpawnExplosionHuge(EFFECT_LAYER_MIDDLE, 1, 1, e->x, e->y);
      e->state = ENEMY_STATE_FREE;
      break;
    default: break;
  }
}

void UpdateStage317PartKind30(EnemyPart* p) {
  switch (p->state) {
    case PART_STATE_NEW:
      p->size = 64.0;
      p->state = PART_STATE_ACTIVE;
      p->scratch_real[0] = 0.0;
      break;
    case PART_STATE_ACTIVE:
      PlacePartOnOwner(p);
      // Cells 0 to 3 loop, one step every third frame.
      if (p->age % 3 == 0) p->frame = (p->frame + 1) % 4;
      break;
    default: p->state = PART_STATE_FREE; break;
  }
}

void UpdateStage317EnemyKind31(Enemy* e) {
  // Read before the new-state code sets timer_a, so it only holds the direction on active frames.
  const int direction = e->timer_a;
  switch (e->state) {
    case ENEMY_STATE_NEW: {
      e->state = ENEMY_STATE_ACTIVE;
      e->size = 32.0;
      e->collision_mode = 0;
      e->frame = -1;
      e->wake_margin_x = e->wake_margin_y = -1.0;
      e->timer_a = e->x <= 160.0 ? 0 : 512;  // from the left edge it drives right
      // Frames between vehicles: (11 - difficulty) × 16 × 1.05, truncated, so 168 at difficulty 1.
      // The spacing is 913.92 pixels, signed with the travel direction.
      e->timer_b = (int)((11 - g_difficulty) * 16 * 1.05);
      const double spacing = 870.4 * 1.05;
      e->scratch_real[0] = e->timer_a == 0 ? spacing : -spacing;
      // The source moves 192 pixels back off its edge, and the first five vehicles are laid out
      // from there along the travel direction.
      e->x += e->timer_a == 0 ? -192.0 : 192.0;
      // The convoy already on the road when the room starts.
      for (int i = 0; i < 5; ++i)
        SpawnEnemy(kVehicleCode, 0, e->x + i * e->scratch_real[0], e->y, e->timer_a, e->cell_x,
                   e->cell_y, 1, 0);
      break;
    }
    case ENEMY_STATE_ACTIVE:
      // age is reset on each spawn, so a vehicle leaves every timer_b frames; a timer_b of 0 sends
      // none.
      if (e->timer_b > 0 && e->age >= e->timer_b && e->age % e->timer_b == 0) {
        e->age = 0;
        SpawnEnemy(kVehicleCode, 0, e->x, e->y, direction, e->cell_x, e->cell_y, 1, 0);
      }
      break;
    default: break;
  }
}
