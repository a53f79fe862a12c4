// The trace of scripted runs (GLIMSPARK_TRACE=FILE): one line per stage
// frame, space-separated decimals: frame count, stage code, leave reason,
// player x and y (truncated), player hit points, a checksum of the world
// (pools and player). Fields added later go at the end.
#pragma once

#include <cstdint>

void TraceOpen();
void TraceClose();
// Appends the line of the frame just ended (nothing when no trace is open).
void TraceStageFrame();
// FNV-1a over the live state of the pools and the player.
uint32_t WorldChecksum();
