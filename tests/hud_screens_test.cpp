// The equipment screen, the shop drawing, the credit roll and the message
// window of the status bar.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/globals.h"
#include "core/images.h"
#include "core/input.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/screens.h"
#include "platform/hooks_draw.h"
#include "platform/kit.h"
#include "player/pause.h"
#include "player/player.h"
#include "player/status_bar.h"
#include "world/progress.h"

namespace {

void ResetScreens() {
  StartNewGame();
  memset(&g_input, 0, sizeof g_input);
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) g_settings.pad_button[f] = kDefaultPadButton[f];
  g_player.selected_weapon = 0;
  g_pause_cursor = 0;
  g_equipment_column = 0;
  g_pause_tick = 0;
  g_menu_armed = 1;
  g_shop_input_delay = 0;
  g_paused = 1;
}

int CountRects(const std::vector<DrawCall>& calls, int r, int g, int b) {
  int n = 0;
  for (const DrawCall& d : calls)
    if (d.op == DRAW_OP_RECT && d.fill == 1 && d.colour == PackColor(r, g, b)) ++n;
  return n;
}

TEST(HudEquipment, DescriptionLineWithLevelStaysInsideItsBuffer) {
  // A line of 86 bytes and no terminator inside its 87-byte slot.
  char line[87];
  memset(line, 'A', sizeof line);
  char out[EQUIPMENT_LINE_BYTES + 8];
  memset(out, 'z', sizeof out);
  FormatEquipmentLine(out, sizeof out, line, 5);
  EXPECT_EQ(std::string(out), std::string(86, 'A') + " 5");

  // A buffer of only 87 bytes keeps the line and cuts the level.
  char small[87];
  FormatEquipmentLine(small, sizeof small, line, 3);
  EXPECT_EQ(strlen(small), 86u);

  FormatEquipmentLine(out, sizeof out, "LASER LEVEL", 0);
  EXPECT_STREQ(out, "LASER LEVEL 0");
  FormatEquipmentLine(out, sizeof out, "ENERGY", -1);
  EXPECT_STREQ(out, "ENERGY");
}

TEST(HudEquipment, TextEntriesStayInsideTheTable) {
  ResetScreens();
  Progress& p = g_progress;
  struct Case {
    int row, column, keys, glasses2, selected, entry;
  } cases[] = {
      {0, 0, 0, 0, 3, 3},   {0, 0, 0, 0, 50, 7},   {0, 0, 0, 0, -4, 0},  // the weapon
      {1, 3, 0, 0, 0, 8},   {2, 5, 0, 0, 0, 9},                          // map, shop
      {3, 0, 0, 0, 0, 10},  {3, 2, 0, 0, 0, 12},  {3, -9, 0, 0, 0, 10},
      {3, 3, 2, 0, 0, 14},  {3, 3, 9, 0, 0, 15},  {3, 3, -5, 0, 0, 12},  // keys 0..3
      {3, 4, 0, 0, 0, 16},  {3, 4, 0, 1, 0, 19},  {3, 5, 0, 0, 0, 17},
      {3, 40, 0, 0, 0, 17}, {9, 0, 0, 0, 0, 10},
  };
  for (const Case& c : cases) {
    p.keys = (short)c.keys;
    p.has_glasses_2 = (char)c.glasses2;
    g_player.selected_weapon = (short)c.selected;
    EXPECT_EQ(EquipmentTextEntry(c.row, c.column), c.entry)
        << c.row << " " << c.column << " keys " << c.keys << " weapon " << c.selected;
  }
}

TEST(HudEquipment, AbilityColumnsSkipMissingItemsInTheMoveDirection) {
  ResetScreens();
  Progress& p = g_progress;
  struct Case {
    int keys, glasses, glasses2, rolling, column, dir, expect;
  } cases[] = {
      {0, 0, 0, 0, 3, 1, 0},  // right past 5 wraps to energy
      {0, 0, 0, 0, 5, -1, 2},
      {1, 0, 0, 0, 3, 1, 3},  {0, 1, 0, 0, 3, 1, 4},  {0, 0, 1, 0, 3, 1, 4},
      {0, 0, 0, 1, 3, 1, 5},  {1, 0, 0, 0, 5, -1, 3}, {0, 0, 0, 1, 4, -1, 2},
      {0, 0, 0, 0, 1, 1, 1},  {0, 0, 0, 0, 99, 1, 0},
  };
  for (const Case& c : cases) {
    p.keys = (short)c.keys;
    p.has_glasses = (char)c.glasses;
    p.has_glasses_2 = (char)c.glasses2;
    p.has_rolling = (char)c.rolling;
    EXPECT_EQ(NextAbilityColumn(c.column, c.dir), c.expect) << c.column << " dir " << c.dir;
  }
}

