#include "platform/soft3d/fragment_writer.h"

#include <cassert>
#include <type_traits>

#include "platform/soft3d/formats.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

constexpr uint32_t kTileWidth = PixelBuffer::kTileWidth;
using TileMask = PixelBuffer::TileMask;

// A pixel's samples go four at a time in lanes: group g holds samples 4g to 4g + 3,
// and a pixel of fewer samples leaves the last group's other lanes out.
constexpr uint32_t kGroupSamples = kLaneCount;
constexpr uint32_t kMostGroups = PixelBuffer::kMostSamples / kGroupSamples;

// What the writer reads once for a batch. kGroups, where not 0, is the number of
// groups a pixel's samples take, known when the writer is compiled: pixels of at
// most four samples, the commonest, go through the writer without a loop.
template <uint32_t kGroups>
struct Batch {
  explicit Batch(const FragmentTarget& target)
      : rule(*target.rules),
        samples(target.colour->Samples()),
        all((1u << samples) - 1),
        groups(kGroups ? kGroups : (samples + kGroupSamples - 1) / kGroupSamples),
        shares(target.colour->SharesSamples()),
        notes(target.depth && target.depth->TakesNotes()) {
    assert(samples > 1 && groups == (samples + kGroupSamples - 1) / kGroupSamples);
  }
  uint32_t Groups() const { return kGroups ? kGroups : groups; }
  // The samples of group g.
  uint32_t InGroup(uint32_t group) const {
    return group + 1 < Groups() ? kGroupSamples : samples - group * kGroupSamples;
  }
  DepthRule rule;
  uint32_t samples, all, groups;
  bool shares, notes;
};

// The bits of group g's samples among a pixel's `samples`, and their lanes.
uint32_t GroupBits(uint32_t samples, uint32_t group) {
  return samples >> (group * kGroupSamples) & 0xf;
}
Lanes GroupLanes(uint32_t samples, uint32_t group) {
  return BitLanes(GroupBits(samples, group));
}

// The first `count` (one to four) of such words as lanes, and back into those words
// alone: the last group of a pixel touches none of the next pixel's samples.
template <class Pixel>
Lanes LoadSamples(const Pixel* words, uint32_t count) {
  if constexpr (sizeof(Pixel) != 3) {
    if (count == kLaneCount) return LoadLanes(words);
    return LoadLanes(words, count);
  } else {
    // Three-byte pixels one at a time.
    Lanes lanes{};
    for (uint32_t i = 0; i < count; ++i) lanes[i] = RawOf(words[i]);
    return lanes;
  }
}
template <class Pixel>
void StoreSamples(Pixel* words, Lanes lanes, uint32_t count) {
  if constexpr (sizeof(Pixel) != 3) {
    if (count == kLaneCount) return StoreLanes(words, lanes);
    StoreLanes(words, lanes, count);
  } else {
    for (uint32_t i = 0; i < count; ++i) words[i] = FromRaw<Pixel>(lanes[i]);
  }
}

// One pixel's samples in memory, a group at a time as raw values: sample 0 in the
// buffer's plane, the others apart.
template <class Pixel, class Batch>
class PixelSamples {
 public:
  PixelSamples(const PixelBuffer& buffer, const Batch& batch, uint32_t y, uint32_t x)
      : batch_(batch),
        first_(reinterpret_cast<Pixel*>(buffer.Row(y)) + x),
        others_(reinterpret_cast<Pixel*>(buffer.OtherSamples(y, x))) {}
  uint32_t First() const { return RawOf(*first_); }
  void SetFirst(uint32_t raw) const { *first_ = FromRaw<Pixel>(raw); }
  Lanes Load(uint32_t group) const {
    const uint32_t count = batch_.InGroup(group);
    if (group > 0) return LoadSamples(others_ + group * kGroupSamples - 1, count);
    // Sample 0 and the first others: a shuffle moves them up a lane.
    const Lanes others = LoadSamples(others_, count - 1);
    Lanes lanes = __builtin_shufflevector(others, others, 0, 0, 1, 2);
    lanes[0] = First();
    return lanes;
  }
  void Store(uint32_t group, Lanes raw) const {
    const uint32_t count = batch_.InGroup(group);
    if (group > 0) return StoreSamples(others_ + group * kGroupSamples - 1, raw, count);
    SetFirst(raw[0]);
    StoreSamples(others_, __builtin_shufflevector(raw, raw, 1, 2, 3, 3), count - 1);
  }

 private:
  const Batch& batch_;
  Pixel* first_;
  Pixel* others_;
};

// The samples of a fragment that pass, as bits and as the lanes of each group.
struct Passing {
  uint32_t bits = 0;
  Lanes lanes[kMostGroups];
  // Group g's lanes, as bits.
  uint32_t Bits(uint32_t group) const { return GroupBits(bits, group); }
};

// The covered samples as passing: for a fragment with no depth test.
template <class Batch>
void AllCovered(const Batch& batch, const Fragment& fragment, Passing& covered) {
  covered.bits = fragment.covered;
  for (uint32_t g = 0; g < batch.Groups(); ++g) covered.lanes[g] = GroupLanes(covered.bits, g);
}

