// Message boxes as the browser's own modal dialogs, which have no caption of their
// own: the caption is their first line. A question is confirm (OK for Yes, Cancel
// for No), everything else alert.
#include <emscripten.h>

#include <string>

#include "platform/core/backend.h"

namespace {

// clang-format off
EM_JS(bool, web_confirm, (const char* text), { return confirm(UTF8ToString(text)); });
EM_JS(void, web_alert, (const char* text), { alert(UTF8ToString(text)); });
// clang-format on

}  // namespace

int core::backend::ShowMessageBox(const char* text, const char* caption, UINT type) {
  const std::string shown = std::string(caption) + "\n\n" + text;
  if ((type & MB_TYPEMASK) == MB_YESNO) return web_confirm(shown.c_str()) ? IDYES : IDNO;
  web_alert(shown.c_str());
  return IDOK;
}
