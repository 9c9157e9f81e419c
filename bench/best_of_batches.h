// Timing two kinds of work against each other in the same run: in turns, batch by
// batch, so that whatever else the machine does weighs on both alike, keeping the
// best batch of each.
#pragma once

#include <algorithm>
#include <chrono>

// Microseconds by the wall clock, from some fixed point.
inline double WallClock() {
  const std::chrono::duration<double, std::micro> since =
      std::chrono::steady_clock::now().time_since_epoch();
  return since.count();
}

// The least mean time of one call, in microseconds of `clock`, over `batches`
// batches of `callsPerBatch` calls of `first` and of `second`. `afterBatch` runs
// between batches, untimed.
template <class First, class Second, class AfterBatch, class Clock = double (*)()>
void BestOfBatches(int batches, int callsPerBatch, First&& first, Second&& second,
                   AfterBatch&& afterBatch, double* firstBest, double* secondBest,
                   Clock&& clock = WallClock) {
  const auto time = [&](auto&& work) {
    const double start = clock();
    for (int call = 0; call < callsPerBatch; ++call) work();
    const double took = clock() - start;
    afterBatch();
    return took / callsPerBatch;
  };
  *firstBest = *secondBest = 1e300;
  for (int batch = 0; batch < batches; ++batch) {
    *firstBest = std::min(*firstBest, time(first));
    *secondBest = std::min(*secondBest, time(second));
  }
}

// The same by the wall clock, with `beforeFirst` run untimed before each call of
// `first`, which is then timed call by call.
template <class BeforeFirst, class First, class Second, class AfterBatch>
void BestOfPreparedBatches(int batches, int callsPerBatch, BeforeFirst&& beforeFirst,
                           First&& first, Second&& second, AfterBatch&& afterBatch,
                           double* firstBest, double* secondBest) {
  *firstBest = *secondBest = 1e300;
  for (int batch = 0; batch < batches; ++batch) {
    double took = 0;
    for (int call = 0; call < callsPerBatch; ++call) {
      beforeFirst();
      const double start = WallClock();
      first();
      took += WallClock() - start;
    }
    afterBatch();
    *firstBest = std::min(*firstBest, took / callsPerBatch);
    const double start = WallClock();
    for (int call = 0; call < callsPerBatch; ++call) second();
    *secondBest = std::min(*secondBest, (WallClock() - start) / callsPerBatch);
    afterBatch();
  }
}
