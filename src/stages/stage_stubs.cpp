// Do-nothing bodies of the stage kind routines (stage module, not built yet).
#include "stages/stage_kinds.h"

// --- stage enemy kinds (stage module) ---
