// The memory behind a render target or a depth buffer, and beside it one record for
// each tile of kTileWidth pixels of a row, which says what its pixels hold. Three
// shortcuts, which the reference path (SetReferencePath) turns off:
// - Fast clear. Clearing the whole buffer only notes the value and starts a new
//   generation: a record of an older one reads as a tile that holds the clear. A
//   pixel holds the clear until it is written, whatever its memory says.
// - Uniform depth. A depth tile whose written pixels took one depth keeps it in its
//   record instead of in memory: flat drawing leaves whole tiles so.
// - Changed pixels (colour). A tile's record tells which of its pixels' memory took
//   another value since the last resolve, which looks at those alone.
// With several samples a pixel, a pixel whose samples lie apart holds all of them,
// sample 0 first, in a block of its own: blocks of four samples' words begin where
// groups of four lanes load, and one of sixteen fills a cache line. A colour pixel
// whose samples agree holds its colour once, in the buffer's plane of rows, as every
// pixel does with one sample: inside a primitive it is shaded, stored and resolved
// once.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/d3d8.h"
#include "platform/soft3d/image.h"

namespace soft3d {

// The most a single surface or buffer may take: the adapter's video memory, and the
// bound beyond which a size is absurd rather than merely large.
constexpr uint64_t kMemoryBudget = uint64_t(1) << 30;
constexpr uint32_t kLargestDimension = 16384;

// The bytes a buffer of this shape takes; more than kMemoryBudget for absurd shapes.
uint64_t PixelBufferBytes(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples);

// The reference path, for tests to draw beside the ordinary one: every shortcut
// off. Buffers allocated while it is on fill in every clear at once (so that they
// note no depth either, and share no samples), and pictures resolve every pixel at
// every Present and tell the whole picture as changed.
void SetReferencePath(bool on);
bool ReferencePath();

class PixelBuffer {
 public:
  static constexpr uint32_t kTileWidth = 64;
  static constexpr uint32_t kMostSamples = 16;
  // Bit i stands for pixel i of a tile.
  using TileMask = uint64_t;
  static constexpr TileMask kAll = ~TileMask(0);

  // What a tile's pixels hold: in 32 bytes, so that a record never spans two cache
  // lines, and two share one.
  struct alignas(32) Tile {
    // Written since the clear; the others hold the clear's value.
    TileMask written;
    // Of the written pixels, for depth: those whose values lie in memory; the others
    // hold `noted`. For colour with several samples: those whose samples lie apart
    // in memory; the others hold one colour, in sample 0's plane. Unused for colour
    // with one sample, whose written pixels all lie in memory.
    TileMask apart;
    // Each buffer keeps one of these, never the other.
    union {
      // Colour: the pixels whose memory took another value since the last resolve.
      // A clear keeps them: the resolve sees a clear in `written`.
      TileMask changed;
      // Depth: the value of the written pixels that are not apart.
      uint32_t noted;
    };
    uint64_t generation;  // of the clear the rest belongs to
  };
  static_assert(sizeof(Tile) == 32);

  D3DFORMAT Format() const { return plane_.Format(); }
  uint32_t Width() const { return plane_.Width(); }
  uint32_t Height() const { return plane_.Height(); }
  uint32_t Samples() const { return samples_; }
  // Whether a multisampled colour pixel may hold one colour for all its samples,
  // and whether depth may be noted.
  bool SharesSamples() const { return shares_; }
  bool TakesNotes() const { return notes_; }
  // The plane of rows, as a lock of a buffer of one sample sees it once the buffer
  // is readied (ReadyAll).
  const Image& Plane() const { return plane_; }
  uint32_t Pitch() const { return plane_.Pitch(); }

  // The pixels of row y in the plane, and the samples of pixel x of row y where
  // they lie while apart: its block. The blocks lie one after another,
  // BlockStride() bytes apart, the first at a multiple of kBlockAlignment, and
  // kBlockMargin bytes after the last belong to none: a writer of four samples at
  // a time may so read words past a pixel's samples, and write back what it read.
  static constexpr size_t kBlockMargin = 16, kBlockAlignment = 64;
  uint8_t* Row(uint32_t y) const { return plane_.Row(y); }
  uint8_t* Block(uint32_t y, uint32_t x) const {
    return blocks_ + (size_t(y) * Width() + x) * blockBytes_;
  }
  size_t BlockStride() const { return blockBytes_; }
  // Where sample s of pixel x of row y lies in memory: with one sample, in the
  // plane; with several, in the block, while the pixel's samples lie apart.
  uint8_t* Sample(uint32_t y, uint32_t x, uint32_t sample) const {
    return samples_ == 1 ? Row(y) + size_t(x) * bytesPerPixel_
                         : Block(y, x) + size_t(sample) * bytesPerPixel_;
  }

