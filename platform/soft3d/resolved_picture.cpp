#include "platform/soft3d/resolved_picture.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <type_traits>

#include "platform/soft3d/lanes.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

constexpr uint32_t kTileWidth = PixelBuffer::kTileWidth;
using TileMask = PixelBuffer::TileMask;

// All ones in the word of pixel i, or in the lane of each of pixels i to i + 3,
// whose bit is set in `bits`.
uint32_t MaskOf(TileMask bits, uint32_t i, uint32_t) { return 0u - uint32_t(bits >> i & 1); }
Lanes MaskOf(TileMask bits, uint32_t i, Lanes) {
  const Lanes each{1, 2, 4, 8};
  return MaskEqual((Lanes{} + uint32_t(bits >> i)) & each, each);
}

// Whether pixel i's bit, or those of all of pixels i to i + 3, is clear in `bits`.
bool AllClear(TileMask bits, uint32_t i, uint32_t) { return !(bits >> i & 1); }
bool AllClear(TileMask bits, uint32_t i, Lanes) { return !(bits >> i & 0xF); }

// One tile of one row of the buffer, as the resolve reads it.
struct TileSamples {
  const uint8_t* planes[PixelBuffer::kMostSamples];  // each sample's row, from the tile's start
  uint32_t strides[PixelBuffer::kMostSamples];       // and the bytes from one pixel to the next
  TileMask written[PixelBuffer::kMostSamples];       // each sample's pixels holding their own value
  TileMask own;    // the pixels whose samples hold colours of their own; the others, sample 0's
  TileMask drawn;  // the pixels some sample of which is written
  uint32_t samples;
};

// What every tile's resolve shares: the buffer's clear, and dividing a sum of samples
// by their count, rounded: a shift for a power of two, else a multiply and a shift
// (exact for sums of up to 16 channel values with half a count added).
struct ResolveRule {
  explicit ResolveRule(const PixelBuffer& buffer, uint32_t clearColour)
      : clearRaw(buffer.ClearValue()),
        clearColour(clearColour),
        half(buffer.Samples() / 2),
        powerOfTwo((buffer.Samples() & (buffer.Samples() - 1)) == 0),
        shift(uint32_t(__builtin_ctz(buffer.Samples()))),
        reciprocal(((1u << kShift) + buffer.Samples() - 1) / buffer.Samples()) {}
  static constexpr uint32_t kShift = 20;
  template <class Word>
  Word Mean(Word sum) const {
    return powerOfTwo ? (sum + half) >> shift : (sum + half) * reciprocal >> kShift;
  }
  uint32_t clearRaw, clearColour, half;
  bool powerOfTwo;
  uint32_t shift, reciprocal;
};

// A pixel's 0x00RRGGBB colour from its raw value: 32-bit pixels hold it already.
template <class Format, class Word>
Word XrgbOf(Word raw) {
  if constexpr (sizeof(typename Format::Pixel) == 4) {
    return raw & 0xFFFFFF;
  } else {
    const Rgb<Word> rgb = Format::Unpack(raw);
    return rgb.r << 16 | rgb.g << 8 | rgb.b;
  }
}

// The 0x00RRGGBB colour of pixel i of the tile, or of each of pixels i to i + 3: its
// samples' mean, each unwritten sample taking the clear's value, or sample 0's
// colour where the samples share it, or the cleared colour where no sample is drawn.
// The mean of the samples of pixel i of the tile, which has samples of its own, each
// unwritten sample taking the clear's value.
template <class Format>
uint32_t MeanOf(const TileSamples& tile, const ResolveRule& rule, uint32_t i) {
  using Pixel = typename Format::Pixel;
  // Sixteen sums of 8-bit channels fit in 16 bits: red and blue are summed side by
  // side in one word.
  uint32_t redBlue = 0, green = 0;
  for (uint32_t s = 0; s < tile.samples; ++s) {
    const uint32_t stored =
        LoadRaw(reinterpret_cast<const Pixel*>(tile.planes[s] + size_t(i) * tile.strides[s]),
                uint32_t{});
    const uint32_t xrgb = XrgbOf<Format>(tile.written[s] >> i & 1 ? stored : rule.clearRaw);
    redBlue += xrgb & 0xFF00FF;
    green += xrgb >> 8 & 0xFF;
  }
  return rule.Mean(redBlue >> 16) << 16 | rule.Mean(green) << 8 | rule.Mean(redBlue & 0xFFFF);
}

