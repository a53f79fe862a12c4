// Pause screens. The load screen runs its own frame loop from inside the
// menu step (a nested call).
#include "player/pause.h"

#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/kit.h"
#include "player/confirm_dialog.h"
#include "player/player.h"
#include "player/status_bar.h"
#include "player/weapons.h"
#include "world/camera.h"
#include "world/progress.h"
#include "world/stage_map.h"

namespace {

// GetButtonHold counts the frames a button has been held, so 1 is only the first frame of a press
// and any value above 0 is any held frame. OK is the first frame of the shot button or of keyboard
// entry 28.
int Pressed(int function) { return GetButtonHold(g_settings.pad_button[function]) == 1; }
int Held(int function) { return GetButtonHold(g_settings.pad_button[function]) > 0; }
int OkPressed() { return Pressed(CONTROL_SHOT) || g_input.key_hold[28] == 1; }
// Arming reads the direction entries of the pad state themselves: the menu
// and the shop wait for right and up only (down takes no part), the
// equipment screen for all four.
int RightAndUpReleased() { return GetPadEntryHold(BUTTON_RIGHT) == 0 && GetPadEntryHold(BUTTON_UP) == 0; }
// Arms only when all four direction entries read 0.
int DirectionsReleased() {
  return RightAndUpReleased() && GetPadEntryHold(BUTTON_DOWN) == 0 && GetPadEntryHold(BUTTON_LEFT) == 0;
}

// The black veil of the pause screens covers the play view; the status bar
// below it stays as it is.
void Veil() {
  SelectBlendMode(BLEND_MODE_ALPHA, 192);
  // The veil is drawn at alpha 192. It stops at VIEW_HEIGHT so the status bar stays readable, and
  // covers the whole screen when the bar is hidden.
  DrawRect(0, 0, VIEW_WIDTH, g_status_bar_hidden != 0 ? SCREEN_HEIGHT : VIEW_HEIGHT, PackColor(0, 0, 0), 1);
  SelectBlendMode(BLEND_MODE_NONE, 0);
}

void ClosePause() { g_paused = 0; }

// Expects lo <= hi; the lower bound is checked first.
int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

void DimBox(int x1, int y1, int x2, int y2) { DrawBlendedBox(x1, y1, x2, y2, 0, 24, 72, 128); }

// A row of pips: count boxes of w x h, step px apart from x, filled and
// outlined in grey.
void Pips(int x, int y, int count, int w, int h, int step, int r, int g, int b, int outline) {
  // Box i starts at x + step * i. The grey outline is drawn over the filled box only when outline
  // is non-zero.
  for (int i = 0; i < count; ++i) {
    DrawBox(x + step * i, y, x + step * i + w, y + h, r, g, b, 1);
    if (outline) DrawBox(x + step * i, y, x + step * i + w, y + h, 192, 192, 192, 0);
  }
}

// Pip counts of the abilities, kept to the six a full upgrade reaches.
int EnergyPips() { return Clamp((g_progress.max_energy - 30) / 30 + 1, 0, 6); }
// Upgrade levels 0..5 give one to six pips. For health, max_hp 300 gives (0 / 60) + 1 = 1 pip and
// 600 gives 6; energy likewise runs from 30 (1 pip) to 180 (6 pips).
int UpgradePips() { return Clamp(g_progress.upgrade_level + 1, 0, 6); }
int HealthPips() { return Clamp((g_progress.max_hp - 300) / 60 + 1, 0, 6); }

// The menu has two rows, LOAD CHECKPOINT and QUIT. The cursor moves only while armed, and arming
// waits until right and up are released, so the press that opened the menu does not also move it.
void MenuStep() {
  if (!g_confirm_dialog_open) {
    if (g_menu_armed) g_pause_cursor = MoveMenuCursor(g_pause_cursor, 2);
    if (RightAndUpReleased()) g_menu_armed = 1;
    if (OkPressed()) {
      if (g_pause_cursor == 0) {
        int nothing_loaded = 1;
        // The load screen runs its own loop here. The pause screen is left only if that loop
        // reports the run continuing and it cleared nothing_loaded, meaning a save was actually
        // loaded.
        g_keep_running = (char)RunLoadScreen(&nothing_loaded);
        if (g_keep_running == 1 && !nothing_loaded) {
          ClosePause();
          g_stage_loop_done = 1;
          g_leave_reason = LEAVE_LOADED_SAVE;
        }
      } else {
        // QUIT opens the dialog with its cursor on NO (1) and disarms, so the opening press cannot
        // confirm at once.
        g_confirm_dialog_open = 1;
        g_confirm_cursor = 1;
        g_menu_armed = 0;
      }
    }
  } else {
    // A negative result keeps the dialog open. 0 means YES and ends the stage with LEAVE_NONE and
    // stage code 0. Any result of 0 or more closes the dialog.
    const int r = UpdateConfirmDialog();
    if (r == 0) {
      ClosePause();
      g_stage_loop_done = 1;
      g_leave_reason = LEAVE_NONE;
      g_stage_code = 0;
    }
    if (r >= 0) g_confirm_dialog_open = 0;
  }
  // The dialog is drawn after the menu so it lies over it, always with the "really?" text.
  DrawPauseMenu();
  if (g_confirm_dialog_open) DrawConfirmDialog(0);
}

// The equipment screen has four rows: 0 weapons, 1 area map, 2 shop, 3 abilities.
// g_equipment_column is the column within the current row.
void EquipmentStep() {
  Player& pl = g_player;
  if (g_menu_armed) {
    const short before = g_pause_cursor;
    g_pause_cursor = MoveMenuCursor(g_pause_cursor, 4);
    // Changing rows resets the column: row 0 starts on the selected weapon, every other row on 0.
    if (g_pause_cursor != before) g_equipment_column = g_pause_cursor == 0 ? pl.selected_weapon : 0;
    if (g_pause_cursor == 0) {
      // On the weapon row, left and right change the player's actual selected weapon, and the
      // column follows it.
      if (Pressed(CONTROL_LEFT)) pl.selected_weapon = (short)NextSelectableWeapon(pl.selected_weapon, -1);
      if (Pressed(CONTROL_RIGHT)) pl.selected_weapon = (short)NextSelectableWeapon(pl.selected_weapon, 1);
      g_equipment_column = pl.selected_weapon;
    } else if (g_pause_cursor == 3) {
      const short before_column = g_equipment_column;
      // The new ability column is pushed on to the next column whose item is held, in the
      // direction of the move. For example, moving right from 4 with no rolling item lands on 5,
      // which is absent, and wraps to 0.
      const short moved = MoveEquipmentColumnCursor();
      if (moved != before_column) {
        // A step to the right is +1 or the wrap from 5 to 0.
        const int right = moved == before_column + 1 || (before_column >= 5 && moved == 0);
        g_equipment_column = (short)NextAbilityColumn(moved, right ? 1 : -1);
      }
    } else {
      // Rows 1 and 2 have a single column.
      g_equipment_column = 0;
    }
  }
  // Unlike the menu, arming here waits for all four directions to be released.
  if (DirectionsReleased()) g_menu_armed = 1;
  if (OkPressed()) {
    if (g_pause_cursor == 0) {
      ClosePause();
    } else if (g_pause_cursor == 1) {
      // The map opens scrolled to the current room: 32 per room column, adjusted by the camera's
      // offset from the map origin divided by 28. Opening it marks the map hint seen, which stops
      // the blinking hint drawn by DrawEquipmentScreen.
      g_pause_screen = PAUSE_AREA_MAP;
      g_area_map_scroll = 432 - 32 * g_area_map.room_col -
                          (int)((-g_camera.x - g_stage_map.origin_x) / 28);
      g_menu_armed = 0;
      g_progress.map_hint_seen = 1;
    } else if (g_pause_cursor == 2) {
      g_pause_screen = PAUSE_SHOP;
      // The shop opens with its cursor on row 8, the leave row.
      g_pause_cursor = 8;
      g_menu_armed = 0;
    }
  }
  DrawEquipmentScreen();
}

}  // namespace

