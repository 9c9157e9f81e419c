// A fresh folder that is the working directory for as long as the object lives,
// then removed with everything in it.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/quorvane-test-XXXXXX";
    if (mkdtemp(pattern) == nullptr || getcwd(previous_, sizeof previous_) == nullptr ||
        chdir(pattern) != 0) {
      ADD_FAILURE() << "cannot make and enter a temporary folder";
      return;
    }
    path_ = pattern;
  }
  ~TempFolder() {
    if (path_.empty()) return;
    EXPECT_EQ(chdir(previous_), 0);
    // Restore the owner's rights first, so folders a test made read-only go too.
    EXPECT_EQ(std::system(("chmod -R u+rwx '" + path_ + "' && rm -rf '" + path_ + "'").c_str()), 0);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return path_; }

  // Whether the folder's file system can make a file with no name (O_TMPFILE).
  bool HoldsUnnamedFiles() const {
    const int file = open(path_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (file < 0) return false;
    close(file);
    return true;
  }

 private:
  std::string path_;
  char previous_[4096] = {};
};
