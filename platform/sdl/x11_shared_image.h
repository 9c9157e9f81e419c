// An XImage whose pixels lie in a segment of memory shared with the X server
// (MIT-SHM), attached to it: the screen reader's and the windows' pictures both
// come this way.
#pragma once

#include <X11/Xlib.h>
#include <X11/extensions/XShm.h>

namespace sdl {

class SharedXImage {
 public:
  SharedXImage() = default;
  ~SharedXImage() { Release(); }
  SharedXImage(const SharedXImage&) = delete;
  SharedXImage& operator=(const SharedXImage&) = delete;

  // Makes an image of width x height in the visual's layout, attached to the server,
  // which may write into it only when `serverWrites`; false, with none made, when
  // the server cannot share memory with this process or refuses (one on another
  // machine says so only by an error, which is caught).
  bool Make(Display* display, Visual* visual, int depth, unsigned width, unsigned height,
            bool serverWrites);
  // Detaches and frees it; nothing when there is none.
  void Release();

  XImage* image() const { return image_; }
  const XShmSegmentInfo& segment() const { return segment_; }

 private:
  Display* display_ = nullptr;
  XImage* image_ = nullptr;
  XShmSegmentInfo segment_{};
  bool attached_ = false;
};

}  // namespace sdl
