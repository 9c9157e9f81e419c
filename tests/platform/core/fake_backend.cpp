// A backend with no host behind it, so that the core's own rules can be tested
// without SDL or a display: windows are records that remember where they were put.
#include <cstdio>

#include "platform/core/backend.h"

namespace core {

struct NativeWindow {
  int x = 0, y = 0, width = 0, height = 0;
  bool shown = false;
  bool maximised = false;
};

namespace backend {

bool EnsureDisplay() { return true; }

// An unplaced window lands at 0, 0 whatever is asked: x 50 and y 60 with placed false are read
// back by Position as 0, 0. The size is kept as given, with no limit applied. Both flags keep
// their false defaults, so a new window stays hidden until Show. The record is on the heap and
// lives until DestroyNativeWindow deletes it.
NativeWindow* CreateNativeWindow(const char*, bool placed, int x, int y, int width, int height,
                                 DWORD) {
  return new NativeWindow{placed ? x : 0, placed ? y : 0, width, height};
}

void DestroyNativeWindow(NativeWindow* window) { delete window; }
void ScreenSize(int* width, int* height) { *width = *height = 0; }
void SetProgramIcon(NativeWindow*) {}

void ClientSize(const NativeWindow* window, int* width, int* height) {
  *width = window->width;
  *height = window->height;
}

void Position(const NativeWindow* window, int* x, int* y) {
  *x = window->x;
  *y = window->y;
}

void Move(NativeWindow* window, int x, int y) {
  window->x = x;
  window->y = y;
}

void Resize(NativeWindow* window, int width, int height) {
  window->width = width;
  window->height = height;
}

void SetFrame(NativeWindow*, DWORD) {}
void SetAlwaysOnTop(NativeWindow*, bool) {}
bool IsShown(const NativeWindow* window) { return window->shown; }
bool IsMaximised(const NativeWindow* window) { return window->maximised; }
void Show(NativeWindow* window) { window->shown = true; }
void Hide(NativeWindow* window) { window->shown = false; }
void Minimise(NativeWindow*) {}
// Only the flag changes. ClientSize reports the same size before and after, so Restore has no
// earlier size to put back.
void Maximise(NativeWindow* window) { window->maximised = true; }
void Restore(NativeWindow* window) { window->maximised = false; }
void Raise(NativeWindow*) {}
void PumpEvents() {}
// Time stands still here: the difference between two readings is 0.
uint32_t Milliseconds() { return 0; }
void SetCursorShown(bool) {}
Modifiers HeldModifiers() { return {false, false, false}; }

// Returns at once, so that a test doesn't wait for a user to answer.
int ShowMessageBox(const char* text, const char* caption, UINT) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return 0;
}

}  // namespace backend
}  // namespace core
