// The cost of one screenshot of a 1280 x 1024 screen, Scene::SaveScreenshot on the
// software device, against writing as many bytes as its file holds into a new file
// with one write call, measured in turns in the same run. The target is at most 2
// times the plain write.
//
// It is taken three times: in full screen at 1280 x 1024, where the front buffer is
// the last presented frame, and from an 800 x 600 window, where it is the whole
// screen as the X server has it, once as it stands and once with a frame presented
// before each screenshot (untimed), which changes the screen. So it needs a display
// of that size: run it under an X server whose screen is 1280 x 1024, such as
// tests/support/with-xvfb gives.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/best_of_batches.h"
#include "bench/main_loop.h"
#include "display/display.h"
#include "scene/scene.h"
#include "screenshot/bmp_encoder.h"

namespace {

constexpr UINT kWidth = 1280, kHeight = 1024;
constexpr int kBatches = 15, kCallsPerBatch = 10;

// Creates a new file and writes the bytes with one call, as a program that already
// holds the whole file in memory would.
void WriteNewFile(const char* name, const uint8_t* bytes, size_t size) {
  const int file = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (file < 0 || write(file, bytes, size) != ssize_t(size) || close(file) != 0) {
    std::perror(name);
    std::exit(1);
  }
}

int g_screenshotsWritten = 0;

// Removes the files a batch wrote, so that every call writes a new file, and counts
// the screenshots among them: a capture that failed would have been quick.
void RemoveFiles() {
  for (int number = 0; number < kCallsPerBatch; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "screen%03d.bmp", number);
    if (unlink(name) == 0) ++g_screenshotsWritten;
    std::snprintf(name, sizeof name, "plain%03d.bmp", number);
    unlink(name);
  }
}

// Times the screenshots, each after `before`, against the plain write of as many
// bytes; true when they met the target.
template <class Before>
bool Measure(const char* place, Before&& before) {
  const size_t size = BmpFileSize(kWidth, kHeight);
  const std::unique_ptr<uint8_t[]> bytes(new uint8_t[size]);
  std::memset(bytes.get(), 0x5A, size);
  int plainNumber = 0;
  const auto writePlain = [&] {
    char name[32];
    std::snprintf(name, sizeof name, "plain%03d.bmp", plainNumber++ % kCallsPerBatch);
    WriteNewFile(name, bytes.get(), size);
  };
  for (int i = 0; i < 3; ++i) {  // warm the caches and the allocator
    before();
    g_pScene->SaveScreenshot();
    writePlain();
    RemoveFiles();
  }

  g_screenshotsWritten = 0;
  double capture = 0, plain = 0;
  BestOfPreparedBatches(
      kBatches, kCallsPerBatch, before, [] { g_pScene->SaveScreenshot(); }, writePlain,
      RemoveFiles, &capture, &plain);
  const bool written = g_screenshotsWritten == kBatches * kCallsPerBatch;
  if (!written) std::fprintf(stderr, "some screenshots were not written\n");
  const double ratio = capture / plain;
  std::printf(
      "%u x %u screenshot (%zu bytes) %s: capture %8.1f us, one write %8.1f us, "
      "ratio %.2f (target 2.00)\n",
      kWidth, kHeight, size, place, capture, plain, ratio);
  return written && ratio <= 2;
}

// Builds the display full screen or in a window, with a frame in the front buffer.
void Build(bool fullScreen) {
  const UINT width = fullScreen ? kWidth : 800, height = fullScreen ? kHeight : 600;
  if (!CreateDisplay("Quorvane", int32_t(width), int32_t(height), 32, fullScreen)) {
    std::fprintf(stderr, "cannot build the display: run this under an X server of %u x %u\n",
                 kWidth, kHeight);
    std::exit(1);
  }
  g_pScene->Render();
}

}  // namespace

int main() {
  char folder[] = "/tmp/quorvane-screenshot-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0) {
    std::perror("cannot make a working folder");
    return 1;
  }
  g_hInstance = GetModuleHandleA(nullptr);
  const auto nothing = [] {};
  Build(true);
  const bool fullScreen = Measure("in full screen", nothing);
  TearDownDisplay();
  Build(false);
  const bool window = Measure("from a window", nothing);
  const bool presented =
      Measure("from a window, a frame presented before each", [] { g_pScene->Render(); });
  TearDownDisplay();
  rmdir(folder);
  return fullScreen && window && presented ? 0 : 1;
}
