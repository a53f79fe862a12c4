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
// The 60 save slots listed for loading. nothing_loaded is set to 0 at the
// start and to 1 when the screen ends without loading (cancelled, or the
// chosen file could not be read). Escape cancels too and is still held when
// the caller looks at it.
int RunLoadScreen(int* nothing_loaded);
// The 60 save slots listed for saving the current game. saved is set to 0 at
// the start and to 1 only when a slot was written successfully.
int RunSaveScreen(int* saved);
int RunGameEndScreen();

// Menu input on this frame's counters. OK: the SHOT pad button or Enter
// pressed this frame; cancel: the JUMP pad button pressed this frame; the
// Escape key pressed this frame or held at all; the RESET function's key
// pressed this frame.
bool MenuOkPressed();
bool MenuCancelPressed();
bool MenuEscapePressed();
bool MenuEscapeHeld();
bool MenuResetPressed();
// A held direction counter that moves a cursor: once when pressed, then
// every frame once held longer than 16 frames.
bool RepeatPress(int counter);

// Menu cursors. MoveMenuCursor: up/down with auto-repeat after 16 frames,
// wrapping over count rows. MoveEquipmentColumnCursor: left/right over the 6
// columns from g_equipment_column, not stored. UpdateConfirmDialog: -1 undecided,
// -2 cancelled, else the row chosen (0 YES, 1 NO).
short MoveMenuCursor(short cursor, short count);
short MoveEquipmentColumnCursor();
int UpdateConfirmDialog();

// The routine of part kind 12 (save terminal, hint icon, plain picture).
void UpdateSaveTerminalPart(EnemyPart* part);
// Called by a terminal every frame the player stands at it: terminal 0..8 of
// the room, was_near 1 when the player was already there the frame before.
// Makes the terminal the checkpoint on arrival and opens the save screen
// when up is pressed.
void ActivateSaveTerminal(short terminal, int was_near);
