// The cost of one headless frame of the demonstration on the software device:
// Scene::DrawFrame, that is clearing colour and depth and the frame's seven draws
// without presenting, against memset of the same colour and depth bytes, measured
// in the same run. The target is at most 1.5 times the memset. Then the same frame
// with 0, 2, 4, 8 and 16 samples a pixel, drawn in turns with the plain one: with 4
// samples it takes at most 1.5 times the plain frame, with 16 at most 3 times. Also
// counts what a frame allocates, which should be nothing, and the bytes each sample
// count's device holds.
//
// The display is built as the program builds it, in a window on SDL's dummy driver
// unless SDL_VIDEODRIVER says otherwise; nothing is shown. Every frame timed is
// drawn by a device of that window made at the size measured (BenchDevice).
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "app/settings.h"
#include "bench/best_of_batches.h"
#include "bench/main_loop.h"
#include "display/display.h"
#include "scene/scene.h"

namespace {

uint64_t g_allocations = 0;
// Bytes allocated through new and not yet freed.
int64_t g_liveBytes = 0;

// Keeps the compiler from dropping stores nobody reads.
void Escape(void* memory) { __asm__ __volatile__("" : : "r"(memory) : "memory"); }

// A device of the display's window that draws width x height with `samples` a pixel
// (0: one), with the display's render states so that it draws the display's picture,
// and a Scene of its own. The display's own device is not timed: its window, and so
// its back buffer, is no larger than the dummy driver's 1024 x 768 screen.
struct BenchDevice {
  IDirect3DDevice8* device = nullptr;
  Scene* scene = nullptr;
  int64_t bytes = 0;  // what the device holds
  void DrawFrame() const {
    g_pDevice = device;
    scene->DrawFrame();
  }
};

BenchDevice CreateBenchDevice(UINT width, UINT height, int32_t samples) {
  D3DPRESENT_PARAMETERS parameters{};
  parameters.BackBufferWidth = width;
  parameters.BackBufferHeight = height;
  D3DDISPLAYMODE desktop;
  g_pDevice->GetDisplayMode(&desktop);
  parameters.BackBufferFormat = desktop.Format;
  parameters.BackBufferCount = 1;
  parameters.MultiSampleType = D3DMULTISAMPLE_TYPE(samples);
  parameters.SwapEffect = D3DSWAPEFFECT_DISCARD;
  parameters.hDeviceWindow = g_hWnd;
  parameters.Windowed = TRUE;
  parameters.EnableAutoDepthStencil = TRUE;
  parameters.AutoDepthStencilFormat = D3DFMT_D24X8;
  const int64_t before = g_liveBytes;
  BenchDevice made;
  if (FAILED(g_pD3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, g_hWnd,
                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                  &made.device))) {
    std::fprintf(stderr, "cannot create a %u x %u device with %d samples\n", width, height,
                 samples);
    std::exit(1);
  }
  made.bytes = g_liveBytes - before;
  SetDisplayRenderStates(made.device);
  IDirect3DDevice8* const display = g_pDevice;
  g_pDevice = made.device;
  made.scene = new Scene;
  g_pDevice = display;
  return made;
}

void Release(const BenchDevice& made) {
  IDirect3DDevice8* const display = g_pDevice;
  g_pDevice = made.device;
  delete made.scene;
  made.device->Release();
  g_pDevice = display;
}

// What 100 frames allocate, after 20 that warm the caches.
uint64_t AllocationsInFrames(const BenchDevice& made) {
  for (int i = 0; i < 20; ++i) made.DrawFrame();
  const uint64_t allocationsBefore = g_allocations;
  for (int i = 0; i < 100; ++i) made.DrawFrame();
  return g_allocations - allocationsBefore;
}

// The plain frame against memset.
bool MeasurePlain(const BenchDevice& plain, UINT width, UINT height) {
  const size_t bytes = size_t(width) * height * 4;
  std::unique_ptr<uint8_t[]> colour(new uint8_t[bytes]), depth(new uint8_t[bytes]);
  const uint64_t allocations = AllocationsInFrames(plain);

  double device = 0, memset = 0;
  BestOfBatches(
      30, 40, [&] { plain.DrawFrame(); },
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
  return ratio <= 1.5 && allocations == 0;
}

// The frame with `samples` a pixel, drawn in turns with the plain one.
bool MeasureSamples(const BenchDevice& plain, UINT width, UINT height, int32_t samples,
                    double target) {
  const BenchDevice sampled = CreateBenchDevice(width, height, samples);
  const uint64_t allocations = AllocationsInFrames(sampled);

  double sampledTime = 0, plainTime = 0;
  BestOfBatches(
      20, 20, [&] { sampled.DrawFrame(); }, [&] { plain.DrawFrame(); }, [] {}, &sampledTime,
      &plainTime);
  const double ratio = sampledTime / plainTime;
  std::printf(
      "%4u x %4u, %2d samples: frame %8.1f us, plain %8.1f us, ratio %.2f, device holds "
      "%lld bytes, allocations in 100 frames: %llu\n",
      width, height, samples, sampledTime, plainTime, ratio,
      static_cast<long long>(sampled.bytes), static_cast<unsigned long long>(allocations));
  Release(sampled);
  return (target == 0 || ratio <= target) && allocations == 0;
}

bool Measure(UINT width, UINT height) {
  g_settings.multisample = 0;
  if (!CreateDisplay("Quorvane", int32_t(width), int32_t(height), 32, false)) {
    std::fprintf(stderr, "cannot build a %u x %u display\n", width, height);
    std::exit(1);
  }
  IDirect3DDevice8* const display = g_pDevice;
  const BenchDevice plain = CreateBenchDevice(width, height, 0);
  bool met = MeasurePlain(plain, width, height);
  // The targets: 4 samples at most 1.5 times the plain frame, 16 at most 3 times;
  // the others are measured for the memory they take and the trend.
  const struct {
    int32_t samples;
    double target;
  } counts[] = {{0, 0}, {2, 0}, {4, 1.5}, {8, 0}, {16, 3}};
  for (const auto& count : counts) {
    met = MeasureSamples(plain, width, height, count.samples, count.target) && met;
  }
  g_pDevice = display;
  Release(plain);
  TearDownDisplay();
  return met;
}

}  // namespace

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++g_allocations;
  void* memory = std::malloc(size ? size : 1);
  if (memory) g_liveBytes += int64_t(malloc_usable_size(memory));
  return memory;
}
void* operator new(size_t size) {
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}
void* operator new[](size_t size) { return operator new(size); }
void* operator new[](size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}
void operator delete(void* memory) noexcept {
  g_liveBytes -= int64_t(malloc_usable_size(memory));
  std::free(memory);
}
void operator delete(void* memory, size_t) noexcept { operator delete(memory); }
void operator delete[](void* memory) noexcept { operator delete(memory); }
void operator delete[](void* memory, size_t) noexcept { operator delete(memory); }

int main() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  g_hInstance = GetModuleHandleA(nullptr);
  const bool small = Measure(800, 600);
  const bool large = Measure(1920, 1080);
  return small && large ? 0 : 1;
}