TEST(HudEquipment, AbilitiesRowMovesWithTheDirectionButtons) {
  ResetScreens();
  g_pause_screen = PAUSE_EQUIPMENT;
  g_progress.keys = 0;
  g_progress.has_glasses = 0;
  g_progress.has_rolling = 1;
  g_pause_cursor = 3;
  g_equipment_column = 2;
  g_input.button_hold[g_settings.pad_button[CONTROL_RIGHT]] = 1;
  RunPauseScreenStep();
  EXPECT_EQ(g_equipment_column, 5);  // keys and glasses skipped
  g_input.button_hold[g_settings.pad_button[CONTROL_RIGHT]] = 2;
  RunPauseScreenStep();  // still held: no repeat yet
  EXPECT_EQ(g_equipment_column, 5);
  g_input.button_hold[g_settings.pad_button[CONTROL_RIGHT]] = 0;
  RunPauseScreenStep();
  g_input.button_hold[g_settings.pad_button[CONTROL_RIGHT]] = 1;
  RunPauseScreenStep();
  EXPECT_EQ(g_equipment_column, 0);  // wrapped past 5
  g_input.button_hold[g_settings.pad_button[CONTROL_RIGHT]] = 0;
  RunPauseScreenStep();
  g_input.button_hold[g_settings.pad_button[CONTROL_LEFT]] = 1;
  RunPauseScreenStep();
  EXPECT_EQ(g_equipment_column, 5);
  EXPECT_EQ(g_pause_cursor, 3);
}

TEST(HudPause, ArmingWaitsForTheDirectionsEachScreenNames) {
  // Pad entries: 0 down, 1 left, 2 right, 3 up. The menu and the shop arm
  // once right and up are released, the equipment screen once all four are.
  struct Case {
    int screen, entry, armed;
  } cases[] = {
      {PAUSE_MENU, BUTTON_UP, 0},      {PAUSE_MENU, BUTTON_RIGHT, 0},
      {PAUSE_MENU, BUTTON_DOWN, 1},    {PAUSE_MENU, BUTTON_LEFT, 1},
      {PAUSE_SHOP, BUTTON_UP, 0},      {PAUSE_SHOP, BUTTON_DOWN, 1},
      {PAUSE_EQUIPMENT, BUTTON_DOWN, 0}, {PAUSE_EQUIPMENT, BUTTON_LEFT, 0},
      {PAUSE_EQUIPMENT, 4, 1},  // SHOT's entry is no direction
  };
  for (const Case& c : cases) {
    ResetScreens();
    g_pause_screen = (short)c.screen;
    g_pause_cursor = c.screen == PAUSE_SHOP ? 8 : 0;
    g_menu_armed = 0;
    g_input.button_hold[c.entry] = 40;  // held since before the screen opened
    RunPauseScreenStep();
    EXPECT_EQ(g_menu_armed, c.armed) << c.screen << " entry " << c.entry;
  }
  g_paused = 0;
}

