// XGetImage on the root window, through a connection of our own kept for the whole
// run (SDL's is not shared), so screenshots taken frame after frame stay cheap.
#include "platform/sdl/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl/x11_connection.h"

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

void CopyPixels(XImage& image, uint32_t* pixels) {
  const size_t width = size_t(image.width);
  for (size_t y = 0; y < size_t(image.height); ++y) {
    uint32_t* row = pixels + y * width;
    if (IsPlainXrgb(image)) {
      std::memcpy(row, image.data + y * size_t(image.bytes_per_line), width * 4);
      for (size_t x = 0; x < width; ++x) row[x] &= 0x00FFFFFF;
      continue;
    }
    for (size_t x = 0; x < width; ++x) {
      const unsigned long pixel = XGetPixel(&image, int(x), int(y));
      row[x] = Channel(pixel, image.red_mask) << 16 | Channel(pixel, image.green_mask) << 8 |
               Channel(pixel, image.blue_mask);
    }
  }
}

}  // namespace

bool ReadX11Screen(std::vector<uint32_t>* pixels, uint32_t* width, uint32_t* height) {
  static X11Connection connection;
  Display* display = connection.display();
  if (display == nullptr) {
    std::fprintf(stderr, "The X server cannot be reached to read the screen.\n");
    return false;
  }
  const int screen = DefaultScreen(display);
  const unsigned int screenWidth = unsigned(DisplayWidth(display, screen));
  const unsigned int screenHeight = unsigned(DisplayHeight(display, screen));
  XImage* image = XGetImage(display, RootWindow(display, screen), 0, 0, screenWidth, screenHeight,
                            AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  pixels->resize(size_t(screenWidth) * screenHeight);
  CopyPixels(*image, pixels->data());
  XDestroyImage(image);
  *width = screenWidth;
  *height = screenHeight;
  return true;
}

}  // namespace sdl
