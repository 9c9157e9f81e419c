// platform/windows/quorvane.ico, compiled in by the build.
#pragma once

#include <cstddef>

extern const unsigned char kProgramIconFile[];
extern const size_t kProgramIconFileSize;
