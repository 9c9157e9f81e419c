#include "platform/soft3d/span_writer.h"

#include <cstddef>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

template <class Format>
typename Format::Pixel* ColourRow(const SpanTarget& target, const Span& span) {
  return reinterpret_cast<typename Format::Pixel*>(target.colour +
                                                   size_t(span.y) * target.colourPitch) +
         span.x;
}

// The pixel of colour levels held in 16.16 fixed point.
template <class Format>
typename Format::Pixel Shade(int32_t r, int32_t g, int32_t b, int32_t a) {
  return Format::Pack(uint32_t(r) >> 16, uint32_t(g) >> 16, uint32_t(b) >> 16, uint32_t(a) >> 16);
}

template <class Format>
void WriteWithoutDepth(const SpanTarget& target, const Span& span) {
  typename Format::Pixel* colour = ColourRow<Format>(target, span);
  const int32_t dr = span.colourStep[0], dg = span.colourStep[1], db = span.colourStep[2],
                da = span.colourStep[3];
  int32_t r = span.colour[0], g = span.colour[1], b = span.colour[2], a = span.colour[3];
  for (uint32_t i = 0; i < span.count; ++i) {
    colour[i] = Shade<Format>(r, g, b, a);
    r += dr;
    g += dg;
    b += db;
    a += da;
  }
}

// Depth words are 16 bits for formats of up to 16 bits, else 32. The loop has no
// branches and keeps everything it reads in locals, so that the compiler can run
// it over several pixels at once.
template <class Format, class DepthWord>
void WriteWithDepth(const SpanTarget& target, const Span& span) {
  using Pixel = typename Format::Pixel;
  Pixel* __restrict colour = ColourRow<Format>(target, span);
  DepthWord* __restrict depth =
      reinterpret_cast<DepthWord*>(target.depth + size_t(span.y) * target.depthPitch) + span.x;
  // All ones for the outcomes that pass, nothing for the others.
  const uint32_t nearer = 0u - (target.depthPasses & 1), equal = 0u - (target.depthPasses >> 1 & 1),
                 farther = 0u - (target.depthPasses >> 2 & 1);
  const uint32_t writes = target.depthWrite ? ~0u : 0u;
  const uint32_t shift = target.depthShift;
  const uint32_t dz = span.depthStep, count = span.count;
  const int32_t dr = span.colourStep[0], dg = span.colourStep[1], db = span.colourStep[2],
                da = span.colourStep[3];
  uint32_t z = span.depth;
  int32_t r = span.colour[0], g = span.colour[1], b = span.colour[2], a = span.colour[3];
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t incoming = z >> shift, stored = depth[i];
    const uint32_t passes = incoming < stored ? nearer : incoming == stored ? equal : farther;
    const uint32_t kept = passes & writes;
    depth[i] = DepthWord((incoming & kept) | (stored & ~kept));
    const Pixel shaded = Shade<Format>(r, g, b, a);
    colour[i] = passes ? shaded : colour[i];
    z += dz;
    r += dr;
    g += dg;
    b += db;
    a += da;
  }
}

}  // namespace

SpanWriter ChooseSpanWriter(D3DFORMAT colourFormat, D3DFORMAT depthFormat) {
  const uint32_t depthBytes = BytesPerPixel(depthFormat);
  SpanWriter writer = nullptr;
  VisitColourFormat(colourFormat, [&](auto format) {
    using Format = decltype(format);
    writer = depthFormat == D3DFMT_UNKNOWN ? WriteWithoutDepth<Format>
             : depthBytes == 2             ? WriteWithDepth<Format, uint16_t>
                                           : WriteWithDepth<Format, uint32_t>;
  });
  return writer;
}

}  // namespace soft3d
