// Keyboard and pad input in the kit's key codes (the classic scan-code
// numbering: 1 Esc, 28 Return, 57 Space, 200/203/205/208 arrows ...).
//
// Keyboard: SDL's keyboard state, mapped through a table from SDL scancodes.
// On a Japanese layout (the key right of P gives '@') the keys that carry
// other characters there report their Japanese codes: ^ 144, @ 145, : 146,
// [ 26, ] 27, hankaku/zenkaku 148.
//
// Pad: the first joystick SDL reports, opened and closed as pads come and go.
//  - hats in hundredths of a degree (up 0, clockwise, -1 centred);
//  - GetPadButtons: bits 0-3 down, left, right, up from the first hat that is
//    not centred, or else from the left stick beyond half its travel; bit 4 + k
//    is raw button k (k 0-11);
//  - ReadPadXInput: the D-pad of a pad SDL knows as a game controller, else -1.
//
// Scripted input (GLIMSPARK_INPUT=FILE, or the C++ hooks) holds keys, pad
// buttons, a hat value and D-pad directions over ranges of frames. In headless
// runs it replaces keyboard and pad (the scripted pad is always present);
// in a window it is added to them.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit_input.h"
#include "platform/kit_system.h"

namespace {

// One SDL scancode and the kit key code it reports.
struct KeyPair {
  SDL_Scancode sc;
  int code;
};

// Two scancodes may share a code (BACKSLASH and NONUSHASH both give 43, PRINTSCREEN and SYSREQ
// both give 183). Any scancode not listed maps to -1 once BuildTables has run.
const KeyPair kKeyTable[] = {
    {SDL_SCANCODE_ESCAPE, 1},        {SDL_SCANCODE_1, 2},
    {SDL_SCANCODE_2, 3},             {SDL_SCANCODE_3, 4},
    {SDL_SCANCODE_4, 5},             {SDL_SCANCODE_5, 6},
    {SDL_SCANCODE_6, 7},             {SDL_SCANCODE_7, 8},
    {SDL_SCANCODE_8, 9},             {SDL_SCANCODE_9, 10},
    {SDL_SCANCODE_0, 11},            {SDL_SCANCODE_MINUS, 12},
    {SDL_SCANCODE_EQUALS, 13},       {SDL_SCANCODE_BACKSPACE, 14},
    {SDL_SCANCODE_TAB, 15},          {SDL_SCANCODE_Q, 16},
    {SDL_SCANCODE_W, 17},            {SDL_SCANCODE_E, 18},
    {SDL_SCANCODE_R, 19},            {SDL_SCANCODE_T, 20},
    {SDL_SCANCODE_Y, 21},            {SDL_SCANCODE_U, 22},
    {SDL_SCANCODE_I, 23},            {SDL_SCANCODE_O, 24},
    {SDL_SCANCODE_P, 25},            {SDL_SCANCODE_LEFTBRACKET, 26},
    {SDL_SCANCODE_RIGHTBRACKET, 27}, {SDL_SCANCODE_RETURN, 28},
    {SDL_SCANCODE_LCTRL, 29},        {SDL_SCANCODE_A, 30},
    {SDL_SCANCODE_S, 31},            {SDL_SCANCODE_D, 32},
    {SDL_SCANCODE_F, 33},            {SDL_SCANCODE_G, 34},
    {SDL_SCANCODE_H, 35},            {SDL_SCANCODE_J, 36},
    {SDL_SCANCODE_K, 37},            {SDL_SCANCODE_L, 38},
    {SDL_SCANCODE_SEMICOLON, 39},    {SDL_SCANCODE_APOSTROPHE, 40},
    {SDL_SCANCODE_GRAVE, 41},        {SDL_SCANCODE_LSHIFT, 42},
    {SDL_SCANCODE_BACKSLASH, 43},    {SDL_SCANCODE_NONUSHASH, 43},
    {SDL_SCANCODE_Z, 44},            {SDL_SCANCODE_X, 45},
    {SDL_SCANCODE_C, 46},            {SDL_SCANCODE_V, 47},
    {SDL_SCANCODE_B, 48},            {SDL_SCANCODE_N, 49},
    {SDL_SCANCODE_M, 50},            {SDL_SCANCODE_COMMA, 51},
    {SDL_SCANCODE_PERIOD, 52},       {SDL_SCANCODE_SLASH, 53},
    {SDL_SCANCODE_RSHIFT, 54},       {SDL_SCANCODE_KP_MULTIPLY, 55},
    {SDL_SCANCODE_LALT, 56},         {SDL_SCANCODE_SPACE, 57},
    {SDL_SCANCODE_CAPSLOCK, 58},     {SDL_SCANCODE_F1, 59},
    {SDL_SCANCODE_F2, 60},           {SDL_SCANCODE_F3, 61},
    {SDL_SCANCODE_F4, 62},           {SDL_SCANCODE_F5, 63},
    {SDL_SCANCODE_F6, 64},           {SDL_SCANCODE_F7, 65},
    {SDL_SCANCODE_F8, 66},           {SDL_SCANCODE_F9, 67},
    {SDL_SCANCODE_F10, 68},          {SDL_SCANCODE_NUMLOCKCLEAR, 69},
    {SDL_SCANCODE_SCROLLLOCK, 70},   {SDL_SCANCODE_KP_7, 71},
    {SDL_SCANCODE_KP_8, 72},         {SDL_SCANCODE_KP_9, 73},
    {SDL_SCANCODE_KP_MINUS, 74},     {SDL_SCANCODE_KP_4, 75},
    {SDL_SCANCODE_KP_5, 76},         {SDL_SCANCODE_KP_6, 77},
    {SDL_SCANCODE_KP_PLUS, 78},      {SDL_SCANCODE_KP_1, 79},
    {SDL_SCANCODE_KP_2, 80},         {SDL_SCANCODE_KP_3, 81},
    {SDL_SCANCODE_KP_0, 82},         {SDL_SCANCODE_KP_PERIOD, 83},
    {SDL_SCANCODE_NONUSBACKSLASH, 86}, {SDL_SCANCODE_F11, 87},
    {SDL_SCANCODE_F12, 88},          {SDL_SCANCODE_F13, 100},
    {SDL_SCANCODE_F14, 101},         {SDL_SCANCODE_F15, 102},
    {SDL_SCANCODE_INTERNATIONAL2, 112}, {SDL_SCANCODE_INTERNATIONAL1, 115},
    {SDL_SCANCODE_INTERNATIONAL4, 121}, {SDL_SCANCODE_INTERNATIONAL5, 123},
    {SDL_SCANCODE_INTERNATIONAL3, 125}, {SDL_SCANCODE_KP_EQUALS, 141},
    {SDL_SCANCODE_AUDIOPREV, 144},   {SDL_SCANCODE_AUDIONEXT, 153},
    {SDL_SCANCODE_KP_ENTER, 156},    {SDL_SCANCODE_RCTRL, 157},
    {SDL_SCANCODE_MUTE, 160},        {SDL_SCANCODE_AUDIOPLAY, 162},
    {SDL_SCANCODE_AUDIOSTOP, 164},   {SDL_SCANCODE_VOLUMEDOWN, 174},
    {SDL_SCANCODE_VOLUMEUP, 176},    {SDL_SCANCODE_KP_COMMA, 179},
    {SDL_SCANCODE_KP_DIVIDE, 181},   {SDL_SCANCODE_PRINTSCREEN, 183},
    {SDL_SCANCODE_SYSREQ, 183},      {SDL_SCANCODE_RALT, 184},
    {SDL_SCANCODE_PAUSE, 197},       {SDL_SCANCODE_HOME, 199},
    {SDL_SCANCODE_UP, 200},          {SDL_SCANCODE_PAGEUP, 201},
    {SDL_SCANCODE_LEFT, 203},        {SDL_SCANCODE_RIGHT, 205},
    {SDL_SCANCODE_END, 207},         {SDL_SCANCODE_DOWN, 208},
    {SDL_SCANCODE_PAGEDOWN, 209},    {SDL_SCANCODE_INSERT, 210},
    {SDL_SCANCODE_DELETE, 211},      {SDL_SCANCODE_LGUI, 219},
    {SDL_SCANCODE_RGUI, 220},        {SDL_SCANCODE_APPLICATION, 221},
    {SDL_SCANCODE_POWER, 222},       {SDL_SCANCODE_SLEEP, 223},
};

// Keys whose code differs on a Japanese layout.
const KeyPair kJapaneseKeys[] = {
    {SDL_SCANCODE_EQUALS, 144},      // ^
    {SDL_SCANCODE_LEFTBRACKET, 145},  // @
    {SDL_SCANCODE_RIGHTBRACKET, 26},  // [
    {SDL_SCANCODE_APOSTROPHE, 146},   // :
    {SDL_SCANCODE_BACKSLASH, 27},     // ]
    {SDL_SCANCODE_NONUSHASH, 27},     // ]
    {SDL_SCANCODE_GRAVE, 148},        // hankaku/zenkaku
};

// Both tables are indexed by SDL scancode and hold the kit code, or -1 for no code; g_jp_table is
// g_us_table with the kJapaneseKeys entries written over it.
int g_us_table[SDL_NUM_SCANCODES];
int g_jp_table[SDL_NUM_SCANCODES];
// Set once by BuildTables, so repeated calls from InputInit, GetAllKeyStates and KeyCodeOfScancode
// cost nothing after the first.
bool g_tables_built = false;

// The Japanese table is copied only after the US table is complete, so the two differ only in the
// kJapaneseKeys entries. For example, LEFTBRACKET gives 26 in the US table and 145 in the Japanese
// one, and RIGHTBRACKET gives 27 and 26.
void BuildTables() {
  if (g_tables_built) return;
  for (int i = 0; i < SDL_NUM_SCANCODES; ++i) g_us_table[i] = -1;
  for (const KeyPair& k : kKeyTable) g_us_table[k.sc] = k.code;
  memcpy(g_jp_table, g_us_table, sizeof g_us_table);
  for (const KeyPair& k : kJapaneseKeys) g_jp_table[k.sc] = k.code;
  g_tables_built = true;
}

// ---- state ----
bool g_headless = true;
bool g_inited = false;
// True only when SDL_InitSubSystem succeeded; it gates OpenFirstPad and the matching
// SDL_QuitSubSystem in InputShutdown.
bool g_joystick_subsystem = false;
// Chooses g_jp_table over g_us_table in GetAllKeyStates; it stays false in headless runs.
bool g_japanese = false;
// g_pad is set whenever a pad is open. g_controller is also set when that pad was opened as a game
// controller, and g_pad then points at the controller's joystick.
SDL_Joystick* g_pad = nullptr;
SDL_GameController* g_controller = nullptr;
// The instance id of the open pad, compared with SDL_JOYDEVICEREMOVED events; -1 when no pad is
// open.
SDL_JoystickID g_pad_id = -1;

// Scripted input.
std::vector<ScriptRule> g_rules;
// The scripted input for the current frame, rebuilt from g_rules by ApplyInputFrame.
struct ScriptState {
  bool keys[256];
  // These bits are ORed straight into GetPadButtons' result, so "pad 0" to "pad 3" set the
  // direction bits and "pad 5" shows up as raw button 1 (bit 4 + 1).
  int buttons;   // mask of logical buttons 0-15
  int hat;       // hundredths, -1 centred
  bool dpad[4];  // up, down, left, right
};
ScriptState g_script;

// Hat -1 means centred, so a cleared state reports no scripted direction.
void ClearScriptState() {
  memset(g_script.keys, 0, sizeof g_script.keys);
  g_script.buttons = 0;
  g_script.hat = -1;
  memset(g_script.dpad, 0, sizeof g_script.dpad);
}

// Does nothing while a pad is already open, so a second pad being plugged in never replaces the
// first. Each device is tried as a game controller first, so that ReadPadXInput can read its
// D-pad. If that is not possible or the open fails, it is opened as a plain joystick. The loop
// stops at the first device that opens.
void OpenFirstPad() {
  if (g_pad || !g_joystick_subsystem) return;
  int n = SDL_NumJoysticks();
  for (int i = 0; i < n && !g_pad; ++i) {
    if (SDL_IsGameController(i)) {
      g_controller = SDL_GameControllerOpen(i);
      if (g_controller) g_pad = SDL_GameControllerGetJoystick(g_controller);
    }
    if (!g_pad) g_pad = SDL_JoystickOpen(i);
  }
  g_pad_id = g_pad ? SDL_JoystickInstanceID(g_pad) : -1;
}

// Only one of the two handles is closed, because closing the controller also releases g_pad.
void ClosePad() {
  if (g_controller)
    SDL_GameControllerClose(g_controller);  // closes its joystick too
  else if (g_pad)
    SDL_JoystickClose(g_pad);
  g_controller = nullptr;
  g_pad = nullptr;
  g_pad_id = -1;
}

// Accepts only an optional leading '-' followed by digits, so "+5", "", "-" and "1x" are rejected.
// The 12-character limit keeps atoll within range: the widest accepted value, -99999999999, fits
// easily.
bool ParseInt(const std::string& s, long long* out) {
  if (s.empty() || s.size() > 12) return false;
  size_t i = s[0] == '-' ? 1 : 0;
  if (i == s.size()) return false;
  for (size_t k = i; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  *out = atoll(s.c_str());
  return true;
}

// The `hat < 0` test stops at the first hat that is not centred among the first four. Diagonals
// set two bits: 13500 sets down and right (1|4 = 5). Without a hat, the first two axes count only
// beyond 16384, about half of SDL's 32767 range, and a positive y means down.
int PadDirectionBits() {
  int bits = 0;
  int hat = -1;
  int hats = SDL_JoystickNumHats(g_pad);
  for (int i = 0; i < hats && i < 4 && hat < 0; ++i) hat = HatHundredths(SDL_JoystickGetHat(g_pad, i));
  if (hat >= 0) {
    if (hat >= 13500 && hat <= 22500) bits |= 1;                // down
    if (hat >= 22500 && hat <= 31500) bits |= 2;                // left
    if (hat >= 4500 && hat <= 13500) bits |= 4;                 // right
    if (hat >= 31500 || hat <= 4500) bits |= 8;                 // up
  } else if (SDL_JoystickNumAxes(g_pad) >= 2) {
    int ax = SDL_JoystickGetAxis(g_pad, 0), ay = SDL_JoystickGetAxis(g_pad, 1);
    const int half = 16384;
    if (ay > half) bits |= 1;
    if (ax < -half) bits |= 2;
    if (ax > half) bits |= 4;
    if (ay < -half) bits |= 8;
  }
  return bits;
}

// Uses the same mapping as PadDirectionBits, applied to the scripted hat. For example, 4500 sets
// right and up (4|8 = 12), and -1 gives 0.
int ScriptHatBits(int hat) {
  int bits = 0;
  if (hat < 0) return 0;
  if (hat >= 13500 && hat <= 22500) bits |= 1;
  if (hat >= 22500 && hat <= 31500) bits |= 2;
  if (hat >= 4500 && hat <= 13500) bits |= 4;
  if (hat >= 31500 || hat <= 4500) bits |= 8;
  return bits;
}

}  // namespace

// ---- module start and stop ----
int InputInit(bool headless) {
  BuildTables();
  g_headless = headless;
  g_inited = true;
  // A script that cannot be read or parsed ends the run through FatalError; parsing into a local
  // vector means g_rules is replaced only by a complete, valid rule list.
  const char* path = getenv("GLIMSPARK_INPUT");
  if (path && *path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) FatalError("cannot read the scripted input file", path);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<ScriptRule> rules;
    std::string error;
    if (!ParseInputScript(ss.str(), &rules, &error)) FatalError(error.c_str(), path);
    g_rules = rules;
  }
  // Applies frame 0's rules before the first InputBeginFrame, so scripted input is in effect from
  // the very first query.
  ApplyInputFrame(0);
  // Headless runs stop here, before the joystick subsystem starts, so g_pad stays null and only
  // scripted input is reported.
  if (headless) return 0;
  // SDL counts subsystem starts; ours is matched by the quit in InputShutdown.
  g_joystick_subsystem = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
  // Detects a Japanese layout by the key right of P producing '@'.
  g_japanese = SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == '@';
  OpenFirstPad();
  return 0;
}

