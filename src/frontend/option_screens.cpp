// The option pages of the title screen: CONFIG, KEY CONFIG, PAD CONFIG,
// SOUND, DISPLAY and the DATA RESET question. Each page reads input, changes
// g_settings and the state, and draws itself when the state stayed put. The
// options reach their files when the title's caller writes them.
#include <cstdio>
#include <cstring>

#include "core/globals.h"
#include "core/input.h"
#include "core/sound.h"
#include "core/text.h"
#include "frontend/options.h"
#include "frontend/results.h"
#include "frontend/screens.h"
#include "frontend/title.h"
#include "platform/kit.h"
#include "platform/kit_plainfile.h"
#include "player/confirm_dialog.h"

namespace {

// Escape pressed counts as cancel on these pages (although the title then
// ends the program, since Escape is still held at the end of the frame).
bool CancelPressed() { return MenuEscapePressed() || MenuCancelPressed(); }

// Pairs a key code with the text the KEY CONFIG page shows for it; KeyName searches these pairs
// one by one.
struct KeyNameEntry {
  int code;
  const char* name;
};

// Any code not listed here has no name, so KeyName returns nullptr and DrawKeyName leaves that
// row's key column blank.
const KeyNameEntry kKeyNames[] = {
    {1, "ESCAPE"},     {2, "1"},          {3, "2"},          {4, "3"},           {5, "4"},
    {6, "5"},          {7, "6"},          {8, "7"},          {9, "8"},           {10, "9"},
    {11, "0"},         {12, "MINUS"},     {14, "BACK"},      {15, "TAB"},        {16, "Q"},
    {17, "W"},         {18, "E"},         {19, "R"},         {20, "T"},          {21, "Y"},
    {22, "U"},         {23, "I"},         {24, "O"},         {25, "P"},          {26, "LBRACKET"},
    {27, "RBRACKET"},  {28, "RETURN"},    {29, "LCONTROL"},  {30, "A"},          {31, "S"},
    {32, "D"},         {33, "F"},         {34, "G"},         {35, "H"},          {36, "J"},
    {37, "K"},         {38, "L"},         {39, "SEMICOLON"}, {42, "LSHIFT"},     {43, "BACKSLASH"},
    {44, "Z"},         {45, "X"},         {46, "C"},         {47, "V"},          {48, "B"},
    {49, "N"},         {50, "M"},         {51, "COMMA"},     {52, "PERIOD"},     {53, "SLASH"},
    {54, "RSHIFT"},    {55, "MULTIPLY"},  {56, "LALT"},      {57, "SPACE"},      {58, "CAPSLOCK"},
    {59, "F1"},        {60, "F2"},        {61, "F3"},        {62, "F4"},         {63, "F5"},
    {64, "F6"},        {65, "F7"},        {66, "F8"},        {67, "F9"},         {68, "F10"},
    {70, "SCROLL"},    {71, "NUMPAD7"},   {72, "NUMPAD8"},   {73, "NUMPAD9"},    {74, "SUBTRACT"},
    {75, "NUMPAD4"},   {76, "NUMPAD5"},   {77, "NUMPAD6"},   {78, "ADD"},        {79, "NUMPAD1"},
    {80, "NUMPAD2"},   {81, "NUMPAD3"},   {82, "NUMPAD0"},   {83, "DECIMAL"},    {87, "F11"},
    {88, "F12"},       {125, "YEN"},      {144, "PREVTRACK"}, {145, "AT"},       {146, "COLON"},
    {156, "NUMPADENTER"}, {157, "RCONTROL"}, {181, "DIVIDE"}, {183, "SYSRQ"},    {184, "RALT"},
    {197, "PAUSE"},    {199, "HOME"},     {200, "UP"},       {201, "PGUP"},      {203, "LEFT"},
    {205, "RIGHT"},    {207, "END"},      {208, "DOWN"},     {209, "PGDN"},      {210, "INSERT"},
    {211, "DELETE"},
};

// The keys a function can take, in the order they are tested: no Escape,
// arrows, Alt, Caps Lock or function keys.
const int kAssignableKeys[] = {
    14, 15, 28, 42, 54, 29, 157, 199, 207, 211, 209, 201, 57, 210, 12, 125, 144,
    52, 53, 70, 39, 146, 26, 27, 145, 43, 51, 183, 197, 82, 79, 80, 81, 75, 76, 77,
    71, 72, 73, 55, 78, 74, 83, 181, 156, 30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37,
    38, 50, 49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44, 11, 2, 3, 4, 5, 6,
    7, 8, 9, 10,
};

// Indexed by g_settings.screen_mode, which the DISPLAY page wraps within 0..3; the page draws a
// name only for a mode in that range.
const char* const kScreenModeNames[4] = {"640*480(4:3)", "1024*768(4:3)", "1280*800(16:10)",
                                         "1280*720(16:9)"};


// The selected row's value blinks: 8 frames shown, 8 left out.
bool BlinkHidden() { return (g_frame_count / 8) % 2 == 1; }

// Sets the back page's state and cursor with a sound.
void ReturnTo(TitleScreen* t, int state, int cursor, int sound) {
  // Only the state and cursor change here; the page being left still ends its own frame and skips
  // its drawing, because state no longer equals previous_state.
  t->state = static_cast<short>(state);
  t->cursor = static_cast<short>(cursor);
  RequestSound(sound);
}

void DrawSideArrows(const TitleScreen* t, int left_x, int right_x, int y) {
  DrawImage(left_x, y, t->pictures.left_arrow[0], 1);
  DrawImage(right_x, y, t->pictures.right_arrow[0], 1);
}

// One volume step from the left and right buttons; true when it changed.
bool StepVolume(short* volume) {
  // Left is tested first, so it wins when both are held. RepeatPress fires on the first held frame
  // and on every frame after 16. The value is kept within 0..100, so holding left at 0 returns
  // false and the caller applies nothing.
  int v = *volume;
  if (RepeatPress(GetFunctionButtonHold(CONTROL_LEFT))) {
    if (v > 0) --v;
  } else if (RepeatPress(GetFunctionButtonHold(CONTROL_RIGHT))) {
    if (v < 100) ++v;
  }
  if (v == *volume) return false;
  *volume = static_cast<short>(v);
  return true;
}

}  // namespace