namespace {

// Rows 0..5 are weapons 2..7. A row is dimmed when the weapon is not owned, is at level 5, or
// costs more than the points held. Row 6 is the upgrade (max level 5), row 7 is health (max 600).
// Row 8 and any out-of-range row are never dimmed.
int RowDimmed(int row) {
  if (row < 0 || row > 7) return 0;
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
  // While the delay counts down, only the cursor is frozen. Arming and OK below still run.
  if (g_shop_input_delay > 0) g_shop_input_delay -= 1;
  if (g_menu_armed && g_shop_input_delay == 0) {
    const short before = g_pause_cursor;
    short c = MoveMenuCursor(g_pause_cursor, 9);
    if (c != before) {
      // A move counts as down when the new row is the next one modulo 9, so 8 to 0 is down.
      const int down = c == (before + 1) % 9;
      // Weapon rows of weapons not owned are skipped in the move's direction.
      for (int guard = 0; guard < 9 && c <= 5 && g_progress.weapon_level[c + 2] < 0; ++guard)
        c = down ? (short)(c + 1) : (short)(c == 0 ? 8 : c - 1);
    }
    // The skip loop is capped at 9 steps. Moving down past row 5 reaches row 6, which always
    // exists; moving up from 0 wraps to 8.
    g_pause_cursor = c;
  }
  if (RightAndUpReleased()) g_menu_armed = 1;
  // The delay holds only the cursor: OK is taken at once, so an OK in the
  // first frames of the event shop leaves it from its opening row 8.
  if (OkPressed()) {
    // Rows 0..7 buy. Row 8 leaves: the event shop closes the pause outright, while the regular
    // shop returns to the equipment screen with the cursor on the shop row (2).
    if (g_pause_cursor <= 7) {
      BuyShopRow(g_pause_cursor);
    } else if (g_pause_screen == PAUSE_SHOP_EVENT) {
      ClosePause();
      g_shop_input_delay = 0;
    } else {
      g_pause_screen = PAUSE_EQUIPMENT;
      g_pause_cursor = 2;
      g_equipment_column = 0;
      g_shop_input_delay = 0;
    }
  }
  DrawUpgradeShop();
}

// Shot returns to the equipment screen, disarmed so the same press cannot act there. Holding left
// raises the scroll and right lowers it, 8 per frame, before clamping.
void AreaMapStep() {
  if (Pressed(CONTROL_SHOT)) {
    g_pause_screen = PAUSE_EQUIPMENT;
    g_menu_armed = 0;
  }
  if (Held(CONTROL_LEFT)) g_area_map_scroll += 8;
  if (Held(CONTROL_RIGHT)) g_area_map_scroll -= 8;
  g_area_map_scroll = ClampAreaMapScroll(g_area_map_scroll, g_area_map.width);
  DrawAreaMapScreen();
}

}  // namespace

