// Do-nothing bodies of the stage bullet and missile kinds until the stage
// modules land: a room that fires one simply holds an inert record.
#include "stages/stage_bullet_kinds.h"

// --- stage modules ---
