// The message queue: PeekMessageA, PostMessageA, SendMessageA, DispatchMessageA and
// PostQuitMessage. Posted messages are taken in order; SDL's events are translated
// into messages whenever the queue runs dry; WM_QUIT comes when nothing else waits.
#include "platform/sdl/message_queue.h"

#include <SDL.h>

#include <algorithm>
#include <deque>

#include "platform/sdl/event_translation.h"
#include "platform/sdl/window_record.h"
#include "platform/seams_internal.h"

namespace windowing {
namespace {

// As a PeekMessageA filter: only the messages posted to the thread, not to a window.
const HWND kThreadMessages = reinterpret_cast<HWND>(-1);

std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;
int g_emptyReports = 0;

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, SDL_GetTicks(), POINT{0, 0}};
}

bool Wanted(const MSG& msg, HWND window, UINT first, UINT last) {
  const bool forWindow =
      window == nullptr || (window == kThreadMessages ? msg.hwnd == nullptr : msg.hwnd == window);
  const bool inRange = (first == 0 && last == 0) || (msg.message >= first && msg.message <= last);
  return forWindow && inRange;
}

bool TakePosted(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
  auto found = std::find_if(g_queue.begin(), g_queue.end(),
                            [&](const MSG& queued) { return Wanted(queued, window, first, last); });
  if (found == g_queue.end()) return false;
  *msg = *found;
  if (remove & PM_REMOVE) g_queue.erase(found);
  return true;
}

// WM_QUIT passes every filter.
bool TakeQuit(MSG* msg, UINT remove) {
  if (!g_quitPosted) return false;
  *msg = MakeMessage(nullptr, WM_QUIT, WPARAM(g_quitCode), 0);
  if (remove & PM_REMOVE) g_quitPosted = false;
  return true;
}

}  // namespace

void Deliver(Delivery delivery, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (delivery == Delivery::Send) {
    SendMessageA(window, message, wParam, lParam);
  } else {
    PostMessageA(window, message, wParam, lParam);
  }
}

void PostNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  g_queue.push_front(MakeMessage(window, message, wParam, lParam));
}

void DropMessagesFor(HWND window) {
  g_queue.erase(std::remove_if(g_queue.begin(), g_queue.end(),
                               [&](const MSG& queued) { return queued.hwnd == window; }),
                g_queue.end());
}

}  // namespace windowing

using windowing::IsLive;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (msg == nullptr ||
      (window != nullptr && window != windowing::kThreadMessages && !IsLive(window))) {
    return FALSE;
  }
  auto take = [&] { return windowing::TakePosted(msg, window, filterMin, filterMax, remove); };
  // SDL's events wait behind the posted messages, and WM_QUIT behind both.
  if (take()) return TRUE;
  windowing::PumpEvents();
  if (take() || windowing::TakeQuit(msg, remove)) return TRUE;
  // Whatever the idle hook posts or presses is delivered before the queue is
  // reported empty.
  seams::RunIdleHook(windowing::g_emptyReports);
  windowing::PumpEvents();
  if (take() || windowing::TakeQuit(msg, remove)) return TRUE;
  ++windowing::g_emptyReports;
  return FALSE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window posts to the thread itself.
  if (window != nullptr && !IsLive(window)) return FALSE;
  windowing::g_queue.push_back(windowing::MakeMessage(window, message, wParam, lParam));
  return TRUE;
}

LRESULT WINAPI SendMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsLive(window)) return 0;
  return window->windowClass->procedure(window, message, wParam, lParam);
}

LRESULT WINAPI DispatchMessageA(const MSG* msg) {
  if (msg == nullptr) return 0;
  return SendMessageA(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

void WINAPI PostQuitMessage(int exitCode) {
  windowing::g_quitPosted = true;
  windowing::g_quitCode = exitCode;
}
