// The player's options and their files under "Option/": one decimal number
// per file, read with the platform's number reader (never through pack files).
#pragma once

// The 13 configurable functions; the value is also the number in the name of
// the function's key file ("Option/confKey<N>.dat").
enum ControlFunction {
  CONTROL_LEFT = 0,
  CONTROL_RIGHT = 1,
  CONTROL_UP = 2,
  CONTROL_DOWN = 3,
  CONTROL_SHOT = 4,
  CONTROL_JUMP = 5,
  CONTROL_ROCKET = 6,
  CONTROL_WEAPON_PREV = 7,
  CONTROL_WEAPON_NEXT = 8,
  CONTROL_INVENTORY = 9,
  CONTROL_SCREENSHOT = 10,
  CONTROL_RESET = 11,
  CONTROL_PAUSE = 12,
};
constexpr int CONTROL_FUNCTION_COUNT = 13;

// The pad entry of a function that has none (the reset key is keyboard only).
constexpr int PAD_BUTTON_NONE = -1;

struct Settings {
  short se_volume;       // 0-100 (kept as stored; bounded where it is applied)
  short music_volume;    // 0-100
  short screen_mode;     // ScreenMode; any other value acts as 1280x720
  char windowed;         // 1 window, 0 full screen
  char japanese;         // 1 texts from data/txt/jp/, 0 from data/txt/en/
  int key_code[CONTROL_FUNCTION_COUNT];    // key code 0-255 per function
  // Logical pad button 0-15 per function; every function has an entry so that
  // indexing by any ControlFunction stays inside; CONTROL_RESET's is
  // PAD_BUTTON_NONE and never counts.
  int pad_button[CONTROL_FUNCTION_COUNT];
  int screenshot_number;  // number of the next screenshot file
};

extern Settings g_settings;

// Defaults when no option file exists.
extern const int kDefaultKeyCode[CONTROL_FUNCTION_COUNT];
extern const int kDefaultPadButton[CONTROL_FUNCTION_COUNT];
// Labels of the functions as the configuration screens show them.
extern const char* const kControlLabels[CONTROL_FUNCTION_COUNT];
// The functions with a pad file, in the order of "Option/confPad0..7.dat".
extern const int kPadFileFunctions[8];

// Sets the defaults (keys, pads, screen mode 0 full screen) and reads every
// option file. A missing, non-numeric or out-of-range number keeps the value
// the field had; a key code outside 0-255 or a pad button outside 0-15 is
// refused the same way. The volumes and the language have no default.
void LoadOptions();
// Writes every option file (one number and CR LF each, atomically). A file
// that cannot be written (no "Option" folder) is silently not written.
void SaveOptions();
// Writes "Option/screen.dat" alone: screen_mode * 10 + windowed.
void SaveScreenOption();

// A volume bounded to 0-100, for the level of the sound device.
int ClampVolume(int volume);
