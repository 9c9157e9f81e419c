// The picture the back buffer is resolved into at each Present: each pixel's
// samples averaged into 0x00RRGGBB, rows of the buffer's width. It is also the
// front buffer. Between one Present and the next it remembers which of its pixels
// hold the cleared colour, so that only pixels drawn since, or cleared since, are
// looked at, and only pixels whose memory changed since, or which are written or
// apart otherwise (see pixel_buffer.h); and each Present tells where it changed.
// Pixels are resolved four at a time; only those whose samples lie apart are
// averaged, one at a time.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d8.h"
#include "platform/screen/screen.h"
#include "platform/soft3d/pixel_buffer.h"

namespace soft3d {

class ResolvedPicture {
 public:
  // Black until the first Resolve of buffers of `samples` a pixel; E_OUTOFMEMORY
  // when the memory cannot be had.
  HRESULT Allocate(uint32_t width, uint32_t height, uint32_t samples);
  const uint32_t* Pixels() const { return pixels_.get(); }

  // Resolves `buffer`, which has the picture's size and samples, and forgets which
  // of its tiles changed.
  void Resolve(RenderTarget& buffer);
  // Where the last Resolve changed the picture: nowhere outside these.
  const screen::Rect* Changes() const { return changes_; }
  uint32_t ChangeCount() const { return changeCount_; }

 private:
  template <class Format, bool kOneSample>
  void ResolveFormat(RenderTarget& buffer);
  // Adds pixels [left, right) of row y to the changes: rows that follow each other
  // share a rectangle, and past the last possible rectangle the rest joins it.
  void NoteChanged(uint32_t y, uint32_t left, uint32_t right);

  uint32_t width_ = 0, height_ = 0, samples_ = 0, tilesPerRow_ = 0;
  std::unique_ptr<uint32_t[]> pixels_;
  // The buffer last resolved, and its tiles' written and apart pixels then, two a
  // tile: a tile that is the same and not changed since need not be looked at.
  const PixelBuffer* resolved_ = nullptr;
  std::unique_ptr<PixelBuffer::TileMask[]> resolvedTiles_;
  // One a tile of the buffer's tiles: bit i is set where pixel i holds clearColour_.
  std::unique_ptr<PixelBuffer::TileMask[]> clearPixels_;
  uint32_t clearColour_ = 0;
  bool reference_ = false;  // resolves every pixel, and tells all as changed
  screen::Rect changes_[screen::kMostChanges];
  uint32_t changeCount_ = 0;
};

}  // namespace soft3d
