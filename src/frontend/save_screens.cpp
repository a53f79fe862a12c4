// The save and load screens: the 60 save slots in a scrolling list of 10
// rows. Both run their own frame loop until the player chooses or cancels.
#include "frontend/save_screens.h"

#include <cstdio>
#include <cstring>

#include "core/end_frame.h"
#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "platform/kit_plainfile.h"
#include "player/confirm_dialog.h"

SaveSlotSummary g_slot_summaries[SAVE_SLOT_COUNT];

namespace {

constexpr int kVisibleRows = 10;

// Appends src to dst (of size bytes) as far as it fits whole characters: a
// double-byte character is never split at the end.
void AppendWholeChars(char* dst, int size, const char* src) {
  int len = static_cast<int>(strlen(dst));
  const int format = GetCharFormat();
  for (int i = 0; src[i] != '\0';) {
    int n = (IsDoubleByteLead(static_cast<unsigned char>(src[i]), format) && src[i + 1] != '\0') ? 2 : 1;
    if (len + n > size - 1) break;
    memcpy(dst + len, src + i, n);
    len += n;
    i += n;
  }
  dst[len] = '\0';
}

void ClearSummary(SaveSlotSummary* s) {
  memset(s, 0, sizeof *s);
  s->difficulty = 4;
}

}  // namespace

void BuildSaveSlotList() {
  for (int slot = 0; slot < SAVE_SLOT_COUNT; ++slot) {
    SaveSlotSummary* s = &g_slot_summaries[slot];
    ClearSummary(s);
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    short difficulty = 0, stage = 0, item_percent = 0, map_percent = 0, max_hp = 0, hp = 0;
    if (ReadSaveSlot(static_cast<short>(slot), 1, &year, &month, &day, &hour, &minute, &difficulty,
                     &stage, &item_percent, &map_percent, &max_hp, &hp) != 1) {
      continue;
    }
    s->used = 1;
    // Numbers from a damaged file can be longer than the field: the texts
    // are cut to their fields.
    char date[80];
    snprintf(date, sizeof date, "%04d/%02d/%02d %02d:%02d", year, month, day, hour, minute);
    AppendWholeChars(s->date_text, sizeof s->date_text, date);
    const char* label = difficulty >= 0 && difficulty < 5 ? g_difficulty_labels[difficulty] : "";
    const int area = stage / 100 + 1;
    const char* name = area >= 1 && area <= 6 ? g_area_names[area - 1][2] : "";
    AppendWholeChars(s->area_text, sizeof s->area_text, label);
    AppendWholeChars(s->area_text, sizeof s->area_text, " ");
    AppendWholeChars(s->area_text, sizeof s->area_text, name);
    s->difficulty = difficulty;
    s->max_hp = max_hp;
    s->hp = hp;
    s->item_percent = item_percent;
    s->map_percent = map_percent;
  }
}

