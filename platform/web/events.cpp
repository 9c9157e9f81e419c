// The page's events as the window messages Windows would post for them: keys pressed
// while the desktop has the focus, the close a restart asks for, and the desktop's
// changes of size. The browser calls the handlers whenever the program has handed it
// control; they only queue what happened, and PumpEvents turns it into messages, as
// it would turn a host's event queue.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/key_message.h"
#include "platform/core/keyboard.h"
#include "platform/core/window_record.h"
#include "platform/core/window_state.h"

namespace web {
namespace {

constexpr char kDesktop[] = "#desktop";

struct KeyEvent {
  const core::KeyboardKey* key;
  bool down;
  bool repeat;
  bool alt;
};
std::vector<KeyEvent> g_keyEvents;

// clang-format off
EM_JS(bool, web_watch_page, (), {
  const desktop = Module.desktop;
  if (!desktop) return false;
  Module.modifiers = 0;
  const note = (event) => {
    Module.modifiers = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) |
                       (event.getModifierState("CapsLock") ? 4 : 0);
  };
  const resized = () => { Module.resized = true; };
  Module.pageListeners = [[desktop, "keydown", note, true], [desktop, "keyup", note, true],
                          [window, "resize", resized, false],
                          [document, "fullscreenchange", resized, false]];
  for (const listening of Module.pageListeners) {
    listening[0].addEventListener(listening[1], listening[2], listening[3]);
  }
  return true;
});

// The page outlives the program: what it listens to goes when the program ends.
EM_JS(void, web_stop_watching_page, (), {
  for (const listening of Module.pageListeners) {
    listening[0].removeEventListener(listening[1], listening[2], listening[3]);
  }
});

EM_JS(int, web_held_modifiers, (), { return Module.modifiers; });

// Bit 0: the page asked the program to close; bit 1: the desktop may have changed size.
EM_JS(int, web_take_requests, (), {
  const requests = (Module.closeRequested ? 1 : 0) | (Module.resized ? 2 : 0);
  Module.closeRequested = false;
  Module.resized = false;
  return requests;
});
// clang-format on

// Every key the table knows is the program's: the browser's own meanings of F4 (none
// here), F12 (its tools), Esc and P (find as you type) do not fire.
EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void*) {
  const core::KeyboardKey* key = core::KeyFromCode(event->code);
  if (key == nullptr) return EM_FALSE;
  g_keyEvents.push_back(
      {key, type == EMSCRIPTEN_EVENT_KEYDOWN, event->repeat != 0, event->altKey != 0});
  return EM_TRUE;
}

}  // namespace
}  // namespace web

namespace core::backend {

bool EnsureDisplay() {
  static bool watching = false;
  if (watching) return true;
  if (!web::web_watch_page()) {
    std::fputs("The page has no desktop for the program's windows.\n", stderr);
    return false;
  }
  std::atexit(web::web_stop_watching_page);
  // Emscripten removes its own handlers when the program ends.
  emscripten_set_keydown_callback(web::kDesktop, nullptr, EM_FALSE, web::OnKey);
  emscripten_set_keyup_callback(web::kDesktop, nullptr, EM_FALSE, web::OnKey);
  watching = true;
  return true;
}

void PumpEvents() {
  HWND target = FocusWindow();
  for (const web::KeyEvent& event : web::g_keyEvents) {
    if (target != nullptr) {
      PostKeyMessage(target, event.key->identity, event.down, event.repeat, event.alt);
    }
  }
  web::g_keyEvents.clear();
  const int requests = web::web_take_requests();
  for (HWND window : LiveWindowList()) {
    if (requests & 1) PostMessageA(window, WM_CLOSE, 0, 0);
    if (requests & 2) NoteClientSize(window, Delivery::Post);
  }
}

uint32_t Milliseconds() {
  static const double start = emscripten_get_now();
  return uint32_t(emscripten_get_now() - start);
}

Modifiers HeldModifiers() {
  const int held = web::web_held_modifiers();
  return {(held & 1) != 0, (held & 2) != 0, (held & 4) != 0};
}

}  // namespace core::backend
