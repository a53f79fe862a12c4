/*
 * Runs the game's top-level loops. RunGameLoopPass resets loop state, frees leftover tile, sky,
 * area and stage assets, starts a new game, shows the splash and the title, then hands over to
 * RunStageLoop. RunStageLoop loads each stage and respawns the player, and it may show an area
 * title card. It then calls RunFrame until g_stage_loop_done is set, and picks what follows from
 * g_leave_reason. RunFrame polls input and handles the pause key. It then runs either a running
 * frame (stage update, HUD, exit timer) or a frozen frame (pause screen or message typewriter).
 * The loops talk only through globals such as g_stage_code, g_stage_loop_done, g_keep_running and
 * g_stage_exit_timer.
 */
#include "core/main_loops.h"

#include <cstdio>

#include "core/end_frame.h"
#include "core/globals.h"
#include "core/input.h"
#include "core/images.h"
#include "player/status_bar.h"
#include "player/pause.h"
#include "core/sound.h"
#include "core/text.h"
#include "core/stage_frame.h"
#include "core/trace.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "player/player.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/stage_map.h"

// Set to 1 when LoadStage returns 0; nothing here resets it.
int g_map_load_failed = 0;

namespace {

void Report(const char* step) {
  // The hook is optional; this path always passes -1 for both numbers.
  if (g_stage_step_hook) g_stage_step_hook(step, -1, -1);
}

// Clamps at zero instead of crossing it: 20 becomes 12, -5 becomes 0.
int MoveToward0By8(int v) {
  if (v > 0) return v > 8 ? v - 8 : 0;
  if (v < 0) return v < -8 ? v + 8 : 0;
  return 0;
}

// The pause key: PAUSE, Escape, or INVENTORY (or a shop request) while the
// input is the player's. Not in the ending room and not under a message.
void HandlePauseKey() {
  if (g_stage_code == STAGE_ENDING_ROOM || g_message.active != 0) return;
  int inventory = GetFunctionButtonHold(CONTROL_INVENTORY);
  bool toggle = ((inventory == 1 || g_open_shop_request == 1) && g_input_mode == INPUT_MODE_PAD) ||
                GetFunctionButtonHold(CONTROL_PAUSE) == 1 || GetKeyHold(KEY_ESCAPE) == 1;
  if (!toggle) return;
  char was = g_paused;
  // The toggle is forced back to closed while the exit count is at 160 or more, or the fade is at
  // 128 or more. Only a real closed-to-open change runs the setup below.
  g_paused = g_paused != 1 ? 1 : 0;
  if (g_stage_exit_timer >= 160 || g_fade_alpha >= 128) g_paused = 0;
  if (!(was != 1 && g_paused == 1)) return;
  Report("pause_open");
  // The pause has just opened. A QUIT confirmation left open by the last
  // pause stays open.
  StopAllSoundEffects();
  g_equipment_column = g_player.selected_weapon;
  g_pause_cursor = 0;
  // An inventory press opens the equipment page. A pending shop request overrides that with the
  // shop page, cursor 8 and a 32-frame input delay.
  g_pause_screen = inventory == 1 ? PAUSE_EQUIPMENT : PAUSE_MENU;
  if (g_open_shop_request == 1) {
    g_pause_screen = PAUSE_SHOP_EVENT;
    g_pause_cursor = 8;
    g_shop_input_delay = 32;
  } else {
    g_shop_input_delay = 0;
  }
  g_open_shop_request = 0;
  g_pause_tick = 0;
  g_menu_armed = 0;
}

// The reset key held any number of frames leaves for the title; a closed
// window (result 0) ends the program. True when the reset key was taken.
bool HandleResetKeyAndClose(int result) {
  // Any nonzero hold counts here, not just the first frame of the press.
  if (GetFunctionKeyHold(CONTROL_RESET) != 0) {
    g_stage_loop_done = 1;
    g_stage_code = 0;
    if (result == 0) g_keep_running = 0;
    return true;
  }
  if (result == 0) {
    g_keep_running = 0;
    g_stage_loop_done = 1;
    g_stage_code = 0;
  }
  return false;
}

void RunRunningFrame() {
  // The modulo keeps the counter below 0x0FFFFFFF.
  g_frame_count = (g_frame_count + 1) % 0x0FFFFFFF;
  for (int i = 0; i < 6; ++i) {
    if (g_player.weapon_ready_frames[i] > 0) --g_player.weapon_ready_frames[i];
    g_player.ammo_flash[i] = static_cast<short>(MoveToward0By8(g_player.ammo_flash[i]));
  }
  g_player.hp_flash = static_cast<short>(MoveToward0By8(g_player.hp_flash));
  if (g_progress.play_time_frames < 0x0FFFFFFFu) ++g_progress.play_time_frames;
  // Firing is re-enabled only on a frame where the shot button is released.
  if (g_fire_enabled == 0 && GetFunctionButtonHold(CONTROL_SHOT) == 0) g_fire_enabled = 1;
  SetPlayViewClip();
  // Past 160 the stage is neither updated nor shaken; only the borders, the HUD's black screen and
  // sounds run.
  if (g_stage_exit_timer <= 160) {
    UpdateScreenShake();
    RunStageFrame();
  }
  DrawShakeBorders();
  DrawHud();
  PlayRequestedSounds();
  int result = EndFrame();

  // The stage exit counts while the player lives; a death holds it at 0.
  if (g_stage_exit == 1 && g_player.death_counter == 0) {
    ++g_stage_exit_timer;
    if (g_stage_exit_timer == 160) {
      Report("stop_sounds");
      StopAllSoundEffects();
      if (g_stage_code == 13 && g_settings.music_volume != 0) {
        Report("stop_music");
        StopMusic();
      }
    }
  } else if (g_stage_exit_timer >= 0) {
    g_stage_exit_timer = 0;
  }

  bool reset = HandleResetKeyAndClose(result);

  // 80 black frames after the count passed 160 (the status bar lifts it to
  // 9920), the next room loads. The reset key wins over a finishing exit.
  if (g_stage_exit_timer > 9999 && !reset && g_keep_running == 1) {
    g_stage_loop_done = 1;
    g_previous_stage_code = g_stage_code;
    // With no next code set, the stage code advances by one, for example 104 becomes 105.
    g_stage_code = g_next_stage_code > 0 ? g_next_stage_code : static_cast<short>(g_stage_code + 1);
    if (g_stage_code == STAGE_GAME_COMPLETE) {
      g_stage_code = 0;
      g_leave_reason = LEAVE_GAME_COMPLETE;
    }
  }
}

void RunFrozenFrame() {
  // The pause tick cycles through 0 to 11, one step per frozen frame.
  g_pause_tick = static_cast<short>((g_pause_tick + 1) % 12);
  RedrawFrozenStage();
  // An open message takes precedence, so the pause screen steps only when no message is active.
  if (g_paused == 1 && g_message.active == 0) {
    Report("pause_step");
    RunPauseScreenStep();
  } else if (g_message.active != 0) {
    Report("typewriter");
    StepMessageTypewriter();
  }
  PlayRequestedSounds();
  int result = EndFrame();
  HandleResetKeyAndClose(result);
}

void ReportMapFailure() {
  char path[128];
  RoomMapPath(g_stage_code, g_difficulty, path, sizeof path);
  fprintf(stderr, "glimspark: cannot read the map files of stage %d (room map %s)\n", g_stage_code,
          path);
}

}  // namespace