// Returns the first held key in kAssignableKeys order, so with two keys down the one earlier in
// that list wins; returns 0 when none of them is held.
int CaptureHeldKey() {
  for (int code : kAssignableKeys) {
    if (IsKeyHeld(code) == 1) return code;
  }
  return 0;
}

const char* KeyName(int code) {
  for (const KeyNameEntry& e : kKeyNames) {
    if (e.code == code) return e.name;
  }
  return nullptr;
}

// A code without a name draws nothing, so an unknown key leaves the value column empty.
void DrawKeyName(int highlight, int code, int y) {
  const char* name = KeyName(code);
  if (name) DrawLargeText(416, name, highlight, y);
}

void ResetKeyCodes() {
  for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) g_settings.key_code[f] = kDefaultKeyCode[f];
}

// Only the eight functions named in kPadFileFunctions get their defaults back; any other
// pad_button entry keeps its value.
void ResetPadButtons() {
  for (int i = 0; i < 8; ++i) {
    const int f = kPadFileFunctions[i];
    g_settings.pad_button[f] = kDefaultPadButton[f];
  }
}

// g_results is zeroed first, so the four saves that follow write zeros rather than the old
// records.
void ClearResultsFiles() {
  memset(g_results, 0, sizeof g_results);
  // Each write stores a zero entry and rewrites that difficulty's file
  // with its nine zeros.
  for (int d = 0; d < 4; ++d) SaveResult(RESULTS_CATEGORY_NORMAL, 0, d, 0, 0);
}

// Deletes only the plain files directly in the folder; subdirectories are neither entered nor
// removed. If the search pattern does not fit, nothing is deleted.
void DeleteFilesInFolder(const char* folder) {
  char pattern[200];
  int n = snprintf(pattern, sizeof pattern, "%s/*.*", folder);
  if (n < 0 || n >= static_cast<int>(sizeof pattern)) return;
  FileInfo info;
  int search = FindFirstPlainFile(pattern, &info);
  if (search < 0) return;
  do {
    // In a do-while, continue jumps to the loop condition, so the search still moves on to the
    // next entry.
    if (info.is_directory) continue;
    char path[200];
    n = snprintf(path, sizeof path, "%s/%s", folder, info.name);
    // A name too long for the path is skipped rather than cut short.
    if (n < 0 || n >= static_cast<int>(sizeof path)) continue;
    DeletePlainFile(path);
  } while (FindNextPlainFile(search, &info) == 0);
  EndPlainFileSearch(search);
}

