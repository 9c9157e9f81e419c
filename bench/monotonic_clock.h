// The clock that start-up times are taken on, shared by a parent and the processes
// it starts.
#pragma once

#include <time.h>

// Nanoseconds on a clock that every process on the machine shares.
inline long long MonotonicNow() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}
