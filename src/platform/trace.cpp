/*
 * Keeps at most one trace file, opened in append mode from GLIMSPARK_TRACE on demand. Each line is
 * written with a newline and flushed at once, so the file is current after every frame.
 */
#include "platform/trace.h"

#include <cstdio>
#include <cstdlib>

namespace {
FILE* g_trace_file = nullptr;
}

bool TraceFileOpen() {
  if (g_trace_file) return true;
  const char* path = getenv("GLIMSPARK_TRACE");
  if (!path || !*path) return false;
  g_trace_file = fopen(path, "ab");
  if (!g_trace_file) fprintf(stderr, "glimspark: cannot open the trace file: %s\n", path);
  return g_trace_file != nullptr;
}

bool TraceFileIsOpen() { return g_trace_file != nullptr; }

void TraceFileWriteLine(const char* line) {
  if (!g_trace_file) return;
  fputs(line, g_trace_file);
  fputc('\n', g_trace_file);
  fflush(g_trace_file);
}

void TraceFileClose() {
  if (g_trace_file) fclose(g_trace_file);
  g_trace_file = nullptr;
}
