// The program sleeps through Asyncify and wakes as a callback of the browser's event
// loop, the way Emscripten's own timers call the program: the runtime's exit unwinds
// by throwing, and a callback ends there quietly, where a promise's handler would
// report an uncaught rejection.
#include "platform/web/browser_turn.h"

#include <emscripten.h>

namespace {

constexpr int kNextTask = 0;
constexpr int kNextAnimationFrame = 1;

// clang-format off
// Its name is among the link's ASYNCIFY_IMPORTS. A task of its own comes through a
// message to the page itself: a zero timeout would come no sooner than 4 ms once
// nested. A port that listens stays alive until it is closed, and with it the whole
// program it would wake.
EM_JS(void, web_wait_for_browser, (int what), {
  Asyncify.handleSleep((wakeUp) => {
    const resume = () => callUserCallback(wakeUp);
    if (what === 1) {
      requestAnimationFrame(resume);
      return;
    }
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      // The page may hold the program back until it has put away what it was given.
      const held = Module.holdBack && Module.holdBack();
      if (held) {
        held.then(resume);
      } else {
        resume();
      }
    };
    channel.port2.postMessage(0);
  });
});
// clang-format on

}  // namespace

namespace web {

void HandToBrowser() { web_wait_for_browser(kNextTask); }

void WaitForAnimationFrame() { web_wait_for_browser(kNextAnimationFrame); }

}  // namespace web