void InputShutdown() {
  ClosePad();
  if (g_joystick_subsystem) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  g_joystick_subsystem = false;
  g_inited = false;
  // Restoring headless after shutdown makes any later query report only scripted state and never
  // touch SDL.
  g_headless = true;
}

// Every event is ignored when headless. A removal closes the pad only if it is the open one, then
// tries to open another pad that may remain.
void InputHandleEvent(const void* event) {
  const SDL_Event* e = static_cast<const SDL_Event*>(event);
  if (!e || g_headless) return;
  if (e->type == SDL_JOYDEVICEADDED) {
    OpenFirstPad();
  } else if (e->type == SDL_JOYDEVICEREMOVED) {
    if (g_pad && e->jdevice.which == g_pad_id) {
      ClosePad();
      OpenFirstPad();
    }
  } else if (e->type == SDL_KEYMAPCHANGED) {
    g_japanese = SDL_GetKeyFromScancode(SDL_SCANCODE_LEFTBRACKET) == '@';
  }
}

// Must run once per frame, after the events, so the script state matches the frame index.
void InputBeginFrame(int frame_index) { ApplyInputFrame(frame_index); }

// ---- kit operations ----
int GetAllKeyStates(char* keys) {
  // keys must hold 256 bytes. Scripted keys are written first and the keyboard is ORed over them,
  // so a key held by either source reads 1.
  if (!keys) return -1;
  memset(keys, 0, 256);
  for (int c = 0; c < 256; ++c) keys[c] = g_script.keys[c] ? 1 : 0;
  if (g_headless) return 0;
  BuildTables();
  int n = 0;
  const Uint8* state = SDL_GetKeyboardState(&n);
  const int* table = g_japanese ? g_jp_table : g_us_table;
  // n from SDL may be smaller than SDL_NUM_SCANCODES, so both bounds are checked.
  for (int sc = 0; sc < n && sc < SDL_NUM_SCANCODES; ++sc)
    if (state[sc] && table[sc] >= 0) keys[table[sc]] = 1;
  return 0;
}

