// Reading record blocks (layout in record_block.h) with their tag, length
// and checksum checks, and loading a record from its block.
#include "engine/store/record_block.h"

#include <algorithm>
#include <cstring>

#include "engine/store/cache_zone.h"
#include "engine/store/engine_errors.h"
#include "engine/store/engine_process.h"
#include "engine/store/engine_services.h"
#include "engine/store/field_descriptors.h"
#include "engine/store/load_buffer.h"
#include "engine/store/record_buffer.h"
#include "engine/store/record_buffer_int.h"
#include "engine/store/record_cache.h"
#include "engine/store/relations.h"
#include "engine/store/record_pack.h"
#include "kernel/containers/byte_routines.h"
#include "resources/pseudo/swap_template.h"


namespace {

constexpr int32_t kRecordHeaderTemplate = 50;
constexpr int32_t kForeignOrder = 0;  // any value but kSwapNativeOrder

struct BlockHead {
  int16_t tag;
  uint16_t checksum;
  uint16_t date;
  int32_t identity;
  int32_t length;
};

// The open segment of an address, or null.
const SegmentRecord* SegmentOf(DataAddress address) {
  if (address < 0) return nullptr;
  const size_t index = size_t(address & 63);
  if (index >= gDataFile.segments.size()) return nullptr;
  const SegmentRecord& s = gDataFile.segments[index];
  return s.ref > 0 ? &s : nullptr;
}

// True when bytes at the address run past the end of the segment's file (a
// damaged length must not make a huge allocation or read).
bool PastSegmentFile(const SegmentRecord& segment, DataAddress address, int64_t bytes) {
  int64_t length = 0;
  if (TbxFileGetLength(segment.ref, &length) != kNoErr) return true;
  return int64_t(address & ~63) + bytes > length;
}

int32_t RoundUp(int32_t n, int32_t block) {
  if (block <= 0) return n;
  const int64_t r = (int64_t(n) + block - 1) / block * block;
  return r > INT32_MAX ? INT32_MAX : int32_t(r);
}

// Checks and (for a big-endian block) swaps the 14 header bytes; *big is set
// for a big-endian block, *check when its checksum is to be verified.
bool CheckHead(uint8_t* bytes, BlockHead* head, bool* big, bool* check) {
  int16_t tag;
  std::memcpy(&tag, bytes, 2);
  *check = tag != kBlockTagBigUnchecked;
  *big = tag != kBlockTagLittle;
  if (*big) SwapTemplateFromFile(kRecordHeaderTemplate, bytes, kForeignOrder, nullptr, kBlockHeaderBytes);
  std::memcpy(&head->tag, bytes, 2);
  std::memcpy(&head->checksum, bytes + 2, 2);
  std::memcpy(&head->date, bytes + 4, 2);
  std::memcpy(&head->identity, bytes + 6, 4);
  std::memcpy(&head->length, bytes + 10, 4);
  const bool tagOk = head->tag == kBlockTagLittle || head->tag == kBlockTagBigChecked ||
                     head->tag == kBlockTagBigUnchecked;
  return tagOk && head->length >= 0;
}

// Steps 5-7 on a handle holding the 6-byte prefix and the packed record.
TbxHandle FinishBlock(TbxHandle h, const BlockHead& head, bool big, bool check,
                      DataAddress address, int16_t table, int32_t record, bool* notCached,
                      int16_t* blockError) {
  {
    HandlePin p(h);
    uint8_t* image = p.data() + kLoadPrefixBytes;
    if (check) {
      uint16_t sum = XorWords(image, uint16_t(head.length & 0xffff));
      if (big) sum = uint16_t((sum >> 8) | (sum << 8));
      if (sum != head.checksum) {
        *blockError = kEngineErrBlockDamaged;
        return TbxHandle{};
      }
    }
    if (big && RecordSwapImage(image, head.length, false) < 0) {
      *blockError = kEngineErrBlockDamaged;
      return TbxHandle{};
    }
    std::memset(p.data(), 0, kLoadPrefixBytes);
    std::memcpy(p.data() + 2, &address, 4);
  }
  *notCached = !RecordCachePut(record, table, h);
  *blockError = 0;
  return h;
}

}  // namespace

