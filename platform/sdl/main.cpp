// The process entry on every platform but Windows: WinMain, given what Windows
// would give it. The command line, as there, leaves out the program's own name.
//   quorvane [--user-folder]
// --user-folder (the desktop entry's start) runs in the user's own folder instead of
// the working directory, which a menu start does not choose.
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/user_folder.h"
#include "platform/win32.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write fails, and the screenshot's clean-up runs, instead
  // of the signal killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  int first = 1;
  if (argc > 1 && std::strcmp(argv[1], "--user-folder") == 0) {
    first = 2;
    std::string error;
    if (!EnterUserFolder(UserFolderPath(), InstalledDefaultSettings(), &error)) {
      // The settings, and so the language, are in that folder: both languages.
      std::fprintf(stderr, "%s\n", error.c_str());
      MessageBoxA(nullptr, error.c_str(), "Quorvane", MB_ICONERROR);
      return 1;
    }
  }
  std::string commandLine;
  for (int i = first; i < argc; ++i) {
    if (i > first) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
