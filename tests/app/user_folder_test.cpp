/*
 * Checks how the user's folder is chosen and entered. UserFolderPath works out the path from the
 * environment; EnterUserFolder makes the folder, copies the default settings to data/init.txt if
 * there are none yet and makes the folder the working directory. The tests work in a temporary
 * folder and look at the files, the working directory and the error text left behind.
 */
#include "app/user_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace {

// A file that cannot be opened gives an empty string, just as an empty file does, so the tests
// compare with text that is not empty.
std::string Contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Write(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string WorkingDirectory() {
  char path[4096];
  return getcwd(path, sizeof path) ? path : "";
}

TEST(UserFolder, FirstStartMakesTheFolderWithACopyOfTheDefaultsAndEntersIt) {
  TempFolder temp;
  Write(temp.path() + "/default.txt", "width = 640\n");
  // data-home does not exist either, so the missing parent has to be made as well.
  const std::string folder = temp.path() + "/data-home/quorvane";
  std::string error;
  ASSERT_TRUE(EnterUserFolder(folder, temp.path() + "/default.txt", &error)) << error;
  EXPECT_EQ(WorkingDirectory(), folder);
  EXPECT_EQ(Contents(folder + "/data/init.txt"), "width = 640\n");
  // The copy is the user's to edit, and nothing else is left in data/.
  EXPECT_EQ(access((folder + "/data/init.txt").c_str(), W_OK), 0);
  // ls -A also lists hidden names, so a temporary file left over from the copying would raise the
  // count above 1.
  EXPECT_EQ(std::system(("test $(ls -A '" + folder + "/data' | wc -l) -eq 1").c_str()), 0);
}

TEST(UserFolder, AnEditedCopyIsNeverOverwritten) {
  TempFolder temp;
  Write(temp.path() + "/default.txt", "width = 640\n");
  const std::string folder = temp.path() + "/quorvane";
  std::string error;
  ASSERT_TRUE(EnterUserFolder(folder, temp.path() + "/default.txt", &error)) << error;
  Write(folder + "/data/init.txt", "fullscreen = no\n");
  // The working directory is already the user's folder by now; the second call works because both
  // paths are absolute.
  ASSERT_TRUE(EnterUserFolder(folder, temp.path() + "/default.txt", &error)) << error;
  EXPECT_EQ(Contents(folder + "/data/init.txt"), "fullscreen = no\n");
}

TEST(UserFolder, WithoutDefaultsTheFolderIsMadeWithoutSettings) {
  TempFolder temp;
  const std::string folder = temp.path() + "/quorvane";
  std::string error;
  // Missing defaults are no error: the call succeeds and just leaves out data/init.txt.
  ASSERT_TRUE(EnterUserFolder(folder, temp.path() + "/missing.txt", &error)) << error;
  EXPECT_EQ(WorkingDirectory(), folder);
  EXPECT_NE(access("data/init.txt", F_OK), 0);
}

TEST(UserFolder, AFolderThatCannotBeMadeIsReportedInBothLanguages) {
  TempFolder temp;
  Write(temp.path() + "/default.txt", "width = 640\n");
  Write(temp.path() + "/file", "");
  // Mode 0500 lets the owner list and enter the folder but make nothing in it.
  ASSERT_EQ(mkdir((temp.path() + "/locked").c_str(), 0500), 0);
  struct Case {
    const char* name;
    std::string folder;
  };
  std::vector<Case> cases = {
      {"under a file", temp.path() + "/file/quorvane"},
      {"a file itself", temp.path() + "/file"},
  };
  // Root may write in any folder.
  if (geteuid() != 0) cases.push_back({"in a read-only folder", temp.path() + "/locked/quorvane"});
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(EnterUserFolder(c.folder, temp.path() + "/default.txt", &error)) << c.name;
    // One error text must hold both sentences, each with the full path.
    EXPECT_NE(error.find("Quorvane cannot make its folder " + c.folder), std::string::npos)
        << c.name << ": " << error;
    EXPECT_NE(error.find("Quorvane nemoze vytvorit svoj priecinok " + c.folder), std::string::npos)
        << c.name << ": " << error;
    // A failed call must leave the working directory where TempFolder had put it.
    EXPECT_EQ(WorkingDirectory(), temp.path()) << c.name;
  }
}

// Every row sets or clears both variables, so no row depends on the one before. A relative, empty
// or unset XDG_DATA_HOME falls back to .local/share under HOME.
TEST(UserFolderPath, FollowsTheXdgDataFolder) {
  const struct {
    const char* dataHome;  // nullptr: unset
    const char* home;
    const char* expected;
  } cases[] = {
      {"/data", "/home/u", "/data/quorvane"},
      {"relative", "/home/u", "/home/u/.local/share/quorvane"},  // relative ones are ignored
      {"", "/home/u", "/home/u/.local/share/quorvane"},
      {nullptr, "/home/u", "/home/u/.local/share/quorvane"},
  };
  for (const auto& c : cases) {
    if (c.dataHome) {
      setenv("XDG_DATA_HOME", c.dataHome, 1);
    } else {
      // setenv cannot express "unset": an empty value is a case of its own, tested in the row
      // above.
      unsetenv("XDG_DATA_HOME");
    }
    setenv("HOME", c.home, 1);
    EXPECT_EQ(UserFolderPath(), c.expected) << (c.dataHome ? c.dataHome : "(unset)");
  }
}

}  // namespace
