// Rasterization by Direct3D's rules: pixel centres at integer coordinates; a
// triangle covers the pixels whose centres lie inside it, with the top-left
// convention for centres on its edges; a point covers what a one-pixel square around
// it covers by the same rule; a line is one pixel wide and takes one pixel at each
// step along its major axis, the last one only when asked. Positions are snapped to
// 1/256 of a pixel first, so coverage is decided exactly. With several samples a
// pixel, coverage and depth are decided at each sample's position, and a
// triangle's colour once a pixel, at its centre, as multisampling hardware does:
// a pixel that a triangle covers whole takes the colour it takes with one sample.
// Lines and points cover a sample as they would cover a pixel centre there, and a
// pixel's covered samples take the colour at the first of them. Pixels that a
// triangle covers whole are written as runs (spans); the other pixels of a
// multisampled primitive go as fragments (fragment_writer.h).
#pragma once

#include <cassert>

#include "platform/d3d8.h"
#include "platform/soft3d/fragment_writer.h"
#include "platform/soft3d/multisample.h"
#include "platform/soft3d/pixel_buffer.h"
#include "platform/soft3d/span_writer.h"

namespace soft3d {

// A vertex on the render target: x and y in pixels, z the depth from 0 to 1, and
// the colour's red, green, blue and alpha from 0 to 255.
struct ScreenVertex {
  float x, y, z;
  float colour[4];
};

struct RasterSettings {
  bool depthTest = false;  // needs a depth buffer
  D3DCMPFUNC depthFunction = D3DCMP_LESSEQUAL;
  bool depthWrite = true;
  bool antialias = true;  // false: every sample is taken at the pixel centre
  DWORD sampleMask = 0xffffffff;
};

class CentreRows;
template <uint32_t kMostGroups>
class SampleCoverage;

class Rasterizer {
 public:
  // Draws into `colour` and, when given, tests and writes `depth`, which has the
  // same size and samples.
  Rasterizer(RenderTarget& colour, DepthBuffer* depth, const RasterSettings& settings);

  void Triangle(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c);
  void Line(const ScreenVertex& from, const ScreenVertex& to, bool lastPixel);
  void Point(const ScreenVertex& point);

  static constexpr int kValues = kPixelValues;
  struct Position {
    int64_t x, y;  // in subpixels
  };
  // Values that vary linearly over the render target, in the span writer's fixed
  // point: at + perX * x + perY * y at the sample of pixel (x, y).
  struct Gradients {
    double at[kValues], perX[kValues], perY[kValues];
    bool stayInRange;  // no pixel's values can leave their range: nothing to clamp
    // Every depth a pixel or sample inside takes lies between these (as a span holds
    // depth).
    uint32_t nearestDepth, farthestDepth;
  };
  // Gives the span its values from `first`, clamped into their range, and when the
  // steps would carry its last pixel out of it, steps that end at the range's edge,
  // kept in *ending.
  static void ClampSpan(Span& span, const double* first, SpanSteps* ending);

 private:
  class Plotter;
  class Fragments;
  class SharedRuns;