  // Pixels [left, right) of a row, as the tiles that hold them see them: the first
  // and last of those tiles, and the run's bits in each (in one tile, both apply).
  struct Run {
    Run(uint32_t left, uint32_t right)
        : first(left / kTileWidth),
          last((right - 1) / kTileWidth),
          head(kAll << (left % kTileWidth)),
          tail(kAll >> (kTileWidth - 1 - (right - 1) % kTileWidth)) {
      assert(left < right);
    }
    explicit Run(uint32_t x) : Run(x, x + 1) {}
    // The run's pixels in tile t, from first to last.
    TileMask In(uint32_t t) const {
      return (t == first ? head : kAll) & (t == last ? tail : kAll);
    }
    uint32_t first, last;
    TileMask head, tail;
  };

  // The records of the tiles, for a writer that looks at many of them: what Record
  // reads of the buffer, read once (a compiler could not tell it from the words the
  // writer stores), and good until the next clear.
  class Records {
   public:
    explicit Records(PixelBuffer& buffer)
        : buffer_(buffer),
          tiles_(buffer.tiles_.get()),
          tilesPerRow_(buffer.tilesPerRow_),
          generation_(buffer.generation_) {}
    Tile& At(uint32_t y, uint32_t t) const { return At(Index(y, t)); }
    // The same by the tile's place among all of the buffer's, row after row: a
    // writer of buffers of one shape works it out once for all of them.
    size_t Index(uint32_t y, uint32_t t) const { return size_t(y) * tilesPerRow_ + t; }
    Tile& At(size_t index) const { return Current(tiles_[index]); }
    // visit(tile, pixels) for the tiles of a run of row y in turn, with the run's
    // pixels in each, until it returns false: whether it never did.
    // The pixels go from tile to tile: the head's in the first, all in those
    // between, the tail's in the last.
    template <class Visit>
    bool ForEachTile(uint32_t y, const Run& run, Visit visit) const {
      Tile* tile = tiles_ + size_t(y) * tilesPerRow_ + run.first;
      Tile* const last = tile + (run.last - run.first);
      TileMask pixels = run.head;
      for (; tile != last; ++tile, pixels = kAll) {
        if (!visit(Current(*tile), pixels)) return false;
      }
      return visit(Current(*last), pixels & run.tail);
    }

   private:
    Tile& Current(Tile& tile) const {
      if (tile.generation != generation_) {
        tile.written = tile.apart = 0;
        tile.generation = generation_;
      }
      buffer_.AssertHolds(tile);
      return tile;
    }
    const PixelBuffer& buffer_;
    Tile* tiles_;
    size_t tilesPerRow_;
    uint64_t generation_;
  };
  // The record of tile t of row y, as the buffer's last clear left it or since
  // written. Every look at a tile goes through here, or through Records.
  Tile& Record(uint32_t y, uint32_t t) { return Records(*this).At(y, t); }
  // Makes every sample of the pixels of tile t of row y hold its value in memory,
  // for a reader of memory or a writer that writes some of them. The pixels count
  // as written afterwards, and as apart where apart means anything.
  void Ready(uint32_t y, uint32_t t, TileMask pixels);

  // Sets every pixel of [left, right) x [top, bottom) in every sample to the raw
  // value, which holds BytesPerPixel(Format()) bytes in its low end.
  void Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);

  // One row, as its tiles see it: what a writer of runs of pixels asks and tells.
  class TileRow {
   public:
    // Whether every pixel of the run still holds the clear's value.
    bool AllCleared(const Run& run) const {
      return Records(buffer_).ForEachTile(
          y_, run, [](const Tile& tile, TileMask pixels) { return !(tile.written & pixels); });
    }
    // The same, and then, when TakeAs(run, raw) would take them, takes them so
    // (*noted).
    bool AllClearedTakingAs(const Run& run, uint32_t raw, bool* noted) {
      const Records records(buffer_);
      // Most runs lie in one tile, which is then looked at once.
      if (run.first == run.last) {
        Tile& tile = records.At(y_, run.first);
        const TileMask pixels = run.head & run.tail;
        if (tile.written & pixels) return false;
        *noted = buffer_.notes_ && !NotesOther(tile, raw);
        if (*noted) NoteIn(tile, pixels, raw);
        return true;
      }
      bool others = false;
      const bool cleared = records.ForEachTile(y_, run, [&](const Tile& tile, TileMask pixels) {
        others = others || NotesOther(tile, raw);
        return !(tile.written & pixels);
      });
      if (!cleared) return false;
      *noted = buffer_.notes_ && !others;
      if (*noted) Note(run, raw);
      return true;
    }
    // For a writer that stores all of the pixels, which hold the clear, in memory.
    void Take(const Run& run) {
      const TileMask apart = buffer_.depth_ ? kAll : 0;
      Records(buffer_).ForEachTile(y_, run, [&](Tile& tile, TileMask pixels) {
        tile.written |= pixels;
        tile.apart |= pixels & apart;
        return true;
      });
    }
    // Takes the pixels, all of them holding the clear, to hold depth `raw` with no
    // write to memory; false, with nothing taken, when a tile's noted pixels hold
    // another value.
    bool TakeAs(const Run& run, uint32_t raw) {
      const bool noneOther = buffer_.notes_ &&
          Records(buffer_).ForEachTile(
              y_, run, [&](const Tile& tile, TileMask) { return !NotesOther(tile, raw); });
      if (noneOther) Note(run, raw);
      return noneOther;
    }
    // TakeAs, once it is known to take them.
    void Note(const Run& run, uint32_t raw) {
      Records(buffer_).ForEachTile(y_, run, [&](Tile& tile, TileMask pixels) {
        NoteIn(tile, pixels, raw);
        return true;
      });
    }
    // Makes the memory of the pixels hold their values (see PixelBuffer::Ready).
    void Ready(const Run& run) {
      for (uint32_t t = run.first; t <= run.last; ++t) buffer_.Ready(y_, t, run.In(t));
    }
    // Tells that the memory of the pixels took other values.
    void NoteChanged(const Run& run) {
      Records(buffer_).ForEachTile(y_, run, [](Tile& tile, TileMask pixels) {
        tile.changed |= pixels;
        return true;
      });
    }

