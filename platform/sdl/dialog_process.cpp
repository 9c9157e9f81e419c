#include "platform/sdl/dialog_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstring>

#include "platform/sdl/x11_connection.h"

namespace sdl {
namespace {

// The caption of the box being shown, and the program's process; none between boxes.
const char* g_caption = nullptr;
pid_t g_program = 0;

// Ends the calling process when its parent ends; false when the parent has already.
bool EndWithParent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  return getppid() == parent;
}

bool ShownWithTitle(Display* display, Window window, const char* caption) {
  XWindowAttributes attributes;
  XTextProperty name;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      attributes.map_state != IsViewable || !XGetWMName(display, window, &name))
    return false;
  const bool same = name.value != nullptr && name.nitems == std::strlen(caption) &&
                    std::memcmp(name.value, caption, name.nitems) == 0;
  if (name.value != nullptr) XFree(name.value);
  return same;
}

// The top-level window titled `caption` that shows now; 0 for none.
Window FindShown(Display* display, const char* caption) {
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return 0;
  for (unsigned int i = 0; i < count && found == 0; ++i) {
    if (ShownWithTitle(display, children[i], caption)) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

// Waits for the box to show and gives it the keyboard focus, unless a window
// manager is there to do so.
[[noreturn]] void FocusWhenShown(const char* caption) {
  const X11Connection connection;
  Display* display = connection.display();
  if (display == nullptr || connection.WindowManagerRuns()) _exit(0);
  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  Window box = FindShown(display, caption);  // it may have shown already
  while (box == 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && ShownWithTitle(display, event.xmap.window, caption))
      box = event.xmap.window;
  }
  XSetInputFocus(display, box, RevertToPointerRoot, CurrentTime);
  XSync(display, False);
  _exit(0);
}

// Runs in every child forked while a box is up: SDL's box process. It ends with the
// program; a helper of its own, ending with it, gives the box the focus.
void InBoxProcess() {
  const char* caption = g_caption;
  if (caption == nullptr) return;
  g_caption = nullptr;  // the helper's own fork is not a box
  if (!EndWithParent(g_program)) _exit(1);
  const pid_t box = getpid();
  if (fork() == 0) {
    if (!EndWithParent(box)) _exit(0);
    FocusWhenShown(caption);
  }
}

}  // namespace

DialogProcess::DialogProcess(const char* caption) {
  static const bool registered = pthread_atfork(nullptr, nullptr, InBoxProcess) == 0;
  if (!registered) return;
  g_program = getpid();
  g_caption = caption;
}

DialogProcess::~DialogProcess() { g_caption = nullptr; }

}  // namespace sdl