// Codes outside 0-255 read as not held; each call rebuilds the full 256-byte state.
int IsKeyHeld(int code) {
  if (code < 0 || code > 255) return 0;
  char keys[256];
  GetAllKeyStates(keys);
  return keys[code] ? 1 : 0;
}

// Only pad 1 exists. Scripted buttons and hat are reported even without a physical pad; the
// physical directions and its first 12 buttons are ORed over them.
int GetPadButtons(int pad) {
  if (pad != 1) return 0;
  int mask = g_script.buttons | ScriptHatBits(g_script.hat);
  if (g_headless || !g_pad) return mask;
  mask |= PadDirectionBits();
  int buttons = SDL_JoystickNumButtons(g_pad);
  for (int k = 0; k < 12 && k < buttons; ++k)
    if (SDL_JoystickGetButton(g_pad, k)) mask |= 1 << (4 + k);
  return mask;
}

// Headless always succeeds with pov[0] taken from the script. In a window with no pad it fails
// unless the scripted hat is set. With a pad, a set scripted hat replaces pov[0] from the
// hardware.
int ReadPadDirectInput(int pad, PadPovState* state) {
  if (!state || pad != 1) return -1;
  for (int i = 0; i < 4; ++i) state->pov[i] = -1;
  if (g_headless) {
    state->pov[0] = g_script.hat;
    return 0;
  }
  if (!g_pad) {
    if (g_script.hat < 0) return -1;
    state->pov[0] = g_script.hat;
    return 0;
  }
  int hats = SDL_JoystickNumHats(g_pad);
  for (int i = 0; i < 4 && i < hats; ++i) state->pov[i] = HatHundredths(SDL_JoystickGetHat(g_pad, i));
  if (g_script.hat >= 0) state->pov[0] = g_script.hat;
  return 0;
}

