// What the device knows of each pixel format: which it can store, how many bytes
// and depth bits they take, and which serve as display, back-buffer and depth formats.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/screen/screen.h"

namespace soft3d {

// Bytes of one pixel; 0 for a format the device cannot store.
uint32_t BytesPerPixel(D3DFORMAT format);

// R5G6B5, X1R5G5B5, R8G8B8, X8R8G8B8 and A8R8G8B8: what surfaces and back buffers hold.
bool IsColourFormat(D3DFORMAT format);
// A format a display mode can have (every colour format but A8R8G8B8).
bool IsDisplayFormat(D3DFORMAT format);
// The display format under a back buffer: A8R8G8B8 is shown as X8R8G8B8.
D3DFORMAT DisplayFormatOf(D3DFORMAT backBufferFormat);
D3DFORMAT FromScreenFormat(screen::Format format);

bool IsDepthFormat(D3DFORMAT format);
// Bits of depth in a depth format (16 for D16, 15 for D15S1, 24 for D24X8, ...).
uint32_t DepthBits(D3DFORMAT format);
bool HasStencil(D3DFORMAT format);
// A depth from 0 to 1 as the nearest level a depth format holds. Depth buffers keep
// levels in 16-bit words for formats of up to 16 bits, else in 32-bit words.
uint32_t DepthLevel(D3DFORMAT format, double z);

// A colour as the raw pixel of a colour format, in the low bytes.
uint32_t PackColour(D3DFORMAT format, D3DCOLOR colour);

}  // namespace soft3d
