// The least front-end services the loops rely on: the screenshot hook, the
// screenshot counter file and the menu help texts.
#include <gtest/gtest.h>

#include <cstring>

#include "core/globals.h"
#include "core/input.h"
#include "core_folder.h"
#include "frontend/options.h"
#include "frontend/screens.h"

namespace {

// The hook advances the screenshot number only on a fresh press (hold counter 1) of the screenshot
// pad entry, with screenshots not blocked and a non-negative number. For example, {1, 0, 7, 5, 8}
// goes from 7 to 8, while a counter of 2 or 0, a block, or a number of -1 leaves it as it was.
TEST(Screenshot, OnlyOnAFreshPressWhenAllowed) {
  ScopedGameFolder folder;
  struct Case {
    int counter, blocked, number, pad_entry;
    int expect_number;
  } cases[] = {
      {1, 0, 7, 5, 8},    {2, 0, 7, 5, 7},   {0, 0, 7, 5, 7},  {1, 1, 7, 5, 7},
      {1, 0, -1, 5, -1},  {1, 0, 7, 16, 7},  {1, 0, 7, -1, 7},
      {1, 0, 2147483647, 5, 2147483647},  // the number cannot overflow
  };
  for (const Case& c : cases) {
    ClearInputState();
    // Only entries 0 to 15 are written into the hold table, so the cases with entries 16 and -1
    // expect the number to stay put even though the counter is 1.
    if (c.pad_entry >= 0 && c.pad_entry < 16) g_input.button_hold[c.pad_entry] = c.counter;
    g_settings.pad_button[CONTROL_SCREENSHOT] = c.pad_entry;
    g_screenshot_blocked = static_cast<char>(c.blocked);
    g_settings.screenshot_number = c.number;
    TakeScreenshotOnButton();
    EXPECT_EQ(g_settings.screenshot_number, c.expect_number)
        << c.counter << " " << c.blocked << " " << c.number << " " << c.pad_entry;
  }
  // The screenshot block and binding are globals shared by every test, so they go back to their
  // defaults here.
  g_screenshot_blocked = 0;
  g_settings.pad_button[CONTROL_SCREENSHOT] = kDefaultPadButton[CONTROL_SCREENSHOT];
}

// A missing file or one that is not a number keeps the current value; a saved value is written in
// decimal followed by CRLF.
TEST(Screenshot, CounterFile) {
  ScopedGameFolder folder;
  g_settings.screenshot_number = 41;
  LoadScreenshotNumber();  // no file: kept
  EXPECT_EQ(g_settings.screenshot_number, 41);
  SaveScreenshotNumber();  // no Option folder: silently not written
  EXPECT_FALSE(folder.Exists("Option/savess.dat"));
  folder.MakeDir("Option");
  SaveScreenshotNumber();
  EXPECT_EQ(folder.Read("Option/savess.dat"), "41\r\n");
  folder.Write("Option/savess.dat", "-3\r\n");
  LoadScreenshotNumber();
  EXPECT_EQ(g_settings.screenshot_number, -3);
  folder.Write("Option/savess.dat", "lots\r\n");
  LoadScreenshotNumber();
  EXPECT_EQ(g_settings.screenshot_number, -3);
}

// Each entry is a title line followed by four help lines, and only the four help lines are stored;
// entry 19 shows that at least 20 entries are kept.
TEST(MenuTexts, EntriesOfATitleAndFourLines) {
  ScopedGameFolder folder;
  folder.MakeDir("data/txt/en");
  std::string inv;
  for (int e = 0; e < 25; ++e) {  // more entries than the screen has
    inv += "title " + std::to_string(e) + "\r\n";
    for (int l = 0; l < 4; ++l) inv += "e" + std::to_string(e) + "l" + std::to_string(l) + "\r\n";
  }
  folder.Write("data/txt/en/inventory.txt", inv);
  folder.Write("data/txt/en/PauseMenu.txt", "t\r\nhelp one\r\n");
  g_settings.japanese = 0;
  // Filling the table with 'x' first shows that loading writes each string and its terminator
  // rather than relying on zeroed memory.
  memset(g_inventory_help, 'x', sizeof g_inventory_help);
  LoadMenuTexts();
  EXPECT_STREQ(g_inventory_help[0][0], "e0l0");
  EXPECT_STREQ(g_inventory_help[19][3], "e19l3");
  EXPECT_STREQ(g_pause_help[0][0], "help one");
  // Lines that the file does not supply come out as empty strings.
  EXPECT_STREQ(g_pause_help[0][1], "");
  EXPECT_STREQ(g_pause_help[1][0], "");
  g_settings.japanese = 1;  // no Japanese files: every text empty
  LoadMenuTexts();
  EXPECT_STREQ(g_inventory_help[0][0], "");
  g_settings.japanese = 0;
}

// Clears the held inputs and restores the default key and pad bindings of every control, since
// earlier tests rebind them.
void ResetMenuInput() {
  ClearInputState();
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    g_settings.key_code[f] = kDefaultKeyCode[f];
    g_settings.pad_button[f] = kDefaultPadButton[f];
  }
}