// A plain joystick has no D-pad here, because only g_controller is read. Without a controller the
// call succeeds only if some scripted direction is held. Hardware presses are ORed over the
// scripted directions.
int ReadPadXInput(int pad, PadXState* state) {
  if (!state || pad != 1) return -1;
  for (int i = 0; i < 4; ++i) state->dpad[i] = g_script.dpad[i] ? 1 : 0;
  if (g_headless) return 0;
  if (!g_controller) {
    bool any = g_script.dpad[0] || g_script.dpad[1] || g_script.dpad[2] || g_script.dpad[3];
    return any ? 0 : -1;
  }
  const SDL_GameControllerButton b[4] = {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_DPAD_DOWN,
                                         SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                                         SDL_CONTROLLER_BUTTON_DPAD_RIGHT};
  for (int i = 0; i < 4; ++i)
    if (SDL_GameControllerGetButton(g_controller, b[i])) state->dpad[i] = 1;
  return 0;
}

// ---- hooks ----
bool ParseInputScript(const std::string& text, std::vector<ScriptRule>* rules, std::string* error) {
  std::vector<ScriptRule> out;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string body = line.substr(0, line.find('#'));
    std::istringstream words(body);
    std::vector<std::string> w;
    std::string word;
    while (words >> word) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const char* why) {
      if (error) {
        std::string shown = line;
        // The '\r' is trimmed only for the message; word splitting already treats it as
        // whitespace.
        if (!shown.empty() && shown.back() == '\r') shown.pop_back();
        *error = "scripted input line " + std::to_string(number) + ": " + why + ": \"" + shown + "\"";
      }
      return false;
    };
    if (w.size() != 3) return fail("expected FRAME[-LAST] key|pad|hat|dpad VALUE");
    ScriptRule r;
    long long a = 0, b = 0;
    // The search starts at index 1 so that a leading '-' is not taken as the range separator. "-5"
    // then fails the a < 0 check, and "3--4" parses b = -4 and fails b < a.
    size_t dash = w[0].find('-', 1);
    if (dash == std::string::npos) {
      if (!ParseInt(w[0], &a)) return fail("bad frame");
      b = a;
    } else if (!ParseInt(w[0].substr(0, dash), &a) || !ParseInt(w[0].substr(dash + 1), &b)) {
      return fail("bad frame range");
    }
    // The 0x7FFFFFFF bound keeps both ends within int for the casts below.
    if (a < 0 || b < a || b > 0x7FFFFFFF) return fail("bad frame range");
    r.first = static_cast<int>(a);
    r.last = static_cast<int>(b);
    long long v = 0;
    if (w[1] == "key") {
      if (!ParseInt(w[2], &v) || v < 0 || v > 255) return fail("key code must be 0-255");
      r.kind = SCRIPT_KEY;
    } else if (w[1] == "pad") {
      if (!ParseInt(w[2], &v) || v < 0 || v > 15) return fail("pad button must be 0-15");
      r.kind = SCRIPT_PAD;
    } else if (w[1] == "hat") {
      if (!ParseInt(w[2], &v) || v < -1 || v >= 36000) return fail("hat must be -1 or 0-35999");
      r.kind = SCRIPT_HAT;
    } else if (w[1] == "dpad") {
      const char* names[4] = {"up", "down", "left", "right"};
      v = -1;
      for (int i = 0; i < 4; ++i)
        if (w[2] == names[i]) v = i;
      if (v < 0) return fail("dpad must be up, down, left or right");
      r.kind = SCRIPT_DPAD;
    } else {
      return fail("unknown input kind");
    }
    r.value = static_cast<int>(v);
    out.push_back(r);
  }
  // rules may be null, which only checks the text. On the first bad line the function returns
  // false, and *rules is left as it was.
  if (rules) *rules = out;
  return true;
}

