// The root window's pixels, through a connection of our own kept for the whole run
// (SDL's is not shared), so that screenshots taken frame after frame stay cheap.
// Where the X server shares memory with us (MIT-SHM) the image comes through a
// segment kept with the connection, which holds the screen as last read: only the
// bands that have changed since are read again. Otherwise, as on a remote display,
// the whole image comes through the socket.
#include "platform/sdl/x11_screen.h"

#include <SDL_syswm.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <xcb/shm.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/sdl/x11_connection.h"
#include "platform/sdl/x11_screen_changes.h"
#include "platform/sdl/x11_shared_image.h"

namespace sdl {
namespace {

// One channel of a pixel, widened to 8 bits.
uint32_t Channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const unsigned long maximum = mask >> shift;
  return uint32_t((((pixel & mask) >> shift) * 255 + maximum / 2) / maximum);
}

bool IsPlainXrgb(const XImage& image) {
  return image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00 &&
         image.blue_mask == 0xFF && image.byte_order == LSBFirst &&
         __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
}

// A row of plain XRGB pixels, made opaque. In blocks of eight, which the compiler
// makes vector code of, as it does not for a loop of unknown length.
void CopyPlainRow(const uint32_t* __restrict source, uint32_t* __restrict row, size_t width) {
  size_t x = 0;
  for (; x + 8 <= width; x += 8) {
    for (size_t i = 0; i < 8; ++i) row[x + i] = source[x + i] | 0xFF000000;
  }
  for (; x < width; ++x) row[x] = source[x] | 0xFF000000;
}

// Rows [top, bottom) of the image into the same rows of the pixels.
void CopyPixels(XImage& image, size_t top, size_t bottom, uint32_t* pixels, size_t pitch) {
  const size_t width = size_t(image.width);
  for (size_t y = top; y < bottom; ++y) {
    uint32_t* row = pixels + y * pitch;
    if (IsPlainXrgb(image)) {
      CopyPlainRow(reinterpret_cast<const uint32_t*>(image.data + y * size_t(image.bytes_per_line)),
                   row, width);
      continue;
    }
    for (size_t x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(&image, int(x), int(y));
      row[x] = 0xFF000000 | Channel(pixel, image.red_mask) << 16 |
               Channel(pixel, image.green_mask) << 8 | Channel(pixel, image.blue_mask);
    }
  }
}

// A shared-memory image of the whole screen, attached to the X server.
class SharedImage {
 public:
  // The screen of width x height into the pixels; false when the server cannot
  // share memory with this process or refuses. The bands that changed are asked for
  // all at once, and each is copied out while the server fills the next: its work
  // and ours overlap, and the server takes less time over bands than over one whole
  // screen.
  bool Read(Display* display, Window root, unsigned width, unsigned height, uint32_t* pixels,
            size_t pitch) {
    if (!Ready(display, root, width, height)) return false;
    XImage& image = *shared_.image();
    xcb_connection_t* connection = XGetXCBConnection(display);
    const size_t rows = (height + kScreenBands - 1) / kScreenBands;
    const ScreenBands changed = changes_->Take(rows);
    std::array<xcb_shm_get_image_cookie_t, kScreenBands> bands;
    for (size_t band = 0; band * rows < height; ++band) {
      if (!changed[band]) continue;
      const size_t top = band * rows;
      bands[band] = xcb_shm_get_image(
          connection, xcb_drawable_t(root), 0, int16_t(top), uint16_t(width),
          uint16_t(std::min(rows, height - top)), ~0u, XCB_IMAGE_FORMAT_Z_PIXMAP,
          xcb_shm_seg_t(shared_.segment().shmseg), uint32_t(top * size_t(image.bytes_per_line)));
    }
    xcb_flush(connection);
    // Every reply is taken, even after a refusal, so that none is left waiting.
    bool read = true;
    for (size_t band = 0; band * rows < height; ++band) {
      if (changed[band]) {
        xcb_generic_error_t* error = nullptr;
        xcb_shm_get_image_reply_t* reply = xcb_shm_get_image_reply(connection, bands[band], &error);
        read = read && reply != nullptr;
        std::free(reply);
        std::free(error);
      }
      const size_t top = band * rows, bottom = std::min<size_t>(height, top + rows);
      if (read) CopyPixels(image, top, bottom, pixels, pitch);
    }
    // What the segment holds is no longer known.
    if (!read) changes_->ChangeAll();
    return read;
  }

