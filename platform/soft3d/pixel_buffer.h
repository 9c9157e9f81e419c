// The memory behind a surface, a back buffer or a depth buffer: one plane of rows
// for each sample, the rows of a plane packed one after another.
//
// Clearing a whole buffer, once a frame, only notes the value: each tile of a row
// (kTileWidth pixels) takes it when it is first made ready, for drawing or for
// reading, and resolving takes it straight from the note. Most of a frame is never
// drawn to, so most of its pixels are written once, not twice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/d3d8.h"

namespace soft3d {

// The most a single surface or buffer may take: the adapter's video memory, and the
// bound beyond which a size is absurd rather than merely large.
constexpr uint64_t kMemoryBudget = uint64_t(1) << 30;
constexpr uint32_t kLargestDimension = 16384;

// The bytes a buffer of this shape takes; more than kMemoryBudget for absurd shapes.
uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples);

class PixelBuffer {
 public:
  static constexpr uint32_t kTileWidth = 32;

  // E_OUTOFMEMORY when the memory cannot be had; the shape must fit kMemoryBudget.
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples);

  D3DFORMAT Format() const { return format_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Samples() const { return samples_; }
  // Bytes from one row to the next.
  uint32_t Pitch() const { return pitch_; }
  size_t Bytes() const { return size_t(pitch_) * height_ * samples_; }

  uint8_t* Row(uint32_t sample, uint32_t y) const {
    return bytes_.get() + (size_t(sample) * height_ + y) * pitch_;
  }

  // Sets every pixel of [left, right) x [top, bottom) in every sample to the raw
  // value, which holds BytesPerPixel(Format()) bytes in its low end.
  void Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

  // Makes pixels [left, right) of row y of a sample hold their values.
  void Ready(uint32_t sample, uint32_t y, uint32_t left, uint32_t right) {
    if (anyWaiting_) ReadyTiles(sample, y, left, right);
  }
  // Makes every pixel hold its value.
  void ReadyAll();
  // Whether the tile holding pixel x of row y of a sample still waits for the noted
  // clear, and the raw value it waits for.
  bool Waiting(uint32_t sample, uint32_t y, uint32_t x) const {
    return anyWaiting_ && waiting_[TileIndex(sample, y) + x / kTileWidth];
  }
  uint32_t WaitingValue() const { return waitingValue_; }

 private:
  size_t TileIndex(uint32_t sample, uint32_t y) const {
    return (size_t(sample) * height_ + y) * tilesPerRow_;
  }
  void ReadyTiles(uint32_t sample, uint32_t y, uint32_t left, uint32_t right);

  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t samples_ = 0;
  uint32_t bytesPerPixel_ = 0;
  uint32_t pitch_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t tilesPerRow_ = 0;
  std::unique_ptr<bool[]> waiting_;  // one a tile: it still waits for the noted clear
  bool anyWaiting_ = false;
  uint32_t waitingValue_ = 0;
};

}  // namespace soft3d
