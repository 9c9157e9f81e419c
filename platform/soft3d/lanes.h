// Four 32-bit words handled as one: GCC's and Clang's vector extension, which
// becomes SSE2 on x86-64 and NEON on ARM. The pixel loops are written once for a
// plain word and for lanes, so both do exactly the same arithmetic.
#pragma once

#include <cstdint>
#include <cstring>

namespace soft3d {

using Lanes = uint32_t __attribute__((vector_size(16)));
// The same read as signed, which SSE2 compares in one step.
using SignedLanes = int32_t __attribute__((vector_size(16)));
constexpr uint32_t kLaneCount = 4;

// start, start + step, start + 2 * step, start + 3 * step, wrapping as words do.
inline Lanes Ramp(uint32_t start, uint32_t step) {
  return Lanes{start, start + step, start + 2 * step, start + 3 * step};
}

// All ones where a < b, nothing elsewhere; likewise where a == b.
inline uint32_t MaskBelow(uint32_t a, uint32_t b) { return 0u - uint32_t(a < b); }
inline Lanes MaskBelow(Lanes a, Lanes b) { return reinterpret_cast<Lanes>(a < b); }
inline uint32_t MaskEqual(uint32_t a, uint32_t b) { return 0u - uint32_t(a == b); }
inline Lanes MaskEqual(Lanes a, Lanes b) { return reinterpret_cast<Lanes>(a == b); }

// `ones` where the mask is all ones, `zeros` where it is nothing.
template <class Word>
Word Select(Word mask, Word ones, Word zeros) {
  return (ones & mask) | (zeros & ~mask);
}

// The bits of all four lanes in one word, folded in halves: the fewest steps.
inline uint32_t OrOfLanes(Lanes lanes) {
  lanes |= __builtin_shufflevector(lanes, lanes, 2, 3, 0, 1);
  lanes |= __builtin_shufflevector(lanes, lanes, 1, 0, 3, 2);
  return lanes[0];
}
// The lanes added together, folded the same way.
inline int32_t SumOfLanes(SignedLanes lanes) {
  lanes += __builtin_shufflevector(lanes, lanes, 2, 3, 0, 1);
  lanes += __builtin_shufflevector(lanes, lanes, 1, 0, 3, 2);
  return lanes[0];
}

// Four consecutive words of memory of 16 or 32 bits, widened to lanes and back.
inline Lanes LoadLanes(const uint32_t* words) {
  Lanes lanes;
  std::memcpy(&lanes, words, sizeof lanes);
  return lanes;
}
inline Lanes LoadLanes(const uint16_t* words) {
  using Halves = uint16_t __attribute__((vector_size(8)));
  Halves halves;
  std::memcpy(&halves, words, sizeof halves);
  return __builtin_convertvector(halves, Lanes);
}
inline void StoreLanes(uint32_t* words, Lanes lanes) { std::memcpy(words, &lanes, sizeof lanes); }
inline void StoreLanes(uint16_t* words, Lanes lanes) {
  using Halves = uint16_t __attribute__((vector_size(8)));
  const Halves halves = __builtin_convertvector(lanes, Halves);
  std::memcpy(words, &halves, sizeof halves);
}

// The first `count` (one to three) of such words, the other lanes zero, and back
// into those words alone: a group at the end of a run touches no memory past it.
// Written out, as a loop becomes a call of memcpy.
template <class Word>
Lanes LoadLanes(const Word* words, uint32_t count) {
  Lanes lanes{words[0], 0, 0, 0};
  if (count > 1) lanes[1] = words[1];
  if (count > 2) lanes[2] = words[2];
  return lanes;
}
template <class Word>
void StoreLanes(Word* words, Lanes lanes, uint32_t count) {
  words[0] = Word(lanes[0]);
  if (count > 1) words[1] = Word(lanes[1]);
  if (count > 2) words[2] = Word(lanes[2]);
}

// All ones in the first `count` lanes, nothing in the others.
inline Lanes FirstLanes(uint32_t count) {
  return reinterpret_cast<Lanes>(SignedLanes{0, 1, 2, 3} < int32_t(count));
}

// Lane by lane, the smaller and the larger.
// (Clang's comparisons give lanes of another type, which a template cannot take.)
inline SignedLanes Min(SignedLanes a, SignedLanes b) {
  return Select(reinterpret_cast<SignedLanes>(a < b), a, b);
}
inline SignedLanes Max(SignedLanes a, SignedLanes b) {
  return Select(reinterpret_cast<SignedLanes>(a > b), a, b);
}

// Four floats, for whole numbers known to lie within 2^24 of 0, which a float holds
// exactly, products included: SSE2 multiplies four of them in one step, where it
// has no such step for 32-bit words.
using FloatLanes = float __attribute__((vector_size(16)));
inline FloatLanes ToFloats(SignedLanes lanes) { return __builtin_convertvector(lanes, FloatLanes); }
// factors * by, lane by lane: exact while each product lies within 2^24 of 0 (a
// factor beyond that may only be multiplied by 0).
inline SignedLanes ExactProducts(FloatLanes factors, int32_t by) {
  return __builtin_convertvector(factors * float(by), SignedLanes);
}

// Eight 16-bit words, for values known to fit them: SSE2 finds the smaller and the
// larger of these in one step, as it does not for 32-bit lanes.
using HalfLanes = int16_t __attribute__((vector_size(16)));
inline HalfLanes Min(HalfLanes a, HalfLanes b) { return a < b ? a : b; }
inline HalfLanes Max(HalfLanes a, HalfLanes b) { return a > b ? a : b; }
// 32-bit lanes as halves: the low half of each lane (the first of each pair on the
// little-endian machines built for) holds its value while that fits.
inline HalfLanes Halves(SignedLanes lanes) { return reinterpret_cast<HalfLanes>(lanes); }

// Lane i's low half: the lowest of the low halves of the i-th of a, b, c and d, four
// reductions at once. The pairs move together, as 32-bit lanes would.
inline HalfLanes LowestLanesOf(HalfLanes a, HalfLanes b, HalfLanes c, HalfLanes d) {
  // The lowest of lanes 0 and 2 and of lanes 1 and 3 of each, side by side, ...
  const HalfLanes ab = Min(__builtin_shufflevector(a, b, 0, 1, 8, 9, 2, 3, 10, 11),
                           __builtin_shufflevector(a, b, 4, 5, 12, 13, 6, 7, 14, 15));
  const HalfLanes cd = Min(__builtin_shufflevector(c, d, 0, 1, 8, 9, 2, 3, 10, 11),
                           __builtin_shufflevector(c, d, 4, 5, 12, 13, 6, 7, 14, 15));
  // ... then the lower of those two.
  return Min(__builtin_shufflevector(ab, cd, 0, 1, 2, 3, 8, 9, 10, 11),
             __builtin_shufflevector(ab, cd, 4, 5, 6, 7, 12, 13, 14, 15));
}

// Sets lane i % 4 of group i / 4 among groups of four lanes.
template <class Group, class Value>
void SetLane(Group* groups, uint32_t i, Value value) {
  groups[i / kLaneCount][i % kLaneCount] = value;
}

// Bit 4 g + i in lane i: group g's lanes among groups of four, as the bits of a
// mask that OrOfLanes folds into one word.
inline Lanes LaneBitsOf(uint32_t g) { return Lanes{1, 2, 4, 8} << (g * kLaneCount); }

// Two doubles handled as one: values on a plane, worked out before they become words.
using DoublePair = double __attribute__((vector_size(16)));
inline DoublePair LoadPair(const double* values) {
  DoublePair pair;
  std::memcpy(&pair, values, sizeof pair);
  return pair;
}
// Lane by lane within 0 and `highest`, as std::clamp keeps a value (but for -0,
// which becomes 0): as written, the comparisons choose SSE2's own steps.
inline DoublePair ClampPair(DoublePair value, DoublePair highest) {
  const DoublePair zero{};
  value = value > zero ? value : zero;
  return value < highest ? value : highest;
}
// Into two words, rounded toward zero: the lanes must hold what a word does.
inline void StoreTruncated(uint32_t* words, DoublePair value) {
  using Words = int32_t __attribute__((vector_size(8)));
  const Words truncated = __builtin_convertvector(value, Words);
  std::memcpy(words, &truncated, sizeof truncated);
}

}  // namespace soft3d