// The covered samples that pass the depth test, whose depth is written where the
// rules write it.
template <class DepthWord, class Batch>
__attribute__((always_inline)) inline void TestDepth(PixelBuffer& depth, const Batch& batch,
                                                     const Fragment& fragment, uint32_t x,
                                                     uint32_t y, Passing& passes) {
  const DepthRule& rule = batch.rule;
  const uint32_t covered = fragment.covered;
  PixelBuffer::Tile& tile = depth.Record(y, x / kTileWidth);
  const TileMask bit = TileMask(1) << (x % kTileWidth);
  const PixelSamples<DepthWord, Batch> pixel(depth, batch, y, x);
  Lanes incoming[kMostGroups];
  for (uint32_t g = 0; g < batch.Groups(); ++g) {
    incoming[g] = rule.Incoming(LoadLanes(fragment.depth + g * kGroupSamples));
  }
  passes.bits = 0;
  if (tile.apart & bit) {
    for (uint32_t g = 0; g < batch.Groups(); ++g) {
      passes.lanes[g] = Lanes{};
      if (!GroupBits(covered, g)) continue;
      const Lanes stored = pixel.Load(g);
      const Lanes pass = rule.Passes(incoming[g], stored) & GroupLanes(covered, g);
      const uint32_t bits = LaneBits(pass);
      if (bits && rule.Writes()) pixel.Store(g, Select(pass, incoming[g], stored));
      passes.lanes[g] = pass;
      passes.bits |= bits << (g * kGroupSamples);
    }
    return;
  }
  // The pixel holds the clear or the tile's note in every sample.
  const Lanes held = Lanes{} + depth.HeldTogether(tile, y, x, bit);
  const uint32_t one = rule.Incoming(fragment.depth[__builtin_ctz(covered)]);
  Lanes differ{};
  for (uint32_t g = 0; g < batch.Groups(); ++g) {
    const Lanes cover = GroupLanes(covered, g);
    differ |= (incoming[g] ^ one) & cover;
    passes.lanes[g] = rule.Passes(incoming[g], held) & cover;
    passes.bits |= LaneBits(passes.lanes[g]) << (g * kGroupSamples);
  }
  if (!passes.bits || !rule.Writes()) return;
  // Samples that all take one depth may leave it to the tile's note: flat drawing
  // covers whole tiles so.
  const bool oneDepth = !OrOfLanes(differ);
  if (oneDepth && (tile.written & bit) && one == tile.noted) return;
  if (oneDepth && !(tile.written & bit) && passes.bits == batch.all && batch.notes &&
      (!(tile.written & ~tile.apart) || tile.noted == one)) {
    tile.written |= bit;
    tile.noted = one;
    return;
  }
  for (uint32_t g = 0; g < batch.Groups(); ++g) {
    pixel.Store(g, Select(passes.lanes[g], incoming[g], held));
  }
  tile.written |= bit;
  tile.apart |= bit;
}

// Stores the colour in the samples that passed, and tells the tile when memory took
// another value.
template <class Format, class Batch>
__attribute__((always_inline)) inline void Store(PixelBuffer& colour, const Batch& batch,
                                                 const Fragment& fragment, uint32_t x,
                                                 uint32_t y, const Passing& passes) {
  using Pixel = typename Format::Pixel;
  const uint32_t* c = fragment.values + kColourValues;
  const uint32_t raw = Format::Pack(c[0] >> 16, c[1] >> 16, c[2] >> 16, c[3] >> 16);
  PixelBuffer::Tile& tile = colour.Record(y, x / kTileWidth);
  const TileMask bit = TileMask(1) << (x % kTileWidth);
  const PixelSamples<Pixel, Batch> pixel(colour, batch, y, x);
  if (passes.bits == batch.all && batch.shares) {
    // The tile's bits tell the change from a pixel apart or cleared; memory the rest.
    if (pixel.First() != raw) tile.changed = true;
    pixel.SetFirst(raw);
    tile.written |= bit;
    tile.apart &= ~bit;
    return;
  }
  // Each passing sample takes the colour; the others keep what they hold, apart in
  // memory or one value for all.
  const bool apart = tile.apart & bit;
  const Lanes held = Lanes{} + (apart ? 0 : colour.HeldTogether(tile, y, x, bit));
  Lanes differs{};
  for (uint32_t g = 0; g < batch.Groups(); ++g) {
    if (apart && !passes.Bits(g)) continue;
    const Lanes before = apart ? pixel.Load(g) : held;
    differs |= (before ^ raw) & passes.lanes[g];
    pixel.Store(g, Select(passes.lanes[g], Lanes{} + raw, before));
  }
  tile.written |= bit;
  tile.apart |= bit;
  if (OrOfLanes(differs)) tile.changed = true;
}

template <class Format, class DepthWord, uint32_t kGroups>
void WriteFragments(const FragmentTarget& target, const Fragment* fragments, uint32_t count) {
  const Batch<kGroups> batch(target);
  for (const Fragment* fragment = fragments; fragment != fragments + count; ++fragment) {
    // Read before any store, which the compiler could not tell from the fragment.
    const uint32_t x = fragment->x, y = fragment->y;
    Passing passes;
    if constexpr (std::is_void_v<DepthWord>) {
      AllCovered(batch, *fragment, passes);
    } else {
      TestDepth<DepthWord>(*target.depth, batch, *fragment, x, y, passes);
    }
    if (passes.bits) Store<Format>(*target.colour, batch, *fragment, x, y, passes);
  }
}

template <class Format, class DepthWord>
void WriteFragments(const FragmentTarget& target, const Fragment* fragments, uint32_t count) {
  if (target.colour->Samples() <= kGroupSamples) {
    WriteFragments<Format, DepthWord, 1>(target, fragments, count);
  } else {
    WriteFragments<Format, DepthWord, 0>(target, fragments, count);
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
