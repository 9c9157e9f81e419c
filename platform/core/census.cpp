// The core's side of the test seams: what it holds, read from its own records.
#include "platform/core/cursor.h"
#include "platform/core/window_class.h"
#include "platform/core/window_record.h"
#include "platform/seams/testing.h"

namespace seams {

int CursorCounter() { return core::CursorCounter(); }
int LiveWindows() { return int(core::LiveWindowList().size()); }
int RegisteredClasses() { return int(core::RegisteredClassCount()); }

}  // namespace seams
