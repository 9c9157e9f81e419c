#include "platform/soft3d/rasterizer.h"

#include <algorithm>
#include <cmath>

#include "platform/soft3d/formats.h"

namespace soft3d {

Rasterizer::Rasterizer(RenderTarget& colour, DepthBuffer* depth, const RasterSettings& settings)
    : colour_(colour),
      depth_(settings.depthTest ? depth : nullptr),
      writers_(ChooseSpanWriters(colour.Format(), depth_ ? depth_->Format() : D3DFMT_UNKNOWN)),
      writeFragments_(
          ChooseFragmentWriter(colour.Format(), depth_ ? depth_->Format() : D3DFMT_UNKNOWN)),
      fragmentTarget_{&colour, depth_, &target_},
      sampleMask_(colour.Samples() > 1 ? settings.sampleMask : 1) {
  // Without antialiasing every sample lies at the centre.
  if (settings.antialias) {
    for (uint32_t s = 0; s < colour.Samples(); ++s) {
      offsets_[s] = SamplePosition(colour.Samples(), s);
    }
  }
  // Spans and plotted pixels are written in sample 0's plane.
  target_.colour = colour.Row(0);
  target_.colourPitch = colour.Pitch();
  target_.colourBytes = BytesPerPixel(colour.Format());
  target_.clearedColour = colour.ClearValue();
  if (depth_) {
    const uint32_t bits = DepthBits(depth_->Format());
    // With several samples spans write colour alone, and depth has no plane.
    target_.depth = depth_->Samples() == 1 ? depth_->Row(0) : nullptr;
    target_.depthPitch = depth_->Pitch();
    target_.depthBytes = BytesPerPixel(depth_->Format());
    target_.depthShift = 32 - bits;
    // D3DCMP_NEVER is 1, so the function less one holds the passing outcomes as bits.
    target_.depthPasses = uint32_t(settings.depthFunction) - 1;
    target_.depthWrite = settings.depthWrite;
    target_.clearedDepth = depth_->ClearValue();
    // Level 2^bits - 1 is the largest fraction, and half a level rounds.
    depthScale_ = std::ldexp(1.0, 32) - std::ldexp(1.0, 32 - int(bits));
    depthHalf_ = std::ldexp(1.0, 31 - int(bits));
    overCleared_.passes = PassesOverClearedDepth(target_, overCleared_.z, &overCleared_.depth);
  }
}

void Rasterizer::ToFixed(const ScreenVertex& vertex, double* values) const {
  values[0] = std::clamp(double(vertex.z), 0.0, 1.0) * depthScale_ + depthHalf_;
  for (int c = 0; c < 4; ++c) values[1 + c] = double(vertex.colour[c]) * 65536 + 32768;
}

}  // namespace soft3d
