// Packing a RecordBuffer into the process's load buffer (layout in
// record_pack.h), its packed size, and the index updates that go with it.
#include "engine/records/record_pack.h"
#include "engine/context/engine_inner.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/records/load_buffer.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_buffer_int.h"
#include "engine/records/record_index_hooks.h"

namespace {

RecordIndexHooks gIndexHooks;
constexpr int32_t kMaxPackedData = 32767;
constexpr int32_t kMaxChain = 1 << 20;

int32_t SlotValueBytes(const RecordView& v, const FieldSlot& s) {
  if (s.type == kFieldAlpha) {
    unsigned char tmp[256];
    return (ReadAlphaValue(v, s, tmp, 255) / 2) * 2 + 2;
  }
  return FieldFixedSize(s.type, 0);
}

// The data area bytes the slots need when laid out in field order.
int32_t FixedSum(const RecordView& v) {
  int32_t sum = 0;
  for (int16_t f = 1; f <= v.FieldCount(); ++f) sum += SlotValueBytes(v, *v.Slot(f));
  return sum;
}

bool HasExternalValue(const FieldSlot& s) { return FieldIsExternal(s.type) && s.flag && s.handle; }

template <typename F>
void ForEachInChain(uint32_t head, F&& visit) {
  for (int32_t n = 0; head && n < kMaxChain; ++n) {
    uint32_t next = 0;
    {
      RecordView rv(AsHandle(head));
      if (!rv.Valid()) return;
      next = rv.Header()->nextAll;
    }
    visit(AsHandle(head));
    head = next;
  }
}

// Re-lays the data area out in field order with each value's packed size;
// alpha values in handles come back inline.  0 or -108.
int16_t RelayoutRecord(TbxHandle record) {
  std::vector<uint8_t> data;
  std::vector<int16_t> offsets;
  std::vector<uint32_t> alphaHandles;
  int32_t capacity = 0;
  {
    RecordView v(record);
    for (int16_t f = 1; f <= v.FieldCount(); ++f) {
      const FieldSlot& s = *v.Slot(f);
      const int32_t at = int32_t(data.size());
      offsets.push_back(FieldIsExternal(s.type) ? 0 : int16_t(std::min(at, kMaxPackedData)));
      if (s.type == kFieldAlpha) {
        unsigned char value[256];
        ReadAlphaValue(v, s, value, 255);
        const int32_t size = (value[0] / 2) * 2 + 2;
        data.insert(data.end(), value, value + value[0] + 1);
        data.resize(size_t(at + size), 0);
        if (s.flag && s.handle) {
          const uint32_t id = s.handle;  // a packed member: copied, never bound
          alphaHandles.push_back(id);
        }
        continue;
      }
      const int32_t size = FieldFixedSize(s.type, 0);
      data.resize(size_t(at + size), 0);
      const uint8_t* from = size > 0 ? v.At(s.offset, size) : nullptr;
      if (from) std::memcpy(data.data() + at, from, size_t(size));
    }
    capacity = v.Capacity();
  }
  if (int32_t(data.size()) > kMaxPackedData) return kEngineErrMemory;
  if (int32_t(data.size()) > capacity) {
    if (CacheHandleSetSize(record, kRecordHeaderBytes + int32_t(data.size()) + kRecordSpareBytes) !=
        0)
      return kEngineErrMemory;
    capacity = int32_t(data.size());
  }
  RecordView v(record);
  v.Header()->capacity = int16_t(std::max<int32_t>(capacity, v.Header()->capacity));
  if (!data.empty()) std::memcpy(v.Data(), data.data(), data.size());
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    FieldSlot* s = v.Slot(f);
    s->offset = offsets[size_t(f - 1)];
    if (s->type == kFieldAlpha) {
      s->flag = 0;
      s->handle = 0;
    }
  }
  for (uint32_t h : alphaHandles) CacheHandleDispose(AsHandle(h));
  v.Header()->lengthInUse = int16_t(data.size());
  v.Header()->repack = 0;
  return 0;
}