// An out-of-range current is treated as 0. Weapons 0 and 1 need only to be owned; weapons 2 and up
// also need positive charge. The search visits every index once and ends back on the start, so
// current is returned when it is the only choice and also when nothing qualifies.
int NextSelectableWeapon(int current, int dir) {
  if (current < 0 || current >= WEAPON_COUNT) current = 0;
  int w = current;
  for (int n = 0; n < WEAPON_COUNT; ++n) {
    // Adding WEAPON_COUNT keeps the modulo non-negative for dir -1, so stepping left from 0
    // reaches WEAPON_COUNT - 1.
    w = (w + dir + WEAPON_COUNT) % WEAPON_COUNT;
    const int owned = g_progress.weapon_level[w] >= 0;
    if (w <= 1 && owned) return w;
    if (w >= 2 && owned && g_progress.weapon_charge[w] > 0) return w;
  }
  return current;
}

// The scroll is kept in [low, 0]. For example, a width of 40 gives low = -12 * 32 = -384.
int ClampAreaMapScroll(int scroll, int width) {
  // Narrow grids (under 28 columns) would put the lower bound above 0: the
  // scroll then stays inside [min(0, bound), 0], i.e. at 0.
  int low = (28 - width) * 32;
  if (low > 0) low = 0;
  if (scroll > 0) return 0;
  if (scroll < low) return low;
  return scroll;
}

