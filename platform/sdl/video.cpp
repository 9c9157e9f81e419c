#include "platform/sdl/video.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/core/backend.h"
#include "platform/core/window_record.h"

namespace sdl {
namespace {

// The drivers whose windows a person sees. Left to itself SDL falls back to its
// offscreen driver, where the program would run invisibly for ever.
const char kShowingDrivers[] = "x11,wayland";

// The dummy driver shows nothing either; tests ask for it by name.
const char kAskedOnlyByName[] = "dummy";

bool Showing(const char* driver) {
  return (std::string(",") + kShowingDrivers + ",").find(std::string(",") + driver + ",") !=
         std::string::npos;
}

bool Acceptable(const char* driver) {
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  return Showing(driver) || (asked != nullptr && std::strcmp(driver, kAskedOnlyByName) == 0 &&
                             std::strcmp(asked, kAskedOnlyByName) == 0);
}

void EndVideo() {
  core::ForgetAllWindows();
  SDL_Quit();
}

// Nothing can be cleaned up on a display that is gone, and the exit handlers would
// wait on it for ever: the program ends here.
int DisplayLost(Display*) {
  std::fputs("The connection to the X server was lost.\n", stderr);
  std::fflush(stderr);
  _exit(1);
}

}  // namespace

bool EnsureVideo() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  // Ctrl+C and kill end the program as they would any other, rather than becoming
  // SDL_QUIT events that nothing here turns into a message.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The screen saver stays off while the program runs, whatever the environment says.
  SDL_SetHintWithPriority(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0", SDL_HINT_OVERRIDE);
  // SDL tries the listed drivers in turn; SDL_VIDEODRIVER, when set, still wins.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, kShowingDrivers);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return false;
  }
  if (!Acceptable(SDL_GetCurrentVideoDriver())) {
    std::fprintf(stderr, "SDL video: the %s driver shows no window\n",
                 SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  if (VideoIsX11()) {
    // Window surfaces stay plain X images (not GL textures), so what is shown can be
    // read back from the X server.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    XSetIOErrorHandler(DisplayLost);
  }
  // Closes the display connection cleanly however the program ends.
  std::atexit(EndVideo);
  return true;
}

bool VideoIsX11() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

bool VideoIsWayland() {
  const char* driver = SDL_GetCurrentVideoDriver();
  return driver != nullptr && std::strcmp(driver, "wayland") == 0;
}

}  // namespace sdl

bool core::backend::EnsureDisplay() { return sdl::EnsureVideo(); }

uint32_t core::backend::Milliseconds() { return SDL_GetTicks(); }