// The 0x00RRGGBB colour of pixel i of the tile, or of each of pixels i to i + 3:
// sample 0's colour where the samples share it, else their mean, or the cleared
// colour where no sample is drawn.
template <class Format, bool kOneSample, class Word>
Word ColourOf(const TileSamples& tile, const ResolveRule& rule, uint32_t i) {
  using Pixel = typename Format::Pixel;
  Word colour = XrgbOf<Format>(LoadRaw(reinterpret_cast<const Pixel*>(tile.planes[0]) + i, Word{}));
  if constexpr (!kOneSample) {
    // Only edge pixels have samples of their own; theirs lie side by side, apart
    // from sample 0's, and are summed one pixel at a time.
    if (!AllClear(tile.own, i, Word{})) {
      if constexpr (std::is_same_v<Word, uint32_t>) {
        colour = MeanOf<Format>(tile, rule, i);
      } else {
        for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
          if (tile.own >> (i + lane) & 1) colour[lane] = MeanOf<Format>(tile, rule, i + lane);
        }
      }
    }
  }
  const Word drawn = MaskOf(tile.drawn, i, Word{});
  return (colour & drawn) | (rule.clearColour & ~drawn);
}

// Resolves the pixels of a tile that `looked` names into `at`, four at a time
// where the layout allows and there are more than a few, and says whether any of
// them changed. Pixels beside them that take part in a group of four are known to
// hold the cleared colour already and are given it again. The tile and the rule
// come as copies: stores to the picture could otherwise be stores to them, and
// every group would read them again.
template <class Format, bool kOneSample>
bool ResolveTile(const TileSamples tile, const ResolveRule rule, TileMask looked, uint32_t count,
                 uint32_t* at) {
  uint32_t i = 0;
  uint32_t differs = 0;
  if constexpr (sizeof(typename Format::Pixel) != 3) {
    // A few pixels, as lines and points leave, go one by one.
    const uint32_t grouped = __builtin_popcountll(looked) > int(kTileWidth / 8) ? count : 0;
    Lanes lanesDiffer{};
    for (; i + kLaneCount <= grouped; i += kLaneCount) {
      if (!(looked >> i & 0xF)) continue;
      const Lanes colour = ColourOf<Format, kOneSample, Lanes>(tile, rule, i);
      lanesDiffer |= LoadLanes(at + i) ^ colour;
      StoreLanes(at + i, colour);
    }
    differs = lanesDiffer[0] | lanesDiffer[1] | lanesDiffer[2] | lanesDiffer[3];
  }
  for (TileMask pending = i < kTileWidth ? looked >> i << i : 0; pending; pending &= pending - 1) {
    const uint32_t pixel = uint32_t(__builtin_ctzll(pending));
    const uint32_t colour = ColourOf<Format, kOneSample, uint32_t>(tile, rule, pixel);
    differs |= at[pixel] ^ colour;
    at[pixel] = colour;
  }
  return differs != 0;
}

// Whether tile t of row y is the same as the last resolve of the same buffer saw it:
// not changed since, and with the tile bits and shared samples it had then, which
// `resolved` holds and is brought up to date.
template <bool kOneSample>
bool PassOver(const PixelBuffer& buffer, const TileSamples& tile, uint32_t y, uint32_t t,
              bool sameBuffer, TileMask* resolved) {
  bool same = sameBuffer && !buffer.Changed(y, t);
  for (uint32_t s = 0; s < tile.samples; ++s) {
    same = same && tile.written[s] == resolved[s];
    resolved[s] = tile.written[s];
  }
  if constexpr (!kOneSample) {
    same = same && tile.own == resolved[tile.samples];
    resolved[tile.samples] = tile.own;
  }
  return same;
}

// What a tile's resolve keeps of it: each sample's tile bits, and which pixels have
// samples of their own when there are several.
uint32_t ResolvedMasks(uint32_t samples) { return samples > 1 ? samples + 1 : 1; }

}  // namespace

HRESULT ResolvedPicture::Allocate(uint32_t width, uint32_t height, uint32_t samples) {
  const uint32_t tilesPerRow = (width + kTileWidth - 1) / kTileWidth;
  pixels_.reset(new (std::nothrow) uint32_t[size_t(width) * height]());
  clearPixels_.reset(new (std::nothrow) TileMask[size_t(tilesPerRow) * height]());
  resolvedWritten_.reset(
      new (std::nothrow) TileMask[size_t(tilesPerRow) * height * ResolvedMasks(samples)]());
  clearRows_.reset(new (std::nothrow) bool[height]());
  if (!pixels_ || !clearPixels_ || !resolvedWritten_ || !clearRows_) return E_OUTOFMEMORY;
  width_ = width;
  height_ = height;
  samples_ = samples;
  tilesPerRow_ = tilesPerRow;
  reference_ = ReferencePath();
  return D3D_OK;
}

