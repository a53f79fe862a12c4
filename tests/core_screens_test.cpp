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
    if (c.pad_entry >= 0 && c.pad_entry < 16) g_input.button_hold[c.pad_entry] = c.counter;
    g_settings.pad_button[CONTROL_SCREENSHOT] = c.pad_entry;
    g_screenshot_blocked = static_cast<char>(c.blocked);
    g_settings.screenshot_number = c.number;
    TakeScreenshotOnButton();
    EXPECT_EQ(g_settings.screenshot_number, c.expect_number)
        << c.counter << " " << c.blocked << " " << c.number << " " << c.pad_entry;
  }
  g_screenshot_blocked = 0;
  g_settings.pad_button[CONTROL_SCREENSHOT] = kDefaultPadButton[CONTROL_SCREENSHOT];
}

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
  memset(g_inventory_help, 'x', sizeof g_inventory_help);
  LoadMenuTexts();
  EXPECT_STREQ(g_inventory_help[0][0], "e0l0");
  EXPECT_STREQ(g_inventory_help[19][3], "e19l3");
  EXPECT_STREQ(g_pause_help[0][0], "help one");
  EXPECT_STREQ(g_pause_help[0][1], "");
  EXPECT_STREQ(g_pause_help[1][0], "");
  g_settings.japanese = 1;  // no Japanese files: every text empty
  LoadMenuTexts();
  EXPECT_STREQ(g_inventory_help[0][0], "");
  g_settings.japanese = 0;
}

}  // namespace
