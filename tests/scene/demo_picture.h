// What an 800 x 600 frame of the demonstration must show, worked out from the
// geometry and the rasterization rules, not from the device: where each primitive
// lies, in which colours, and where the frame stays black.
//
// Colours are exact where a vertex lands on a pixel centre (the points, the ends of
// lines, the corners of outlines). Elsewhere they are the Gouraud interpolation at
// the pixel centre, which the device rounds to whole levels: within 1 level.
#pragma once

#include <cstdint>

#include "platform/seams/testing.h"

namespace demo_picture {

enum class Fill { Solid, Wireframe };

// Every pixel outside the primitives' places is black. `sliceDegrees` is the turn
// of the spinning slice in this frame.
void ExpectBlackAround(const seams::Frame& frame, float sliceDegrees, Fill fill);

// The eight points, the four segments of the line list and the seven of the strip,
// each pixel in its place and colour: the same in solid and wireframe frames.
void ExpectPointsAndLines(const seams::Frame& frame);

// The triangle list, the strip, the fan and the slice filled with their colours.
void ExpectFilledTriangles(const seams::Frame& frame, float sliceDegrees);

// The same triangles as outlines in their vertices' colours, black inside.
void ExpectOutlinedTriangles(const seams::Frame& frame, float sliceDegrees);

}  // namespace demo_picture
