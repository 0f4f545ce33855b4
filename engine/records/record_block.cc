// Reading record blocks (layout in record_block.h) with their tag, length
// and checksum checks, and loading a record from its block.
#include "engine/records/record_block.h"

#include <algorithm>
#include <cstring>

#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/records/table_states.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_int.h"
#include "engine/cache/record_cache.h"
#include "engine/records/relations.h"
#include "engine/records/record_pack.h"
#include "kernel/containers/byte_routines.h"

namespace {

// The open segment of an address, or null.
const SegmentRecord* SegmentOf(DataAddress address) {
  if (address < 0) return nullptr;
  const size_t index = size_t(AddressSegmentIndex(address));
  if (index >= gDataFile.segments.size()) return nullptr;
  const SegmentRecord& s = gDataFile.segments[index];
  return s.ref > 0 ? &s : nullptr;
}

// The length of the segment's file, -1 when it cannot be had (a damaged
// length is checked against it before anything is allocated or read).  The
// length the file layer keeps: asking the system at every record costs more
// than the read.
int64_t SegmentFileEnd(const SegmentRecord& segment) {
  int64_t length = 0;
  return TbxFileKnownLength(segment.ref, &length) == kNoErr ? length : -1;
}

int32_t RoundUp(int32_t n, int32_t block) {
  if (block <= 0) return n;
  const int64_t r = (int64_t(n) + block - 1) / block * block;
  return r > INT32_MAX ? INT32_MAX : int32_t(r);
}

// Steps 5-7 on a handle holding the 6-byte prefix and the packed record.
TbxHandle FinishBlock(TbxHandle h, const RecordBlockHeader& head, DataAddress address,
                      int16_t table, int32_t record, bool* notCached, int16_t* blockError) {
  {
    HandlePin p(h);
    uint8_t* image = p.data() + kLoadPrefixBytes;
    if (head.Checksummed() && !RecordBlockChecksumMatches(head, image)) {
      *blockError = kEngineErrBlockDamaged;
      return TbxHandle{};
    }
    if (head.big && RecordSwapImage(image, head.length, false) < 0) {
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
  const int64_t fileEnd = SegmentFileEnd(*segment);
  if (AddressOffset(address) + storedLength > fileEnd) {
    *blockError = kEngineErrBlockDamaged;
    return TbxHandle{};
  }
  const int32_t bytes = RoundUp(storedLength, segment->blockSize);
  // A file cut short may end inside the block's last allocation block: the
  // record is whole, only padding is missing.
  const int32_t present = int32_t(std::min<int64_t>(bytes, fileEnd - AddressOffset(address)));
  const TbxHandle h = CacheHandleNew(bytes, kCacheTagRecordBlock);
  if (!h.id) {
    *blockError = kEngineErrMemory;
    return TbxHandle{};
  }
  RecordBlockHeader head;
  int16_t e = 0;
  {
    HandlePin p(h);
    // The block's end is the stored length: a header claiming more is too
    // short for it (the estimated read then checks it against the file).
    BlockHeaderFault fault = BlockHeaderFault::kNone;
    if (present < bytes) std::memset(p.data() + present, 0, size_t(bytes - present));
    if (ReadAtDataAddress(p.data(), present, address, 0, true) != 0) e = kEngineErrBlockDamaged;
    else if ((fault = DecodeRecordBlockHeader(p.data(), 0, storedLength, &head)) ==
             BlockHeaderFault::kPastEnd)
      e = kBlockTooShort;
    else if (fault != BlockHeaderFault::kNone) e = kEngineErrBlockDamaged;
    else
      std::memmove(p.data() + kLoadPrefixBytes, p.data() + kBlockHeaderBytes, size_t(head.length));
  }
  if (!e && CacheHandleSetSize(h, head.length + kLoadPrefixBytes) != 0) e = kEngineErrMemory;
  if (e) {
    CacheHandleDispose(h);
    *blockError = e;
    return TbxHandle{};
  }
  const TbxHandle done = FinishBlock(h, head, address, table, record, notCached, blockError);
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
  int32_t first =
      RoundUp(EstimateRecordDataBytes(descriptor) + kBlockHeaderBytes, segment->blockSize);
  first = std::min(first, kEstimatedReadMax);
  const int64_t fileEnd = SegmentFileEnd(*segment);
  first = std::min<int64_t>(first, int64_t(segment->size) - AddressOffset(address));
  first = std::min<int64_t>(first, fileEnd - AddressOffset(address));
  first = std::max(first, kBlockHeaderBytes);
  uint8_t buffer[kEstimatedReadMax];
  RecordBlockHeader head;
  if (ReadAtDataAddress(buffer, first, address, 0, true) != 0 ||
      DecodeRecordBlockHeader(buffer, AddressOffset(address), fileEnd, &head) !=
          BlockHeaderFault::kNone) {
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
    if (head.length > have && ReadAtDataAddress(p.data() + kLoadPrefixBytes + have,
                                                head.length - have, address, first, true) != 0)
      e = kEngineErrBlockDamaged;
  }
  if (e) {
    CacheHandleDispose(h);
    *blockError = e;
    return TbxHandle{};
  }
  *storedLength = head.length + kBlockHeaderBytes;
  const TbxHandle done = FinishBlock(h, head, address, table, record, notCached, blockError);
  if (!done.id) CacheHandleDispose(h);
  return done;
}

int32_t RecordBlockExtent(int16_t table, int32_t record, DataAddress address,
                          int32_t storedLength) {
  if (address <= 0 || storedLength <= kBlockHeaderBytes) return storedLength;
  int64_t own = -1;
  if (const TbxHandle cached = RecordCacheFind(record, table)) {
    const int32_t size = CacheHandleSize(cached);
    if (size >= kCachedPrefixBytes) own = int64_t(size - kCachedPrefixBytes) + kBlockHeaderBytes;
  } else {
    const int16_t error = LastEngineError;
    const uint8_t failed = EngineFailed;
    uint8_t raw[kBlockHeaderBytes];
    RecordBlockHeader head;
    if (ReadAtDataAddress(raw, kBlockHeaderBytes, address, 0, true) == 0 &&
        DecodeRecordBlockHeader(raw, 0, storedLength, &head) == BlockHeaderFault::kNone &&
        head.Names(table, record))
      own = head.StoredBytes();
    LastEngineError = error;
    EngineFailed = failed;
  }
  if (own < 0 || own >= storedLength) return storedLength;
  const SegmentRecord* segment = SegmentOf(address);
  const int32_t block = segment && segment->blockSize > 0 ? segment->blockSize : 1;
  if (RoundUp(int32_t(own), block) < RoundUp(storedLength, block))
    RegisterDamagedRecord(table, record);
  return int32_t(own);
}

namespace {

// ReadRecordBlock without the damage register; *error the block error.
TbxHandle ReadBlockQuietly(TbxHandle descriptor, int16_t table, int32_t record, DataAddress address,
                           int32_t* storedLength, bool* notCached, int16_t* error) {
  TbxHandle h =
      ReadRecordBlockExact(descriptor, table, record, address, *storedLength, notCached, error);
  if (!h.id && *error == kBlockTooShort)
    h = ReadRecordBlockEstimated(descriptor, table, record, address, storedLength, notCached,
                                 error);
  return h;
}

bool IsDamage(int16_t e) { return e == kEngineErrBlockDamaged || e == kEngineErrBlockUnreadable; }

}  // namespace

TbxHandle ReadRecordBlock(TbxHandle descriptor, int16_t table, int32_t record, DataAddress address,
                          int32_t* storedLength, bool* notCached) {
  int16_t e = 0;
  const TbxHandle h =
      ReadBlockQuietly(descriptor, table, record, address, storedLength, notCached, &e);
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
  // The failure is reported below, once the load buffer is the process's own
  // again, and only by the attempt that gives up.
  const int16_t e =
      RecordUnpack(request.descriptor, out, request.record, request.table, kUnpackUnreported);
  const int32_t packed = p->loadUsed - kLoadPrefixBytes;
  gRecordCacheEntryInUse = savedInUse;
  p->loadBuffer = savedBuffer;
  p->loadUsed = savedUsed;
  p->loadPosition = savedPosition;
  if (notCached) CacheHandleDispose(h);
  else if (e) RecordCacheRemove(request.record, request.table);  // never serve the bad image again
  if (e) {
    // A block that passed its checks but holds a damaged image is a damaged
    // record too (the read itself registered nothing).
    if (request.registerDamage && e == kEngineErrBlockDamaged)
      RegisterDamagedRecord(request.table, request.record);
    if (request.registerDamage)
      AbortRecordUnpack(request.descriptor, TbxHandle{}, e, request.table, request.record);
    return EngineSetError(e);
  }
  TableResetRelationCounters(request.descriptor);
  if (TableState* s = CurrentTableState(request.table)) s->packedSize = packed;
  return EngineSetError(0);
}