// Clearing the state as well drops held scripted input at once, not only from the next frame.
void ClearInputScript() {
  g_rules.clear();
  ClearScriptState();
}

// These hooks append without any checks; ApplyInputFrame skips values out of range.
void AddInputRule(const ScriptRule& rule) { g_rules.push_back(rule); }
void ScriptHoldKey(int first, int last, int code) { g_rules.push_back(ScriptRule{first, last, SCRIPT_KEY, code}); }
void ScriptHoldPad(int first, int last, int button) {
  g_rules.push_back(ScriptRule{first, last, SCRIPT_PAD, button});
}

// The state is rebuilt from scratch, so a rule affects exactly frames first to last. Keys, buttons
// and D-pad directions from overlapping rules add up, but for the hat the last matching rule wins.
// For example, with "0-9 hat 9000" then "5 hat 0", frame 5 reads 0.
void ApplyInputFrame(int frame) {
  ClearScriptState();
  for (const ScriptRule& r : g_rules) {
    if (frame < r.first || frame > r.last) continue;
    switch (r.kind) {
      case SCRIPT_KEY:
        if (r.value >= 0 && r.value < 256) g_script.keys[r.value] = true;
        break;
      case SCRIPT_PAD:
        if (r.value >= 0 && r.value < 16) g_script.buttons |= 1 << r.value;
        break;
      case SCRIPT_HAT:
        g_script.hat = r.value;
        break;
      case SCRIPT_DPAD:
        if (r.value >= 0 && r.value < 4) g_script.dpad[r.value] = true;
        break;
    }
  }
}

// Returns -1 for a scancode out of range or one with no kit code.
int KeyCodeOfScancode(int sdl_scancode, bool japanese_layout) {
  BuildTables();
  if (sdl_scancode < 0 || sdl_scancode >= SDL_NUM_SCANCODES) return -1;
  return japanese_layout ? g_jp_table[sdl_scancode] : g_us_table[sdl_scancode];
}

// Converts SDL's hat bit pattern to hundredths of a degree, clockwise from up; centred and any
// other pattern give -1.
int HatHundredths(int hat) {
  switch (hat) {
    case SDL_HAT_UP: return 0;
    case SDL_HAT_RIGHTUP: return 4500;
    case SDL_HAT_RIGHT: return 9000;
    case SDL_HAT_RIGHTDOWN: return 13500;
    case SDL_HAT_DOWN: return 18000;
    case SDL_HAT_LEFTDOWN: return 22500;
    case SDL_HAT_LEFT: return 27000;
    case SDL_HAT_LEFTUP: return 31500;
    default: return -1;
  }
}
