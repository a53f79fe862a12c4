// The end of every frame of every screen: show the finished picture scaled
// into the window, count frames per second, pump window messages, flip, pace
// to at least g_frame_ms and prepare a black picture for the next frame.
#pragma once

// 1 go on; 0 stop (window closed, or a graphics restart is pending).
int EndFrame();
// Draws g_draw_screen stretched into the current target by the screen mode.
void PresentFrame();

struct PictureRect {
  int x1, y1, x2, y2;
};
// Where the 896x504 picture goes in the window of a screen mode (any value
// other than 0-2 is the 1280x720 mode).
PictureRect GetPictureRect(int screen_mode);
// Window size of a screen mode.
void GetScreenModeSize(int screen_mode, int* width, int* height);
