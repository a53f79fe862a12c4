// Screenshots: the counter kept in "Option/savess.dat" and the picture taken
// on a fresh SCREEN SHOT press.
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
  SaveDrawScreen(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, path, IMAGE_FILE_BMP, 80, 1, -1);
}
