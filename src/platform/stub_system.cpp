// Placeholder kit operations until the real platform layer lands.
#include <cstdio>
#include <cstdlib>

#include "platform/kit.h"

namespace { int g_frames_left = -1; bool g_closed = false; }

// atoi turns text that is not a number into 0, which closes on the first pump; a negative value
// never closes.
int InitPlatform() {
  const char* f = getenv("GLIMSPARK_FRAMES");
  if (f) g_frames_left = atoi(f);
  return 0;
}
int ShutdownPlatform() { return 0; }
int PumpWindowMessages() {
  if (g_closed) return -1;
  // With N = 2 the first two pumps return 0 and the third sets g_closed and returns -1, as does
  // every later call.
  if (g_frames_left >= 0 && g_frames_left-- == 0) g_closed = true;
  return g_closed ? -1 : 0;
}
int ChangeWindowMode(int) { return 0; }
int SetWindowCaption(const char*) { return 0; }
int SetLogFileEnabled(int) { return 0; }
int SetCursorVisible(int) { return 0; }
int SetScreenMode(int, int, int, int) { return 0; }
int PresentBackBuffer() { return 0; }
void FatalError(const char* what, const char* file) {
  fprintf(stderr, "glimspark: %s%s%s\n", what, file ? ": " : "", file ? file : "");
  exit(1);
}

#include <climits>
#include <string>
#include <unistd.h>
void EnterGameFolder(const char* argv0) {
  const char* home = getenv("GLIMSPARK_HOME");
  std::string dir;
  if (home && *home) {
    dir = home;
  } else {
    char buf[PATH_MAX];
    // The folder is the text before the last '/' of the /proc/self/exe link; an unreadable link
    // leaves dir empty and the folder unchanged.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n > 0) {
      buf[n] = 0;
      dir = buf;
      dir = dir.substr(0, dir.rfind('/'));
    }
  }
  if (!dir.empty() && chdir(dir.c_str()) != 0) FatalError("cannot enter the game folder", dir.c_str());
}

#include "platform/internal.h"
bool PlatformIsHeadless() { return true; }
int PlatformFrameIndex() { return 0; }
