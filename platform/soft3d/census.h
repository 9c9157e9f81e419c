// What the device tells the test seams: how many of its objects are alive, what
// devices it was asked for, and the last picture it presented.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/screen/screen.h"

namespace soft3d {

enum class Kind { Direct3D, Device, VertexBuffer, ImageSurface };

void CountCreated(Kind kind);
void CountDestroyed(Kind kind);

// Keeps what CreateDevice was asked for.
void RecordCreateDevice(HWND focusWindow, DWORD behaviour,
                        const D3DPRESENT_PARAMETERS& parameters);

// Keeps a copy of a presented picture and counts the presentation. The copy's
// memory is reused while the size stays, and a picture whose changes are against
// the one kept copies only them.
void RecordPresented(const screen::Picture& picture);

}  // namespace soft3d
