// The sequential record reader: hands out the packed images of a bitmap's or
// an array's records, reading runs of records that lie back to back in the
// data file with one read into a buffer of up to 128 KB.
//
// A block is planned from one candidate: its address and stored length, the
// length rounded up to the segment's block size; the candidates that follow
// join it while each is not cached (nor versioned by the process's
// transaction), starts where the block ends, and fits the buffer, up to 1024
// records.  The first that does not join is kept for the next block.  Each
// record of the block is checked (tag, checksum) when it is handed out; the
// caller gets a copy of its image, and while the cache budget lasts and the
// record cache is as it was at planning, another copy goes into the cache.
#include "engine/select/sequential_reader.h"

#include <algorithm>
#include <cstring>

#include "engine/datafile/address_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/context/engine_services.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_block.h"
#include "engine/cache/record_cache.h"
#include "engine/records/record_pack.h"
#include "engine/records/transaction_map.h"
#include "kernel/containers/byte_routines.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

int32_t gCacheThreshold = kDefaultReaderCacheThreshold;

// A candidate of the source with what is known of it.
struct Candidate {
  int32_t record = -1;
  TbxHandle cached;      // found cached by the bitmap cursor
  bool located = false;  // address and length were read
  DataAddress address = 0;
  int32_t length = 0;
};

const SegmentRecord* SegmentOf(DataAddress address) {
  if (address <= 0) return nullptr;
  const size_t index = size_t(AddressSegmentIndex(address));
  if (index >= gDataFile.segments.size()) return nullptr;
  const SegmentRecord& s = gDataFile.segments[index];
  return s.ref > 0 && s.blockSize > 0 ? &s : nullptr;
}

int64_t RoundUp(int32_t n, int32_t block) { return (int64_t(n) + block - 1) / block * block; }

bool HasTransactionVersion(int32_t record, int16_t table) {
  if (!CurrentEngineProcess()->transactionActive) return false;
  // A negative number looks the entry up without reading it back.
  return RecordCacheLookup(-record, table).kind != TransactionSlot::kEmpty;
}

void AllocateBuffers(RecordReader* r) {
  for (const int32_t size : kReaderBufferSizes) {
    const TbxHandle h = TbxHandleNew(size);
    if (!h.id) continue;
    TbxHandleLock(h);
    r->buffer = h;
    r->bufferSize = size;
    break;
  }
  if (!r->buffer.id) return;
  r->blockRecords = CacheHandleNew(kReaderBlockRecords * 4, kCacheTagSequentialReader);
  r->blockOffsets = CacheHandleNew(kReaderBlockRecords * 4, kCacheTagSequentialReader);
  if (r->blockRecords.id && r->blockOffsets.id) return;
  // Without the block arrays there are no blocks: no buffer either.
  DisposeHandleAndClear(&r->blockRecords);
  DisposeHandleAndClear(&r->blockOffsets);
  TbxHandleDispose(r->buffer);
  r->buffer = TbxHandle{};
  r->bufferSize = 0;
}

void SetBudget(RecordReader* r, int32_t candidates) {
  r->cacheBudget = CacheZoneFreeBytes() > gCacheThreshold ? candidates : candidates / 5;
}

Candidate SourceNext(RecordReader* r) {
  Candidate c;
  if (r->fromBitmap) {
    c.record = BitmapCursorNext(&r->cursor, &c.cached);
  } else if (r->arrayNext < r->arrayCount) {
    c.record = CacheWordAt(r->array, r->arrayNext++);
  }
  return c;
}

Candidate NextCandidate(RecordReader* r) {
  if (r->saved < 0) return SourceNext(r);
  Candidate c;
  c.record = r->saved;
  c.located = r->savedKnown != 0;
  c.address = r->savedAddress;
  c.length = r->savedLength;
  r->saved = -1;
  r->savedKnown = 0;
  return c;
}

void Keep(RecordReader* r, const Candidate& c) {
  r->saved = c.record;
  r->savedKnown = c.located ? 1 : 0;
  r->savedAddress = c.address;
  r->savedLength = c.length;
}

TbxHandle CopyImage(const uint8_t* image, int32_t length, DataAddress prefixAddress) {
  const TbxHandle h = CacheHandleNew(kLoadPrefixBytes + length, kCacheTagRecordBlock);
  if (!h.id) return h;
  const CachePeek p(h);
  std::memset(p.data(), 0, kLoadPrefixBytes);
  std::memcpy(p.data() + 2, &prefixAddress, 4);
  if (length > 0) std::memcpy(p.data() + kLoadPrefixBytes, image, size_t(length));
  return h;
}