  SampleOffset Offset(uint32_t sample) const { return offsets_[sample]; }
  // Runs drawSample(sample, offset) for each sample the mask lets through.
  template <class DrawSample>
  void ForEachSample(DrawSample&& drawSample) {
    const uint32_t samples = colour_.Samples();
    for (uint32_t sample = 0; sample < samples; ++sample) {
      if (sampleMask_ >> sample & 1) drawSample(sample, Offset(sample));
    }
  }
  void FillTriangle(const Position* corners, const Gradients& gradients);
  // The same with several samples a pixel.
  void FillSampledTriangle(const Position* corners, const Gradients& gradients);
  // Its rows, with up to kMostGroups groups of four lanes for the samples.
  template <uint32_t kMostGroups>
  void FillSampledRows(const Position* corners, const Gradients& gradients);
  // Takes pixels first to last of row y, all of whose samples are inside, to
  // `runs`, which write them with one colour each, the centre's (its row `centre`),
  // in the plane alone, when every sample passes the depth test there at one depth
  // over the cleared depth: false, with nothing taken, when not. `levelRaw`, when
  // given, is the one depth of every sample, known to pass.
  template <class Coverage>
  bool FillShared(uint32_t y, int64_t first, int64_t last, const CentreRows& centre,
                  const Coverage& coverage, const uint32_t* levelRaw, SharedRuns& runs);
  // Where a row's pixels on a triangle's edges lie: left or right of the pixels it
  // shares, which every sample's row covers, or anywhere when it shares none.
  enum class Side { kLeft, kRight, kAnywhere };
  // Pixels first to last of row y, on a triangle's edges, as fragments.
  template <class Coverage>
  void FillEdge(int64_t y, int64_t first, int64_t last, Side side, const Coverage& coverage,
                const CentreRows& centre, const Gradients& gradients, Fragments& fragments);
  // A line with several samples a pixel, from `start` with values a to `end` with
  // values b (ToFixed's).
  void SampledLine(Position start, Position end, const double* a, const double* b,
                   bool lastPixel);
  // The pixels a one-pixel square around `at` covers, sample by sample, as fragments
  // with `values`: a multisampled point, or a line's dot.
  void SampledDot(Position at, const uint32_t* values);
  // The vertex's values in the span writer's fixed point.
  void ToFixed(const ScreenVertex& vertex, double* values) const;
  // Writes pixels x to x + count - 1 of row y, `first` at the first and `steps` more
  // at each next, kept within the values' range unless they are known to stay in it.
  void Emit(int64_t x, int64_t y, uint32_t count, const double* first, const SpanSteps& steps,
            bool staysInRange);
  // Emit's rare end, out of line so that the common one stays small enough to be
  // inlined: the span's values, from `first`, clamped into their range.
  void EmitClamped(Span& span, const double* first);
  // What a writer may leave out over the pixels it was given.
  enum class Claimed {
    // Nothing: they hold values of their own, now in memory.
    Stored,
    // Reading: they hold the clear's values in every buffer drawn to.
    OverCleared,
    // Reading and storing depth: over cleared, and all of them take one depth that
    // passes there, which the depth buffer notes instead.
    DepthNoted,
  };
  // Readies pixels (a run of row y) for a writer that writes all of them; `depth`,
  // when given, is the one depth they all take.
  Claimed Claim(uint32_t y, const PixelBuffer::Run& pixels, const uint32_t* depth);
  // The same for a pixel alone, whose colour and depth are readied each apart: a
  // line meets colours of other primitives far more often than depths.
  void ClaimPixel(Plot& plot);
  // PassesOverClearedDepth, remembered for the last depth asked: flat drawing asks
  // about one depth over and over.
  bool PassesOverCleared(uint32_t z, uint32_t* depth) {
    if (z != overCleared_.z) {
      overCleared_.z = z;
      overCleared_.passes = PassesOverClearedDepth(target_, z, &overCleared_.depth);
    }
    *depth = overCleared_.depth;
    return overCleared_.passes;
  }
  void Write(const Span& span);
  bool OnTarget(int64_t x, int64_t y) const {
    return x >= 0 && y >= 0 && x < int64_t(colour_.Width()) && y < int64_t(colour_.Height());
  }
  // Pixels one by one with one sample a pixel, each on the target with values
  // already in range, written in batches; the last when the plotter goes.
  class Plotter {
   public:
    explicit Plotter(Rasterizer& rasterizer) : rasterizer_(rasterizer) {}
    ~Plotter() { Flush(); }
    Plotter(const Plotter&) = delete;
    Plotter& operator=(const Plotter&) = delete;
    void Add(int64_t x, int64_t y, const uint32_t* values) {
      assert(rasterizer_.OnTarget(x, y));
      soft3d::Plot& plot = plots_[count_++];
      plot.x = uint32_t(x);
      plot.y = uint32_t(y);
      const SpanTarget& target = rasterizer_.target_;
      plot.colour = target.colour + size_t(y) * target.colourPitch + size_t(x) * target.colourBytes;
      plot.depth = target.depth ? target.depth + size_t(y) * target.depthPitch +
                                      size_t(x) * target.depthBytes
                                : nullptr;
      for (int c = 0; c < kValues; ++c) plot.values[c] = values[c];
      rasterizer_.ClaimPixel(plot);
      if (count_ == kBatch) Flush();
    }

   private:
    static constexpr uint32_t kBatch = 64;
    void Flush();
    Rasterizer& rasterizer_;
    soft3d::Plot plots_[kBatch];
    uint32_t count_ = 0;
  };
  // Fragments of multisampled primitives, written in batches; the last when the
  // batch goes.
  class Fragments {
   public:
    explicit Fragments(Rasterizer& rasterizer) : rasterizer_(rasterizer) {}
    ~Fragments() { Flush(); }
    Fragments(const Fragments&) = delete;
    Fragments& operator=(const Fragments&) = delete;
    // A new fragment of pixel (x, y), on the target, for the caller to fill in.
    Fragment& Add(int64_t x, int64_t y) {
      if (next_ == fragments_ + kBatch) Flush();
      return AddInRoom(x, y);
    }
    // How many fragments the batch takes before it must be written, and the same
    // as Add where the caller knows there is room: nothing is written, so that a
    // loop of these calls nothing and may keep what it walks in registers.
    uint32_t Room() const { return uint32_t(fragments_ + kBatch - next_); }
    Fragment& AddInRoom(int64_t x, int64_t y) {
      assert(rasterizer_.OnTarget(x, y) && next_ != fragments_ + kBatch);
      Fragment& fragment = *next_++;
      fragment.x = uint32_t(x);
      fragment.y = uint32_t(y);
      return fragment;
    }
    // Writes the fragments added so far.
    void Flush() {
      rasterizer_.writeFragments_(rasterizer_.fragmentTarget_, depths_, fragments_,
                                  uint32_t(next_ - fragments_));
      next_ = fragments_;
    }
    // The depths the fragments' covered samples lie between, when known.
    void DepthsBetween(uint32_t nearest, uint32_t farthest) {
      depths_ = FragmentDepths{nearest, farthest};
    }

