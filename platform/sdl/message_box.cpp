// Message boxes as real SDL dialogs: OK, or Yes and No for a question. Where no
// dialog can be shown (no display), the caption and text go to standard error.
#include <SDL.h>

#include <cstdio>

#include "platform/core/backend.h"
#include "platform/sdl/dialog_process.h"
#include "platform/sdl/wayland_socket.h"
#include "platform/sdl/x11_box_colours.h"

namespace {

Uint32 DialogKind(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return SDL_MESSAGEBOX_ERROR;
    case MB_ICONWARNING:
      return SDL_MESSAGEBOX_WARNING;
    default:  // information and question: SDL has no question icon
      return SDL_MESSAGEBOX_INFORMATION;
  }
}

}  // namespace

int core::backend::ShowMessageBox(const char* text, const char* caption, UINT type) {
  // Return answers the first button, Esc the last.
  const SDL_MessageBoxButtonData okButton[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK,
       "OK"}};
  const SDL_MessageBoxButtonData yesNoButtons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"}};
  const bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;

  SDL_MessageBoxData box{};
  box.flags = DialogKind(type);
  box.title = caption;
  box.message = text;
  box.numbuttons = yesNo ? 2 : 1;
  box.buttons = yesNo ? yesNoButtons : okButton;
  int pressed = 0;
  const sdl::X11BoxColours colours = sdl::LookUpX11BoxColours();
  if (colours.fit) box.colorScheme = &colours.scheme;
  // Without a display SDL would still run its Wayland helper (zenity), and take the
  // helper's failure for a box that was shown: the text would never be seen.
  const bool displayable = colours.serverReachable || sdl::WaylandCompositorListens();
  const sdl::DialogProcess process(caption);
  if (displayable && SDL_ShowMessageBox(&box, &pressed) == 0) {
    // Closed without a button (its close box, the window manager's Alt+F4): the
    // answer Esc gives.
    return pressed >= 0 ? pressed : box.buttons[box.numbuttons - 1].buttonid;
  }

  std::fprintf(stderr, "%s: %s\n(No dialog could be shown: %s)\n", caption, text,
               displayable ? SDL_GetError() : "no X server or Wayland compositor to show it on");
  return 0;
}
