/*
 * Points the save code at a test date source and the real atomic writer for a fresh run.
 * EndSaveRun restores the real clock, so the two calls go in pairs.
 */
#include "support/save_run.h"

#include <cstring>

#include "core/globals.h"
#include "frontend/save_slot.h"
#include "platform/kit.h"
#include "world/progress.h"

void StartSaveRun(int (*date)(LocalDateTime* out)) {
  g_save_date_source = date;
  g_save_file_writer = WriteFileAtomic;
  memset(&g_area_map, 0, sizeof g_area_map);
  StartNewGame();
  g_checkpoint = g_progress;
  g_difficulty = 1;
  g_stage_code = 203;
  g_area = 3;
  g_current_save_slot = -1;
}

void EndSaveRun() {
  g_save_date_source = GetLocalDateTime;
  g_save_file_writer = WriteFileAtomic;
  g_current_save_slot = -1;
}