   private:
    // Most of a line's fragments in one batch, so that the writer's setup counts
    // once for them, in twelve kilobytes of the stack.
    static constexpr uint32_t kBatch = 128;
    Rasterizer& rasterizer_;
    FragmentDepths depths_;
    Fragment fragments_[kBatch];
    // The next to fill in: a pointer, which the words stored in a fragment cannot
    // be, so that it need not be read again after them.
    Fragment* next_ = fragments_;
  };

  PixelBuffer& colour_;
  PixelBuffer* depth_;
  SpanWriters writers_;
  SpanTarget target_;
  FragmentWriter writeFragments_;
  FragmentTarget fragmentTarget_;
  DWORD sampleMask_;
  // Each sample's, worked out once for the primitives of a draw.
  SampleOffset offsets_[PixelBuffer::kMostSamples] = {};
  struct {
    uint32_t z, depth;
    bool passes;
  } overCleared_{};
  double depthScale_ = 0;
  double depthHalf_ = 0;
};

// Inline, and forced to be: every row and every plotted pixel comes through here,
// and left to itself the compiler calls it once the writers' calls beside it grow.
__attribute__((always_inline)) inline Rasterizer::Claimed Rasterizer::Claim(
    uint32_t y, const PixelBuffer::Run& pixels, const uint32_t* depth) {
  PixelBuffer::TileRow colourTiles = colour_.Tiles(y);
  if (!depth_) {
    if (!colourTiles.AllCleared(pixels)) {
      colourTiles.Ready(pixels);
      return Claimed::Stored;
    }
    colourTiles.Take(pixels);
    return Claimed::OverCleared;
  }
  PixelBuffer::TileRow depthTiles = depth_->Tiles(y);
  if (!colourTiles.AllCleared(pixels) || !depthTiles.AllCleared(pixels)) {
    colourTiles.Ready(pixels);
    depthTiles.Ready(pixels);
    return Claimed::Stored;
  }
  colourTiles.Take(pixels);
  uint32_t raw;
  if (depth && PassesOverCleared(*depth, &raw) && depthTiles.TakeAs(pixels, raw)) {
    return Claimed::DepthNoted;
  }
  depthTiles.Take(pixels);
  return Claimed::OverCleared;
}

__attribute__((always_inline)) inline void Rasterizer::ClaimPixel(Plot& plot) {
  const PixelBuffer::Run pixel(plot.x);
  PixelBuffer::TileRow colourTiles = colour_.Tiles(plot.y);
  plot.colourCleared = colourTiles.AllCleared(pixel);
  plot.depthCleared = plot.depthNoted = false;
  // A written colour lies in memory: with one sample there is nothing else to ready.
  colourTiles.Take(pixel);
  if (!depth_) return;
  PixelBuffer::TileRow depthTiles = depth_->Tiles(plot.y);
  plot.depthCleared = depthTiles.AllCleared(pixel);
  if (!plot.depthCleared) {
    depthTiles.Ready(pixel);
    return;
  }
  uint32_t raw;
  plot.depthNoted =
      PassesOverCleared(plot.values[kDepthValue], &raw) && depthTiles.TakeAs(pixel, raw);
  if (!plot.depthNoted) depthTiles.Take(pixel);
}

inline void Rasterizer::Write(const Span& span) {
  assert(span.count > 0 && span.x + span.count <= colour_.Width() && span.y < colour_.Height());
  // A span of one depth may leave it to the depth buffer's note.
  const uint32_t* depth = span.steps->Step(0) == 0 ? &span.first[0] : nullptr;
  const PixelBuffer::Run run(span.x, span.x + span.count);
  bool changed = false;
  switch (Claim(span.y, run, depth)) {
    case Claimed::Stored:
      changed = writers_.overStored(target_, span);
      break;
    case Claimed::OverCleared:
      changed = writers_.overCleared(target_, span);
      break;
    case Claimed::DepthNoted:
      changed = writers_.colourOverCleared(target_, span);
      break;
  }
  if (changed) colour_.Tiles(span.y).NoteChanged(run);
}

}  // namespace soft3d
