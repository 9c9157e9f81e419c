#include "platform/soft3d/pixel_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/soft3d/formats.h"

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace soft3d {
namespace {

struct Bytes3 {
  uint8_t low, middle, high;
};

// Sets pixels [left, right) of a row to the raw value.
void FillRow(uint8_t* row, uint32_t bytesPerPixel, uint32_t raw, size_t left, size_t right) {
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

// Sets the pixels of a tile of a row whose bits are set in `pixels` to the raw value,
// run by run.
void FillPixels(uint8_t* row, uint32_t bytesPerPixel, uint32_t raw, uint32_t tileStart,
                PixelBuffer::TileMask pixels) {
  constexpr uint32_t kTileWidth = PixelBuffer::kTileWidth;
  while (pixels) {
    const uint32_t start = uint32_t(__builtin_ctzll(pixels));
    const PixelBuffer::TileMask fromStart = pixels >> start;
    const uint32_t end = ~fromStart ? start + uint32_t(__builtin_ctzll(~fromStart)) : kTileWidth;
    FillRow(row, bytesPerPixel, raw, tileStart + start, tileStart + end);
    pixels = end == kTileWidth ? 0 : pixels & (PixelBuffer::kAll << end);
  }
}

bool g_referencePath = false;

// The samples' blocks are reached a pixel here and a pixel there, rows of blocks
// apart: in small pages nearly every one would be a page of its own to look up.
// Large pages are advice, which the memory works just as well without.
void AdviseLargePages(uint8_t* memory, size_t bytes) {
#if defined(MADV_HUGEPAGE)
  const uintptr_t page = uintptr_t(sysconf(_SC_PAGESIZE));
  const uintptr_t begin = (reinterpret_cast<uintptr_t>(memory) + page - 1) / page * page;
  const uintptr_t end = (reinterpret_cast<uintptr_t>(memory) + bytes) / page * page;
  if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)bytes;
#endif
}

}  // namespace

void SetReferencePath(bool on) { g_referencePath = on; }
bool ReferencePath() { return g_referencePath; }

uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
  if (width > kLargestDimension || height > kLargestDimension || samples > PixelBuffer::kMostSamples) {
    return kMemoryBudget + 1;
  }
  // Several samples: each pixel's block, and for colour the plane of the pixels whose
  // samples agree.
  const uint32_t planes = samples == 1 ? 1 : IsDepthFormat(format) ? samples : samples + 1;
  return uint64_t(BytesPerPixel(format)) * width * height * planes;
}

HRESULT PixelBuffer::Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples,
                              bool depth) {
  const uint32_t tilesPerRow = (width + kTileWidth - 1) / kTileWidth;
  const uint32_t bytesPerPixel = BytesPerPixel(format);
  // Memory that holds the clear need not be zeroed: the records say it is black.
  // Depth with several samples has no pixels in a plane: they hold the clear, their
  // tile's note or their samples apart.
  if (depth && samples > 1) {
    plane_.Shape(format, width, height);
  } else if (FAILED(plane_.Allocate(format, width, height))) {
    return E_OUTOFMEMORY;
  }
  const size_t blockBytes = size_t(samples) * bytesPerPixel;
  const size_t allBlocks = size_t(width) * height * blockBytes;
  const size_t blockMemoryBytes = allBlocks + kBlockMargin + kBlockAlignment;
  blockMemory_.reset(samples > 1 ? new (std::nothrow) uint8_t[blockMemoryBytes] : nullptr);
  tiles_.reset(new (std::nothrow) Tile[size_t(tilesPerRow) * height]());
  if ((samples > 1 && !blockMemory_) || !tiles_) return E_OUTOFMEMORY;
  blocks_ = nullptr;
  if (blockMemory_) {
    AdviseLargePages(blockMemory_.get(), blockMemoryBytes);
    const uintptr_t start = reinterpret_cast<uintptr_t>(blockMemory_.get());
    blocks_ = blockMemory_.get() + (kBlockAlignment - start % kBlockAlignment) % kBlockAlignment;
    std::memset(blocks_ + allBlocks, 0, kBlockMargin);
  }
  samples_ = samples;
  bytesPerPixel_ = bytesPerPixel;
  blockBytes_ = uint32_t(blockBytes);
  tilesPerRow_ = tilesPerRow;
  reference_ = g_referencePath;
  depth_ = depth;
  notes_ = depth_ && !reference_;
  shares_ = !depth_ && samples > 1 && !reference_;
  generation_ = 0;
  clearValue_ = 0;
  if (reference_) {
    // Every pixel holds what its memory holds.
    if (plane_.HasMemory()) std::memset(plane_.Row(0), 0, plane_.Bytes());
    if (blocks_) std::memset(blocks_, 0, allBlocks);
    const TileMask apart = KeepsApart() ? kAll : 0;
    for (size_t t = 0; t < size_t(tilesPerRow) * height; ++t) {
      Tile& tile = tiles_[t];
      tile.written = kAll;
      tile.apart = apart;
      if (depth_) {
        tile.noted = 0;
      } else {
        tile.changed = kAll;
      }
    }
  }
  return D3D_OK;
}

void PixelBuffer::Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom) {
  if (left >= right || top >= bottom) return;
  if (left == 0 && top == 0 && right == Width() && bottom == Height() && !reference_) {
    ++generation_;
    clearValue_ = raw;
    return;
  }
  // Part of the buffer: what holds an earlier clear's value takes it first.
  ReadyAll();
  // Every pixel is apart by now: with several samples only the blocks hold them,
  // which lie one after another.
  for (uint32_t y = top; y < bottom; ++y) {
    if (samples_ == 1) {
      FillRow(Row(y), bytesPerPixel_, raw, left, right);
    } else {
      FillRow(Block(y, 0), bytesPerPixel_, raw, size_t(left) * samples_,
              size_t(right) * samples_);
    }
  }
}

void PixelBuffer::Ready(uint32_t y, uint32_t t, TileMask pixels) {
  Tile& tile = Record(y, t);
  const uint32_t first = t * kTileWidth;
  const TileMask cleared = pixels & ~tile.written;
  // Depth's noted pixels, or a multisampled colour's pixels that share sample 0's.
  const TileMask spread = KeepsApart() ? pixels & tile.written & ~tile.apart : 0;
  if (!cleared && !spread) return;
  if (samples_ == 1) {
    FillPixels(Row(y), bytesPerPixel_, clearValue_, first, cleared);
    if (depth_) FillPixels(Row(y), bytesPerPixel_, tile.noted, first, spread);
  } else {
    for (TileMask each = cleared | spread; each; each &= each - 1) {
      const uint32_t x = first + uint32_t(__builtin_ctzll(each));
      FillRow(Block(y, x), bytesPerPixel_, HeldTogether(tile, y, x, each & -each), 0, samples_);
    }
  }
  tile.written |= pixels;
  if (KeepsApart()) tile.apart |= pixels;
  // Their memory took their values, which a picture resolved before need not show:
  // the clear's, where the last resolve saw what an earlier clear covered.
  if (!depth_) tile.changed |= cleared | spread;
  AssertHolds(tile);
}

void PixelBuffer::ReadyAll() {
  for (uint32_t y = 0; y < Height(); ++y) {
    for (uint32_t t = 0; t < tilesPerRow_; ++t) {
      Ready(y, t, InBuffer(t));
      if (!depth_) Record(y, t).changed = kAll;
    }
  }
}

}  // namespace soft3d
