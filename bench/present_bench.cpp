// The cost of presenting: a frame drawn and presented as the main loop does it
// (Scene::Render, with the message queue drained between frames) against the
// headless frame (Scene::DrawFrame) of the same back buffer, timed in turns in the
// same run. The target is at most 2 times.
//
//   present_bench [--full-screen] [--bits N] [--samples N] WIDTH HEIGHT
//
// It needs a display: run it under an X server, such as tests/support/with-xvfb
// gives, whose screen is the one to be measured. The main loop never waits, so a
// frame costs the processor time it takes: this process's, and, where the server
// is an Xvfb of this machine, the server's too, which copies the pictures onto the
// screen. The server's share a frame is reported besides.
#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "bench/best_of_batches.h"
#include "bench/display_options.h"
#include "bench/main_loop.h"
#include "display/display.h"

namespace {

constexpr int kBatches = 30, kFramesPerBatch = 40;

// The process id of the Xvfb that serves DISPLAY, or 0.
long XvfbProcess() {
  const char* display = std::getenv("DISPLAY");
  DIR* processes = opendir("/proc");
  if (display == nullptr || processes == nullptr) {
    if (processes != nullptr) closedir(processes);
    return 0;
  }
  long found = 0;
  while (const dirent* entry = readdir(processes)) {
    const long id = std::atol(entry->d_name);
    if (id <= 0) continue;
    FILE* file = std::fopen(("/proc/" + std::to_string(id) + "/cmdline").c_str(), "rb");
    if (file == nullptr) continue;
    char text[256] = {};
    const size_t length = std::fread(text, 1, sizeof text - 1, file);
    std::fclose(file);
    // The arguments follow the program's name, each ended by a zero byte.
    const char* name = std::strrchr(text, '/');
    const bool isXvfb = std::strcmp(name != nullptr ? name + 1 : text, "Xvfb") == 0;
    const size_t nameLength = std::strlen(text);
    if (isXvfb && nameLength + 1 < length && std::strcmp(text + nameLength + 1, display) == 0) {
      found = id;
      break;
    }
  }
  closedir(processes);
  return found;
}

// The processor time all threads of a process have used, in microseconds, from
// the scheduler's count in nanoseconds; 0 when it cannot be read.
double ProcessorTime(long process) {
  const std::string tasks = "/proc/" + std::to_string(process) + "/task";
  DIR* folder = opendir(tasks.c_str());
  if (folder == nullptr) return 0;
  double total = 0;
  while (const dirent* entry = readdir(folder)) {
    if (entry->d_name[0] == '.') continue;
    FILE* file = std::fopen((tasks + "/" + entry->d_name + "/schedstat").c_str(), "rb");
    if (file == nullptr) continue;
    unsigned long long nanoseconds = 0;
    if (std::fscanf(file, "%llu", &nanoseconds) == 1) total += double(nanoseconds) / 1000;
    std::fclose(file);
  }
  closedir(folder);
  return total;
}

// This process's processor time, in microseconds.
double OwnProcessorTime() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e6 + double(now.tv_nsec) / 1000;
}

}  // namespace

int main(int argc, char** argv) {
  DisplayOptions options;
  if (!ParseDisplayOptions(argc, argv, &options) || options.numbers.size() != 2 ||
      options.numbers[0] <= 0 || options.numbers[1] <= 0) {
    std::fprintf(stderr,
                 "usage: present_bench [--full-screen] [--bits N] [--samples N] WIDTH HEIGHT\n");
    return 2;
  }
  const int width = int(options.numbers[0]), height = int(options.numbers[1]);
  g_hInstance = GetModuleHandleA(nullptr);
  ApplyDisplayOptions(options, width, height);
  if (!CreateDisplay("Quorvane", width, height, options.bits, options.fullScreen)) return 1;

  bool completed = DrawFrames(100);  // warm the caches, and the screen shows a picture
  const long server = XvfbProcess();
  const double serverBefore = server != 0 ? ProcessorTime(server) : 0;
  double presented = 0, headless = 0;
  BestOfBatches(
      kBatches, kFramesPerBatch, [&] { completed = completed && DrawFrames(1); },
      [] { g_pScene->DrawFrame(); }, [] {}, &presented, &headless,
      [server] { return OwnProcessorTime() + (server != 0 ? ProcessorTime(server) : 0); });
  const double serverPerFrame =
      server != 0 ? (ProcessorTime(server) - serverBefore) / (kBatches * kFramesPerBatch) : 0;

  TearDownDisplay();
  if (!completed) {
    std::fprintf(stderr, "present_bench: the program was asked to end before the last frame\n");
    return 1;
  }
  const double ratio = presented / headless;
  std::printf(
      "present, %d x %d %s, %d-bit colour, %d samples: frame %.1f us, "
      "headless %.1f us, ratio %.2f (target 2.00)",
      width, height, options.Place(), options.bits, options.samples,
      presented, headless, ratio);
  if (server != 0) std::printf(", X server %.1f us a frame", serverPerFrame);
  std::printf("\n");
  return ratio <= 2 ? 0 : 1;
}
