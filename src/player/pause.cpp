// Pause screens. The load screen runs its own frame loop from inside the
// menu step (a nested call).
#include "player/pause.h"

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "player/player.h"
#include "player/status_bar.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

int Pressed(int function) { return GetButtonHold(g_settings.pad_button[function]) == 1; }
int Held(int function) { return GetButtonHold(g_settings.pad_button[function]) > 0; }
int OkPressed() { return Pressed(CONTROL_SHOT) || g_input.key_hold[28] == 1; }

void Veil() {
  SelectBlendMode(BLEND_MODE_ALPHA, 192);
  DrawRect(0, 0, SCREEN_W, SCREEN_H, PackColor(0, 0, 0), 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
}

void ClosePause() { g_paused = 0; }

void MenuStep() {
  if (!g_quit_confirm_open) {
    if (g_menu_input_latch) g_pause_cursor = MoveMenuCursor(g_pause_cursor, 2);
    if (!Held(CONTROL_UP) && !Held(CONTROL_DOWN)) g_menu_input_latch = 1;
    if (OkPressed()) {
      if (g_pause_cursor == 0) {
        int nothing_loaded = 1;
        g_keep_running = (char)RunLoadScreen(&nothing_loaded);
        if (g_keep_running == 1 && !nothing_loaded) {
          ClosePause();
          g_leave_stage = 1;
          g_leave_reason = LEAVE_LOADED_SAVE;
        }
      } else {
        g_quit_confirm_open = 1;
        g_confirm_cursor = 1;
        g_menu_input_latch = 0;
      }
    }
  } else {
    const int r = UpdateConfirmDialog();
    if (r == 0) {
      ClosePause();
      g_leave_stage = 1;
      g_leave_reason = LEAVE_NONE;
      g_stage_code = 0;
    }
    if (r >= 0) g_quit_confirm_open = 0;
  }
  Veil();
  DrawLargeText(88, " PAUSE", 1, 84);
  DrawLargeText(88, " LOAD CHECKPOINT", g_pause_cursor == 0, 124);
  DrawLargeText(88, " QUIT", g_pause_cursor == 1, 144);
  DrawLargeText(84, ">", 1, 124 + 20 * g_pause_cursor);
}

void EquipmentStep() {
  Player& pl = g_player;
  if (g_menu_input_latch) {
    const short before = g_pause_cursor;
    g_pause_cursor = MoveMenuCursor(g_pause_cursor, 4);
    if (g_pause_cursor != before) g_pause_column = g_pause_cursor == 0 ? pl.selected_weapon : 0;
    if (g_pause_cursor == 0) {
      if (Pressed(CONTROL_LEFT)) pl.selected_weapon = (short)NextSelectableWeapon(pl.selected_weapon, -1);
      if (Pressed(CONTROL_RIGHT)) pl.selected_weapon = (short)NextSelectableWeapon(pl.selected_weapon, 1);
      g_pause_column = pl.selected_weapon;
    } else if (g_pause_cursor != 3) {
      g_pause_column = 0;
    }
  }
  if (!Held(CONTROL_LEFT) && !Held(CONTROL_RIGHT) && !Held(CONTROL_UP) && !Held(CONTROL_DOWN))
    g_menu_input_latch = 1;
  if (OkPressed()) {
    if (g_pause_cursor == 0) {
      ClosePause();
    } else if (g_pause_cursor == 1) {
      g_pause_screen = PAUSE_AREA_MAP;
      g_area_map_scroll = 432 - 32 * g_area_map.room_col -
                          (int)((-g_camera.x - g_stage_map.origin_x) / 28);
      g_menu_input_latch = 0;
      g_progress.map_hint_seen = 1;
    } else if (g_pause_cursor == 2) {
      g_pause_screen = PAUSE_SHOP;
      g_pause_cursor = 8;
      g_menu_input_latch = 0;
    }
  }
  Veil();
  DrawImage(0, 0, g_images.weapon_select, 1);
}

}  // namespace

