// Frames per second of the program's own path: CreateDisplay builds the window,
// the device and the Scene, in a window of the given client size or full screen at
// that size, and the loop drains the message queue and calls Scene::Render exactly
// as WinMain's loop does. A fixed number of frames is timed after a warm-up, and
// the result is one line.
//
//   frame_rate_bench [--full-screen] [--bits N] [--samples N]
//                    [WIDTH HEIGHT [FRAMES [WARM_UP_FRAMES]]]   (800 600 2000 200)
//
// Only the application's interfaces and the standard library are used, so the same
// source builds for every platform the program runs on.
#include <chrono>
#include <cstdio>

#include "bench/display_options.h"
#include "bench/main_loop.h"
#include "display/display.h"

int main(int argc, char** argv) {
  DisplayOptions options;
  const bool parsed = ParseDisplayOptions(argc, argv, &options);
  const int width = int(NumberOr(options, 0, 800));
  const int height = int(NumberOr(options, 1, 600));
  const long frames = NumberOr(options, 2, 2000);
  const long warmUp = NumberOr(options, 3, 200);
  if (!parsed || width <= 0 || height <= 0 || frames <= 0 || warmUp < 0) {
    std::fprintf(stderr,
                 "usage: frame_rate_bench [--full-screen] [--bits N] [--samples N] "
                 "[WIDTH HEIGHT [FRAMES [WARM_UP_FRAMES]]]\n");
    return 2;
  }

  g_hInstance = GetModuleHandleA(nullptr);
  ApplyDisplayOptions(options, width, height);
  if (!CreateDisplay("Quorvane", width, height, options.bits, options.fullScreen)) return 1;

  bool completed = DrawFrames(warmUp);
  const auto start = std::chrono::steady_clock::now();
  completed = completed && DrawFrames(frames);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  TearDownDisplay();
  if (!completed) {
    std::fprintf(stderr, "frame_rate_bench: the program was asked to end before the last frame\n");
    return 1;
  }
  std::printf(
      "frame rate, %d x %d %s, %d-bit colour, %d samples: %ld frames in %.3f s, "
      "%.1f frames per second\n",
      width, height, options.Place(), options.bits, options.samples, frames, took.count(),
      double(frames) / took.count());
  return 0;
}
