#include "commands/codecs/lz3a_codec.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"

namespace {

constexpr int32_t kEntries = 4096;
constexpr int32_t kTableBlock = 16400;
constexpr int32_t kMaxCopy = 18;
constexpr int32_t kMinCopy = 3;
constexpr int32_t kGroupItems = 16;
constexpr int32_t kFlagBytes = 4;
constexpr int32_t kDamagedStream = -4;
// Every entry starts on this string, so copies may reproduce its bytes: it is
// part of the stored format.
constexpr uint8_t kStart[kMaxCopy + 1] = "123456789012345678";
// An entry still on the starting string.
constexpr int32_t kOnStart = -1;

// The hash table: entries are offsets into the data being processed.
struct Lz3aTable {
  int32_t* entry = nullptr;
  uint32_t cycle = 0;

  void Put(int32_t bucket, int32_t position) {
    entry[bucket * 8 + int32_t(cycle)] = position;
    cycle = (cycle + 1) & 7;
  }
};

int32_t BucketOf(const uint8_t* p) {
  const uint32_t mixed = (uint32_t(p[0]) << 8) ^ (uint32_t(p[1]) << 4) ^ uint32_t(p[2]);
  return int32_t(((40543u * mixed) >> 4) & 511);
}

// Allocates the table block and points every entry at the starting string.
bool OpenTable(void** block, Lz3aTable* table) {
  *block = TbxPtrAllocate(kTableBlock);
  if (*block == nullptr) return false;
  uintptr_t at = reinterpret_cast<uintptr_t>(*block);
  at = (at + 3) & ~uintptr_t(3);
  table->entry = reinterpret_cast<int32_t*>(at);
  for (int32_t i = 0; i < kEntries; ++i) table->entry[i] = kOnStart;
  return true;
}

// Literals whose table entries wait for the next item (oldest first).
struct Pending {
  int32_t count = 0;
  int32_t position[2] = {0, 0};
  int32_t bucket[2] = {0, 0};

  // After a literal: the oldest of three literals in a row enters the table.
  void Literal(Lz3aTable* table, int32_t position_, int32_t bucket_) {
    if (count == 2) {
      table->Put(bucket[0], position[0]);
      position[0] = position[1];
      bucket[0] = bucket[1];
      count = 1;
    }
    position[count] = position_;
    bucket[count] = bucket_;
    ++count;
  }
  // Before a copy's own entry: the pending literals enter, the older first.
  void Flush(Lz3aTable* table) {
    for (int32_t i = 0; i < count; ++i) table->Put(bucket[i], position[i]);
    count = 0;
  }
};

struct Compressor {
  const uint8_t* source;
  int32_t length;
  uint8_t* out;
  int32_t op = kFlagBytes + 2;
  int32_t control = kFlagBytes;
  uint32_t reg = 0xFFFF0000u;
  Lz3aTable table;
  Pending pending;

  Compressor(const uint8_t* in, int32_t n, uint8_t* to) : source(in), length(n), out(to) {}

  const uint8_t* EntryBytes(int32_t value) const {
    return value == kOnStart ? kStart : source + value;
  }

  // Codes the item at p and returns the input bytes it covers.
  int32_t Item(int32_t p) {
    if (p > length - kMaxCopy) return Literal(p, 0);
    const int32_t bucket = BucketOf(source + p);
    int32_t best = 0;
    int32_t bestSlot = 0;
    for (int32_t slot = 0; slot < 8 && best < kMaxCopy; ++slot) {
      const uint8_t* candidate = EntryBytes(table.entry[bucket * 8 + slot]);
      if (candidate[best] != source[p + best]) continue;
      int32_t same = 0;
      while (same < kMaxCopy && candidate[same] == source[p + same]) ++same;
      if (same > best) {
        best = same;
        bestSlot = slot;
      }
    }
    if (best < kMinCopy) return Literal(p, bucket);
    const int32_t number = bucket * 8 + bestSlot;
    out[op++] = uint8_t(((number >> 8) << 4) | (best - kMinCopy));
    out[op++] = uint8_t(number & 0xFF);
    reg >>= 1;
    pending.Flush(&table);
    table.Put(bucket, p);
    return best;
  }

  int32_t Literal(int32_t p, int32_t bucket) {
    out[op++] = source[p];
    reg = (reg & ~0x10000u) >> 1;
    pending.Literal(&table, p, bucket);
    return 1;
  }

