#include "platform/soft3d/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/soft3d/formats.h"

namespace soft3d {
namespace {

struct Bytes3 {
  uint8_t low, middle, high;
};

// Sets pixels [left, right) of a row to the raw value.
void FillRow(uint8_t* row, uint32_t bytesPerPixel, uint32_t raw, uint32_t left, uint32_t right) {
  switch (bytesPerPixel) {
    case 2:
      std::fill(reinterpret_cast<uint16_t*>(row) + left, reinterpret_cast<uint16_t*>(row) + right,
                uint16_t(raw));
      break;
    case 3: {
      const Bytes3 bytes{uint8_t(raw), uint8_t(raw >> 8), uint8_t(raw >> 16)};
      std::fill(reinterpret_cast<Bytes3*>(row) + left, reinterpret_cast<Bytes3*>(row) + right,
                bytes);
      break;
    }
    default:
      std::fill(reinterpret_cast<uint32_t*>(row) + left, reinterpret_cast<uint32_t*>(row) + right,
                raw);
      break;
  }
}

// Sets the pixels of a tile whose bits are set in `pixels`, `stride` bytes apart,
// to the raw value, run by run.
void FillPixels(uint8_t* row, uint32_t bytesPerPixel, uint32_t stride, uint32_t raw,
                uint32_t tileStart, PixelBuffer::TileMask pixels) {
  if (stride != bytesPerPixel) {
    for (; pixels; pixels &= pixels - 1) {
      const uint32_t x = tileStart + uint32_t(__builtin_ctzll(pixels));
      std::memcpy(row + size_t(x) * stride, &raw, bytesPerPixel);
    }
    return;
  }
  constexpr uint32_t kTileWidth = PixelBuffer::kTileWidth;
  while (pixels) {
    const uint32_t start = uint32_t(__builtin_ctzll(pixels));
    const PixelBuffer::TileMask fromStart = pixels >> start;
    const uint32_t end = ~fromStart ? start + uint32_t(__builtin_ctzll(~fromStart)) : kTileWidth;
    FillRow(row, bytesPerPixel, raw, tileStart + start, tileStart + end);
    pixels = end == kTileWidth ? 0 : pixels & (PixelBuffer::kAllWritten << end);
  }
}

bool g_referencePath = false;

}  // namespace

void SetReferencePath(bool on) { g_referencePath = on; }
bool ReferencePath() { return g_referencePath; }

uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
  if (width > kLargestDimension || height > kLargestDimension || samples > PixelBuffer::kMostSamples) {
    return kMemoryBudget + 1;
  }
  return uint64_t(BytesPerPixel(format)) * width * height * samples;
}

HRESULT PixelBuffer::Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples,
                              Contents contents) {
  const size_t bytes = size_t(PixelBufferBytes(format, width, height, samples));
  const uint32_t tilesPerRow = (width + kTileWidth - 1) / kTileWidth;
  bytes_.reset(contents == Contents::Zeroed ? new (std::nothrow) uint8_t[bytes]()
                                            : new (std::nothrow) uint8_t[bytes]);
  written_.reset(new (std::nothrow) TileMask[size_t(tilesPerRow) * height * samples]());
  rowNotes_.reset(new (std::nothrow) RowNote[size_t(height) * samples]());
  // Only colour is resolved, so only colour tells its changes.
  const bool colour = IsColourFormat(format);
  changedTiles_.reset(colour ? new (std::nothrow) uint8_t[size_t(tilesPerRow) * height]()
                             : nullptr);
  const bool sharesSamples = samples > 1 && colour;
  ownSamples_.reset(sharesSamples ? new (std::nothrow) TileMask[size_t(tilesPerRow) * height]()
                                  : nullptr);
  if (!bytes_ || !written_ || !rowNotes_ || (colour && !changedTiles_) ||
      (sharesSamples && !ownSamples_)) {
    return E_OUTOFMEMORY;
  }
  format_ = format;
  width_ = width;
  height_ = height;
  samples_ = samples;
  bytesPerPixel_ = BytesPerPixel(format);
  pitch_ = width * bytesPerPixel_;
  tilesPerRow_ = tilesPerRow;
  reference_ = g_referencePath;
  return D3D_OK;
}

