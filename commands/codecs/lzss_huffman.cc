#include "commands/codecs/lzss_huffman.h"

#include <cstring>

namespace lzss {

int32_t BitLength(uint32_t v) {
  int32_t k = 0;
  while (v != 0) {
    ++k;
    v >>= 1;
  }
  return k;
}

void BitWriter::Put(int32_t n, uint32_t v) {
  acc = (acc << n) | (v & ((1u << n) - 1));
  count += n;
  while (count >= 8) {
    *cursor++ = uint8_t(acc >> (count - 8));
    count -= 8;
  }
}

int32_t BitWriter::Flush() {
  if (count > 0) *cursor++ = uint8_t(acc << (8 - count));
  count = 0;
  return int32_t(cursor - begin);
}

uint32_t BitReader::Peek(int32_t n) {
  while (count < n) {
    if (cursor < end) {
      acc = (acc << 8) | *cursor++;
    } else {
      acc <<= 8;
      ++padding;
    }
    count += 8;
  }
  return uint32_t(acc >> (count - n)) & uint32_t((uint64_t(1) << n) - 1);
}

namespace {

// ---- Building codes ------------------------------------------------------

void SiftDown(TreeScratch* t, int32_t size, int32_t i) {
  const int32_t k = t->heap[i];
  int32_t j;
  while ((j = 2 * i) <= size) {
    if (j < size && t->freq[t->heap[j]] > t->freq[t->heap[j + 1]]) ++j;
    if (t->freq[k] <= t->freq[t->heap[j]]) break;
    t->heap[i] = t->heap[j];
    i = j;
  }
  t->heap[i] = k;
}

void CountDepths(const TreeScratch* t, int32_t node, int32_t n, int32_t depth, int32_t* count) {
  if (node < n) {
    ++count[depth < kMaxBits ? depth : kMaxBits];
    return;
  }
  CountDepths(t, t->left[node], n, depth + 1, count);
  CountDepths(t, t->right[node], n, depth + 1, count);
}

// Builds a length-limited canonical code; returns the root, or the one symbol
// used (all lengths 0) when fewer than two symbols occur.
int32_t MakeTree(TreeScratch* t, int32_t n, const uint16_t* freq, uint8_t* len, uint16_t* code) {
  int32_t size = 0;
  t->heap[1] = 0;
  for (int32_t i = 0; i < n; ++i) {
    len[i] = 0;
    t->freq[i] = freq[i];
    if (freq[i] != 0) t->heap[++size] = i;
  }
  if (size < 2) {
    code[t->heap[1]] = 0;
    return t->heap[1];
  }
  for (int32_t i = size / 2; i >= 1; --i) SiftDown(t, size, i);
  int32_t next = n;
  int32_t listed = 0;
  int32_t root = n;
  do {
    const int32_t i = t->heap[1];
    if (i < n) t->order[listed++] = i;
    t->heap[1] = t->heap[size--];
    SiftDown(t, size, 1);
    const int32_t j = t->heap[1];
    if (j < n) t->order[listed++] = j;
    root = next++;
    t->freq[root] = t->freq[i] + t->freq[j];
    t->left[root] = i;
    t->right[root] = j;
    t->heap[1] = root;
    SiftDown(t, size, 1);
  } while (size > 1);

  int32_t count[kMaxBits + 2] = {};
  CountDepths(t, root, n, 0, count);
  uint32_t total = 0;
  for (int32_t i = 1; i <= kMaxBits; ++i) total += uint32_t(count[i]) << (kMaxBits - i);
  while (total != (1u << kMaxBits)) {
    --count[kMaxBits];
    for (int32_t i = kMaxBits - 1; i >= 1; --i) {
      if (count[i] != 0) {
        --count[i];
        count[i + 1] += 2;
        break;
      }
    }
    --total;
  }
  int32_t at = 0;
  for (int32_t i = kMaxBits; i >= 1; --i)
    for (int32_t c = count[i]; c > 0; --c) len[t->order[at++]] = uint8_t(i);
  uint16_t start[kMaxBits + 2] = {};
  for (int32_t i = 1; i <= kMaxBits; ++i) start[i + 1] = uint16_t((start[i] + count[i]) << 1);
  for (int32_t i = 0; i < n; ++i)
    if (len[i] != 0) code[i] = start[len[i]]++;
  return root;
}

// ---- Writing tables --------------------------------------------------------

int32_t Trimmed(const uint8_t* len, int32_t n) {
  while (n > 0 && len[n - 1] == 0) --n;
  return n;
}

void PutLengthBits(BitWriter* out, int32_t length) {
  if (length <= 6) out->Put(3, uint32_t(length));
  else out->Put(length - 3, (1u << (length - 3)) - 2);
}

// Lengths of the code-length or distance code; special is the index after
// which a 2-bit run of zero lengths follows (-1 for none).
void WriteSmallTable(BitWriter* out, const uint8_t* len, int32_t n, int32_t nbits,
                     int32_t special) {
  n = Trimmed(len, n);
  out->Put(nbits, uint32_t(n));
  int32_t i = 0;
  while (i < n) {
    PutLengthBits(out, len[i++]);
    if (i == special) {
      while (i < 6 && len[i] == 0) ++i;
      out->Put(2, uint32_t(i - 3));
    }
  }
}

// Visits the run-length coding of the character/length lengths: each
// code-length symbol with its extra bits.
template <typename Visit>
void RunLengths(const uint8_t* len, Visit visit) {
  const int32_t n = Trimmed(len, kCharSymbols);
  int32_t i = 0;
  while (i < n) {
    const int32_t k = len[i++];
    if (k != 0) {
      visit(k + 2, 0, 0);
      continue;
    }
    int32_t run = 1;
    while (i < n && len[i] == 0) {
      ++i;
      ++run;
    }
    if (run <= 2) {
      for (int32_t r = 0; r < run; ++r) visit(0, 0, 0);
    } else if (run <= 18) {
      visit(1, 4, run - 3);
    } else if (run == 19) {
      visit(0, 0, 0);
      visit(1, 4, 15);
    } else {
      visit(2, 9, run - 20);
    }
  }
}

void PutCode(BitWriter* out, const uint8_t* len, const uint16_t* code, int32_t symbol) {
  out->Put(len[symbol], code[symbol]);
}

void WriteCharTables(BitWriter* out, TreeScratch* t) {
  uint16_t lenFreq[kLenSymbols] = {};
  RunLengths(t->charLen, [&](int32_t s, int32_t, int32_t) { ++lenFreq[s]; });
  const int32_t root = MakeTree(t, kLenSymbols, lenFreq, t->lenLen, t->lenCode);
  if (root >= kLenSymbols) {
    WriteSmallTable(out, t->lenLen, kLenSymbols, 5, 3);
  } else {
    out->Put(5, 0);
    out->Put(5, uint32_t(root));
  }
  out->Put(9, uint32_t(Trimmed(t->charLen, kCharSymbols)));
  RunLengths(t->charLen, [&](int32_t s, int32_t bits, int32_t extra) {
    PutCode(out, t->lenLen, t->lenCode, s);
    if (bits != 0) out->Put(bits, uint32_t(extra));
  });
}

}  // namespace

void WriteBlock(BitWriter* out, TreeScratch* t, int32_t items, const uint16_t* symbol,
                const uint16_t* distance, const uint16_t* charFreq, const uint16_t* distFreq) {
  const int32_t root = MakeTree(t, kCharSymbols, charFreq, t->charLen, t->charCode);
  out->Put(16, uint32_t(items));
  if (root >= kCharSymbols) {
    WriteCharTables(out, t);
  } else {
    out->Put(5, 0);
    out->Put(5, 0);
    out->Put(9, 0);
    out->Put(9, uint32_t(root));
  }
  const int32_t droot = MakeTree(t, kDistSymbols, distFreq, t->distLen, t->distCode);
  if (droot >= kDistSymbols) {
    WriteSmallTable(out, t->distLen, kDistSymbols, 4, -1);
  } else {
    out->Put(4, 0);
    out->Put(4, uint32_t(droot));
  }
  for (int32_t i = 0; i < items; ++i) {
    PutCode(out, t->charLen, t->charCode, symbol[i]);
    if (symbol[i] < 256) continue;
    const int32_t k = BitLength(distance[i]);
    PutCode(out, t->distLen, t->distCode, k);
    if (k > 1) out->Put(k - 1, distance[i]);
  }
}

// ---- Reading tables --------------------------------------------------------

bool Decoder::Build(const uint8_t* lengths, int32_t n) {
  single = -1;
  symbols = n;
  std::memset(perLength, 0, sizeof perLength);
  for (int32_t i = 0; i < n; ++i) ++perLength[lengths[i]];
  uint32_t total = 0;
  for (int32_t l = 1; l <= kMaxBits; ++l) total += uint32_t(perLength[l]) << (kMaxBits - l);
  if (total != (1u << kMaxBits)) return false;
  uint16_t offset[kMaxBits + 2] = {};
  for (int32_t l = 1; l <= kMaxBits; ++l) offset[l + 1] = uint16_t(offset[l] + perLength[l]);
  for (int32_t i = 0; i < n; ++i)
    if (lengths[i] != 0) sorted[offset[lengths[i]]++] = uint16_t(i);
  // The short codes' table, by the canonical order Decode walks.
  std::memset(lookup, 0, sizeof lookup);
  int32_t first = 0;
  int32_t index = 0;
  for (int32_t l = 1; l <= kLookupBits; ++l) {
    const int32_t span = 1 << (kLookupBits - l);
    for (int32_t k = 0; k < perLength[l]; ++k) {
      const uint16_t entry = uint16_t((l << 10) | sorted[index + k]);
      const int32_t base = (first + k) * span;
      for (int32_t e = 0; e < span; ++e) lookup[base + e] = entry;
    }
    index += perLength[l];
    first = (first + perLength[l]) << 1;
  }
  return true;
}

int32_t Decoder::Decode(BitReader* in) const {
  if (single >= 0) return single;
  const uint32_t bits = in->Peek(kMaxBits);
  if (const uint16_t entry = lookup[bits >> (kMaxBits - kLookupBits)]; entry != 0) {
    in->Skip(entry >> 10);
    return entry & 0x3FF;
  }
  int32_t code = 0;
  int32_t first = 0;
  int32_t index = 0;
  for (int32_t l = 1; l <= kMaxBits; ++l) {
    code |= int32_t((bits >> (kMaxBits - l)) & 1);
    const int32_t c = perLength[l];
    if (code - first < c) {
      in->Skip(l);
      return sorted[index + code - first];
    }
    index += c;
    first = (first + c) << 1;
    code <<= 1;
  }
  return 0;  // not reached: Build accepts only complete codes
}

namespace {

int32_t ReadLengthBits(BitReader* in) {
  int32_t c = int32_t(in->Get(3));
  if (c == 7) {
    while (in->Get(1) == 1)
      if (++c > kMaxBits) return -1;
  }
  return c;
}

bool ReadSmallTable(BitReader* in, Decoder* dec, uint8_t* lengths, int32_t nn, int32_t nbits,
                    int32_t special) {
  const int32_t n = int32_t(in->Get(nbits));
  if (n == 0) {
    const int32_t c = int32_t(in->Get(nbits));
    if (c >= nn) return false;
    dec->Single(c);
    return true;
  }
  if (n > nn) return false;
  std::memset(lengths, 0, size_t(nn));
  int32_t i = 0;
  while (i < n) {
    const int32_t l = ReadLengthBits(in);
    if (l < 0) return false;
    lengths[i++] = uint8_t(l);
    if (i == special) {
      for (int32_t z = int32_t(in->Get(2)); z > 0 && i < n; --z) lengths[i++] = 0;
    }
  }
  return dec->Build(lengths, nn);
}

bool ReadCharTable(BitReader* in, DecodeTables* d) {
  const int32_t n = int32_t(in->Get(9));
  if (n == 0) {
    const int32_t c = int32_t(in->Get(9));
    if (c >= kCharSymbols) return false;
    d->chars.Single(c);
    return true;
  }
  if (n > kCharSymbols) return false;
  std::memset(d->lengths, 0, sizeof d->lengths);
  int32_t i = 0;
  while (i < n) {
    const int32_t c = d->lens.Decode(in);
    if (c > 2) {
      d->lengths[i++] = uint8_t(c - 2);
      continue;
    }
    const int32_t run = c == 0 ? 1 : c == 1 ? int32_t(in->Get(4)) + 3 : int32_t(in->Get(9)) + 20;
    if (i + run > n) return false;
    i += run;  // the lengths are already zero
  }
  return d->chars.Build(d->lengths, kCharSymbols);
}

}  // namespace

bool ReadBlockHeader(BitReader* in, DecodeTables* d) {
  return ReadSmallTable(in, &d->lens, d->lengths, kLenSymbols, 5, 3) && ReadCharTable(in, d) &&
         ReadSmallTable(in, &d->dists, d->lengths, kDistSymbols, 4, -1);
}

}  // namespace lzss