   private:
    friend class PixelBuffer;
    TileRow(PixelBuffer& buffer, uint32_t y) : buffer_(buffer), y_(y) {}
    // Whether the tile's noted pixels hold another depth than raw: it notes one.
    static bool NotesOther(const Tile& tile, uint32_t raw) {
      return (tile.written & ~tile.apart) && tile.noted != raw;
    }
    static void NoteIn(Tile& tile, TileMask pixels, uint32_t raw) {
      tile.written |= pixels;
      tile.noted = raw;
    }
    PixelBuffer& buffer_;
    uint32_t y_;
  };
  TileRow Tiles(uint32_t y) { return TileRow(*this, y); }

  // The pixels of tile t that lie inside the buffer: all but in a row's last tile.
  TileMask InBuffer(uint32_t t) const {
    const uint32_t pixels = Width() - t * kTileWidth;
    return pixels >= kTileWidth ? kAll : (TileMask(1) << pixels) - 1;
  }

  // What all samples of pixel x (`bit` of its tile) of row y hold while they do not
  // lie apart: the clear, the depth tile's note, or colour's one in the plane.
  uint32_t HeldTogether(const Tile& tile, uint32_t y, uint32_t x, TileMask bit) const {
    if (!(tile.written & bit)) return clearValue_;
    if (depth_) return tile.noted;
    uint32_t raw = 0;
    std::memcpy(&raw, Row(y) + size_t(x) * bytesPerPixel_, bytesPerPixel_);
    return raw;
  }
  // Pixels [left, right) of row y, whose samples took one colour in the plane;
  // `changed` when it differs from what the plane held. What the plane held for
  // those that lay apart is nothing known, so they count as changed.
  void ShareSamples(uint32_t y, const Run& run, bool changed) {
    Records(*this).ForEachTile(y, run, [&](Tile& tile, TileMask pixels) {
      tile.changed |= (changed ? pixels : 0) | (tile.apart & pixels);
      tile.written |= pixels;
      tile.apart &= ~pixels;
      return true;
    });
  }

  // Makes the memory of every pixel hold its value. A lock follows, which may write
  // anything: every pixel counts as changed.
  void ReadyAll();
  // The raw value of the last clear.
  uint32_t ClearValue() const { return clearValue_; }

 protected:
  // E_OUTOFMEMORY when the memory cannot be had; the shape must fit kMemoryBudget.
  // The buffer holds black until its first clear, which Direct3D does not promise
  // but a picture shown or read before it is best as.
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples,
                   bool depth);

 private:
  // Whether `apart` means anything: for depth, and for colour with several samples.
  bool KeepsApart() const { return depth_ || samples_ > 1; }
  void AssertHolds(const Tile& tile) const {
    assert((tile.apart & ~tile.written) == 0);
    // Only depth takes notes.
    assert(notes_ || !depth_ || tile.apart == tile.written);
    // Colour with one sample has none to keep apart; without sharing, all are apart.
    assert(depth_ || samples_ > 1 || tile.apart == 0);
    assert(depth_ || samples_ == 1 || shares_ || tile.apart == tile.written);
    (void)tile;
  }

  Image plane_;
  std::unique_ptr<uint8_t[]> blockMemory_;  // none with one sample
  uint8_t* blocks_ = nullptr;                 // in blockMemory_, aligned
  uint32_t samples_ = 0;
  uint32_t bytesPerPixel_ = 0;
  uint32_t blockBytes_ = 0;  // of a pixel's samples
  uint32_t tilesPerRow_ = 0;
  std::unique_ptr<Tile[]> tiles_;
  uint64_t generation_ = 0;
  uint32_t clearValue_ = 0;
  bool depth_ = false;
  bool notes_ = false;   // a depth buffer that may note depths
  bool shares_ = false;  // multisampled colour that may share samples
  bool reference_ = false;
};

// The colour a device draws into, resolved at each Present.
class RenderTarget : public PixelBuffer {
 public:
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
    return PixelBuffer::Allocate(format, width, height, samples, false);
  }
};

// The depth the depth test reads and writes; the stencil bits of its format are kept
// by nothing, since nothing tests them.
class DepthBuffer : public PixelBuffer {
 public:
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples) {
    return PixelBuffer::Allocate(format, width, height, samples, true);
  }
};

}  // namespace soft3d
