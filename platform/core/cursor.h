// The cursor's display counter that ShowCursor keeps.
#pragma once

namespace core {

// The cursor shows while this is 0 or more.
int CursorCounter();

}  // namespace core