TEST(HudEquipment, DrawingKeepsSaveValuesInsideTheirRanges) {
  ResetScreens();
  Progress& p = g_progress;
  p.weapon_level[0] = 0;
  p.weapon_level[2] = 99;  // a damaged save
  p.weapon_charge[2] = 10;
  p.weapon_level[3] = 2;
  p.weapon_charge[3] = -5;
  p.keys = 40;
  p.max_hp = 30000;
  p.upgrade_level = -7;
  p.map_hint_seen = 0;
  g_player.selected_weapon = 300;
  g_pause_cursor = 3;
  g_equipment_column = 3;
  g_pause_tick = 200;
  memset(g_inventory_help, 'B', sizeof g_inventory_help);  // no terminators anywhere

  StartDrawRecording(false);
  DrawEquipmentScreen();
  std::vector<DrawCall> calls = RecordedDrawCalls();
  StopDrawRecording();
  // Level pips: weapons 0 and 1 one each, weapon 2 six at most, weapon 3 three.
  EXPECT_EQ(CountRects(calls, 2, 218, 216), 1 + 1 + 6 + 3);
  EXPECT_EQ(CountRects(calls, 255, 0, 0), 1 + 3);  // weapon 3's empty bar, three keys
  EXPECT_EQ(CountRects(calls, 21, 255, 20), 6);    // health pips at their cap
  EXPECT_EQ(CountRects(calls, 232, 253, 77), 0);   // no upgrade pips below level 0
  for (const DrawCall& d : calls) {
    EXPECT_GE(d.x, -1);
    EXPECT_LT(d.x, VIEW_WIDTH);
  }
  memset(g_inventory_help, 0, sizeof g_inventory_help);
}

TEST(HudShop, DrawingDimsRowsThatCannotBeBought) {
  ResetScreens();
  Progress& p = g_progress;
  for (int w = 2; w < 8; ++w) p.weapon_level[w] = -1;
  p.weapon_level[2] = 1;  // price 2: affordable
  p.weapon_level[4] = 5;  // at its cap: no price
  p.weapon_level[5] = 4;  // price 5: too dear
  p.upgrade_points = 3;
  p.upgrade_level = 0;
  p.max_hp = 600;
  g_pause_screen = PAUSE_SHOP;
  g_pause_cursor = 1;  // a weapon not owned: the cursor shows dim
  StartDrawRecording(false);
  DrawUpgradeShop();
  std::vector<DrawCall> calls = RecordedDrawCalls();
  StopDrawRecording();
  int dimmed = 0;
  for (const DrawCall& d : calls)
    if (d.op == DRAW_OP_RECT && d.colour == PackColor(0, 24, 72)) {
      EXPECT_EQ(d.blend, BLEND_MODE_ALPHA);
      EXPECT_EQ(d.param, 128);
      ++dimmed;
    }
  // Rows 1 (not owned), 2 (maxed), 3 (too dear), 4, 5 (not owned) and 7
  // (health at 600); weapon 2's row and the upgrade row stay bright.
  EXPECT_EQ(dimmed, 6);
  EXPECT_EQ(CountRects(calls, 2, 218, 216), 2 + 6 + 5);
  EXPECT_EQ(CountRects(calls, 232, 253, 77), 1);
  EXPECT_EQ(CountRects(calls, 21, 255, 20), 6);
}

TEST(HudShop, CursorSkipsUnownedRowsAndLeavingDependsOnTheShop) {
  // owned: bit k set = the weapon of row k (weapon k + 2) is owned.
  struct Case {
    const char* name;
    int screen, delay, cursor, owned, function;  // function -1: OK (SHOT)
    int cursor_after, screen_after, paused_after;
  } cases[] = {
      {"down to the next owned", PAUSE_SHOP, 0, 0, 0x09, CONTROL_DOWN, 3, PAUSE_SHOP, 1},
      {"down past the last owned", PAUSE_SHOP, 0, 3, 0x09, CONTROL_DOWN, 6, PAUSE_SHOP, 1},
      {"up to the previous owned", PAUSE_SHOP, 0, 3, 0x09, CONTROL_UP, 0, PAUSE_SHOP, 1},
      {"up past row 0 to leave", PAUSE_SHOP, 0, 3, 0x08, CONTROL_UP, 8, PAUSE_SHOP, 1},
      {"wrap from leave", PAUSE_SHOP, 0, 8, 0x08, CONTROL_DOWN, 3, PAUSE_SHOP, 1},
      {"delay holds the cursor", PAUSE_SHOP_EVENT, 32, 8, 0x01, CONTROL_DOWN, 8, PAUSE_SHOP_EVENT, 1},
      {"OK leaves during the delay", PAUSE_SHOP_EVENT, 32, 8, 0x01, -1, 8, PAUSE_SHOP_EVENT, 0},
      {"leave to equipment", PAUSE_SHOP, 0, 8, 0x01, -1, 2, PAUSE_EQUIPMENT, 1},
  };
  for (const Case& c : cases) {
    ResetScreens();
    for (int k = 0; k < 6; ++k) g_progress.weapon_level[k + 2] = (c.owned >> k) & 1 ? 1 : -1;
    g_pause_screen = (short)c.screen;
    g_shop_input_delay = (short)c.delay;
    g_pause_cursor = (short)c.cursor;
    g_equipment_column = 4;
    const int function = c.function < 0 ? CONTROL_SHOT : c.function;
    g_input.button_hold[g_settings.pad_button[function]] = 1;
    RunPauseScreenStep();
    EXPECT_EQ(g_pause_cursor, c.cursor_after) << c.name;
    EXPECT_EQ(g_paused, c.paused_after) << c.name;
    if (c.paused_after) {
      EXPECT_EQ(g_pause_screen, c.screen_after) << c.name;
    }
    if (c.function < 0) {
      EXPECT_EQ(g_shop_input_delay, 0) << c.name;
      if (c.screen_after == PAUSE_EQUIPMENT) {
        EXPECT_EQ(g_equipment_column, 0) << c.name;
      }
    }
  }
}

