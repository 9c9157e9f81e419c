/*
 * Checks the reading of settings at three levels: ReadSettingLine splits one line, ReadSettings
 * applies a whole stream to the global g_settings, and LoadSettings opens data/init.txt in the
 * working directory. A table of byte strings goes to ReadSettings through a stream in memory,
 * while the LoadSettings tests put real files into a temporary folder. The tests of the last two
 * share g_settings, so it is set back to Settings{} before each reading. The flag they return is
 * true for a fullscreen value such as "maybe", and also when no file could be opened.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "tests/support/own_process.h"
#include "tests/support/temp_folder.h"

namespace {

// A field added to Settings must be added here and in Describe, or the table will not notice a
// wrong value in it. The tests use this operator inside EXPECT_TRUE, since the templates behind
// EXPECT_EQ would not find an operator of this unnamed namespace.
bool operator==(const Settings& a, const Settings& b) {
  return a.width == b.width && a.height == b.height && a.colorBits == b.colorBits &&
         a.fullScreen == b.fullScreen && a.language == b.language && a.vsync == b.vsync &&
         a.multisample == b.multisample;
}

// EXPECT_TRUE on a comparison reports no more than "false", so the failure message gets both
// records from here.
std::string Describe(const Settings& s) {
  return "{width " + std::to_string(s.width) + ", height " + std::to_string(s.height) +
         ", colorBits " + std::to_string(s.colorBits) + ", fullScreen " +
         std::to_string(s.fullScreen) + ", language " + std::to_string(s.language) + ", vsync " +
         std::to_string(s.vsync) + ", multisample " + std::to_string(s.multisample) + "}";
}

// Reads `bytes` as if they were data/init.txt, starting from the initial record.
bool ReadFromBytes(const std::string& bytes) {
  // A key that the bytes do not name keeps its value, so without this reset one case would leak
  // into the next.
  g_settings = Settings{};
  std::string copy = bytes;  // fmemopen wants a writable buffer, even for reading
  FILE* file = fmemopen(copy.empty() ? nullptr : &copy[0], copy.size(), "rb");
  if (file == nullptr) file = std::tmpfile();  // an empty buffer cannot be opened
  const bool ask = ReadSettings(file);
  std::fclose(file);
  return ask;
}

// A string literal with every byte in it, NULs included.
template <size_t N>
std::string Bytes(const char (&literal)[N]) {
  // N counts the NUL that ends the literal, hence N - 1. The length must be given: built from the
  // bare pointer, "width = 12\0 34\n" would stop after 10 bytes instead of 15, and the case would
  // pass without ever testing a NUL.
  return std::string(literal, N - 1);
}

// One run of ReadFromBytes: the bytes to read, the whole record expected afterwards and the flag
// expected back.
struct Case {
  const char* name;
  std::string bytes;
  Settings expected;
  bool ask;
};

// Starts from the initial record, so a case names just the fields that its bytes change. A plain
// function pointer is enough because the lambdas capture nothing.
Settings With(void (*change)(Settings&)) {
  Settings s;
  change(s);
  return s;
}

std::string LongLine() {
  // 150 characters: the first 99 are a comment, the last 51 set the width.
  std::string line = "/" + std::string(98, 'c') + "width=1234";
  // The line has 99 + 10 = 109 characters here, so 41 spaces are added. Read in one piece, it
  // would be a comment from its first character on and the width would keep its default; 1234
  // shows that the second piece is taken as a line of its own.
  line += std::string(150 - line.size(), ' ');
  return line + "\n";
}

// Several cases first set a value other than the default, so that "goes back to the default" and
// "changes nothing" can be told apart: after "width = 1", the line "width = 0" must give the
// default width and not leave 1. In the UTF-16 case the literal is broken before the digit 1,
// since "\01" would be a single octal escape.
const Case kCases[] = {
    {"empty file", "", Settings{}, false},
    {"keys are case-insensitive", "WIDTH = 1024\n", With([](Settings& s) { s.width = 1024; }),
     false},
    {"spaces and tabs dropped inside words", "wi dth\t=\t10 24\nfull screen = n o\n",
     With([](Settings& s) {
       // With the blanks dropped, "wi dth" becomes the key "width" and "10 24" the number 1024.
       s.width = 1024;
       s.fullScreen = false;
     }),
     false},
    {"zero, letters and a bare key give the default width",
     "width = 1\nwidth = 0\nheight = 1\nheight = abc\ncolorbit = 1\ncolorbit\n", Settings{},
     false},
    {"a bare key before CR LF keeps its CR and matches nothing", "width = 1024\nwidth\r\n",
     With([](Settings& s) { s.width = 1024; }), false},
    {"negative sizes pass unchanged", "width = -5\nheight = -1\ncolorbit = -16\n",
     With([](Settings& s) {
       // Just a zero is replaced by the default; a negative number is stored as it stands.
       s.width = -5;
       s.height = -1;
       s.colorBits = -16;
     }),
     false},
    {"CR LF line ends", "width = 1024\r\nfullscreen = n\r\ncolorbit = 32\r\n",
     With([](Settings& s) {
       s.width = 1024;
       s.fullScreen = false;
       s.colorBits = 32;
     }),
     false},
    {"maybe asks and keeps the flag", "fullscreen = maybe\n", Settings{}, true},
    {"maybe after no asks and keeps it cleared", "fullscreen = n\nfullscreen = Maybe\n",
     With([](Settings& s) { s.fullScreen = false; }), true},
    {"the question stays asked", "fullscreen = m\nfullscreen = y\n", Settings{}, true},
    {"ano is yes", "fullscreen = no\nfullscreen = ano\n", Settings{}, false},
    {"an unknown first letter changes nothing", "fullscreen = n\nfullscreen = x\nfullscreen =\n",
     With([](Settings& s) { s.fullScreen = false; }), false},
    {"synchronization yes, then maybe changes nothing",
     "synchronization = yes\nsynchronization = maybe\n", With([](Settings& s) { s.vsync = 1; }),
     false},
    {"synchronization yes then no", "synchronization = A\nsynchronization = N\n", Settings{},
     false},
    {"language 1 is Slovak", "language = 1\n", With([](Settings& s) { s.language = Slovak; }),
     false},
    {"language 2 changes nothing", "language = 1\nlanguage = 2\n",
     With([](Settings& s) { s.language = Slovak; }), false},
    {"language sk reads as 0, English", "language = 1\nlanguage = sk\n", Settings{}, false},
    {"a comment line is ignored", "// width = 1024\n", Settings{}, false},
    {"a comment ends a line", "width = 1024 // wide screen\n",
     With([](Settings& s) { s.width = 1024; }), false},
    {"a = b = c matches nothing", "a = b = c\n", Settings{}, false},
    {"a 150-character line is read as two", LongLine(), With([](Settings& s) { s.width = 1234; }),
     false},
    {"the later of two lines wins", "width = 640\nwidth = 1024\nmultisample = 4\n",
     With([](Settings& s) {
       s.width = 1024;
       s.multisample = 4;
     }),
     false},
    {"digits beyond 32 bits saturate",
     "width = 99999999999999999999\nheight = -99999999999\ncolorbit = 2147483648\n"
     "multisample = -2147483648\n",
     With([](Settings& s) {
       // 2147483648 is one more than INT_MAX and must stop there instead of wrapping round to
       // INT_MIN. -2147483648 is INT_MIN itself and still fits.
       s.width = INT_MAX;
       s.height = INT_MIN;
       s.colorBits = INT_MAX;
       s.multisample = INT_MIN;
     }),
     false},
    {"integers as atoi reads them", "width =\v+640px\nheight = 480.5\nmultisample = --2\n",
     With([](Settings& s) {
       // The vertical tab counts as white space and the plus sign is accepted; reading then stops
       // at the "p" and at the point. "--2" holds no number, and multisample ends at its initial
       // value.
       s.width = 640;
       s.height = 480;
     }),
     false},
    {"a NUL ends the line", Bytes("width = 12\0 34\n"),
     With([](Settings& s) { s.width = 12; }), false},
    {"a high-bit first letter means nothing", "fullscreen = n\nfullscreen = \xD9\xE1no\n",
     With([](Settings& s) { s.fullScreen = false; }), false},
    {"a last line without a line feed counts", "colorbit = 24",
     With([](Settings& s) { s.colorBits = 24; }), false},
    {"a UTF-8 byte-order mark before the first key is skipped",
     "\xEF\xBB\xBFwidth = 1024\n", With([](Settings& s) { s.width = 1024; }), false},
    {"a byte-order mark counts only at the start of the file",
     "width = 640\n\xEF\xBB\xBFwidth = 1024\n", With([](Settings& s) { s.width = 640; }),
     false},
    {"the start of a mark is read as part of the key", "\xEF\xBBwidth = 1024\n\xEF",
     Settings{}, false},
    {"a UTF-16 file sets nothing", Bytes("\xFF\xFEw\0i\0d\0t\0h\0=\0" "1\0\n\0"),
     Settings{}, false},
    {"garbage changes nothing", Bytes("\xff\xfe=\x01\x02\n\n===\n\x00\x00/=\n"),
     Settings{}, false},
};

// The cases do not depend on their order, and a failed one does not stop the rest; its name is in
// the message.
TEST(ReadSettings, AppliesEveryRuleOfTheFile) {
  for (const Case& c : kCases) {
    const bool ask = ReadFromBytes(c.bytes);
    EXPECT_TRUE(g_settings == c.expected)
        << c.name << ": got " << Describe(g_settings) << ", want " << Describe(c.expected);
    EXPECT_EQ(ask, c.ask) << c.name;
  }
}

TEST(ReadSettingLine, SplitsKeyAndValueAtTheFirstEquals) {
  // The old contents show that the call really writes key and value.
  char line[100], key[100] = "old", value[100] = "old";
  FILE* file = std::tmpfile();
  std::fputs("a = b = c\n", file);
  // A stream that was written must be repositioned before it is read; this also flushes the text.
  std::rewind(file);
  ASSERT_TRUE(ReadSettingLine(line, file, key, value, 100));
  EXPECT_STREQ(line, "a = b = c\n");
  EXPECT_STREQ(key, "a");
  // The blanks go and so does the second equals sign, which leaves "bc", while `line` keeps the
  // text as read, line feed included.
  EXPECT_STREQ(value, "bc");

  // At the end, the line is emptied and key and value are left as they were.
  EXPECT_FALSE(ReadSettingLine(line, file, key, value, 100));
  EXPECT_STREQ(line, "");
  EXPECT_STREQ(key, "a");
  EXPECT_STREQ(value, "bc");
  std::fclose(file);
}

// With a capacity of 10, nine characters and the closing NUL fit. The 13 letters therefore come as
// "abcdefghi" and then "jklm", and no character is lost at the cut. Without an equals sign the
// whole piece is the key.
TEST(ReadSettingLine, TakesAtMostCapacityLessOneCharacters) {
  char line[10], key[10], value[10];
  FILE* file = std::tmpfile();
  std::fputs("abcdefghijklm\n", file);
  std::rewind(file);
  ASSERT_TRUE(ReadSettingLine(line, file, key, value, 10));
  EXPECT_STREQ(key, "abcdefghi");
  ASSERT_TRUE(ReadSettingLine(line, file, key, value, 10));
  EXPECT_STREQ(key, "jklm");
  std::fclose(file);
}

// LoadSettings reads data/init.txt from the working directory.
class LoadSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { g_settings = Settings{}; }
  void WriteFile(const std::string& bytes) {
    // Fails if data/ is already there, so a test can call WriteFile once. A failed ASSERT leaves
    // this function but not the test that called it.
    ASSERT_EQ(mkdir("data", 0755), 0);
    FILE* file = std::fopen("data/init.txt", "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  }

  // Its folder becomes the working directory, so the relative paths above point into a new, empty
  // folder for each test.
  TempFolder folder_;
};

TEST_F(LoadSettingsTest, NoFileAsksAndKeepsTheInitialValues) {
  EXPECT_TRUE(LoadSettings());
  EXPECT_TRUE(g_settings == Settings{}) << Describe(g_settings);
}

TEST_F(LoadSettingsTest, DefaultsApplyOnlyWhenTheFileWasOpened) {
  // Zero serves as a marker: reading any file, even an empty one, would replace it by the default
  // width.
  g_settings.width = 0;
  EXPECT_TRUE(LoadSettings());
  EXPECT_EQ(g_settings.width, 0);
}

TEST_F(LoadSettingsTest, ReadsTheFileAsBytes) {
  WriteFile("width = 1024\r\nfullscreen = n\r\nlanguage = 1\r\n");
  EXPECT_FALSE(LoadSettings());
  EXPECT_EQ(g_settings.width, 1024);
  EXPECT_FALSE(g_settings.fullScreen);
  EXPECT_EQ(g_settings.language, Slovak);
}

// data/init.txt as something other than a regular file: a FIFO would block the open
// until a writer came, a device such as /dev/zero never ends, a folder reads as an
// empty file. Each is a file that could not be opened, and LoadSettings says so at once.
struct SpecialFile {
  const char* name;
  void (*make)();
};

// GoogleTest calls this to print the parameter. Otherwise it would print the raw bytes of the two
// pointers, which can change from run to run.
void PrintTo(const SpecialFile& special, std::ostream* out) { *out << special.name; }

class LoadSettingsFromSpecialFile : public ::testing::TestWithParam<SpecialFile> {};

TEST_P(LoadSettingsFromSpecialFile, AsksWithTheInitialValuesAndReturnsAtOnce) {
  TempFolder folder;
  ASSERT_EQ(mkdir("data", 0755), 0);
  GetParam().make();
  // A reader that blocks or spins is ended by the alarm, and the test fails.
  constexpr unsigned kPromptly = 5;
  // A reader stuck in open or in an endless read cannot be stopped from within, so it runs in a
  // process that can be ended without taking the other tests along.
  InOwnProcess(
      [] {
        g_settings = Settings{};
        g_settings.width = 0;  // a file that was read would get the default 800
        EXPECT_TRUE(LoadSettings());
        EXPECT_EQ(g_settings.width, 0);
      },
      kPromptly);
}

// The empty first argument leaves out the prefix of the suite's name. The names become part of the
// test names, so they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    , LoadSettingsFromSpecialFile,
    ::testing::Values(
        SpecialFile{"Fifo", [] { ASSERT_EQ(mkfifo("data/init.txt", 0644), 0); }},
        SpecialFile{"CharacterDevice",
                    [] { ASSERT_EQ(symlink("/dev/zero", "data/init.txt"), 0); }},
        SpecialFile{"Folder", [] { ASSERT_EQ(mkdir("data/init.txt", 0755), 0); }},
        SpecialFile{"DanglingLink",
                    [] { ASSERT_EQ(symlink("nowhere.txt", "data/init.txt"), 0); }}),
    [](const ::testing::TestParamInfo<SpecialFile>& info) { return info.param.name; });

}  // namespace
