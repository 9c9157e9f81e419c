// The layer on a 30-bit X desktop (an Xvfb of 800 x 600 at depth 30), ten bits a
// channel, for which SDL has no window surface: the layer writes the pixels itself.
#include <gtest/gtest.h>

#include "tests/platform/sdl/shown_colours.h"

namespace {

using ThirtyBitDesktop = ShownColours;

TEST_F(ThirtyBitDesktop, ShowsThePicture) {
  // Pure colours and a mid grey read back as they were.
  ExpectReadBack({0xFF0000, 0x00FF00, 0x0000FF, 0x808080});
}

}  // namespace
