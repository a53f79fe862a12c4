// Part kinds whose home is area 3 to 6. So far: the small gun of the area-3
// flier (kind 17 of areas 3 and 5).
#include <cmath>

#include "core/balance.h"
#include "core/globals.h"
#include "enemies/area_kinds.h"
#include "enemies/enemy_bullets.h"
#include "enemies/enemy_kinds.h"
#include "enemies/enemy_parts.h"
#include "platform/crt.h"
#include "player/player.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/sweep.h"

// Kind 17 of areas 3 and 5: the flier's small gun, aimed inside a narrow arc
// ahead of its owner.
void UpdateArea3PartKind17(EnemyPart* p) {
  Enemy* owner = p->owner;
  if (!owner) return;
  if (p->state == PART_STATE_NEW) {
    p->size = 16.0;
    p->state = PART_STATE_ACTIVE;
    return;
  }
  if (p->state != PART_STATE_ACTIVE) {
    p->state = PART_STATE_FREE;
    return;
  }
  p->size = 16.0;
  p->facing = owner->facing;
  PlacePartOnOwner(p);
  ApplyPartSwayAndRecoil(0, p);
  MirrorPartAngles(p);
  const double px = p->x, py = p->y + p->center_dy;
  const double raw = GetAngleTo(px, py, AreaAimX(), AreaAimY());
  const double target = owner->facing > 1 ? ClampAngleToArc(raw, owner->draw_angle, 0, 64)
                                          : ClampAngleToArc(raw, owner->draw_angle, 448, 512);
  const double mx = RotateOffsetX(px, 13, 0, p->aim_angle);
  const double my = RotateOffsetY(py, 13, 0, p->aim_angle);

  const bool hold = owner->phase < 0 || owner->facing % 3 != 0 ||
                    std::fabs(SubtractAnglesReal(target, p->aim_angle)) > 64.0 ||
                    IsOffScreen(mx, my, 16.0, 1.0) != 0 ||
                    IsLineToPlayerBlocked(target, mx, my) != 0;
  int n = 120;
  if (owner->slot % 5 == 4) n = g_difficulty < DIFFICULTY_INSANE ? 60 : 90;
  if (g_player.death_counter != 0 || hold) {
    p->timer -= 1;  // the clock is held
  } else if (p->timer >= ScaleByDifficulty(n, 0)) {
    p->timer = 0;
    p->scratch_short = 1;
  }
  if (p->scratch_short > 0) {
    p->timer = 0;
    p->scratch_short += 1;
    if (p->scratch_short == ScaleByDifficulty(16, 0)) {
      SpawnEnemyBullet(BULLET_KIND_SMALL, 1, 0, 0, 0, mx, my, 3.2, p->aim_angle, 64.0, 0.0);
      p->recoil = 6.0;
    }
    if (p->scratch_short >= ScaleByDifficulty(32, 0) + 8) p->scratch_short = 0;
  }
  p->aim_angle = TurnToward(target, p->aim_angle, 4.4);
  p->draw_angle = WrapAngleReal(p->facing < 2 ? p->aim_angle + 512.0 : p->aim_angle);
}
