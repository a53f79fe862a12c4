// Stage 10 boss: what its parts read from the body's file.
#pragma once

#include "world/records.h"
#include "world/rooms.h"

// The floor the fight is on (g_stage_vars[0] names it, the entries
// 1-4 hold the floors' slots), or none when every floor has fallen.
Enemy* Stage10CurrentFloor();