int32_t EstimateRecordDataBytes(TbxHandle descriptor) {
  const DescriptorView d(descriptor);
  int32_t bytes = 8 + 4 * d.FieldCount();
  for (int16_t f = 1; f <= d.FieldCount(); ++f) {
    const uint8_t type = d.FieldType(f);
    switch (type) {
      case kFieldAlpha:
      case kFieldBoolean:
      case kFieldInteger: bytes += 2; break;
      case kFieldText: bytes += 4; break;
      case kFieldSubtable: bytes += 8 + 2; break;
      default: bytes += FieldFixedSize(type, 0); break;
    }
  }
  return bytes;
}

TbxHandle ReadRecordBlockExact(TbxHandle, int16_t table, int32_t record, DataAddress address,
                               int32_t storedLength, bool* notCached, int16_t* blockError) {
  *notCached = false;
  if (storedLength <= kBlockHeaderBytes) {
    *blockError = kBlockTooShort;
    return TbxHandle{};
  }
  const SegmentRecord* segment = SegmentOf(address);
  if (!segment) {
    *blockError = kEngineErrBlockUnreadable;
    return TbxHandle{};
  }
  if (PastSegmentFile(*segment, address, storedLength)) {
    *blockError = kEngineErrBlockDamaged;
    return TbxHandle{};
  }
  const int32_t bytes = RoundUp(storedLength, segment->blockSize);
  const TbxHandle h = CacheHandleNew(bytes, kCacheTagRecordBlock);
  if (!h.id) {
    *blockError = kEngineErrMemory;
    return TbxHandle{};
  }
  BlockHead head{};
  bool big = false, check = true;
  int16_t e = 0;
  {
    HandlePin p(h);
    if (ReadAtDataAddress(p.data(), bytes, address, 0, true) != 0)
      e = kEngineErrBlockDamaged;
    else if (!CheckHead(p.data(), &head, &big, &check))
      e = kEngineErrBlockDamaged;
    else if (int64_t(storedLength) < int64_t(head.length) + kBlockHeaderBytes)
      e = kBlockTooShort;
    else
      std::memmove(p.data() + kLoadPrefixBytes, p.data() + kBlockHeaderBytes, size_t(head.length));
  }
  if (!e && CacheHandleSetSize(h, head.length + kLoadPrefixBytes) != 0) e = kEngineErrMemory;
  if (e) {
    CacheHandleDispose(h);
    *blockError = e;
    return TbxHandle{};
  }
  const TbxHandle done = FinishBlock(h, head, big, check, address, table, record, notCached, blockError);
  if (!done.id) CacheHandleDispose(h);
  return done;
}

TbxHandle ReadRecordBlockEstimated(TbxHandle descriptor, int16_t table, int32_t record,
                                   DataAddress address, int32_t* storedLength, bool* notCached,
                                   int16_t* blockError) {
  *notCached = false;
  const SegmentRecord* segment = SegmentOf(address);
  if (!segment) {
    *blockError = kEngineErrBlockUnreadable;
    return TbxHandle{};
  }
  int32_t first = RoundUp(EstimateRecordDataBytes(descriptor) + kBlockHeaderBytes, segment->blockSize);
  first = std::min(first, kEstimatedReadMax);
  first = std::min<int64_t>(first, int64_t(segment->size) - (address & ~63));
  first = std::max(first, kBlockHeaderBytes);
  uint8_t buffer[kEstimatedReadMax];
  BlockHead head{};
  bool big = false, check = true;
  if (ReadAtDataAddress(buffer, first, address, 0, true) != 0 ||
      !CheckHead(buffer, &head, &big, &check) ||
      PastSegmentFile(*segment, address, int64_t(head.length) + kBlockHeaderBytes)) {
    *blockError = kEngineErrBlockDamaged;
    return TbxHandle{};
  }
  const TbxHandle h = CacheHandleNew(head.length + kLoadPrefixBytes, kCacheTagRecordBlock);
  if (!h.id) {
    *blockError = kEngineErrMemory;
    return TbxHandle{};
  }
  const int32_t have = std::min(first - kBlockHeaderBytes, head.length);
  int16_t e = 0;
  {
    HandlePin p(h);
    std::memcpy(p.data() + kLoadPrefixBytes, buffer + kBlockHeaderBytes, size_t(have));
    if (head.length > have &&
        ReadAtDataAddress(p.data() + kLoadPrefixBytes + have, head.length - have, address, first, true) != 0)
      e = kEngineErrBlockDamaged;
  }
  if (e) {
    CacheHandleDispose(h);
    *blockError = e;
    return TbxHandle{};
  }
  *storedLength = head.length + kBlockHeaderBytes;
  const TbxHandle done = FinishBlock(h, head, big, check, address, table, record, notCached, blockError);
  if (!done.id) CacheHandleDispose(h);
  return done;
}