// Restores every option to its default, sets the language flag to 1 (which makes LoadMenuTexts use
// the jp folder), clears the results and deletes the files in the save and screenshot folders. The
// two flags set last are left for the title's caller to act on.
void ResetAllData() {
  g_settings.se_volume = 50;
  g_settings.music_volume = 50;
  ResetPadButtons();
  ResetKeyCodes();
  g_settings.screen_mode = SCREEN_MODE_1280X720;
  g_settings.windowed = 1;
  ClearResultsFiles();
  g_settings.japanese = 1;
  g_settings.screenshot_number = 1;
  DeleteFilesInFolder("Option/sav");
  DeleteFilesInFolder("ScreenShots");
  g_reopen_config = 1;
  g_restart_graphics = 1;
}

// The cursor moves before OK is tested, so OK acts on the row chosen this frame. Both cancel and
// RETURN put the title menu's cursor on row 3.
void UpdateConfigPage(TitleScreen* t) {
  t->cursor = MoveMenuCursor(t->cursor, 6);
  if (CancelPressed()) {
    ReturnTo(t, TITLE_STATE_MENU, 3, SE_CANCEL);
  } else if (MenuOkPressed()) {
    static const int kNext[6] = {TITLE_STATE_KEY_CONFIG, TITLE_STATE_PAD_CONFIG,
                                 TITLE_STATE_SOUND,      TITLE_STATE_DISPLAY,
                                 TITLE_STATE_DATA_RESET, TITLE_STATE_MENU};
    int row = t->cursor;
    // DISPLAY records the current mode and window flag, so the DISPLAY page can tell when either
    // one has changed.
    if (row == 3) {
      t->saved_screen_mode = g_settings.screen_mode;
      t->saved_windowed = g_settings.windowed;
    } else if (row == 4) {
      // The dialog opens on row 1, which UpdateDataResetPage treats as no reset. It also opens
      // disarmed, so its cursor does not move until right and up are both released.
      g_confirm_cursor = 1;
      g_menu_armed = 0;
    }
    // RETURN puts the title menu's cursor on QUIT.
    ReturnTo(t, kNext[row], row == 5 ? 3 : 0, SE_OK);
  }
  // On the frame the state changes, the page being left is not drawn.
  if (t->state != t->previous_state) return;
  DrawLargeText(96, "CONFIG", 1, 136);
  static const char* const kRows[6] = {"KEY CONFIG", "PAD CONFIG", "SOUND",
                                       "DISPLAY",    "DATA RESET", "RETURN"};
  for (int i = 0; i < 6; ++i) DrawLargeText(96, kRows[i], t->cursor == i ? 1 : 0, 190 + 24 * i);
}

void UpdateKeyConfigPage(TitleScreen* t) {
  g_screenshot_blocked = 1;
  // There are 15 rows: one per control function, then DEFAULT at 13 and RETURN at 14.
  t->cursor = MoveMenuCursor(t->cursor, 15);
  if (MenuOkPressed()) {
    if (t->cursor == 14) {
      ReturnTo(t, TITLE_STATE_CONFIG, 0, SE_OK);
    } else if (t->cursor == 13) {
      ResetKeyCodes();
      RequestSound(SE_OK);
    }
  }
  int k = t->held_key;
  int row = t->cursor;
  // Only while the page stays open: Enter on RETURN has just put the cursor
  // on row 0 of CONFIG, and Enter is itself an assignable key.
  const bool on_page = t->state == TITLE_STATE_KEY_CONFIG;
  // Testing GetKeyHold(k) == 1 assigns the key only on the first frame it is down, so holding it
  // does not keep reassigning. Because this branch comes first, a frame that assigns a key does
  // not also test cancel.
  if (on_page && k > 0 && row >= 0 && row < CONTROL_FUNCTION_COUNT && GetKeyHold(k) == 1) {
    // A key another function has swaps the two.
    int old = g_settings.key_code[row];
    g_settings.key_code[row] = k;
    for (int f = 0; f < CONTROL_FUNCTION_COUNT; ++f) {
      if (f != row && g_settings.key_code[f] == k) {
        g_settings.key_code[f] = old;
        break;
      }
    }
  } else if (CancelPressed()) {
    ReturnTo(t, TITLE_STATE_CONFIG, 0, SE_CANCEL);
  }
  if (t->state != t->previous_state) return;
  DrawLargeText(96, "KEY CONFIG", 1, 14);
  // These texts are drawn at the same x as the key name; their leading spaces place the words
  // after it.
  static const char* const kAlso[4] = {"            AND LEFT", "            AND RIGHT",
                                       "            AND UP", "            AND DOWN"};
  for (int i = 0; i < CONTROL_FUNCTION_COUNT; ++i) {
    int y = 68 + 16 * i;
    int on = t->cursor == i ? 1 : 0;
    DrawLargeText(96, kControlLabels[i], on, y);
    if (!(on && BlinkHidden())) DrawKeyName(on, g_settings.key_code[i], y);
    if (i < 4) DrawLargeText(416, kAlso[i], on, y);
  }
  DrawLargeText(96, "DEFAULT", t->cursor == 13 ? 1 : 0, 276);
  DrawLargeText(96, "RETURN", t->cursor == 14 ? 1 : 0, 292);
}

