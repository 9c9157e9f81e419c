// Timing two kinds of work against each other in the same run: in turns, batch by
// batch, so that whatever else the machine does weighs on both alike, keeping the
// best batch of each.
#pragma once

#include <algorithm>
#include <chrono>

// The least mean time of one call, in microseconds, over `batches` batches of
// `callsPerBatch` calls of `first` and of `second`. `afterBatch` runs between
// batches, untimed.
template <class First, class Second, class AfterBatch>
void BestOfBatches(int batches, int callsPerBatch, First&& first, Second&& second,
                   AfterBatch&& afterBatch, double* firstBest, double* secondBest) {
  const auto time = [&](auto&& work) {
    const auto start = std::chrono::steady_clock::now();
    for (int call = 0; call < callsPerBatch; ++call) work();
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    afterBatch();
    return took.count() / callsPerBatch;
  };
  *firstBest = *secondBest = 1e300;
  for (int batch = 0; batch < batches; ++batch) {
    *firstBest = std::min(*firstBest, time(first));
    *secondBest = std::min(*secondBest, time(second));
  }
}
