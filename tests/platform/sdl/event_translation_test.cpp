/*
 * Feeds SDL events into the platform layer and compares the window messages that come out, down to
 * each wParam and lParam. Events arrive in three ways: helpers push hand-filled ones, the seams
 * press keys or work the window, and SDL calls cause others. The large table runs each case on a
 * fresh window whose set-up messages are dispatched before the action. The remaining tests cover
 * which window gets a key and what DefWindowProcA makes of a message.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/sdl/native_window.h"
#include "platform/seams/testing.h"
#include "tests/platform/core/recording_window.h"

namespace {

using EventTranslation = RecordingWindows;

// Leaves out the window, because the table is written before any window exists; the loop below
// adds it.
struct Expected {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// SDL copies the event into its queue, so a local will do. A failed ASSERT_EQ leaves only this
// function, and the caller carries on.
void Push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

// SDL_Event is a union whose members all begin with the type, so setting button.type sets
// event.type. Pushing an event does not change SDL's own mouse state, so which buttons are held
// can be learnt only from these events.
void PushButton(HWND window, Uint8 button, bool down, Sint32 x, Sint32 y) {
  SDL_Event event{};
  event.button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  event.button.windowID = SDL_GetWindowID(window->native->sdlWindow);
  event.button.button = button;
  event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.button.x = x;
  event.button.y = y;
  Push(event);
}

// The mouse position is relative to the window; with the window at (20, 30), (3, 4) must come out
// as the screen point (23, 34).
void PushWheel(HWND window, Sint32 notches, Uint32 direction) {
  SDL_Event event{};
  event.wheel.type = SDL_MOUSEWHEEL;
  event.wheel.windowID = SDL_GetWindowID(window->native->sdlWindow);
  event.wheel.y = notches;
  event.wheel.direction = direction;
  event.wheel.mouseX = 3;
  event.wheel.mouseY = 4;
  Push(event);
}

// Takes a bare SDL id so that an event can also name a window that has no HWND.
void PushWindowEvent(Uint32 windowId, SDL_WindowEventID what) {
  SDL_Event event{};
  event.window.type = SDL_WINDOWEVENT;
  event.window.windowID = windowId;
  event.window.event = Uint8(what);
  Push(event);
}

void PushWindowEvent(HWND window, SDL_WindowEventID what) {
  PushWindowEvent(SDL_GetWindowID(window->native->sdlWindow), what);
}

void Tap(int virtualKey) {
  seams::PressKey(virtualKey);
  seams::ReleaseKey(virtualKey);
}

// The window is at (20, 30) with a client area of 320 x 240.
const LPARAM kWheelPoint = MAKELPARAM(23, 34);
const LPARAM kClientSize = MAKELPARAM(320, 240);

// A key message's lParam has the repeat count in its low word, the scan code in bits 16 to 23,
// then flags: bit 24 extended, 29 Alt held, 30 down before, 31 released. So 0xC0190001 is scan
// code 0x19, count 1, down before and now released.
TEST_F(EventTranslation, EventsBecomeTheMessagesWindowsPosts) {
  const struct {
    const char* what;
    std::function<void(HWND)> act;
    std::vector<Expected> messages;
  } cases[] = {
      {"a letter",
       [](HWND) { Tap('P'); },
       {{WM_KEYDOWN, 'P', 0x00190001}, {WM_KEYUP, 'P', 0xC0190001}}},
      {"auto-repeat",
       [](HWND) {
         // A second press with no release between is a repeat: bit 30 turns 0x00580001 into
         // 0x40580001, and one release still ends both.
         seams::PressKey(VK_F12);
         Tap(VK_F12);
       },
       {{WM_KEYDOWN, VK_F12, 0x00580001},
        {WM_KEYDOWN, VK_F12, 0x40580001},
        {WM_KEYUP, VK_F12, 0xC0580001}}},
      {"an extended key",
       [](HWND) { Tap(VK_RIGHT); },
       {{WM_KEYDOWN, VK_RIGHT, 0x014D0001}, {WM_KEYUP, VK_RIGHT, 0xC14D0001}}},
      {"Shift and a digit",
       [](HWND) {
         // Shift must not alter the digit's message: the virtual key stays '1', not the character
         // that Shift would give.
         seams::PressKey(VK_SHIFT);
         Tap('1');
         seams::ReleaseKey(VK_SHIFT);
       },
       {{WM_KEYDOWN, VK_SHIFT, 0x002A0001},
        {WM_KEYDOWN, '1', 0x00020001},
        {WM_KEYUP, '1', 0xC0020001},
        {WM_KEYUP, VK_SHIFT, 0xC02A0001}}},
      {"Alt+F4",
       [](HWND) {
         // Bit 29 is set while Alt is down, so F4's release is 0xE03E0001. Alt's own release comes
         // when Alt is already up and loses the bit, yet it is still a WM_SYSKEYUP.
         seams::PressKey(VK_MENU);
         Tap(VK_F4);
         seams::ReleaseKey(VK_MENU);
       },
       {{WM_SYSKEYDOWN, VK_MENU, 0x20380001},
        {WM_SYSKEYDOWN, VK_F4, 0x203E0001},
        {WM_SYSKEYUP, VK_F4, 0xE03E0001},
        {WM_SYSKEYUP, VK_MENU, 0xC0380001}}},
      {"F10",
       [](HWND) { Tap(VK_F10); },
       {{WM_SYSKEYDOWN, VK_F10, 0x00440001}, {WM_SYSKEYUP, VK_F10, 0xC0440001}}},
      {"a key with no virtual key",
       [](HWND window) {
         SDL_Event event{};
         event.key.type = SDL_KEYDOWN;
         event.key.windowID = SDL_GetWindowID(window->native->sdlWindow);
         // The scan code stays zero, SDL_SCANCODE_UNKNOWN, so the key code is all there is to go
         // by.
         event.key.keysym.sym = SDLK_AUDIONEXT;
         Push(event);
       },
       {}},
      {"the left button",
       [](HWND window) {
         PushButton(window, SDL_BUTTON_LEFT, true, 5, 7);
         PushButton(window, SDL_BUTTON_LEFT, false, 6, 8);
       },
       {{WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7)}, {WM_LBUTTONUP, 0, MAKELPARAM(6, 8)}}},
      {"the left button while the right is held",
       [](HWND window) {
         // The flags describe the buttons after the event: a press includes its own button and a
         // release does not, so the left release carries MK_RBUTTON alone.
         PushButton(window, SDL_BUTTON_RIGHT, true, 1, 1);
         PushButton(window, SDL_BUTTON_LEFT, true, 1, 1);
         PushButton(window, SDL_BUTTON_LEFT, false, 1, 1);
         PushButton(window, SDL_BUTTON_RIGHT, false, 1, 1);
       },
       {{WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 1)},
        {WM_LBUTTONDOWN, MK_LBUTTON | MK_RBUTTON, MAKELPARAM(1, 1)},
        {WM_LBUTTONUP, MK_RBUTTON, MAKELPARAM(1, 1)},
        {WM_RBUTTONUP, 0, MAKELPARAM(1, 1)}}},
      {"the wheel",
       [](HWND window) {
         // One notch is 120 in the high word. A flipped direction negates it, so 1 becomes -120,
         // and zero vertical notches give no message, hence three messages for four events.
         PushWheel(window, 1, SDL_MOUSEWHEEL_NORMAL);
         PushWheel(window, -2, SDL_MOUSEWHEEL_NORMAL);
         PushWheel(window, 1, SDL_MOUSEWHEEL_FLIPPED);
         PushWheel(window, 0, SDL_MOUSEWHEEL_NORMAL);
       },
       {{WM_MOUSEWHEEL, MAKEWPARAM(0, 120), kWheelPoint},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -240), kWheelPoint},
        {WM_MOUSEWHEEL, MAKEWPARAM(0, -120), kWheelPoint}}},
      {"the close box", [](HWND window) { seams::ClickCloseBox(window); }, {{WM_CLOSE, 0, 0}}},
      {"minimising",
       [](HWND window) { seams::Minimise(window); },
       {{WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
        {WM_KILLFOCUS, 0, 0}}},
      {"minimising and restoring",
       [](HWND window) {
         // The high word of WM_ACTIVATE is 1 while the window is minimised and 0 once it is back;
         // plain focus loss, in the next case but one, has 0 as well.
         seams::Minimise(window);
         seams::Restore(window);
       },
       {{WM_SIZE, SIZE_MINIMIZED, 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 1), 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_SIZE, SIZE_RESTORED, kClientSize},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
        {WM_SETFOCUS, 0, 0}}},
      {"restoring a window that is not minimised", [](HWND window) { seams::Restore(window); }, {}},
      {"losing and regaining the focus",
       [](HWND window) {
         PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_LOST);
         PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED);
       },
       {{WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), 0},
        {WM_KILLFOCUS, 0, 0},
        {WM_ACTIVATE, MAKEWPARAM(WA_ACTIVE, 0), 0},
        {WM_SETFOCUS, 0, 0}}},
      {"gaining the focus it has",
       [](HWND window) { PushWindowEvent(window, SDL_WINDOWEVENT_FOCUS_GAINED); },
       {}},
      {"a resize by someone else",
       [](HWND window) { SDL_SetWindowSize(window->native->sdlWindow, 400, 300); },
       {{WM_SIZE, SIZE_RESTORED, MAKELPARAM(400, 300)}}},
      {"events of an SDL window that is not ours",
       [](HWND) {
         // Made directly through SDL, so its id belongs to no HWND, and its close event must not
         // reach the window under test.
         SDL_Window* stranger = SDL_CreateWindow("", 0, 0, 10, 10, SDL_WINDOW_HIDDEN);
         PushWindowEvent(SDL_GetWindowID(stranger), SDL_WINDOWEVENT_CLOSE);
         SDL_DestroyWindow(stranger);
       },
       {}},
  };
  for (const auto& c : cases) {
    HWND window = MakeFocusedWindow();
    SetWindowPos(window, HWND_TOP, 20, 30, 0, 0, SWP_NOSIZE);
    // Clears away the messages of creating and moving the window; otherwise even the cases that
    // expect nothing would find some.
    DispatchAll();
    c.act(window);
    std::vector<Message> expected;
    for (const Expected& m : c.messages)
      expected.push_back({window, m.message, m.wParam, m.lParam});
    EXPECT_EQ(TakeAll(), expected) << c.what;
    DestroyWindow(window);
  }
}

TEST_F(EventTranslation, KeysGoToTheWindowWithTheFocus) {
  HWND first = MakeFocusedWindow();
  HWND second = MakeFocusedWindow();
  // The second window has the focus, being made last. Messages are taken only after both taps, so
  // each key must keep the window that had the focus when it was tapped.
  Tap('A');
  SetFocus(first);
  Tap('B');
  const std::vector<Message> keys = Only(TakeAll(), {WM_KEYDOWN});
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].window, second);
  EXPECT_EQ(keys[1].window, first);
}

TEST_F(EventTranslation, AltF4ThroughDefWindowProcClosesAndDestroysTheWindow) {
  HWND window = MakeFocusedWindow();
  // Neither key is released: the key-down of F4 alone has to run the whole chain from
  // WM_SYSCOMMAND through WM_CLOSE to WM_DESTROY.
  seams::PressKey(VK_MENU);
  seams::PressKey(VK_F4);
  DispatchAll();
  const std::vector<Message> expected{{window, WM_SYSKEYDOWN, VK_MENU, 0x20380001},
                                      {window, WM_SYSKEYDOWN, VK_F4, 0x203E0001},
                                      {window, WM_SYSCOMMAND, SC_CLOSE, 0},
                                      {window, WM_CLOSE, 0, 0},
                                      {window, WM_DESTROY, 0, 0}};
  EXPECT_EQ(Only(Received(), {WM_SYSKEYDOWN, WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}), expected);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(EventTranslation, DefWindowProcLeavesEverythingElseAlone) {
  HWND window = MakeFocusedWindow();
  EXPECT_EQ(DefWindowProcA(window, WM_SYSKEYDOWN, VK_F4, 0), 0) << "F4 without Alt";
  EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_SCREENSAVE, 0), 0);
  // Bit 29 says Alt is held, but the message is WM_KEYDOWN, so it must not close the window.
  EXPECT_EQ(DefWindowProcA(window, WM_KEYDOWN, VK_F4, LPARAM(1) << 29), 0);
  EXPECT_EQ(DefWindowProcA(window, WM_SIZE, 0, 0), 0);
  EXPECT_TRUE(IsWindow(window));
  // Comes after the IsWindow check above because this one does destroy the window: the low four
  // bits are masked off, leaving SC_CLOSE.
  EXPECT_EQ(DefWindowProcA(window, WM_SYSCOMMAND, SC_CLOSE | 3, 0), 0);
  EXPECT_FALSE(IsWindow(window)) << "the low bits of a command are the system's";
  EXPECT_EQ(DefWindowProcA(nullptr, WM_CLOSE, 0, 0), 0);
}

}  // namespace
