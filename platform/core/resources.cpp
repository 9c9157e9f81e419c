// GetModuleHandleA, LoadIconA and LoadCursorA: the predefined icon and cursor, and
// the program's own icon resource 101.
#include "platform/core/resources.h"

// The records the handles point at. The predefined icon and the cursor have no
// picture here: the system draws its own.
struct HINSTANCE__ {};
struct HICON__ {
  bool programIcon;
};
struct HCURSOR__ {};

namespace core {
namespace {

constexpr int kProgramIconId = 101;

HINSTANCE__ g_process;
HICON__ g_systemIcon{false};
HICON__ g_programIcon{true};
HCURSOR__ g_arrow;

}  // namespace

bool HasProgramIcon(const WindowClass& windowClass) {
  return windowClass.smallIcon == &g_programIcon || windowClass.icon == &g_programIcon;
}

}  // namespace core

HINSTANCE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  // Only the program itself is a module here.
  return moduleName == nullptr ? &core::g_process : nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
  if (instance == nullptr && (iconName == IDI_WINLOGO || iconName == IDI_APPLICATION)) {
    return &core::g_systemIcon;
  }
  if (instance == &core::g_process &&
      iconName == MAKEINTRESOURCEA(core::kProgramIconId)) {
    return &core::g_programIcon;
  }
  return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  if (instance == nullptr && cursorName == IDC_ARROW) return &core::g_arrow;
  return nullptr;
}
