// The memory behind a surface, a render target or a depth buffer: one plane of rows
// for each sample, each row in tiles of kTileWidth pixels. Three shortcuts, which
// the reference path (SetReferencePath) turns off:
// - Fast clear. Clearing a whole buffer only notes the value. Each tile keeps a
//   written mask, a bit a pixel set once the pixel is written since; a pixel whose
//   bit is clear holds the clear value whatever its memory says, and its memory is
//   filled in (the tile readied) only when something must read it: a lock, or a
//   draw over pixels that hold values of their own. Most of a frame is never drawn
//   to, so most of its memory is not touched.
// - Uniform depth rows. A depth row whose written pixels all took one depth keeps
//   it in a note until a pixel takes another: flat drawing leaves whole rows so.
// - Dirty tiles (colour). The tiles of a row, over all samples, whose memory took
//   another value since the last resolve; the resolve passes over the others.
// Multisampled colour also keeps one colour for a pixel whose samples agree (see
// OwnSamples).
#pragma once

#include <cassert>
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
  // Bit i stands for pixel i of a tile: set once it holds its own value.
  using TileMask = uint64_t;
  static constexpr TileMask kAllWritten = ~TileMask(0);
  // Where a row's written pixels keep their values since the last whole clear.
  struct RowNote {
    // kUnwritten: no pixel is written; kUniform: all hold `raw`, whatever their memory
    // says; kStored: in their memory.
    enum State : uint8_t { kUnwritten, kUniform, kStored } state;
    uint32_t raw;
  };

  // What a new buffer's pixels hold. Direct3D promises nothing either way, but a
  // render target or depth buffer shown or read before its first clear starts
  // black, while an image surface is filled before it is read and need not pay for
  // zeroing its memory.
  enum class Contents { Zeroed, Unspecified };

  // E_OUTOFMEMORY when the memory cannot be had; the shape must fit kMemoryBudget.
  HRESULT Allocate(D3DFORMAT format, uint32_t width, uint32_t height, uint32_t samples,
                   Contents contents);

  D3DFORMAT Format() const { return format_; }
  uint32_t Width() const { return width_; }
  uint32_t Height() const { return height_; }
  uint32_t Samples() const { return samples_; }
  // Bytes from one row to the next, in sample 0's plane (or any sample's but for
  // multisampled colour; see OwnSamples).
  uint32_t Pitch() const { return pitch_; }
  size_t Bytes() const { return size_t(pitch_) * height_ * samples_; }

  uint8_t* Row(uint32_t sample, uint32_t y) const {
    if (sample > 0 && ownSamples_) {
      return bytes_.get() + size_t(pitch_) * height_ + size_t(y) * Pitch(sample) +
             (sample - 1) * bytesPerPixel_;
    }
    return bytes_.get() + (size_t(sample) * height_ + y) * pitch_;
  }
  // Bytes from one row of a sample to the next, and from one pixel to the next.
  uint32_t Pitch(uint32_t sample) const {
    return sample > 0 && ownSamples_ ? pitch_ * (samples_ - 1) : pitch_;
  }
  uint32_t Stride(uint32_t sample) const {
    return sample > 0 && ownSamples_ ? bytesPerPixel_ * (samples_ - 1) : bytesPerPixel_;
  }

  // Sets every pixel of [left, right) x [top, bottom) in every sample to the raw
  // value, which holds BytesPerPixel(Format()) bytes in its low end.
  void Fill(uint32_t raw, uint32_t left, uint32_t top, uint32_t right, uint32_t bottom);
  // Sets the memory of pixels [left, right) of row y of a sample to the raw value,
  // for a writer that has taken them; not for the samples past the first of
  // multisampled colour, which lie apart.
  void FillRun(uint32_t sample, uint32_t y, uint32_t left, uint32_t right, uint32_t raw);

  // Pixels [left, right) of a row, as the tiles that hold them see them: the first
  // and last of those tiles, and the run's bits in each (in one tile, both apply).
  struct Run {
    Run(uint32_t left, uint32_t right)
        : first(left / kTileWidth),
          last((right - 1) / kTileWidth),
          head(kAllWritten << (left % kTileWidth)),
          tail(kAllWritten >> (kTileWidth - 1 - (right - 1) % kTileWidth)) {
      assert(left < right);
    }
    uint32_t first, last;
    TileMask head, tail;
  };

  // One row of one sample plane, as its tiles see it.
  class TileRow {
   public:
    // Whether every pixel of the run, or pixel x alone, still holds the noted clear's
    // value. Lines and points claim their pixels one by one: a single pixel is
    // cheaper than a run of one.
    bool AllCleared(const Run& run) const {
      if (!written_) return false;
      if (run.first == run.last) return !(written_[run.first] & run.head & run.tail);
      for (uint32_t tile = run.first + 1; tile < run.last; ++tile) {
        if (written_[tile]) return false;
      }
      return !(written_[run.first] & run.head) && !(written_[run.last] & run.tail);
    }
    bool AllCleared(uint32_t x) const { return written_ && !(written_[x / kTileWidth] & Bit(x)); }
    // For a caller that writes all of the pixels over the noted clear's value.
    void Take(const Run& run) {
      if (!written_) return;
      Store();
      Mark(run);
    }
    void Take(uint32_t x) {
      if (!written_) return;
      Store();
      Mark(x);
    }
    // Takes the pixels, all of them holding the noted clear's value, to hold `raw`
    // with no write to memory; false, with nothing taken, when the row's written
    // pixels hold values of their own in memory or another value than `raw`.
    bool TakeAs(const Run& run, uint32_t raw) {
      if (!Note(raw)) return false;
      Mark(run);
      return true;
    }
    bool TakeAs(uint32_t x, uint32_t raw) {
      if (!Note(raw)) return false;
      Mark(x);
      return true;
    }
    // Whether TakeAs(..., raw) would take pixels that hold the noted clear's value.
    bool CanNote(uint32_t raw) const {
      return written_ && note_->state != RowNote::kStored &&
             !(note_->state == RowNote::kUniform && note_->raw != raw);
    }
    // Makes the memory of the tiles that hold the pixels hold their pixels' values.
    void Ready(const Run& run) {
      if (!written_) return;
      Store();
      for (uint32_t tile = run.first; tile <= run.last; ++tile) {
        if (written_[tile] != kAllWritten) ReadyTile(tile);
      }
    }
    void Ready(uint32_t x) { Ready(Run(x, x + 1)); }

   private:
    friend class PixelBuffer;
    TileRow(const PixelBuffer& buffer, uint32_t sample, uint32_t y, TileMask* written,
            RowNote* note)
        : buffer_(buffer), sample_(sample), y_(y), written_(written), note_(note) {}
    static TileMask Bit(uint32_t x) { return TileMask(1) << (x % kTileWidth); }
    // Notes that the row's written pixels all hold `raw`, unless they hold values of
    // their own in memory or another value.
    bool Note(uint32_t raw) {
      // Only depth takes notes: nothing resolves it, and a lock readies it first.
      assert(!buffer_.changedTiles_);
      if (!CanNote(raw)) return false;
      *note_ = {RowNote::kUniform, raw};
      return true;
    }
    void Mark(const Run& run) {
      if (run.first == run.last) {
        written_[run.first] |= run.head & run.tail;
        return;
      }
      written_[run.first] |= run.head;
      for (uint32_t tile = run.first + 1; tile < run.last; ++tile) written_[tile] = kAllWritten;
      written_[run.last] |= run.tail;
    }
    void Mark(uint32_t x) { written_[x / kTileWidth] |= Bit(x); }
    // Gives the written pixels' memory the row's noted value, if it has one, before
    // a writer stores values of its own in the row.
    void Store() {
      if (note_->state == RowNote::kUniform) StoreNotedValue();
      note_->state = RowNote::kStored;
    }
    void StoreNotedValue();
    void ReadyTile(uint32_t tile);

    const PixelBuffer& buffer_;
    uint32_t sample_, y_;
    TileMask* written_;  // none while no clear is noted: every pixel holds its value
    RowNote* note_;
  };
  // The rows of one sample plane, looked up once for the many rows a draw claims.
  class TilePlane {
   public:
    TilePlane() = default;
    TileRow Row(uint32_t y) const {
      return TileRow(*buffer_, sample_, y, written_ ? written_ + size_t(y) * tilesPerRow_ : nullptr,
                     notes_ + y);
    }

   private:
    friend class PixelBuffer;
    const PixelBuffer* buffer_ = nullptr;
    uint32_t sample_ = 0, tilesPerRow_ = 0;
    TileMask* written_ = nullptr;  // none while no clear is noted
    RowNote* notes_ = nullptr;
  };
  TilePlane Plane(uint32_t sample) {
    TilePlane plane;
    plane.buffer_ = this;
    plane.sample_ = sample;
    plane.tilesPerRow_ = tilesPerRow_;
    plane.written_ = clearNoted_ ? written_.get() + TileIndex(sample, 0) : nullptr;
    plane.notes_ = rowNotes_.get() + size_t(sample) * height_;
    return plane;
  }
  TileRow Tiles(uint32_t sample, uint32_t y) { return Plane(sample).Row(y); }

  // Which pixels of a tile of row y of a sample hold their own value; the others
  // hold the noted clear's. A written pixel's memory holds its value unless its row
  // notes one: only buffers that nothing resolves take notes, and a lock readies the
  // buffer first.
  TileMask Written(uint32_t sample, uint32_t y, uint32_t tile) const {
    return clearNoted_ ? written_[TileIndex(sample, y) + tile] : kAllWritten;
  }
  // Whether no pixel of row y, in any sample, is written since the noted clear.
  bool RowUnwritten(uint32_t y) const {
    if (!clearNoted_) return false;
    for (uint32_t sample = 0; sample < samples_; ++sample) {
      if (rowNotes_[size_t(sample) * height_ + y].state != RowNote::kUnwritten) return false;
    }
    return true;
  }
  // Makes the memory of every pixel hold its value. A lock follows, which may write
  // anything: every tile counts as changed.
  void ReadyAll();

  // The changed tiles (see above): the rasterizer notes those its writers changed.
  // Telling costs the writers a read of each colour they replace, a sixth or so of
  // a frame drawn, and spares the resolve a look at every drawn pixel, which costs
  // more where only part of a frame changes, as from one frame to the next.
  void NoteChanged(uint32_t y, const Run& run) {
    uint8_t* row = changedTiles_.get() + size_t(y) * tilesPerRow_;
    for (uint32_t tile = run.first; tile <= run.last; ++tile) row[tile] = 1;
  }
  void NoteChanged(uint32_t y, uint32_t x) {
    changedTiles_[size_t(y) * tilesPerRow_ + x / kTileWidth] = 1;
  }
  bool Changed(uint32_t y, uint32_t tile) const {
    return changedTiles_[size_t(y) * tilesPerRow_ + tile] != 0;
  }
  void ForgetChanges();

  // With several samples a pixel, a colour buffer keeps one colour for a pixel whose
  // samples all hold the same, in sample 0's plane: inside a primitive a pixel is
  // shaded once, and stored and resolved once. Only a pixel whose samples differ,
  // on an edge, holds a colour in every sample (each sample's tile bits saying, as
  // ever, which of them still hold the clear's); the other samples' memory and tile
  // bits mean nothing for the other pixels. Samples 1 and on of a pixel lie side by
  // side after sample 0's plane, so that an edge pixel's samples share a cache line.
  TileMask OwnSamples(uint32_t y, uint32_t tile) const {
    return ownSamples_ ? ownSamples_[size_t(y) * tilesPerRow_ + tile] : 0;
  }
  // Gives pixel x of row y its own samples, each holding the colour the pixel has,
  // before a sample of it is written alone.
  void GiveOwnSamples(uint32_t y, uint32_t x) {
    const TileMask bit = TileMask(1) << (x % kTileWidth);
    TileMask& own = ownSamples_[size_t(y) * tilesPerRow_ + x / kTileWidth];
    if (own & bit) return;
    own |= bit;
    CopySampleZero(y, x);
  }
  // Pixels [left, right) of row y, all of whose samples are about to take one colour
  // in sample 0's plane.
  void ShareSamples(uint32_t y, const Run& run) {
    TileMask* own = ownSamples_.get() + size_t(y) * tilesPerRow_;
    if (run.first == run.last) {
      own[run.first] &= ~(run.head & run.tail);
      return;
    }
    own[run.first] &= ~run.head;
    for (uint32_t tile = run.first + 1; tile < run.last; ++tile) own[tile] = 0;
    own[run.last] &= ~run.tail;
  }
  // The raw value of the noted clear.
  uint32_t ClearValue() const { return clearValue_; }

 private:
  size_t TileIndex(uint32_t sample, uint32_t y) const {
    return (size_t(sample) * height_ + y) * tilesPerRow_;
  }
  size_t Rows() const { return size_t(height_) * samples_; }
  void CopySampleZero(uint32_t y, uint32_t x);

  D3DFORMAT format_ = D3DFMT_UNKNOWN;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t samples_ = 0;
  uint32_t bytesPerPixel_ = 0;
  uint32_t pitch_ = 0;
  std::unique_ptr<uint8_t[]> bytes_;
  uint32_t tilesPerRow_ = 0;
  std::unique_ptr<TileMask[]> written_;  // one a tile
  std::unique_ptr<RowNote[]> rowNotes_;  // one a row of each sample
  std::unique_ptr<uint8_t[]> changedTiles_;  // one a tile of a row, for all samples
  std::unique_ptr<TileMask[]> ownSamples_;   // one a tile of a row: multisampled colour only
  bool clearNoted_ = false;
  uint32_t clearValue_ = 0;
  bool reference_ = false;
};

}  // namespace soft3d
