// Multisampling: where in a pixel each of its samples lies.
#pragma once

#include <cstdint>

namespace soft3d {

// An offset from the pixel centre in 1/256ths of a pixel.
struct SampleOffset {
  int32_t x, y;
};

// Sample `index` of `count`: Direct3D's standard patterns for 2 and 4 samples (4 on a
// rotated grid), and for other counts a Hammersley set, which spreads them evenly
// over the pixel with each in a column of its own.
SampleOffset SamplePosition(uint32_t count, uint32_t index);

}  // namespace soft3d
