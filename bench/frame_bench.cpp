// The cost of one headless frame of the demonstration on the software device:
// Scene::DrawFrame, that is clearing colour and depth and the frame's seven draws
// without presenting, against memset of the same colour and depth bytes, measured
// in the same run. The target is at most 1.5 times the memset. Also counts what a
// frame allocates, which should be nothing.
//
// The display is built as the program builds it, in a window on SDL's dummy driver
// unless SDL_VIDEODRIVER says otherwise; nothing is shown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "bench/best_of_batches.h"
#include "display/display.h"
#include "scene/scene.h"

namespace {

uint64_t g_allocations = 0;

// Keeps the compiler from dropping stores nobody reads.
void Escape(void* memory) { __asm__ __volatile__("" : : "r"(memory) : "memory"); }

bool Measure(UINT width, UINT height) {
  if (!CreateDisplay("Quorvane", int32_t(width), int32_t(height), 32, false)) {
    std::fprintf(stderr, "cannot build a %u x %u display\n", width, height);
    std::exit(1);
  }
  Scene& scene = *g_pScene;
  const size_t bytes = size_t(width) * height * 4;
  std::unique_ptr<uint8_t[]> colour(new uint8_t[bytes]), depth(new uint8_t[bytes]);
  for (int i = 0; i < 20; ++i) scene.DrawFrame();  // warm the caches

  const uint64_t allocationsBefore = g_allocations;
  for (int i = 0; i < 100; ++i) scene.DrawFrame();
  const uint64_t allocations = g_allocations - allocationsBefore;

  double device = 0, memset = 0;
  BestOfBatches(
      30, 40, [&] { scene.DrawFrame(); },
      [&] {
        std::memset(colour.get(), 0, bytes);
        std::memset(depth.get(), 0xff, bytes);
        Escape(colour.get());
        Escape(depth.get());
      },
      [] {}, &device, &memset);
  const double ratio = device / memset;
  std::printf(
      "%4u x %4u: frame %8.1f us, memset %8.1f us, ratio %.2f (target 1.50), "
      "allocations in 100 frames: %llu\n",
      width, height, device, memset, ratio, static_cast<unsigned long long>(allocations));
  delete g_pScene;
  g_pScene = nullptr;
  DestroyDisplay();
  return ratio <= 1.5 && allocations == 0;
}

}  // namespace

void* operator new(size_t size) {
  ++g_allocations;
  if (void* memory = std::malloc(size ? size : 1)) return memory;
  throw std::bad_alloc();
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory, size_t) noexcept { std::free(memory); }

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  g_hInstance = GetModuleHandleA(nullptr);
  const bool small = Measure(800, 600);
  const bool large = Measure(1920, 1080);
  return small && large ? 0 : 1;
}
