#include "commands/codecs/lzss_codec.h"

#include <cstring>
#include <new>

#include "commands/codecs/lzss_huffman.h"
#include "platform/tbx_memory.h"

namespace {

using namespace lzss;

constexpr int32_t kDictionary = 8192;
constexpr int32_t kMaxMatch = 256;
constexpr int32_t kMinMatch = 3;
constexpr int32_t kHashSize = 1 << 15;
// The match search's limits, as the usual "default" compression trade-off:
// at most 128 steps down a hash chain, a quarter of that when the match to
// beat is already good, no search past a match of nice length, and no lazy
// look one byte further when the match found is long.
constexpr int32_t kChainLimit = 128;
constexpr int32_t kGoodMatch = 8;
constexpr int32_t kNiceMatch = 128;
constexpr int32_t kMaxLazy = 32;
constexpr int32_t kBlockItems = 16384;

struct EncodeState {
  int32_t head[kHashSize];
  int32_t previous[kDictionary];
  uint16_t symbol[kBlockItems];
  uint16_t distance[kBlockItems];
  int32_t items;
  uint16_t charFreq[kCharSymbols];
  uint16_t distFreq[kDistSymbols];
  BitWriter out;
  TreeScratch scratch;
};

int32_t HashAt(const uint8_t* p) {
  return int32_t(((uint32_t(p[0]) << 10) ^ (uint32_t(p[1]) << 5) ^ p[2]) & (kHashSize - 1));
}

void Insert(EncodeState* s, const uint8_t* src, int32_t length, int32_t p) {
  if (p + kMinMatch > length) return;
  const int32_t h = HashAt(src + p);
  s->previous[p & (kDictionary - 1)] = s->head[h];
  s->head[h] = p;
}

// Longest match for p within the dictionary; the most recent wins a tie.
// toBeat: the length of the match already in hand (a good one shortens the
// search).
int32_t FindMatch(EncodeState* s, const uint8_t* src, int32_t length, int32_t p, int32_t* from,
                  int32_t toBeat = 0) {
  if (p + kMinMatch > length) return 0;
  const int32_t limit = p - kDictionary;
  const int32_t longest = length - p < kMaxMatch ? length - p : kMaxMatch;
  const int32_t chain = toBeat >= kGoodMatch ? kChainLimit / 4 : kChainLimit;
  int32_t best = 0;
  int32_t q = s->head[HashAt(src + p)];
  for (int32_t steps = 0; q >= 0 && q >= limit && steps < chain; ++steps) {
    if (src[q + best] == src[p + best]) {
      int32_t n = 0;
      while (n < longest && src[q + n] == src[p + n]) ++n;
      if (n > best) {
        best = n;
        *from = q;
        if (n == longest || n >= kNiceMatch) break;
      }
    }
    const int32_t next = s->previous[q & (kDictionary - 1)];
    if (next >= q) break;
    q = next;
  }
  return best;
}

void SendBlock(EncodeState* s) {
  if (s->items == 0) return;
  WriteBlock(&s->out, &s->scratch, s->items, s->symbol, s->distance, s->charFreq, s->distFreq);
  s->items = 0;
  std::memset(s->charFreq, 0, sizeof s->charFreq);
  std::memset(s->distFreq, 0, sizeof s->distFreq);
}

void Emit(EncodeState* s, int32_t symbol, int32_t distanceValue) {
  if (s->items == kBlockItems) SendBlock(s);
  s->symbol[s->items] = uint16_t(symbol);
  s->distance[s->items] = uint16_t(distanceValue);
  ++s->items;
  ++s->charFreq[symbol];
  if (symbol >= 256) ++s->distFreq[BitLength(uint32_t(distanceValue))];
}

// The expander's state: the block's code tables, and the dictionary as a
// ring that the output goes through.  Every piece but the last fills the
// whole ring, so a piece always begins at ring index 0.
struct ExpandState {
  DecodeTables tables;
  int32_t itemsLeft;          // of the current block
  int32_t matchLeft;          // bytes of a match the previous piece did not finish
  int32_t matchFrom;          // and the ring index it goes on from
  uint8_t ring[kDictionary];  // cleared: bytes before the start read as 0
};

// Copies up to n bytes of a match into the ring from *at on, and no further
// than end; returns the bytes not copied, with *from where they go on.  A
// source before the destination and within the bytes being written repeats
// them, as a copy one byte at a time does.
int32_t CopyMatch(uint8_t* ring, int32_t* at, int32_t end, int32_t* from, int32_t n) {
  while (n > 0 && *at < end) {
    int32_t run = end - *at < n ? end - *at : n;
    if (run > kDictionary - *from) run = kDictionary - *from;  // to the ring's end
    if (*from > *at || *from + run <= *at) {
      std::memmove(ring + *at, ring + *from, size_t(run));
    } else {
      for (int32_t i = 0; i < run; ++i) ring[*at + i] = ring[*from + i];
    }
    *at += run;
    *from = (*from + run) & (kDictionary - 1);
    n -= run;
  }
  return n;
}

// Decodes the next piece bytes into the ring from index 0, first finishing
// the match the previous piece broke off.  False when a block's tables are
// damaged.
bool DecodePiece(ExpandState* d, BitReader* in, int32_t piece) {
  uint8_t* const ring = d->ring;
  int32_t r = 0;
  int32_t items = d->itemsLeft;
  d->matchLeft = CopyMatch(ring, &r, piece, &d->matchFrom, d->matchLeft);
  while (r < piece) {
    if (items == 0) {
      items = int32_t(in->Get(16));
      if (!ReadBlockHeader(in, &d->tables)) return false;
    }
    --items;
    const int32_t c = d->tables.chars.Decode(in);
    if (c < 256) {
      ring[r++] = uint8_t(c);
      continue;
    }
    const int32_t k = d->tables.dists.Decode(in);
    const int32_t v = k <= 1 ? k : int32_t((1u << (k - 1)) + in->Get(k - 1));
    int32_t from = (r - v - 1) & (kDictionary - 1);
    d->matchLeft = CopyMatch(ring, &r, piece, &from, c - 253);
    d->matchFrom = from;
  }
  d->itemsLeft = items;
  return true;
}

}  // namespace

