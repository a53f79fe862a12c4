/*
 * Drives the player headless. Start builds the room, the settings, the camera and a new game, and
 * then places the player. Frame feeds the held functions into the pad counters ahead of each
 * update, so Start has to run first.
 */
#include "support/player_rig.h"

#include <cstring>

#include "core/globals.h"
#include "core/input.h"
#include "frontend/options.h"
#include "player/player.h"
#include "player/player_control.h"
#include "player/weapons.h"
#include "support/map_fixture.h"
#include "world/angle.h"
#include "world/camera.h"
#include "world/pools.h"
#include "world/progress.h"

void PlayerRig::Start(const std::vector<std::string>& rows, double x, double y, bool face_right) {
  BuildTrigTables();
  BuildMap(rows);
  memset(&g_settings, 0, sizeof g_settings);  // sound effects off
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    g_settings.key_code[f] = kDefaultKeyCode[f];
    g_settings.pad_button[f] = kDefaultPadButton[f];
  }
  ClearInputState();
  for (bool& h : held_) h = false;
  g_input_mode = INPUT_MODE_PAD;
  g_camera = Camera{};
  g_camera.limit_left = 0;
  // The limits follow the room: 30 columns give a right limit of 960 and 14 rows a bottom limit of
  // 448. The width comes from the first row only.
  g_camera.limit_right = rows.empty() ? 896 : (double)rows[0].size() * 32;
  g_camera.limit_top = 0;
  g_camera.limit_bottom = (double)rows.size() * 32;
  g_camera.look_ahead_x = 512;
  g_camera.look_ahead_y = 192;
  StartNewGame();
  ResetWorld();
  g_fade_alpha = 0;
  g_fire_enabled = 1;
  g_frame_count = 0;
  g_stage_exit = 0;
  g_stage_exit_timer = 0;
  g_exit_direction = -1;
  g_danger_level = 0;
  // The position is written after ResetPlayer, and the muzzle is then worked out from it.
  ResetPlayer(face_right ? 0 : 512);
  g_player.x = x;
  g_player.y = y;
  UpdateMuzzle();
  SetMuzzleForWeapon();
}

void PlayerRig::Hold(int function, bool held) { held_[function] = held; }

void PlayerRig::Frame() {
  for (int f = 0; f <= CONTROL_WEAPON_NEXT; ++f) {
    int& c = g_input.button_hold[g_settings.pad_button[f]];
    // A held function counts up by one each frame and stops at HOLD_MAX. Releasing it drops the
    // count to 0 at once.
    c = held_[f] ? (c < HOLD_MAX ? c + 1 : c) : 0;
  }
  UpdatePlayer();
  for (int g = 0; g < 3; ++g) UpdatePlayerShotGroup(g);
  // The count wraps back to 0 at 0x0FFFFFFF.
  g_frame_count = (g_frame_count + 1) % 0x0FFFFFFF;
}

void PlayerRig::Frames(int n) {
  for (int i = 0; i < n; ++i) Frame();
}

std::vector<std::string> FlatRoomRows(int width) {
  std::vector<std::string> rows(14, std::string(width, '.'));
  for (int r = 8; r < 14; ++r) rows[r] = std::string(width, '#');
  return rows;
}
