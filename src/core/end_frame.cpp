/*
 * Shows the finished 896x504 picture and sets up the next one. When a frame was prepared, it is
 * stretched into the back buffer with bilinear sampling. Then the back buffer is flipped and the
 * loop is paced. Finally g_draw_screen is selected again, blacked, and g_frame_pending is set, so
 * the next EndFrame knows there is a picture to show.
 */
#include "core/end_frame.h"

#include "core/globals.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "player/player.h"

// Letterboxes the 16:9 picture: in 1024x768 it is 1024x576, so (768 - 576) / 2 = 96 rows stay
// empty above and below.
PictureRect GetPictureRect(int screen_mode) {
  switch (screen_mode) {
    case SCREEN_MODE_640X480: return {0, 60, 640, 420};
    case SCREEN_MODE_1024X768: return {0, 96, 1024, 672};
    case SCREEN_MODE_1280X800: return {0, 40, 1280, 760};
    default: return {0, 0, 1280, 720};
  }
}

void GetScreenModeSize(int screen_mode, int* width, int* height) {
  switch (screen_mode) {
    case SCREEN_MODE_640X480: *width = 640; *height = 480; break;
    case SCREEN_MODE_1024X768: *width = 1024; *height = 768; break;
    case SCREEN_MODE_1280X800: *width = 1280; *height = 800; break;
    default: *width = 1280; *height = 720; break;
  }
}

void PresentFrame() {
  PictureRect r = GetPictureRect(g_settings.screen_mode);
  DrawImageStretched(r.x1, r.y1, r.x2, r.y2, g_draw_screen, 1);
}

int EndFrame() {
  // A pending graphics restart skips presenting, flipping and pacing entirely.
  if (g_restart_graphics == 1) return 0;
  if (g_frame_pending == 1) {
    TakeScreenshotOnButton();
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
    g_frame_pending = 0;
    SetSamplingMode(SAMPLING_BILINEAR);
    PresentFrame();
    SetSamplingMode(SAMPLING_NEAREST);
  }

  ++g_fps_frames;
  int now = GetMilliseconds(0);
  long long since = static_cast<long long>(now) - g_fps_sample_ms;
  // Checking both signs also restarts the sample if the clock moves backwards.
  if (since > 1000 || since < -1000) {
    g_fps_sample_ms = now;
    g_fps = g_fps_frames;
    g_fps_frames = 0;
  }

  int result = 1;
  if (PumpWindowMessages() == -1) {
    // Keeps a running stage exit from counting on in this last frame.
    g_player.death_counter = 1;
    result = 0;
  }

  PresentBackBuffer();
  SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);
  g_frame_pending = 0;
  ClearDrawTarget();

  // At least g_frame_ms since the previous frame ended, on the 31-bit clock
  // (the wait sleeps most of it and spins only the last moment).
  WaitSince(g_last_frame_ms, g_frame_ms);
  g_last_frame_ms = GetMilliseconds(0);

  SelectDrawTarget(g_draw_screen);
  // Blacks only the 896-wide, full-height picture area that the next frame draws into.
  DrawRect(0, 0, VIEW_WIDTH, SCREEN_HEIGHT, PackColor(0, 0, 0), 1);
  g_frame_pending = 1;
  return result;
}
