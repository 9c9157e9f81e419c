#include "app/settings.h"

#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

Settings g_settings;

namespace {

constexpr int kLineCapacity = 100;

bool IsAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Only A to Z: the file's bytes are not text in any locale.
void LowerCaseAscii(char* text) {
  for (; *text; ++text) {
    if (*text >= 'A' && *text <= 'Z') *text = char(*text - 'A' + 'a');
  }
}

bool MeansYes(char c) { return c == 'Y' || c == 'y' || c == 'A' || c == 'a'; }
bool MeansNo(char c) { return c == 'N' || c == 'n'; }
bool MeansAsk(char c) { return c == 'M' || c == 'm'; }

// Applies one key; returns true when the line asks for the full-screen question.
bool ApplySetting(const char* key, const char* value) {
  const int32_t number = ReadSettingInteger(value);
  const char first = value[0];
  if (std::strcmp(key, "width") == 0) {
    g_settings.width = number;
  } else if (std::strcmp(key, "height") == 0) {
    g_settings.height = number;
  } else if (std::strcmp(key, "colorbit") == 0) {
    g_settings.colorBits = number;
  } else if (std::strcmp(key, "fullscreen") == 0) {
    if (MeansYes(first)) g_settings.fullScreen = true;
    if (MeansNo(first)) g_settings.fullScreen = false;
    return MeansAsk(first);
  } else if (std::strcmp(key, "language") == 0) {
    // The file's numbers are the reverse of the field's: 0 is English.
    if (number == 0) g_settings.language = English;
    if (number == 1) g_settings.language = Slovak;
  } else if (std::strcmp(key, "synchronization") == 0) {
    if (MeansYes(first)) g_settings.vsync = 1;
    if (MeansNo(first)) g_settings.vsync = 0;
  } else if (std::strcmp(key, "multisample") == 0) {
    g_settings.multisample = number;
  }
  return false;
}

// Only a regular file is read: a FIFO or a device could block or never end, and a
// folder is no file. Windows' fopen already refuses a folder, and has neither of
// the others under a file's name.
FILE* OpenRegularFile(const char* path) {
#ifdef _WIN32
  return std::fopen(path, "rb");
#else
  // Non-blocking, so that a FIFO without a writer does not hold the open; on a
  // regular file the flag changes nothing.
  const int descriptor = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (descriptor < 0) return nullptr;
  struct stat status;
  FILE* file = nullptr;
  if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode))
    file = fdopen(descriptor, "rb");
  if (file == nullptr) close(descriptor);
  return file;
#endif
}

// Windows editors may begin a UTF-8 file with a byte-order mark, which would
// otherwise become part of the first line's key. Anything else is read from the
// first byte; the settings file is always a regular file, so it can be rewound.
void SkipByteOrderMark(FILE* file) {
  char start[3];
  if (std::fread(start, 1, sizeof start, file) == sizeof start &&
      std::memcmp(start, "\xEF\xBB\xBF", sizeof start) == 0)
    return;
  std::rewind(file);
}

}  // namespace

int32_t ReadSettingInteger(const char* text) {
  while (IsAsciiSpace(*text)) ++text;
  const bool negative = *text == '-';
  if (*text == '-' || *text == '+') ++text;
  // Counting stops just past the largest magnitude, so nothing can overflow.
  constexpr int64_t kLimit = int64_t(INT32_MAX) + 1;
  int64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    magnitude = magnitude * 10 + (*text - '0');
    if (magnitude > kLimit) magnitude = kLimit;
  }
  if (negative) return int32_t(-magnitude);
  return magnitude > INT32_MAX ? INT32_MAX : int32_t(magnitude);
}

bool ReadSettingLine(char* line, FILE* file, char* key, char* value, int capacity) {
  if (capacity < 2 || std::fgets(line, capacity, file) == nullptr) {
    if (capacity >= 1) line[0] = '\0';
    return false;
  }
  char* keyEnd = key;
  char* valueEnd = value;
  bool inValue = false;
  for (const char* c = line; *c != '\0' && *c != '\n' && *c != '/'; ++c) {
    if (*c == ' ' || *c == '\t') continue;
    if (*c == '=') {
      inValue = true;
      continue;
    }
    *(inValue ? valueEnd++ : keyEnd++) = *c;
  }
  *keyEnd = '\0';
  *valueEnd = '\0';
  return true;
}

bool ReadSettings(FILE* file) {
  char line[kLineCapacity];
  char key[kLineCapacity];
  char value[kLineCapacity];
  bool ask = false;
  SkipByteOrderMark(file);
  while (ReadSettingLine(line, file, key, value, kLineCapacity)) {
    LowerCaseAscii(key);
    if (ApplySetting(key, value)) ask = true;
  }
  if (g_settings.width == 0) g_settings.width = 800;
  if (g_settings.height == 0) g_settings.height = 600;
  if (g_settings.colorBits == 0) g_settings.colorBits = 16;
  return ask;
}

bool LoadSettings() {
  FILE* file = OpenRegularFile("data/init.txt");
  if (file == nullptr) return true;
  const bool ask = ReadSettings(file);
  std::fclose(file);
  return ask;
}
