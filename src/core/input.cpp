/*
 * Turns the keyboard and the first pad into hold counters once per frame, and answers counter
 * lookups afterwards. PollInput reads the devices, and PollInputFrom updates g_input in a fixed
 * order: key counters first, then the sixteen logical buttons, whose directions fall back to the
 * XInput D-pad and then the hat. Last, the arrow keys and the configured keys are merged into the
 * buttons that g_settings.pad_button maps, taking the larger counter. The getters only read
 * g_input. GetGameButtonHold also switches on g_input_mode, so a script can stand in for the pad.
 */
#include "core/input.h"

#include <cstring>

#include "platform/kit.h"

InputState g_input;
short g_input_mode = INPUT_MODE_PAD;
short g_scripted_buttons[SCRIPTED_BUTTON_COUNT];

namespace {

// A release drops the counter straight to 0. A press counts up and saturates: 9998 becomes 9999,
// and 9999 stays 9999.
int Count(int counter, bool pressed) {
  if (!pressed) return 0;
  return counter < HOLD_MAX ? counter + 1 : HOLD_MAX;
}

// Exact hundredths of a degree that press each direction (down, left,
// right, up); values between them press nothing.
bool HatPresses(int hat, int direction) {
  switch (direction) {
    case BUTTON_DOWN: return hat == 13500 || hat == 18000 || hat == 22500;
    case BUTTON_LEFT: return hat == 22500 || hat == 27000 || hat == 31500;
    case BUTTON_RIGHT: return hat == 4500 || hat == 9000 || hat == 13500;
    case BUTTON_UP: return hat == 31500 || hat == 0 || hat == 4500;
  }
  return false;
}

int MaxOf(int a, int b) { return a > b ? a : b; }

}  // namespace

void PollInputFrom(const char* keys, const PadPovState* pov, const PadXState* xinput,
                   int button_mask, int merge_direction_keys) {
  // Only a byte equal to 1 counts as held; any other value reads as up.
  for (int c = 0; c < KEY_COUNT; ++c) g_input.key_hold[c] = Count(g_input.key_hold[c], keys[c] == 1);

  // The hat used is the first one that is not centred; the fourth is used
  // even when it is.
  int hat = -1;
  if (pov) {
    // When all four hats are -1, hat keeps pov[3] = -1, which HatPresses matches to no direction.
    hat = pov->pov[3];
    for (int i = 0; i < 4; ++i) {
      if (pov->pov[i] != -1) {
        hat = pov->pov[i];
        break;
      }
    }
  }
  // The XInput D-pad bytes are up, down, left, right; logical directions are
  // down, left, right, up.
  static const int kDpadIndex[4] = {1, 2, 3, 0};
  // Bit i of the mask is logical button i. A direction whose bit is clear checks the XInput D-pad
  // byte, and checks the hat only when XInput is absent or that byte is 0.
  for (int i = 0; i < BUTTON_COUNT; ++i) {
    bool pressed = (button_mask >> i) & 1;
    if (i < 4 && !pressed) {
      if (xinput && xinput->dpad[kDpadIndex[i]] != 0) pressed = true;
      else pressed = HatPresses(hat, i);
    }
    g_input.button_hold[i] = Count(g_input.button_hold[i], pressed);
  }

  static const int kArrowKey[4] = {KEY_DOWN_ARROW, KEY_LEFT_ARROW, KEY_RIGHT_ARROW, KEY_UP_ARROW};
  static const int kDirectionFunction[4] = {CONTROL_DOWN, CONTROL_LEFT, CONTROL_RIGHT, CONTROL_UP};
  // The arrow key's counter replaces the mapped button's counter only when it is larger. A key
  // held 5 frames on an idle pad gives the button 5. An entry outside 0..15 is skipped.
  for (int d = 0; d < 4; ++d) {
    int f = kDirectionFunction[d];
    int key = g_input.key_hold[kArrowKey[d]];
    if (merge_direction_keys == 1) key = MaxOf(key, GetFunctionKeyHold(f));
    int entry = g_settings.pad_button[f];
    if (entry >= 0 && entry < BUTTON_COUNT)
      g_input.button_hold[entry] = MaxOf(g_input.button_hold[entry], key);
  }

  static const int kMergedFunctions[8] = {
      CONTROL_SHOT,      CONTROL_JUMP,      CONTROL_ROCKET,     CONTROL_WEAPON_PREV,
      CONTROL_WEAPON_NEXT, CONTROL_INVENTORY, CONTROL_SCREENSHOT, CONTROL_PAUSE,
  };
  // Only these eight functions and the four directions get their keys merged into pad counters.
  for (int f : kMergedFunctions) {
    int entry = g_settings.pad_button[f];
    if (entry >= 0 && entry < BUTTON_COUNT)
      g_input.button_hold[entry] = MaxOf(g_input.button_hold[entry], GetFunctionKeyHold(f));
  }
}

void PollInput(int merge_direction_keys) {
  char keys[KEY_COUNT];
  // The buffer starts all zero, so any byte the read leaves unwritten reads as not held.
  memset(keys, 0, sizeof keys);
  GetAllKeyStates(keys);
  PadPovState pov;
  // A device read that answers -1 passes null, so that device adds no presses. A negative button
  // mask is treated as no buttons.
  bool have_pov = ReadPadDirectInput(1, &pov) != -1;
  PadXState xinput;
  bool have_x = ReadPadXInput(1, &xinput) != -1;
  int mask = GetPadButtons(1);
  if (mask < 0) mask = 0;
  PollInputFrom(keys, have_pov ? &pov : nullptr, have_x ? &xinput : nullptr, mask,
                merge_direction_keys);
}

int GetButtonHold(int index) {
  if (index < 0 || index >= BUTTON_COUNT) return -1;
  return g_input.button_hold[index];
}

int GetGameButtonHold(int function) {
  switch (g_input_mode) {
    case INPUT_MODE_PAD:
      if (function < 0 || function >= SCRIPTED_BUTTON_COUNT) return 0;
      return GetButtonHold(g_settings.pad_button[function]);
    case INPUT_MODE_SCRIPTED:
      if (function < 0 || function >= SCRIPTED_BUTTON_COUNT) return 0;
      return g_scripted_buttons[function];
    default:
      return 0;
  }
}

int GetKeyHold(int code) {
  if (code < 0 || code >= KEY_COUNT) return 0;
  return g_input.key_hold[code];
}

int GetPadEntryHold(int entry) {
  if (entry < 0 || entry >= BUTTON_COUNT) return 0;
  return g_input.button_hold[entry];
}

int GetFunctionButtonHold(int function) {
  if (function < 0 || function >= CONTROL_FUNCTION_COUNT) return 0;
  return GetPadEntryHold(g_settings.pad_button[function]);
}

int GetFunctionKeyHold(int function) {
  if (function < 0 || function >= CONTROL_FUNCTION_COUNT) return 0;
  return GetKeyHold(g_settings.key_code[function]);
}

// Once the counters are cleared, a key still held at the next poll counts 1 again, which reads as
// just pressed.
void ClearInputState() { memset(&g_input, 0, sizeof g_input); }
