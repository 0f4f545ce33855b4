// Conversions between doubles and stored 10-byte extended reals, by bit
// manipulation only (the host's long double is not relied on).
//
// Stored extended real, 10 bytes, big-endian:
//   byte 0 bit 7     sign
//   bytes 0-1        15-bit biased exponent (bias 16383; 0x7FFF = infinity/NaN)
//   bytes 2-9        64-bit significand, bit 63 the explicit integer bit
// value = significand * 2^(exponent - 16383 - 63); exponent 0 counts as 1
// (denormals), so a significand whose integer bit is clear is still read by
// its value.
//
// Double, 8 bytes: sign, 11-bit exponent (bias 1023), 52-bit fraction with an
// implicit integer bit.
#include "platform/tbx_extended.h"

#include <bit>
#include <cstring>

namespace {

constexpr int kExtBias = 16383;
constexpr int kDoubleBias = 1023;
constexpr uint64_t kFractionMask = (uint64_t{1} << 52) - 1;
constexpr uint64_t kIntegerBit = uint64_t{1} << 63;

uint64_t LoadBE64(const unsigned char* p) {
  uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | p[i];
  return v;
}

void StoreBE64(unsigned char* p, uint64_t v) {
  for (int i = 7; i >= 0; --i) {
    p[i] = static_cast<unsigned char>(v);
    v >>= 8;
  }
}

// Rounds significand * 2^-shift to an integer, ties to even.  shift is 1-64.
uint64_t ShiftRoundNearestEven(uint64_t significand, int shift) {
  if (shift == 64) {
    // Only the top bit can reach the half-way point.
    uint64_t half = kIntegerBit;
    return (significand > half) ? 1 : 0;  // a tie rounds to the even 0
  }
  uint64_t kept = significand >> shift;
  uint64_t rest = significand & ((uint64_t{1} << shift) - 1);
  uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1))) ++kept;
  return kept;
}

// The double of the given sign and (normalised) significand * 2^(exponent - 63),
// where the significand's bit 63 is set.
uint64_t RoundToDoubleBits(uint64_t sign, uint64_t significand, int exponent) {
  constexpr uint64_t kInfinity = uint64_t{0x7FF} << 52;
  if (exponent > kDoubleBias) return sign | kInfinity;
  if (exponent >= 1 - kDoubleBias) {
    // Normal: keep 53 bits, drop 11.
    uint64_t kept = ShiftRoundNearestEven(significand, 11);
    if (kept >> 53) {  // rounding carried into a new bit
      kept >>= 1;
      ++exponent;
      if (exponent > kDoubleBias) return sign | kInfinity;
    }
    return sign | (uint64_t(exponent + kDoubleBias) << 52) | (kept & kFractionMask);
  }
  // Subnormal: the value in units of 2^-1074.  A carry into bit 52 gives the
  // smallest normal, whose bits are the same integer.
  int shift = 11 + (1 - kDoubleBias - exponent);
  if (shift > 64) return sign;  // below half the smallest subnormal
  return sign | ShiftRoundNearestEven(significand, shift);
}

}  // namespace

void TbxExtended80ToDouble(const void* source10, double* destination) {
  unsigned char b[10];
  std::memcpy(b, source10, 10);
  uint64_t sign = uint64_t(b[0] >> 7) << 63;
  int biased = ((b[0] & 0x7F) << 8) | b[1];
  uint64_t significand = LoadBE64(b + 2);
  uint64_t bits;
  if (biased == 0x7FFF) {
    uint64_t fraction = significand & ~kIntegerBit;
    if (fraction == 0) {
      bits = sign | (uint64_t{0x7FF} << 52);
    } else {
      // NaN: the top 52 fraction bits carry over (the quiet bit is bit 62 of
      // the extended and bit 51 of the double).  A payload held only in the
      // dropped bits still has to read as a NaN, so it becomes quiet.
      uint64_t payload = (fraction >> 11) & kFractionMask;
      if (payload == 0) payload = uint64_t{1} << 51;
      bits = sign | (uint64_t{0x7FF} << 52) | payload;
    }
  } else if (significand == 0) {
    bits = sign;  // zero, also with a non-zero exponent (pseudo-zero)
  } else {
    int exponent = (biased == 0 ? 1 : biased) - kExtBias;
    int lead = std::countl_zero(significand);
    significand <<= lead;
    exponent -= lead;
    bits = RoundToDoubleBits(sign, significand, exponent);
  }
  // Through memcpy: the destination may be the unaligned start of the source's
  // own 10-byte slot.
  std::memcpy(destination, &bits, 8);
}

void TbxDoubleToExtended80(double value, void* destination10) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  unsigned sign = unsigned(bits >> 63);
  int biased = int((bits >> 52) & 0x7FF);
  uint64_t fraction = bits & kFractionMask;
  int exponent = 0;  // biased for the extended layout
  uint64_t significand = 0;
  if (biased == 0x7FF) {
    exponent = 0x7FFF;
    significand = kIntegerBit | (fraction << 11);
  } else if (biased == 0) {
    if (fraction != 0) {
      // Subnormal double: fraction * 2^-1074, normalised (always fits: the
      // extended range reaches far lower).
      int lead = std::countl_zero(fraction);
      significand = fraction << lead;
      exponent = -1074 - lead + 63 + kExtBias;
    }
  } else {
    significand = kIntegerBit | (fraction << 11);
    exponent = biased - kDoubleBias + kExtBias;
  }
  unsigned char b[10];
  b[0] = static_cast<unsigned char>((sign << 7) | (exponent >> 8));
  b[1] = static_cast<unsigned char>(exponent);
  StoreBE64(b + 2, significand);
  std::memcpy(destination10, b, 10);
}
