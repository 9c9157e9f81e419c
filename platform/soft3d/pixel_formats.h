// The colour formats as types, so that the loops that write and read pixels are
// compiled once for each layout. Channels are 8-bit values; formats with fewer
// bits keep the high ones, and reading widens them back by repeating their bits.
// Pack gives a pixel's raw value, its bytes in the low end of a 32-bit word, and
// Unpack its channels back; both work alike on one word and on the lanes of a
// vector of them.
#pragma once

#include <cstdint>

#include "platform/d3d8.h"
#include "platform/soft3d/lanes.h"

namespace soft3d {

template <class Word>
struct Rgb {
  Word r, g, b;
};

struct FormatR5G6B5 {
  using Pixel = uint16_t;
  template <class Word>
  static Word Pack(Word r, Word g, Word b, Word) {
    return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
  }
  template <class Word>
  static Rgb<Word> Unpack(Word p) {
    const Word r = p >> 11, g = (p >> 5) & 0x3f, b = p & 0x1f;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
  }
};

struct FormatX1R5G5B5 {
  using Pixel = uint16_t;
  template <class Word>
  static Word Pack(Word r, Word g, Word b, Word) {
    return (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
  }
  template <class Word>
  static Rgb<Word> Unpack(Word p) {
    const Word r = (p >> 10) & 0x1f, g = (p >> 5) & 0x1f, b = p & 0x1f;
    return {r << 3 | r >> 2, g << 3 | g >> 2, b << 3 | b >> 2};
  }
};

struct FormatR8G8B8 {
  // Three bytes in memory: blue, green, red.
  struct Pixel {
    uint8_t b, g, r;
  };
  template <class Word>
  static Word Pack(Word r, Word g, Word b, Word) {
    return r << 16 | g << 8 | b;
  }
  template <class Word>
  static Rgb<Word> Unpack(Word p) {
    return {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
  }
};

struct FormatX8R8G8B8 {
  using Pixel = uint32_t;
  template <class Word>
  static Word Pack(Word r, Word g, Word b, Word) {
    return r << 16 | g << 8 | b;
  }
  template <class Word>
  static Rgb<Word> Unpack(Word p) {
    return {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
  }
};

struct FormatA8R8G8B8 {
  using Pixel = uint32_t;
  template <class Word>
  static Word Pack(Word r, Word g, Word b, Word a) {
    return a << 24 | r << 16 | g << 8 | b;
  }
  template <class Word>
  static Rgb<Word> Unpack(Word p) {
    return {(p >> 16) & 0xff, (p >> 8) & 0xff, p & 0xff};
  }
};

static_assert(sizeof(FormatR8G8B8::Pixel) == 3, "R8G8B8 pixels are three bytes");

// A pixel in memory as its raw value, and back.
template <class Pixel>
uint32_t RawOf(Pixel pixel) {
  return pixel;
}
inline uint32_t RawOf(FormatR8G8B8::Pixel pixel) {
  return uint32_t(pixel.r) << 16 | uint32_t(pixel.g) << 8 | pixel.b;
}
template <class Pixel>
Pixel FromRaw(uint32_t raw) {
  return Pixel(raw);
}
template <>
inline FormatR8G8B8::Pixel FromRaw(uint32_t raw) {
  return {uint8_t(raw), uint8_t(raw >> 8), uint8_t(raw >> 16)};
}

// One pixel, or four in a row, read as raw values and written back. Three-byte
// pixels go one at a time.
template <class Pixel>
uint32_t LoadRaw(const Pixel* pixel, uint32_t) {
  return RawOf(*pixel);
}
template <class Pixel>
Lanes LoadRaw(const Pixel* pixels, Lanes) {
  return LoadLanes(pixels);
}
template <class Pixel>
void StoreRaw(Pixel* pixel, uint32_t raw) {
  *pixel = FromRaw<Pixel>(raw);
}
template <class Pixel>
void StoreRaw(Pixel* pixels, Lanes raw) {
  StoreLanes(pixels, raw);
}

// Calls visit with a value of the type of `format`; false for a format that is not
// a colour format.
template <class Visitor>
bool VisitColourFormat(D3DFORMAT format, Visitor&& visit) {
  switch (format) {
    case D3DFMT_R5G6B5:
      visit(FormatR5G6B5{});
      return true;
    case D3DFMT_X1R5G5B5:
      visit(FormatX1R5G5B5{});
      return true;
    case D3DFMT_R8G8B8:
      visit(FormatR8G8B8{});
      return true;
    case D3DFMT_X8R8G8B8:
      visit(FormatX8R8G8B8{});
      return true;
    case D3DFMT_A8R8G8B8:
      visit(FormatA8R8G8B8{});
      return true;
    default:
      return false;
  }
}

}  // namespace soft3d
