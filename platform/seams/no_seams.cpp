// The seams as the program links them: no call fails, no box is answered, nothing
// is counted and no picture is kept.
#include "platform/seams/seams.h"

namespace seams {

bool ShouldFail(Call) { return false; }
bool RecordMessageBox(const MessageBoxRecord&, int*) { return false; }
bool RunIdleHook(int) { return false; }
void CountCreated(Kind) {}
void CountDestroyed(Kind) {}
void RecordCreateDevice(HWND, DWORD, const D3DPRESENT_PARAMETERS&) {}
void RecordPresented(const screen::Picture&) {}

}  // namespace seams
