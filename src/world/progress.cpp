// Progress, checkpoints, area flags and the area map.
#include "world/progress.h"

Progress g_progress;
Progress g_checkpoint;
AreaMap g_area_map;
