#include "platform/soft3d/fragment_writer.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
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

// What the writer reads once for a batch. The number of groups a pixel's samples
// take is known when the writer is compiled, so that the loops over them unroll;
// and so is the number of samples where it is four, the most often asked (else
// 0), so that a pixel's block is found by a shift and its group stored whole with
// no question.
template <uint32_t kGroups, uint32_t kSamples>
struct Batch {
  static constexpr uint32_t groups = kGroups;
  Batch(const FragmentTarget& target, const FragmentDepths& depths)
      : rule(*target.rules),
        samples(target.colour->Samples()),
        all((1u << samples) - 1),
        allShare(target.colour->SharesSamples() ? all : 0),
        allNote(target.depth && target.depth->TakesNotes() ? all : 0),
        othersPassOverClear(target.depth && OthersPass(rule, target.depth->ClearValue())),
        mayMeetClear(target.depth && rule.Incoming(depths.nearest) <= target.depth->ClearValue() &&
                     target.depth->ClearValue() <= rule.Incoming(depths.farthest)),
        overClearedShort(othersPassOverClear && !mayMeetClear && rule.Writes() ? all : 0) {
    assert(samples > 1 && (samples + kGroupSamples - 1) / kGroupSamples == groups);
    assert(!kSamples || samples == kSamples);
    inLastGroup = FirstLanes(InGroup(groups - 1));
  }
  // The samples a pixel holds, and whether they fill their last group: constants
  // where the writer is compiled for the number.
  uint32_t Samples() const { return kSamples ? kSamples : samples; }
  bool LastGroupWhole() const { return Samples() % kGroupSamples == 0; }
  // The samples of group g.
  uint32_t InGroup(uint32_t group) const {
    return group + 1 < groups ? kGroupSamples : samples - group * kGroupSamples;
  }
  DepthRule rule;
  uint32_t samples, all;
  // The passing samples that may share one colour, and that may take the depth
  // tile's note: all of them, or none where the buffer does not.
  uint32_t allShare, allNote;
  // The lanes of the last group that hold samples.
  Lanes inLastGroup;
  // Whether every depth but the clear's own passes over a sample that holds the
  // clear: the depth test over a buffer cleared to the farthest, as it mostly meets
  // it, which a sample of the farthest depth alone could fail.
  bool othersPassOverClear;
  // Whether a covered sample's depth may be the clear's own.
  bool mayMeetClear;
  // Every sample where a fragment over cleared pixels may be written the short way
  // (the others pass, none of its depths is the clear's own, and depth is written),
  // else none: ANDed with a fragment's covered samples, none sends it the long way.
  // The questions are the batch's, so they are asked once for it rather than at
  // each fragment.
  uint32_t overClearedShort;

 private:
  // Whether the nearer and the farther depths pass over a stored one, where there
  // are such depths.
  static bool OthersPass(const DepthRule& rule, uint32_t stored) {
    const uint32_t farthest = rule.Incoming(~0u);
    return (stored == 0 || rule.Passes(0u, stored)) &&
           (stored >= farthest || rule.Passes(farthest, stored));
  }
};

// The bits of group g's samples among a pixel's `samples`; the bits of the group's
// lanes in their lanes; and the lanes of the group whose bits `samples` sets.
uint32_t GroupBits(uint32_t samples, uint32_t group) {
  return samples >> (group * kGroupSamples) & 0xf;
}
Lanes GroupLanes(uint32_t samples, uint32_t group) {
  return MaskEqual((Lanes{} + samples) & LaneBitsOf(group), LaneBitsOf(group));
}

// Where a fragment's pixel lies: the same in colour and depth, which have one shape.
struct Place {
  size_t pixel;   // among the buffer's, row after row
  size_t tile;    // its tile's Records::Index
  TileMask bit;   // the pixel's in its tile
};

