// Bit streams and static Huffman code tables of the first BLOB compression
// method: building canonical codes from frequencies, writing a block's tables
// and items, and reading the tables back into decoders.
#pragma once

#include <cstdint>

namespace lzss {

constexpr int32_t kCharSymbols = 510;  // 256 literals and match lengths 3-256
constexpr int32_t kDistSymbols = 14;   // bit length of distance - 1, 0-13
constexpr int32_t kLenSymbols = 19;    // code-length symbols
constexpr int32_t kMaxBits = 16;

int32_t BitLength(uint32_t v);

// Bits packed most significant first.
struct BitWriter {
  uint8_t* begin = nullptr;
  uint8_t* cursor = nullptr;
  uint32_t acc = 0;
  int32_t count = 0;

  void Start(uint8_t* destination) { begin = cursor = destination; }
  void Put(int32_t n, uint32_t v);
  // Writes the last partial byte; returns the bytes written.
  int32_t Flush();
};

// Bits past the end of the stored bytes read as 0.
struct BitReader {
  const uint8_t* cursor;
  const uint8_t* end;
  uint64_t acc = 0;
  int32_t count = 0;
  int32_t padding = 0;  // zero bytes put in after the end, for reading ahead

  BitReader(const uint8_t* source, int32_t length) : cursor(source), end(source + length) {}
  // True once a bit past the stored bytes was taken (not only peeked at):
  // the stream claims more than it holds.
  bool Overrun() const { return int64_t(padding) * 8 > count; }
  uint32_t Peek(int32_t n);
  void Skip(int32_t n) { count -= n; }
  uint32_t Get(int32_t n) {
    const uint32_t v = Peek(n);
    Skip(n);
    return v;
  }
};

struct TreeScratch {
  uint32_t freq[2 * kCharSymbols];
  int32_t left[2 * kCharSymbols];
  int32_t right[2 * kCharSymbols];
  int32_t heap[kCharSymbols + 1];
  int32_t order[kCharSymbols];
  uint8_t charLen[kCharSymbols];
  uint16_t charCode[kCharSymbols];
  uint8_t distLen[kDistSymbols];
  uint16_t distCode[kDistSymbols];
  uint8_t lenLen[kLenSymbols];
  uint16_t lenCode[kLenSymbols];
};

// Writes one block: its item count, code tables and items.
void WriteBlock(BitWriter* out, TreeScratch* t, int32_t items, const uint16_t* symbol,
                const uint16_t* distance, const uint16_t* charFreq, const uint16_t* distFreq);

// A canonical decoder; a single-symbol table spends no bits.  Codes of up to
// kLookupBits bits are found in one step through a table indexed by the next
// kLookupBits bits (entry: length << 10 | symbol, 0 for a longer code);
// longer ones are walked a bit at a time.
constexpr int32_t kLookupBits = 12;
struct Decoder {
  int32_t single = -1;
  int32_t symbols = 0;
  uint16_t perLength[kMaxBits + 1];
  uint16_t sorted[kCharSymbols];
  uint16_t lookup[1 << kLookupBits];

  // False when the lengths do not form a complete prefix code.
  bool Build(const uint8_t* lengths, int32_t n);
  void Single(int32_t symbol) { single = symbol; }
  int32_t Decode(BitReader* in) const;
};

struct DecodeTables {
  Decoder chars;
  Decoder dists;
  Decoder lens;
  uint8_t lengths[kCharSymbols];
};

// Reads the code-length, character/length and distance tables of a block
// whose count has been read; false when they are damaged.
bool ReadBlockHeader(BitReader* in, DecodeTables* d);

}  // namespace lzss