// Any value other than the menu, equipment and the two shop forms runs the area map.
void RunPauseScreenStep() {
  switch (g_pause_screen) {
    case PAUSE_MENU: MenuStep(); break;
    case PAUSE_EQUIPMENT: EquipmentStep(); break;
    case PAUSE_SHOP:
    case PAUSE_SHOP_EVENT: ShopStep(); break;
    default: AreaMapStep(); break;
  }
}

// The column is clamped to 0..5 first. Any dir that is not positive steps left, and leftward steps
// stop at column 2 at the latest, so they never go below 0.
int NextAbilityColumn(int column, int dir) {
  const Progress& p = g_progress;
  int c = Clamp(column, 0, 5);
  // Columns 0..2 are always there; 3..5 need their item. Six steps reach a
  // column that is always there.
  for (int n = 0; n < 6; ++n) {
    const int present = c <= 2 || (c == 3 && p.keys > 0) ||
                        (c == 4 && (p.has_glasses || p.has_glasses_2)) || (c == 5 && p.has_rolling);
    if (present) return c;
    c = dir > 0 ? (c >= 5 ? 0 : c + 1) : c - 1;
  }
  return 0;
}

// Row 0 describes the selected weapon, not the column under the cursor. Rows 1 and 2 have fixed
// entries 8 and 9.
int EquipmentTextEntry(int row, int column) {
  const Progress& p = g_progress;
  switch (row) {
    case 0: return Clamp(g_player.selected_weapon, 0, WEAPON_COUNT - 1);
    case 1: return 8;
    case 2: return 9;
    default: break;
  }
  column = Clamp(column, 0, 5);
  if (column <= 2) return 10 + column;
  // Keys 1..3 give entries 13..15; 0 keys would share entry 12 with column 2.
  if (column == 3) return 12 + Clamp(p.keys, 0, 3);
  if (column == 4) return p.has_glasses_2 ? 19 : 16;
  return 17;
}

// A size of 0 or less writes nothing, not even a terminator.
void FormatEquipmentLine(char* out, int size, const char* line, int weapon_level) {
  if (size <= 0) return;
  // The line holds at most 86 bytes; the level goes after it, and whatever
  // does not fit the buffer is cut rather than written past it.
  char text[EQUIPMENT_LINE_BYTES + 1];
  // strnlen bounds the read of line to 86 bytes. The copy into text gives snprintf a terminated
  // string even when line has none in that range.
  const size_t n = strnlen(line, EQUIPMENT_LINE_BYTES);
  memcpy(text, line, n);
  text[n] = '\0';
  if (weapon_level >= 0)
    snprintf(out, (size_t)size, "%s %d", text, weapon_level);
  else
    snprintf(out, (size_t)size, "%s", text);
}

// The ">" sits 20 pixels lower per cursor row, matching the row spacing of the options.
void DrawPauseMenu() {
  Veil();
  DrawLargeText(88, " PAUSE", 1, 84);
  DrawLargeText(88, " LOAD CHECKPOINT", g_pause_cursor == 0, 124);
  DrawLargeText(88, " QUIT", g_pause_cursor == 1, 144);
  DrawLargeText(84, ">", 1, 124 + 20 * g_pause_cursor);
  // The four help lines follow the cursor row, clamped to 0..1.
  const int row = Clamp(g_pause_cursor, 0, 1);
  const unsigned int white = PackColor(255, 255, 255);
  for (int i = 0; i < 4; ++i) {
    char line[EQUIPMENT_LINE_BYTES + 1];
    FormatEquipmentLine(line, sizeof line, g_pause_help[row][i], -1);
    DrawFontText(88, 204 + 20 * i, white, line);
  }
}

