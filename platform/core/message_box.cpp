// MessageBoxA: the host's dialog, unless a test answers the box.
#include "platform/core/backend.h"
#include "platform/seams/seams.h"

int WINAPI MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  const char* shownText = text ? text : "";
  const char* shownCaption = caption ? caption : "Error";
  int answer = 0;
  if (seams::RecordMessageBox({owner, shownText, shownCaption, type}, &answer)) return answer;
  return core::backend::ShowMessageBox(shownText, shownCaption, type);
}
