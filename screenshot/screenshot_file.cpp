#include "screenshot/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kFirstNumber = 0;
constexpr int kLastNumber = 998;

#ifdef _WIN32
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
constexpr int kCreateMode = S_IREAD | S_IWRITE;
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;  // narrowed by the umask, as fopen's files are
#endif

// Each write call is kept below what every platform's write accepts at once.
constexpr size_t kLargestWrite = size_t(1) << 30;

bool WriteAll(int file, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const size_t chunk = size < kLargestWrite ? size : kLargestWrite;
    const auto written = write(file, bytes, static_cast<unsigned>(chunk));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    size -= size_t(written);
  }
  return true;
}

}  // namespace

bool WriteScreenshotFile(const uint8_t* bytes, size_t size) {
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    char name[sizeof "screen000.bmp"];
    std::snprintf(name, sizeof name, "screen%03d.bmp", number);
    // Created only if nothing holds the name: a file that exists, readable or not,
    // one that appeared a moment ago, and a dangling link are all left alone.
    const int file = open(name, kCreateFlags, kCreateMode);
    if (file < 0) {
      if (errno == EEXIST) continue;
      return false;  // the folder itself refuses: every other name would fail the same way
    }
    const bool written = WriteAll(file, bytes, size);
    const bool closed = close(file) == 0;
    if (written && closed) return true;
    unlink(name);
    return false;
  }
  return false;
}
