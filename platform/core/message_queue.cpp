// The message queue: PeekMessageA, PostMessageA, SendMessageA, DispatchMessageA and
// PostQuitMessage. Posted messages are taken in order; the host's events are translated
// into messages whenever the queue runs dry; WM_QUIT comes when nothing else waits.
#include "platform/core/message_queue.h"

#include <algorithm>
#include <deque>

#include "platform/core/window_record.h"
#include "platform/seams/seams.h"

namespace core {
namespace {

// As a PeekMessageA filter: only the messages posted to the thread, not to a window.
const HWND kThreadMessages = reinterpret_cast<HWND>(-1);

std::deque<MSG> g_queue;
bool g_quitPosted = false;
int g_quitCode = 0;
int g_emptyReports = 0;

MSG MakeMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return MSG{window, message, wParam, lParam, backend::Milliseconds(), POINT{0, 0}};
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

}  // namespace core

using core::IsLive;

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
  if (msg == nullptr ||
      (window != nullptr && window != core::kThreadMessages && !IsLive(window))) {
    return FALSE;
  }
  auto take = [&] { return core::TakePosted(msg, window, filterMin, filterMax, remove); };
  // The host's events wait behind the posted messages, and WM_QUIT behind both.
  if (take()) return TRUE;
  core::backend::PumpEvents();
  if (take() || core::TakeQuit(msg, remove)) return TRUE;
  // Whatever the idle hook posts or presses is delivered before the queue is
  // reported empty. Without one the host is not asked twice in a row.
  if (seams::RunIdleHook(core::g_emptyReports)) {
    core::backend::PumpEvents();
    if (take() || core::TakeQuit(msg, remove)) return TRUE;
  }
  ++core::g_emptyReports;
  return FALSE;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // A null window posts to the thread itself.
  if (window != nullptr && !IsLive(window)) return FALSE;
  core::g_queue.push_back(core::MakeMessage(window, message, wParam, lParam));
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
  core::g_quitPosted = true;
  core::g_quitCode = exitCode;
}
