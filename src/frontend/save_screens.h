// The list of the 60 save slots that the save and load screens show.
#pragma once

#include "frontend/save_slot.h"

// What the screens show of one slot.
struct SaveSlotSummary {
  char used;             // 1 when the slot's file could be read
  char date_text[20];    // "YYYY/MM/DD hh:mm", empty for an empty slot
  char area_text[60];    // difficulty label and area name, empty for an empty slot
  short difficulty;      // 4 for an empty slot
  short max_hp;
  short hp;
  short item_percent;
  short map_percent;
};

extern SaveSlotSummary g_slot_summaries[SAVE_SLOT_COUNT];

// Fills g_slot_summaries from the 60 files.
void BuildSaveSlotList();
// Draws rows first_row .. first_row + 9 with cursor_row highlighted (-1 none)
// under the heading "SAVE" (is_save 1) or "LOAD".
void DrawSaveSlotList(int first_row, int cursor_row, int is_save);
