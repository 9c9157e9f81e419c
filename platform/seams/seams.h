// The side of the test seams that the platform layer itself calls. Tests link the
// seams that act on these calls (seams.cpp, census.cpp); the program links
// no_seams.cpp, where every call does nothing and keeps nothing.
#pragma once

#include <string>

#include "platform/d3d8.h"
#include "platform/screen/screen.h"
#include "platform/win32.h"

namespace seams {

// The operations a test can make fail.
enum class Call {
  Direct3DCreate8,
  RegisterClassExA,
  CreateWindowExA,
  GetAdapterDisplayMode,
  CreateDeviceHardware,  // CreateDevice with D3DCREATE_HARDWARE_VERTEXPROCESSING
  CreateDeviceSoftware,  // CreateDevice with D3DCREATE_SOFTWARE_VERTEXPROCESSING
  CreateVertexBuffer,
  VertexBufferLock,
  GetDisplayMode,
  CreateImageSurface,
  GetFrontBuffer,
  LockRect,
  DestroyWindow,
  UnregisterClassA,
};

// True when this call of `call` is one a test asked to fail; counts the call.
bool ShouldFail(Call call);

// A message box as the program asked for it.
struct MessageBoxRecord {
  HWND owner;
  std::string text;
  std::string caption;
  UINT type;
};
// Remembers the box; when a test answers boxes, sets *answer and returns true.
bool RecordMessageBox(const MessageBoxRecord& box, int* answer);

// PeekMessageA is about to report an empty queue for the `emptyReports`th time;
// true when a hook ran, which may have posted or pressed something.
bool RunIdleHook(int emptyReports);

// The device's objects, counted as they are made and destroyed.
enum class Kind { Direct3D, Device, VertexBuffer, ImageSurface };
void CountCreated(Kind kind);
void CountDestroyed(Kind kind);

// What CreateDevice was asked for.
void RecordCreateDevice(HWND focusWindow, DWORD behaviour,
                        const D3DPRESENT_PARAMETERS& parameters);

// A picture the device presented.
void RecordPresented(const screen::Picture& picture);

}  // namespace seams
