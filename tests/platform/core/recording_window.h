// Windows of a test class whose procedure records every message it is given and then
// leaves it to DefWindowProcA, and helpers to read the queue. Each test leaves the
// windows and classes it made gone, and the queue empty, so that the tests pass in
// one process as well as each in its own.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "platform/seams/testing.h"
#include "platform/win32.h"

struct Message {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;

  bool operator==(const Message& other) const {
    return window == other.window && message == other.message && wParam == other.wParam &&
           lParam == other.lParam;
  }
};

inline std::ostream& operator<<(std::ostream& out, const Message& m) {
  return out << std::hex << "{message 0x" << m.message << ", wParam 0x" << m.wParam << ", lParam 0x"
             << m.lParam << "}" << std::dec;
}

class RecordingWindows : public ::testing::Test {
 protected:
  static constexpr const char* kClassName = "Recording";

  // What the procedure was given, in order.
  static std::vector<Message>& Received() {
    static std::vector<Message> received;
    return received;
  }
  // What the procedure answers WM_CREATE with.
  static LRESULT& CreateAnswer() {
    static LRESULT answer = 0;
    return answer;
  }

  // The windows of the recording procedure and the names of the classes that have it,
  // for TearDown to end.
  static std::vector<HWND>& Made() {
    static std::vector<HWND> made;
    return made;
  }
  static std::vector<std::string>& ClassNames() {
    static std::vector<std::string> names;
    return names;
  }

  void SetUp() override {
    Received().clear();
    CreateAnswer() = 0;
  }
  void TearDown() override {
    seams::ResetFailures();
    for (HWND window : Made()) {
      if (IsWindow(window)) DestroyWindow(window);
    }
    Made().clear();
    TakeAll();
    for (const std::string& name : ClassNames()) {
      UnregisterClassA(name.c_str(), GetModuleHandleA(nullptr));
      UnregisterClassA(name.c_str(), nullptr);
    }
    ClassNames().clear();
    Received().clear();
  }

  static LRESULT CALLBACK Record(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Received().push_back({window, message, wParam, lParam});
    if (message == WM_NCCREATE || message == WM_CREATE) {
      bool known = false;
      for (HWND made : Made()) known = known || made == window;
      if (!known) Made().push_back(window);
    }
    if (message == WM_CREATE) return CreateAnswer();
    return DefWindowProcA(window, message, wParam, lParam);
  }

  static WNDCLASSEXA RecordingClass(const char* name = kClassName) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = Record;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hIcon = LoadIconA(nullptr, IDI_WINLOGO);
    windowClass.hIconSm = LoadIconA(windowClass.hInstance, MAKEINTRESOURCEA(101));
    windowClass.lpszClassName = name;
    // Names only: a class by atom has no name to keep.
    if (name && !IS_INTRESOURCE(name)) ClassNames().push_back(name);
    return windowClass;
  }

  // A hidden window of the recording class (registered the first time), made where SDL
  // places it with a client area of width x height; null when the creation fails.
  HWND TryMakeWindow(int width = 320, int height = 240) {
    if (!registered_) {
      const WNDCLASSEXA windowClass = RecordingClass();
      registered_ = RegisterClassExA(&windowClass) != 0;
      EXPECT_TRUE(registered_);
    }
    return CreateWindowExA(0, kClassName, "Test window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                           CW_USEDEFAULT, width, height, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  }

  HWND MakeWindow(int width = 320, int height = 240) {
    HWND window = TryMakeWindow(width, height);
    EXPECT_NE(window, nullptr);
    return window;
  }

  // A window that is shown, active and has the focus, with nothing left queued or
  // recorded.
  HWND MakeFocusedWindow() {
    HWND window = MakeWindow();
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);
    SetFocus(window);
    DispatchAll();
    Received().clear();
    return window;
  }

  // Takes every message from the queue without dispatching it.
  static std::vector<Message> TakeAll() {
    std::vector<Message> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      taken.push_back({msg.hwnd, msg.message, msg.wParam, msg.lParam});
    }
    return taken;
  }

  // Runs the queue as the program's loop does until it is empty.
  static void DispatchAll() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }

  // Only the messages of the given numbers, in order.
  static std::vector<Message> Only(const std::vector<Message>& messages,
                                   std::initializer_list<UINT> numbers) {
    std::vector<Message> kept;
    for (const Message& m : messages) {
      for (UINT number : numbers) {
        if (m.message == number) kept.push_back(m);
      }
    }
    return kept;
  }

 private:
  bool registered_ = false;
};
