// A program started beside the test, with its exit code once it ends.
#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/support/poll.h"

class ChildProcess {
 public:
  // Starts arguments[0], looked up on PATH, in the current folder, with the test's
  // environment and `settings` ("NAME=value") on top of it.
  explicit ChildProcess(std::vector<std::string> arguments,
                        const std::vector<std::string>& settings = {})
      : arguments_(std::move(arguments)), environment_(settings) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      if (!Overridden(*entry, settings)) environment_.emplace_back(*entry);
    }
    std::vector<char*> argv = Pointers(arguments_);
    std::vector<char*> envp = Pointers(environment_);
    if (posix_spawnp(&pid_, argv[0], nullptr, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0 || ended_; }

  // True once the program has ended.
  bool Ended() {
    if (pid_ > 0 && waitpid(pid_, &status_, WNOHANG) == pid_) {
      pid_ = -1;
      ended_ = true;
    }
    return ended_;
  }

  // The exit code once the program has ended; -1 when it does not end within
  // `limit`, was killed by a signal or never started.
  int ExitCode(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!PollUntil([&] { return Ended(); }, limit, std::chrono::milliseconds(10))) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : -1;
  }

 private:
  static bool Overridden(const std::string& entry, const std::vector<std::string>& settings) {
    const std::string name = entry.substr(0, entry.find('=') + 1);
    for (const std::string& setting : settings) {
      if (setting.compare(0, name.size(), name) == 0) return true;
    }
    return false;
  }
  static std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
  }

  std::vector<std::string> arguments_;
  std::vector<std::string> environment_;
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};
