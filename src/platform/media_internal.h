// Calls between the clock, the mixer and the input module. Not for game code.
#pragma once

// The silent mixer's voices move on by ms milliseconds of clock time.
void SoundClockAdvance(int ms);
// True while GetMilliseconds reads the virtual clock (headless runs).
bool ClockIsVirtual();
// Milliseconds on a 64-bit clock that never wraps: the virtual time in
// headless runs (without advancing it), else real time since start.
long long ClockNow64();
