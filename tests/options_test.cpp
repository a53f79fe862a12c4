/*
 * Tests LoadOptions and SaveOptions, which move the global g_settings record to and from small
 * number files in the Option folder of a temporary game folder. Each file holds one field. Before
 * loading, some fields are reset to defaults, such as screen mode, windowed and key codes, while
 * others keep their current value when their file is missing or refused. A value is refused when
 * it is unreadable, out of range or not a valid key code or pad button. A save followed by a load
 * must give back the same record byte for byte. Without an Option folder, saving writes nothing
 * and reports no error.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core_folder.h"
#include "frontend/options.h"

namespace {

// Zeroing the whole struct, padding included, lets the last memcmp compare the saved and reloaded
// records byte for byte.
void ResetSettings() { memset(&g_settings, 0, sizeof g_settings); }

TEST(Options, ScreenAndLanguageFiles) {
  struct Case {
    const char* screen;  // nullptr: no file
    const char* jap;
    short mode;
    char windowed;
    char japanese;
  } cases[] = {
      {"21\r\n", nullptr, 2, 1, 0}, {"31\r\n", nullptr, 3, 1, 0}, {"30", nullptr, 3, 0, 0},
      {"7\r\n", nullptr, 0, 1, 0},  {"45\r\n", nullptr, 4, 1, 0}, {"-5\r\n", nullptr, 0, 1, 0},
      {nullptr, "1\r\n", 0, 0, 1},  {"21", "2\r\n", 2, 1, 1},     {"  11 trailing", "0", 1, 1, 0},
      {"x1", "abc", 0, 0, 0},       {"99999", nullptr, 0, 0, 0},
  };
  // The tens digit of screen.dat becomes the mode, and a nonzero units digit sets windowed. For
  // example, "45" gives 4 and 1, "7" gives 0 and 1, and "-5" gives 0 and 1. A missing, unreadable
  // or out-of-range value such as "99999" leaves both at 0. Any nonzero jap.dat value sets
  // japanese.
  for (const Case& c : cases) {
    ScopedGameFolder folder;
    folder.MakeDir("Option");
    if (c.screen) folder.Write("Option/screen.dat", c.screen);
    if (c.jap) folder.Write("Option/jap.dat", c.jap);
    ResetSettings();
    g_settings.screen_mode = 2;  // must go back to the default 0
    g_settings.windowed = 1;
    LoadOptions();
    SCOPED_TRACE(std::string(c.screen ? c.screen : "-") + " / " + (c.jap ? c.jap : "-"));
    EXPECT_EQ(g_settings.screen_mode, c.mode);
    EXPECT_EQ(g_settings.windowed, c.windowed);
    EXPECT_EQ(g_settings.japanese, c.japanese);
  }
}

TEST(Options, MissingOrBadNumbersKeepTheirValue) {
  ScopedGameFolder folder;
  folder.MakeDir("Option");
  folder.Write("Option/volumese.dat", "40000\r\n");   // out of 16-bit range: refused
  folder.Write("Option/jap.dat", "9223372036854775808\r\n");  // beyond 64 bits: refused
  folder.Write("Option/volumemusic.dat", "250\r\n");  // kept as stored
  folder.Write("Option/confKey4.dat", "abc\r\n");     // letters: default stays
  folder.Write("Option/confKey5.dat", "300\r\n");     // not a key code: default stays
  folder.Write("Option/confKey6.dat", "-1\r\n");
  folder.Write("Option/confKey7.dat", "44\r\n");
  folder.Write("Option/confPad0.dat", "16\r\n");      // not a pad button: default stays
  folder.Write("Option/confPad1.dat", "15\r\n");
  folder.Write("Option/confPad7.dat", "");            // empty: default stays
  ResetSettings();
  g_settings.se_volume = 70;
  g_settings.japanese = 1;
  g_settings.key_code[CONTROL_SHOT] = 123;  // replaced by the default first
  LoadOptions();
  // Refused values keep what g_settings held before loading, as se_volume and japanese show. The
  // music volume of 250 is stored unclamped, and ClampVolume limits it to 100 only when it is
  // used.
  EXPECT_EQ(g_settings.se_volume, 70);
  EXPECT_EQ(g_settings.music_volume, 250);
  EXPECT_EQ(g_settings.japanese, 1);  // no jap.dat: the language stays
  EXPECT_EQ(g_settings.key_code[CONTROL_SHOT], 79);
  EXPECT_EQ(g_settings.key_code[CONTROL_JUMP], 80);
  EXPECT_EQ(g_settings.key_code[CONTROL_ROCKET], 81);
  EXPECT_EQ(g_settings.key_code[CONTROL_WEAPON_PREV], 44);
  // Pad value 15 is accepted and 16 refused. confPad0, confPad1 and confPad7 land on SHOT, JUMP
  // and PAUSE.
  EXPECT_EQ(g_settings.pad_button[CONTROL_SHOT], 4);
  EXPECT_EQ(g_settings.pad_button[CONTROL_JUMP], 15);
  EXPECT_EQ(g_settings.pad_button[CONTROL_PAUSE], 7);
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    if (f == CONTROL_WEAPON_PREV || f == CONTROL_JUMP) continue;
    EXPECT_EQ(g_settings.key_code[f], kDefaultKeyCode[f]) << f;
  }
  EXPECT_EQ(g_settings.pad_button[CONTROL_LEFT], 1);
  EXPECT_EQ(g_settings.pad_button[CONTROL_RIGHT], 2);
  EXPECT_EQ(g_settings.pad_button[CONTROL_UP], 3);
  EXPECT_EQ(g_settings.pad_button[CONTROL_DOWN], 0);
  EXPECT_EQ(g_settings.pad_button[CONTROL_RESET], PAD_BUTTON_NONE);
  EXPECT_EQ(ClampVolume(g_settings.music_volume), 100);
  EXPECT_EQ(ClampVolume(-3), 0);
}

TEST(Options, SaveThenLoadGivesTheSameRecord) {
  ScopedGameFolder folder;
  folder.MakeDir("Option");
  ResetSettings();
  LoadOptions();
  g_settings.se_volume = 35;
  g_settings.music_volume = 0;
  g_settings.screen_mode = 1;
  g_settings.windowed = 1;
  g_settings.japanese = 1;
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) g_settings.key_code[f] = 100 + f;
  for (int i = 0; i < 8; ++i) g_settings.pad_button[kPadFileFunctions[i]] = 15 - i;
  Settings saved = g_settings;
  SaveOptions();
  // screen.dat stores mode times 10 plus windowed, so 1 times 10 plus 1 gives 11. confKey12 holds
  // key_code[12], which is 112. confPad7 holds the button of kPadFileFunctions[7], which is 15
  // minus 7, so 8. Only eight pad files exist.
  EXPECT_EQ(folder.Read("Option/screen.dat"), "11\r\n");
  EXPECT_EQ(folder.Read("Option/confKey12.dat"), "112\r\n");
  EXPECT_EQ(folder.Read("Option/confPad7.dat"), "8\r\n");
  EXPECT_FALSE(folder.Exists("Option/confPad8.dat"));

  ResetSettings();
  g_settings.se_volume = 1;
  LoadOptions();
  // The reload has to overwrite the se_volume of 1 and restore every other byte as saved.
  EXPECT_EQ(memcmp(&saved, &g_settings, sizeof saved), 0);
}

TEST(Options, NoOptionFolderWritesNothingSilently) {
  ScopedGameFolder folder;
  ResetSettings();
  LoadOptions();
  g_settings.se_volume = 50;
  SaveOptions();
  SaveScreenOption();
  EXPECT_FALSE(folder.Exists("Option"));
  EXPECT_EQ(g_settings.se_volume, 50);
}

}  // namespace
