/*
 * Checks the input module from four sides: the table that turns SDL scancodes into the game's key
 * codes (with a Japanese layout variant), hat directions as hundredths of a degree, the text input
 * script parser, and scripted rules that hold keys and pad bits on chosen frames. It also drives
 * real pad handling through SDL's virtual joystick. Tests that touch module state first call
 * InputShutdown and InputInit, and clear script rules, so nothing carries over between them.
 * Across these tests the low four pad bits are directions (1 down, 2 left, 4 right, 8 up), and raw
 * buttons start at bit 4.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit.h"

namespace {

// The 101 keys the game names (and can show), by their SDL scancode.
TEST(KeyTable, NamedKeysGiveTheirCodes) {
  // Each row pairs an SDL scancode with the code KeyCodeOfScancode must give when the second
  // argument is false, which selects the default layout.
  struct Case { SDL_Scancode sc; int code; } cases[] = {
      {SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_1, 2}, {SDL_SCANCODE_2, 3}, {SDL_SCANCODE_3, 4},
      {SDL_SCANCODE_4, 5}, {SDL_SCANCODE_5, 6}, {SDL_SCANCODE_6, 7}, {SDL_SCANCODE_7, 8},
      {SDL_SCANCODE_8, 9}, {SDL_SCANCODE_9, 10}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_MINUS, 12},
      {SDL_SCANCODE_BACKSPACE, 14}, {SDL_SCANCODE_TAB, 15}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_W, 17},
      {SDL_SCANCODE_E, 18}, {SDL_SCANCODE_R, 19}, {SDL_SCANCODE_T, 20}, {SDL_SCANCODE_Y, 21},
      {SDL_SCANCODE_U, 22}, {SDL_SCANCODE_I, 23}, {SDL_SCANCODE_O, 24}, {SDL_SCANCODE_P, 25},
      {SDL_SCANCODE_LEFTBRACKET, 26}, {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
      {SDL_SCANCODE_LCTRL, 29}, {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_S, 31}, {SDL_SCANCODE_D, 32},
      {SDL_SCANCODE_F, 33}, {SDL_SCANCODE_G, 34}, {SDL_SCANCODE_H, 35}, {SDL_SCANCODE_J, 36},
      {SDL_SCANCODE_K, 37}, {SDL_SCANCODE_L, 38}, {SDL_SCANCODE_SEMICOLON, 39}, {SDL_SCANCODE_LSHIFT, 42},
      {SDL_SCANCODE_BACKSLASH, 43}, {SDL_SCANCODE_Z, 44}, {SDL_SCANCODE_X, 45}, {SDL_SCANCODE_C, 46},
      {SDL_SCANCODE_V, 47}, {SDL_SCANCODE_B, 48}, {SDL_SCANCODE_N, 49}, {SDL_SCANCODE_M, 50},
      {SDL_SCANCODE_COMMA, 51}, {SDL_SCANCODE_PERIOD, 52}, {SDL_SCANCODE_SLASH, 53},
      {SDL_SCANCODE_RSHIFT, 54}, {SDL_SCANCODE_KP_MULTIPLY, 55}, {SDL_SCANCODE_LALT, 56},
      {SDL_SCANCODE_SPACE, 57}, {SDL_SCANCODE_CAPSLOCK, 58}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F2, 60},
      {SDL_SCANCODE_F3, 61}, {SDL_SCANCODE_F4, 62}, {SDL_SCANCODE_F5, 63}, {SDL_SCANCODE_F6, 64},
      {SDL_SCANCODE_F7, 65}, {SDL_SCANCODE_F8, 66}, {SDL_SCANCODE_F9, 67}, {SDL_SCANCODE_F10, 68},
      {SDL_SCANCODE_SCROLLLOCK, 70}, {SDL_SCANCODE_KP_7, 71}, {SDL_SCANCODE_KP_8, 72},
      {SDL_SCANCODE_KP_9, 73}, {SDL_SCANCODE_KP_MINUS, 74}, {SDL_SCANCODE_KP_4, 75},
      {SDL_SCANCODE_KP_5, 76}, {SDL_SCANCODE_KP_6, 77}, {SDL_SCANCODE_KP_PLUS, 78},
      {SDL_SCANCODE_KP_1, 79}, {SDL_SCANCODE_KP_2, 80}, {SDL_SCANCODE_KP_3, 81}, {SDL_SCANCODE_KP_0, 82},
      {SDL_SCANCODE_KP_PERIOD, 83}, {SDL_SCANCODE_F11, 87}, {SDL_SCANCODE_F12, 88},
      {SDL_SCANCODE_INTERNATIONAL3, 125}, {SDL_SCANCODE_AUDIOPREV, 144},
      {SDL_SCANCODE_KP_ENTER, 156}, {SDL_SCANCODE_RCTRL, 157}, {SDL_SCANCODE_KP_DIVIDE, 181},
      {SDL_SCANCODE_PRINTSCREEN, 183}, {SDL_SCANCODE_RALT, 184}, {SDL_SCANCODE_PAUSE, 197},
      {SDL_SCANCODE_HOME, 199}, {SDL_SCANCODE_UP, 200}, {SDL_SCANCODE_PAGEUP, 201},
      {SDL_SCANCODE_LEFT, 203}, {SDL_SCANCODE_RIGHT, 205}, {SDL_SCANCODE_END, 207},
      {SDL_SCANCODE_DOWN, 208}, {SDL_SCANCODE_PAGEDOWN, 209}, {SDL_SCANCODE_INSERT, 210},
      {SDL_SCANCODE_DELETE, 211}};
  // The failure message carries SDL's scancode name, so a wrong row is identified without counting
  // entries.
  for (const auto& c : cases) EXPECT_EQ(KeyCodeOfScancode(c.sc, false), c.code) << SDL_GetScancodeName(c.sc);
  // On a Japanese layout AT and COLON exist, and the bracket keys move.
  struct Jp { SDL_Scancode sc; int code; } jp[] = {
      {SDL_SCANCODE_LEFTBRACKET, 145}, {SDL_SCANCODE_APOSTROPHE, 146}, {SDL_SCANCODE_EQUALS, 144},
      {SDL_SCANCODE_RIGHTBRACKET, 26}, {SDL_SCANCODE_BACKSLASH, 27}, {SDL_SCANCODE_INTERNATIONAL3, 125},
      {SDL_SCANCODE_A, 30}, {SDL_SCANCODE_RETURN, 28}};
  // With true, LEFTBRACKET moves to 145, RIGHTBRACKET takes 26 (the default code of LEFTBRACKET)
  // and BACKSLASH takes 27. Keys outside the changed set, such as A, RETURN and INTERNATIONAL3,
  // keep their default codes.
  for (const auto& c : jp) EXPECT_EQ(KeyCodeOfScancode(c.sc, true), c.code) << SDL_GetScancodeName(c.sc);
  // Unknown, negative and far out-of-range scancodes all give -1 on either layout.
  EXPECT_EQ(KeyCodeOfScancode(SDL_SCANCODE_UNKNOWN, false), -1);
  EXPECT_EQ(KeyCodeOfScancode(-3, false), -1);
  EXPECT_EQ(KeyCodeOfScancode(100000, true), -1);
}

// Centred gives -1. Other directions count clockwise from up in steps of 4500; for example,
// RIGHTDOWN is three 45-degree steps from UP, so 3 * 4500 = 13500.
TEST(Hats, HundredthsOfEveryDirection) {
  struct Case { int hat; int hundredths; } cases[] = {
      {SDL_HAT_CENTERED, -1}, {SDL_HAT_UP, 0}, {SDL_HAT_RIGHTUP, 4500}, {SDL_HAT_RIGHT, 9000},
      {SDL_HAT_RIGHTDOWN, 13500}, {SDL_HAT_DOWN, 18000}, {SDL_HAT_LEFTDOWN, 22500},
      {SDL_HAT_LEFT, 27000}, {SDL_HAT_LEFTUP, 31500}};
  for (const auto& c : cases) EXPECT_EQ(HatHundredths(c.hat), c.hundredths) << c.hat;
}

TEST(InputScript, ParsesRules) {
  std::vector<ScriptRule> rules;
  std::string error;
  // Each rule is "first[-last] kind value". The text mixes in a full comment line, a CRLF ending,
  // a blank line, leading spaces and a trailing comment, all of which the parser must tolerate.
  ASSERT_TRUE(ParseInputScript("# a comment\n"
                               "120 key 28\r\n"
                               "\n"
                               "  121-180 key 205   # walk right\n"
                               "300-310 pad 4\n"
                               "5 hat 13500\n"
                               "6-7 dpad left\n",
                               &rules, &error))
      << error;
  // Six non-comment lines minus the blank one leave five rules. A single frame number gives first
  // == last.
  ASSERT_EQ(rules.size(), 5u);
  EXPECT_EQ(rules[0].first, 120);
  EXPECT_EQ(rules[0].last, 120);
  EXPECT_EQ(rules[0].kind, SCRIPT_KEY);
  EXPECT_EQ(rules[0].value, 28);
  EXPECT_EQ(rules[1].first, 121);
  EXPECT_EQ(rules[1].last, 180);
  EXPECT_EQ(rules[2].kind, SCRIPT_PAD);
  EXPECT_EQ(rules[2].value, 4);
  EXPECT_EQ(rules[3].kind, SCRIPT_HAT);
  EXPECT_EQ(rules[3].value, 13500);
  // The dpad name "left" parses to the number 2.
  EXPECT_EQ(rules[4].kind, SCRIPT_DPAD);
  EXPECT_EQ(rules[4].value, 2);
}

TEST(InputScript, BadLinesNameTheirLineNumber) {
  const char* bad[] = {"120 jump 28", "120 key", "120 key 256", "x key 1", "12-10 key 1",
                       "5 pad 16",    "5 pad -1", "1 key 2 3",   "1-x key 1", "1 hat 36000",
                       "1 dpad north", "-1 key 1", "1 key 0x1c"};
  for (const char* line : bad) {
    std::vector<ScriptRule> rules;
    std::string error;
    std::string text = std::string("1 key 1\n# fine\n") + line + "\n";
    EXPECT_FALSE(ParseInputScript(text, &rules, &error)) << line;
    EXPECT_NE(error.find("line 3"), std::string::npos) << error;
    EXPECT_TRUE(rules.empty()) << line;
  }
}

TEST(InputScript, RulesHoldKeysAndPadOnTheirFrames) {
  InputShutdown();
  // Scripted input needs InputInit(true). Rules reach the module only through AddInputRule after
  // parsing, and a null error pointer is accepted on success.
  InputInit(true);
  ClearInputScript();
  std::vector<ScriptRule> rules;
  ASSERT_TRUE(ParseInputScript("120 key 28\n121-180 key 205\n300-310 pad 4\n"
                               "400 hat 31500\n500 dpad down\n",
                               &rules, nullptr));
  for (const auto& r : rules) AddInputRule(r);
  char keys[256];
  // Ranges are inclusive at both ends: 121 and 180 hold key 205, while 181 holds nothing. The pad
  // rule's value 4 shows up as bit 1 << 4.
  struct Case { int frame; int held_key; int pad_mask; } cases[] = {
      {119, -1, 0}, {120, 28, 0}, {121, 205, 0}, {180, 205, 0}, {181, -1, 0},
      {299, -1, 0}, {300, -1, 1 << 4}, {310, -1, 1 << 4}, {311, -1, 0},
      {400, -1, 2 | 8}};  // up-left holds both directions
  for (const auto& c : cases) {
    // InputBeginFrame picks which rules apply, and the key states and pad mask below reflect that
    // frame only.
    InputBeginFrame(c.frame);
    GetAllKeyStates(keys);
    int held = 0;
    // Summing all 256 entries catches any stray second held key, not just whether the expected one
    // is set.
    for (int k = 0; k < 256; ++k) held += keys[k];
    EXPECT_EQ(held, c.held_key >= 0 ? 1 : 0) << c.frame;
    if (c.held_key >= 0) {
      EXPECT_EQ(keys[c.held_key], 1) << c.frame;
      EXPECT_EQ(IsKeyHeld(c.held_key), 1) << c.frame;
    }
    EXPECT_EQ(GetPadButtons(1), c.pad_mask) << c.frame;
  }
  PadPovState pov;
  // The hat rule also appears as the first POV of the DirectInput-style read, with the second POV
  // centred at -1.
  InputBeginFrame(400);
  ASSERT_EQ(ReadPadDirectInput(1, &pov), 0);
  EXPECT_EQ(pov.pov[0], 31500);
  EXPECT_EQ(pov.pov[1], -1);
  PadXState x;
  InputBeginFrame(500);
  ASSERT_EQ(ReadPadXInput(1, &x), 0);
  // The four dpad flags are packed into one number, so "down" must set dpad[1] and nothing else.
  EXPECT_EQ(x.dpad[0] + x.dpad[1] * 2 + x.dpad[2] * 4 + x.dpad[3] * 8, 2);
  // Key codes outside 0-255 read as not held instead of indexing past the table.
  EXPECT_EQ(IsKeyHeld(256), 0);
  EXPECT_EQ(IsKeyHeld(-1), 0);
  ClearInputScript();
  InputShutdown();
}

// The real pad path: SDL's virtual joystick, attached and detached while running.
class VirtualPad : public ::testing::Test {
 protected:
  void SetUp() override {
    // Input is shut and the script cleared before the joystick subsystems start, so scripted state
    // from earlier tests cannot leak in. InputInit(false) runs last, once SDL can report devices.
    InputShutdown();
    ClearInputScript();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    InputInit(false);
  }
  void TearDown() override {
    // Teardown runs in reverse order: the input module goes first, then the SDL subsystems it
    // used.
    InputShutdown();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  }
  // What PumpWindowMessages does: every event to the input module.
  void Pump() {
    // Device added and removed events reach the module only through this loop, so each attach,
    // detach or value change below must be followed by Pump before reading.
    SDL_PumpEvents();
    SDL_Event e;
    while (SDL_PollEvent(&e)) InputHandleEvent(&e);
  }
};

TEST_F(VirtualPad, HatsButtonsStickAndHotPlug) {
  PadPovState pov;
  // With no device attached, both the POV read and the button mask report that no pad is present.
  EXPECT_EQ(ReadPadDirectInput(1, &pov), -1);
  EXPECT_EQ(GetPadButtons(1), 0);
  // The virtual device has 2 axes, 12 buttons and 1 hat. Pump must run before reading so the
  // module sees it arrive.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
  ASSERT_GE(index, 0) << SDL_GetError();
  Pump();
  // Setting virtual values needs an SDL_Joystick pointer, which is why the test opens the device
  // separately from the module.
  SDL_Joystick* j = SDL_JoystickOpen(index);  // our own reference to drive it
  ASSERT_NE(j, nullptr);
  ASSERT_EQ(ReadPadDirectInput(1, &pov), 0);
  EXPECT_EQ(pov.pov[0], -1);

  // Each row gives a hat position, its hundredths, and the expected low four bits of
  // GetPadButtons; diagonals set two direction bits.
  struct Case { Uint8 hat; int hundredths; int dir_bits; } cases[] = {
      {SDL_HAT_UP, 0, 8}, {SDL_HAT_RIGHTUP, 4500, 4 | 8}, {SDL_HAT_RIGHT, 9000, 4},
      {SDL_HAT_RIGHTDOWN, 13500, 1 | 4}, {SDL_HAT_DOWN, 18000, 1}, {SDL_HAT_LEFTDOWN, 22500, 1 | 2},
      {SDL_HAT_LEFT, 27000, 2}, {SDL_HAT_LEFTUP, 31500, 2 | 8}, {SDL_HAT_CENTERED, -1, 0}};
  for (const auto& c : cases) {
    SDL_JoystickSetVirtualHat(j, 0, c.hat);
    Pump();
    ASSERT_EQ(ReadPadDirectInput(1, &pov), 0);
    EXPECT_EQ(pov.pov[0], c.hundredths);
    EXPECT_EQ(GetPadButtons(1) & 15, c.dir_bits) << c.hundredths;
  }
  // Raw buttons 0-11 land on bits 4-15.
  SDL_JoystickSetVirtualButton(j, 0, 1);
  SDL_JoystickSetVirtualButton(j, 11, 1);
  Pump();
  // Raw button n lands on bit n + 4, so button 0 gives 1 << 4 and button 11 gives 1 << 15.
  EXPECT_EQ(GetPadButtons(1), (1 << 4) | (1 << 15));
  SDL_JoystickSetVirtualButton(j, 0, 0);
  SDL_JoystickSetVirtualButton(j, 11, 0);
  // The stick counts beyond half its travel.
  SDL_JoystickSetVirtualAxis(j, 0, 16000);
  Pump();
  EXPECT_EQ(GetPadButtons(1), 0);
  SDL_JoystickSetVirtualAxis(j, 0, -20000);
  SDL_JoystickSetVirtualAxis(j, 1, 30000);
  Pump();
  EXPECT_EQ(GetPadButtons(1), 2 | 1);
  SDL_JoystickSetVirtualAxis(j, 0, 0);
  SDL_JoystickSetVirtualAxis(j, 1, 0);

  // Unplugged: no pad. Plugged again: found again.
  SDL_JoystickClose(j);
  // The test closes its own reference before detaching. After the next Pump, the module must
  // report no pad again.
  SDL_JoystickDetachVirtual(index);
  Pump();
  EXPECT_EQ(ReadPadDirectInput(1, &pov), -1);
  EXPECT_EQ(GetPadButtons(1), 0);
  // The module finds the re-attached device through events alone, with no new InputInit call.
  index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 2, 12, 1);
  ASSERT_GE(index, 0);
  Pump();
  j = SDL_JoystickOpen(index);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFT);
  Pump();
  ASSERT_EQ(ReadPadDirectInput(1, &pov), 0);
  EXPECT_EQ(pov.pov[0], 27000);
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(index);
  Pump();
}

TEST_F(VirtualPad, GameControllerDpad) {
  PadXState x;
  EXPECT_EQ(ReadPadXInput(1, &x), -1);
  // This is a controller-typed virtual device with 6 axes and 15 buttons. ReadPadXInput depends on
  // SDL supplying a controller mapping for it, hence the skip below.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  Pump();
  if (!SDL_IsGameController(index)) {
    SDL_JoystickDetachVirtual(index);
    GTEST_SKIP() << "SDL gives the virtual pad no controller mapping";
  }
  SDL_Joystick* j = SDL_JoystickOpen(index);
  ASSERT_EQ(ReadPadXInput(1, &x), 0);
  EXPECT_EQ(x.dpad[0] + x.dpad[1] + x.dpad[2] + x.dpad[3], 0);
  SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_LEFT, 1);
  Pump();
  ASSERT_EQ(ReadPadXInput(1, &x), 0);
  // The dpad flags come in the order shown by these checks: index 2 is left.
  EXPECT_EQ(x.dpad[2], 1);  // left
  EXPECT_EQ(x.dpad[0] + x.dpad[1] + x.dpad[3], 0);
  SDL_JoystickClose(j);
  SDL_JoystickDetachVirtual(index);
  Pump();
  // Once the device is detached and pumped, the XInput-style read reports no pad again.
  EXPECT_EQ(ReadPadXInput(1, &x), -1);
}

}  // namespace