void PixelBuffer::Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  if (left >= right || top >= bottom) return;
  if (left == 0 && top == 0 && right == width_ && bottom == height_ && !reference_) {
    // Multisampled colour clears sample 0's tile bits alone: the others' mean
    // something only for a pixel with samples of its own, which gets them then.
    const size_t rows = ownSamples_ ? height_ : Rows();
    std::memset(written_.get(), 0, size_t(tilesPerRow_) * rows * sizeof(TileMask));
    std::fill(rowNotes_.get(), rowNotes_.get() + Rows(), RowNote{RowNote::kUnwritten, 0});
    if (ownSamples_) std::fill_n(ownSamples_.get(), size_t(tilesPerRow_) * height_, TileMask(0));
    clearNoted_ = true;
    clearValue_ = raw;
    return;
  }
  // Part of the buffer: what holds an earlier clear's value takes it first.
  ReadyAll();
  for (uint32_t y = top; y < bottom; ++y) {
    if (ownSamples_) {
      // Samples 1 and on lie side by side: one run of them.
      FillRow(Row(0, y), bytesPerPixel_, raw, left, right);
      FillRow(Row(1, y), bytesPerPixel_, raw, left * (samples_ - 1), right * (samples_ - 1));
      continue;
    }
    for (uint32_t sample = 0; sample < samples_; ++sample) {
      FillRow(Row(sample, y), bytesPerPixel_, raw, left, right);
    }
  }
}

void PixelBuffer::FillRun(uint32_t sample, uint32_t y, uint32_t left, uint32_t right,
                          uint32_t raw) {
  assert(sample == 0 || !ownSamples_);
  FillRow(Row(sample, y), bytesPerPixel_, raw, left, right);
}

void PixelBuffer::TileRow::ReadyTile(uint32_t tile) {
  const uint32_t first = tile * kTileWidth, pixels = std::min(buffer_.width_ - first, kTileWidth);
  TileMask cleared = ~written_[tile];
  if (pixels < kTileWidth) cleared &= (TileMask(1) << pixels) - 1;
  FillPixels(buffer_.Row(sample_, y_), buffer_.bytesPerPixel_, buffer_.Stride(sample_),
             buffer_.clearValue_, first, cleared);
  written_[tile] = kAllWritten;
  if (buffer_.changedTiles_) buffer_.changedTiles_[size_t(y_) * buffer_.tilesPerRow_ + tile] = 1;
}

void PixelBuffer::TileRow::StoreNotedValue() {
  uint8_t* row = buffer_.Row(sample_, y_);
  for (uint32_t tile = 0; tile < buffer_.tilesPerRow_; ++tile) {
    FillPixels(row, buffer_.bytesPerPixel_, buffer_.bytesPerPixel_, note_->raw, tile * kTileWidth,
               written_[tile]);
  }
  // Only depth takes notes, and depth tells no changes.
  assert(!buffer_.changedTiles_);
}

void PixelBuffer::ReadyAll() {
  if (changedTiles_) std::fill_n(changedTiles_.get(), size_t(tilesPerRow_) * height_, uint8_t(1));
  if (!clearNoted_) return;
  for (uint32_t sample = 0; sample < samples_; ++sample) {
    for (uint32_t y = 0; y < height_; ++y) Tiles(sample, y).Ready(Run(0, width_));
  }
  clearNoted_ = false;
}

void PixelBuffer::CopySampleZero(uint32_t y, uint32_t x) {
  const uint32_t tile = x / kTileWidth;
  const TileMask bit = TileMask(1) << (x % kTileWidth);
  // The other samples' tile bits lie a plane's bits apart.
  const size_t planeBits = size_t(height_) * tilesPerRow_;
  TileMask* written = clearNoted_ ? written_.get() + TileIndex(0, y) + tile : nullptr;
  // A pixel that holds the clear in sample 0 holds it in every sample.
  if (written && !(*written & bit)) {
    for (uint32_t sample = 1; sample < samples_; ++sample) written[sample * planeBits] &= ~bit;
    return;
  }
  // Samples 1 and on lie side by side.
  const uint8_t* from = Row(0, y) + size_t(x) * bytesPerPixel_;
  uint8_t* to = Row(1, y) + size_t(x) * Stride(1);
  switch (bytesPerPixel_) {
    case 2:
      for (uint32_t sample = 1; sample < samples_; ++sample, to += 2) std::memcpy(to, from, 2);
      break;
    case 4:
      for (uint32_t sample = 1; sample < samples_; ++sample, to += 4) std::memcpy(to, from, 4);
      break;
    default:
      for (uint32_t sample = 1; sample < samples_; ++sample, to += 3) std::memcpy(to, from, 3);
      break;
  }
  if (!written) return;
  for (uint32_t sample = 1; sample < samples_; ++sample) {
    written[sample * planeBits] |= bit;
    rowNotes_[size_t(sample) * height_ + y].state = RowNote::kStored;
  }
}

void PixelBuffer::ForgetChanges() {
  std::fill_n(changedTiles_.get(), size_t(tilesPerRow_) * height_, uint8_t(0));
}

}  // namespace soft3d