// One pixel in memory: in the plane, or its samples apart in its block a group at a
// time, as raw values; and its tile's record.
//
// What every fragment goes through is inline, and forced to be, as the rasterizer's
// Claim is: left to itself the compiler calls it once the writers beside it grow.
template <class Pixel, class Batch>
class PixelSamples {
 public:
  PixelSamples(const Batch& batch, PixelBuffer::Tile& tile, TileMask bit, Pixel* inPlane,
               Pixel* block)
      : tile(tile), bit(bit), batch_(batch), inPlane_(inPlane), block_(block) {}
  PixelBuffer::Tile& tile;
  const TileMask bit;  // the pixel's in the tile
  // The pixel in the plane: the colour of all its samples while they agree.
  uint32_t InPlane() const { return RawOf(*inPlane_); }
  void SetInPlane(uint32_t raw) const { *inPlane_ = FromRaw<Pixel>(raw); }
  // Group g of the samples apart as four words of memory at once, whatever its
  // count: words 4 g to 4 g + 3 of the pixel's block. A last group that is not whole
  // reads words past the block, of the next or of the margin after all
  // (kBlockMargin), and its store writes them back as memory holds them: `raw`
  // must hold in those lanes what Load read there. Three-byte pixels go one at a
  // time, the group's count of them alone.
  __attribute__((always_inline)) Lanes Load(uint32_t group) const {
    const Pixel* const words = block_ + group * kGroupSamples;
    if constexpr (sizeof(Pixel) == 3) {
      Lanes lanes{};
      for (uint32_t i = 0; i < batch_.InGroup(group); ++i) lanes[i] = RawOf(words[i]);
      return lanes;
    } else {
      return LoadLanes(words);
    }
  }
  __attribute__((always_inline)) void Store(uint32_t group, Lanes raw) const {
    Pixel* const words = block_ + group * kGroupSamples;
    if constexpr (sizeof(Pixel) == 3) {
      for (uint32_t i = 0; i < batch_.InGroup(group); ++i) words[i] = FromRaw<Pixel>(raw[i]);
    } else {
      StoreLanes(words, raw);
    }
  }
  // Group g as `raw` whatever its lanes past the samples hold, over `before`, what
  // Load read: the lanes whose memory took another value.
  __attribute__((always_inline)) Lanes Replace(uint32_t group, Lanes before, Lanes raw) const {
    const Lanes change =
        group + 1 < batch_.groups ? before ^ raw : (before ^ raw) & batch_.inLastGroup;
    Store(group, before ^ change);
    return change;
  }
  // The same where the change is not asked: a whole group, mostly, is stored
  // without reading what it held.
  __attribute__((always_inline)) void Replace(uint32_t group, Lanes raw) const {
    if (group + 1 < batch_.groups || batch_.LastGroupWhole()) {
      Store(group, raw);
    } else {
      Replace(group, Load(group), raw);
    }
  }

 private:
  const Batch& batch_;
  Pixel* inPlane_;
  Pixel* block_;
};

// Where a buffer's pixels and records lie, read once for a batch.
template <class Pixel, class Batch>
class Pixels {
 public:
  Pixels(PixelBuffer& buffer, const Batch& batch)
      : batch_(batch),
        records_(buffer),
        // A multisampled depth buffer has none.
        plane_(buffer.Plane().HasMemory() ? reinterpret_cast<Pixel*>(buffer.Row(0)) : nullptr),
        blocks_(reinterpret_cast<Pixel*>(buffer.Block(0, 0))),
        width_(buffer.Width()),
        clear_(buffer.ClearValue()) {
    // The rows of the plane lie one after another, as the pixels' blocks do.
    assert(buffer.Pitch() == width_ * sizeof(Pixel));
    assert(buffer.BlockStride() == batch.samples * sizeof(Pixel));
  }
  __attribute__((always_inline)) Place PlaceOf(uint32_t x, uint32_t y) const {
    return Place{size_t(y) * width_ + x, records_.Index(y, x / kTileWidth),
                 TileMask(1) << (x % kTileWidth)};
  }
  __attribute__((always_inline)) PixelSamples<Pixel, Batch> At(const Place& place) const {
    return PixelSamples<Pixel, Batch>(batch_, records_.At(place.tile), place.bit,
                                      plane_ + place.pixel,
                                      blocks_ + place.pixel * batch_.Samples());
  }
  uint32_t ClearValue() const { return clear_; }
  // What all samples of the pixel hold while they do not lie apart: the clear, the
  // depth tile's note, or colour's one in the plane.
  template <bool kDepth>
  uint32_t HeldTogether(const PixelSamples<Pixel, Batch>& pixel) const {
    if (!(pixel.tile.written & pixel.bit)) return clear_;
    return kDepth ? pixel.tile.noted : pixel.InPlane();
  }

 private:
  const Batch& batch_;
  const PixelBuffer::Records records_;
  Pixel* plane_;
  Pixel* blocks_;
  size_t width_;
  uint32_t clear_;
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
  for (uint32_t g = 0; g < batch.groups; ++g) covered.lanes[g] = GroupLanes(covered.bits, g);
}

// Whether any covered sample's incoming depth is `held`.
template <class Batch>
bool AnyEqual(const Batch& batch, uint32_t covered, const Lanes* incoming, Lanes held) {
  Lanes equal{};
  for (uint32_t g = 0; g < batch.groups; ++g) {
    equal |= MaskEqual(incoming[g], held) & GroupLanes(covered, g);
  }
  return OrOfLanes(equal);
}

