/*
 * Shows a catalogue entry through the system's message box, after checking the style values at
 * compile time.
 */
#include "app/messages.h"
#include "app/settings.h"
#include "platform/win32.h"

static_assert(kBoxYesNoQuestion == (MB_YESNO | MB_ICONQUESTION) && kBoxError == MB_ICONERROR &&
                  kBoxWarning == MB_ICONWARNING && kBoxInformation == MB_ICONINFORMATION,
              "the catalogue's box styles are the system's");

int ShowMessage(MessageId id) {
  const MessageText& message = LookupMessage(id, g_settings.language);
  // Returns 0 if the box fails; WinMain then leaves fullScreen unchanged.
  return MessageBoxA(nullptr, message.text, message.caption, message.type);
}