void RunFrame() {
  PollInput(1);
  HandlePauseKey();
  // Advances even while paused, wrapping at 1024 after 32 frames.
  g_blink_phase = static_cast<short>((g_blink_phase + 32) % 1024);
  if (g_paused == 0 && g_message.active == 0) RunRunningFrame();
  else RunFrozenFrame();
  TraceStageFrame();
}

void ShowAreaTitleCard(int area) {
  Report("area_card");
  StopAllSoundEffects();
  if (area < 1 || area > 6) area = 1;
  // The card polls no input: the reset key and Escape count as the room's
  // last poll left them, and a key pressed while the card shows reaches the
  // new room's first frame as just pressed.
  for (int i = 0; i < 96; ++i) {
    DrawLargeText(0, g_area_names[area - 1][0], 1, 252);
    DrawLargeText(0, g_area_names[area - 1][1], 1, 282);
    PlayRequestedSounds();
    int result = EndFrame();
    if (GetFunctionKeyHold(CONTROL_RESET) != 0 || GetKeyHold(KEY_ESCAPE) != 0 || result == 0) {
      g_stage_code = 0;
      return;
    }
  }
}

void RunStageLoop() {
  while (g_stage_code > 0) {
    g_stage_loop_done = 0;
    if (g_keep_running == 0) break;
    if (g_stage_step_hook) g_stage_step_hook("stage_load", g_reuse_stage_assets, g_keep_checkpoint);
    if (LoadStage() == 0) {
      ReportMapFailure();
      g_map_load_failed = 1;
      g_keep_running = 0;
      break;
    }
    g_player.anim_timer = 0;
    RespawnAtCheckpoint();
    short entered = g_stage_code;

    // The previous stage's area is code / 100 + 1: previous 120 gives area 2, so the card shows if
    // g_area is 3. Right after the title the previous code is 0, so no card shows.
    if (g_previous_stage_code > 0 && g_previous_stage_code / 100 + 1 != g_area) {
      ShowAreaTitleCard(g_area);
    }
    // The area card sets the code to 0 when it is cut short, which skips the room's frames.
    if (g_stage_code != 0) {
      while (g_stage_loop_done == 0) RunFrame();
    }

    SetDrawClip(0, 0, VIEW_WIDTH, SCREEN_HEIGHT);
    g_frame_ms = 17;
    // A death while the program runs becomes a checkpoint restore.
    if (g_leave_reason == LEAVE_DEATH && g_keep_running == 1) g_leave_reason = LEAVE_RESTORE_CHECKPOINT;
    if (g_leave_reason == LEAVE_GAME_COMPLETE && g_keep_running == 1) g_keep_running = RunGameEndScreen() != 0 ? 1 : 0;
    if (g_keep_running == 0 || g_stage_code == 0) {
      g_stage_code = 0;
    } else if (g_leave_reason == LEAVE_RESTORE_CHECKPOINT || g_leave_reason == LEAVE_LOADED_SAVE) {
      if (g_leave_reason == LEAVE_RESTORE_CHECKPOINT) RestoreCheckpoint();
      g_keep_checkpoint = 1;
      // Stage assets are kept only when the loop ended in the same stage it entered.
      g_reuse_stage_assets = g_stage_code == entered ? 1 : 0;
      g_previous_stage_code = 0;
      g_leave_reason = LEAVE_NONE;
    }
    // Stage images and sounds are freed only when the next load will not reuse them.
    if (g_reuse_stage_assets == 0 && g_stage_assets_loaded == 1) {
      FreeStageImages();
      FreeStageSounds();
      g_stage_assets_loaded = 0;
    }
  }
}

