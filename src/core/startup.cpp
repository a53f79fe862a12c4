// Start-up, the outer loop (one pass per graphics set-up) and shutdown.
#include "core/startup.h"

#include <cstdio>
#include <cstring>

#include "core/balance.h"
#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/main_loops.h"
#include "core/images.h"
#include "core/sound.h"
#include "core/trace.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "world/angle.h"

namespace {

// Each of the up to three lines per area is at most 64 bytes. A missing file leaves that area's
// names zeroed, and a short file stops at the first failed read.
void ReadAreaNames() {
  memset(g_area_names, 0, sizeof g_area_names);
  for (int n = 1; n <= 6; ++n) {
    char path[64];
    // %02d gives area01 through area06.
    snprintf(path, sizeof path, "data/txt/area%02d.txt", n);
    int handle = OpenLineReader(path, 0);
    if (handle == 0) continue;
    for (int line = 0; line < 3; ++line) {
      if (ReadNextLine(g_area_names[n - 1][line], 64, handle) == -1) break;
    }
    CloseLineReader(handle);
  }
}

// Undoes one outer pass: deletes the two draw targets, saves options and the screenshot number,
// and frees images. Stage images and sounds are freed only if their flag is set, and all sounds
// last.
void CleanUpOuterPass() {
  DeleteHandle(g_draw_screen, 0);
  DeleteHandle(g_copy_screen, 0);
  g_draw_screen = 0;
  g_copy_screen = 0;
  FreeTileSheets();
  FreeSkyPicture();
  SaveOptions();
  SaveScreenshotNumber();
  FreeCommonImages();
  FreeStandardImages();
  FreeTileSheets();
  FreeSkyPicture();
  FreeAreaImages();
  if (g_stage_assets_loaded == 1) {
    FreeStageImages();
    FreeStageSounds();
    g_stage_assets_loaded = 0;
  }
  FreeAllSounds();
}

}  // namespace

// Runs at the start of every outer pass. Its two draw targets are deleted again in
// CleanUpOuterPass.
void InitGlobals() {
  BuildTrigTables();
  // kRight pads each name to six characters for right-aligned labels; index 4 is an empty label.
  static const char* const kRight[5] = {"  EASY", "NORMAL", "  HARD", "INSANE", ""};
  static const char* const kLeft[5] = {"EASY", "NORMAL", "HARD", "INSANE", ""};
  for (int i = 0; i < 5; ++i) {
    snprintf(g_difficulty_labels[i], sizeof g_difficulty_labels[i], "%s", kRight[i]);
    snprintf(g_difficulty_names[i], sizeof g_difficulty_names[i], "%s", kLeft[i]);
  }
  // 1 is the NORMAL entry of the tables above.
  g_difficulty = 1;
  g_current_save_slot = -1;
  g_stage_code = 0;
  g_fps = 0;
  g_fps_frames = 0;
  g_fps_sample_ms = 0;
  g_last_frame_ms = 0;
  g_draw_screen = CreateDrawTargetImage(VIEW_WIDTH, SCREEN_HEIGHT, 0);
  g_copy_screen = CreateDrawTargetImage(VIEW_WIDTH, SCREEN_HEIGHT, 0);
  g_frame_pending = 0;
  g_stage_assets_loaded = 0;
  g_images.tile_set_area = -1;
  g_images.sky_key = -1;
  g_stage_images_loaded = 0;
  g_reuse_stage_assets = 0;
  g_keep_checkpoint = 0;
  g_screenshot_blocked = 0;
  for (int i = 0; i < SOUND_ID_COUNT; ++i) g_sounds.effects[i] = 0;
  g_sounds.music_slot = -1;
  g_sounds.music_set = -1;
  for (int i = 0; i < 3; ++i) g_sounds.music[i] = 0;
  ReadAreaNames();
  memset(g_input.key_hold, 0, sizeof g_input.key_hold);
}

// Each pass of the outer loop sets up graphics, runs game loop passes while g_keep_running is 1,
// then cleans up. Returns -1 if the kit fails to start, 1 if a map failed to load, and 0
// otherwise.
int GameMain() {
  g_restart_graphics = 0;
  g_display_cursor_keep = 0;
  g_reopen_config = 0;
  g_keep_running = 1;
  g_map_load_failed = 0;

  LoadOptions();
  ChangeWindowMode(g_settings.windowed);
  SetLogFileEnabled(0);
  // Returning here comes before TraceOpen, so there is no trace to close.
  if (InitPlatform() == -1) return -1;
  SetWindowCaption("GLIMSPARK");
  TraceOpen();

  for (bool first = true;; first = false) {
    // The first pass already loaded options before InitPlatform, so only later passes reload them.
    if (!first) {
      LoadOptions();
      ChangeWindowMode(g_settings.windowed);
      SetLogFileEnabled(0);
    }
    int width, height;
    GetScreenModeSize(g_settings.screen_mode, &width, &height);
    SetScreenMode(width, height, 32, 60);
    InitGlobals();
    SetImageColorKey(255, 0, 255);
    SetDefaultFontSize(16);
    SetDefaultFontWeight(3);
    SetDefaultFontRendering(FONT_RENDER_ANTIALIASED);
    LoadScreenshotNumber();
    LoadBalance();
    LoadResults();
    LoadCommonSounds();
    // Starts every effect with no pending request and no repeat guard.
    for (int i = 0; i < SOUND_ID_COUNT; ++i) {
      g_sounds.cooldowns[i] = 0;
      g_sounds.requests[i] = 0;
    }
    LoadCommonImages();
    LoadStandardImages();
    SetCursorVisible(0);
    SelectDrawTarget(DRAW_TARGET_BACK_BUFFER);

    while (g_keep_running == 1) RunGameLoopPass();

    CleanUpOuterPass();
    // A restart marks g_restart_graphics 2 and repeats the pass with options reloaded. Any other
    // value ends the program.
    if (g_restart_graphics == 1) {
      g_restart_graphics = 2;
      g_keep_running = 1;
      continue;
    }
    break;
  }
  TraceClose();
  ShutdownPlatform();
  return g_map_load_failed ? 1 : 0;
}
