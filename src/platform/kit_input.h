// Keyboard and pad. Key codes are the classic scan-code numbering
// (1 Esc, 28 Return, 57 Space, 200 up, 203 left, 205 right, 208 down ...).
#pragma once

struct PadPovState {
  int pov[4];  // hundredths of a degree, -1 when centred
};
struct PadXState {
  unsigned char dpad[4];  // up, down, left, right
};

// Fills keys[256]: 1 while the key is held, else 0.
int GetAllKeyStates(char* keys);
int IsKeyHeld(int code);
// Bits 0-3: down, left, right, up; bit 4 + k: pad button k (k 0-11).
int GetPadButtons(int pad);
int ReadPadDirectInput(int pad, PadPovState* state);
int ReadPadXInput(int pad, PadXState* state);
