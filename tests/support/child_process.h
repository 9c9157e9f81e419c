// A program started beside the test, with its exit code once it ends and what it
// wrote to standard error, which a failed test shows.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (errors_ != nullptr) posix_spawn_file_actions_adddup2(&actions, fileno(errors_), 2);
    if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
  }
  ~ChildProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (::testing::Test::HasFailure())
      std::fprintf(stderr, "%s wrote to standard error:\n%s\n", arguments_[0].c_str(),
                   ErrorOutput().c_str());
    if (errors_ != nullptr) std::fclose(errors_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool Started() const { return pid_ > 0 || ended_; }

  // Sends the program `signal`, as kill does.
  void Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
  }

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

  // The signal that ended the program; 0 when it exited, or did not end within `limit`.
  int EndingSignal(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    if (!PollUntil([&] { return Ended(); }, limit, std::chrono::milliseconds(10))) return 0;
    return WIFSIGNALED(status_) ? WTERMSIG(status_) : 0;
  }

  // The program's process id while it runs; -1 once it has ended.
  pid_t Id() const { return pid_; }

  // Everything the program has written to standard error so far.
  std::string ErrorOutput() const {
    if (errors_ == nullptr) return "(not kept: no temporary file could be made)";
    std::string text;
    char block[4096];
    ssize_t length = 0;
    while ((length = pread(fileno(errors_), block, sizeof block, off_t(text.size()))) > 0)
      text.append(block, size_t(length));
    return text;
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
  std::FILE* errors_ = std::tmpfile();
  pid_t pid_ = -1;
  bool ended_ = false;
  int status_ = 0;
};
