// The least forms of the front-end screens: enough for the loops to start a
// new game, leave it and end the program. The full screens replace this file.
#include <climits>
#include <cstdio>
#include <cstring>

#include "core/balance.h"
#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "platform/numfile.h"
#include "world/records.h"

// Both tables are zeroed by LoadMenuTexts before each load, so any entry or line the file does not
// reach holds only zero bytes.
char g_inventory_help[20][4][87];
char g_pause_help[2][4][87];

void LoadScreenshotNumber() {
  NumberReader reader;
  // When the file cannot be opened, the counter keeps the value it already had.
  if (!OpenNumberReader(&reader, "Option/savess.dat")) return;
  ReadNumberField(&reader, &g_settings.screenshot_number);
}

void SaveScreenshotNumber() {
  NumberWriter writer;
  WriteNumberField(&writer, g_settings.screenshot_number);
  CommitNumberFile(&writer, "Option/savess.dat");
}

void TakeScreenshotOnButton() {
  // Fires only when the hold count is exactly 1, so holding the button takes one picture. A
  // negative counter turns screenshots off. Counter 7 gives "ScreenShots/SS0007.bmp".
  if (g_screenshot_blocked == 1) return;
  if (GetFunctionButtonHold(CONTROL_SCREENSHOT) != 1) return;
  if (g_settings.screenshot_number < 0) return;
  char path[64];
  snprintf(path, sizeof path, "ScreenShots/SS%04d.bmp", g_settings.screenshot_number);
  // The number is counted before the write: a failed write burns it.
  if (g_settings.screenshot_number < INT_MAX) ++g_settings.screenshot_number;
  // The finished frame is copied onto g_copy_screen, and the picture is saved from that target.
  SelectDrawTarget(g_copy_screen);
  DrawImage(0, 0, g_draw_screen, 0);
  SaveDrawScreen(0, 0, SCREEN_W, SCREEN_H, path, IMAGE_FILE_BMP, 80, 1, -1);
}

namespace {

// Reads entries of a title line (skipped) and 4 text lines, at most
// max_lines lines in all, into texts[entries][4][87].
void ReadHelpTexts(const char* path, char (*texts)[4][87], int entries, int max_lines) {
  int handle = OpenLineReader(path, 0);
  if (handle == 0) return;
  char scratch[87];
  for (int line = 0; line < max_lines; ++line) {
    int entry = line / 5;
    int row = line % 5 - 1;
    char* buffer = (row >= 0 && entry < entries) ? texts[entry][row] : scratch;
    // A return of -1 ends the reading early, and the remaining lines keep their zeroed contents.
    if (ReadNextLine(buffer, 87, handle) == -1) break;
  }
  CloseLineReader(handle);
}

}  // namespace

void LoadMenuTexts() {
  memset(g_inventory_help, 0, sizeof g_inventory_help);
  memset(g_pause_help, 0, sizeof g_pause_help);
  const char* folder = g_settings.japanese ? "data/txt/jp/" : "data/txt/en/";
  char path[64];
  snprintf(path, sizeof path, "%sinventory.txt", folder);
  // 100 lines is 20 entries of five lines each; the pause help below uses 2 × 5 = 10.
  ReadHelpTexts(path, g_inventory_help, 20, 100);
  snprintf(path, sizeof path, "%sPauseMenu.txt", folder);
  ReadHelpTexts(path, g_pause_help, 2, 10);
}

namespace {

bool OkPressed() {
  // Only a fresh press counts here: a hold count of 1 on SHOT or Return.
  return GetFunctionButtonHold(CONTROL_SHOT) == 1 || GetKeyHold(KEY_RETURN) == 1;
}

void DrawCentredText(int y, const char* text) {
  // Counts 8 pixels per byte. For example, 9 characters give a width of 72 and x = (SCREEN_W - 72)
  // / 2.
  int width = static_cast<int>(strlen(text)) * 8;
  DrawFontText((SCREEN_W - width) / 2, y, PackColor(255, 255, 255), text);
}

}  // namespace

int RunLogoSplash() {
  g_frame_count = 0;
  g_fade_alpha = 0;
  int logo = LoadImageFile("data/demo/logo.bmp", 0);
  int result = 1;
  for (;;) {
    int f = g_frame_count;
    PollInput(1);
    // Escape or OK before frame 128 jumps straight to 128. This skips the fade-in and the hold,
    // and the fade-out begins on the next frame.
    if (f < 128 && (GetKeyHold(KEY_ESCAPE) == 1 || OkPressed())) f = g_frame_count = 128;
    int cover = 0;
    if (f < 32) {
      // Frames 0-31 fade in from black. At f = 0 the value 256 is clamped to 255, and at f = 31 it
      // is 8.
      cover = (32 - f) * 8;
      if (cover > 255) cover = 255;
    } else if (f > 128) {
      // The cover rises 8 per frame after frame 128. At f = 160 it reaches 256, and the loop ends
      // before that frame is drawn.
      cover = f * 8 - 1024;
      if (cover >= 255) break;
    }
    int w = 0, h = 0;
    // The logo is centred on 448,252 only when it loaded and its size could be read; otherwise
    // only the black cover is drawn.
    if (logo > 0 && GetImageSize(logo, &w, &h) == 0) DrawImage(448 - w / 2, 252 - h / 2, logo, 1);
    SelectBlendMode(BLEND_MODE_ALPHA, cover);
    DrawRect(0, 0, SCREEN_W, SCREEN_H, PackColor(0, 0, 0), 1);
    SelectBlendMode(BLEND_MODE_NONE, 0);
    PlayRequestedSounds();
    result = EndFrame();
    if (result == 0) break;
    // The modulo keeps the counter positive, and it restarts from f, so the skip at frame 128
    // takes effect.
    g_frame_count = (f + 1) % 0x0FFFFFFF;
  }
  DeleteHandle(logo, 0);
  g_fade_alpha = 255;
  return result;
}