void ResolvedPicture::Resolve(PixelBuffer& buffer) {
  assert(buffer.Width() == width_ && buffer.Height() == height_ && buffer.Samples() == samples_);
  changeCount_ = 0;
  VisitColourFormat(buffer.Format(),
                    [&](auto format) {
                      if (samples_ == 1) {
                        ResolveFormat<decltype(format), true>(buffer);
                      } else {
                        ResolveFormat<decltype(format), false>(buffer);
                      }
                    });
  if (reference_) {
    changes_[0] = {0, 0, width_, height_};
    changeCount_ = 1;
  }
  resolved_ = &buffer;
  buffer.ForgetChanges();
}

template <class Format, bool kOneSample>
void ResolvedPicture::ResolveFormat(const PixelBuffer& buffer) {
  const uint32_t clearColour = XrgbOf<Format>(buffer.ClearValue());
  const ResolveRule rule(buffer, clearColour);
  const bool sameClear = clearColour == clearColour_ && !reference_;
  // What the last resolve saw of this buffer still holds where nothing changed.
  const bool sameBuffer = sameClear && resolved_ == &buffer;
  TileSamples tile;
  tile.samples = kOneSample ? 1 : buffer.Samples();
  tile.own = 0;
  for (uint32_t y = 0; y < height_; ++y) {
    // A row that shows the cleared colour and is not drawn shows it still. Its tiles
    // were not drawn when it came to show it either, so that their bits then and
    // now are alike.
    if (sameClear && clearRows_[y] && buffer.RowUnwritten(y)) {
#ifndef NDEBUG
      for (uint32_t s = 0; s < tile.samples; ++s) {
        for (uint32_t t = 0; t < tilesPerRow_; ++t) {
          const TileMask meant = s == 0 ? PixelBuffer::kAllWritten : buffer.OwnSamples(y, t);
          assert((buffer.Written(s, y, t) & meant) == 0);
        }
      }
#endif
      continue;
    }
    uint32_t* out = pixels_.get() + size_t(y) * width_;
    TileMask* clearPixels = clearPixels_.get() + size_t(y) * tilesPerRow_;
    const uint32_t masks = ResolvedMasks(tile.samples);
    TileMask* resolvedWritten = resolvedWritten_.get() + size_t(y) * tilesPerRow_ * masks;
    uint32_t first = width_, last = 0;
    for (uint32_t t = 0; t < tilesPerRow_; ++t, resolvedWritten += masks) {
      tile.written[0] = buffer.Written(0, y, t);
      tile.drawn = tile.written[0];
      if constexpr (!kOneSample) {
        tile.own = buffer.OwnSamples(y, t);
        for (uint32_t s = 1; s < tile.samples; ++s) {
          tile.written[s] = buffer.Written(s, y, t);
          tile.drawn |= tile.written[s] & tile.own;
        }
      }
      // A tile whose memory did not change and whose tile bits are as the last resolve
      // saw them resolves as it did then.
      if (PassOver<kOneSample>(buffer, tile, y, t, sameBuffer, resolvedWritten)) continue;
      const uint32_t left = t * kTileWidth, count = std::min(width_ - left, kTileWidth);
      const TileMask inTile = count == kTileWidth ? PixelBuffer::kAllWritten
                                                  : (TileMask(1) << count) - 1;
      tile.drawn &= inTile;
      // Pixels that showed the cleared colour and are not drawn still show it.
      const TileMask known = sameClear ? clearPixels[t] : 0;
      const TileMask looked = (tile.drawn | ~known) & inTile;
      if (!looked) continue;
      clearPixels[t] = ~tile.drawn & inTile;
      for (uint32_t s = 0; s < tile.samples; ++s) {
        tile.strides[s] = buffer.Stride(s);
        tile.planes[s] = buffer.Row(s, y) + size_t(left) * tile.strides[s];
      }
      const bool changed = ResolveTile<Format, kOneSample>(tile, rule, looked, count, out + left);
      if (changed) {
        first = std::min(first, left);
        last = left + count;
      }
    }
    NoteChanged(y, first, last);
    bool clearRow = true;
    for (uint32_t t = 0; t < tilesPerRow_; ++t) {
      const uint32_t count = std::min(width_ - t * kTileWidth, kTileWidth);
      clearRow = clearRow && clearPixels[t] == (count == kTileWidth ? PixelBuffer::kAllWritten
                                                                   : (TileMask(1) << count) - 1);
    }
    clearRows_[y] = clearRow;
  }
  clearColour_ = clearColour;
}

void ResolvedPicture::NoteChanged(uint32_t y, uint32_t left, uint32_t right) {
  if (left >= right) return;
  screen::Rect* last = changeCount_ ? &changes_[changeCount_ - 1] : nullptr;
  if (last && last->bottom != y && changeCount_ < screen::kMostChanges) last = nullptr;
  if (!last) {
    changes_[changeCount_++] = {left, y, right, y + 1};
    return;
  }
  last->left = std::min(last->left, left);
  last->right = std::max(last->right, right);
  last->bottom = y + 1;
}

}  // namespace soft3d
