#include "platform/soft3d/fragment_writer.h"

#include <cassert>
#include <cstring>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

constexpr uint32_t kTileWidth = PixelBuffer::kTileWidth;
using TileMask = PixelBuffer::TileMask;

// Bits of `samples`, lowest first.
template <class Visit>
void ForEachSample(uint32_t samples, Visit&& visit) {
  for (; samples; samples &= samples - 1) visit(uint32_t(__builtin_ctz(samples)));
}

// One pixel's samples in memory: sample 0 in the buffer's plane, the others apart.
template <class Word>
class PixelSamples {
 public:
  PixelSamples(const PixelBuffer& buffer, uint32_t y, uint32_t x)
      : first_(reinterpret_cast<Word*>(buffer.Row(y)) + x),
        others_(reinterpret_cast<Word*>(buffer.OtherSamples(y, x))) {}
  Word& operator[](uint32_t sample) const { return sample == 0 ? *first_ : others_[sample - 1]; }
  void SetAll(uint32_t samples, uint32_t raw) const {
    *first_ = FromRaw<Word>(raw);
    for (uint32_t s = 1; s < samples; ++s) others_[s - 1] = FromRaw<Word>(raw);
  }

 private:
  Word* first_;
  Word* others_;
};

// What the writer reads once for a batch.
struct Batch {
  explicit Batch(const FragmentTarget& target)
      : rule(*target.rules),
        rules(*target.rules),
        samples(target.colour->Samples()),
        all((1u << samples) - 1),
        shares(target.colour->SharesSamples()),
        notes(target.depth && target.depth->TakesNotes()) {}
  DepthRule rule;
  const SpanTarget& rules;
  uint32_t samples, all;
  bool shares, notes;
};

// Makes pixel x (`bit` of its tile) hold all its samples in memory, as ReadyPixel
// does, for a writer of some of them.
template <class Word>
void Spread(const PixelBuffer& buffer, PixelBuffer::Tile& tile, uint32_t y, uint32_t x,
            TileMask bit, const PixelSamples<Word>& pixel, uint32_t samples) {
  if (tile.apart & bit) return;
  pixel.SetAll(samples, buffer.HeldTogether(tile, y, x, bit));
  tile.written |= bit;
  tile.apart |= bit;
}

// The covered samples that pass the depth test, whose depth is written where the
// rules write it.
template <class DepthWord>
uint32_t TestDepth(PixelBuffer& depth, const Batch& batch, const Fragment& fragment) {
  const DepthRule& rule = batch.rule;
  const uint32_t x = fragment.x, y = fragment.y;
  PixelBuffer::Tile& tile = depth.Record(y, x / kTileWidth);
  const TileMask bit = TileMask(1) << (x % kTileWidth);
  const PixelSamples<DepthWord> pixel(depth, y, x);
  // A pixel holds the clear, the tile's noted depth, or its own depths in memory.
  const bool inMemory = tile.apart & bit;
  const uint32_t held = tile.written & bit ? tile.noted : batch.rules.clearedDepth;
  uint32_t incoming[PixelBuffer::kMostSamples];
  uint32_t passes = 0, differ = 0;
  const uint32_t one = rule.Incoming(fragment.depth[__builtin_ctz(fragment.covered)]);
  ForEachSample(fragment.covered, [&](uint32_t s) {
    incoming[s] = rule.Incoming(fragment.depth[s]);
    differ |= incoming[s] ^ one;
    const uint32_t stored = inMemory ? uint32_t(pixel[s]) : held;
    passes |= (rule.Passes(incoming[s], stored) & 1) << s;
  });
  if (!passes || !rule.Writes()) return passes;
  if (!inMemory && !differ) {
    // Samples that all take one depth may leave it to the tile's note: flat drawing
    // covers whole tiles so.
    if ((tile.written & bit) && one == tile.noted) return passes;
    if (!(tile.written & bit) && passes == batch.all && batch.notes &&
        (!(tile.written & ~tile.apart) || tile.noted == one)) {
      tile.written |= bit;
      tile.noted = one;
      return passes;
    }
  }
  Spread(depth, tile, y, x, bit, pixel, batch.samples);
  ForEachSample(passes, [&](uint32_t s) { pixel[s] = DepthWord(incoming[s]); });
  return passes;
}

// Stores the colour in the samples that passed, and tells the tile when memory took
// another value.
template <class Format>
void Store(PixelBuffer& colour, const Batch& batch, const Fragment& fragment, uint32_t passes) {
  using Pixel = typename Format::Pixel;
  const uint32_t x = fragment.x, y = fragment.y;
  const uint32_t* c = fragment.colour;
  const uint32_t raw = Format::Pack(c[0] >> 16, c[1] >> 16, c[2] >> 16, c[3] >> 16);
  PixelBuffer::Tile& tile = colour.Record(y, x / kTileWidth);
  const TileMask bit = TileMask(1) << (x % kTileWidth);
  const PixelSamples<Pixel> pixel(colour, y, x);
  uint32_t differs = 0;
  const auto replace = [&](uint32_t s) {
    differs |= RawOf(pixel[s]) ^ raw;
    pixel[s] = FromRaw<Pixel>(raw);
  };
  if (passes == batch.all && batch.shares) {
    // The tile's bits tell the change from a pixel apart or cleared; memory the rest.
    replace(0);
    tile.written |= bit;
    tile.apart &= ~bit;
  } else {
    Spread(colour, tile, y, x, bit, pixel, batch.samples);
    ForEachSample(passes, replace);
  }
  if (differs) tile.changed = true;
}

template <class Format, class DepthWord>
void WriteFragments(const FragmentTarget& target, const Fragment* fragments, uint32_t count) {
  const Batch batch(target);
  for (const Fragment* fragment = fragments; fragment != fragments + count; ++fragment) {
    uint32_t passes = fragment->covered;
    if constexpr (!std::is_void_v<DepthWord>) {
      passes = TestDepth<DepthWord>(*target.depth, batch, *fragment);
    }
    if (passes) Store<Format>(*target.colour, batch, *fragment, passes);
  }
}

}  // namespace

FragmentWriter ChooseFragmentWriter(D3DFORMAT colourFormat, D3DFORMAT depthFormat) {
  FragmentWriter writer = nullptr;
  VisitColourFormat(colourFormat, [&](auto format) {
    using Format = decltype(format);
    if (depthFormat == D3DFMT_UNKNOWN) {
      writer = WriteFragments<Format, void>;
    } else if (BytesPerPixel(depthFormat) == 2) {
      writer = WriteFragments<Format, uint16_t>;
    } else {
      writer = WriteFragments<Format, uint32_t>;
    }
  });
  assert(writer);
  return writer;
}

}  // namespace soft3d
