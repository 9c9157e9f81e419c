// Loaded into a program with LD_PRELOAD, it makes the program's file systems as FAT
// is: a file with no name (O_TMPFILE) cannot be made there.
#include <dlfcn.h>
#include <fcntl.h>

#include <cerrno>
#include <cstdarg>

namespace {

using Open = int (*)(const char*, int, ...);

int OpenUnlessUnnamed(const char* symbol, const char* path, int flags, va_list arguments) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;  // what a file system without unnamed files says
    return -1;
  }
  const mode_t mode = (flags & O_CREAT) != 0 ? mode_t(va_arg(arguments, int)) : 0;
  const auto real = reinterpret_cast<Open>(dlsym(RTLD_NEXT, symbol));
  return real(path, flags, mode);
}

}  // namespace

extern "C" int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int file = OpenUnlessUnnamed("open", path, flags, arguments);
  va_end(arguments);
  return file;
}

extern "C" int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const int file = OpenUnlessUnnamed("open64", path, flags, arguments);
  va_end(arguments);
  return file;
}
