// VChecksumMD5: the MD5 message digest of RFC 1321 over bytes added in pieces.
//
// The context is RFC 1321's: the count of bits processed (64 bits as two 32-bit
// halves, low first), the four 32-bit state words and a 64-byte buffer of the
// input not yet transformed.  Every digest equals the RFC's for the same bytes.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"

class VChecksumMD5 : public VObject {
 public:
  // A fresh digest: the standard initial state words and a zero count.
  VChecksumMD5();
  ~VChecksumMD5() override = default;

  // Adds length bytes at bytes (the caller's; only read).  The length is
  // 16-bit: a larger count reaches here modulo 65536.  Nothing for a null
  // pointer or a zero length.
  void AddBytes(const void* bytes, uint16_t length);
  // Finishes the digest (RFC 1321 padding and the little-endian bit count) and
  // writes its 16 bytes into digest: the state words in order, each low byte
  // first.  The context is left as the padding left it, not reset: a second
  // call pads again and gives another digest.  Nothing at all for a null
  // digest.
  void GetDigest(uint8_t* digest);

 private:
  // Adds bytes of any length (the padding needs no 16-bit limit).
  void Update(const uint8_t* bytes, uint32_t length);
  // One 64-byte block into the state words.
  void Transform(const uint8_t block[64]);

  uint32_t count_[2];  // bits processed, modulo 2^64: low half, then high half
  uint32_t state_[4];  // A, B, C, D
  uint8_t buffer_[64];
};
