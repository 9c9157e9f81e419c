// Frames per second of the program's own path: CreateDisplay builds the window,
// the device and the Scene in a window of the given client size, and the loop
// drains the message queue and calls Scene::Render exactly as WinMain's loop does.
// A fixed number of frames is timed after a warm-up, and the result is one line.
//
//   frame_rate_bench [WIDTH HEIGHT [FRAMES [WARM_UP_FRAMES]]]   (800 600 2000 200)
//
// Only the application's interfaces and the standard library are used, so the same
// source builds for every platform the program runs on.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "app/settings.h"
#include "display/display.h"
#include "display/window_proc.h"
#include "platform/win32.h"
#include "scene/scene.h"

namespace {

int Argument(int argc, char** argv, int index, int fallback) {
  return index < argc ? std::atoi(argv[index]) : fallback;
}

// Runs the loop's passes until `frames` frames are drawn; false when the program
// would have ended first.
bool DrawFrames(long frames) {
  MSG message = {};
  for (long drawn = 0; drawn < frames;) {
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      TranslateMessage(&message);
      DispatchMessageA(&message);
      continue;
    }
    if (g_active) {
      g_pScene->Render();
      ++drawn;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int width = Argument(argc, argv, 1, 800);
  const int height = Argument(argc, argv, 2, 600);
  const long frames = Argument(argc, argv, 3, 2000);
  const long warmUp = Argument(argc, argv, 4, 200);
  if (width <= 0 || height <= 0 || frames <= 0 || warmUp < 0) {
    std::fprintf(stderr, "usage: frame_rate_bench [WIDTH HEIGHT [FRAMES [WARM_UP_FRAMES]]]\n");
    return 2;
  }

  g_hInstance = GetModuleHandleA(nullptr);
  g_settings.width = width;
  g_settings.height = height;
  g_settings.colorBits = 32;
  g_settings.fullScreen = false;
  if (!CreateDisplay("Quorvane", width, height, g_settings.colorBits, false)) return 1;

  bool completed = DrawFrames(warmUp);
  const auto start = std::chrono::steady_clock::now();
  completed = completed && DrawFrames(frames);
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;

  delete g_pScene;
  g_pScene = nullptr;
  DestroyDisplay();
  if (!completed) {
    std::fprintf(stderr, "frame_rate_bench: the program was asked to end before the last frame\n");
    return 1;
  }
  std::printf("frame rate, %d x %d in a window: %ld frames in %.3f s, %.1f frames per second\n",
              width, height, frames, took.count(), double(frames) / took.count());
  return 0;
}