// A depth pixel whose samples held one depth, `held`, comes to hold each apart: the
// incoming depths where they pass, `held` in the others.
template <class DepthWord, class Batch>
__attribute__((always_inline)) inline void DepthComesApart(
    const PixelSamples<DepthWord, Batch>& pixel, const Batch& batch, const Passing& passes,
    const Lanes* incoming, Lanes held) {
  // The tile is told apart before the samples are stored and written after: side
  // by side, the compiler joins the two words in a vector, which takes more steps.
  pixel.tile.apart |= pixel.bit;
  for (uint32_t g = 0; g < batch.groups; ++g) {
    pixel.Replace(g, Select(passes.lanes[g], incoming[g], held));
  }
  pixel.tile.written |= pixel.bit;
}

// The covered samples that pass the depth test, whose depth is written where the
// rules write it.
template <class DepthWord, class Batch>
__attribute__((always_inline)) inline void TestDepth(const Pixels<DepthWord, Batch>& depth,
                                                     const Batch& batch, const Fragment& fragment,
                                                     const Place& place, Passing& passes) {
  const DepthRule& rule = batch.rule;
  const uint32_t covered = fragment.covered;
  const PixelSamples<DepthWord, Batch> pixel = depth.At(place);
  PixelBuffer::Tile& tile = pixel.tile;
  const TileMask bit = pixel.bit;
  Lanes incoming[kMostGroups];
  for (uint32_t g = 0; g < batch.groups; ++g) {
    incoming[g] = rule.Incoming(LoadLanes(fragment.depth + g * kGroupSamples));
  }
  if (tile.apart & bit) {
    // A group none of whose samples pass takes back what it held.
    Lanes bits{};
    for (uint32_t g = 0; g < batch.groups; ++g) {
      passes.lanes[g] = Lanes{};
      if (!GroupBits(covered, g)) continue;
      const Lanes stored = pixel.Load(g);
      passes.lanes[g] = rule.Passes(incoming[g], stored) & GroupLanes(covered, g);
      if (rule.Writes()) pixel.Store(g, Select(passes.lanes[g], incoming[g], stored));
      bits |= passes.lanes[g] & LaneBitsOf(g);
    }
    passes.bits = OrOfLanes(bits);
    return;
  }
  // The pixel holds the clear or the tile's note in every sample.
  const bool noted = tile.written & bit;
  const Lanes held = Lanes{} + depth.template HeldTogether<true>(pixel);
  if (!noted && batch.othersPassOverClear &&
      !(batch.mayMeetClear && AnyEqual(batch, covered, incoming, held))) {
    AllCovered(batch, fragment, passes);
  } else {
    Lanes bits{};
    for (uint32_t g = 0; g < batch.groups; ++g) {
      passes.lanes[g] = rule.Passes(incoming[g], held) & GroupLanes(covered, g);
      bits |= passes.lanes[g] & LaneBitsOf(g);
    }
    passes.bits = OrOfLanes(bits);
  }
  if (!passes.bits || !rule.Writes()) return;
  // Samples that all take one depth may leave it to the tile's note: flat drawing
  // covers whole tiles so. Only a pixel that holds the note may, or a cleared one
  // that every sample covers and passes; the others pass over the question.
  if (noted || passes.bits == batch.allNote) {
    const uint32_t one = rule.Incoming(fragment.depth[__builtin_ctz(covered)]);
    Lanes differ{};
    for (uint32_t g = 0; g < batch.groups; ++g) {
      differ |= (incoming[g] ^ one) & GroupLanes(covered, g);
    }
    if (!OrOfLanes(differ)) {
      if (noted && one == tile.noted) return;
      if (!noted && (!(tile.written & ~tile.apart) || tile.noted == one)) {
        tile.written |= bit;
        tile.noted = one;
        return;
      }
    }
  }
  DepthComesApart(pixel, batch, passes, incoming, held);
}

