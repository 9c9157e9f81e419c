// Writing the pixels of multisampled primitives one at a time, as multisampling
// hardware does: a fragment is a pixel with the samples a primitive covers in it,
// each sample's depth, and one colour for them all. It goes through the depth test
// at each covered sample, is shaded once, and is stored in the samples that passed:
// as one colour for the whole pixel where all of them did and the buffer shares
// samples, else in each sample apart. A fragment's samples go through the steps
// four at a time in SIMD lanes, as a span's pixels do.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/soft3d/pixel_buffer.h"
#include "platform/soft3d/span_writer.h"

namespace soft3d {

struct Fragment {
  uint32_t x, y;
  uint32_t covered;  // bit i for sample i; some of the pixel's samples, none beyond
  // The pixel's values as a span holds them, worked out once for all its samples;
  // but depth, which each covered sample has of its own.
  uint32_t values[kPixelValues];
  uint32_t depth[PixelBuffer::kMostSamples];
};

// Where fragments go: the colour buffer, and the depth buffer when there is a depth
// test (none: no test and no write), with the rules `rules` holds for them.
struct FragmentTarget {
  PixelBuffer* colour;
  PixelBuffer* depth;
  const SpanTarget* rules;
};

// The depths (as a span holds them) that a batch's covered samples lie between,
// where the primitive knows them: a batch none of which can meet the clear's own
// depth is spared asking each sample whether it does.
struct FragmentDepths {
  uint32_t nearest = 0, farthest = ~0u;
};

using FragmentWriter = void (*)(const FragmentTarget& target, const FragmentDepths& depths,
                                const Fragment* fragments, uint32_t count);

// The writer for a colour format, which must be one, and a depth format
// (D3DFMT_UNKNOWN: no depth).
FragmentWriter ChooseFragmentWriter(D3DFORMAT colourFormat, D3DFORMAT depthFormat);

}  // namespace soft3d
