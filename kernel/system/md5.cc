// MD5 as published in RFC 1321: four rounds of sixteen operations over each
// 64-byte block, with the round constants floor(abs(sin(i)) x 2^32) and the
// per-operation rotations of the RFC.  Input words and the digest are
// little-endian whatever the host's byte order.
#include "kernel/system/md5.h"

#include <cstring>

namespace {

// The additive constants T[1..64] of RFC 1321, section 3.4.
constexpr uint32_t kT[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// Rotation amounts: four per round, repeated over the round's sixteen steps.
constexpr int kShift[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr uint32_t RotateLeft(uint32_t x, int n) { return (x << n) | (x >> (32 - n)); }

uint32_t LoadLittle32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void StoreLittle32(uint32_t v, uint8_t* p) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

}  // namespace

VChecksumMD5::VChecksumMD5()
    : count_{0, 0}, state_{0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476}, buffer_{} {}

void VChecksumMD5::Transform(const uint8_t block[64]) {
  uint32_t x[16];
  for (int i = 0; i < 16; ++i) x[i] = LoadLittle32(block + 4 * i);
  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t f;
    int k;  // the message word this step adds
    switch (round) {
      case 0:
        f = (b & c) | (~b & d);
        k = i;
        break;
      case 1:
        f = (b & d) | (c & ~d);
        k = (5 * i + 1) % 16;
        break;
      case 2:
        f = b ^ c ^ d;
        k = (3 * i + 5) % 16;
        break;
      default:
        f = c ^ (b | ~d);
        k = (7 * i) % 16;
        break;
    }
    const uint32_t next = b + RotateLeft(a + f + x[k] + kT[i], kShift[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
}

void VChecksumMD5::Update(const uint8_t* bytes, uint32_t length) {
  uint32_t index = (count_[0] >> 3) & 0x3F;  // bytes already in the buffer
  const uint32_t bits = length << 3;
  count_[0] += bits;
  if (count_[0] < bits) ++count_[1];
  count_[1] += length >> 29;
  const uint32_t room = 64 - index;
  uint32_t i = 0;
  if (length >= room) {
    std::memcpy(buffer_ + index, bytes, room);
    Transform(buffer_);
    for (i = room; i + 63 < length; i += 64) Transform(bytes + i);
    index = 0;
  }
  if (length > i) std::memcpy(buffer_ + index, bytes + i, length - i);
}

void VChecksumMD5::AddBytes(const void* bytes, uint16_t length) {
  if (!bytes || length == 0) return;
  Update(static_cast<const uint8_t*>(bytes), length);
}

void VChecksumMD5::GetDigest(uint8_t* digest) {
  if (!digest) return;
  // The bit count as it stood before padding, low word first.
  uint8_t bits[8];
  StoreLittle32(count_[0], bits);
  StoreLittle32(count_[1], bits + 4);
  // One 0x80 byte, then zeros up to 56 bytes modulo 64, then the count.
  static const uint8_t kPadding[64] = {0x80};
  const uint32_t index = (count_[0] >> 3) & 0x3F;
  const uint32_t padLength = index < 56 ? 56 - index : 120 - index;
  Update(kPadding, padLength);
  Update(bits, 8);
  for (int i = 0; i < 4; ++i) StoreLittle32(state_[i], digest + 4 * i);
}
