#include "platform/sdl/shared_surface.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include "platform/sdl/x11_shared_image.h"

namespace sdl {
namespace {

// An image of the window's visual whose pixels lie in a segment attached to the
// server, and the last request that put it on the window (0: none yet).
struct Segment {
  SharedXImage shared;
  unsigned long lastPut = 0;
};

}  // namespace

struct SharedSurface::State {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
  GC gc = nullptr;
  Segment segments[2];
  int current = 0;  // the segment the surface's pixels lie in
  SDL_Surface* surface = nullptr;

  ~State() {
    Release();
    if (gc != nullptr) XFreeGC(display, gc);
  }

  // Whether the server has read the segment for every request that put it.
  bool HasRead(const Segment& segment) const {
    return LastKnownRequestProcessed(display) >= segment.lastPut;
  }

  // A segment of width x height in SDL's layout of the format, attached to the
  // server; false when the server cannot share memory with this process.
  bool Make(Segment* segment, int width, int height) {
    if (!segment->shared.Make(display, visual, depth, unsigned(width), unsigned(height), false)) {
      return false;
    }
    const XImage& image = *segment->shared.image();
    const int nativeOrder = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ ? LSBFirst : MSBFirst;
    return image.bits_per_pixel == int(SDL_BYTESPERPIXEL(format)) * 8 &&
           image.byte_order == nativeOrder;
  }

  bool MakeSurface(int width, int height) {
    Release();
    if (!Make(&segments[0], width, height) || !Make(&segments[1], width, height)) return false;
    const XImage& first = *segments[0].shared.image();
    surface = SDL_CreateRGBSurfaceWithFormatFrom(first.data, width, height, SDL_BITSPERPIXEL(format),
                                                 first.bytes_per_line, format);
    return surface != nullptr;
  }

  void Release() {
    SDL_FreeSurface(surface);
    surface = nullptr;
    for (Segment& segment : segments) {
      segment.shared.Release();
      segment.lastPut = 0;
    }
  }
};

std::unique_ptr<SharedSurface> SharedSurface::For(SDL_Window* window, Uint32 format) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11 ||
      format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(format) ||
      !XShmQueryExtension(info.info.x11.display)) {
    return nullptr;
  }
  auto state = std::make_unique<State>();
  state->display = info.info.x11.display;
  state->window = info.info.x11.window;
  state->format = format;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(state->display, state->window, &attributes)) return nullptr;
  state->visual = attributes.visual;
  state->depth = attributes.depth;
  state->gc = XCreateGC(state->display, state->window, 0, nullptr);
  if (state->gc == nullptr) return nullptr;
  return std::unique_ptr<SharedSurface>(new SharedSurface(std::move(state)));
}

SharedSurface::SharedSurface(std::unique_ptr<State> state) : state_(std::move(state)) {}
SharedSurface::~SharedSurface() = default;

SDL_Surface* SharedSurface::Surface(int width, int height) {
  State& s = *state_;
  if (s.surface == nullptr || s.surface->w != width || s.surface->h != height) {
    if (!s.MakeSurface(width, height)) {
      s.Release();
      return nullptr;
    }
    s.current = 0;
  }
  if (!s.HasRead(s.segments[s.current])) {
    XEventsQueued(s.display, QueuedAfterReading);  // takes in what the server has said
    if (s.HasRead(s.segments[1 - s.current])) {
      s.current = 1 - s.current;
    } else if (!s.HasRead(s.segments[s.current])) {
      XSync(s.display, False);  // both still being read: seldom, as the server is quicker
    }
  }
  s.surface->pixels = s.segments[s.current].shared.image()->data;
  return s.surface;
}

bool SharedSurface::Update(const SDL_Rect* rects, int count) {
  State& s = *state_;
  if (s.surface == nullptr) return false;
  Segment& segment = s.segments[s.current];
  bool sent = true;
  for (int i = 0; i < count; ++i) {
    sent = sent && XShmPutImage(s.display, s.window, s.gc, segment.shared.image(), rects[i].x,
                                rects[i].y, rects[i].x, rects[i].y, unsigned(rects[i].w),
                                unsigned(rects[i].h), True);
  }
  segment.lastPut = NextRequest(s.display) - 1;
  XFlush(s.display);
  // The next frame draws into the other segment, which the server has most likely
  // read by then.
  s.current = 1 - s.current;
  return sent;
}

void SharedSurface::Finish() {
  const State& s = *state_;
  if (!s.HasRead(s.segments[0]) || !s.HasRead(s.segments[1])) XSync(s.display, False);
}

}  // namespace sdl
