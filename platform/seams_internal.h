// The side of the test seams that the platform layer itself calls.
#pragma once

#include "platform/testing.h"

namespace seams {

// True when this call of `call` is one a test asked to fail; counts the call.
bool ShouldFail(Call call);

// Remembers the box; when a test answers boxes, sets *answer and returns true.
bool RecordMessageBox(const MessageBoxRecord& box, int* answer);

// PeekMessageA is about to report an empty queue for the `emptyReports`th time.
void RunIdleHook(int emptyReports);

}  // namespace seams
