/*
 * Recognises a 30-bit X11 window that SDL has no pixel format for, keeps an ARGB2101010 surface
 * for it, and copies parts of that surface to the window through Xlib. The surface hangs on the
 * NativeWindow and is reused until the window's size changes. DeepSurface must have made it before
 * PutDeepSurface has anything to send.
 */
#include "platform/sdl/deep_surface.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace sdl {
namespace {

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
  XWindowAttributes attributes{};
};

bool GetX11Window(SDL_Window* sdlWindow, X11Window* x11) {
  SDL_SysWMinfo info;
  // SDL reads the version to know which layout of the structure the caller was built with, so it
  // has to be filled in before the query.
  SDL_VERSION(&info.version);
  // Under another SDL video driver the union holds no X11 handles, so it is not read.
  if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  x11->display = info.info.x11.display;
  x11->window = info.info.x11.window;
  return XGetWindowAttributes(x11->display, x11->window, &x11->attributes) != 0;
}

// Ten bits each of red, green and blue, as SDL's ARGB2101010 lays them. SDL may
// choose a DirectColor visual, whose colour map it fills with straight ramps.
bool IsDeep(const XWindowAttributes& attributes) {
  const Visual* visual = attributes.visual;
  return attributes.depth == 30 &&
         (visual->c_class == TrueColor || visual->c_class == DirectColor) &&
         visual->red_mask == 0x3FF00000 && visual->green_mask == 0xFFC00 &&
         visual->blue_mask == 0x3FF;
}

}  // namespace

bool ShowsThroughDeepSurface(const core::NativeWindow* window) {
  X11Window x11;
  return SDL_GetWindowPixelFormat(window->sdlWindow) == SDL_PIXELFORMAT_UNKNOWN &&
         GetX11Window(window->sdlWindow, &x11) && IsDeep(x11.attributes);
}

SDL_Surface* DeepSurface(core::NativeWindow* window) {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window->sdlWindow, &width, &height);
  // A reference to the window's own field, so freeing and making the surface below update the
  // window too.
  SDL_Surface*& surface = window->deepSurface;
  if (surface != nullptr && (surface->w != width || surface->h != height)) {
    // The old picture goes with the old surface; after a resize the caller has to draw it all
    // again.
    SDL_FreeSurface(surface);
    surface = nullptr;
  }
  if (surface == nullptr)
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB2101010);
  return surface;
}

bool PutDeepSurface(core::NativeWindow* window, const SDL_Rect* rects, int count) {
  if (window->deepSurface == nullptr) return false;
  X11Window x11;
  if (!GetX11Window(window->sdlWindow, &x11)) return false;
  SDL_Surface* surface = window->deepSurface;
  // The image only borrows the surface's pixels and pitch, so nothing is copied until XPutImage.
  XImage* image = XCreateImage(x11.display, x11.attributes.visual, 30, ZPixmap, 0,
                               static_cast<char*>(surface->pixels), unsigned(surface->w),
                               unsigned(surface->h), 32, surface->pitch);
  if (image == nullptr) return false;
  // The pixels stay in SDL's order: 32-bit words in this machine's byte order.
  image->byte_order = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
  const GC gc = XCreateGC(x11.display, x11.window, 0, nullptr);
  for (int i = 0; i < count; ++i) {
    // Source and destination share coordinates, since surface and window are the same size.
    XPutImage(x11.display, x11.window, gc, image, rects[i].x, rects[i].y, rects[i].x, rects[i].y,
              unsigned(rects[i].w), unsigned(rects[i].h));
  }
  XFreeGC(x11.display, gc);
  image->data = nullptr;  // SDL's, not the image's to free
  XDestroyImage(image);
  // Xlib queues requests; without the flush the picture could wait in the queue until a later
  // call.
  XFlush(x11.display);
  return true;
}

}  // namespace sdl
