// The layer on an 8-bit X desktop (an Xvfb of 800 x 600 at depth 8, a palette),
// whose pixels nothing here can write: no window is made, rather than one that
// would stay black.
#include <gtest/gtest.h>

#include "tests/platform/core/recording_window.h"

namespace {

using EightBitDesktop = RecordingWindows;

TEST_F(EightBitDesktop, MakesNoWindow) { EXPECT_EQ(TryMakeWindow(), nullptr); }

}  // namespace
