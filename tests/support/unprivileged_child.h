// Runs a piece of a test in a forked copy of the test process that has none of
// root's power over files, so permission bits decide what it may do exactly as they
// do for an ordinary user. Tests run as root here, and root may write into a
// read-only folder and read an unreadable file.
#pragma once

#include <grp.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <optional>

// The action's result; nothing when the child could not give up root's rights or
// did not finish. The child leaves by _exit, so nothing of the test's own (its
// fixtures, its temporary folders) is torn down twice.
inline std::optional<bool> RunInUnprivilegedChild(const std::function<bool()>& action) {
  constexpr uid_t kNobody = 65534;
  constexpr int kCannotDropRights = 2;
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return std::nullopt;
  if (child == 0) {
    if (geteuid() == 0 &&
        (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
      _exit(kCannotDropRights);
    _exit(action() ? 0 : 1);
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return std::nullopt;
  if (WEXITSTATUS(status) > 1) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}
