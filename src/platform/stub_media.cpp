// Placeholder kit operations until the real text, sound, input and clock land.
#include <chrono>

#include "platform/kit.h"

int SetDefaultFontSize(int) { return 0; }
int SetDefaultFontWeight(int) { return 0; }
int SetDefaultFontRendering(int) { return 0; }
int DrawFontText(int, int, unsigned int, const char*) { return 0; }
// 0x81-0x9F and 0xE0-0xFC open a two-byte Shift-JIS character, the same ranges IsLead uses in
// text.cpp.
int GetCharByteLength(unsigned char c) {
  return ((c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC)) ? 2 : 1;
}

int LoadSoundFile(const char*, int, int) { return -1; }
int StartSoundPlayback(int, int, int) { return -1; }
int StopSoundPlayback(int) { return -1; }
int IsSoundPlaybackActive(int) { return -1; }
int SetSoundLevel(int, int) { return -1; }
int DeleteAllSoundHandles() { return 0; }

// Always clears 256 bytes, so keys must hold at least that many.
int GetAllKeyStates(char* keys) {
  for (int i = 0; i < 256; ++i) keys[i] = 0;
  return 0;
}
int IsKeyHeld(int) { return 0; }
int GetPadButtons(int) { return 0; }
int ReadPadDirectInput(int, PadPovState*) { return -1; }
int ReadPadXInput(int, PadXState*) { return -1; }

namespace { int g_virtual_ms = 0; }
// Each read advances a virtual clock by one, masked to 31 bits, so time moves only as it is read.
int GetMilliseconds(int) { return g_virtual_ms++ & 0x7FFFFFFF; }
int GetLocalDateTime(LocalDateTime* out) {
  *out = LocalDateTime{2026, 1, 1, 0, 0, 0};
  return 0;
}
// Spins on the virtual clock: after a start of 5 the reads return 6, 7, 8, so ms = 3 ends on the
// third read; the mask keeps the difference non-negative across the 31-bit wrap.
void WaitSince(int start, int ms) {
  while (((GetMilliseconds(0) - start) & 0x7FFFFFFF) < ms) {
  }
}

#include "platform/internal.h"
int TimeInit(bool) { return 0; }
void TimeShutdown() {}
int TextInit() { return 0; }
void TextShutdown() {}
int SoundInit(bool) { return 0; }
void SoundShutdown() {}
int InputInit(bool) { return 0; }
void InputShutdown() {}
void InputHandleEvent(const void*) {}
void InputBeginFrame(int) {}
int SoundDeleteHandle(int) { return -1; }
