// What the core keeps for each window. An HWND points at one of these; every
// function checks that a handle is live before it looks inside.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/window_class.h"
#include "platform/win32.h"

struct HWND__ {
  core::NativeWindow* native = nullptr;
  core::WindowClass* windowClass = nullptr;
  DWORD style = 0;  // without WS_VISIBLE and WS_MINIMIZE, which are the window's state
  DWORD exStyle = 0;
  // What the window procedure has been told, so that the host's events send only changes.
  uint32_t clientWidth = 0;
  uint32_t clientHeight = 0;
  bool minimised = false;
  bool destroying = false;
};

namespace core {

bool IsLive(HWND window);
// Every live window, oldest first.
const std::vector<HWND>& LiveWindowList();
void AddLiveWindow(HWND window);
void RemoveLiveWindow(HWND window);
// When the process ends, the windows it left go with it, as on Windows, without a
// word to their procedures.
void ForgetAllWindows();

}  // namespace core