bool NeedsRelayout(const RecordView& v) {
  if (v.Header()->repack) return true;
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    const FieldSlot& s = *v.Slot(f);
    if (s.type == kFieldAlpha && s.flag) return true;
    if (!FieldIsExternal(s.type) && !v.At(s.offset, SlotValueBytes(v, s))) return true;
  }
  // The written size must be the one RecordPackedSize announced.
  return v.Header()->lengthInUse != FixedSum(v);
}

// Step 1: subtable slots follow the structure.
void AlignSubtables(TbxHandle descriptor, TbxHandle record) {
  if (!descriptor.id || descriptor == kSlotTypeDescriptor) return;  // the slots stand
  const DescriptorView d(descriptor);
  if (!d.Valid()) return;
  int16_t count = 0;
  {
    RecordView v(record);
    count = v.FieldCount();
  }
  for (int16_t f = 1; f <= count; ++f) {
    uint8_t slotType = 0;
    {
      RecordView v(record);
      slotType = v.Slot(f)->type;
    }
    const bool structureSub = f <= d.FieldCount() && d.FieldType(f) == kFieldSubtable;
    if (structureSub != (slotType == kFieldSubtable))
      RecordSetFieldValue(descriptor, record, f, FieldValueCell{});
  }
}

int16_t WriteImageHead(TbxHandle descriptor, const RecordView& v, uint8_t* ext, uint8_t* sub) {
  const DescriptorView d(descriptor);
  *ext = d.HasExternal() ? 1 : 0;
  *sub = d.HasSubrecords() ? 1 : 0;
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    if (FieldIsExternal(v.Slot(f)->type)) *ext = 1;
    if (v.Slot(f)->type == kFieldSubtable) *sub = 1;
  }
  const int16_t length = v.Header()->lengthInUse;
  uint8_t head[8];
  const int16_t one = 1, count = v.FieldCount();
  std::memcpy(head, &one, 2);
  std::memcpy(head + 2, &length, 2);
  std::memcpy(head + 4, &count, 2);
  head[6] = *ext;
  head[7] = *sub;
  std::vector<uint8_t> dir(size_t(count) * 4);
  for (int16_t f = 1; f <= count; ++f) {
    const FieldSlot& s = *v.Slot(f);
    uint8_t* e = &dir[size_t(f - 1) * 4];
    e[0] = s.type;
    e[1] = FieldIsExternal(s.type) ? (HasExternalValue(s) ? 1 : 0) : 0;
    const int16_t off = FieldIsExternal(s.type) ? 0 : s.offset;
    std::memcpy(e + 2, &off, 2);
  }
  std::vector<uint8_t> data(v.Data(), v.Data() + std::clamp<int32_t>(length, 0, v.Capacity()));
  data.resize(size_t(std::max<int16_t>(length, 0)), 0);
  for (int16_t f = 1; f <= count; ++f) {
    const FieldSlot& s = *v.Slot(f);
    // In memory a subtable's 8 bytes hold two heads; the image has zeros.
    if (s.type == kFieldSubtable && s.offset >= 0 && s.offset + 8 <= length)
      std::memset(&data[size_t(s.offset)], 0, 8);
  }
  int16_t e = LoadBufferWrite(8, head);
  if (!e && !dir.empty()) e = LoadBufferWrite(int32_t(dir.size()), dir.data());
  if (!e && !data.empty()) e = LoadBufferWrite(int32_t(data.size()), data.data());
  return e;
}