int32_t LzssCompress(const uint8_t* source, uint8_t* destination, int32_t length,
                     int32_t /*option*/) {
  auto* s = static_cast<EncodeState*>(TbxPtrNew(int32_t(sizeof(EncodeState))));
  if (s == nullptr) return -108;
  new (s) EncodeState();
  for (int32_t& h : s->head) h = -1;
  s->out.Start(destination);

  // Lazy matching: a match is deferred by one byte when the next position
  // offers a longer one.
  int32_t from = 0;
  int32_t m = FindMatch(s, source, length, 0, &from);
  Insert(s, source, length, 0);
  int32_t p = 0;
  while (p < length) {
    const int32_t prevLength = m;
    const int32_t prevFrom = from;
    if (prevLength >= kMaxLazy) {
      // Long enough: taken without looking one byte further.
      Emit(s, prevLength + 253, p - prevFrom - 1);
      for (int32_t i = p + 1; i < p + prevLength; ++i) Insert(s, source, length, i);
      p += prevLength;
      m = FindMatch(s, source, length, p, &from);
      Insert(s, source, length, p);
      continue;
    }
    m = FindMatch(s, source, length, p + 1, &from, prevLength);
    Insert(s, source, length, p + 1);
    if (m > prevLength || prevLength < kMinMatch) {
      Emit(s, source[p], 0);
      ++p;
      continue;
    }
    Emit(s, prevLength + 253, p - prevFrom - 1);
    for (int32_t i = p + 2; i < p + prevLength; ++i) Insert(s, source, length, i);
    p += prevLength;
    m = FindMatch(s, source, length, p, &from);
    Insert(s, source, length, p);
  }
  SendBlock(s);
  s->out.Put(7, 0);
  const int32_t written = s->out.Flush();
  TbxPtrDispose(s);
  return written;
}

int32_t LzssExpand(const uint8_t* source, uint8_t* destination, int32_t expectedLength,
                   int32_t storedLength) {
  auto* d = static_cast<ExpandState*>(TbxPtrNew(int32_t(sizeof(ExpandState))));
  if (d == nullptr) return -108;
  new (d) ExpandState();
  BitReader in(source, storedLength < 0 ? 0 : storedLength);
  int32_t result = expectedLength;
  for (int32_t produced = 0; produced < expectedLength;) {
    const int32_t piece =
        expectedLength - produced < kDictionary ? expectedLength - produced : kDictionary;
    // Damaged tables, or a piece made of bits the stream does not hold (a
    // raised length would otherwise be filled from the zeros past its end).
    if (!DecodePiece(d, &in, piece) || in.Overrun()) {
      result = -4;
      break;
    }
    std::memcpy(destination + produced, d->ring, size_t(piece));
    produced += piece;
  }
  TbxPtrDispose(d);
  return result;
}
