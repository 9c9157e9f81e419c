/*
 * Tests registering and unregistering window classes, and making windows from them. A class is
 * known by its name, ignoring case, together with its instance, and the tests vary one of these at
 * a time. RecordingClass notes the names it is given, and TearDown unregisters them for both the
 * program's instance and the null one, so that the counts from RegisteredClasses start at 0 in the
 * next test.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/seams/testing.h"
#include "tests/platform/core/recording_window.h"

namespace {

using WindowClasses = RecordingWindows;

HWND CreateOf(LPCSTR className, HINSTANCE instance) {
  return CreateWindowExA(0, className, "Test window", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                         CW_USEDEFAULT, 100, 100, nullptr, nullptr, instance, nullptr);
}

TEST_F(WindowClasses, AClassIsRegisteredOncePerNameAndInstance) {
  const WNDCLASSEXA windowClass = RecordingClass("DX");
  EXPECT_NE(RegisterClassExA(&windowClass), 0);
  EXPECT_EQ(RegisterClassExA(&windowClass), 0);
  const WNDCLASSEXA otherCase = RecordingClass("dx");
  EXPECT_EQ(RegisterClassExA(&otherCase), 0) << "class names ignore case";
  // Copied from the class that is already registered, so that the instance is the only difference.
  WNDCLASSEXA noInstance = windowClass;
  noInstance.hInstance = nullptr;
  EXPECT_NE(RegisterClassExA(&noInstance), 0) << "another instance is another class";
  EXPECT_EQ(seams::RegisteredClasses(), 2);
}

TEST_F(WindowClasses, MalformedClassesAreRefused) {
  // Each one breaks a single field of a class that is otherwise valid, so a refusal can only be
  // due to that field. The last gives an atom where the name has to be a string.
  const std::function<void(WNDCLASSEXA&)> spoilers[] = {
      [](WNDCLASSEXA& c) { c.cbSize = 0; },
      [](WNDCLASSEXA& c) { c.lpfnWndProc = nullptr; },
      [](WNDCLASSEXA& c) { c.lpszClassName = nullptr; },
      [](WNDCLASSEXA& c) { c.lpszClassName = MAKEINTRESOURCEA(0xC000); },
  };
  EXPECT_EQ(RegisterClassExA(nullptr), 0);
  for (const auto& spoil : spoilers) {
    WNDCLASSEXA windowClass = RecordingClass();
    spoil(windowClass);
    EXPECT_EQ(RegisterClassExA(&windowClass), 0);
  }
  EXPECT_EQ(seams::RegisteredClasses(), 0);
}

TEST_F(WindowClasses, UnregisteringFailsWhileTheClassIsUnknownOrHasWindows) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_FALSE(UnregisterClassA(kClassName, instance));
  // Registers the class as well, so the next refusal is due to the living window and no longer to
  // an unknown name.
  HWND window = MakeWindow();
  EXPECT_FALSE(UnregisterClassA(kClassName, instance));
  EXPECT_FALSE(UnregisterClassA(kClassName, nullptr)) << "registered for another instance";
  ASSERT_TRUE(DestroyWindow(window));
  EXPECT_TRUE(UnregisterClassA(kClassName, instance));
  EXPECT_FALSE(UnregisterClassA(kClassName, instance));
  EXPECT_EQ(seams::RegisteredClasses(), 0);
}

TEST_F(WindowClasses, WindowsAreMadeOnlyOfARegisteredClassOfTheirInstance) {
  const WNDCLASSEXA windowClass = RecordingClass();
  const ATOM atom = RegisterClassExA(&windowClass);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  EXPECT_EQ(CreateOf("Unknown", instance), nullptr);
  // The name is registered, but for the program's instance, so the null instance doesn't find it.
  EXPECT_EQ(CreateOf(kClassName, nullptr), nullptr);
  EXPECT_EQ(CreateOf(nullptr, instance), nullptr);
  // The atom returned by the registration stands in for the name, both here and when
  // unregistering.
  HWND byAtom = CreateOf(MAKEINTRESOURCEA(atom), instance);
  EXPECT_NE(byAtom, nullptr);
  EXPECT_EQ(seams::LiveWindows(), 1);
  DestroyWindow(byAtom);
  EXPECT_TRUE(UnregisterClassA(MAKEINTRESOURCEA(atom), instance));
}

TEST_F(WindowClasses, SeamsFailTheNamedCall) {
  const WNDCLASSEXA first = RecordingClass("First");
  const WNDCLASSEXA second = RecordingClass("Second");
  // Calls are counted from here: First is registered, Second is refused as call 2, and the same
  // class passes as call 3, because the failure is used up.
  seams::FailNthCall(seams::Call::RegisterClassExA, 2);
  EXPECT_NE(RegisterClassExA(&first), 0);
  EXPECT_EQ(RegisterClassExA(&second), 0);
  EXPECT_NE(RegisterClassExA(&second), 0);

  // Without a number the very next call fails, and only that one.
  seams::FailNthCall(seams::Call::UnregisterClassA);
  EXPECT_FALSE(UnregisterClassA("First", first.hInstance));
  EXPECT_EQ(seams::RegisteredClasses(), 2) << "a failed unregistration keeps the class";
  EXPECT_TRUE(UnregisterClassA("First", first.hInstance));
}

}  // namespace