// The cache's own handle for the first cached image out at a time (marked in
// use so that the memory release spares it), a copy while one is out; null
// for a deleted record's placeholder (the caller's load reports it).
TbxHandle HandOutCached(RecordReader* r, TbxHandle h) {
  const int32_t size = CacheHandleSize(h);
  if (size <= kCachedPrefixBytes) return TbxHandle{};
  if (!r->cachedOut.id) {
    r->cachedOut = h;
    r->entryInUseBefore = gRecordCacheEntryInUse;
    gRecordCacheEntryInUse = h;
    return h;
  }
  const CacheLocked source(h);
  if (!source) return TbxHandle{};
  return CopyImage(source.data() + kLoadPrefixBytes, size - kLoadPrefixBytes, 0);
}

// Address and stored length of a candidate, read once.
void Locate(RecordReader* r, Candidate* c) {
  if (c->located) return;
  c->address = GetRecordAddress(c->record, r->table, &c->length);
  c->located = true;
}

// A candidate that can join a block: not cached, no transaction version.
bool Plain(RecordReader* r, const Candidate& c) {
  if (c.cached.id || HasTransactionVersion(c.record, r->table)) return false;
  return !RecordCacheFind(c.record, r->table).id;
}

// Plans the block that starts with first; false when first cannot be read
// here (the caller loads it).
bool Plan(RecordReader* r, Candidate first) {
  Locate(r, &first);
  const SegmentRecord* segment = SegmentOf(first.address);
  if (!r->bufferSize || !segment || first.length <= kBlockHeaderBytes) return false;
  const int32_t blockSize = segment->blockSize;
  int64_t planned = RoundUp(first.length, blockSize);
  if (planned > r->bufferSize) return false;
  const CacheLocked records(r->blockRecords), offsets(r->blockOffsets);
  if (!records || !offsets) return false;
  auto* numbers = reinterpret_cast<int32_t*>(records.data());
  auto* starts = reinterpret_cast<int32_t*>(offsets.data());
  numbers[0] = first.record;
  starts[0] = 0;
  int32_t count = 1;
  r->blockAddress = first.address;
  r->cacheGeneration = gRecordCacheGeneration;
  while (count < kReaderBlockRecords) {
    Candidate next = SourceNext(r);
    if (next.record < 0) break;
    bool joins = false;
    int64_t rounded = 0;
    if (Plain(r, next)) {
      Locate(r, &next);
      rounded = RoundUp(next.length, blockSize);
      joins = next.length > kBlockHeaderBytes && next.address > 0 &&
              int64_t(next.address) == int64_t(first.address) + planned &&
              planned + rounded <= r->bufferSize;
    }
    if (!joins) {
      Keep(r, next);
      break;
    }
    numbers[count] = next.record;
    starts[count] = int32_t(planned);
    planned += rounded;
    ++count;
  }
  r->blockCount = count;
  r->blockNext = 0;
  r->plannedLength = int32_t(planned);
  r->blockUnread = 0;
  return true;
}

void ReadBlock(RecordReader* r) {
  void* into = TbxHandleDeref(r->buffer);
  if (!into || ReadAtDataAddress(into, r->plannedLength, r->blockAddress, 0, true) != 0)
    r->blockUnread = 1;
}

// Checks a record's 14-byte header and its checksum; the length is checked
// against the bytes the record has (slotBytes).
bool CheckRecord(const uint8_t* bytes, int32_t slotBytes, RecordBlockHeader* head, bool* tooShort) {
  const BlockHeaderFault fault = DecodeRecordBlockHeader(bytes, 0, slotBytes, head);
  *tooShort = fault == BlockHeaderFault::kPastEnd;
  if (fault != BlockHeaderFault::kNone) return false;
  // 0x4444 blocks carry no checksum worth testing (as for the ordinary read).
  return !head->Checksummed() || RecordBlockChecksumMatches(*head, bytes + kBlockHeaderBytes);
}

void NoteDamage(int16_t table, int32_t record) {
  LastOSError = kEngineErrBlockDamaged;
  RegisterDamagedRecord(table, record);
}

// Puts a copy of the image into the record cache while the budget lasts and
// nothing changed the cache since planning (a later save of the record, or
// its removal, would make this image stale).
void OfferToCache(RecordReader* r, int32_t record, DataAddress address, TbxHandle image) {
  if (r->cacheBudget <= 0 || gRecordCacheGeneration != r->cacheGeneration) return;
  // Locked: making the copy may move unlocked cache handles.
  const CacheLocked source(image);
  if (!source) return;
  const int32_t length = CacheHandleSize(image) - kLoadPrefixBytes;
  const TbxHandle copy = CopyImage(source.data() + kLoadPrefixBytes, length, address);
  if (!copy.id) return;
  const uint32_t before = gRecordCacheGeneration;
  if (!RecordCachePut(record, r->table, copy)) {
    CacheHandleDispose(copy);
    return;
  }
  --r->cacheBudget;
  // Only this put changed the cache: planning still holds.
  if (gRecordCacheGeneration == before + 1 && before == r->cacheGeneration)
    r->cacheGeneration = gRecordCacheGeneration;
}

