// The process entry on every platform but Windows: WinMain, given what Windows
// would give it. The command line, as there, leaves out the program's own name.
#include <csignal>
#include <string>

#include "platform/win32.h"

int main(int argc, char** argv) {
  // Past a file-size limit a write fails, and the screenshot's clean-up runs, instead
  // of the signal killing the program.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWDEFAULT);
}
