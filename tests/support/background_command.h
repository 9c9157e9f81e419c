// A shell command run beside the test, for what must happen while the test itself
// waits (answering a dialog that the test is blocked in, say).
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

class BackgroundCommand {
 public:
  explicit BackgroundCommand(const std::string& command) {
    char shell[] = "sh";
    char option[] = "-c";
    std::string text = command;
    char* arguments[] = {shell, option, text.data(), nullptr};
    if (posix_spawnp(&pid_, "sh", nullptr, nullptr, arguments, environ) != 0) pid_ = -1;
  }
  ~BackgroundCommand() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  BackgroundCommand(const BackgroundCommand&) = delete;
  BackgroundCommand& operator=(const BackgroundCommand&) = delete;

  // Waits for the command to end: its exit code, or -1 when it did not start or was killed.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    const pid_t ended = waitpid(pid_, &status, 0);
    pid_ = -1;
    return ended > 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
};
