#include "frontend/results.h"

#include <cstdio>
#include <cstring>

#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "platform/numfile.h"
#include "world/progress.h"

ResultsRecord g_results[4];

namespace {

void ResultsPath(int difficulty, char* out, int size) {
  snprintf(out, size, "Option/results%d.dat", difficulty);
}

void WriteResultsFile(int difficulty) {
  NumberWriter w;
  for (const ResultsEntry& r : g_results[difficulty].entries) {
    WriteNumberField(&w, r.best_time_frames);
    WriteNumberField(&w, r.item_percent);
    WriteNumberField(&w, r.map_percent);
  }
  char path[32];
  ResultsPath(difficulty, path, sizeof path);
  CommitNumberFile(&w, path);  // a file that cannot be written is simply missing
}

}  // namespace

void SaveResult(int category, int time_frames, int difficulty, short item_percent, short map_percent) {
  if (difficulty < 0 || difficulty > 3 || category < 0 || category > 2) return;
  ResultsEntry& e = g_results[difficulty].entries[category];
  e.best_time_frames = time_frames;
  e.item_percent = item_percent;
  e.map_percent = map_percent;
  WriteResultsFile(difficulty);
  // LoadResults stops at the first missing file, so a record kept while an
  // easier difficulty has no file yet (a fresh Option folder) would be lost
  // at the next start. The missing files of the easier difficulties are
  // written with their records (empty, as DATA RESET leaves them); files that
  // exist are left alone.
  for (int d = 0; d < difficulty; ++d) {
    char path[32];
    ResultsPath(d, path, sizeof path);
    NumberReader probe;
    if (!OpenNumberReader(&probe, path)) WriteResultsFile(d);
  }
}

void LoadResults() {
  memset(g_results, 0, sizeof g_results);
  for (int d = 0; d < 4; ++d) {
    char path[32];
    ResultsPath(d, path, sizeof path);
    NumberReader reader;
    // A missing file ends the loading: later difficulties stay without record.
    if (!OpenNumberReader(&reader, path)) return;
    for (ResultsEntry& e : g_results[d].entries) {
      ReadNumberField(&reader, &e.best_time_frames);
      ReadNumberField(&reader, &e.item_percent);
      ReadNumberField(&reader, &e.map_percent);
    }
  }
}

int ResultsCategoryOf(int item_percent, int map_percent, int area6_event_flag) {
  if (item_percent == 100 && map_percent == 100) return RESULTS_CATEGORY_COMPLETE;
  if (area6_event_flag) return RESULTS_CATEGORY_EVENT;
  return RESULTS_CATEGORY_NORMAL;
}

void FormatPlayTime(const char* label, int t, char* out, int size) {
  int hours = t / 216000;
  int minutes = t / 3600 - hours * 60;
  int seconds = t / 60 - (t / 3600) * 60;
  snprintf(out, size, "%s: %d:%02d:%02d", label, hours, minutes, seconds);
}

int RunGameEndScreen() {
  // The finished run belongs to no slot any more.
  g_current_save_slot = -1;
  StopAllSoundEffects();
  int difficulty = g_difficulty >= 0 && g_difficulty <= 3 ? g_difficulty : 0;
  int items = g_progress.items_collected * 100 / (difficulty > 1 ? 63 : 60);
  short item_percent = static_cast<short>(items < 0 ? 0 : items > 100 ? 100 : items);
  short map_percent = static_cast<short>(GetMapCompletionPercent(0));
  // Event flag 6 of area 6 is bit 7 of its first word.
  int event_flag = (g_progress.area_flags[5][0] & (1u << 7)) != 0;
  int category = ResultsCategoryOf(item_percent, map_percent, event_flag);
  int time = static_cast<int>(g_progress.play_time_frames);
  const ResultsEntry& best = g_results[difficulty].entries[category];
  if (best.best_time_frames == 0 || best.best_time_frames > time)
    SaveResult(category, time, difficulty, item_percent, map_percent);

  char total_text[48], best_text[48];
  FormatPlayTime("TOTAL TIME", time, total_text, sizeof total_text);
  FormatPlayTime("BEST TIME", g_results[difficulty].entries[category].best_time_frames, best_text,
                 sizeof best_text);
  const char* label = g_difficulty >= 0 && g_difficulty < 5 ? g_difficulty_labels[g_difficulty] : "";

  int result = 1;
  int n = 0;
  do {
    if (n > 0) {
      PollInput(1);
      if (g_frame_ms <= 17) {
        DrawSmallText(810, 5, "FPS+");
        DrawSmallNumber(g_fps + 1, 810, 5, 6);
      }
      DrawSmallText(822, 18, label);
      DrawLargeText(45, "GAME END", 1, 136);
    }
    bool times_shown = n >= 16 && n < 992;
    if (times_shown) {
      DrawLargeText(45, total_text, 1, 190);
      DrawLargeText(45, best_text, 1, 206);
    } else {
      ++n;
    }
    PlayRequestedSounds();
    result = EndFrame();
    // n as it stands after this frame's count: OK is taken from the frame
    // that brings n to 16, the one before the times first show.
    if (n >= 16 && n < 992 && MenuOkPressed()) {
      n = 992;
      g_stage_code = 0;
    }
    if (GetFunctionKeyHold(CONTROL_RESET) != 0 || GetKeyHold(KEY_ESCAPE) != 0 || result == 0) {
      g_stage_code = 0;
      break;
    }
  } while (n < 1000);
  g_stage_code = 0;
  return result;
}
