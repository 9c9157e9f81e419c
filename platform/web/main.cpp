// The program's entry in the browser: WinMain, given what Windows would give it,
// with an empty command line. The page learns the exit code through the runtime's
// exit (Module.onExit): main's own return is lost once the loop has handed control
// to the browser.
#include <cstdlib>

#include "platform/win32.h"

int main() {
  char commandLine[] = "";
  std::exit(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWDEFAULT));
}
