// The thread's message queue, as the rest of the layer reaches it.
#pragma once

#include "platform/win32.h"

namespace core {

// How a message reaches a window procedure: sent at once, as Windows does inside the
// call that caused it, or posted, to be taken from the queue in order with the input.
enum class Delivery { Send, Post };

void Deliver(Delivery delivery, HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Puts a message at the head of the queue, so that it is taken next.
void PostNext(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Forgets what is queued for a window that is being destroyed.
void DropMessagesFor(HWND window);

}  // namespace core
