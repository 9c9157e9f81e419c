// What a windowing backend gives the core. The core keeps all of Win32's own state
// (classes, window records, the queue, activation and focus) and asks the backend only
// for what the host does: its windows, its events, its dialogs. A program links one
// backend, which implements these functions and defines NativeWindow.
#pragma once

#include <cstdint>

#include "platform/win32.h"

namespace core {

// The host's window behind an HWND; each backend defines it.
struct NativeWindow;

namespace backend {

// Starts the host's display the first time; false, with the reason on standard error, when none can be reached.
bool EnsureDisplay();

// A hidden window with a client area of width x height, at (x, y) or, unless `placed`, where the host puts it, framed as `style` says; null when the host refuses.
NativeWindow* CreateNativeWindow(const char* title, bool placed, int x, int y, int width,
                                 int height, DWORD style);
// The size of the whole screen (all of the host's displays); 0 x 0 when unknown.
void ScreenSize(int* width, int* height);
// Destroys the host's window; the pointer is dead afterwards.
void DestroyNativeWindow(NativeWindow* window);
// Shows the program's own icon (resource 101) on the window, where the host has icons.
void SetProgramIcon(NativeWindow* window);

// The client area's size and its top left corner on the screen.
void ClientSize(const NativeWindow* window, int* width, int* height);
void Position(const NativeWindow* window, int* x, int* y);
// Moves the client area's top left corner to (x, y).
void Move(NativeWindow* window, int x, int y);
// Gives the client area this size, already clamped to what the core allows.
void Resize(NativeWindow* window, int width, int height);
// A frame when the style has a caption or a sizing frame, resizable with a sizing frame.
void SetFrame(NativeWindow* window, DWORD style);
// Keeps the window above all others, or stops doing so.
void SetAlwaysOnTop(NativeWindow* window, bool onTop);

// Whether the host shows the window (minimised windows included) and whether it is maximised.
bool IsShown(const NativeWindow* window);
bool IsMaximised(const NativeWindow* window);
// Shows or hides the window without a word to the core.
void Show(NativeWindow* window);
void Hide(NativeWindow* window);
// Minimises, maximises or restores a shown window.
void Minimise(NativeWindow* window);
void Maximise(NativeWindow* window);
void Restore(NativeWindow* window);
// Raises a shown window and gives it the keyboard focus where the host lets it.
void Raise(NativeWindow* window);

// Turns every host event waiting into messages on the queue, through the core's functions.
void PumpEvents();
// Milliseconds since the display started, as messages are stamped.
uint32_t Milliseconds();

// Shows or hides the host's cursor over the program's windows.
void SetCursorShown(bool shown);

// The modifiers held now, as the host's keyboard reports them.
struct Modifiers {
  bool shift;
  bool control;
  bool capsLock;
};
Modifiers HeldModifiers();

// A modal dialog with OK, or Yes and No for MB_YESNO; the button pressed (IDOK, IDYES, IDNO), or 0 when none could be shown (the text then goes to standard error).
int ShowMessageBox(const char* text, const char* caption, UINT type);

}  // namespace backend
}  // namespace core
