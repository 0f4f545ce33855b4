#include "engine/index/index_descriptor.h"

#include <cstring>
#include <vector>

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"

namespace {

std::vector<uint32_t> gStamps;  // by index number

template <typename T>
void Get(const uint8_t* p, int32_t at, T* v) {
  std::memcpy(v, p + at, sizeof(T));
}
template <typename T>
void Put(uint8_t* p, int32_t at, T v) {
  std::memcpy(p + at, &v, sizeof(T));
}

}  // namespace

bool IndexNumberValid(int16_t index) {
  return gDataFile.indexDescriptors && index >= 1 && index <= gDataFile.indexCount &&
         CacheHandleSize(gDataFile.indexDescriptors) >= int32_t(index) * kIndexDescriptorBytes;
}

IndexDescriptor DecodeIndexDescriptor(const uint8_t* p) {
  IndexDescriptor d;
  Get(p, kIndexDescPageCount, &d.pageCount);
  Get(p, kIndexDescRoot, &d.root);
  Get(p, kIndexDescFreeHead, &d.freeHead);
  d.keyKind = p[kIndexDescKeyKind];
  d.state = p[kIndexDescState];
  Get(p, kIndexDescDirectory, &d.directory);
  d.flags = p[kIndexDescFlags];
  d.halfOrder = p[kIndexDescHalfOrder];
  Get(p, kIndexDescField, &d.field);
  Get(p, kIndexDescTable, &d.table);
  Get(p, kIndexDescPathDepth, &d.depth);
  std::memcpy(d.path, p + kIndexDescPath, sizeof d.path);
  return d;
}

TbxHandle IndexFieldList(const IndexDescriptor& d) {
  TbxHandle list = EngineTableDescriptor(d.table);
  if (d.depth < 0 || d.depth > kIndexDescMaxPath) return TbxHandle{};
  for (int16_t k = 0; k < d.depth && list; ++k) {
    const int16_t field = d.path[k];
    const DescriptorView view(list);
    if (field < 1 || field > view.FieldCount() || view.FieldType(field) != kFieldSubtable)
      return TbxHandle{};
    list = EngineSubtableDescriptor(view.SubtableId(field));
  }
  return list;
}

bool GetIndexDescriptor(int16_t index, IndexDescriptor* out) {
  if (!IndexNumberValid(index)) return false;
  const CacheLocked l(gDataFile.indexDescriptors);
  *out = DecodeIndexDescriptor(l.data() + (index - 1) * kIndexDescriptorBytes);
  return true;
}

bool PutIndexDescriptor(int16_t index, const IndexDescriptor& d) {
  if (!IndexNumberValid(index)) return false;
  const CacheLocked l(gDataFile.indexDescriptors);
  uint8_t* p = l.data() + (index - 1) * kIndexDescriptorBytes;
  Put(p, kIndexDescPageCount, d.pageCount);
  Put(p, kIndexDescRoot, d.root);
  Put(p, kIndexDescFreeHead, d.freeHead);
  p[kIndexDescKeyKind] = d.keyKind;
  p[kIndexDescState] = d.state;
  Put(p, kIndexDescDirectory, d.directory);
  p[kIndexDescFlags] = d.flags;
  p[kIndexDescHalfOrder] = d.halfOrder;
  Put(p, 28, d.field);
  Put(p, 30, d.table);
  Put(p, 32, d.depth);
  std::memcpy(p + 34, d.path, sizeof d.path);
  return true;
}

int32_t IndexDescriptorWord(int16_t index, int32_t at) {
  if (!IndexNumberValid(index) || at < 0 || at > kIndexDescriptorBytes - 4) return 0;
  const CachePeek p(gDataFile.indexDescriptors);
  int32_t v = 0;
  Get(p.data() + (index - 1) * kIndexDescriptorBytes, at, &v);
  return v;
}

void SetIndexDescriptorWord(int16_t index, int32_t at, int32_t value) {
  if (!IndexNumberValid(index) || at < 0 || at > kIndexDescriptorBytes - 4) return;
  const CachePeek p(gDataFile.indexDescriptors);
  Put(p.data() + (index - 1) * kIndexDescriptorBytes, at, value);
}

void MarkIndexDescriptor(int16_t index, uint8_t bits) {
  if (!IndexNumberValid(index)) return;
  {
    const CachePeek p(gDataFile.indexDescriptors);
    p.data()[(index - 1) * kIndexDescriptorBytes + kIndexDescFlags] |= bits;
  }
  if (gStamps.size() <= size_t(index)) gStamps.resize(size_t(index) + 1, 0);
  ++gStamps[size_t(index)];
  gDataFile.dataModified = 1;
}

void ClearIndexDescriptorChanged(int16_t index) {
  if (!IndexNumberValid(index)) return;
  const CachePeek p(gDataFile.indexDescriptors);
  p.data()[(index - 1) * kIndexDescriptorBytes + kIndexDescFlags] &= uint8_t(~kIndexFlagChanged);
}

uint32_t IndexDescriptorStamp(int16_t index) {
  return index >= 0 && size_t(index) < gStamps.size() ? gStamps[size_t(index)] : 0;
}

void ResetIndexDescriptorStampsForTests() { gStamps.clear(); }

bool FieldTypeIsIndexable(uint8_t type) {
  switch (type) {
    case 0:
    case 1:
    case 4:
    case 6:
    case 8:
    case 9:
    case 11:
    case 25: return true;
    default: return false;
  }
}

int32_t IndexKeyBytes(uint8_t kind) {
  switch (kind) {
    case 1: return 10;
    case 4: return 6;
    case 6:
    case 8: return 2;
    case 9:
    case 11: return 4;
    case 25: return 8;
    default: return 0;
  }
}

int16_t IndexOrderForKey(uint8_t kind, int32_t alphaLength) {
  int32_t entry = 0;
  if (kind == 0) {
    entry = (alphaLength + 10) & ~1;
  } else if (IndexKeyBytes(kind) > 0) {
    entry = kIndexEntryHeadBytes + IndexKeyBytes(kind);
  }
  if (entry <= 0) return 128;
  int32_t order = 4088 / (entry + 4);
  if (order < 128) order = 128;
  if (order > 256) order = 256;
  return int16_t(order & ~1);
}

int16_t FieldIndexNumber(uint8_t type, uint16_t flags, int16_t storedIndexNumber) {
  if (!FieldTypeIsIndexable(type) || !(flags & 0x8000)) return -1;
  return storedIndexNumber;
}

void MarkIndexForRebuild(int16_t index) {
  IndexDescriptor d;
  if (!GetIndexDescriptor(index, &d) || d.keyKind == kIndexFreeSlotKind) return;
  d.state = uint8_t(d.state >= kIndexStateUpdating ? kIndexStateUpdating + kIndexStateRebuild
                                                   : kIndexStateRebuild);
  PutIndexDescriptor(index, d);
}
