// The program's own icon 101 on a window's title bar, decoded from the ICO file
// compiled in.
#include <cstdio>

#include "platform/core/backend.h"
#include "platform/sdl/icon_image.h"
#include "platform/sdl/native_window.h"
#include "platform/sdl/program_icon_file.h"

namespace sdl {
namespace {

constexpr int kProgramIconSize = 32;  // the small icon, as the title bar shows it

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
}  // namespace sdl

void core::backend::SetProgramIcon(NativeWindow* window) {
  const sdl::IconImage& image = sdl::ProgramIconImage();
  if (image.pixels.empty()) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<uint32_t*>(image.pixels.data()), image.width, image.height, 32, image.width * 4,
      SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    std::fprintf(stderr, "The window icon cannot be set: %s\n", SDL_GetError());
    return;
  }
  SDL_SetWindowIcon(window->sdlWindow, surface);  // SDL keeps its own copy
  SDL_FreeSurface(surface);
}
