// The backend's windows: elements on the page's desktop, a title bar over a canvas
// that is the client area, made hidden and then placed, framed and shown as the core
// asks. The page hands the program its desktop element as Module.desktop.
#include "platform/web/native_window.h"

#include <emscripten.h>

#include <new>

#include "platform/core/backend.h"
#include "platform/core/window_style.h"

namespace {

// clang-format off
EM_JS(bool, web_desktop_size, (int* width, int* height), {
  const desktop = Module.desktop;
  if (!desktop) return false;
  HEAP32[width >> 2] = desktop.clientWidth;
  HEAP32[height >> 2] = desktop.clientHeight;
  return true;
});

// Ids count up from 1 and are not reused. The map entry is how the other calls find a window's
// elements, and the element stays hidden until web_show_window says otherwise. The title goes in
// as text, so markup in it is not interpreted.
EM_JS(int, web_create_window, (const char* title), {
  Module.windows = Module.windows || new Map();
  Module.nextWindow = (Module.nextWindow || 0) + 1;
  const element = document.createElement("div");
  element.className = "window";
  element.hidden = true;
  const bar = document.createElement("div");
  bar.className = "title";
  bar.textContent = UTF8ToString(title);
  const canvas = document.createElement("canvas");
  canvas.className = "client";
  element.append(bar, canvas);
  Module.desktop.appendChild(element);
  Module.windows.set(Module.nextWindow, {element, canvas, context: canvas.getContext("2d")});
  return Module.nextWindow;
});

// The id must be a live one. Dropping the map entry as well lets the elements be freed and keeps
// web_set_cursor_shown from visiting them.
EM_JS(void, web_destroy_window, (int id), {
  Module.windows.get(id).element.remove();
  Module.windows.delete(id);
});

// Sets the whole state each time, so callers need not say what changed. The canvas's style is only
// its displayed size; the picture's resolution is separate. An empty string removes the inline
// value and leaves the choice to the style sheet.
EM_JS(void, web_show_window, (int id, int x, int y, int width, int height, bool framed,
                              bool onTop, bool visible, bool fullScreen), {
  const {element, canvas} = Module.windows.get(id);
  element.style.left = x + "px";
  element.style.top = y + "px";
  canvas.style.width = fullScreen ? "" : width + "px";
  canvas.style.height = fullScreen ? "" : height + "px";
  element.classList.toggle("popup", !framed);
  element.classList.toggle("full", fullScreen);
  element.style.zIndex = onTop ? 5 : "";
  element.hidden = !visible;
});

// Appending an element that is already there moves it to the end, above its siblings of equal
// z-index; always-on-top windows still lie higher. The desktop gets the focus because the key
// handlers listen there.
EM_JS(void, web_raise_window, (int id), {
  Module.desktop.appendChild(Module.windows.get(id).element);
  Module.desktop.focus({preventScroll: true});
});

// The empty map covers a call made before the first window exists.
EM_JS(void, web_set_cursor_shown, (bool shown), {
  for (const window of (Module.windows || new Map()).values()) {
    window.element.classList.toggle("no-cursor", !shown);
  }
});
// clang-format on

}  // namespace

namespace web {

bool DesktopSize(int* width, int* height) { return web_desktop_size(width, height); }

// Pushes the record to the page. The setters below change the record first and then call this, or
// the page would keep the old state.
void ShowOnPage(const core::NativeWindow* window) {
  web_show_window(window->id, window->x, window->y, window->width, window->height, window->framed,
                  window->onTop, window->shown && !window->minimised, window->fullScreen);
}

}  // namespace web

namespace core::backend {

// The record starts with shown false, so the new window stays hidden until Show. The caller owns
// it and gives it back to DestroyNativeWindow; null means no memory.
NativeWindow* CreateNativeWindow(const char* title, bool placed, int x, int y, int width,
                                 int height, DWORD style) {
  NativeWindow* window = new (std::nothrow) NativeWindow;
  if (window == nullptr) return nullptr;
  window->id = web_create_window(title);
  // Where the host chooses, windows open where the program places its own.
  window->x = placed ? x : 20;
  window->y = placed ? y : 30;
  window->width = width;
  window->height = height;
  window->framed = HasFrame(style);
  web::ShowOnPage(window);
  return window;
}

void DestroyNativeWindow(NativeWindow* window) {
  // The page's elements go first, while the record still holds their id.
  web_destroy_window(window->id);
  delete window;
}

void ScreenSize(int* width, int* height) {
  if (!web::DesktopSize(width, height)) *width = *height = 0;
}

// The page has no icons for its windows.
void SetProgramIcon(NativeWindow*) {}

// The record keeps the windowed size during full screen, so leaving it needs no saved copy. That
// size is also the answer if the desktop cannot give its own.
void ClientSize(const NativeWindow* window, int* width, int* height) {
  if (window->fullScreen && web::DesktopSize(width, height)) return;
  *width = window->width;
  *height = window->height;
}

void Position(const NativeWindow* window, int* x, int* y) {
  *x = window->fullScreen ? 0 : window->x;
  *y = window->fullScreen ? 0 : window->y;
}

void Move(NativeWindow* window, int x, int y) {
  window->x = x;
  window->y = y;
  web::ShowOnPage(window);
}

void Resize(NativeWindow* window, int width, int height) {
  window->width = width;
  window->height = height;
  web::ShowOnPage(window);
}

void SetFrame(NativeWindow* window, DWORD style) {
  window->framed = HasFrame(style);
  web::ShowOnPage(window);
}

void SetAlwaysOnTop(NativeWindow* window, bool onTop) {
  window->onTop = onTop;
  web::ShowOnPage(window);
}

// Stays true while minimised: ShowOnPage combines the two flags, and only Hide clears this one.
bool IsShown(const NativeWindow* window) { return window->shown; }
bool IsMaximised(const NativeWindow* window) { return window->maximised; }

void Show(NativeWindow* window) {
  window->shown = true;
  web::ShowOnPage(window);
}

void Hide(NativeWindow* window) {
  window->shown = false;
  web::ShowOnPage(window);
}

// The page has no task bar to minimise to: a minimised window is hidden until
// restored. Maximising keeps the size the core gives it.
void Minimise(NativeWindow* window) {
  window->minimised = true;
  web::ShowOnPage(window);
}

// Only IsMaximised reads the flag here, and nothing on the page depends on it, so there is nothing
// to push.
void Maximise(NativeWindow* window) { window->maximised = true; }

// Ends both states at once but leaves shown alone: a hidden window stays hidden.
void Restore(NativeWindow* window) {
  window->minimised = false;
  window->maximised = false;
  web::ShowOnPage(window);
}

void Raise(NativeWindow* window) { web_raise_window(window->id); }

void SetCursorShown(bool shown) { web_set_cursor_shown(shown); }

}  // namespace core::backend
