#include "screenshot/row_packing.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#define HAVE_SSSE3_PACKER 1
#include <tmmintrin.h>
#endif

namespace {

// Pixels are packed as words, whose arithmetic reads bytes in little-endian order.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
#error "rows are packed as little-endian words"
#endif

uint64_t Load64(const uint8_t* in) {
  uint64_t value;
  std::memcpy(&value, in, 8);
  return value;
}

void Store64(uint8_t* out, uint64_t value) { std::memcpy(out, &value, 8); }

// Two pixels (blue, green, red, alpha each) as their six colour bytes, in the low
// 48 bits.
uint64_t ColourBytes(uint64_t pair) { return (pair & 0xFFFFFF) | (pair >> 8 & 0xFFFFFF000000); }

// Eight pixels, 32 bytes, become 24 with three whole-word stores: a pixel at a time,
// the writes overlap and cost several times as much.
void PackEight(const uint8_t* in, uint8_t* out) {
  const uint64_t a = ColourBytes(Load64(in)), b = ColourBytes(Load64(in + 8)),
                 c = ColourBytes(Load64(in + 16)), d = ColourBytes(Load64(in + 24));
  Store64(out, a | b << 48);
  Store64(out + 8, b >> 16 | c << 32);
  Store64(out + 16, c >> 32 | d << 16);
}

void PackRowInWords(const uint8_t* in, uint8_t* out, uint32_t width) {
  uint32_t x = 0;
  for (; x + 8 <= width; x += 8, in += 32, out += 24) PackEight(in, out);
  for (; x < width; ++x, in += 4, out += 3) {
    out[0] = in[0];
    out[1] = in[1];
    out[2] = in[2];
  }
}

#ifdef HAVE_SSSE3_PACKER
#define SSSE3 __attribute__((target("ssse3")))

// Four pixels' twelve colour bytes, at the front.
SSSE3 __m128i FourColours(const uint8_t* four) {
  const __m128i colours = _mm_setr_epi8(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, -1, -1, -1, -1);
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(four)), colours);
}

SSSE3 void Store(uint8_t* out, __m128i bytes) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), bytes);
}

// Sixteen pixels at a time: a byte shuffle gathers each four pixels' colour bytes,
// and the four results make three whole stores. About two thirds of the time of the
// word arithmetic.
SSSE3 void PackRowShuffled(const uint8_t* in, uint8_t* out, uint32_t width) {
  uint32_t x = 0;
  for (; x + 16 <= width; x += 16, in += 64, out += 48) {
    const __m128i a = FourColours(in), b = FourColours(in + 16), c = FourColours(in + 32),
                  d = FourColours(in + 48);
    Store(out, _mm_or_si128(a, _mm_slli_si128(b, 12)));
    Store(out + 16, _mm_or_si128(_mm_srli_si128(b, 4), _mm_slli_si128(c, 8)));
    Store(out + 32, _mm_or_si128(_mm_srli_si128(c, 8), _mm_slli_si128(d, 4)));
  }
  PackRowInWords(in, out, width - x);
}
#endif

}  // namespace

size_t RowPackers(PackRow (&packers)[kMostRowPackers]) {
  size_t count = 0;
#ifdef HAVE_SSSE3_PACKER
  if (__builtin_cpu_supports("ssse3")) packers[count++] = PackRowShuffled;
#endif
  packers[count++] = PackRowInWords;
  return count;
}