// A colour pixel whose samples held one colour, `held`, comes to hold each apart: the
// raw colour in the samples that passed, `held` in the others. The block's memory
// still holds what it held when the pixel last lay apart, mostly the same samples a
// frame before: the change is told against that, so that a picture drawn again
// alike resolves nothing again. Where the pixel did not lie apart at the last
// resolve, the resolve sees it by its apart bit.
template <class Pixel, class Batch>
__attribute__((always_inline)) inline void ColourComesApart(const PixelSamples<Pixel, Batch>& pixel,
                                                            const Batch& batch,
                                                            const Passing& passes, uint32_t raw,
                                                            uint32_t held) {
  pixel.tile.apart |= pixel.bit;  // before the samples, as in DepthComesApart
  // A pixel told changed since the last resolve already is not compared again: its
  // block, which mostly lies out of the cache, is stored without waiting to be read.
  // Drawn frames that are not shown, and pixels drawn over twice, go so.
  const bool told = pixel.tile.changed & pixel.bit;
  Lanes differs{};
  for (uint32_t g = 0; g < batch.groups; ++g) {
    const Lanes samples = Select(passes.lanes[g], Lanes{} + raw, Lanes{} + held);
    if (told) {
      pixel.Replace(g, samples);
    } else {
      differs |= pixel.Replace(g, pixel.Load(g), samples);
    }
  }
  if (OrOfLanes(differs)) pixel.tile.changed |= pixel.bit;
  pixel.tile.written |= pixel.bit;
}

// Stores the raw colour in the samples that passed, and tells the tile when memory
// took another value.
template <class Pixel, class Batch>
__attribute__((always_inline)) inline void Store(const Pixels<Pixel, Batch>& colour,
                                                 const Batch& batch, const Place& place,
                                                 uint32_t raw, const Passing& passes) {
  const PixelSamples<Pixel, Batch> pixel = colour.At(place);
  PixelBuffer::Tile& tile = pixel.tile;
  const TileMask bit = pixel.bit;
  if (passes.bits == batch.allShare) {
    // A pixel cleared or sharing tells its change by what it held; one apart, whose
    // plane holds nothing known, changed.
    if ((tile.apart & bit) || pixel.InPlane() != raw) tile.changed |= bit;
    pixel.SetInPlane(raw);
    tile.written |= bit;
    tile.apart &= ~bit;
    return;
  }
  // Each passing sample takes the colour; the others keep what they hold, apart in
  // memory or one value for all (which some sample took the place of: it changed
  // unless it was the colour).
  if (tile.apart & bit) {
    Lanes differs{};
    for (uint32_t g = 0; g < batch.groups; ++g) {
      if (!passes.Bits(g)) continue;
      const Lanes before = pixel.Load(g);
      differs |= (before ^ raw) & passes.lanes[g];
      pixel.Store(g, Select(passes.lanes[g], Lanes{} + raw, before));
    }
    if (OrOfLanes(differs)) tile.changed |= bit;
  } else {
    ColourComesApart(pixel, batch, passes, raw, colour.template HeldTogether<false>(pixel));
  }
}

// A fragment over a pixel that holds the clear in both buffers, which passes at
// each sample it covers: the most common of all, a primitive's edge drawn first. It
// is written here with no more questions, and leaves nothing for the colour to
// store (passes.bits none); false, with nothing written, for any other, and for
// every fragment of a batch whose depths may meet the clear's own or are not
// written (the long way asks those questions). A fragment that covers every sample
// (mostly a line's, whose samples' walks fall in one pixel) has its samples apart
// too, though the plane could hold its colour once and the tile note its depth: it
// resolves the same, and is spared asking whether it may.
template <class Pixel, class DepthWord, class Batch>
__attribute__((always_inline)) inline bool OverCleared(const Pixels<Pixel, Batch>& colour,
                                                       const Pixels<DepthWord, Batch>& depth,
                                                       const Batch& batch,
                                                       const Fragment& fragment,
                                                       const Place& place, uint32_t raw,
                                                       Passing& passes) {
  const uint32_t covered = fragment.covered;
  const PixelSamples<DepthWord, Batch> depthPixel = depth.At(place);
  if ((depthPixel.tile.written & place.bit) || !(covered & batch.overClearedShort)) return false;
  const PixelSamples<Pixel, Batch> colourPixel = colour.At(place);
  if (colourPixel.tile.written & place.bit) return false;
  Lanes incoming[kMostGroups];
  for (uint32_t g = 0; g < batch.groups; ++g) {
    incoming[g] = batch.rule.Incoming(LoadLanes(fragment.depth + g * kGroupSamples));
  }
  AllCovered(batch, fragment, passes);
  DepthComesApart(depthPixel, batch, passes, incoming, Lanes{} + depth.ClearValue());
  ColourComesApart(colourPixel, batch, passes, raw, colour.ClearValue());
  passes.bits = 0;
  return true;
}