// Step 4: index entries of the modified fields.  Fields with index work (a
// subtable with deleted subrecords to drop, an indexed fixed-size field) are
// done one by one, each bit cleared once its work is done, so a failure stops
// the packing with the later fields still marked; the bits of fields without
// such work are cleared together at the end.
int16_t UpdateIndexes(TbxHandle descriptor, TbxHandle record, int16_t table, int32_t number) {
  const DescriptorView d(descriptor);
  const bool removeOld = CurrentEngineProcess()->commitMark == -1;
  struct Work {
    int16_t field;
    uint8_t type;
  };
  std::vector<Work> work;
  std::vector<int16_t> plain;
  int32_t saved = 0;
  {
    RecordView v(record);
    saved = v.Header()->savedCopy;
    for (int16_t f = 1; f <= v.FieldCount(); ++f) {
      if (!BitIsSet(v.Header()->modified, f)) continue;
      const uint8_t type = v.Slot(f)->type;
      const bool indexed = !FieldIsExternal(type) && type != kFieldSubtable &&
                           f <= d.FieldCount() && (d.FieldFlags(f) & kFieldFlagIndexed) &&
                           d.IndexNumber(f) >= 0;
      if (type == kFieldSubtable || indexed) work.push_back({f, type});
      else plain.push_back(f);
    }
  }
  for (const Work& w : work) {
    const int16_t f = w.field;
    if (w.type == kFieldSubtable) {
      const TbxHandle deleted = RecordGetSubrecordChain(descriptor, record, f);
      if (deleted.id) {
        DeleteSubrecordIndexEntries(SubtableDescriptorOf(descriptor, f), deleted, table, number);
        RecordSetSubrecordChain(descriptor, record, f, TbxHandle{});
      }
    } else {
      const int16_t index = d.IndexNumber(f);
      FieldValueCell key;
      if (removeOld && HasSavedCopy(saved)) {
        if (!gIndexHooks.remove_key)
          return EngineSetError(EngineInnerAbsent("the records' key removal"));
        RecordGetFieldValue(descriptor, AsHandle(uint32_t(saved)), f, &key);
        if (const int16_t e = gIndexHooks.remove_key(index, key, number, table, f)) return e;
      }
      if (!gIndexHooks.insert_key)
        return EngineSetError(EngineInnerAbsent("the records' key insertion"));
      key = FieldValueCell{};
      RecordGetFieldValue(descriptor, record, f, &key);
      if (const int16_t e = gIndexHooks.insert_key(index, key, number, table, f)) return e;
    }
    RecordView v(record);
    BitArrayPut(v.Header()->modified, f, false);
  }
  if (!plain.empty()) {
    RecordView v(record);
    for (const int16_t f : plain) BitArrayPut(v.Header()->modified, f, false);
  }
  return 0;
}

// Step 5: the saved copy: the fixed values as packed, owning nothing.
int16_t ReplaceSavedCopy(TbxHandle descriptor, TbxHandle record) {
  int32_t length = 0, count = 0;
  int32_t old = 0;
  {
    RecordView v(record);
    length = std::clamp<int32_t>(v.Header()->lengthInUse, 0, v.Capacity());
    count = v.FieldCount();
    old = v.Header()->savedCopy;
  }
  const TbxHandle copy =
      CacheHandleNew(kRecordHeaderBytes + length + kRecordSpareBytes, kCacheTagRecordBuffer);
  const TbxHandle slots = count ? CacheHandleNew(count * 10, kCacheTagRecordBuffer) : TbxHandle{};
  if (!copy.id || (count && !slots.id)) {
    CacheHandleDispose(copy);
    CacheHandleDispose(slots);
    return kEngineErrMemory;
  }
  {
    RecordView v(record);
    HandlePin cp(copy), sp(slots);
    auto* h = reinterpret_cast<RecordHeader*>(cp.data());
    *h = RecordHeader{};
    h->fieldCount = int16_t(count);
    h->hasExternal = v.Header()->hasExternal;
    h->hasSubrecords = v.Header()->hasSubrecords;
    h->capacity = int16_t(length);
    h->lengthInUse = int16_t(length);
    h->stamp = v.Header()->stamp;
    h->slots = slots.id;
    if (length) std::memcpy(cp.data() + kRecordHeaderBytes, v.Data(), size_t(length));
    auto* s = reinterpret_cast<FieldSlot*>(sp.data());
    for (int32_t f = 1; f <= count; ++f) {
      s[f - 1] = *v.Slot(f);
      s[f - 1].handle = 0;
      s[f - 1].flag = 0;
      if (s[f - 1].type == kFieldSubtable && s[f - 1].offset >= 0 && s[f - 1].offset + 8 <= length)
        std::memset(cp.data() + kRecordHeaderBytes + s[f - 1].offset, 0, 8);
    }
    v.Header()->savedCopy = int32_t(copy.id);
  }
  if (HasSavedCopy(old)) RecordDispose(descriptor, AsHandle(uint32_t(old)));
  return 0;
}

