#include "screenshot/screenshot_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>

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

// Room for any int, though the numbers stop at 998.
using SeriesName = char[sizeof "screen-2147483648.bmp"];

void NameOf(int number, SeriesName& name) {
  std::snprintf(name, sizeof name, "screen%03d.bmp", number);
}

// The lowest number whose name nothing holds (no file, folder or link, readable or
// not); -1 when all are taken or the folder cannot be looked into. Looked up before
// anything is written, so that a full series costs no writes.
int FirstFreeNumber() {
  for (int number = kFirstNumber; number <= kLastNumber; ++number) {
    SeriesName name;
    NameOf(number, name);
#ifdef _WIN32
    if (GetFileAttributesA(name) != INVALID_FILE_ATTRIBUTES) continue;
    return GetLastError() == ERROR_FILE_NOT_FOUND ? number : -1;
#else
    struct stat status;
    if (lstat(name, &status) == 0) continue;
    return errno == ENOENT ? number : -1;
#endif
  }
  return -1;
}

// Gives the complete file the lowest free name from `first` on: names that another
// process took since they were looked up are passed over, as are all taken ones.
// `giveName` fails with EEXIST on a name that anything holds.
template <typename GiveName>
bool NameInSeries(int first, GiveName giveName) {
  for (int number = first; number <= kLastNumber; ++number) {
    SeriesName name;
    NameOf(number, name);
    if (giveName(name)) return true;
    if (errno != EEXIST) return false;  // the folder refuses: every other name would too
  }
  return false;
}

#ifndef _WIN32
// The temporary name while it exists, for the signal handlers to remove; the name is
// complete before the flag says so.
char g_temporaryName[sizeof(TemporaryName)];
std::atomic<bool> g_temporaryNameExists{false};
static_assert(std::atomic<bool>::is_always_lock_free, "read in a signal handler");

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

// Only async-signal-safe calls: the file goes, then the signal ends the program as it
// would have without this handler (SA_RESETHAND restored the default action, and the
// raised signal is delivered once the handler returns).
void RemoveTemporaryAndEnd(int signal) {
  if (g_temporaryNameExists.load()) unlink(g_temporaryName);
  raise(signal);
}

// While a temporary name exists, a signal that ends the program removes it first.
class TemporaryNameGuard {
 public:
  TemporaryNameGuard() {
    struct sigaction removing = {};
    removing.sa_handler = RemoveTemporaryAndEnd;
    removing.sa_flags = SA_RESETHAND;
    sigemptyset(&removing.sa_mask);
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &removing, &previous_[i]);
  }
  ~TemporaryNameGuard() {
    g_temporaryNameExists = false;
    for (size_t i = 0; i < std::size(kEndingSignals); ++i)
      sigaction(kEndingSignals[i], &previous_[i], nullptr);
  }
  TemporaryNameGuard(const TemporaryNameGuard&) = delete;
  TemporaryNameGuard& operator=(const TemporaryNameGuard&) = delete;

 private:
  struct sigaction previous_[std::size(kEndingSignals)];
};
#endif

// Creates a file under a name outside the series, so that a write cut short (the
// program killed, the disk full) never leaves what passes for a screenshot.
int CreateTemporary(TemporaryName& name) {
  for (int attempt = 0; attempt < kTemporaryNames; ++attempt) {
    std::snprintf(name, sizeof name, "screenshot-%d-%d.part", ProcessId(), attempt);
#ifndef _WIN32
    // Named for the handlers before it exists: a file of this process's id can only
    // be one that an earlier process of the same id left behind.
    g_temporaryNameExists = false;
    std::memcpy(g_temporaryName, name, sizeof name);
    g_temporaryNameExists = true;
#endif
    const int file = open(name, kCreateFlags, kCreateMode);
    if (file >= 0 || errno != EEXIST) return file;
  }
  return -1;
}

// Where the folder cannot hold an unnamed file: written under a temporary name, then
// given its number.
bool StoreUnderTemporaryName(const uint8_t* bytes, size_t size, int first) {
#ifndef _WIN32
  const TemporaryNameGuard guard;
#endif
  TemporaryName temporary;
  const int file = CreateTemporary(temporary);
  if (file < 0) return false;
  const bool written = WriteAll(file, bytes, size);
  const bool closed = close(file) == 0;
  if (written && closed &&
      NameInSeries(first, [&](const char* name) { return NameWithoutReplacing(temporary, name); }))
    return true;
  unlink(temporary);
  return false;
}

#ifdef __linux__
enum class Unnamed { kStored, kFailed, kUnsupported };

// Names an unnamed file. AT_EMPTY_PATH needs a privilege on older kernels; the
// /proc link needs none, but a process that gave up root's rights may not read it.
bool LinkUnnamed(int file, const char* name) {
  if (linkat(file, "", AT_FDCWD, name, AT_EMPTY_PATH) == 0) return true;
  if (errno == EEXIST) return false;
  char path[sizeof "/proc/self/fd/2147483647"];
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", file);
  return linkat(AT_FDCWD, path, AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
}

// Writes the file with no name at all (O_TMPFILE) and names it once it is whole, so
// that even a program killed outright leaves nothing behind.
Unnamed StoreUnnamed(const uint8_t* bytes, size_t size, int first) {
  const int file = open(".", O_TMPFILE | O_WRONLY | O_CLOEXEC, kCreateMode);
  if (file < 0) return Unnamed::kUnsupported;  // the folder's own refusal shows again
  Unnamed result = Unnamed::kFailed;
  if (WriteAll(file, bytes, size)) {
    if (NameInSeries(first, [&](const char* name) { return LinkUnnamed(file, name); }))
      result = Unnamed::kStored;
    else if (errno != EEXIST)
      result = Unnamed::kUnsupported;  // the file cannot be named: written again below
  }
  close(file);  // once named, the file is there: a late error could not take it back
  return result;
}
#endif

}  // namespace

bool WriteScreenshotFile(const uint8_t* bytes, size_t size) {
  const int first = FirstFreeNumber();
  if (first < 0) return false;
#ifdef __linux__
  const Unnamed unnamed = StoreUnnamed(bytes, size, first);
  if (unnamed != Unnamed::kUnsupported) return unnamed == Unnamed::kStored;
#endif
  return StoreUnderTemporaryName(bytes, size, first);
}
