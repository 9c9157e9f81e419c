// What the device tells the test seams: how many of its objects are alive, and the
// last picture it presented.
#pragma once

#include <cstdint>

namespace soft3d {

enum class Kind { Direct3D, Device, VertexBuffer, ImageSurface };

void CountCreated(Kind kind);
void CountDestroyed(Kind kind);

// Keeps a copy of a presented picture (0x00RRGGBB, rows `pitch` pixels apart) and
// counts the presentation. The copy's memory is reused while the size stays.
void RecordPresented(const uint32_t* pixels, uint32_t width, uint32_t height, uint32_t pitch);

}  // namespace soft3d
