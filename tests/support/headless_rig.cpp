/*
 * Gets a headless run ready: it starts the platform, makes the draw picture and optionally the
 * copy picture only when missing, and resets settings to zero with the default controls.
 */
#include "support/headless_rig.h"

#include <cstring>

#include "core/globals.h"
#include "frontend/options.h"
#include "platform/kit.h"

void StartHeadlessScreens(bool copy_screen) {
  InitPlatform();
  // A picture already made is kept, so repeated calls make no second one.
  if (g_draw_screen == 0) g_draw_screen = CreateDrawTargetImage(VIEW_WIDTH, SCREEN_HEIGHT, 0);
  if (copy_screen && g_copy_screen == 0) g_copy_screen = CreateDrawTargetImage(VIEW_WIDTH, SCREEN_HEIGHT, 0);
}

void SetDefaultControls() {
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    g_settings.key_code[f] = kDefaultKeyCode[f];
    g_settings.pad_button[f] = kDefaultPadButton[f];
  }
}

void ResetSettings() {
  memset(&g_settings, 0, sizeof g_settings);
  SetDefaultControls();
}
