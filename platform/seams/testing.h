// Test seams of the platform layer. Tests, and only tests, use them to make
// named calls fail, answer and record message boxes, act when the main loop
// finds the queue empty, and look at what the layer holds. Only tests and
// benchmarks include this header and link the seams behind it; the program links
// none of it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/d3d8.h"
#include "platform/seams/seams.h"
#include "platform/win32.h"

namespace seams {

// The nth next call of `call` (1: the very next one) fails; the others succeed.
// Several calls may be marked at once.
void FailNthCall(Call call, int nth = 1);
// Every call of `call` fails from now on.
void FailEveryCall(Call call);
// Forget every failure that has not happened yet.
void ResetFailures();

// While an answerer is set, MessageBoxA shows nothing and returns what the answerer
// returns; an empty function brings back the real dialogs.
void AnswerMessageBoxes(std::function<int(const MessageBoxRecord&)> answerer);
// Every box asked for since the last ClearMessageBoxes, answered or shown.
const std::vector<MessageBoxRecord>& MessageBoxesShown();
void ClearMessageBoxes();

// Runs once for each time PeekMessageA is about to report an empty queue, just before
// it does, with the number of empty reports so far (0, 1, 2, ...). Whatever the hook
// posts or presses is delivered first, so what it does at count k is seen by frame k + 1.
void SetIdleHook(std::function<void(int emptyReports)> hook);

// Input as a user makes it: events go into SDL's own queue and travel the whole way
// to the window procedure. Keys go to the window with the keyboard focus.
void PressKey(int virtualKey);
void ReleaseKey(int virtualKey);
void ClickCloseBox(HWND window);
void Minimise(HWND window);
void Restore(HWND window);

// The cursor's display counter (the cursor shows while it is 0 or more).
int CursorCounter();

// What the layer holds now, to show that nothing is left behind.
int LiveWindows();
int RegisteredClasses();
int LiveDirect3DObjects();
int LiveDevices();
int LiveVertexBuffers();
int LiveSurfaces();

// Every CreateDevice call since the process began, with what it was given.
struct CreateDeviceCall {
  HWND focusWindow;
  DWORD behaviour;
  D3DPRESENT_PARAMETERS parameters;
};
const std::vector<CreateDeviceCall>& CreateDeviceCalls();

// The frame the device presented last, as 0x00RRGGBB pixels, row by row.
struct Frame {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint32_t> pixels;
  uint32_t At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }
};
// False when nothing has been presented since the process began, or since
// ForgetPresented.
bool LastPresentedFrame(Frame* frame);
// How many frames have been presented since the process began.
uint64_t PresentCount();
// Forgets the last presented frame, for tests that each start afresh in one process.
void ForgetPresented();

}  // namespace seams
