// Bitmap-font text and numbers, and the message window with its typewriter.
#pragma once

constexpr int MESSAGE_LINES = 64;
constexpr int MESSAGE_LINE_BYTES = 86;  // a line holds up to 86 bytes plus NUL

struct MessageWindow {
  char lines[MESSAGE_LINES][MESSAGE_LINE_BYTES + 1];
  int total_chars;  // lines read x 86: the typewriter's text end
  int shown_chars;  // typing position: line l column c is l x 86 + c
  short tick;       // frames since the last typing step
  char item_text;   // 1 for an item description, 0 for a stage message
  char active;      // 1 while the window is open (the room is frozen)
};

extern MessageWindow g_message;

// The font cell a byte draws, or -1 when the byte draws nothing: lower-case
// letters use the capitals, 91..96 all draw cell 91, 17..90 their own cell.
int MapFontChar(unsigned char c);

// Large font (16-px advance, 20-px cells): highlight 1 bright, else dim.
void DrawLargeText(int x, const char* text, int highlight, int y);
// Right-aligned in last + 1 cells from x, no leading zeros (0 shows one "0");
// digits beyond last + 1 are lost on the left.
void DrawLargeNumber(int value, int x, int y, int last, int highlight);
// Small font (11-px advance, 16-px cells).
void DrawSmallText(int x, int y, const char* text);
void DrawSmallNumber(int value, int x, int y, int last);

// Opens message n of the current stage (n < 100) or item n - 100's text.
void OpenMessage(int n);
// One frozen frame of the typewriter while the window is open.
void StepMessageTypewriter();
void ResetMessageWindow();
