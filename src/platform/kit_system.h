// Window, screen mode and the frame's presentation.
#pragma once

// Starts the kit (and the pack-file layer). 0 on success, -1 on failure.
int InitPlatform();
int ShutdownPlatform();
// 0 while the window is open; -1 once it has been closed (and from then on).
int PumpWindowMessages();
// 1 = window, 0 = full screen. May be called before and after InitPlatform.
int ChangeWindowMode(int windowed);
int SetWindowCaption(const char* caption);
int SetLogFileEnabled(int enabled);
int SetCursorVisible(int visible);
// Back-buffer size; bits 32, refresh 60.
int SetScreenMode(int width, int height, int bits, int refresh);
// Flips the back buffer to the window, waiting for the vertical blank.
int PresentBackBuffer();

// Changes into the game's folder: $GLIMSPARK_HOME when set, else the folder
// of the executable (argv0). Called once by main before anything else.
void EnterGameFolder(const char* argv0);

// The room a new game starts in when $GLIMSPARK_START_STAGE names a stage
// code (1-599, for looking at a room during development); 0 otherwise.
int GetStartStageOverride();

// Fatal start-up failures print one line on standard error and end the
// program with a non-zero status.
[[noreturn]] void FatalError(const char* what, const char* file);
