#include "screenshot/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

constexpr int kFirstNumber = 0;
constexpr int kLastNumber = 998;

// Names tried for the file while it is written, should earlier runs have left some.
constexpr int kTemporaryNames = 100;
// Room for the longest of them: the largest process id and the last attempt.
using TemporaryName = char[sizeof "screenshot-2147483647-99.part"];

#ifdef _WIN32
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_BINARY;
constexpr int kCreateMode = S_IREAD | S_IWRITE;

int ProcessId() { return _getpid(); }

// MoveFileEx without MOVEFILE_REPLACE_EXISTING fails on a name that is taken; on a
// folder it says "access denied", so what holds the name is looked at.
bool NameWithoutReplacing(const char* temporary, const char* name) {
  if (MoveFileExA(temporary, name, 0)) return true;
  const DWORD error = GetLastError();
  const bool taken = error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS ||
                     GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES;
  errno = taken ? EEXIST : EIO;
  return false;
}
#else
constexpr int kCreateFlags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
constexpr mode_t kCreateMode = 0666;  // narrowed by the umask, as fopen's files are

int ProcessId() { return int(getpid()); }

// A file system that has no hard links (FAT, the browser's memory file system) says so
// with one of these; a new file cannot have too many links otherwise.
bool LinksUnsupported(int error) {
  return error == EPERM || error == ENOSYS || error == EOPNOTSUPP || error == EMLINK;
}

// A hard link fails on a name that anything holds, a dangling link included. Without
// hard links the name is claimed empty first and the file renamed over the claim: a
// write cut short still never leaves an image, at worst an empty file.
bool NameWithoutReplacing(const char* temporary, const char* name) {
  if (link(temporary, name) == 0) {
    unlink(temporary);
    return true;
  }
  if (!LinksUnsupported(errno)) return false;
  const int claim = open(name, kCreateFlags, kCreateMode);
  if (claim < 0) return false;
  close(claim);
  if (rename(temporary, name) == 0) return true;
  const int error = errno;
  unlink(name);
  errno = error == EEXIST ? EIO : error;  // the claim is ours: never move on to the next
  return false;
}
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

// Creates a file under a name outside the series, so that a write cut short (the
// program killed, the disk full) never leaves what passes for a screenshot.
int CreateTemporary(TemporaryName& name) {
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    std::snprintf(name, sizeof name, "screenshot-%d-%d.part", ProcessId(), attempt);
    const int file = open(name, kCreateFlags, kCreateMode);
    if (file >= 0 || errno != EEXIST) return file;
  }
  return -1;
}

// Gives the complete file the lowest free name of the series.
bool NameInSeries(const char* temporary) {
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    char name[sizeof "screen000.bmp"];
    std::snprintf(name, sizeof name, "screen%03d.bmp", number);
    // Taken only if nothing holds the name: a file that exists, readable or not,
    // one that appeared a moment ago, and a dangling link are all left alone.
    if (NameWithoutReplacing(temporary, name)) return true;
    if (errno != EEXIST) return false;  // the folder refuses: every other name would too
  }
  return false;
}

}  // namespace

bool WriteScreenshotFile(const uint8_t* bytes, size_t size) {
  TemporaryName temporary;
  const int file = CreateTemporary(temporary);
  if (file < 0) return false;
  const bool written = WriteAll(file, bytes, size);
  const bool closed = close(file) == 0;
  if (written && closed && NameInSeries(temporary)) return true;
  unlink(temporary);
  return false;
}
