// GetModuleHandleA, LoadIconA and LoadCursorA: the predefined icon and cursor, and
// the program's own icon resource 101.
#include "platform/sdl/resources.h"

#include <cstdio>

#include "platform/sdl/icon_image.h"
#include "platform/sdl/program_icon_file.h"

// The records the handles point at. The predefined icon and the cursor have no
// picture here: the system draws its own.
struct HINSTANCE__ {};
struct HICON__ {
  bool programIcon;
};
struct HCURSOR__ {};

namespace windowing {
namespace {

constexpr int kProgramIconId = 101;
constexpr int kProgramIconSize = 32;

HINSTANCE__ g_process;
HICON__ g_systemIcon{false};
HICON__ g_programIcon{true};
HCURSOR__ g_arrow;

// Decoded once; empty (and said so) if the compiled-in file cannot be read.
const IconImage& ProgramIconImage() {
  static const IconImage image = [] {
    IconImage decoded;
    if (!DecodeIcon(kProgramIconFile, kProgramIconFileSize, kProgramIconSize, &decoded)) {
      std::fprintf(stderr, "The program's icon cannot be decoded.\n");
    }
    return decoded;
  }();
  return image;
}

}  // namespace

void SetWindowIcon(SDL_Window* window, const WindowClass& windowClass) {
  if (windowClass.smallIcon != &g_programIcon && windowClass.icon != &g_programIcon) return;
  const IconImage& image = ProgramIconImage();
  if (image.pixels.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    std::fprintf(stderr, "The window icon cannot be set: %s\n", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}

}  // namespace windowing

HINSTANCE WINAPI GetModuleHandleA(LPCSTR moduleName) {
  // Only the program itself is a module here.
  return moduleName == nullptr ? &windowing::g_process : nullptr;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR iconName) {
  if (instance == nullptr && (iconName == IDI_WINLOGO || iconName == IDI_APPLICATION)) {
    return &windowing::g_systemIcon;
  }
  if (instance == &windowing::g_process &&
      iconName == MAKEINTRESOURCEA(windowing::kProgramIconId)) {
    return &windowing::g_programIcon;
  }
  return nullptr;
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR cursorName) {
  if (instance == nullptr && cursorName == IDC_ARROW) return &windowing::g_arrow;
  return nullptr;
}