void UpdatePadConfigPage(TitleScreen* t) {
  g_screenshot_blocked = 1;
  // Rows 0..7 are the functions in kPadFileFunctions, row 8 is DEFAULT and row 9 is RETURN.
  t->cursor = MoveMenuCursor(t->cursor, 10);
  int p = t->pressed_pad_button;
  int row = t->cursor;
  bool fresh = false;
  // A button is assigned only on a frame where one of buttons 4 through 12 has just been pressed,
  // so holding a button does not keep reassigning it.
  for (int b = 4; b <= 12; ++b) fresh = fresh || GetButtonHold(b) == 1;
  // Assigning swaps like the KEY CONFIG page does, and it takes priority over OK and cancel on
  // that frame.
  if (p > 0 && row >= 0 && row < 8 && fresh) {
    int* buttons = g_settings.pad_button;
    int old = buttons[kPadFileFunctions[row]];
    buttons[kPadFileFunctions[row]] = p;
    for (int r = 0; r < 8; ++r) {
      if (r != row && buttons[kPadFileFunctions[r]] == p) {
        buttons[kPadFileFunctions[r]] = old;
        break;
      }
    }
  } else if (MenuOkPressed()) {
    if (row == 9) {
      ReturnTo(t, TITLE_STATE_CONFIG, 1, SE_OK);
    } else if (row == 8) {
      ResetPadButtons();
      RequestSound(SE_OK);
    }
  } else if (CancelPressed()) {
    ReturnTo(t, TITLE_STATE_CONFIG, 1, SE_CANCEL);
  }
  if (t->state != t->previous_state) return;
  DrawLargeText(96, "PAD CONFIG", 1, 136);
  for (int i = 0; i < 8; ++i) {
    int y = 190 + 28 * i;
    int on = t->cursor == i ? 1 : 0;
    DrawLargeText(96, kControlLabels[kPadFileFunctions[i]], on, y);
    if (!(on && BlinkHidden())) {
      // The number shown is the stored button value minus 3; for example, a stored 4 is shown as
      // 1.
      DrawLargeNumber(g_settings.pad_button[kPadFileFunctions[i]] - 3, 416, y, 1, on);
    }
  }
  DrawLargeText(96, "DEFAULT", t->cursor == 8 ? 1 : 0, 414);
  DrawLargeText(96, "RETURN", t->cursor == 9 ? 1 : 0, 442);
}

// Volume changes only on rows 0 and 1, and it is applied only on a frame where the value actually
// changed. Cancel, or OK on RETURN, puts CONFIG's cursor back on SOUND.
void UpdateSoundPage(TitleScreen* t) {
  t->cursor = MoveMenuCursor(t->cursor, 3);
  if (t->cursor == 0) {
    if (StepVolume(&g_settings.se_volume)) ApplySoundEffectVolume(0, 1);
  } else if (t->cursor == 1) {
    if (StepVolume(&g_settings.music_volume)) ApplyMusicVolume();
  }
  if (CancelPressed()) {
    ReturnTo(t, TITLE_STATE_CONFIG, 2, SE_CANCEL);
  } else if (MenuOkPressed() && t->cursor == 2) {
    ReturnTo(t, TITLE_STATE_CONFIG, 2, SE_OK);
  }
  if (t->state != t->previous_state) return;
  DrawLargeText(96, "SOUND", 1, 136);
  int on0 = t->cursor == 0 ? 1 : 0, on1 = t->cursor == 1 ? 1 : 0;
  DrawLargeText(96, "SE VOLUME", on0, 190);
  DrawLargeNumber(g_settings.se_volume, 246, 190, 10, on0);
  DrawSideArrows(t, 347, 419, 182);
  DrawLargeText(96, "MUSIC VOLUME", on1, 226);
  DrawLargeNumber(g_settings.music_volume, 246, 226, 10, on1);
  DrawSideArrows(t, 347, 419, 218);
  DrawLargeText(96, "RETURN", t->cursor == 2 ? 1 : 0, 262);
}

