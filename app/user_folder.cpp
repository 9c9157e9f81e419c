#include "app/user_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

std::string Failure(const char* english, const char* slovak, const std::string& path,
                    int error) {
  const std::string reason = std::strerror(error);
  return std::string(english) + " " + path + ": " + reason + ".\n\n" + slovak + " " + path +
         ": " + reason + ".";
}

// mkdir -p: each missing folder on the way, with the rights the umask leaves.
bool MakeFolders(const std::string& path, int* error) {
  for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string part = path.substr(0, end);
    struct stat status;
    if (stat(part.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) {
        *error = ENOTDIR;
        return false;
      }
    } else if (mkdir(part.c_str(), 0777) != 0) {
      *error = errno;
      return false;
    }
    if (end == std::string::npos) return true;
  }
}

bool WriteAll(int file, const char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(file, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes += written;
    size -= size_t(written);
  }
  return true;
}

// Copies `from` to `to` unless `to` exists, never over it: the copy is written whole
// under a temporary name and linked to its name only then, so an interrupted first
// start leaves no half file that later starts would take for the user's own. A
// missing default leaves the folder without settings, as a built program runs.
bool CopyIfMissing(const std::string& from, const std::string& to, int* error) {
  struct stat status;
  if (lstat(to.c_str(), &status) == 0) return true;
  const int source = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) return true;
  const std::string part = to + "-" + std::to_string(getpid()) + ".part";
  const int target = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (target < 0) {
    *error = errno;
    close(source);
    return false;
  }
  bool copied = true;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(source, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got == 0) break;
    if (got < 0 || !WriteAll(target, buffer, size_t(got))) {
      copied = false;
      *error = errno;
      break;
    }
  }
  close(source);
  if (close(target) != 0 && copied) {
    copied = false;
    *error = errno;
  }
  // A start beside this one may have linked its copy first: that one is as good.
  if (copied && link(part.c_str(), to.c_str()) != 0 && errno != EEXIST) {
    copied = false;
    *error = errno;
  }
  unlink(part.c_str());
  return copied;
}

}  // namespace

std::string UserFolderPath() {
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data != nullptr && data[0] == '/') return std::string(data) + "/quorvane";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] != '/') return std::string();
  return std::string(home) + "/.local/share/quorvane";
}

std::string InstalledDefaultSettings() {
  char executable[4096];
  const ssize_t size = readlink("/proc/self/exe", executable, sizeof executable - 1);
  if (size <= 0) return std::string();
  executable[size] = '\0';
  std::string folder(executable);
  folder.erase(folder.rfind('/') + 1);
  return folder + QUORVANE_DEFAULT_SETTINGS_FROM_BINDIR;
}

bool EnterUserFolder(const std::string& folder, const std::string& defaultSettings,
                     std::string* error) {
  if (folder.empty()) {
    *error =
        "Quorvane cannot find the home folder to make its folder in: HOME is not set.\n\n"
        "Quorvane nemoze najst domovsky priecinok pre svoj priecinok: HOME nie je nastaveny.";
    return false;
  }
  int reason = 0;
  if (!MakeFolders(folder + "/data", &reason)) {
    *error = Failure("Quorvane cannot make its folder", "Quorvane nemoze vytvorit svoj priecinok",
                     folder, reason);
    return false;
  }
  if (!CopyIfMissing(defaultSettings, folder + "/data/init.txt", &reason)) {
    *error = Failure("Quorvane cannot copy its default settings into",
                     "Quorvane nemoze skopirovat svoje predvolene nastavenia do",
                     folder + "/data/init.txt", reason);
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    *error = Failure("Quorvane cannot enter its folder", "Quorvane nemoze vojst do svojho priecinka",
                     folder, errno);
    return false;
  }
  return true;
}