void DrawSaveSlotList(int first_row, int cursor_row, int is_save) {
  SelectBlendMode(BLEND_MODE_ALPHA, 128);
  DrawRect(0, 0, 640, 480, PackColor(0, 0, 0), 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
  DrawLargeText(415, is_save == 1 ? "SAVE" : "LOAD", 1, 20);
  DrawSmallText(20, 86, "FILE");
  DrawSmallText(82, 86, "DATE");
  DrawSmallText(283, 86, "AREA");
  DrawSmallText(570, 86, "LIFE");
  DrawSmallText(720, 86, "ITEMS");
  DrawSmallText(801, 86, "MAP");
  for (int r = 0; r < kVisibleRows; ++r) {
    const int s = first_row + r;
    if (s < 0 || s >= SAVE_SLOT_COUNT) continue;
    const SaveSlotSummary& slot = g_slot_summaries[s];
    const int y = 112 + 38 * r;
    if (s == cursor_row) {
      SelectBlendMode(BLEND_MODE_ALPHA, 192);
      DrawImage(14, y - 8, g_images.save_select, 1);
      SelectBlendMode(BLEND_MODE_NONE, 0);
    }
    DrawSmallNumber(s + 1, 23, y, 2);
    DrawSmallText(82, y, slot.date_text);
    DrawSmallText(283, y, slot.area_text);
    if (slot.max_hp > 0) {
      const int right = 567 + slot.max_hp * 160 / 600;
      DrawRect(565, y, right, y + 16, PackColor(96, 96, 96), 1);
      DrawRect(565, y, right, y + 16, PackColor(255, 255, 255), 0);
      if (slot.hp > 0) {
        int w = slot.hp * 160 / 600;
        if (w < 1) w = 1;
        DrawRect(566, y + 1, 566 + w, y + 15, PackColor(0, 255, 0), 1);
      }
    }
    char text[16];
    snprintf(text, sizeof text, "%3d%%", slot.item_percent);
    DrawSmallText(730, y, text);
    snprintf(text, sizeof text, "%3d%%", slot.map_percent);
    DrawSmallText(790, y, text);
  }
}

namespace {

// The up and down arrows: two cells each, only cell 0 drawn.
struct Arrows {
  int up[2] = {0, 0};
  int down[2] = {0, 0};
};

void LoadArrows(Arrows* a) {
  LoadImageCells("data/selectU.bmp", 2, 2, 1, 32, 32, a->up, 0);
  LoadImageCells("data/selectD.bmp", 2, 2, 1, 32, 32, a->down, 0);
}

void FreeArrows(Arrows* a) {
  for (int i = 0; i < 2; ++i) {
    if (a->up[i] > 0) DeleteHandle(a->up[i], 0);
    if (a->down[i] > 0) DeleteHandle(a->down[i], 0);
  }
}

void DrawListArrows(const Arrows& a) {
  if (a.up[0] > 0) DrawImage(432, 54, a.up[0], 1);
  if (a.down[0] > 0) DrawImage(432, 471, a.down[0], 1);
}

bool DirectionHeld() {
  return GetFunctionButtonHold(CONTROL_UP) > 0 || GetFunctionButtonHold(CONTROL_DOWN) > 0;
}

// The cursor of a list: a direction held when the screen opened must be
// released before the cursor moves.
short MoveListCursor(short cursor, char* hold_off) {
  if (*hold_off == 1) {
    if (GetFunctionButtonHold(CONTROL_UP) == 0 && GetFunctionButtonHold(CONTROL_DOWN) == 0) *hold_off = 0;
    return cursor;
  }
  return MoveMenuCursor(cursor, SAVE_SLOT_COUNT);
}

// Keeps the cursor's row among the 10 shown.
int ScrollToCursor(int first_row, int cursor) {
  if (cursor >= first_row + kVisibleRows) return cursor - (kVisibleRows - 1);
  if (cursor < first_row) return cursor;
  return first_row;
}

// The screens draw on the whole picture, also when they open inside a stage
// frame whose clip leaves out the status bar. Keep this: opened from a
// terminal, the stage's 448-px clip would still be set and would cut off the
// tenth row and the down arrow (y 471).
void ClipToWholeScreen() { SetDrawClip(0, 0, VIEW_WIDTH, SCREEN_HEIGHT); }

// The window closed or the graphics must restart: the stage loop ends too.
void LeaveOnClosedWindow() {
  g_stage_loop_done = 1;
  g_stage_code = 0;
}

}  // namespace

int RunLoadScreen(int* nothing_loaded) {
  BuildSaveSlotList();
  int dummy = 0;
  int* not_loaded = nothing_loaded ? nothing_loaded : &dummy;
  *not_loaded = 0;
  Arrows arrows;
  LoadArrows(&arrows);
  int first_row = 0;
  short cursor = 0;
  int frames = 0;
  char hold_off = DirectionHeld() ? 1 : 0;
  StopAllSoundEffects();
  ClipToWholeScreen();
  int result = 1;
  for (;;) {
    PollInput(1);
    cursor = MoveListCursor(cursor, &hold_off);
    if (frames > 1) {
      first_row = ScrollToCursor(first_row, cursor);
      DrawSaveSlotList(first_row, cursor, 0);
      DrawListArrows(arrows);
      if (MenuOkPressed() && g_slot_summaries[cursor].used == 1) {
        StorePlayTimeInSave();  // the current slot keeps the time played so far
        if (ReadSaveSlot(cursor, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) == 1) {
          RequestSound(SE_OK);
        } else {
          *not_loaded = 1;
          RequestSound(SE_CANCEL);
        }
        break;
      }
      // Escape is left held: a caller that ends on a held Escape ends too.
      if (MenuEscapePressed() || MenuResetPressed() || MenuCancelPressed()) {
        *not_loaded = 1;
        RequestSound(SE_CANCEL);
        break;
      }
    }
    PlayRequestedSounds();
    result = EndFrame();
    if (result == 0) {
      LeaveOnClosedWindow();
      break;
    }
    if (frames < 8) ++frames;
  }
  FreeArrows(&arrows);
  return result;
}

namespace {

enum SaveScreenMode { SAVE_MODE_CHOOSE = 0, SAVE_MODE_ASK = 1, SAVE_MODE_SAVED = 2 };
constexpr int kSaveExitFrames = 64;

// Writes the current game into the slot, first storing the play time in the
// slot that is current now (unless it is the same one). 1 when written.
int SaveIntoSlot(short slot) {
  if (slot != g_current_save_slot) StorePlayTimeInSave();
  return WriteSaveSlot(slot);
}

}  // namespace

int RunSaveScreen(int* saved) {
  int dummy = 0;
  int* did_save = saved ? saved : &dummy;
  *did_save = 0;
  int mode = SAVE_MODE_CHOOSE;
  int exit_counter = 0;
  short chosen = 0;
  int first_row = 0;
  BuildSaveSlotList();
  Arrows arrows;
  LoadArrows(&arrows);
  char hold_off = DirectionHeld() ? 1 : 0;
  if (g_settings.se_volume != 0) {
    // The looping weapon sounds would go on under the screen.
    const int looping[] = {SE_W1_DRILL, SE_W7_LIGHTNING};
    for (int id : looping) {
      if (IsSoundEffectPlaying(id)) StopSoundPlayback(g_sounds.effects[id]);
    }
  }
  short cursor = 0;
  int frames = 0;
  int result = 1;
  ClipToWholeScreen();
  for (;;) {
    PollInput(1);
    switch (mode) {
      case SAVE_MODE_CHOOSE:
        cursor = MoveListCursor(cursor, &hold_off);
        first_row = ScrollToCursor(first_row, cursor);
        DrawSaveSlotList(first_row, cursor, 1);
        DrawListArrows(arrows);
        if (frames <= 1) break;
        if (MenuOkPressed()) {
          chosen = cursor;
          frames = 0;
          if (g_slot_summaries[chosen].used == 1) {
            mode = SAVE_MODE_ASK;
            g_confirm_cursor = 1;  // NO
            g_menu_armed = 0;
            RequestSound(SE_OK);
          } else if (SaveIntoSlot(chosen) == 1) {
            BuildSaveSlotList();
            mode = SAVE_MODE_SAVED;
            RequestSound(SE_OK);
            *did_save = 1;
          } else {
            // Not written: no success shown; the list stays to choose again.
            RequestSound(SE_CANCEL);
          }
        } else if (MenuEscapePressed() || MenuCancelPressed()) {
          exit_counter = kSaveExitFrames;
          RequestSound(SE_CANCEL);
        }
        break;
      case SAVE_MODE_ASK: {
        if (frames > 1) {
          const int answer = UpdateConfirmDialog();
          if (answer == 0) {
            frames = 0;
            if (SaveIntoSlot(chosen) == 1) {
              *did_save = 1;
              BuildSaveSlotList();
              mode = SAVE_MODE_SAVED;
            } else {
              mode = SAVE_MODE_CHOOSE;
            }
          } else if (answer == 1 || answer == -2) {
            mode = SAVE_MODE_CHOOSE;
            frames = 0;
          }
        }
        DrawSaveSlotList(first_row, -1, 1);
        DrawListArrows(arrows);
        DrawConfirmDialog(1);
        break;
      }
      default:  // saved: the list with the new slot, no cursor and no arrows
        DrawSaveSlotList(first_row, -1, 1);
        ++exit_counter;
        break;
    }
    PlayRequestedSounds();
    result = EndFrame();
    if (result == 0) {
      LeaveOnClosedWindow();
      break;
    }
    if (frames < 8) ++frames;
    if (exit_counter >= kSaveExitFrames) break;
  }
  FreeArrows(&arrows);
  return result;
}
