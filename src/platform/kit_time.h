#pragma once

struct LocalDateTime {
  int year, month, day, hour, minute, second;
};

// Milliseconds on a 31-bit clock (wraps at 2^31).
int GetMilliseconds(int unused);
int GetLocalDateTime(LocalDateTime* out);
// Waits until at least ms milliseconds have passed since start on the
// 31-bit clock (sleeps to that instant, yields only the last 0.2 ms).
void WaitSince(int start, int ms);
