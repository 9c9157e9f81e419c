#include "platform/sdl/x11_shared_image.h"

#include <X11/Xutil.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include "platform/sdl/x11_connection.h"

namespace sdl {

bool SharedXImage::Make(Display* display, Visual* visual, int depth, unsigned width,
                        unsigned height, bool serverWrites) {
  Release();
  display_ = display;
  if (!XShmQueryExtension(display)) return false;
  image_ = XShmCreateImage(display, visual, unsigned(depth), ZPixmap, nullptr, &segment_, width,
                           height);
  if (image_ == nullptr) return false;
  segment_.shmid = shmget(IPC_PRIVATE, size_t(image_->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment_.shmid < 0) {
    Release();
    return false;
  }
  void* memory = shmat(segment_.shmid, nullptr, 0);
  // Freed once both sides let go of it, even when the process ends abruptly.
  shmctl(segment_.shmid, IPC_RMID, nullptr);
  if (memory == reinterpret_cast<void*>(-1)) {
    Release();
    return false;
  }
  segment_.shmaddr = image_->data = static_cast<char*>(memory);
  segment_.readOnly = serverWrites ? False : True;
  bool asked = false;
  attached_ =
      ServerRefusesNone(display, [&] { asked = XShmAttach(display, &segment_); }) && asked;
  if (!attached_) Release();
  return attached_;
}

void SharedXImage::Release() {
  // After the requests that used it: the server is done with it by the time it lets go.
  if (attached_) XShmDetach(display_, &segment_);
  if (segment_.shmaddr != nullptr) shmdt(segment_.shmaddr);
  if (image_ != nullptr) {
    image_->data = nullptr;  // the segment's, not the image's to free
    XDestroyImage(image_);
  }
  image_ = nullptr;
  segment_ = {};
  attached_ = false;
}

}  // namespace sdl
