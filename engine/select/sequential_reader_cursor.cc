// The bitmap cursor: one scan of a bitmap of record numbers that hands out
// the records already in the record cache at once and notes the others as a
// run list, replayed after the scan in record order.
//
// Run list entries (int16): n > 0, the next n records follow one another
// (at most 0x7fff per entry); -k, k records are skipped (a gap of 32767 or
// more is written as entries of -32767 followed by the rest).  Records 3, 4,
// 5 and 9 give -3, 3, -3, 1.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/select/sequential_reader.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/cache/record_cache.h"

namespace {

int32_t TableRecordCount(int16_t table) {
  DataTableEntry entry;
  return GetTableEntry(table, &entry) ? std::max(entry.recordCount, 0) : 0;
}

// The first set bit at or after from and below limit, -1 when none.  Whole
// zero bytes are skipped eight bits at a time.
int32_t NextSetBit(const uint8_t* bits, int32_t from, int32_t limit) {
  int32_t n = std::max(from, 0);
  while (n < limit) {
    const uint8_t byte = uint8_t(bits[n >> 3] >> (n & 7));
    if (byte == 0) {
      n = (n | 7) + 1;
      continue;
    }
    n += std::countr_zero(byte);
    return n < limit ? n : -1;
  }
  return -1;
}

int16_t RunAt(const BitmapCursor& c, int32_t i) {
  int16_t v = 0;
  const CachePeek p(c.runs);
  if (p.data() && p.size() >= (i + 1) * 2) std::memcpy(&v, p.data() + 2 * i, 2);
  return v;
}

void SetRunAt(const BitmapCursor& c, int32_t i, int16_t v) {
  const CachePeek p(c.runs);
  if (p.data() && p.size() >= (i + 1) * 2) std::memcpy(p.data() + 2 * i, &v, 2);
}

// Room for `more` entries; grows by a quarter of the list (at least 100
// entries) so that a long sparse scan does not copy the list once per 100
// entries.  False when the list cannot grow.
bool Reserve(BitmapCursor* c, int32_t more) {
  const int32_t capacity = c->runs.id ? CacheHandleSize(c->runs) / 2 : 0;
  if (c->runCount + more <= capacity) return true;
  const int64_t wanted = int64_t(capacity) + std::max(kRunListGrowth, capacity / 4) + more;
  if (wanted * 2 > INT32_MAX) return false;
  if (!c->runs.id) {
    c->runs = CacheHandleNew(int32_t(wanted * 2), kCacheTagSequentialReader);
    return c->runs.id != 0;
  }
  return CacheHandleSetSize(c->runs, int32_t(wanted * 2)) == 0;
}

// Notes an uncached record in the run list; false when the list cannot grow
// (nothing noted).
bool NoteUncached(BitmapCursor* c, int32_t record) {
  const int32_t last = c->runCount - 1;
  if (last >= 0 && record == c->previousUncached + 1) {
    const int16_t run = RunAt(*c, last);
    if (run > 0 && run < kRunMax) {
      SetRunAt(*c, last, int16_t(run + 1));
      c->previousUncached = record;
      return true;
    }
  }
  int64_t gap = int64_t(record) - c->previousUncached - 1;
  const int32_t entries = int32_t((gap + kSkipMax - 1) / kSkipMax) + 1;
  if (!Reserve(c, entries)) return false;
  for (; gap > 0; gap -= kSkipMax) {
    const int32_t skip = int32_t(std::min<int64_t>(gap, kSkipMax));
    SetRunAt(*c, c->runCount++, int16_t(-skip));
  }
  SetRunAt(*c, c->runCount++, 1);
  c->previousUncached = record;
  return true;
}

void BeginReplay(BitmapCursor* c) {
  c->scanning = 0;
  c->replayPosition = 0;
  c->current = c->listBase;
}

// Scanning: a cached record, or -1 once the scan is over (replay begins).
int32_t Scan(BitmapCursor* c, TbxHandle* cached) {
  for (;;) {
    const CachePeek bits(c->bitmap);
    const int32_t limit = std::min<int64_t>(c->bitLimit, int64_t(bits.size()) * 8);
    const int32_t record = bits.data() ? NextSetBit(bits.data(), c->current + 1, limit) : -1;
    if (record < 0) {
      BeginReplay(c);
      return -1;
    }
    c->current = record;
    if (const TbxHandle h = RecordCacheFind(record, c->table); h.id) {
      *cached = h;
      return record;
    }
    if (!NoteUncached(c, record)) {
      // No room for one more entry: with nothing noted the record goes out
      // at once; else what is noted is replayed and the scan goes on from
      // this record afterwards.
      if (c->runCount == 0) {
        c->previousUncached = record;
        c->listBase = record;
        return record;
      }
      c->resumeAt = record;
      BeginReplay(c);
      return -1;
    }
  }
}

// Replaying: the next noted record, -1 when the list is done.
int32_t Replay(BitmapCursor* c) {
  while (c->replayPosition < c->runCount) {
    const int16_t entry = RunAt(*c, c->replayPosition);
    if (entry < 0) {
      c->current += -entry;
      ++c->replayPosition;
      continue;
    }
    if (entry == 0) {
      ++c->replayPosition;
      continue;
    }
    SetRunAt(*c, c->replayPosition, int16_t(entry - 1));
    if (entry == 1) ++c->replayPosition;
    return ++c->current;
  }
  return -1;
}

// After a replay cut short by a full run list: an empty list and a new scan
// from the record that did not fit.
void Resume(BitmapCursor* c) {
  c->runCount = 0;
  c->current = c->resumeAt - 1;
  c->previousUncached = c->resumeAt - 1;
  c->listBase = c->resumeAt - 1;
  c->resumeAt = -1;
  c->scanning = 1;
}

}  // namespace

void BitmapCursorInit(BitmapCursor* cursor, int16_t table, TbxHandle bitmap) {
  *cursor = BitmapCursor{};
  cursor->bitmap = bitmap;
  cursor->table = table;
  const int32_t bytes = bitmap.id ? std::max(CacheHandleSize(bitmap), 0) : 0;
  cursor->bitLimit = int32_t(std::min<int64_t>(TableRecordCount(table), int64_t(bytes) * 8));
}

int32_t BitmapCursorNext(BitmapCursor* cursor, TbxHandle* cached) {
  *cached = TbxHandle{};
  for (;;) {
    int32_t record = -1;
    if (cursor->scanning) {
      record = Scan(cursor, cached);
      if (record < 0) record = Replay(cursor);
    } else {
      record = Replay(cursor);
    }
    if (record >= 0) {
      ++cursor->handedOut;
      return record;
    }
    if (cursor->resumeAt < 0) return -1;
    Resume(cursor);
  }
}

void BitmapCursorEnd(BitmapCursor* cursor) {
  DisposeHandleAndClear(&cursor->runs);
  cursor->runCount = 0;
}

int32_t BitmapCursorCandidates(const BitmapCursor& cursor) {
  const CachePeek bits(cursor.bitmap);
  if (!bits.data()) return 0;
  const int32_t limit = std::min<int64_t>(cursor.bitLimit, int64_t(bits.size()) * 8);
  int32_t count = 0;
  const int32_t wholeBytes = limit >> 3;
  for (int32_t i = 0; i < wholeBytes; ++i) count += std::popcount(bits.data()[i]);
  for (int32_t n = wholeBytes * 8; n < limit; ++n)
    if (bits.data()[n >> 3] & (1u << (n & 7))) ++count;
  return count;
}
