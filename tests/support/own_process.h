// Runs a piece of a test in a child process of its own, which meets the program's
// globals as they are when the program starts.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

// The child's failed assertions are printed where they happen and fail the test
// here. A child that hangs is killed after `timeoutSeconds`.
inline void InOwnProcess(const std::function<void()>& body, unsigned timeoutSeconds = 120) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0) << "cannot fork";
  if (child == 0) {
    alarm(timeoutSeconds);
    body();
    std::fflush(nullptr);
    // exit, not _exit: the sanitizers' leak check runs at exit.
    std::exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  if (WIFSIGNALED(status)) {
    ADD_FAILURE() << "the child process died of signal " << WTERMSIG(status);
  } else {
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child process failed; its failures are printed above";
  }
}