int16_t WriteExternalValues(const RecordView& v) {
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    const FieldSlot& s = *v.Slot(f);
    if (!HasExternalValue(s)) continue;
    HandlePin p(AsHandle(s.handle));
    const int32_t size = p.data() ? p.size() : 0;
    if (int16_t e = LoadBufferWrite(4, &size)) return e;
    if (size) {
      if (int16_t e = LoadBufferWrite(size, p.data())) return e;
    }
  }
  return 0;
}

void RemoveKeys(TbxHandle descriptor, TbxHandle record, int16_t table, int32_t number, int depth) {
  if (depth > 16) return;
  const DescriptorView d(descriptor);
  int32_t saved = 0;
  int16_t count = 0;
  {
    RecordView v(record);
    if (!v.Valid()) return;
    saved = v.Header()->savedCopy;
    count = v.FieldCount();
  }
  const TbxHandle keys = HasSavedCopy(saved) ? AsHandle(uint32_t(saved)) : record;
  for (int16_t f = 1; f <= count; ++f) {
    uint8_t type = 0;
    uint32_t all = 0;
    {
      RecordView v(record);
      type = v.Slot(f)->type;
      all = v.Slot(f)->handle;
    }
    if (type == kFieldSubtable) {
      const TbxHandle sub = SubtableDescriptorOf(descriptor, f);
      ForEachInChain(all, [&](TbxHandle r) { RemoveKeys(sub, r, table, number, depth + 1); });
      ForEachInChain(RecordGetSubrecordChain(descriptor, record, f).id,
                     [&](TbxHandle r) { RemoveKeys(sub, r, table, number, depth + 1); });
    } else if (!FieldIsExternal(type) && f <= d.FieldCount() &&
               (d.FieldFlags(f) & kFieldFlagIndexed) && d.IndexNumber(f) >= 0) {
      if (!gIndexHooks.remove_key) {
        EngineInnerAbsent("the records' key removal");
        continue;
      }
      FieldValueCell key;
      RecordGetFieldValue(descriptor, keys, f, &key);
      gIndexHooks.remove_key(d.IndexNumber(f), key, number, table, f);
    }
  }
}

int16_t PackRecord(TbxHandle descriptor, TbxHandle record, int16_t table, int16_t flag,
                   int32_t number, int depth) {
  if (depth > 16) return kParamErr;
  {
    RecordView v(record);
    if (!v.Valid()) return kParamErr;
  }
  AlignSubtables(descriptor, record);
  bool relayout = false;
  {
    RecordView v(record);
    relayout = NeedsRelayout(v);
  }
  if (relayout) {
    if (const int16_t e = RelayoutRecord(record)) return e;
  }
  uint8_t ext = 0, sub = 0;
  {
    RecordView v(record);
    if (const int16_t e = WriteImageHead(descriptor, v, &ext, &sub)) return e;
  }
  if (const int16_t e = UpdateIndexes(descriptor, record, table, number)) return e;
  if (number != -1) {
    if (const int16_t e = ReplaceSavedCopy(descriptor, record)) return e;
  }
  if (sub) {
    int16_t count = 0;
    {
      RecordView v(record);
      count = v.FieldCount();
    }
    for (int16_t f = 1; f <= count; ++f) {
      uint32_t all = 0;
      {
        RecordView v(record);
        if (v.Slot(f)->type != kFieldSubtable) continue;
        all = v.Slot(f)->handle;
      }
      const TbxHandle subDesc = SubtableDescriptorOf(descriptor, f);
      int16_t e = 0;
      ForEachInChain(all, [&](TbxHandle r) {
        if (!e) e = PackRecord(subDesc, r, table, flag, number, depth + 1);
      });
      const int16_t end = 0;
      if (!e) e = LoadBufferWrite(2, &end);
      if (e) return e;
    }
  }
  if (ext) {
    RecordView v(record);
    if (const int16_t e = WriteExternalValues(v)) return e;
  }
  return 0;
}

