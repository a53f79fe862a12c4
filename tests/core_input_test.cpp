/*
 * Tests input polling, where held keys, pad hats, D-pad bytes and a pad button mask fed through
 * PollInputFrom become per-key and per-button hold counters in g_input. The Get*Hold accessors
 * then map control functions onto those counters, following g_settings bindings and g_input_mode.
 * Before each test the fixture clears input state, restores the default key and pad bindings and
 * selects pad mode. Cases cover counter saturation, hat angles, merging keys into pad buttons,
 * bindings out of range, and the scripted and locked modes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/input.h"
#include "platform/kit_input.h"

namespace {

class InputTest : public testing::Test {
 protected:
  void SetUp() override {
    ClearInputState();
    memset(keys, 0, sizeof keys);
    for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
      g_settings.key_code[f] = kDefaultKeyCode[f];
      g_settings.pad_button[f] = kDefaultPadButton[f];
    }
    g_input_mode = INPUT_MODE_PAD;
    memset(g_scripted_buttons, 0, sizeof g_scripted_buttons);
  }
  void Poll(int mask = 0, const PadPovState* pov = nullptr, const PadXState* x = nullptr,
            int merge = 1) {
    // With merge at its default of 1, configured direction keys also feed the button counters, as
    // KeysMergeIntoPadButtons shows.
    PollInputFrom(keys, pov, x, mask, merge);
  }
  // One byte per key code; a nonzero byte counts as held on every Poll.
  char keys[256];
};

TEST_F(InputTest, CountersSaturateAndPressOnlyOnce) {
  // The counter starts at 1, rises by one per held poll to a cap of 9999, drops to 0 on release
  // and starts again at 1.
  keys[57] = 1;
  Poll();
  EXPECT_EQ(g_input.key_hold[57], 1);
  for (int i = 0; i < 10000; ++i) Poll();
  EXPECT_EQ(g_input.key_hold[57], 9999);
  keys[57] = 0;
  Poll();
  EXPECT_EQ(g_input.key_hold[57], 0);
  keys[57] = 1;
  Poll();
  EXPECT_EQ(g_input.key_hold[57], 1);
}

TEST_F(InputTest, HatTable) {
  struct Case {
    int pov[4];
    bool down, left, right, up;
  } cases[] = {
      {{4500, -1, -1, -1}, false, false, true, true},
      {{6000, -1, -1, -1}, false, false, false, false},
      {{-1, 18000, 0, -1}, true, false, false, false},  // first non-centred hat
      {{-1, -1, -1, -1}, false, false, false, false},
      {{0, 27000, -1, -1}, false, false, false, true},
      {{31500, -1, -1, -1}, false, true, false, true},
      {{13500, -1, -1, -1}, true, false, true, false},
      {{22500, -1, -1, -1}, true, true, false, false},
  };
  // The hat values are angles clockwise from up in hundredths of a degree, and a 45-degree
  // diagonal sets two directions. 6000 lies between the listed angles and sets none, and a -1 hat
  // is skipped.
  for (const Case& c : cases) {
    ClearInputState();
    PadPovState pov;
    memcpy(pov.pov, c.pov, sizeof pov.pov);
    Poll(0, &pov);
    SCOPED_TRACE(c.pov[0]);
    EXPECT_EQ(g_input.button_hold[BUTTON_DOWN], c.down ? 1 : 0);
    EXPECT_EQ(g_input.button_hold[BUTTON_LEFT], c.left ? 1 : 0);
    EXPECT_EQ(g_input.button_hold[BUTTON_RIGHT], c.right ? 1 : 0);
    EXPECT_EQ(g_input.button_hold[BUTTON_UP], c.up ? 1 : 0);
  }
  // The D-pad bytes are up, down, left, right; the mask bits down, left, right, up.
  ClearInputState();
  PadXState x = {{1, 0, 0, 1}};
  // Mask bit 5 sets button_hold[5] directly, alongside the up and right bytes.
  Poll(1 << 5, nullptr, &x);
  EXPECT_EQ(g_input.button_hold[BUTTON_UP], 1);
  EXPECT_EQ(g_input.button_hold[BUTTON_RIGHT], 1);
  EXPECT_EQ(g_input.button_hold[BUTTON_DOWN], 0);
  EXPECT_EQ(g_input.button_hold[5], 1);
}

TEST_F(InputTest, KeysMergeIntoPadButtons) {
  // Pad SHOT (entry 4) pressed first, then the SHOT key too: one counter.
  Poll(1 << 4);
  Poll(1 << 4);
  keys[79] = 1;
  Poll(1 << 4);
  // Key 79 merges into pad entry 4, so the shared counter goes on from 2 to 3; after the pad lets
  // go it falls back to the key's own count of 2.
  EXPECT_EQ(g_input.button_hold[4], 3);
  Poll(0);  // pad released, key still held for 2 frames
  EXPECT_EQ(g_input.button_hold[4], 2);

  // Two functions on one pad entry share its counter.
  ClearInputState();
  memset(keys, 0, sizeof keys);
  // With JUMP bound to pad entry 4, key 80 lands in the counter that SHOT also reads.
  g_settings.pad_button[CONTROL_JUMP] = 4;
  keys[80] = 1;
  Poll();
  EXPECT_EQ(GetGameButtonHold(CONTROL_SHOT), 1);
  EXPECT_EQ(GetGameButtonHold(CONTROL_JUMP), 1);

  // Arrows always count; configured direction keys only when merging.
  ClearInputState();
  memset(keys, 0, sizeof keys);
  keys[205] = 1;
  keys[30] = 1;  // A = LEFT
  // Arrow key 205 counts with merging off, but key 30 does not. Once merging is on, LEFT shows 2,
  // the key's own counter after two polls.
  Poll(0, nullptr, nullptr, 0);
  EXPECT_EQ(g_input.button_hold[BUTTON_RIGHT], 1);
  EXPECT_EQ(g_input.button_hold[BUTTON_LEFT], 0);
  Poll(0, nullptr, nullptr, 1);
  EXPECT_EQ(g_input.button_hold[BUTTON_LEFT], 2);  // the key's counter

  // RESET is never merged.
  ClearInputState();
  memset(keys, 0, sizeof keys);
  keys[50] = 1;
  Poll();
  for (int i = 0; i < 16; ++i) EXPECT_EQ(g_input.button_hold[i], 0);
  EXPECT_EQ(GetFunctionKeyHold(CONTROL_RESET), 1);
}

TEST_F(InputTest, OutOfRangeConfigurationReadsUp) {
  // Values that only a damaged option file or memory could hold.
  g_settings.key_code[CONTROL_SHOT] = 4000;
  g_settings.key_code[CONTROL_LEFT] = -7;
  g_settings.pad_button[CONTROL_JUMP] = 16;
  g_settings.pad_button[CONTROL_PAUSE] = -3;
  memset(keys, 1, sizeof keys);
  Poll(0xFFFF);
  // With every key held and every mask bit set, bindings or function indexes out of range read 0
  // through the function accessors. GetGameButtonHold and GetButtonHold return -1 for a bad entry,
  // and GetKeyHold(256) gives 0 while key 1 gives 1.
  EXPECT_EQ(GetFunctionKeyHold(CONTROL_SHOT), 0);
  EXPECT_EQ(GetFunctionKeyHold(CONTROL_LEFT), 0);
  EXPECT_EQ(GetFunctionButtonHold(CONTROL_JUMP), 0);
  EXPECT_EQ(GetFunctionButtonHold(CONTROL_PAUSE), 0);
  EXPECT_EQ(GetFunctionButtonHold(13), 0);
  EXPECT_EQ(GetFunctionButtonHold(-1), 0);
  EXPECT_EQ(GetGameButtonHold(CONTROL_JUMP), -1);
  EXPECT_EQ(GetButtonHold(16), -1);
  EXPECT_EQ(GetButtonHold(-1), -1);
  EXPECT_EQ(GetKeyHold(256), 0);
  EXPECT_EQ(GetKeyHold(1), 1);
}

TEST_F(InputTest, ScriptedAndLockedModes) {
  Poll(1 << 4);
  g_scripted_buttons[CONTROL_RIGHT] = 999;
  g_input_mode = INPUT_MODE_SCRIPTED;
  // Scripted mode reads g_scripted_buttons instead of the pad counters, so the pad-held SHOT reads
  // 0 and RIGHT reads the scripted 999.
  EXPECT_EQ(GetGameButtonHold(CONTROL_SHOT), 0);
  EXPECT_EQ(GetGameButtonHold(CONTROL_RIGHT), 999);
  EXPECT_EQ(GetGameButtonHold(7), 0);  // past the scripted array
  EXPECT_EQ(GetGameButtonHold(-2), 0);
  g_input_mode = INPUT_MODE_LOCKED;
  EXPECT_EQ(GetGameButtonHold(CONTROL_RIGHT), 0);
  g_input_mode = INPUT_MODE_PAD;
  // Locked mode reads 0 for RIGHT. Back in pad mode, SHOT's counter from the first poll shows 1
  // again.
  EXPECT_EQ(GetGameButtonHold(CONTROL_SHOT), 1);
  EXPECT_EQ(GetGameButtonHold(CONTROL_WEAPON_PREV), 0);  // above 6
}

}  // namespace
