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

template <class Format>
typename Format::Pixel Shade(const int32_t colour[4]) {
  return Format::Pack(uint32_t(colour[0]) >> 16, uint32_t(colour[1]) >> 16,
                      uint32_t(colour[2]) >> 16, uint32_t(colour[3]) >> 16);
}

template <class Format>
void WriteWithoutDepth(const SpanTarget& target, const Span& span) {
  auto* colour = ColourRow<Format>(target, span);
  int32_t value[4] = {span.colour[0], span.colour[1], span.colour[2], span.colour[3]};
  for (uint32_t i = 0; i < span.count; ++i) {
    colour[i] = Shade<Format>(value);
    for (int c = 0; c < 4; ++c) value[c] += span.colourStep[c];
  }
}

// Depth values live in 16-bit words for formats of up to 16 bits, else in 32-bit ones.
template <class Format, class DepthWord>
void WriteWithDepth(const SpanTarget& target, const Span& span) {
  auto* colour = ColourRow<Format>(target, span);
  auto* depth = reinterpret_cast<DepthWord*>(target.depth + size_t(span.y) * target.depthPitch) +
                span.x;
  const bool nearer = target.depthPasses & 1, equal = target.depthPasses & 2,
             farther = target.depthPasses & 4;
  uint32_t z = span.depth;
  int32_t value[4] = {span.colour[0], span.colour[1], span.colour[2], span.colour[3]};
  for (uint32_t i = 0; i < span.count; ++i) {
    const uint32_t incoming = z >> target.depthShift, stored = depth[i];
    const bool passes = incoming < stored ? nearer : incoming == stored ? equal : farther;
    if (passes) {
      if (target.depthWrite) depth[i] = DepthWord(incoming);
      colour[i] = Shade<Format>(value);
    }
    z += span.depthStep;
    for (int c = 0; c < 4; ++c) value[c] += span.colourStep[c];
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
