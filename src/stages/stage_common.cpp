#include "stages/stage_common.h"

#include "core/globals.h"
#include "world/angle.h"

int FireThreshold(int base_interval) {
  const int interval = ScaleByDifficulty(base_interval, 2);
  return interval - 2 * ((3 - g_difficulty) * (interval / 3) / 3);
}
