// libFuzzer target: the map-file reader and the expansion of rooms and
// backgrounds into the fixed grids.
#include <cstddef>
#include <cstdint>

#include "world/progress.h"
#include "world/stage_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FmfFile f;
  if (!LoadFmfFromMemory(&f, data, size)) return 0;
  RoomLimits limits;
  if (FmfFits(&f, MAP_MAX_WIDTH, MAP_MAX_HEIGHT)) {
    ExpandRoomMap(&f, size > 20 ? data[20] : 0, 0, &limits);
    if (g_progress.checkpoint_index < 0 || g_progress.checkpoint_index >= CHECKPOINT_MAX) __builtin_trap();
    if (g_stage_map.timed_cell_count > TIMED_CELL_MAX) __builtin_trap();
  }
  if (FmfFits(&f, BG_MAX_WIDTH, BG_MAX_HEIGHT)) ExpandBackgroundMap(&f);
  FreeFmf(&f);
  return 0;
}