// The weapon slots are 88 pixels apart starting at x 104. Unowned weapons leave their slot empty.
void DrawEquipmentScreen() {
  const Progress& p = g_progress;
  Veil();
  DrawImage(0, 0, g_images.weapon_select, 1);
  for (int w = 0; w < WEAPON_COUNT; ++w) {
    if (p.weapon_level[w] < 0) continue;
    const int x = 104 + 88 * w;
    DrawImage(x, 80, g_images.item_icons[w], 1);
    // Weapons 0 and 1 always show a full bar, one pip and the infinite sign.
    if (w <= 1) {
      DrawBox(x, 121, x + 70, 135, 0, 192, 0, 1);
      DrawBox(x, 121, x + 70, 135, 192, 192, 192, 0);
      Pips(x + 1, 145, 1, 6, 14, 13, 2, 218, 216, 0);
      DrawImage(124 + 88 * w, 120, g_images.infinite_sign, 1);
      continue;
    }
    const int cap = GetWeaponCapacity(w);
    const int c = p.weapon_charge[w];
    if (c > 0) {
      // The bar scales charge to 70 pixels per 280; with cap 280 and charge 140 the green bar is
      // 35 wide inside a 70-wide outline.
      DrawBox(x, 121, x + c * 70 / 280, 135, 0, 192, 0, 1);
      DrawBox(x, 121, x + cap * 70 / 280, 135, 192, 192, 192, 0);
    } else {
      // At zero or below, the red bar shows how far the charge is above -cap/2. With cap 280 and
      // charge -70, (-70 + 140) * 70 / 140 gives 35; at -cap/2 the bar has zero width.
      DrawBox(x, 121, x + (c + cap / 2) * 70 / 140, 135, 255, 0, 0, 1);
      DrawBox(x, 121, x + (cap / 2) * 70 / 140, 135, 192, 192, 192, 0);
      DrawImage(x, 80, g_images.status_overlay, 1);
    }
    Pips(x + 1, 145, Clamp(p.weapon_level[w], 0, 5) + 1, 6, 14, 13, 2, 218, 216, 0);
  }
  DrawImage(128, 236, g_images.item_icons[ICON_POINTS], 1);
  DrawLargeNumber(p.upgrade_points, 178, 246, 2, 1);
  DrawImage(128, 282, g_images.item_icons[ICON_ENERGY], 1);
  DrawImage(249, 282, g_images.item_icons[ICON_UPGRADE], 1);
  DrawImage(370, 282, g_images.item_icons[ICON_HEALTH], 1);
  Pips(128, 318, EnergyPips(), 8, 16, 16, 0, 227, 241, 1);
  Pips(249, 318, UpgradePips(), 8, 16, 16, 232, 253, 77, 1);
  Pips(370, 318, HealthPips(), 8, 16, 16, 21, 255, 20, 1);
  if (p.keys > 0) {
    DrawImage(491, 282, g_images.item_icons[ICON_KEY], 1);
    Pips(491, 318, Clamp(p.keys, 0, 3), 24, 16, 32, 255, 0, 0, 0);
  }
  if (p.has_glasses) DrawImage(612, 282, g_images.item_icons[ICON_GLASSES], 1);
  // The second glasses picture is drawn over the first at the same place.
  if (p.has_glasses_2) DrawImage(612, 282, g_images.item_icons[ICON_GLASSES_2], 1);
  if (p.has_rolling) DrawImage(733, 282, g_images.item_icons[ICON_ROLLING], 1);

  const int selected = Clamp(g_player.selected_weapon, 0, WEAPON_COUNT - 1);
  const int row = Clamp(g_pause_cursor, 0, 3);
  // The column range depends on the row: weapon indices on row 0, ability columns 0..5 on the
  // others.
  const int column = Clamp(g_equipment_column, 0, row == 0 ? WEAPON_COUNT - 1 : 5);
  DrawImage(96 + 88 * selected, 72, g_images.select_cursor[1], 1);
  // The moving cursor is drawn only while g_pause_tick is below 9, so it blinks. The
  // selected-weapon frame above is always drawn.
  if (g_pause_tick < 9) {
    if (row == 0)
      DrawImage(96 + 88 * column, 72, g_images.select_cursor[0], 1);
    else if (row == 2)
      DrawImage(104 + 242 * column, 238, g_images.item_icons[ICON_ROW_CURSOR], 1);
    else
      DrawImage(104 + 121 * column, 154 + 42 * row, g_images.item_icons[ICON_ROW_CURSOR], 1);
  }

  const int entry = EquipmentTextEntry(row, column);
  // A level is appended only on the weapon row for weapons 2 and up, and only to the first help
  // line; the 8 spare bytes of line leave room for it.
  const int level = row == 0 && entry >= 2 ? Clamp(p.weapon_level[entry], 0, 5) : -1;
  const unsigned int white = PackColor(255, 255, 255);
  for (int i = 0; i < 4; ++i) {
    char line[EQUIPMENT_LINE_BYTES + 8];
    FormatEquipmentLine(line, sizeof line, g_inventory_help[entry][i], i == 0 ? level : -1);
    DrawFontText(96, 355 + 19 * i, white, line);
  }
  if (!p.map_hint_seen) {
    const int tick = Clamp(g_pause_tick, 0, 11);
    // The hint's x offset shrinks from 3 to 0 as the tick rises, and its picture alternates every
    // 3 ticks.
    DrawImage(320 + (12 - tick) / 4, 192, g_images.check_boxes[(tick / 3) % 2], 1);
  }
}

