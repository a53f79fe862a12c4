#include "frontend/options.h"

#include <cstdio>

#include "platform/numfile.h"

Settings g_settings;

const int kDefaultKeyCode[CONTROL_FUNCTION_COUNT] = {
    30,  // LEFT: A
    32,  // RIGHT: D
    17,  // UP: W
    31,  // DOWN: S
    79,  // SHOT: numeric pad 1
    80,  // JUMP: numeric pad 2
    81,  // ROCKET: numeric pad 3
    16,  // WEAPON_PREV: Q
    18,  // WEAPON_NEXT: E
    57,  // INVENTORY: space
    25,  // SCREENSHOT: P
    50,  // RESET: M
    29,  // PAUSE: left Ctrl
};

// The four directions are fixed entries of the input step.
const int kDefaultPadButton[CONTROL_FUNCTION_COUNT] = {
    1, 2, 3, 0, 4, 6, 9, 10, 11, 8, 5, PAD_BUTTON_NONE, 7,
};

const char* const kControlLabels[CONTROL_FUNCTION_COUNT] = {
    "LEFT",   "RIGHT",  "UP",          "DOWN",   "SHOT AND OK",
    "JUMP AND CANCEL",  "ROCKET",      "CHANGE WEAPON LEFT",
    "CHANGE WEAPON RIGHT",             "INVENTORY", "SCREEN SHOT",
    "RESET",  "PAUSE",
};

const int kPadFileFunctions[8] = {
    CONTROL_SHOT,      CONTROL_JUMP,      CONTROL_ROCKET,     CONTROL_WEAPON_PREV,
    CONTROL_WEAPON_NEXT, CONTROL_INVENTORY, CONTROL_SCREENSHOT, CONTROL_PAUSE,
};

namespace {

// Reads the one number of an option file into a 64-bit temporary. False
// when the file is missing, empty or does not start with a number.
bool ReadOptionNumber(const char* path, long long* value) {
  NumberReader reader;
  if (!OpenNumberReader(&reader, path)) return false;
  return ReadNumberField(&reader, value);
}

// A 16-bit field takes the number only when it fits 16 bits.
void ReadShortOption(const char* path, short* field) {
  long long v;
  if (ReadOptionNumber(path, &v) && v >= -32768 && v <= 32767) *field = static_cast<short>(v);
}

// A key code or pad button takes the number only when it fits its table;
// anything else would index the hold counters outside their arrays.
void ReadIndexOption(const char* path, int* field, int limit) {
  long long v;
  if (ReadOptionNumber(path, &v) && v >= 0 && v < limit) *field = static_cast<int>(v);
}

void WriteOption(const char* path, long long value) {
  NumberWriter writer;
  WriteNumberField(&writer, value);
  CommitNumberFile(&writer, path);  // nothing is reported when it fails
}

}  // namespace

void LoadOptions() {
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    g_settings.key_code[f] = kDefaultKeyCode[f];
    g_settings.pad_button[f] = kDefaultPadButton[f];
  }
  g_settings.screen_mode = 0;
  g_settings.windowed = 0;

  ReadShortOption("Option/volumese.dat", &g_settings.se_volume);
  ReadShortOption("Option/volumemusic.dat", &g_settings.music_volume);

  short screen = 0;
  long long v;
  if (ReadOptionNumber("Option/screen.dat", &v) && v >= -32768 && v <= 32767) {
    screen = static_cast<short>(v);
    g_settings.screen_mode = static_cast<short>(screen / 10);
    g_settings.windowed = screen % 10 != 0 ? 1 : 0;
  }
  if (ReadOptionNumber("Option/jap.dat", &v) && v >= -32768 && v <= 32767) {
    g_settings.japanese = v != 0 ? 1 : 0;
  }

  char path[64];
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    snprintf(path, sizeof path, "Option/confKey%d.dat", f);
    ReadIndexOption(path, &g_settings.key_code[f], 256);
  }
  for (int i = 0; i < 8; ++i) {
    snprintf(path, sizeof path, "Option/confPad%d.dat", i);
    ReadIndexOption(path, &g_settings.pad_button[kPadFileFunctions[i]], 16);
  }
}

void SaveScreenOption() {
  short value = static_cast<short>(g_settings.screen_mode * 10 + (g_settings.windowed != 0 ? 1 : 0));
  WriteOption("Option/screen.dat", value);
}

void SaveOptions() {
  WriteOption("Option/volumese.dat", g_settings.se_volume);
  WriteOption("Option/volumemusic.dat", g_settings.music_volume);
  SaveScreenOption();
  WriteOption("Option/jap.dat", g_settings.japanese != 0 ? 1 : 0);
  char path[64];
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
    snprintf(path, sizeof path, "Option/confKey%d.dat", f);
    WriteOption(path, g_settings.key_code[f]);
  }
  for (int i = 0; i < 8; ++i) {
    snprintf(path, sizeof path, "Option/confPad%d.dat", i);
    WriteOption(path, g_settings.pad_button[kPadFileFunctions[i]]);
  }
}

int ClampVolume(int volume) {
  if (volume < 0) return 0;
  if (volume > 100) return 100;
  return volume;
}
