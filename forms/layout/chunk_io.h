// Chunk payloads of the layout format, built and read in memory.
//
// A payload is read whole from its IFF chunk into a ChunkIn, whose every
// read is checked against what remains: a field beyond the end reads as
// absent (Has() false) and leaves the destination alone, so optional
// trailing fields keep their defaults.  16- and 32-bit numbers are turned
// around when the stream is of the other byte order; bytes, patterns and
// strings never are.  A ChunkOut builds a payload the same way for writing,
// in native order or, for a foreign stream, reversed.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/tbx_types.h"
#include "resources/runtime/iff.h"

// Errors of the layout reader beyond the IFF codes.
enum : int16_t {
  kLayoutDamaged = -9,     // a length, count or offset that the chunk cannot hold
  kLayoutTooDeep = -10,    // groups nested deeper than kLayoutMaxDepth
  kLayoutNoMemory = -108,  // the platform's memory code
};
constexpr int kLayoutMaxDepth = 63;

class ChunkIn {
 public:
  ChunkIn(const uint8_t* data, int32_t size, bool swap) : data_(data), size_(size), swap_(swap) {}
  bool swap() const { return swap_; }
  int32_t Remaining() const { return size_ - at_; }
  bool Has(int32_t n) const { return n >= 0 && Remaining() >= n; }
  int32_t Position() const { return at_; }
  const uint8_t* Here() const { return data_ + at_; }
  // Each answers false (and reads nothing) when the chunk holds too few bytes.
  bool U8(uint8_t* v);
  bool I16(int16_t* v);
  bool I32(int32_t* v);
  bool U32(uint32_t* v) { return I32(reinterpret_cast<int32_t*>(v)); }
  bool Bytes(void* out, int32_t n);
  bool Rect(TbxRect* r);
  bool Skip(int32_t n);
  // A length-prefixed string into out (max + 1 bytes); a longer one is cut
  // to max characters.  Padded: one zero byte after an even length.
  bool PString(unsigned char* out, int max, bool padded = false);

 private:
  const uint8_t* data_;
  int32_t size_;
  int32_t at_ = 0;
  bool swap_;
};

class ChunkOut {
 public:
  explicit ChunkOut(bool swap) : swap_(swap) {}
  void U8(uint8_t v) { bytes.push_back(v); }
  void I16(int16_t v);
  void I32(int32_t v);
  void Bytes(const void* p, int32_t n);
  void Rect(const TbxRect& r);
  // Writes at most max characters of a length-prefixed string.
  void PString(const unsigned char* s, int max, bool padded = false);
  std::vector<uint8_t> bytes;

 private:
  bool swap_;
};

inline int16_t Swap16(int16_t v) { return int16_t(__builtin_bswap16(uint16_t(v))); }
inline int32_t Swap32(int32_t v) { return int32_t(__builtin_bswap32(uint32_t(v))); }

// Texts in chunks: a 32-bit character count, then, when positive, count
// UTF-16 units and a terminating zero unit.  The text is Mac Roman bytes in
// memory (each byte one unit, as this program's texts are).
void IFFWriteText(ChunkOut& out, const std::vector<uint16_t>& text);
// False when the count exceeds what remains (the text is then empty).
bool IFFReadText(ChunkIn& in, std::vector<uint16_t>* text);

// Reads the payload of the context's current chunk into bytes; 0, or the
// IFF error.
int16_t ReadChunkPayload(IFFContext* context, std::vector<uint8_t>* bytes);
// Writes one chunk with the payload.
int16_t WritePayloadChunk(IFFContext* context, uint32_t id, const ChunkOut& out);
