// A window's surface in memory shared with the X server (MIT-SHM), put on the window
// without waiting for the server to have taken it. SDL's own window surface goes
// through shared memory too, but waits for the server (XSync) after every update,
// which costs each frame a round trip.
//
// The surface's pixels lie in one of two segments: each update is drawn into the one
// that the server has finished reading, and never into one it may still read. The
// server says it has read a segment with the completion event of the request that
// put it; SDL takes that event from the queue with the others, but Xlib has counted
// the request as done by then, and that count is what is asked.
#pragma once

#include <SDL.h>

#include <memory>

namespace sdl {

class SharedSurface {
 public:
  // A surface in `format`, the layout of the window's visual, for the SDL window on
  // an X server that offers to share memory; null otherwise, and the window shows
  // through another surface. Whether the server can share memory with this process
  // (it cannot from another machine) shows only when the first segment is made.
  static std::unique_ptr<SharedSurface> For(SDL_Window* window, Uint32 format);
  ~SharedSurface();
  SharedSurface(const SharedSurface&) = delete;
  SharedSurface& operator=(const SharedSurface&) = delete;

  // The surface to draw into, width x height: the same one from frame to frame while
  // the size stays, its pixels in a segment the server no longer reads. Only what an
  // update sends need be drawn: the rest of the pixels are left from some earlier
  // frame. Null when no segment of that size can be made.
  SDL_Surface* Surface(int width, int height);

  // Sends these parts of the surface to the window, and returns without waiting.
  bool Update(const SDL_Rect* rects, int count);

  // Waits until the server has put on the window all that was sent: another
  // connection then reads the window's pixels as they now are.
  void Finish();

 private:
  struct State;
  explicit SharedSurface(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace sdl