namespace {

// ReadRecordBlock without the damage register; *error the block error.
TbxHandle ReadBlockQuietly(TbxHandle descriptor, int16_t table, int32_t record,
                           DataAddress address, int32_t* storedLength, bool* notCached,
                           int16_t* error) {
  TbxHandle h = ReadRecordBlockExact(descriptor, table, record, address, *storedLength, notCached, error);
  if (!h.id && *error == kBlockTooShort)
    h = ReadRecordBlockEstimated(descriptor, table, record, address, storedLength, notCached, error);
  return h;
}

bool IsDamage(int16_t e) { return e == kEngineErrBlockDamaged || e == kEngineErrBlockUnreadable; }

}  // namespace

TbxHandle ReadRecordBlock(TbxHandle descriptor, int16_t table, int32_t record,
                          DataAddress address, int32_t* storedLength, bool* notCached) {
  int16_t e = 0;
  const TbxHandle h = ReadBlockQuietly(descriptor, table, record, address, storedLength, notCached, &e);
  if (h.id) {
    EngineSetError(0);
    return h;
  }
  // The one entry in the damage register for this read.
  if (IsDamage(e)) RegisterDamagedRecord(table, record);
  EngineSetError(e);
  return TbxHandle{};
}

int16_t LoadRecordFromBlock(const RecordLoadRequest& request, TbxHandle* out) {
  *out = TbxHandle{};
  int32_t stored = request.storedLength;
  bool notCached = false;
  int16_t readError = 0;
  const TbxHandle h = ReadBlockQuietly(request.descriptor, request.table, request.record,
                                       request.address, &stored, &notCached, &readError);
  if (!h.id) {
    if (request.registerDamage && IsDamage(readError))
      RegisterDamagedRecord(request.table, request.record);
    return EngineSetError(readError);
  }
  struct EngineProcessState* p = CurrentEngineProcess();
  const TbxHandle savedBuffer = p->loadBuffer;
  const int32_t savedUsed = p->loadUsed, savedPosition = p->loadPosition;
  const TbxHandle savedInUse = gRecordCacheEntryInUse;
  p->loadBuffer = h;
  p->loadUsed = CacheHandleSize(h);
  p->loadPosition = kLoadPrefixBytes;
  gRecordCacheEntryInUse = h;
  const int16_t e = RecordUnpack(request.descriptor, out, request.record, request.table, 0);
  const int32_t packed = p->loadUsed - kLoadPrefixBytes;
  gRecordCacheEntryInUse = savedInUse;
  p->loadBuffer = savedBuffer;
  p->loadUsed = savedUsed;
  p->loadPosition = savedPosition;
  if (notCached)
    CacheHandleDispose(h);
  else if (e)
    RecordCacheRemove(request.record, request.table);  // never serve the bad image again
  if (e) {
    // A block that passed its checks but holds a damaged image is a damaged
    // record too (the read itself registered nothing).
    if (request.registerDamage && e == kEngineErrBlockDamaged)
      RegisterDamagedRecord(request.table, request.record);
    return EngineSetError(e);
  }
  TableResetRelationCounters(request.descriptor);
  if (TableState* s = CurrentTableState(request.table)) s->packedSize = packed;
  return EngineSetError(0);
}
