// The millisecond clock. Windowed runs read the real monotonic clock;
// headless runs read a virtual clock that starts at 0 and moves on by 1 ms
// after every read, so waits end after a known number of reads. Every
// virtual advance also moves the silent mixer on.
#include <errno.h>
#include <sched.h>
#include <time.h>

#include "platform/hooks_media.h"
#include "platform/internal.h"
#include "platform/kit_time.h"
#include "platform/media_internal.h"

namespace {
enum ClockMode { CLOCK_UNSET, CLOCK_REAL, CLOCK_VIRTUAL };
ClockMode g_mode = CLOCK_UNSET;
long long g_virtual_ms = 0;

long long MonotonicNs() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (long long)t.tv_sec * 1000000000 + t.tv_nsec;
}
const long long g_origin_ns = MonotonicNs();

ClockMode Mode() {
  if (g_mode == CLOCK_UNSET) g_mode = PlatformIsHeadless() ? CLOCK_VIRTUAL : CLOCK_REAL;
  return g_mode;
}

// Nanoseconds and milliseconds since the process started, monotonic.
long long RealNowNs() { return MonotonicNs() - g_origin_ns; }
long long RealNow() { return RealNowNs() / 1000000; }

// Sleeps until the monotonic clock reads origin + at_ns (at once when it has
// passed); an interrupted sleep sleeps again to the same instant.
void SleepUntil(long long at_ns) {
  const long long wake = g_origin_ns + at_ns;
  timespec t;
  t.tv_sec = (time_t)(wake / 1000000000);
  t.tv_nsec = (long)(wake % 1000000000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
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

// The real wait sleeps to an absolute instant of the monotonic clock (the
// moment the millisecond clock reaches start + ms, less kSpinNs) and yields
// only through that last moment: the frame starts on its millisecond without
// the frame time being burnt in a spin.
constexpr long long kSpinNs = 200 * 1000;

void WaitSince(int start, int ms) {
  if (ms <= 0) return;
  if (Mode() == CLOCK_VIRTUAL) {
    while (((GetMilliseconds(0) - start) & 0x7FFFFFFF) < ms) {
    }
    return;
  }
  for (;;) {
    const long long now_ns = RealNowNs();
    const long long now_ms = now_ns / 1000000;
    const int elapsed = (static_cast<int>(now_ms & 0x7FFFFFFF) - start) & 0x7FFFFFFF;
    if (elapsed >= ms) return;
    const long long deadline_ns = (now_ms + (ms - elapsed)) * 1000000;
    if (deadline_ns - now_ns > kSpinNs)
      SleepUntil(deadline_ns - kSpinNs);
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