TEST(HudCredits, RollRisesAndEndsWhenTheLastLineLeaves) {
  ResetScreens();
  ResetMessageWindow();
  g_stage_exit_timer = 0;
  g_frame_count = 100;
  snprintf(g_credit_lines[0], CREDIT_LINE_BYTES, "FIRST");
  snprintf(g_credit_lines[1], CREDIT_LINE_BYTES, "SECOND");
  g_credit_line_count = 2;
  g_credit_scroll = -10;
  int frames = 0;
  while (g_credit_line_count > 0 && frames < 2000) {
    DrawHud();
    ++frames;
  }
  // The last line (i = 1) reaches y -10 at scroll 544: frames from -10 to 544.
  EXPECT_EQ(frames, 555);
  EXPECT_EQ(g_credit_scroll, 545);

  // An open message window holds the roll.
  g_credit_line_count = 2;
  g_credit_scroll = 0;
  g_message.active = 1;
  DrawHud();
  EXPECT_EQ(g_credit_scroll, 0);
  g_message.active = 0;
  // A count beyond the table is read only as far as the table goes.
  g_credit_line_count = 30000;
  DrawHud();
  EXPECT_EQ(g_credit_scroll, 1);
  ResetCreditScroll();
  EXPECT_EQ(g_credit_line_count, 0);
  EXPECT_EQ(g_credit_scroll, 0);
}

TEST(HudMessageWindow, ShowsTheLastSixteenLinesAndCutsTheTypedOne) {
  ResetMessageWindow();
  MessageWindow& m = g_message;
  m.total_chars = 20 * MESSAGE_LINE_BYTES;
  struct Case {
    int shown, first, typed, column;
  } cases[] = {
      {0, 0, -1, -1},
      {5, 0, 0, 5},
      {3 * MESSAGE_LINE_BYTES + 2, 0, 3, 2},
      {19 * MESSAGE_LINE_BYTES + 7, 4, 19, 7},
      {20 * MESSAGE_LINE_BYTES, 4, 19, -1},        // all typed: the last line whole
      {20 * MESSAGE_LINE_BYTES + 64, 4, 19, -1},   // the wait after the text
  };
  for (const Case& c : cases) {
    m.shown_chars = c.shown;
    MessageWindowView v;
    GetMessageWindowView(&v);
    EXPECT_EQ(v.first, c.first) << c.shown;
    EXPECT_EQ(v.typed, c.typed) << c.shown;
    EXPECT_EQ(v.typed_column, c.column) << c.shown;
  }
  // Lines filled to the last byte are drawn without reading past them.
  memset(m.lines, 'C', sizeof m.lines);
  m.total_chars = MESSAGE_LINES * MESSAGE_LINE_BYTES;
  m.shown_chars = m.total_chars;
  StartDrawRecording(false);
  DrawMessageWindow();
  StopDrawRecording();
  ResetMessageWindow();
}

}  // namespace
