/*
 * Tests how messages are posted, peeked, filtered, translated and dispatched, and when the idle
 * hook runs. The tests fill the queue by posting or through the seams, then read it back with
 * PeekMessageA or TakeAll. Two records must be kept apart: TakeAll shows what was still queued,
 * while Received shows what reached the window procedure. Making a window already records messages
 * there, so a test that reads Received first clears it or picks out message numbers with Only.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/seams/testing.h"
#include "tests/platform/core/recording_window.h"

namespace {

using MessageQueue = RecordingWindows;

TEST_F(MessageQueue, PostedMessagesComeInOrderAndQuitOnlyWhenNothingElseWaits) {
  HWND window = MakeWindow();
  PostMessageA(nullptr, WM_USER + 1, 1, 2);
  // Posted second but expected last: the quit request is held back while posted messages wait. Its
  // exit code 7 arrives as wParam, with no window.
  PostQuitMessage(7);
  PostMessageA(window, WM_USER + 2, 3, 4);
  const std::vector<Message> expected{
      {nullptr, WM_USER + 1, 1, 2}, {window, WM_USER + 2, 3, 4}, {nullptr, WM_QUIT, 7, 0}};
  EXPECT_EQ(TakeAll(), expected);
  MSG msg;
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) << "WM_QUIT comes once";
}

TEST_F(MessageQueue, NoRemoveLeavesTheMessageWhereItIs) {
  PostMessageA(nullptr, WM_USER, 5, 0);
  PostQuitMessage(0);
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER));
  EXPECT_EQ(TakeAll(), (std::vector<Message>{{nullptr, WM_USER, 5, 0}, {nullptr, WM_QUIT, 0, 0}}));
}

TEST_F(MessageQueue, FiltersTakeOnlyTheirWindowAndRangeButQuitPassesAll) {
  HWND window = MakeWindow();
  PostMessageA(nullptr, WM_USER, 0, 0);
  PostMessageA(window, WM_KEYDOWN, 'A', 0);
  PostMessageA(window, WM_USER + 1, 0, 0);
  MSG msg;
  // Two older messages are passed over and stay queued: the first has no window, and WM_KEYDOWN
  // (0x100) lies below WM_USER (0x400). Only WM_USER + 1 matches both the window and the range.
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_USER, WM_USER + 5, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER + 1));
  ASSERT_TRUE(PeekMessageA(&msg, reinterpret_cast<HWND>(-1), 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.hwnd, nullptr) << "-1 takes only the thread's own messages";
  PostQuitMessage(3);
  // WM_KEYDOWN still waits for this window but lies outside the mouse range, so nothing matches
  // and WM_QUIT is given, although it is outside the range too. The key message is left for
  // TakeAll.
  ASSERT_TRUE(PeekMessageA(&msg, window, WM_MOUSEMOVE, WM_MOUSEWHEEL, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_QUIT));
  EXPECT_EQ(TakeAll(), (std::vector<Message>{{window, WM_KEYDOWN, 'A', 0}}));
}

TEST_F(MessageQueue, DispatchingCallsTheWindowsProcedure) {
  HWND window = MakeWindow();
  Received().clear();
  const MSG forWindow{window, WM_USER, 1, 2, 0, {0, 0}};
  const MSG forNoWindow{nullptr, WM_USER, 1, 2, 0, {0, 0}};
  DispatchMessageA(&forWindow);
  // With no window there is no procedure to call, so the answer is 0 and nothing is recorded.
  EXPECT_EQ(DispatchMessageA(&forNoWindow), 0);
  EXPECT_EQ(DispatchMessageA(nullptr), 0);
  EXPECT_EQ(Received(), (std::vector<Message>{{window, WM_USER, 1, 2}}));
}

TEST_F(MessageQueue, TheIdleHookRunsBeforeEachEmptyReportAndWhatItDoesComesFirst) {
  HWND window = MakeFocusedWindow();
  std::vector<int> counts;
  // One run of the hook goes with one empty report. The first peek runs it and returns the WM_USER
  // it posts, and the second reports empty without another run. The third runs it again and
  // returns the F12 key, and the fourth reports empty. The fifth runs it a third time, gets
  // nothing and reports empty: five peeks, three runs.
  seams::SetIdleHook([&](int emptyReports) {
    counts.push_back(emptyReports);
    if (counts.size() == 1) PostMessageA(window, WM_USER, 0, 0);
    if (counts.size() == 2) seams::PressKey(VK_F12);
  });
  MSG msg;
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_USER));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, UINT(WM_KEYDOWN));
  EXPECT_EQ(msg.wParam, WPARAM(VK_F12));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  // Counted since the process began: making the window found the queue empty before.
  ASSERT_FALSE(counts.empty());
  const int first = counts[0];
  EXPECT_EQ(counts, (std::vector<int>{first, first + 1, first + 2}));
  // The hook refers to counts and window in this stack frame, and TearDown peeks the queue after
  // they are gone, so it has to be taken off here.
  seams::SetIdleHook(nullptr);
}

TEST_F(MessageQueue, TranslateMessagePutsTheTypedCharacterNext) {
  HWND window = MakeWindow();
  // Shift and Caps Lock each give the capital, and Ctrl turns a letter into its control code, so
  // Ctrl+A gives 1. A WM_SYSKEYDOWN yields WM_SYSCHAR instead of WM_CHAR. The last four rows yield
  // no character: two keys that type nothing, a value beyond the virtual key codes, and a key
  // release.
  const struct {
    UINT message;
    WPARAM key;
    SDL_Keymod modifiers;
    UINT characterMessage;  // 0: no character
    WPARAM character;
  } cases[] = {
      {WM_KEYDOWN, 'A', KMOD_NONE, WM_CHAR, 'a'},
      {WM_KEYDOWN, 'A', KMOD_LSHIFT, WM_CHAR, 'A'},
      {WM_KEYDOWN, 'A', KMOD_CAPS, WM_CHAR, 'A'},
      {WM_KEYDOWN, 'A', KMOD_LCTRL, WM_CHAR, 1},
      {WM_KEYDOWN, '1', KMOD_RSHIFT, WM_CHAR, '!'},
      {WM_KEYDOWN, VK_OEM_2, KMOD_NONE, WM_CHAR, '/'},
      {WM_KEYDOWN, VK_RETURN, KMOD_NONE, WM_CHAR, '\r'},
      {WM_KEYDOWN, VK_ESCAPE, KMOD_NONE, WM_CHAR, 0x1B},
      {WM_SYSKEYDOWN, 'P', KMOD_LALT, WM_SYSCHAR, 'p'},
      {WM_KEYDOWN, VK_F12, KMOD_NONE, 0, 0},
      {WM_KEYDOWN, VK_DELETE, KMOD_NONE, 0, 0},
      {WM_KEYDOWN, 'A' + 0x100, KMOD_NONE, 0, 0},
      {WM_KEYUP, 'A', KMOD_NONE, 0, 0},
  };
  for (const auto& c : cases) {
    // MSG carries no modifiers; the translation takes them from SDL's state, which therefore has
    // to be set before the call.
    SDL_SetModState(c.modifiers);
    const MSG key{window, c.message, c.key, 0x1E0001, 0, {0, 0}};
    // Queued before the translation, so that a character found ahead of it must have been put at
    // the front and not at the end.
    PostMessageA(window, WM_USER, 0, 0);
    // True means that this was a key message, not that a character came of it: F12 and WM_KEYUP
    // also give true.
    EXPECT_TRUE(TranslateMessage(&key));
    std::vector<Message> expected{{window, WM_USER, 0, 0}};
    if (c.characterMessage != 0) {
      expected.insert(expected.begin(), {window, c.characterMessage, c.character, 0x1E0001});
    }
    EXPECT_EQ(TakeAll(), expected)
        << "key 0x" << std::hex << c.key << " modifiers 0x" << c.modifiers;
  }
  const MSG other{window, WM_USER, 0, 0, 0, {0, 0}};
  EXPECT_FALSE(TranslateMessage(&other));
  EXPECT_FALSE(TranslateMessage(nullptr));
}

TEST_F(MessageQueue, KeyMessagesOfAnyWParamPassThroughUnchanged) {
  HWND window = MakeFocusedWindow();
  // All three exceed the virtual key codes. The second has VK_F4 in its low bits, so code that cut
  // wParam short would take it for Alt+F4 and close the window.
  const WPARAM keys[] = {256, 0x10000 | VK_F4, UINTPTR_MAX};
  for (WPARAM key : keys) {
    ASSERT_TRUE(PostMessageA(window, WM_KEYDOWN, key, 0));
    // Bit 29 of lParam is the context code, which says that Alt is held.
    ASSERT_TRUE(PostMessageA(window, WM_SYSKEYDOWN, key, LPARAM(1) << 29));
  }
  DispatchAll();
  const std::vector<Message> keyMessages = Only(Received(), {WM_KEYDOWN, WM_SYSKEYDOWN});
  ASSERT_EQ(keyMessages.size(), 6u);
  // Each key was posted twice in a row, so messages 0 and 1 belong to keys[0], 2 and 3 to keys[1],
  // 4 and 5 to keys[2].
  for (size_t i = 0; i < keyMessages.size(); ++i) EXPECT_EQ(keyMessages[i].wParam, keys[i / 2]);
  EXPECT_TRUE(IsWindow(window)) << "no wParam but VK_F4 itself is Alt+F4";
  EXPECT_TRUE(Only(Received(), {WM_CHAR, WM_SYSCHAR, WM_SYSCOMMAND}).empty());
}

TEST_F(MessageQueue, BadArgumentsFail) {
  MSG msg;
  // Its address serves as a handle that is not null and yet names no window.
  int somewhere = 0;
  EXPECT_FALSE(PeekMessageA(nullptr, nullptr, 0, 0, PM_REMOVE));
  EXPECT_FALSE(PeekMessageA(&msg, reinterpret_cast<HWND>(&somewhere), 0, 0, PM_REMOVE));
  EXPECT_FALSE(PostMessageA(reinterpret_cast<HWND>(&somewhere), WM_USER, 0, 0));
  EXPECT_TRUE(TakeAll().empty());
}

}  // namespace