int32_t HandOutFromBlock(RecordReader* r, TbxHandle* image) {
  const int32_t i = r->blockNext++;
  const int32_t record = CacheWordAt(r->blockRecords, i);
  if (r->blockUnread) return record;
  int32_t offset = -1, end = r->plannedLength;
  {
    const CachePeek starts(r->blockOffsets);
    if (starts.data() && starts.size() >= (i + 2) * 4)
      std::memcpy(&end, starts.data() + 4 * (i + 1), 4);
    if (starts.data() && starts.size() >= (i + 1) * 4)
      std::memcpy(&offset, starts.data() + 4 * i, 4);
    if (i + 1 >= r->blockCount) end = r->plannedLength;
  }
  auto* bytes = static_cast<uint8_t*>(TbxHandleDeref(r->buffer));
  if (!bytes || offset < 0 || end > r->bufferSize || end - offset < kBlockHeaderBytes)
    return record;
  uint8_t* at = bytes + offset;
  RecordBlockHeader head;
  bool tooShort = false;
  if (!CheckRecord(at, end - offset, &head, &tooShort)) {
    // A stored length too short for the header's is the caller's load to
    // sort out (it reads on); anything else is damage.
    if (!tooShort) NoteDamage(r->table, record);
    return record;
  }
  const TbxHandle copy = CopyImage(at + kBlockHeaderBytes, head.length, 0);
  if (!copy.id) return record;
  if (head.big) {
    const CachePeek p(copy);
    if (RecordSwapImage(p.data() + kLoadPrefixBytes, head.length, false) < 0) {
      CacheHandleDispose(copy);
      NoteDamage(r->table, record);
      return record;
    }
  }
  OfferToCache(r, record, r->blockAddress + offset, copy);
  *image = copy;
  return record;
}

}  // namespace

void SetReaderCacheThreshold(int32_t bytes) { gCacheThreshold = bytes; }
int32_t ReaderCacheThreshold() { return gCacheThreshold; }

void ReaderInitFromBitmap(RecordReader* reader, int16_t table, TbxHandle bitmap) {
  *reader = RecordReader{};
  reader->table = table;
  reader->fromBitmap = 1;
  BitmapCursorInit(&reader->cursor, table, bitmap);
  AllocateBuffers(reader);
  SetBudget(reader, BitmapCursorCandidates(reader->cursor));
}

void ReaderInitFromArray(RecordReader* reader, int16_t table, TbxHandle array, int32_t count) {
  *reader = RecordReader{};
  reader->table = table;
  reader->array = array;
  // Never read past the handle, whatever the count says.
  const int32_t held = array.id ? std::max(CacheHandleSize(array), 0) / 4 : 0;
  reader->arrayCount = std::clamp(count, 0, held);
  AllocateBuffers(reader);
  SetBudget(reader, reader->arrayCount);
}

int32_t ReaderNext(RecordReader* reader, TbxHandle* image) {
  *image = TbxHandle{};
  if (reader->blockNext < reader->blockCount) return HandOutFromBlock(reader, image);
  reader->blockCount = reader->blockNext = 0;
  Candidate c = NextCandidate(reader);
  if (c.record < 0) return -1;
  if (HasTransactionVersion(c.record, reader->table)) return c.record;
  if (!c.cached.id) c.cached = RecordCacheFind(c.record, reader->table);
  if (c.cached.id) {
    *image = HandOutCached(reader, c.cached);
    return c.record;
  }
  if (!Plan(reader, c)) return c.record;
  ReadBlock(reader);
  return HandOutFromBlock(reader, image);
}

void ReaderReleaseImage(RecordReader* reader, TbxHandle image) {
  if (!image.id) return;
  if (image == reader->cachedOut) {
    if (gRecordCacheEntryInUse == image) gRecordCacheEntryInUse = reader->entryInUseBefore;
    reader->cachedOut = TbxHandle{};
    reader->entryInUseBefore = TbxHandle{};
    return;
  }
  CacheHandleDispose(image);
}

void ReaderEnd(RecordReader* reader) {
  if (reader->cachedOut.id) ReaderReleaseImage(reader, reader->cachedOut);
  if (reader->buffer.id) {
    TbxHandleUnlock(reader->buffer);
    TbxHandleDispose(reader->buffer);
  }
  reader->buffer = TbxHandle{};
  reader->bufferSize = 0;
  DisposeHandleAndClear(&reader->blockRecords);
  DisposeHandleAndClear(&reader->blockOffsets);
  BitmapCursorEnd(&reader->cursor);
  reader->blockCount = reader->blockNext = 0;
  reader->saved = -1;
}
