// What start-up is compared with: a minimal SDL2 program that opens an 800 x 600
// window and shows one frame in it, through the window's surface as a plain X
// image, as the platform layer shows its pictures (without the hint SDL would make
// the surface a texture of an OpenGL renderer, and start OpenGL first). Started by startup_bench with the time it was started
// at; prints the milliseconds from then to the frame having been shown.
//
//   minimal_sdl_program STARTED_AT_NANOSECONDS
#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "bench/monotonic_clock.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: minimal_sdl_program STARTED_AT_NANOSECONDS\n");
    return 2;
  }
  const long long startedAt = std::atoll(argv[1]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "minimal_sdl_program: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window = SDL_CreateWindow("Minimal", 20, 30, 800, 600, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  const bool shown = surface != nullptr &&
                     SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0)) == 0 &&
                     SDL_UpdateWindowSurface(window) == 0;
  const long long shownAt = MonotonicNow();
  if (!shown) std::fprintf(stderr, "minimal_sdl_program: %s\n", SDL_GetError());
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
  }
  if (window != nullptr) SDL_DestroyWindow(window);
  SDL_Quit();
  if (!shown) return 1;
  std::printf("%.3f\n", double(shownAt - startedAt) / 1e6);
  return 0;
}