namespace {

int RowDimmed(int row) {
  const Progress& p = g_progress;
  const int price = ShopRowPrice(row);
  if (row <= 5) {
    const int lv = p.weapon_level[row + 2];
    return lv < 0 || lv >= 5 || p.upgrade_points < price;
  }
  if (row == 6) return p.upgrade_level >= 5 || p.upgrade_points < price;
  if (row == 7) return p.max_hp >= 600 || p.upgrade_points < price;
  return 0;
}

void ShopStep() {
  if (g_shop_input_delay > 0) g_shop_input_delay -= 1;
  if (g_menu_input_latch && g_shop_input_delay == 0) {
    const short before = g_pause_cursor;
    short c = MoveMenuCursor(g_pause_cursor, 9);
    if (c != before) {
      const int down = c == (before + 1) % 9;
      // Weapon rows of weapons not owned are skipped in the move's direction.
      for (int guard = 0; guard < 9 && c <= 5 && g_progress.weapon_level[c + 2] < 0; ++guard)
        c = down ? (short)(c + 1) : (short)(c == 0 ? 8 : c - 1);
    }
    g_pause_cursor = c;
  }
  if (!Held(CONTROL_UP) && !Held(CONTROL_DOWN)) g_menu_input_latch = 1;
  if (OkPressed() && g_shop_input_delay == 0) {
    if (g_pause_cursor <= 7) {
      BuyShopRow(g_pause_cursor);
    } else if (g_pause_screen == PAUSE_SHOP_EVENT) {
      ClosePause();
      g_shop_input_delay = 0;
    } else {
      g_pause_screen = PAUSE_EQUIPMENT;
      g_pause_cursor = 2;
      g_pause_column = 0;
      g_shop_input_delay = 0;
    }
  }
  Veil();
  DrawImage(0, 0, g_images.upgrade_screen, 1);
  for (int row = 0; row < 8; ++row) {
    const int y0 = row <= 5 ? 97 + 36 * row : (row == 6 ? 313 : 349);
    if (row <= 7 && !RowDimmed(row))
      DrawLargeNumber(ShopRowPrice(row), 545, y0 - 3, 2, 1);
    if (RowDimmed(row)) {
      SelectBlendMode(BLEND_MODE_ALPHA, 128);
      DrawRect(328, y0 - 9, 472, y0 + 23, PackColor(0, 24, 72), 1);
      SelectBlendMode(BLEND_MODE_NONE, 0);
    }
  }
  DrawLargeNumber(g_progress.upgrade_points, 545, 386, 2, 1);
  if (g_shop_input_delay == 0) DrawLargeText(301, ">", 1, 95 + 36 * g_pause_cursor);
}

void AreaMapStep() {
  if (Pressed(CONTROL_SHOT)) {
    g_pause_screen = PAUSE_EQUIPMENT;
    g_menu_input_latch = 0;
  }
  if (Held(CONTROL_LEFT)) g_area_map_scroll += 8;
  if (Held(CONTROL_RIGHT)) g_area_map_scroll -= 8;
  g_area_map_scroll = ClampAreaMapScroll(g_area_map_scroll, g_area_map.width);
  DrawAreaMapScreen();
}

}  // namespace

int NextSelectableWeapon(int current, int dir) {
  if (current < 0 || current >= WEAPON_COUNT) current = 0;
  int w = current;
  for (int n = 0; n < WEAPON_COUNT; ++n) {
    w = (w + dir + WEAPON_COUNT) % WEAPON_COUNT;
    const int owned = g_progress.weapon_level[w] >= 0;
    if (w <= 1 && owned) return w;
    if (w >= 2 && owned && g_progress.weapon_charge[w] > 0) return w;
  }
  return current;
}

int ClampAreaMapScroll(int scroll, int width) {
  // Narrow grids (under 28 columns) would put the lower bound above 0: the
  // scroll then stays inside [min(0, bound), 0], i.e. at 0.
  int low = (28 - width) * 32;
  if (low > 0) low = 0;
  if (scroll > 0) return 0;
  if (scroll < low) return low;
  return scroll;
}

void RunPauseScreenStep() {
  switch (g_pause_screen) {
    case PAUSE_MENU: MenuStep(); break;
    case PAUSE_EQUIPMENT: EquipmentStep(); break;
    case PAUSE_SHOP:
    case PAUSE_SHOP_EVENT: ShopStep(); break;
    default: AreaMapStep(); break;
  }
}
