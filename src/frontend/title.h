// The title screen and its option pages. RunTitleScreen (declared in
// screens.h) runs one frame loop; the pages are states of that loop and work
// on one TitleScreen record of working values.
#pragma once

enum TitleState {
  TITLE_STATE_MENU = 0,
  TITLE_STATE_DIFFICULTY = 1,
  TITLE_STATE_CONFIG = 3,
  TITLE_STATE_KEY_CONFIG = 4,
  TITLE_STATE_SOUND = 5,
  TITLE_STATE_DISPLAY = 6,
  TITLE_STATE_PAD_CONFIG = 7,
  TITLE_STATE_DATA_RESET = 8,
};

// Picture handles, loaded when the screen opens and freed when it ends
// (a picture that failed to load stays -1 and draws nothing).
struct TitlePictures {
  int back1, back2, back3;  // background layers
  int logo;
  int fore;                 // foreground layer
  int overlay;              // drawn over the finished title
  int menu_bar;             // behind a row that is not selected
  int menu_bar_selected;
  int best_time_box;
  int left_arrow[2];        // two cells; only cell 0 is drawn
  int right_arrow[2];
};

// The working values of one title screen call.
struct TitleScreen {
  short state;            // TitleState
  short previous_state;   // the state at the top of the frame
  short cursor;           // one cursor shared by every state
  short state_frames;     // frames since the state last changed, up to 8
  int drop;               // offset of the dropping pictures, 240 -> 0
  int flash;              // white flash, 255 -> 0
  char play_chosen;       // a new game or a loaded save is to be played
  char result;            // the value returned
  char leave;             // ends the loop at once (QUIT, a failed load screen)
  int pressed_pad_button; // 4 + the lowest pad button 0-7 held, 0 for none
  int held_key;           // CaptureHeldKey of this frame
  short saved_screen_mode;
  char saved_windowed;
  TitlePictures pictures;
};

// Title menu and difficulty menu.
void UpdateTitleMenu(TitleScreen* t);
void UpdateDifficultyMenu(TitleScreen* t);

// The option pages: one frame of the current state 3-8.
void UpdateOptionPage(TitleScreen* t);
void UpdateConfigPage(TitleScreen* t);
void UpdateKeyConfigPage(TitleScreen* t);
void UpdatePadConfigPage(TitleScreen* t);
void UpdateSoundPage(TitleScreen* t);
void UpdateDisplayPage(TitleScreen* t);
void UpdateDataResetPage(TitleScreen* t);

// The first assignable key held (in the page's fixed order), 0 for none.
int CaptureHeldKey();
// The name shown for a key code, nullptr for a code without one.
const char* KeyName(int code);
// The key's name at x 416 in the large font; nothing for an unnamed code.
void DrawKeyName(int highlight, int code, int y);
void ResetKeyCodes();
void ResetPadButtons();
// DATA RESET: default options, zero results, no saves or screenshots, and a
// graphics restart that reopens the CONFIG page.
void ResetAllData();
void ClearResultsFiles();
// Deletes every plain file in the folder (sub-folders stay).
void DeleteFilesInFolder(const char* folder);
