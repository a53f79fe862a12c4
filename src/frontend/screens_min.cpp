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

char g_inventory_help[20][4][87];
char g_pause_help[2][4][87];

void LoadScreenshotNumber() {
  NumberReader reader;
  if (!OpenNumberReader(&reader, "Option/savess.dat")) return;
  ReadNumberField(&reader, &g_settings.screenshot_number);
}

void SaveScreenshotNumber() {
  NumberWriter writer;
  WriteNumberField(&writer, g_settings.screenshot_number);
  CommitNumberFile(&writer, "Option/savess.dat");
}

void LoadResults() {}

void TakeScreenshotOnButton() {
  if (g_screenshot_blocked == 1) return;
  if (GetFunctionButtonHold(CONTROL_SCREENSHOT) != 1) return;
  if (g_settings.screenshot_number < 0) return;
  char path[64];
  snprintf(path, sizeof path, "ScreenShots/SS%04d.bmp", g_settings.screenshot_number);
  // The number is counted before the write: a failed write burns it.
  if (g_settings.screenshot_number < INT_MAX) ++g_settings.screenshot_number;
  SelectDrawTarget(g_copy_screen);
  DrawImage(0, 0, g_draw_screen, 0);
  SaveDrawScreen(0, 0, SCREEN_W, SCREEN_H, path, IMAGE_FILE_BMP, 80, 1, -1);
}

void StorePlayTimeInSave() {
  // The save files are written by the save screens; until they exist there is
  // never a current slot to update.
  if (g_current_save_slot < 0) return;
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
  ReadHelpTexts(path, g_inventory_help, 20, 100);
  snprintf(path, sizeof path, "%sPauseMenu.txt", folder);
  ReadHelpTexts(path, g_pause_help, 2, 10);
}

namespace {

bool OkPressed() {
  return GetFunctionButtonHold(CONTROL_SHOT) == 1 || GetKeyHold(KEY_RETURN) == 1;
}

void DrawCentredText(int y, const char* text) {
  int width = static_cast<int>(strlen(text)) * 8;
  DrawFontText((SCREEN_W - width) / 2, y, PackColor(255, 255, 255), text);
}

}  // namespace

int RunLogoSplash() {
  int result = 1;
  for (int frame = 0; frame < 90; ++frame) {
    PollInput(1);
    DrawCentredText(244, "GLIMSPARK");
    PlayRequestedSounds();
    result = EndFrame();
    if (result == 0) return 0;
    if (frame >= 2 && (GetKeyHold(KEY_ESCAPE) == 1 || OkPressed())) break;
  }
  g_fade_alpha = 255;
  return result;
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
    if (result == 0 || g_restart_graphics == 1 || GetKeyHold(KEY_ESCAPE) != 0) {
      g_stage_code = 0;
      return 0;
    }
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

int RunGameEndScreen() {
  StopAllSoundEffects();
  g_current_save_slot = -1;
  int result = 1;
  for (int frame = 0; frame < 1000; ++frame) {
    PollInput(1);
    DrawCentredText(244, "GAME END");
    PlayRequestedSounds();
    result = EndFrame();
    if (result == 0 || GetFunctionKeyHold(CONTROL_RESET) != 0 || GetKeyHold(KEY_ESCAPE) != 0) {
      g_stage_code = 0;
      return result;
    }
    if (frame >= 16 && OkPressed()) break;
  }
  return result;
}

void UpdateSaveTerminalPart(EnemyPart* part) {
  if (part && part->state == 1) part->state = 2;
}