int32_t PackedSize(TbxHandle descriptor, TbxHandle record, int depth) {
  if (depth > 16) return 0;
  RecordView v(record);
  if (!v.Valid()) return 0;
  int32_t size = 8 + 4 * v.FieldCount();
  for (int16_t f = 1; f <= v.FieldCount(); ++f) {
    const FieldSlot& s = *v.Slot(f);
    if (FieldIsExternal(s.type)) {
      if (HasExternalValue(s)) size += CacheHandleSize(AsHandle(s.handle)) + 4;
    } else if (s.type == kFieldSubtable) {
      size += 8 + 2;
      const TbxHandle sub = SubtableDescriptorOf(descriptor, f);
      ForEachInChain(s.handle, [&](TbxHandle r) { size += PackedSize(sub, r, depth + 1); });
    } else {
      size += SlotValueBytes(v, s);
    }
  }
  return size;
}

}  // namespace

int16_t RecordKeepSavedCopies(TbxHandle descriptor, TbxHandle record, int depth) {
  if (depth > 16) return 0;
  if (const int16_t e = ReplaceSavedCopy(descriptor, record)) return e;
  int16_t count = 0;
  {
    RecordView v(record);
    if (!v.Valid()) return 0;
    count = v.FieldCount();
  }
  for (int16_t f = 1; f <= count; ++f) {
    uint32_t all = 0;
    {
      RecordView v(record);
      if (v.Slot(f)->type != kFieldSubtable) continue;
      all = v.Slot(f)->handle;
    }
    const TbxHandle sub = SubtableDescriptorOf(descriptor, f);
    int16_t e = 0;
    ForEachInChain(all, [&](TbxHandle r) {
      if (!e) e = RecordKeepSavedCopies(sub, r, depth + 1);
    });
    if (e) return e;
  }
  return 0;
}

void SetRecordIndexHooks(const RecordIndexHooks& hooks) { gIndexHooks = hooks; }
RecordIndexHooks NoRecordIndexUpdates() {
  RecordIndexHooks none;
  none.insert_key = [](int16_t, const FieldValueCell&, int32_t, int16_t, int16_t) -> int16_t {
    return 0;
  };
  none.remove_key = none.insert_key;
  return none;
}
const RecordIndexHooks& GetRecordIndexHooks() { return gIndexHooks; }
void ResetRecordIndexHooksForTests() { gIndexHooks = RecordIndexHooks{}; }

int32_t RecordPackedSize(TbxHandle descriptor, TbxHandle record, int16_t, int16_t) {
  return PackedSize(descriptor, record, 0);
}

int16_t RecordPack(TbxHandle descriptor, TbxHandle record, int16_t table, int16_t flag,
                   int32_t recordNumber) {
  const int16_t e = PackRecord(descriptor, record, table, flag, recordNumber, 0);
  return EngineSetError(e);
}

void DeleteSubrecordIndexEntries(TbxHandle subDescriptor, TbxHandle first, int16_t table,
                                 int32_t recordNumber) {
  ForEachInChain(first.id, [&](TbxHandle r) {
    RemoveKeys(subDescriptor, r, table, recordNumber, 0);
    RecordDispose(subDescriptor, r);
  });
}
