// RegisterClassExA and UnregisterClassA: classes kept by name and instance.
#include "platform/core/window_class.h"

#include <strings.h>

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "platform/seams/seams.h"

namespace core {
namespace {

// Each class is held through a pointer so that its address stays put while the vector grows or
// closes a gap. Window records keep plain pointers to these objects.
std::vector<std::unique_ptr<WindowClass>> g_classes;
// Windows gives registered classes atoms from 0xC000 up.
ATOM g_nextAtom = 0xC000;

// The atom test must come first: an atom is a small number in a pointer's place, and strcasecmp
// would read it as an address. A null name counts as atom 0 and matches no class.
bool Names(const WindowClass& windowClass, LPCSTR name) {
  if (IS_INTRESOURCE(name)) return LOWORD(name) == windowClass.atom;
  return strcasecmp(windowClass.name.c_str(), name) == 0;
}

}  // namespace

WindowClass* FindClass(LPCSTR name, HINSTANCE instance) {
  for (const auto& windowClass : g_classes) {
    if (windowClass->instance == instance && Names(*windowClass, name)) return windowClass.get();
  }
  return nullptr;
}

}  // namespace core

using core::FindClass;
using core::WindowClass;

ATOM WINAPI RegisterClassExA(const WNDCLASSEXA* windowClass) {
  if (seams::ShouldFail(seams::Call::RegisterClassExA)) return 0;
  // A null name or an atom is refused here, so the lookup that follows compares real strings.
  if (windowClass == nullptr || windowClass->cbSize != sizeof(WNDCLASSEXA) ||
      windowClass->lpfnWndProc == nullptr || IS_INTRESOURCE(windowClass->lpszClassName) ||
      FindClass(windowClass->lpszClassName, windowClass->hInstance) != nullptr) {
    return 0;
  }
  std::unique_ptr<WindowClass> registered(new (std::nothrow) WindowClass{
      windowClass->lpszClassName, windowClass->hInstance, core::g_nextAtom,
      windowClass->lpfnWndProc, windowClass->hIcon, windowClass->hIconSm, 0});
  if (!registered) return 0;
  // After 0xFFFF the next atom is 0xC000 again. A plain increment would wrap the 16-bit value to
  // 0, which callers read as failure.
  core::g_nextAtom = core::g_nextAtom == 0xFFFF ? 0xC000 : core::g_nextAtom + 1;
  core::g_classes.push_back(std::move(registered));
  return core::g_classes.back()->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR className, HINSTANCE instance) {
  if (seams::ShouldFail(seams::Call::UnregisterClassA)) return FALSE;
  WindowClass* windowClass = FindClass(className, instance);
  // Refusing while windows remain keeps their windowClass pointers valid, since the erase below
  // frees the class.
  if (windowClass == nullptr || windowClass->windowCount > 0) return FALSE;
  auto& classes = core::g_classes;
  classes.erase(std::find_if(classes.begin(), classes.end(),
                             [&](const auto& held) { return held.get() == windowClass; }));
  return TRUE;
}

namespace core {

size_t RegisteredClassCount() { return g_classes.size(); }

}  // namespace core
