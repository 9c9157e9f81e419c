// Timing two kinds of work against each other in the same run: in turns, batch by
// batch, so that whatever else the machine does weighs on both alike, keeping the
// best batch of each.
#pragma once

#include <algorithm>
#include <chrono>

// The least mean time of one call, in microseconds, over `batches` batches of
// `callsPerBatch` calls of `first` and of `second`. `beforeFirst` runs before each
// call of `first`, and `afterBatch` between batches, both untimed.
template <class BeforeFirst, class First, class Second, class AfterBatch>
void BestOfBatches(int batches, int callsPerBatch, BeforeFirst&& beforeFirst, First&& first,
                   Second&& second, AfterBatch&& afterBatch, double* firstBest,
                   double* secondBest) {
  const auto time = [&](auto&& before, auto&& work) {
    std::chrono::duration<double, std::micro> took{0};
    for (int call = 0; call < callsPerBatch; ++call) {
      before();
      const auto start = std::chrono::steady_clock::now();
      work();
      took += std::chrono::steady_clock::now() - start;
    }
    afterBatch();
    return took.count() / callsPerBatch;
  };
  const auto nothing = [] {};
  *firstBest = *secondBest = 1e300;
  for (int batch = 0; batch < batches; ++batch) {
    *firstBest = std::min(*firstBest, time(beforeFirst, first));
    *secondBest = std::min(*secondBest, time(nothing, second));
  }
}

// The same with nothing before the calls of `first`.
template <class First, class Second, class AfterBatch>
void BestOfBatches(int batches, int callsPerBatch, First&& first, Second&& second,
                   AfterBatch&& afterBatch, double* firstBest, double* secondBest) {
  BestOfBatches(
      batches, callsPerBatch, [] {}, first, second, afterBatch, firstBest, secondBest);
}