  void WriteControl() {
    out[control] = uint8_t(reg & 0xFF);
    out[control + 1] = uint8_t((reg >> 8) & 0xFF);
  }

  // Returns the output length, or -1 when the copy form must be used.
  int32_t Run() {
    std::memset(out, 0, kFlagBytes);
    int32_t p = 0;
    while (p < length) {
      if (op > length) return -1;
      const int32_t items = length - p >= kGroupItems * kMaxCopy ? kGroupItems : 1;
      for (int32_t i = 0; i < items && p < length; ++i) p += Item(p);
      if (reg < 0x10000u) {
        WriteControl();
        control = op;
        op += 2;
        reg = 0xFFFF0000u;
      }
    }
    while (reg >= 0x10000u) reg >>= 1;
    WriteControl();
    // A control word with no item behind it is left out.
    return control + 2 == op ? control : op;
  }
};

}  // namespace

int32_t Lz3aCompress(const uint8_t* source, uint8_t* destination, int32_t length, int32_t option) {
  (void)option;
  if (length < 0) length = 0;
  void* block = nullptr;
  Compressor c(source, length, destination);
  if (!OpenTable(&block, &c.table)) return kMemFullErr;
  int32_t result = c.Run();
  TbxPtrDispose(block);
  if (result < 0) {
    destination[0] = 1;
    std::memset(destination + 1, 0, kFlagBytes - 1);
    if (length > 0) std::memcpy(destination + kFlagBytes, source, size_t(length));
    result = length + kFlagBytes;
  }
  return result;
}

namespace {

struct Expander {
  const uint8_t* in;
  int32_t end;
  uint8_t* out;
  int32_t limit;
  int32_t ip = kFlagBytes;
  int32_t op = 0;
  Lz3aTable table;
  Pending pending;

  Expander(const uint8_t* from, int32_t n, uint8_t* to, int32_t room)
      : in(from), end(n), out(to), limit(room) {}

  // Decodes one item; false when the stream or the room for output ends.
  bool Item(bool copy) {
    if (!copy) {
      if (ip >= end || op >= limit) return false;
      out[op] = in[ip++];
      // The literal's own hash needs the two bytes after it; the table entry
      // is only written once they are there (three literals in a row).
      const int32_t x = op++;
      if (pending.count == 2) {
        const int32_t oldest = x - 2;
        table.Put(BucketOf(out + oldest), oldest);
        pending.count = 1;
      }
      ++pending.count;
      return true;
    }
    if (ip + 2 > end) return false;
    const int32_t number = ((in[ip] >> 4) << 8) | in[ip + 1];
    const int32_t length = (in[ip] & 0x0F) + kMinCopy;
    ip += 2;
    const int32_t from = table.entry[number];
    const int32_t x = op;
    for (int32_t i = 0; i < length; ++i) {
      if (op >= limit) return false;
      out[op++] = from == kOnStart ? kStart[i] : out[from + i];
    }
    // The pending literals sit just before x; their hashes read bytes up to x.
    for (int32_t k = pending.count; k >= 1; --k) {
      const int32_t at = x - k;
      table.Put(BucketOf(out + at), at);
    }
    pending.count = 0;
    table.Put(number >> 3, x);  // the copy names its bucket
    return true;
  }

  void Run() {
    uint32_t reg = 1;
    while (ip < end) {
      if (reg == 1) {
        if (ip + 2 > end) return;
        reg = 0x10000u | uint32_t(in[ip]) | (uint32_t(in[ip + 1]) << 8);
        ip += 2;
      }
      if (!Item((reg & 1) != 0)) return;
      reg >>= 1;
    }
  }
};

}  // namespace

int32_t Lz3aExpand(const uint8_t* source, uint8_t* destination, int32_t expectedLength,
                   int32_t storedLength) {
  if (storedLength < kFlagBytes || expectedLength <= 0) return 0;
  if (source[0] == 1) {
    // The copy form holds exactly the expected bytes: anything else is damage.
    if (storedLength != expectedLength + kFlagBytes) return kDamagedStream;
    std::memcpy(destination, source + kFlagBytes, size_t(expectedLength));
    return expectedLength;
  }
  void* block = nullptr;
  Expander e(source, storedLength, destination, expectedLength);
  if (!OpenTable(&block, &e.table)) return kMemFullErr;
  e.Run();
  TbxPtrDispose(block);
  return e.op;
}
