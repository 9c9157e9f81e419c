// Message boxes as real SDL dialogs: OK, or Yes and No for a question. Where no
// dialog can be shown (no display), the caption and text go to standard error.
#include <SDL.h>

#include <cstdio>

#include "platform/core/backend.h"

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
  if (SDL_ShowMessageBox(&box, &pressed) == 0) return pressed < 0 ? 0 : pressed;

  std::fprintf(stderr, "%s: %s\n(No dialog could be shown: %s)\n", caption, text,
               SDL_GetError());
  return 0;
}
