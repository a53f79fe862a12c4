#include "stages/stage_common.h"

#include "core/globals.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/records.h"

int FireThreshold(int base_interval) {
  const int interval = ScaleByDifficulty(base_interval, 2);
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

double LiftSpeed(double speed, double remaining, double top_speed, double acceleration) {
  if (remaining < 16.0) {
    const double braking = remaining * top_speed / 16.0;
    return braking < acceleration ? acceleration : braking;
  }
  return Approach(speed, acceleration, top_speed);
}

void ShakeView(int frames) {
  g_camera.shake_on = 1;
  g_camera.shake_frames = 0;
  g_camera.shake_duration = frames;
}

bool FreeIfFlagSet(Enemy* e, int area_flag) {
  if (!IsAreaFlagSet(area_flag)) return false;
  e->state = ENEMY_STATE_FREE;
  return true;
}
