#include "platform/soft3d/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/soft3d/formats.h"

namespace soft3d {
namespace {

template <class Pixel>
void FillPixels(uint8_t* row, Pixel value, uint32_t left, uint32_t right) {
  auto* pixels = reinterpret_cast<Pixel*>(row) + left;
  // A whole tile has a length the compiler knows, and becomes a few wide stores.
  if (right - left == PixelBuffer::kTileWidth) {
    std::fill_n(pixels, PixelBuffer::kTileWidth, value);
  } else {
    std::fill_n(pixels, right - left, value);
  }
}

struct Bytes3 {
  uint8_t low, middle, high;
};

// Sets pixels [left, right) of a row to the raw value.
void FillRow(uint8_t* row, uint32_t bytesPerPixel, uint32_t raw, uint32_t left, uint32_t right) {
  switch (bytesPerPixel) {
    case 2:
      FillPixels(row, uint16_t(raw), left, right);
      break;
    case 3:
      FillPixels(row, Bytes3{uint8_t(raw), uint8_t(raw >> 8), uint8_t(raw >> 16)}, left, right);
      break;
    default:
      FillPixels(row, raw, left, right);
      break;
  }
}

}  // namespace

uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
  if (width > kLargestDimension || height > kLargestDimension || samples > 16) {
    return kMemoryBudget + 1;
  }
  return uint64_t(BytesPerPixel(format)) * width * height * samples;
}

HRESULT PixelBuffer::Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
  const size_t bytes = size_t(PixelBufferBytes(format, width, height, samples));
  const uint32_t tilesPerRow = (width + kTileWidth - 1) / kTileWidth;
  bytes_.reset(new (std::nothrow) uint8_t[bytes]());
  waiting_.reset(new (std::nothrow) bool[size_t(tilesPerRow) * height * samples]());
  if (!bytes_ || !waiting_) return E_OUTOFMEMORY;
  format_ = format;
  width_ = width;
  height_ = height;
  samples_ = samples;
  bytesPerPixel_ = BytesPerPixel(format);
  pitch_ = width * bytesPerPixel_;
  tilesPerRow_ = tilesPerRow;
  return D3D_OK;
}

void PixelBuffer::Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  if (left >= right || top >= bottom) return;
  if (left == 0 && top == 0 && right == width_ && bottom == height_) {
    std::fill_n(waiting_.get(), size_t(tilesPerRow_) * height_ * samples_, true);
    anyWaiting_ = true;
    waitingValue_ = raw;
    return;
  }
  // Part of the buffer: what waits for an earlier clear takes it first.
  ReadyAll();
  for (uint32_t sample = 0; sample < samples_; ++sample) {
    for (uint32_t y = top; y < bottom; ++y) {
      FillRow(Row(sample, y), bytesPerPixel_, raw, left, right);
    }
  }
}

void PixelBuffer::ReadyTiles(uint32_t sample, uint32_t y, uint32_t left, uint32_t right) {
  bool* waiting = waiting_.get() + TileIndex(sample, y);
  for (uint32_t tile = left / kTileWidth; tile <= (right - 1) / kTileWidth; ++tile) {
    if (!waiting[tile]) continue;
    waiting[tile] = false;
    FillRow(Row(sample, y), bytesPerPixel_, waitingValue_, tile * kTileWidth,
            std::min(width_, (tile + 1) * kTileWidth));
  }
}

void PixelBuffer::ReadyAll() {
  if (!anyWaiting_) return;
  for (uint32_t sample = 0; sample < samples_; ++sample) {
    for (uint32_t y = 0; y < height_; ++y) ReadyTiles(sample, y, 0, width_);
  }
  anyWaiting_ = false;
}

}  // namespace soft3d
