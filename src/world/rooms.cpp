// Room tables, camera zones and room rules.
#include "world/rooms.h"

#include "world/camera.h"

static bool InList(int m, const int* list, int n) {
  for (int i = 0; i < n; i++)
    if (list[i] == m) return true;
  return false;
}
#define IN(m, ...) ([&] { static const int l_[] = {__VA_ARGS__}; return InList(m, l_, (int)(sizeof(l_) / sizeof(l_[0]))); }())

int EntryDoorCodeFrom(int code, int previous_code) {
  int a = code / 100 + 1;
  int p = previous_code / 100 + 1;
  int m = previous_code % 100;
  switch (a) {
    case 1:
      if (p == 2 && m == 1) return 14;
      if (p == 2 && m == 16) return 23;
      if (p == 3) return 21;
      if (p == 4) return 27;
      if (p == 5) return 31;
      break;
    case 2:
      if (p == 1 && m == 13) return 0;
      if (p == 1 && m == 22) return 17;
      break;
    case 3:
    case 5:
      if (p == 1) return 0;
      break;
    case 4:
      if (p == 1) return 0;
      if (p == 6) return 28;
      break;
    case 6:
      if (p == 4) return 0;
      break;
  }
  return m;
}

int ExitDestinationFrom(int stage_code, int d) {
  // A cell without a door code is no exit: it would end the stage loop or
  // name a room that does not exist.
  if (d < 0) return -1;
  int a = stage_code / 100 + 1;
  switch (a) {
    case 1:
      if (d == 14) return 101;
      if (d == 21) return 201;
      if (d == 23) return 116;
      if (d == 27) return 331;
      if (d == 31) return 401;
      break;
    case 2:
      if (d == 0) return 13;
      if (d == 17) return 22;
      break;
    case 3:
      if (d == 0) return 20;
      break;
    case 4:
      if (d == 0) return 26;
      if (d == 28) return 501;
      break;
    case 5:
      if (d == 0) return 30;
      break;
    case 6:
      if (d == 0) return 327;
      break;
  }
  return (a - 1) * 100 + d;
}

int BackgroundStyleOf(int code) {
  int a = code / 100 + 1;
  int m = code % 100;
  switch (a) {
    case 1:
      if (IN(m, 4, 6, 16, 17, 25, 28, 29, 30)) return 2;
      if (IN(m, 2, 5, 7, 8, 12, 13, 15, 18, 19, 20, 22, 24, 26, 33, 34)) return 3;
      if (IN(m, 9, 32)) return 4;
      if (m == 10) return 5;
      if (IN(m, 11, 35, 36)) return 6;
      return 1;
    case 2:
      if (IN(m, 9, 10, 19)) return 2;
      if (IN(m, 1, 4, 8, 13, 14)) return 3;
      if (m == 11) return 4;
      if (m == 12) return 5;
      return 1;
    case 3:
      if (IN(m, 6, 7, 9, 16)) return 2;
      if (IN(m, 1, 3, 8, 10, 11, 15)) return 3;
      return 1;
    case 4:
      if (IN(m, 7, 21)) return 2;
      if (m == 14) return 4;
      if (IN(m, 15, 17)) return 5;
      if (m == 20) return 6;
      if (m == 0 || m == 12 || m == 28 || m >= 32) return 1;
      return 3;
    case 5:
      if (IN(m, 1, 4, 7)) return 3;
      if (IN(m, 0, 2, 5, 10, 14, 19) || m >= 23) return 1;
      return 2;
    case 6:
      if (m == 3) return 3;
      if (m == 23) return 4;
      if (m == 24) return 5;
      if (m == 4) return 1;
      return 2;
  }
  return 1;
}

int BackgroundStyle(int code) {
  int m = code % 100;
  if (code / 100 + 1 == 1 && (m == 11 || m == 35 || m == 36)) {
    // the background drifts left in these rooms
    g_camera.auto_scroll_x = -1.6;
    g_camera.auto_scroll_y = 0;
  }
  return BackgroundStyleOf(code);
}

int SkyNumber(int code) {
  int s = BackgroundStyleOf(code);
  int a = code / 100 + 1;
  switch (a) {
    case 1:
      if (s == 1) return 1;
      if (s == 2) return 2;
      if (s == 4 || s == 5) return 3;
      if (s == 6) return 4;
      return -1;
    case 2:
      if (s == 1) return 1;
      if (s == 2) return 2;
      if (s == 3) return -1;
      return 3;
    case 3:
      return s == 1 ? 1 : -1;
    case 4:
      return (s == 1 || s == 4 || s == 5) ? 1 : -1;
    case 5:
      return (s == 1 || s == 2) ? 1 : -1;
    case 6:
      return s == 1 ? 1 : -1;
  }
  return 1;
}
