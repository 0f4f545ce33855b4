// VUserSet: two bitmaps of one table's records (user_set.h).
#include "engine/select/user_set.h"

#include <algorithm>
#include <cstring>

#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/record_numbers.h"
#include "kernel/containers/bit_routines.h"

VUserSet::VUserSet(int16_t table) : table_(table) {}

VUserSet::~VUserSet() { FreeBitmaps(); }

void VUserSet::FreeBitmaps() {
  DisposeHandleAndClear(&stored_);
  DisposeHandleAndClear(&new_);
  storedCount_ = 0;
  newCount_ = 0;
  ++changeCount_;
}

TbxHandle VUserSet::DetachBits(int32_t* bitCount) {
  const TbxHandle bits = stored_;
  *bitCount = storedCount_;
  stored_ = CacheHandleNew(0, kCacheTagSelection);
  storedCount_ = 0;
  ++changeCount_;
  return bits;
}

void VUserSet::AttachBits(TbxHandle bits, int32_t bitCount) {
  if (!(bits == stored_)) DisposeHandleAndClear(&stored_);
  stored_ = bits;
  // Never believe more bits than the handle holds.
  storedCount_ = std::clamp(bitCount, 0, std::max(CacheHandleSize(bits), 0) * 8);
  ++changeCount_;
}

void VUserSet::Clear() {
  for (TbxHandle h : {stored_, new_}) {
    const CachePeek p(h);
    if (p.data() && p.size() > 0) std::memset(p.data(), 0, size_t(p.size()));
  }
  ++changeCount_;
}

bool VUserSet::Contains(int32_t record) const {
  if (record < 0) return false;
  const bool created = record >= kTransactionRecordBase;
  const int32_t bit = created ? record - kTransactionRecordBase : record;
  const int32_t count = created ? newCount_ : storedCount_;
  if (bit >= count) return false;
  const CachePeek p(created ? new_ : stored_);
  return p.data() && (bit >> 3) < p.size() && BitArrayTest(p.data(), bit);
}

int32_t VUserSet::NextRecord(int32_t from, bool includeNew) const {
  from = std::max(from, 0);
  if (from < storedCount_) {
    const CachePeek p(stored_);
    const int32_t end = std::min(storedCount_, p.size() * 8);
    if (p.data() && from < end) {
      const int32_t r = FindNextSetBit(p.data(), from, end);
      if (r >= 0) return r;
    }
  }
  if (!includeNew || !SelectionInTransaction()) return -1;
  const CachePeek n(new_);
  const int32_t end = std::min(newCount_, n.size() * 8);
  if (!n.data() || end <= 0) return -1;
  const int32_t r = FindNextSetBit(n.data(), 0, end);
  return r >= 0 ? kTransactionRecordBase + r : -1;
}

bool VUserSet::SizeBitmap(TbxHandle* bitmap, int32_t* count, int32_t bits) {
  bits = std::max(bits, 0);
  const int32_t bytes = (bits + 7) / 8;
  if (!bitmap->id) {
    *bitmap = CacheHandleNew(bytes, kCacheTagSelection);
    if (!bitmap->id) return false;
    *count = bits;
    return true;
  }
  const int32_t old = CacheHandleSize(*bitmap);
  if (old != bytes && NoteOSError(CacheHandleSetSize(*bitmap, bytes)) != kNoErr) return false;
  // Bits from the old count to the end of its last byte may hold stale bits.
  if (bits > *count) {
    const CachePeek p(*bitmap);
    const int32_t end = std::min(((*count + 7) / 8) * 8, bits);
    for (int32_t b = *count; b < end; ++b) BitArrayClear(p.data(), b);
  }
  *count = bits;
  return true;
}

bool VUserSet::Add(int32_t record) {
  ++changeCount_;
  if (record < 0) return false;
  const bool created = record >= kTransactionRecordBase;
  const int32_t bit = created ? record - kTransactionRecordBase : record;
  TbxHandle* bitmap = created ? &new_ : &stored_;
  int32_t* count = created ? &newCount_ : &storedCount_;
  if (bit >= *count) {
    const int32_t roomy =
        int32_t(std::min<int64_t>((int64_t(bit) + 1 + 271) / 256 * 256, INT32_MAX));
    if (!SizeBitmap(bitmap, count, roomy) && !SizeBitmap(bitmap, count, bit + 1)) return false;
  }
  const CachePeek p(*bitmap);
  if (!p.data() || (bit >> 3) >= p.size()) return false;
  BitArraySet(p.data(), bit);
  return true;
}

void VUserSet::Remove(int32_t record) {
  if (!Contains(record)) return;
  const bool created = record >= kTransactionRecordBase;
  const CachePeek p(created ? new_ : stored_);
  BitArrayClear(p.data(), created ? record - kTransactionRecordBase : record);
  ++changeCount_;
}

int32_t VUserSet::Count() {
  if (cachedAt_ == changeCount_) return cachedCount_;
  int32_t n = 0;
  {
    const CachePeek p(stored_);
    if (p.data()) n += CountSetBits(p.data(), std::min(storedCount_, p.size() * 8));
  }
  if (SelectionInTransaction()) {
    const CachePeek p(new_);
    if (p.data()) n += CountSetBits(p.data(), std::min(newCount_, p.size() * 8));
  }
  cachedCount_ = n;
  cachedAt_ = changeCount_;
  return n;
}

void VUserSet::FitToTable() {
  SizeBitmap(&stored_, &storedCount_, TableRecordCount(table_));
  if (SelectionInTransaction()) {
    SizeBitmap(&new_, &newCount_, TableBitExtent(int16_t(-table_)));
  } else {
    DisposeHandleAndClear(&new_);
    newCount_ = 0;
  }
  ++changeCount_;
}

int32_t VUserSet::AddSelection(int32_t anchorRecord, int32_t position) {
  const int32_t count = SelectionCount(table_);
  if (count <= 0) return 0;
  int32_t anchor = SelectionFind(table_, anchorRecord);
  if (anchor < 0) anchor = 0;
  position = std::clamp(position, 0, count - 1);
  const int32_t low = std::min(anchor, position), high = std::max(anchor, position);
  for (int32_t p = low; p <= high; ++p) Add(SelectionGetAt(p, table_));
  return low;
}

int16_t VUserSet::SaveToNamedSet(TbxConstPString name) {
  const int16_t e = StoreBitmapInSet(name, false, table_, stored_, storedCount_);
  if (e != 0 || !SelectionInTransaction()) return e;
  return StoreBitmapInSet(name, true, table_, new_, newCount_);
}
