#include "platform/soft3d/resolved_picture.h"

#include <algorithm>
#include <new>

#include "platform/soft3d/lanes.h"
#include "platform/soft3d/pixel_formats.h"

namespace soft3d {
namespace {

constexpr uint32_t kTileWidth = PixelBuffer::kTileWidth;

template <class Format>
uint32_t Xrgb(typename Format::Pixel pixel) {
  const Rgb rgb = Format::Unpack(pixel);
  return rgb.r << 16 | rgb.g << 8 | rgb.b;
}

// Whether more than `count` bits are set: each pass clears the lowest one.
bool MoreThan(PixelBuffer::TileMask bits, uint32_t count) {
  for (uint32_t i = 0; i < count && bits; ++i) bits &= bits - 1;
  return bits != 0;
}

}  // namespace

HRESULT ResolvedPicture::Allocate(uint32_t width, uint32_t height) {
  const uint32_t tilesPerRow = (width + kTileWidth - 1) / kTileWidth;
  pixels_.reset(new (std::nothrow) uint32_t[size_t(width) * height]());
  clearPixels_.reset(new (std::nothrow) PixelBuffer::TileMask[size_t(tilesPerRow) * height]());
  if (!pixels_ || !clearPixels_) return E_OUTOFMEMORY;
  width_ = width;
  height_ = height;
  tilesPerRow_ = tilesPerRow;
  return D3D_OK;
}

void ResolvedPicture::Resolve(const PixelBuffer& buffer) {
  changeCount_ = 0;
  VisitColourFormat(buffer.Format(),
                    [&](auto format) { ResolveFormat<decltype(format)>(buffer); });
}

template <class Format>
void ResolvedPicture::ResolveFormat(const PixelBuffer& buffer) {
  using Pixel = typename Format::Pixel;
  using TileMask = PixelBuffer::TileMask;
  const uint32_t samples = buffer.Samples();
  const Pixel clearPixel = FromRaw<Pixel>(buffer.ClearValue());
  const uint32_t clearColour = Xrgb<Format>(clearPixel);
  const bool sameClear = clearColour == clearColour_;
  for (uint32_t y = 0; y < height_; ++y) {
    uint32_t* out = pixels_.get() + size_t(y) * width_;
    TileMask* clearPixels = clearPixels_.get() + size_t(y) * tilesPerRow_;
    uint32_t first = width_, last = 0;
    for (uint32_t tile = 0; tile < tilesPerRow_; ++tile) {
      const uint32_t left = tile * kTileWidth, count = std::min(width_ - left, kTileWidth);
      const TileMask inTile = count == kTileWidth ? PixelBuffer::kAllWritten
                                                  : (TileMask(1) << count) - 1;
      TileMask written[PixelBuffer::kMostSamples], drawn = 0;
      for (uint32_t s = 0; s < samples; ++s) drawn |= written[s] = buffer.Written(s, y, tile);
      drawn &= inTile;
      // Pixels that showed the cleared colour and are not drawn still show it.
      const TileMask known = sameClear ? clearPixels[tile] : 0;
      const TileMask looked = (drawn | ~known) & inTile;
      if (!looked) continue;
      clearPixels[tile] = ~drawn & inTile;
      uint32_t* at = out + left;
      bool changed = false;
      if (samples == 1 && sizeof(Pixel) == 4 && MoreThan(looked, kTileWidth / 8)) {
        // Much of the tile to look at: all of it, four pixels at a time, each taking
        // its drawn colour (32-bit pixels hold it where 0x00RRGGBB does) or the cleared.
        const auto* stored = reinterpret_cast<const uint32_t*>(buffer.Row(0, y)) + left;
        const Lanes bits{1, 2, 4, 8};
        Lanes differs{};
        uint32_t i = 0;
        for (; i + kLaneCount <= count; i += kLaneCount) {
          const Lanes pick = MaskEqual((Lanes{} + uint32_t(drawn >> i)) & bits, bits);
          const Lanes colour = (LoadLanes(stored + i) & 0xFFFFFF & pick) | (clearColour & ~pick);
          differs |= LoadLanes(at + i) ^ colour;
          StoreLanes(at + i, colour);
        }
        for (; i < count; ++i) {
          const uint32_t colour = drawn >> i & 1 ? stored[i] & 0xFFFFFF : clearColour;
          differs[0] |= at[i] ^ colour;
          at[i] = colour;
        }
        changed = (differs[0] | differs[1] | differs[2] | differs[3]) != 0;
      } else {
        for (TileMask pending = looked; pending; pending &= pending - 1) {
          const uint32_t i = uint32_t(__builtin_ctzll(pending));
          uint32_t colour = clearColour;
          if (samples == 1 && drawn >> i & 1) {
            colour = Xrgb<Format>(reinterpret_cast<const Pixel*>(buffer.Row(0, y))[left + i]);
          } else if (drawn >> i & 1) {
            uint32_t r = 0, g = 0, b = 0;
            for (uint32_t s = 0; s < samples; ++s) {
              const Rgb rgb = Format::Unpack(
                  written[s] >> i & 1 ? reinterpret_cast<const Pixel*>(buffer.Row(s, y))[left + i]
                                      : clearPixel);
              r += rgb.r;
              g += rgb.g;
              b += rgb.b;
            }
            const uint32_t half = samples / 2;
            colour = (r + half) / samples << 16 | (g + half) / samples << 8 | (b + half) / samples;
          }
          changed |= at[i] != colour;
          at[i] = colour;
        }
      }
      if (changed) {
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