 private:
  // An image of width x height for the screen, made when there is none of that
  // size; false when the server cannot share memory with this process.
  bool Ready(Display* display, Window root, unsigned width, unsigned height) {
    if (unusable_) return false;
    const XImage* image = shared_.image();
    if (image != nullptr && unsigned(image->width) == width &&
        unsigned(image->height) == height) {
      return true;
    }
    changes_.reset();
    const int screen = DefaultScreen(display);
    if (!shared_.Make(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                      width, height, true)) {
      unusable_ = true;
      return false;
    }
    changes_ = std::make_unique<ScreenChanges>(display, root);
    return true;
  }

  SharedXImage shared_;
  bool unusable_ = false;
  std::unique_ptr<ScreenChanges> changes_;  // to the screen since the segment last read it
};

// The connection, and the image shared with the server through it, which goes first.
struct Connection {
  X11Connection x11;
  SharedImage shared;
};

// XWayland says so with an extension of its name (since 23.1), and before that only
// by the names of its outputs, XWAYLAND0 and on.
bool IsXWayland(Display* display) {
  int opcode = 0, event = 0, error = 0;
  if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) return true;
  if (!XRRQueryExtension(display, &event, &error)) return false;
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return false;
  bool named = false;
  for (int i = 0; i < resources->noutput && !named; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
    if (output == nullptr) continue;
    named = std::strncmp(output->name, "XWAYLAND", 8) == 0;
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return named;
}

Connection& TheConnection() {
  static Connection connection;
  return connection;
}

}  // namespace

bool X11RootShowsScreen() {
  // A rootless XWayland keeps each window's pixels apart, for the compositor to
  // compose: its root window holds none of them. Asked once: the server stays.
  static const bool shows = [] {
    Display* display = TheConnection().x11.display();
    return display == nullptr || !IsXWayland(display);
  }();
  return shows;
}

bool ReadX11Window(SDL_Window* window, const SDL_Rect& part, uint32_t* pixels, uint32_t pitch) {
  Display* display = TheConnection().x11.display();
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (display == nullptr || part.w <= 0 || part.h <= 0 || !SDL_GetWindowWMInfo(window, &info) ||
      info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  // A window the server refuses to read (one not on the screen) only makes this false.
  XImage* image = nullptr;
  const bool read = ServerRefusesNone(display, [&] {
    image = XGetImage(display, info.info.x11.window, part.x, part.y, unsigned(part.w),
                      unsigned(part.h), AllPlanes, ZPixmap);
  });
  if (image == nullptr) return false;
  if (read) CopyPixels(*image, 0, size_t(part.h), pixels, pitch);
  XDestroyImage(image);
  return read;
}

bool ReadX11Screen(uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch) {
  Connection& connection = TheConnection();
  Display* display = connection.x11.display();
  if (display == nullptr) {
    std::fprintf(stderr, "The X server cannot be reached to read the screen.\n");
    return false;
  }
  const int screen = DefaultScreen(display);
  if (unsigned(DisplayWidth(display, screen)) != width ||
      unsigned(DisplayHeight(display, screen)) != height) {
    return false;
  }
  const Window root = RootWindow(display, screen);
  if (connection.shared.Read(display, root, width, height, pixels, pitch)) return true;
  XImage* image = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  CopyPixels(*image, 0, height, pixels, pitch);
  XDestroyImage(image);
  return true;
}

}  // namespace sdl
