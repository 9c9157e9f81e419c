#include "platform/soft3d/resolved_picture.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <type_traits>

#include "platform/soft3d/formats.h"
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
  const uint8_t* first;   // its pixels in the plane
  const uint8_t* blocks;  // the samples apart of its first pixel, and those of the next after
  uint32_t blockStride;
  TileMask apart;    // the pixels whose samples lie apart; the others hold one colour in the plane
  TileMask written;  // the pixels that do not hold the clear
  uint32_t samples;
};

// What every tile's resolve shares: the buffer's clear, and dividing a sum of samples
// by their count, rounded: a shift for a power of two, else a multiply and a shift
// (exact for sums of up to 16 channel values with half a count added).
struct ResolveRule {
  explicit ResolveRule(const PixelBuffer& buffer, uint32_t clearColour)
      : clearColour(clearColour),
        half(buffer.Samples() / 2),
        powerOfTwo((buffer.Samples() & (buffer.Samples() - 1)) == 0),
        shift(uint32_t(__builtin_ctz(buffer.Samples()))),
        reciprocal(((1u << kShift) + buffer.Samples() - 1) / buffer.Samples()) {}
  static constexpr uint32_t kShift = 20;
  template <class Word>
  Word Mean(Word sum) const {
    return powerOfTwo ? (sum + half) >> shift : (sum + half) * reciprocal >> kShift;
  }
  uint32_t clearColour, half;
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

// The mean of the samples of pixel i of the tile, whose samples lie apart.
template <class Format>
uint32_t MeanOf(const TileSamples& tile, const ResolveRule& rule, uint32_t i) {
  using Pixel = typename Format::Pixel;
  // Sixteen sums of 8-bit channels fit in 16 bits: red and blue are summed side by
  // side in one word.
  const auto* block = reinterpret_cast<const Pixel*>(tile.blocks + size_t(i) * tile.blockStride);
  uint32_t redBlue = 0, green = 0;
  for (uint32_t s = 0; s < tile.samples; ++s) {
    const uint32_t xrgb = XrgbOf<Format>(LoadRaw(block + s, uint32_t{}));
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
  Word colour = XrgbOf<Format>(LoadRaw(reinterpret_cast<const Pixel*>(tile.first) + i, Word{}));
  if constexpr (!kOneSample) {
    // Mostly only edge pixels have samples apart, which are summed one pixel at a time.
    if (!AllClear(tile.apart, i, Word{})) {
      if constexpr (std::is_same_v<Word, uint32_t>) {
        colour = MeanOf<Format>(tile, rule, i);
      } else {
        for (uint32_t lane = 0; lane < kLaneCount; ++lane) {
          if (tile.apart >> (i + lane) & 1) colour[lane] = MeanOf<Format>(tile, rule, i + lane);
        }
      }
    }
  }
  const Word drawn = MaskOf(tile.written, i, Word{});
  return (colour & drawn) | (rule.clearColour & ~drawn);
}

// Resolves the pixels of a tile that `looked` names into `at`, four at a time
// where the layout allows and there are more than a few, and says whether any of
// them changed. Pixels beside them that take part in a group of four already show
// the colour they are given again. The tile and the rule come as copies: stores to
// the picture could otherwise be stores to them, and every group would read them
// again.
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

// The pixels of a tile that may show otherwise than the last resolve of the same
// buffer saw them (all, for another buffer): those whose memory changed since, or
// which are written or apart otherwise than then, as `resolved` holds, which is
// brought up to date.
TileMask Changed(PixelBuffer::Tile& record, bool sameBuffer, TileMask* resolved) {
  const TileMask changed = sameBuffer ? record.changed | (record.written ^ resolved[0]) |
                                            (record.apart ^ resolved[1])
                                      : PixelBuffer::kAll;
  // Mostly none changed, and all is up to date already.
  if (changed) {
    resolved[0] = record.written;
    resolved[1] = record.apart;
    record.changed = 0;
  }
  return changed;
}

}  // namespace

HRESULT ResolvedPicture::Allocate(uint32_t width, uint32_t height, uint32_t samples) {
  const uint32_t tilesPerRow = (width + kTileWidth - 1) / kTileWidth;
  pixels_.reset(new (std::nothrow) uint32_t[size_t(width) * height]());
  clearPixels_.reset(new (std::nothrow) TileMask[size_t(tilesPerRow) * height]());
  resolvedTiles_.reset(new (std::nothrow) TileMask[size_t(tilesPerRow) * height * 2]());
  if (!pixels_ || !clearPixels_ || !resolvedTiles_) return E_OUTOFMEMORY;
  width_ = width;
  height_ = height;
  samples_ = samples;
  tilesPerRow_ = tilesPerRow;
  reference_ = ReferencePath();
  return D3D_OK;
}

void ResolvedPicture::Resolve(RenderTarget& buffer) {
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
}

template <class Format, bool kOneSample>
void ResolvedPicture::ResolveFormat(RenderTarget& buffer) {
  const uint32_t clearColour = XrgbOf<Format>(buffer.ClearValue());
  const ResolveRule rule(buffer, clearColour);
  const bool sameClear = clearColour == clearColour_ && !reference_;
  // What the last resolve saw of this buffer still holds where nothing changed.
  const bool sameBuffer = sameClear && resolved_ == &buffer;
  const uint32_t bytesPerPixel = BytesPerPixel(buffer.Format());
  TileSamples tile;
  tile.samples = kOneSample ? 1 : buffer.Samples();
  tile.blockStride = kOneSample ? 0 : uint32_t(buffer.BlockStride());
  for (uint32_t y = 0; y < height_; ++y) {
    uint32_t* out = pixels_.get() + size_t(y) * width_;
    TileMask* clearPixels = clearPixels_.get() + size_t(y) * tilesPerRow_;
    TileMask* resolved = resolvedTiles_.get() + size_t(y) * tilesPerRow_ * 2;
    uint32_t first = width_, last = 0;
    for (uint32_t t = 0; t < tilesPerRow_; ++t, resolved += 2) {
      PixelBuffer::Tile& record = buffer.Record(y, t);
      // Pixels whose memory did not change and which are written and apart as the
      // last resolve saw them resolve as they did then.
      const TileMask changed = Changed(record, sameBuffer, resolved);
      if (!changed) continue;
      const uint32_t left = t * kTileWidth, count = std::min(width_ - left, kTileWidth);
      const TileMask inTile = buffer.InBuffer(t);
      tile.written = record.written & inTile;
      tile.apart = kOneSample ? 0 : record.apart & inTile;
      // Pixels that showed the cleared colour and are not drawn still show it.
      const TileMask known = sameClear ? clearPixels[t] : 0;
      const TileMask looked = (tile.written | ~known) & inTile & changed;
      if (!looked) continue;
      clearPixels[t] = ~tile.written & inTile;
      tile.first = buffer.Row(y) + size_t(left) * bytesPerPixel;
      tile.blocks = kOneSample ? nullptr : buffer.Block(y, left);
      if (ResolveTile<Format, kOneSample>(tile, rule, looked, count, out + left)) {
        first = std::min(first, left);
        last = left + count;
      }
    }
    NoteChanged(y, first, last);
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
