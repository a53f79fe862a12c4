// The least status-bar step until the status bar and pause screens land:
// the black screen that ends a stage exit, and the black fade.
#include "core/globals.h"
#include "core/pending.h"
#include "platform/kit.h"

void DrawHud() {
  SetDrawClip(0, 0, SCREEN_W, SCREEN_H);
  if (g_stage_exit_timer > 160) {
    DrawRect(0, 0, SCREEN_W, SCREEN_H, PackColor(0, 0, 0), 1);
    if (g_stage_exit_timer < 9920) g_stage_exit_timer = 9920;
    return;
  }
  if (g_fade_alpha > 0) {
    SelectBlendMode(BLEND_MODE_ALPHA, g_fade_alpha);
    DrawRect(0, 0, SCREEN_W, SCREEN_H, PackColor(0, 0, 0), 1);
    SelectBlendMode(BLEND_MODE_NONE, 0);
  }
}
