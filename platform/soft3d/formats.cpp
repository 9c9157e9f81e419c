/*
 * Answers what the device asks about pixel formats, by switches and by VisitColourFormat. The
 * colour questions and PackColour rest on that visitor and the depth questions on DepthBits, while
 * BytesPerPixel keeps a list of its own that has to agree with both.
 */
#include "platform/soft3d/formats.h"

#include <cmath>

#include "platform/soft3d/pixel_formats.h"

namespace soft3d {

uint32_t BytesPerPixel(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_R5G6B5:
    case D3DFMT_X1R5G5B5:
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16:
    case D3DFMT_D15S1:
      return 2;
    case D3DFMT_R8G8B8:
      return 3;
    case D3DFMT_X8R8G8B8:
    case D3DFMT_A8R8G8B8:
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
    case D3DFMT_D32:
      return 4;
    default:
      return 0;
  }
}

bool IsColourFormat(D3DFORMAT format) {
  // The visitor does nothing, as only the result is wanted: whether the format was found.
  return VisitColourFormat(format, [](auto) {});
}

bool IsDisplayFormat(D3DFORMAT format) {
  return IsColourFormat(format) && format != D3DFMT_A8R8G8B8;
}

D3DFORMAT DisplayFormatOf(D3DFORMAT backBufferFormat) {
  return backBufferFormat == D3DFMT_A8R8G8B8 ? D3DFMT_X8R8G8B8 : backBufferFormat;
}

D3DFORMAT FromScreenFormat(screen::Format format) {
  switch (format) {
    case screen::Format::R5G6B5:
      return D3DFMT_R5G6B5;
    case screen::Format::X1R5G5B5:
      return D3DFMT_X1R5G5B5;
    case screen::Format::X8R8G8B8:
      return D3DFMT_X8R8G8B8;
  }
  return D3DFMT_UNKNOWN;
}

bool IsDepthFormat(D3DFORMAT format) { return DepthBits(format) != 0; }

uint32_t DepthBits(D3DFORMAT format) {
  switch (format) {
    case D3DFMT_D16_LOCKABLE:
    case D3DFMT_D16:
      return 16;
    case D3DFMT_D15S1:
      return 15;
    case D3DFMT_D24X8:
    case D3DFMT_D24S8:
    case D3DFMT_D24X4S4:
      return 24;
    case D3DFMT_D32:
      return 32;
    default:
      return 0;
  }
}

bool HasStencil(D3DFORMAT format) {
  return format == D3DFMT_D15S1 || format == D3DFMT_D24S8 || format == D3DFMT_D24X4S4;
}

uint32_t DepthLevel(D3DFORMAT format, double z) {
  // Expects z from 0 to 1. The top level is 2^bits - 1, worked out in double because a float
  // cannot hold 2^32 - 1 exactly. For 16 bits, 1 gives 65535, and 0.5 gives 32767.5, which rounds
  // to 32768.
  return uint32_t(std::llround(z * (std::ldexp(1.0, int(DepthBits(format))) - 1)));
}

uint32_t PackColour(D3DFORMAT format, D3DCOLOR colour) {
  const uint32_t a = colour >> 24, r = (colour >> 16) & 0xff, g = (colour >> 8) & 0xff,
                 b = colour & 0xff;
  uint32_t packed = 0;
  // The argument carries only a type, whose static Pack does the work. For a format not visited
  // the result stays 0.
  VisitColourFormat(format, [&](auto type) { packed = decltype(type)::Pack(r, g, b, a); });
  return packed;
}

}  // namespace soft3d