// Unlike FreeTileSheets, this also forgets sky_key, so the next room must load its sky again.
void FreeSkyPicture() {
  DeleteHandle(g_images.sky, 0);
  g_images.sky = 0;
  g_images.sky_key = -1;
}

void ResetGameLoopState() {
  g_equipment_column = 0;
  g_pause_cursor = 0;
  g_fade_alpha = 0;
  g_pause_screen = PAUSE_MENU;
  g_pause_tick = 0;
  g_confirm_cursor = 1;
  g_frame_count = 0;
  g_paused = 0;
  g_open_shop_request = 0;
  g_confirm_dialog_open = 0;
  g_area_map_scroll = 0;
  g_blink_phase = 0;
  g_frame_ms = 17;
  g_previous_stage_code = 0;
  g_next_stage_code = 0;
  SetDrawClip(0, 0, VIEW_WIDTH, SCREEN_HEIGHT);
}

// Everything a previous pass loaded is released before StartNewGame. The logo splash is skipped
// when graphics are being restarted.
void RunGameLoopPass() {
  ResetGameLoopState();
  FreeTileSheets();
  FreeSkyPicture();
  FreeAreaImages();
  if (g_stage_assets_loaded) {
    FreeStageImages();
    FreeStageSounds();
    g_stage_assets_loaded = 0;
  }
  StartNewGame();
  if (g_settings.music_volume != 0) StopMusic();
  if (g_restart_graphics == 0) {
    g_keep_running = RunLogoSplash() != 0 ? 1 : 0;
    if (g_keep_running == 0) return;
  }
  g_keep_running = RunTitleScreen() != 0 ? 1 : 0;
  if (g_keep_running == 0) return;
  // Every stage loop starts from the fixed seed 1.
  GameSrand(1);
  RunStageLoop();
  StorePlayTimeInSave();
  g_stage_loop_done = 0;
  StopAllSoundEffects();
  g_frame_ms = 17;
}
