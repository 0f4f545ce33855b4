// Byte swaps of the platform layer.  Every call reverses bytes in place.
#pragma once

#include <cstdint>
#include <cstring>

constexpr uint16_t TbxByteSwap16(uint16_t v) { return uint16_t((v >> 8) | (v << 8)); }
constexpr uint32_t TbxByteSwap32(uint32_t v) { return __builtin_bswap32(v); }
constexpr uint64_t TbxByteSwap64(uint64_t v) { return __builtin_bswap64(v); }

// True on the little-endian hosts this program runs on; kept as a call so that
// byte-order logic reads as such.
constexpr bool TbxHostIsLittleEndian() { return __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__; }

// Reverse the 2 or 4 bytes at address (no alignment needed).
void TbxSwap16(void* address);
void TbxSwap32(void* address);
// Reverse each 2- or 4-byte value of a run of byteCount bytes; a trailing
// partial value is left alone.
void TbxSwap16Array(void* address, int32_t byteCount);
void TbxSwap32Array(void* address, int32_t byteCount);

// Unaligned big- and little-endian loads and stores, for reading stored layouts.
inline uint16_t TbxLoadBE16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return TbxHostIsLittleEndian() ? TbxByteSwap16(v) : v;
}
inline uint32_t TbxLoadBE32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return TbxHostIsLittleEndian() ? TbxByteSwap32(v) : v;
}
inline uint16_t TbxLoadLE16(const void* p) {
  uint16_t v;
  std::memcpy(&v, p, 2);
  return TbxHostIsLittleEndian() ? v : TbxByteSwap16(v);
}
inline uint32_t TbxLoadLE32(const void* p) {
  uint32_t v;
  std::memcpy(&v, p, 4);
  return TbxHostIsLittleEndian() ? v : TbxByteSwap32(v);
}
inline void TbxStoreBE16(void* p, uint16_t v) {
  if (TbxHostIsLittleEndian()) v = TbxByteSwap16(v);
  std::memcpy(p, &v, 2);
}
inline void TbxStoreBE32(void* p, uint32_t v) {
  if (TbxHostIsLittleEndian()) v = TbxByteSwap32(v);
  std::memcpy(p, &v, 4);
}
inline void TbxStoreLE16(void* p, uint16_t v) {
  if (!TbxHostIsLittleEndian()) v = TbxByteSwap16(v);
  std::memcpy(p, &v, 2);
}
inline void TbxStoreLE32(void* p, uint32_t v) {
  if (!TbxHostIsLittleEndian()) v = TbxByteSwap32(v);
  std::memcpy(p, &v, 4);
}
