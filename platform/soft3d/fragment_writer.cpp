#include "platform/soft3d/fragment_writer.h"

#include <cassert>
#include <type_traits>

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
  // PixelBuffer::Ready does the same for any format; this one knows the word,
  // which every edge pixel's write pays for.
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
        samples(target.colour->Samples()),
        all((1u << samples) - 1),
        shares(target.colour->SharesSamples()),
        notes(target.depth && target.depth->TakesNotes()) {}
  DepthRule rule;
  uint32_t samples, all;
  bool shares, notes;
};

// The covered samples that pass the depth test, whose depth is written where the
// rules write it.
template <class DepthWord>
uint32_t TestDepth(PixelBuffer& depth, const Batch& batch, const Fragment& fragment) {
  const DepthRule& rule = batch.rule;
  const uint32_t x = fragment.x, y = fragment.y, covered = fragment.covered;
  PixelBuffer::Tile& tile = depth.Record(y, x / kTileWidth);
  const TileMask bit = TileMask(1) << (x % kTileWidth);
  const PixelSamples<DepthWord> pixel(depth, y, x);
  const auto incoming = [&](uint32_t s) { return rule.Incoming(fragment.depth[s]); };
  uint32_t passes = 0;
  if (tile.apart & bit) {
    ForEachSample(covered, [&](uint32_t s) {
      passes |= (rule.Passes(incoming(s), uint32_t(pixel[s])) & 1) << s;
    });
  } else {
    // The pixel holds the clear or the tile's note in every sample.
    const uint32_t held = depth.HeldTogether(tile, y, x, bit);
    const uint32_t one = incoming(uint32_t(__builtin_ctz(covered)));
    uint32_t differ = 0;
    ForEachSample(covered, [&](uint32_t s) {
      differ |= incoming(s) ^ one;
      passes |= (rule.Passes(incoming(s), held) & 1) << s;
    });
    if (!passes || !rule.Writes()) return passes;
    // Samples that all take one depth may leave it to the tile's note: flat drawing
    // covers whole tiles so.
    if (!differ && (tile.written & bit) && one == tile.noted) return passes;
    if (!differ && !(tile.written & bit) && passes == batch.all && batch.notes &&
        (!(tile.written & ~tile.apart) || tile.noted == one)) {
      tile.written |= bit;
      tile.noted = one;
      return passes;
    }
    pixel.SetAll(batch.samples, held);
    tile.written |= bit;
    tile.apart |= bit;
  }
  if (rule.Writes()) ForEachSample(passes, [&](uint32_t s) { pixel[s] = DepthWord(incoming(s)); });
  return passes;
}

// Stores the colour in the samples that passed, and tells the tile when memory took
// another value.
template <class Format>
void Store(PixelBuffer& colour, const Batch& batch, const Fragment& fragment, uint32_t passes) {
  using Pixel = typename Format::Pixel;
  const uint32_t x = fragment.x, y = fragment.y;
  const uint32_t* c = fragment.values + kColourValues;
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
    if (!(tile.apart & bit)) {
      pixel.SetAll(batch.samples, colour.HeldTogether(tile, y, x, bit));
      tile.written |= bit;
      tile.apart |= bit;
    }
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
