// The millisecond clock. Windowed runs read the real monotonic clock;
// headless runs read a virtual clock that starts at 0 and moves on by 1 ms
// after every read, so waits end after a known number of reads. Every
// virtual advance also moves the silent mixer on.
#include <sched.h>
#include <time.h>

#include <chrono>
#include <thread>

#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit_time.h"
#include "platform/media_internal.h"

namespace {
enum ClockMode { CLOCK_UNSET, CLOCK_REAL, CLOCK_VIRTUAL };
ClockMode g_mode = CLOCK_UNSET;
long long g_virtual_ms = 0;
const std::chrono::steady_clock::time_point g_origin = std::chrono::steady_clock::now();

ClockMode Mode() {
  if (g_mode == CLOCK_UNSET) g_mode = PlatformIsHeadless() ? CLOCK_VIRTUAL : CLOCK_REAL;
  return g_mode;
}

long long RealNow() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               g_origin)
      .count();
}
}  // namespace

int TimeInit(bool headless) {
  g_mode = headless ? CLOCK_VIRTUAL : CLOCK_REAL;
  g_virtual_ms = 0;
  return 0;
}

void TimeShutdown() {}

bool ClockIsVirtual() { return Mode() == CLOCK_VIRTUAL; }

long long ClockNow64() { return Mode() == CLOCK_VIRTUAL ? g_virtual_ms : RealNow(); }

int GetMilliseconds(int) {
  if (Mode() == CLOCK_VIRTUAL) {
    int now = static_cast<int>(g_virtual_ms & 0x7FFFFFFF);
    ++g_virtual_ms;
    SoundClockAdvance(1);
    return now;
  }
  return static_cast<int>(RealNow() & 0x7FFFFFFF);
}

void WaitSince(int start, int ms) {
  if (ms <= 0) return;
  for (;;) {
    int elapsed = (GetMilliseconds(0) - start) & 0x7FFFFFFF;
    if (elapsed >= ms) return;
    if (Mode() == CLOCK_VIRTUAL) continue;
    // Sleep through all but the last 2 ms, then spin politely.
    int left = ms - elapsed;
    if (left > 2)
      std::this_thread::sleep_for(std::chrono::milliseconds(left - 2));
    else
      sched_yield();
  }
}

int GetLocalDateTime(LocalDateTime* out) {
  if (!out) return -1;
  time_t now = time(nullptr);
  struct tm t;
  if (!localtime_r(&now, &t)) return -1;
  out->year = t.tm_year + 1900;
  out->month = t.tm_mon + 1;
  out->day = t.tm_mday;
  out->hour = t.tm_hour;
  out->minute = t.tm_min;
  out->second = t.tm_sec;
  return 0;
}

void SetVirtualTime(long long ms) {
  Mode();
  g_virtual_ms = ms < 0 ? 0 : ms;
}

long long VirtualTime() { return g_virtual_ms; }

void AdvanceVirtualTime(int ms) {
  if (ms <= 0) return;
  g_virtual_ms += ms;
  SoundClockAdvance(ms);
}

void UseVirtualClock(bool on) { g_mode = on ? CLOCK_VIRTUAL : CLOCK_REAL; }