template <class Pixel, class DepthWord, uint32_t kGroups, uint32_t kSamples>
void WriteFragments(const FragmentTarget& target, const FragmentDepths& depths,
                    const Fragment* fragments, const uint32_t* colours, uint32_t count) {
  using B = Batch<kGroups, kSamples>;
  const B batch(target, depths);
  const Pixels<Pixel, B> colour(*target.colour, batch);
  const auto write = [&](auto testDepth) {
    for (uint32_t i = 0; i < count; ++i) {
      const Fragment& fragment = fragments[i];
      assert(fragment.covered && !(fragment.covered & ~batch.all));
      // Worked out before any store, which the compiler could not tell from the
      // fragment, and once for both buffers.
      const Place place = colour.PlaceOf(fragment.x, fragment.y);
      Passing passes;
      testDepth(fragment, place, colours[i], passes);
      if (passes.bits) Store(colour, batch, place, colours[i], passes);
    }
  };
  if constexpr (std::is_void_v<DepthWord>) {
    write([&](const Fragment& fragment, const Place&, uint32_t, Passing& passes) {
      AllCovered(batch, fragment, passes);
    });
  } else {
    assert(target.depth->Width() == target.colour->Width() &&
           target.depth->Height() == target.colour->Height());
    const Pixels<DepthWord, B> depth(*target.depth, batch);
    write([&](const Fragment& fragment, const Place& place, uint32_t raw, Passing& passes) {
      if (!OverCleared(colour, depth, batch, fragment, place, raw, passes)) {
        TestDepth(depth, batch, fragment, place, passes);
      }
    });
  }
}

// Lane j of row i becomes lane i of row j.
void Transpose(Lanes* rows) {
  const Lanes low01 = __builtin_shufflevector(rows[0], rows[1], 0, 4, 1, 5);
  const Lanes high01 = __builtin_shufflevector(rows[0], rows[1], 2, 6, 3, 7);
  const Lanes low23 = __builtin_shufflevector(rows[2], rows[3], 0, 4, 1, 5);
  const Lanes high23 = __builtin_shufflevector(rows[2], rows[3], 2, 6, 3, 7);
  rows[0] = __builtin_shufflevector(low01, low23, 0, 1, 4, 5);
  rows[1] = __builtin_shufflevector(low01, low23, 2, 3, 6, 7);
  rows[2] = __builtin_shufflevector(high01, high23, 0, 1, 4, 5);
  rows[3] = __builtin_shufflevector(high01, high23, 2, 3, 6, 7);
}

// The fragments' colours are packed first, a loop of its own for each format, so
// that the writer is compiled for each size of pixel and not for each format.
template <class Format, class DepthWord>
void WriteFragments(const FragmentTarget& target, const FragmentDepths& depths,
                    const Fragment* fragments, uint32_t count) {
  using Pixel = typename Format::Pixel;
  constexpr uint32_t kMostAtOnce = 128;
  uint32_t colours[kMostAtOnce];
  for (uint32_t first = 0; first < count; first += kMostAtOnce) {
    const uint32_t part = std::min(count - first, kMostAtOnce);
    const Fragment* const some = fragments + first;
    const Fragment* const end = some + part;
    // Four at a time in lanes: each fragment's channels, turned into each channel's
    // fragments. Pointers step through both, which indices multiplied at each would
    // not.
    const Fragment* fragment = some;
    uint32_t* colour = colours;
    for (; end - fragment >= std::ptrdiff_t(kLaneCount);
         fragment += kLaneCount, colour += kLaneCount) {
      Lanes channels[kLaneCount];
      for (uint32_t f = 0; f < kLaneCount; ++f) {
        channels[f] = LoadLanes(fragment[f].values + kColourValues) >> 16;
      }
      Transpose(channels);
      StoreLanes(colour, Format::Pack(channels[0], channels[1], channels[2], channels[3]));
    }
    for (; fragment != end; ++fragment, ++colour) {
      const uint32_t* c = fragment->values + kColourValues;
      *colour = Format::Pack(c[0] >> 16, c[1] >> 16, c[2] >> 16, c[3] >> 16);
    }
    switch ((target.colour->Samples() + kGroupSamples - 1) / kGroupSamples) {
      case 1:
        if (target.colour->Samples() == kGroupSamples) {
          WriteFragments<Pixel, DepthWord, 1, kGroupSamples>(target, depths, some, colours, part);
        } else {
          WriteFragments<Pixel, DepthWord, 1, 0>(target, depths, some, colours, part);
        }
        break;
      case 2:
        WriteFragments<Pixel, DepthWord, 2, 0>(target, depths, some, colours, part);
        break;
      case 3:
        WriteFragments<Pixel, DepthWord, 3, 0>(target, depths, some, colours, part);
        break;
      default:
        WriteFragments<Pixel, DepthWord, 4, 0>(target, depths, some, colours, part);
        break;
    }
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
