#include "screenshot/screenshot_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "tests/support/temp_folder.h"
#include "tests/support/unprivileged_child.h"

namespace {

namespace fs = std::filesystem;

const std::string kPicture = "BM a picture";

bool WritePicture() {
  return WriteScreenshotFile(reinterpret_cast<const uint8_t*>(kPicture.data()), kPicture.size());
}

std::string Name(int number) {
  char name[32];
  std::snprintf(name, sizeof name, "screen%03d.bmp", number);
  return name;
}

void MakeFile(const std::string& name, const std::string& content = "old") {
  std::ofstream(name, std::ios::binary) << content;
}

std::string Content(const std::string& name) {
  std::ifstream file(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

std::set<std::string> Entries() {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(".")) names.insert(entry.path().filename());
  return names;
}

TEST(ScreenshotFile, AnEmptyFolderGetsScreen000) {
  TempFolder folder;
  EXPECT_TRUE(WritePicture());
  EXPECT_EQ(Entries(), std::set<std::string>{"screen000.bmp"});
  EXPECT_EQ(Content("screen000.bmp"), kPicture);
}

TEST(ScreenshotFile, TakesTheLowestFreeNumberFillingGapsFirst) {
  TempFolder folder;
  MakeFile("screen000.bmp");
  MakeFile("screen002.bmp");
  EXPECT_TRUE(WritePicture());
  EXPECT_EQ(Content("screen001.bmp"), kPicture);
  EXPECT_TRUE(WritePicture());
  EXPECT_EQ(Content("screen003.bmp"), kPicture);
  EXPECT_EQ(Content("screen000.bmp"), "old");
  EXPECT_EQ(Content("screen002.bmp"), "old");
}

TEST(ScreenshotFile, Screen998IsTheLastNameAndAfterItNothingIsWritten) {
  TempFolder folder;
  for (int number = 0; number < 998; ++number) MakeFile(Name(number));
  EXPECT_TRUE(WritePicture());
  EXPECT_EQ(Content("screen998.bmp"), kPicture);

  EXPECT_FALSE(WritePicture());
  EXPECT_EQ(Entries().size(), 999u);
  EXPECT_FALSE(fs::exists("screen999.bmp"));
  EXPECT_EQ(Content("screen000.bmp"), "old");
  EXPECT_EQ(Content("screen997.bmp"), "old");
}

// The free name is looked for first: with none free, a held F12 must not write a whole
// screenshot each frame only to delete it. Any byte written kills the child here.
TEST(ScreenshotFile, WithAllNamesTakenNothingIsWritten) {
  TempFolder folder;
  ASSERT_EQ(chmod(".", 0777), 0);
  for (int number = 0; number <= 998; ++number) MakeFile(Name(number));
  EXPECT_EQ(RunInUnprivilegedChild([] {
              const rlimit limit = {0, 0};
              return setrlimit(RLIMIT_FSIZE, &limit) == 0 && WritePicture();
            }),
            std::optional<bool>(false))
      << "a file was written although no name is free";
  EXPECT_EQ(Entries().size(), 999u);
}

TEST(ScreenshotFile, AReadOnlyFolderGetsNoFile) {
  TempFolder folder;
  ASSERT_EQ(chmod(".", 0555), 0);
  EXPECT_EQ(RunInUnprivilegedChild(WritePicture), std::optional<bool>(false));
  EXPECT_TRUE(Entries().empty());
}

TEST(ScreenshotFile, AFailedWriteLeavesNoFile) {
  TempFolder folder;
  const auto written = RunInUnprivilegedChild([] {
    // Files may grow to 4 bytes only: the write fails part of the way.
    const rlimit limit = {4, 4};
    std::signal(SIGXFSZ, SIG_IGN);
    return setrlimit(RLIMIT_FSIZE, &limit) == 0 && WritePicture();
  });
  EXPECT_EQ(written, std::optional<bool>(false));
  EXPECT_TRUE(Entries().empty());
}

// The program killed part of the way through the write, at every point that matters:
// before the first byte, after it, in the middle, before the last. A file-size limit
// with SIGXFSZ left as it is kills the writer exactly there.
class ScreenshotFileCutShort : public testing::TestWithParam<size_t> {};

TEST_P(ScreenshotFileCutShort, LeavesNoScreenshotName) {
  TempFolder folder;
  ASSERT_EQ(chmod(".", 0777), 0);
  const bool unnamed = folder.HoldsUnnamedFiles();
  const rlim_t bytesWritten = GetParam();
  EXPECT_EQ(RunInUnprivilegedChild([bytesWritten] {
              const rlimit limit = {bytesWritten, bytesWritten};
              return setrlimit(RLIMIT_FSIZE, &limit) == 0 && WritePicture();
            }),
            std::nullopt)
      << "the write was not cut short";
  for (const std::string& name : Entries()) {
    EXPECT_FALSE(name.rfind("screen", 0) == 0 && fs::path(name).extension() == ".bmp")
        << name << " holds a file cut short";
    // Where the file had no name while it was written, a kill leaves nothing at all.
    EXPECT_FALSE(unnamed) << name << " was left behind";
  }
}

INSTANTIATE_TEST_SUITE_P(Points, ScreenshotFileCutShort,
                         testing::Values(0, 1, kPicture.size() / 2, kPicture.size() - 1));

// Something already holding screen000.bmp, and how to see it was left as it was.
struct Occupant {
  const char* name;
  void (*make)();
  void (*expectUntouched)();
};

void PrintTo(const Occupant& occupant, std::ostream* out) { *out << occupant.name; }

class ScreenshotFileTaken : public testing::TestWithParam<Occupant> {};

// Run as an ordinary user, so that a file it may write but not read is not mistaken
// for a free name, as a probe that opens names for reading would.
TEST_P(ScreenshotFileTaken, IsSkippedAndLeftAsItWas) {
  TempFolder folder;
  ASSERT_EQ(chmod(".", 0777), 0);
  GetParam().make();
  EXPECT_EQ(RunInUnprivilegedChild(WritePicture), std::optional<bool>(true));
  EXPECT_EQ(Content("screen001.bmp"), kPicture);
  GetParam().expectUntouched();
}

INSTANTIATE_TEST_SUITE_P(
    Occupants, ScreenshotFileTaken,
    testing::Values(
        Occupant{"File", [] { MakeFile("screen000.bmp"); },
                 [] { EXPECT_EQ(Content("screen000.bmp"), "old"); }},
        Occupant{"WriteOnlyFile",
                 [] {
                   MakeFile("screen000.bmp");
                   ASSERT_EQ(chmod("screen000.bmp", 0222), 0);
                 },
                 [] { EXPECT_EQ(Content("screen000.bmp"), "old"); }},
        Occupant{"DanglingLink",
                 [] { ASSERT_EQ(symlink("elsewhere.bmp", "screen000.bmp"), 0); },
                 [] {
                   EXPECT_TRUE(fs::is_symlink("screen000.bmp"));
                   EXPECT_FALSE(fs::exists("elsewhere.bmp"));
                 }},
        Occupant{"Folder", [] { ASSERT_TRUE(fs::create_directory("screen000.bmp")); },
                 [] { EXPECT_TRUE(fs::is_empty("screen000.bmp")); }}),
    [](const testing::TestParamInfo<Occupant>& info) { return std::string(info.param.name); });

}  // namespace
