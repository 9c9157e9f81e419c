// Waiting for something that happens on its own time (a window to appear, a message
// to arrive): ask again and again, for a bounded time.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

// True as soon as `condition` holds; false if it still does not after `limit`. A
// question that costs (a screen read, say) is better asked at a longer `interval`.
inline bool PollUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(10),
                      std::chrono::milliseconds interval = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(interval);  // between two asks
  }
  return true;
}
