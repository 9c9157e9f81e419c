// CreateWindowExA and DestroyWindow.
#include <new>

#include "platform/core/message_queue.h"
#include "platform/core/resources.h"
#include "platform/core/window_record.h"
#include "platform/core/window_state.h"
#include "platform/core/window_style.h"
#include "platform/seams/seams.h"

using core::Delivery;
using core::IsLive;
using core::WindowClass;

namespace {

// The order matters. SendMessageA reaches live windows only, so both notices go out before the
// window leaves the list. Once it has left, PostMessageA refuses it, so nothing new can be queued
// after the drop. The class count and native window are read from the record, which is freed last.
void Destroy(HWND window) {
  // Its procedure hears WM_ACTIVATE and WM_DESTROY, and may call DestroyWindow again.
  window->destroying = true;
  core::Deactivate(window, Delivery::Send);
  SendMessageA(window, WM_DESTROY, 0, 0);
  core::RemoveLiveWindow(window);
  core::DropMessagesFor(window);
  --window->windowClass->windowCount;
  core::backend::DestroyNativeWindow(window->native);
  delete window;
}

}  // namespace

HWND WINAPI CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x,
                            int y, int width, int height, HWND parent, HMENU menu,
                            HINSTANCE instance, LPVOID param) {
  if (seams::ShouldFail(seams::Call::CreateWindowExA)) return nullptr;
  WindowClass* windowClass = core::FindClass(className, instance);
  if (windowClass == nullptr || (parent != nullptr && !IsLive(parent)) ||
      !core::backend::EnsureDisplay()) {
    return nullptr;
  }
  // CW_USEDEFAULT as x lets the host place the window, and y then means nothing.
  int madeWidth = width;
  int madeHeight = height;
  core::LimitWindowSize(&madeWidth, &madeHeight);
  core::NativeWindow* native = core::backend::CreateNativeWindow(
      windowName != nullptr ? windowName : "", x != CW_USEDEFAULT, x, y, madeWidth, madeHeight,
      style);
  if (native == nullptr) return nullptr;
  int clientWidth = 0;
  int clientHeight = 0;
  core::backend::ClientSize(native, &clientWidth, &clientHeight);
  HWND window = new (std::nothrow) HWND__;
  if (window == nullptr) {
    // No record owns the native window yet, so it has to be released here.
    core::backend::DestroyNativeWindow(native);
    return nullptr;
  }
  window->native = native;
  window->windowClass = windowClass;
  window->style = style & ~(WS_VISIBLE | WS_MINIMIZE);
  window->exStyle = exStyle;
  // The size recorded is what the host actually made, which may differ from the size asked for.
  window->clientWidth = uint32_t(clientWidth);
  window->clientHeight = uint32_t(clientHeight);
  // The window must be live before WM_CREATE, or SendMessageA would return 0 without calling the
  // procedure.
  core::AddLiveWindow(window);
  ++windowClass->windowCount;
  if (core::HasProgramIcon(*windowClass)) core::backend::SetProgramIcon(native);

  CREATESTRUCTA creation{param, instance, menu,        parent,     height,    width,
                         y,     x,        LONG(style), windowName, className, exStyle};
  // The procedure may have destroyed the window itself before returning -1, so the record is torn
  // down only if it is still live.
  if (SendMessageA(window, WM_CREATE, 0, LPARAM(&creation)) == -1) {
    if (IsLive(window)) Destroy(window);
    return nullptr;
  }
  if (!IsLive(window)) return nullptr;
  // The client size is packed with the width in the low word: 640 by 480 gives 0x01E00280. The
  // procedure may destroy the window here too, hence the second check.
  SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(clientWidth, clientHeight));
  if (!IsLive(window)) return nullptr;
  if (style & WS_VISIBLE) ShowWindow(window, SW_SHOW);
  return window;
}

BOOL WINAPI DestroyWindow(HWND window) {
  if (seams::ShouldFail(seams::Call::DestroyWindow)) return FALSE;
  if (!IsLive(window)) return FALSE;
  // A nested call made during WM_DESTROY finds the window still live but marked, and succeeds
  // without starting a second teardown.
  if (!window->destroying) Destroy(window);
  return TRUE;
}
