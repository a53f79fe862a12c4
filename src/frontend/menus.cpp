// Small pieces that the menus share: the logo splash, the menu input checks,
// the up/down and left/right menu cursors, the YES/NO dialog's input and the
// help texts of the equipment and pause screens.
#include <cstdio>
#include <cstring>

#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"

char g_inventory_help[20][4][87];
char g_pause_help[2][4][87];

bool MenuOkPressed() {
  return GetFunctionButtonHold(CONTROL_SHOT) == 1 || GetKeyHold(KEY_RETURN) == 1;
}

bool MenuCancelPressed() { return GetFunctionButtonHold(CONTROL_JUMP) == 1; }

bool MenuEscapePressed() { return GetKeyHold(KEY_ESCAPE) == 1; }

bool MenuEscapeHeld() { return GetKeyHold(KEY_ESCAPE) > 0; }

bool MenuResetPressed() { return GetFunctionKeyHold(CONTROL_RESET) == 1; }

bool RepeatPress(int counter) { return counter == 1 || counter > 16; }

int RunLogoSplash() {
  g_frame_count = 0;
  g_fade_alpha = 0;
  int logo = LoadImageFile("data/demo/logo.bmp", 0);
  int result = 1;
  for (;;) {
    int f = g_frame_count;
    PollInput(1);
    if (f < 128 && (MenuEscapePressed() || MenuOkPressed())) f = g_frame_count = 128;
    int cover = 0;
    if (f < 32) {
      cover = (32 - f) * 8;
      if (cover > 255) cover = 255;
    } else if (f > 128) {
      cover = f * 8 - 1024;
      if (cover >= 255) break;  // faded out: nothing drawn this frame
    }
    // A missing logo draws nothing; the splash still runs its frames.
    if (logo > 0) DrawImageRotated(448, 252, 1.0, 0.0, logo, 1, 0);
    SelectBlendMode(BLEND_MODE_ALPHA, cover);
    DrawRect(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, PackColor(0, 0, 0), 1);
    SelectBlendMode(BLEND_MODE_NONE, 0);
    PlayRequestedSounds();
    result = EndFrame();
    if (result == 0) break;
    g_frame_count = (f + 1) % 0x0FFFFFFF;
  }
  if (logo > 0) DeleteHandle(logo, 0);
  g_fade_alpha = 255;  // the title fades in from black
  return result;
}

namespace {

short StepCursor(int cursor, int count, int back_function, int forward_function) {
  int c = cursor;
  if (RepeatPress(GetFunctionButtonHold(back_function))) {
    --c;
    RequestSound(SE_CURSOR);
  } else if (RepeatPress(GetFunctionButtonHold(forward_function))) {
    ++c;
    RequestSound(SE_CURSOR);
  }
  if (c < 0) c = count - 1;
  if (c >= count) c = 0;
  return static_cast<short>(c);
}

}  // namespace

short MoveMenuCursor(short cursor, short count) {
  return StepCursor(cursor, count, CONTROL_UP, CONTROL_DOWN);
}

short MoveEquipmentColumnCursor() {
  return StepCursor(g_equipment_column > 5 ? 5 : g_equipment_column, 6, CONTROL_LEFT, CONTROL_RIGHT);
}

int UpdateConfirmDialog() {
  if (g_menu_armed == 1) g_confirm_cursor = MoveMenuCursor(g_confirm_cursor, 2);
  int row = g_confirm_cursor;
  // Right and up released arm the dialog (down takes no part).
  if (GetPadEntryHold(BUTTON_RIGHT) == 0 && GetPadEntryHold(BUTTON_UP) == 0) g_menu_armed = 1;
  if (MenuEscapePressed() || MenuCancelPressed()) {
    g_menu_armed = 0;
    g_confirm_dialog_open = 0;
    RequestSound(SE_CANCEL);
    return -2;
  }
  if (MenuOkPressed()) {
    g_menu_armed = 0;
    g_confirm_dialog_open = 0;
    RequestSound(row == 0 ? SE_OK : SE_CANCEL);
    return row;
  }
  return -1;
}

namespace {

// Groups of a heading line (not kept) and 4 text lines, at most max_lines
// lines in all, into texts[entries][4][87]; stops at the end of the file.
void ReadHelpTexts(const char* path, char (*texts)[4][87], int entries, int max_lines) {
  int handle = OpenLineReader(path, 0);
  if (handle == 0) return;
  char scratch[87];
  for (int line = 0; line < max_lines; ++line) {
    int entry = line / 5;
    int row = line % 5 - 1;
    char* buffer = (row >= 0 && entry < entries) ? texts[entry][row] : scratch;
    if (ReadNextLine(buffer, 87, handle) == -1) {
      buffer[0] = '\0';
      break;
    }
  }
  CloseLineReader(handle);
}

}  // namespace

void LoadMenuTexts() {
  memset(g_inventory_help, 0, sizeof g_inventory_help);
  memset(g_pause_help, 0, sizeof g_pause_help);
  const char* folder = g_settings.japanese == 1 ? "data/txt/jp/" : "data/txt/en/";
  char path[64];
  snprintf(path, sizeof path, "%sinventory.txt", folder);
  ReadHelpTexts(path, g_inventory_help, 20, 100);
  snprintf(path, sizeof path, "%sPauseMenu.txt", folder);
  ReadHelpTexts(path, g_pause_help, 2, 10);
}