// A hold of 1, or of more than 16, moves the cursor one step and wraps at both ends: 0 up with 4
// entries gives 3, and 3 down gives 0. Holds from 2 to 16 do not move it.
TEST(MenuCursor, MovesOnPressAndAfter16Frames) {
  ResetMenuInput();
  struct Case { short cursor, count; int up, down; short out; } cases[] = {
      {0, 4, 1, 0, 3}, {3, 4, 0, 1, 0}, {1, 4, 2, 0, 1}, {1, 4, 16, 0, 1},
      {1, 4, 17, 0, 0}, {2, 4, 1, 1, 1},  // both: up wins
      {0, 2, 0, 9999, 1}};
  for (const Case& c : cases) {
    g_input.button_hold[BUTTON_UP] = c.up;
    g_input.button_hold[BUTTON_DOWN] = c.down;
    EXPECT_EQ(MoveMenuCursor(c.cursor, c.count), c.out) << c.cursor << " " << c.up << " " << c.down;
  }
  ResetMenuInput();
  int moves = 0;
  short cursor = 0;
  // Holds 1 and 17 through 40 move the cursor, which gives 1 + 24 = 25 moves.
  for (int held = 1; held <= 40; ++held) {
    g_input.button_hold[BUTTON_UP] = held;
    short next = MoveMenuCursor(cursor, 100);
    moves += next != cursor;
    cursor = next;
  }
  EXPECT_EQ(moves, 25);

  ResetMenuInput();
  // The column wraps within 0 to 5: right from 5 gives 0, and left from 0 gives 5.
  g_equipment_column = 7;  // counts as 5
  g_input.button_hold[BUTTON_RIGHT] = 1;
  EXPECT_EQ(MoveEquipmentColumnCursor(), 0);
  g_equipment_column = 0;
  g_input.button_hold[BUTTON_RIGHT] = 0;
  g_input.button_hold[BUTTON_LEFT] = 1;
  EXPECT_EQ(MoveEquipmentColumnCursor(), 5);
  EXPECT_EQ(g_equipment_column, 0);  // not stored
}

// The dialog returns -1 while undecided, the cursor on OK, and -2 on cancel. It first needs a
// frame with neither up nor right held to arm, and it does not move the cursor on that frame.
TEST(ConfirmDialog, ArmsThenDecides) {
  ResetMenuInput();
  g_menu_armed = 0;
  g_confirm_cursor = 1;
  g_confirm_dialog_open = 1;
  g_input.button_hold[BUTTON_UP] = 1;  // held while the dialog opens
  EXPECT_EQ(UpdateConfirmDialog(), -1);
  EXPECT_EQ(g_confirm_cursor, 1);
  EXPECT_EQ(g_menu_armed, 0);
  g_input.button_hold[BUTTON_UP] = 0;
  g_input.button_hold[BUTTON_DOWN] = 20;  // down takes no part in arming
  EXPECT_EQ(UpdateConfirmDialog(), -1);
  EXPECT_EQ(g_menu_armed, 1);
  // With a hold of 20 (above 16), down repeats, moving the cursor from 1 to 0.
  EXPECT_EQ(UpdateConfirmDialog(), -1);  // now the held down moves
  EXPECT_EQ(g_confirm_cursor, 0);
  g_input.button_hold[BUTTON_DOWN] = 0;
  g_input.key_hold[KEY_RETURN] = 1;
  EXPECT_EQ(UpdateConfirmDialog(), 0);
  EXPECT_EQ(g_menu_armed, 0);
  EXPECT_EQ(g_confirm_dialog_open, 0);

  struct Cancel { int key, pad; } cancels[] = {{KEY_ESCAPE, -1}, {-1, 6}};
  for (const Cancel& c : cancels) {
    ResetMenuInput();
    g_confirm_dialog_open = 1;
    g_menu_armed = 1;
    if (c.key >= 0) g_input.key_hold[c.key] = 1;
    if (c.pad >= 0) g_input.button_hold[c.pad] = 1;
    g_input.button_hold[4] = 1;  // OK at the same time: cancel wins
    EXPECT_EQ(UpdateConfirmDialog(), -2);
    EXPECT_EQ(g_confirm_dialog_open, 0);
  }
  ResetMenuInput();
  g_confirm_cursor = 1;
  g_menu_armed = 0;
  // Pad entry 4 on a fresh press decides at once, even while the dialog is not armed, and returns
  // cursor 1.
  g_input.button_hold[4] = 1;
  EXPECT_EQ(UpdateConfirmDialog(), 1);
  g_input.button_hold[4] = 2;  // held, not pressed
  EXPECT_EQ(UpdateConfirmDialog(), -1);

  // Only right and up hold the dialog closed; down and left take no part.
  struct Held { int entry; int armed; } held[] = {
      {BUTTON_DOWN, 1}, {BUTTON_LEFT, 1}, {BUTTON_RIGHT, 0}, {BUTTON_UP, 0}};
  for (const Held& h : held) {
    ResetMenuInput();
    g_menu_armed = 0;
    g_input.button_hold[h.entry] = 5;
    EXPECT_EQ(UpdateConfirmDialog(), -1);
    EXPECT_EQ(g_menu_armed, h.armed) << h.entry;
  }
}

}  // namespace
