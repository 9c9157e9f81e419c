// Start-up of the program's own path: from the start of a process to its first
// presented frame. Each run starts this program again as a process of its own, in a
// folder whose settings ask for an 800 x 600 window; there it runs WinMain as the
// program's main does. The first time the main loop finds its queue empty after a
// frame was presented, the process notes how long ago its parent started it and
// posts the quit message, so the program ends as after the close box.
//
//   startup_bench [RUNS]   (20)
//
// It needs a display: run it under an X server, such as tests/support/with-xvfb gives.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "platform/seams/testing.h"
#include "platform/win32.h"

namespace {

const char kChildFlag[] = "--child";
const char kSettings[] = "width = 800\nheight = 600\ncolorbit = 32\nfullscreen = no\n";

// Nanoseconds on a clock that every process on the machine shares.
long long Now() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// The child: the program until its first frame is presented. Prints the milliseconds
// since `startedAt`.
int RunProgram(long long startedAt) {
  long long firstFrameAt = 0;
  seams::SetIdleHook([&](int) {
    if (firstFrameAt != 0 || seams::PresentCount() == 0) return;
    firstFrameAt = Now();
    PostQuitMessage(0);
  });
  char commandLine[] = "";
  const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT);
  if (firstFrameAt == 0) {
    std::fprintf(stderr, "startup_bench: the program ended without presenting a frame\n");
    return 1;
  }
  std::printf("%.3f\n", double(firstFrameAt - startedAt) / 1e6);
  return exitCode;
}

// Starts this program (`self`) as a child that runs the program once; false when it failed.
bool MeasureOnce(const std::string& self, double* milliseconds) {
  int output[2];
  if (pipe(output) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, output[0]);

  const long long startedAt = Now();
  std::string name = "startup_bench", flag = kChildFlag, start = std::to_string(startedAt);
  char* arguments[] = {name.data(), flag.data(), start.data(), nullptr};
  pid_t child = -1;
  const bool spawned =
      posix_spawn(&child, self.c_str(), &actions, nullptr, arguments, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(output[1]);

  char text[64] = {};
  size_t length = 0;
  ssize_t got = 0;
  while (length < sizeof text - 1 &&
         (got = read(output[0], text + length, sizeof text - 1 - length)) > 0)
    length += size_t(got);
  close(output[0]);
  int status = 0;
  if (!spawned || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return false;
  return std::sscanf(text, "%lf", milliseconds) == 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == kChildFlag) return RunProgram(std::atoll(argv[2]));
  const int runs = argc > 1 ? std::atoi(argv[1]) : 20;
  if (runs <= 0) {
    std::fprintf(stderr, "usage: startup_bench [RUNS]\n");
    return 2;
  }

  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
    std::perror("cannot find this program's file");
    return 1;
  }
  char folder[] = "/tmp/quorvane-startup-bench-XXXXXX";
  if (mkdtemp(folder) == nullptr || chdir(folder) != 0 || mkdir("data", 0755) != 0) {
    std::perror("cannot make a working folder");
    return 1;
  }
  FILE* settings = std::fopen("data/init.txt", "wb");
  const bool written = settings != nullptr && std::fputs(kSettings, settings) >= 0;
  if (settings == nullptr || std::fclose(settings) != 0 || !written) {
    std::perror("cannot write data/init.txt");
    return 1;
  }

  std::vector<double> times;
  for (int run = 0; run < runs; ++run) {
    double milliseconds = 0;
    if (!MeasureOnce(self, &milliseconds)) break;
    times.push_back(milliseconds);
  }
  unlink("data/init.txt");
  rmdir("data");
  rmdir(folder);
  if (times.size() != size_t(runs)) {
    std::fprintf(stderr, "startup_bench: run %zu did not present a frame and end cleanly\n",
                 times.size());
    return 1;
  }

  std::sort(times.begin(), times.end());
  std::printf(
      "start-up to the first presented frame, 800 x 600 in a window: median %.1f ms "
      "(least %.1f, most %.1f) over %d runs (target under 100 ms)\n",
      times[times.size() / 2], times.front(), times.back(), runs);
  return 0;
}