void DrawUpgradeShop() {
  const Progress& p = g_progress;
  const int points = p.upgrade_points;
  Veil();
  DrawImage(0, 0, g_images.upgrade_screen, 1);
  // Shop rows 0..5 sit 36 pixels apart from y 97. Prices are shown only below level 5 and are lit
  // when affordable.
  for (int k = 0; k < 6; ++k) {
    const int w = k + 2;
    const int y0 = 97 + 36 * k;
    const int level = p.weapon_level[w];
    if (level >= 0) {
      DrawImage(328, y0 - 9, g_images.item_icons[w], 1);
      Pips(377, y0, Clamp(level, 0, 5) + 1, 6, 14, 16, 2, 218, 216, 0);
      if (level < 5) DrawLargeNumber(ShopRowPrice(k), 545, y0 - 3, 2, points >= ShopRowPrice(k));
    }
    if (RowDimmed(k)) DimBox(328, y0 - 9, 472, y0 + 23);
  }
  DrawImage(328, 304, g_images.item_icons[ICON_UPGRADE], 1);
  Pips(377, 313, UpgradePips(), 6, 14, 16, 232, 253, 77, 0);
  if (p.upgrade_level < 5) DrawLargeNumber(ShopRowPrice(6), 545, 310, 2, points >= ShopRowPrice(6));
  if (RowDimmed(6)) DimBox(328, 304, 472, 336);
  DrawImage(328, 340, g_images.item_icons[ICON_HEALTH], 1);
  Pips(377, 349, HealthPips(), 6, 14, 16, 21, 255, 20, 0);
  if (p.max_hp < 600) DrawLargeNumber(ShopRowPrice(7), 545, 346, 2, points >= ShopRowPrice(7));
  if (RowDimmed(7)) DimBox(328, 340, 472, 372);
  DrawImage(495, 376, g_images.item_icons[ICON_POINTS], 1);
  DrawLargeNumber(points, 545, 386, 2, 1);
  // The cursor row y uses the same 36-pixel step, so row 8 lands at 383. It is lit unless its row
  // is dimmed, and hidden while the input delay runs.
  if (g_shop_input_delay == 0) DrawLargeText(301, ">", !RowDimmed(g_pause_cursor), 95 + 36 * g_pause_cursor);
}
