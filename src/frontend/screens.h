// The front-end services the main loops, the end of frame and the image
// loading call: screens with their own frame loops, the screenshot hook, the
// screenshot counter, the play-time update of the current save, the menu
// texts and the save-terminal part routine.
#pragma once

struct EnemyPart;

// Texts of the equipment screen (20 entries) and the pause menu help
// (2 entries), 4 lines of at most 86 bytes each.
extern char g_inventory_help[20][4][87];
extern char g_pause_help[2][4][87];

void LoadScreenshotNumber();
void SaveScreenshotNumber();
void LoadResults();
// Saves the frame as "ScreenShots/SS%04d.bmp" on a fresh SCREEN SHOT press.
void TakeScreenshotOnButton();
void StorePlayTimeInSave();
void LoadMenuTexts();

// Screens with their own frame loops. Each returns 0 as soon as EndFrame
// returns 0.
int RunLogoSplash();
// 1 to start the game in g_stage_code (a new game or a loaded save), 0 to quit.
int RunTitleScreen();
// nothing_loaded is set to 1 when no save was loaded.
int RunLoadScreen(int* nothing_loaded);
int RunGameEndScreen();

// Menu input. MoveMenuCursor: up/down with auto-repeat after 16 frames,
// wrapping over count rows. MoveEquipmentColumnCursor: left/right over the 6
// columns from g_pause_column, not stored. UpdateConfirmDialog: -1 undecided,
// -2 cancelled, else the row chosen (0 YES, 1 NO).
short MoveMenuCursor(short cursor, short count);
short MoveEquipmentColumnCursor();
int UpdateConfirmDialog();

// The routine of part kind 12 (save terminal, hint icon, plain picture).
void UpdateSaveTerminalPart(EnemyPart* part);
