// Input: once per frame the keyboard and the first pad become hold counters
// (0 up, 1 pressed this frame, n held n frames, never above 9999).
#pragma once

#include "frontend/options.h"

struct PadPovState;
struct PadXState;

constexpr int KEY_COUNT = 256;
constexpr int BUTTON_COUNT = 16;
constexpr int HOLD_MAX = 9999;

// Key codes the game reads directly.
constexpr int KEY_ESCAPE = 1;
constexpr int KEY_RETURN = 28;
constexpr int KEY_UP_ARROW = 200;
constexpr int KEY_LEFT_ARROW = 203;
constexpr int KEY_RIGHT_ARROW = 205;
constexpr int KEY_DOWN_ARROW = 208;

// Logical pad buttons 0-3 are the directions; 4 + k is the pad's button k.
constexpr int BUTTON_DOWN = 0;
constexpr int BUTTON_LEFT = 1;
constexpr int BUTTON_RIGHT = 2;
constexpr int BUTTON_UP = 3;

struct InputState {
  int key_hold[KEY_COUNT];
  int button_hold[BUTTON_COUNT];
};
extern InputState g_input;

// Who answers GetGameButtonHold.
enum InputMode {
  INPUT_MODE_PAD = 0,
  INPUT_MODE_SCRIPTED = 1,
  INPUT_MODE_LOCKED = 2,
};
constexpr int SCRIPTED_BUTTON_COUNT = 7;
extern short g_input_mode;
// The counters a script shows the player, by ControlFunction 0..6.
extern short g_scripted_buttons[SCRIPTED_BUTTON_COUNT];

// Reads the devices and fills g_input. merge_direction_keys 1 merges the
// configured direction keys into the direction buttons (0 only on the
// key-capture page); the arrow keys always are.
void PollInput(int merge_direction_keys);
// The same from given device readings (keys: 256 bytes, 1 = held; pov and
// xinput may be null for a device that answered -1), for the poll and tests.
void PollInputFrom(const char* keys, const PadPovState* pov, const PadXState* xinput,
                   int button_mask, int merge_direction_keys);

// Counter of logical button 0..15, -1 for any other index.
int GetButtonHold(int index);
// Counter of a player function 0..6: its pad entry's counter in pad mode
// (-1 for an entry outside 0..15; 0 for a function above 6), the script's
// value in scripted mode, 0 when locked.
int GetGameButtonHold(int function);

// The checked accessors every lookup by a configured value goes through:
// a key code outside 0..255, a pad entry outside 0..15 or a function outside
// 0..12 reads as not pressed (0).
int GetKeyHold(int code);
int GetPadEntryHold(int entry);
// The counter of a function's configured pad entry (the merged counter).
int GetFunctionButtonHold(int function);
// The counter of a function's configured key.
int GetFunctionKeyHold(int function);

// Clears every counter.
void ClearInputState();