void UpdateDisplayPage(TitleScreen* t) {
  // A non-zero kept cursor is used once and then cleared, which puts the page back on the row it
  // was on before the title restarted.
  if (g_display_cursor_keep != 0) t->cursor = g_display_cursor_keep;
  g_display_cursor_keep = 0;
  t->cursor = MoveMenuCursor(t->cursor, 3);
  // Testing for exactly 1 means each press changes the setting once; unlike the volumes, holding
  // the button does not repeat.
  bool left = GetFunctionButtonHold(CONTROL_LEFT) == 1;
  bool right = GetFunctionButtonHold(CONTROL_RIGHT) == 1;
  if (t->cursor == 0 && (left || right)) {
    g_settings.windowed = g_settings.windowed == 0 ? 1 : 0;
  } else if (t->cursor == 1 && (left || right)) {
    int mode = g_settings.screen_mode;
    // Left is checked first. Resolutions wrap: left from 0 gives 3, and right from 3 gives 0.
    if (left) mode = mode <= 0 ? 3 : mode - 1;
    else mode = mode >= 3 ? 0 : mode + 1;
    g_settings.screen_mode = static_cast<short>(mode);
  }
  if (CancelPressed()) {
    ReturnTo(t, TITLE_STATE_CONFIG, 3, SE_CANCEL);
  } else if (MenuOkPressed() && t->cursor == 2) {
    ReturnTo(t, TITLE_STATE_CONFIG, 3, SE_OK);
  }
  if (t->state == t->previous_state) {
    int on0 = t->cursor == 0 ? 1 : 0, on1 = t->cursor == 1 ? 1 : 0;
    DrawLargeText(96, "DISPLAY", 1, 136);
    DrawLargeText(96, "WINDOW MODE", on0, 190);
    DrawLargeText(387, g_settings.windowed == 0 ? "OFF" : "ON", on0, 190);
    DrawSideArrows(t, 357, 628, 182);
    DrawLargeText(96, "RESOLUTION", on1, 226);
    int mode = g_settings.screen_mode;
    if (mode >= 0 && mode <= 3) DrawLargeText(387, kScreenModeNames[mode], on1, 226);
    DrawSideArrows(t, 357, 628, 218);
    DrawLargeText(96, "RETURN", t->cursor == 2 ? 1 : 0, 262);
  }
  // A new window mode or resolution takes effect at once: the title ends
  // and comes back on this page with the cursor kept.
  if (g_settings.windowed != t->saved_windowed || g_settings.screen_mode != t->saved_screen_mode) {
    // The check compares the settings with the values CONFIG saved when it opened this page. It
    // runs even on the frame the page is left, so a change is acted on either way.
    g_restart_graphics = 1;
    // The cursor is kept as a char. A kept value of 0 counts as nothing kept, so row 0 is not
    // restored, and the page then starts from whatever cursor it already has.
    g_display_cursor_keep = static_cast<char>(t->cursor);
  }
}

void UpdateDataResetPage(TitleScreen* t) {
  // 0 means YES, 1 means NO, -2 means cancelled and -1 means still open. UpdateConfirmDialog has
  // already asked for the sound, so the state is set directly here rather than through ReturnTo.
  int r = UpdateConfirmDialog();
  if (r == 0) ResetAllData();
  if (r == 0 || r == 1 || r == -2) {
    t->state = TITLE_STATE_CONFIG;
    t->cursor = 4;
  }
  // The dialog is drawn only while this page stays open.
  if (t->state == t->previous_state) DrawConfirmDialog(0);
}

// Sends control to the page for the current state; any other state, such as the title menu itself,
// is left unchanged.
void UpdateOptionPage(TitleScreen* t) {
  switch (t->state) {
    case TITLE_STATE_CONFIG: UpdateConfigPage(t); break;
    case TITLE_STATE_KEY_CONFIG: UpdateKeyConfigPage(t); break;
    case TITLE_STATE_SOUND: UpdateSoundPage(t); break;
    case TITLE_STATE_DISPLAY: UpdateDisplayPage(t); break;
    case TITLE_STATE_PAD_CONFIG: UpdatePadConfigPage(t); break;
    case TITLE_STATE_DATA_RESET: UpdateDataResetPage(t); break;
    default: break;
  }
}