namespace {
// Count 1 is the press frame, and every frame after 16 repeats. Holding a direction for 20 frames
// moves on frames 1, 17, 18, 19 and 20.
bool RepeatPress(int counter) { return counter == 1 || counter > 16; }
}  // namespace

short MoveMenuCursor(short cursor, short count) {
  int c = cursor;
  // Up wins when both directions are held. With count 4, moving up from 0 gives -1, which wraps to
  // 3.
  if (RepeatPress(GetFunctionButtonHold(CONTROL_UP))) {
    --c;
    RequestSound(SE_CURSOR);
  } else if (RepeatPress(GetFunctionButtonHold(CONTROL_DOWN))) {
    ++c;
    RequestSound(SE_CURSOR);
  }
  if (c < 0) c = count - 1;
  if (c >= count) c = 0;
  return static_cast<short>(c);
}

short MoveEquipmentColumnCursor() {
  // A stored column above 5 starts from the last column.
  int c = g_pause_column > 5 ? 5 : g_pause_column;
  if (RepeatPress(GetFunctionButtonHold(CONTROL_LEFT))) {
    --c;
    RequestSound(SE_CURSOR);
  } else if (RepeatPress(GetFunctionButtonHold(CONTROL_RIGHT))) {
    ++c;
    RequestSound(SE_CURSOR);
  }
  if (c < 0) c = 5;
  if (c >= 6) c = 0;
  return static_cast<short>(c);
}

int UpdateConfirmDialog() {
  // The cursor moves only while the latch is 1. Every decision clears the latch, and it is set
  // again only after the move below, so movement resumes one frame after right and up are both
  // released.
  if (g_menu_input_latch == 1) g_confirm_cursor = MoveMenuCursor(g_confirm_cursor, 2);
  int row = g_confirm_cursor;
  // Right and up released arm the dialog (down takes no part).
  if (GetPadEntryHold(BUTTON_RIGHT) == 0 && GetPadEntryHold(BUTTON_UP) == 0) g_menu_input_latch = 1;
  // Cancel is tested before OK, so a frame with both pressed returns -2.
  if (GetKeyHold(KEY_ESCAPE) == 1 || GetFunctionButtonHold(CONTROL_JUMP) == 1) {
    g_menu_input_latch = 0;
    g_quit_confirm_open = 0;
    RequestSound(SE_CANCEL);
    return -2;
  }
  if (OkPressed()) {
    g_menu_input_latch = 0;
    g_quit_confirm_open = 0;
    // YES plays the OK sound and NO plays the cancel sound; the chosen row is returned in both
    // cases.
    RequestSound(row == 0 ? SE_OK : SE_CANCEL);
    return row;
  }
  return -1;
}

int RunTitleScreen() {
  g_restart_graphics = 0;
  g_reopen_config = 0;
  g_fade_alpha = 0;
  for (int frame = 0;; ++frame) {
    PollInput(1);
    g_screenshot_blocked = 0;
    DrawCentredText(200, "GLIMSPARK");
    DrawCentredText(280, "PRESS ENTER TO START (NORMAL)");
    DrawCentredText(300, "ESC TO QUIT");
    PlayRequestedSounds();
    int result = EndFrame();
    // Any Escape hold count quits here, not only a fresh press.
    if (result == 0 || g_restart_graphics == 1 || GetKeyHold(KEY_ESCAPE) != 0) {
      g_stage_code = 0;
      return 0;
    }
    // OK is ignored on frames 0 and 1. It then starts a normal game at stage 1 with no current
    // save slot.
    if (frame >= 2 && OkPressed()) {
      g_difficulty = DIFFICULTY_NORMAL;
      g_stage_code = 1;
      g_keep_checkpoint = 0;
      g_previous_stage_code = 0;
      g_current_save_slot = -1;
      g_frame_count = 0;
      return 1;
    }
  }
}

int RunLoadScreen(int* nothing_loaded) {
  // No save slots yet: nothing is ever loaded.
  if (nothing_loaded) *nothing_loaded = 1;
  return 1;
}

void UpdateSaveTerminalPart(EnemyPart* part) {
  // Moves a part from state 1 to state 2 and does nothing else.
  if (part && part->state == 1) part->state = 2;
}
