// Best times per difficulty and clear category ("Option/results0..3.dat")
// and the GAME END screen.
#pragma once

enum ResultsCategory {
  RESULTS_CATEGORY_NORMAL = 0,
  RESULTS_CATEGORY_EVENT = 1,
  RESULTS_CATEGORY_COMPLETE = 2,
};

struct ResultsEntry {
  int best_time_frames;  // 0 = no record
  int item_percent;
  int map_percent;
};

struct ResultsRecord {
  ResultsEntry entries[3];  // by ResultsCategory
};

extern ResultsRecord g_results[4];  // by Difficulty

// Stores the entry and rewrites that difficulty's file. A difficulty or
// category outside the tables does nothing.
void SaveResult(int category, int time_frames, int difficulty, short item_percent, short map_percent);
// LoadResults is declared in frontend/screens.h.

// Category of a run from its item and map percentages and the event flag 6 of
// area 6.
int ResultsCategoryOf(int item_percent, int map_percent, int area6_event_flag);
// "LABEL: H:MM:SS" of a time in frames (60 per second) into out.
void FormatPlayTime(const char* label, int frames, char* out, int size);
