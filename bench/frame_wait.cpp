// The frame wait on the real clock with nothing drawn: the loop the end of a
// frame runs (wait until the frame time has passed since the last frame
// began, then take the new start), timed for its CPU time per second and
// for the spread of the frame starts around the 17-ms frame.
//
// Usage: bench_frame_wait [FRAMES] (300 by default, about 5 seconds).
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/hooks_media.h"
#include "platform/kit_time.h"

namespace {

double Seconds(clockid_t clock) {
  timespec t;
  clock_gettime(clock, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? atoi(argv[1]) : 300;
  if (frames < 10) frames = 10;
  const int frame_ms = 17;
  UseVirtualClock(false);  // make bench runs headless: the wait is timed on the real clock

  std::vector<double> starts;
  starts.reserve(frames + 1);
  int last = GetMilliseconds(0);
  starts.push_back(Seconds(CLOCK_MONOTONIC));
  const double cpu0 = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  const double wall0 = starts.back();
  for (int f = 0; f < frames; ++f) {
    WaitSince(last, frame_ms);
    last = GetMilliseconds(0);
    starts.push_back(Seconds(CLOCK_MONOTONIC));
  }
  const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0;
  const double wall = starts.back() - wall0;

  std::vector<double> gaps;
  for (size_t i = 1; i < starts.size(); ++i) gaps.push_back((starts[i] - starts[i - 1]) * 1000.0);
  std::vector<double> sorted = gaps;
  std::sort(sorted.begin(), sorted.end());
  double worst = 0, sum = 0;
  int within = 0;
  for (double g : gaps) {
    worst = std::max(worst, std::fabs(g - frame_ms));
    within += std::fabs(g - frame_ms) <= 1.0;
    sum += g;
  }
  const auto at = [&](double q) { return sorted[(size_t)(q * (sorted.size() - 1))]; };
  printf("frame wait, %d frames of %d ms on the real clock, nothing drawn\n", frames, frame_ms);
  printf("  CPU time: %.2f %% of a core (%.1f ms per second; goal under 2 %%)\n",
         100.0 * cpu / wall, 1000.0 * cpu / wall);
  printf("  frame starts apart: mean %.3f ms, min %.3f, median %.3f, p99 %.3f, max %.3f\n",
         sum / gaps.size(), sorted.front(), at(0.5), at(0.99), sorted.back());
  printf("  within 1 ms of %d ms: %d of %zu (%.1f %%); worst %.3f ms off (goal within 1 ms)\n",
         frame_ms, within, gaps.size(), 100.0 * within / gaps.size(), worst);
  return 0;
}
