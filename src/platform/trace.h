// The per-frame trace of scripted runs: when GLIMSPARK_TRACE=FILE is set,
// lines are appended to FILE.
#pragma once

// Opens the trace file named by GLIMSPARK_TRACE (nothing when unset).
bool TraceFileOpen();
bool TraceFileIsOpen();
void TraceFileWriteLine(const char* line);
void TraceFileClose();
