// ACVCritArray's fast path: the records of the range read straight from
// their packed images in data-file order (sequential_reader.h).
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "engine/select/selection.h"
#include "engine/select/selection_arrays.h"
#include "engine/select/selection_int.h"
#include "engine/select/sequential_reader.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/bit_routines.h"
#include "platform/tbx_memory.h"

namespace {

bool FastType(uint8_t type) {
  switch (type) {
    case kFieldAlpha:
    case kFieldReal:
    case kFieldDate:
    case kFieldBoolean:
    case kFieldInteger:
    case kFieldLongInteger:
    case kFieldTime: return true;
    default: return false;
  }
}

uint8_t FieldType(TbxHandle descriptor, int16_t field) {
  const CachePeek d(descriptor);
  const int32_t at = kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes;
  if (!d.data() || field < 1 || at + kFieldDescriptorBytes > d.size()) return 0xff;
  int16_t count = 0;
  std::memcpy(&count, d.data() + kDescHeadFieldCount, 2);
  return field <= count ? d.data()[at + kFieldTypeByte] : 0xff;
}

// The record numbers at positions first .. first + n - 1; false when they
// cannot be listed (a paged selection, or no memory).
bool RangeRecords(int16_t table, int32_t first, int32_t n, std::vector<int32_t>* out) {
  const TableState* s = SelState(table);
  if (!s || s->selectionIsPaged) return false;
  out->assign(size_t(n), -1);
  if (!s->selectionIsBitmap) {
    for (int32_t i = 0; i < n; ++i) (*out)[size_t(i)] = SelectionGetAt(first + i, table);
    return true;
  }
  const CacheLocked b(s->selection);
  if (!b) return false;
  const int32_t end = std::min(TableBitExtent(table), CacheHandleSize(s->selection) * 8);
  int32_t bit =
      first > 0 ? BitmapRecordAt(s->selection, first, table) : FindNextSetBit(b.data(), 0, end);
  for (int32_t i = 0; i < n && bit >= 0; ++i) {
    (*out)[size_t(i)] = bit;
    bit = bit + 1 < end ? FindNextSetBit(b.data(), bit + 1, end) : -1;
  }
  return true;
}

}  // namespace

bool ACVCritArray::FastPath(int32_t first, int32_t n) {
  const int16_t table = WorkTable();
  const TbxHandle descriptor = EngineTableDescriptor(table);
  {
    const CachePeek d(descriptor);
    if (!d.data() || d.size() < kDescriptorHeadBytes || d.data()[kDescHeadHasSubrecords] != 0) {
      return false;
    }
  }
  if (SelectionInTransaction()) return false;
  const int32_t entries = GetCount();
  std::vector<CritArrayEntry> list(static_cast<size_t>(entries));
  for (int32_t k = 0; k < entries; ++k) {
    GetAt(k, &list[size_t(k)]);
    const CritArrayEntry& e = list[size_t(k)];
    if (e.table != table || (e.field != 0 && !FastType(FieldType(descriptor, e.field))))
      return false;
  }
  std::vector<int32_t> records;
  if (!RangeRecords(table, first, n, &records)) return false;
  // Where each record goes: its positions in the range, in order.
  std::unordered_multimap<int32_t, int32_t> positions;
  for (int32_t i = 0; i < n; ++i) positions.emplace(records[size_t(i)], i);
  const TbxHandle array = TbxHandleNew(4 * n);
  if (!array.id) return false;
  std::memcpy(TbxHandleDeref(array), records.data(), size_t(n) * 4);
  OrderSelectionByAddress(table, array, n, nullptr);
  RecordReader reader;
  ReaderInitFromArray(&reader, table, array, n);
  bool ok = true;
  int32_t handed = 0;
  TbxHandle image;
  for (int32_t record = ReaderNext(&reader, &image); record != -1;
       record = ReaderNext(&reader, &image)) {
    const auto at = positions.find(record);
    if (at == positions.end()) {
      ReaderReleaseImage(&reader, image);
      continue;
    }
    const int32_t element = at->second + 1;
    positions.erase(at);
    ++handed;
    bool loaded = false;
    for (CritArrayEntry& e : list) {
      bool stored = false;
      if (e.field == 0) {
        stored = CritArrayStoreLong(e.value, element, record);
      } else {
        const uint8_t type = FieldType(descriptor, e.field);
        FieldValueCell value;
        if (image.id && ImageGetFieldValue(image, e.field, type, &value)) {
          stored = CritArrayStore(e.value, element, type, value);
        } else {
          // No image, or the field cannot be read from it: the slow way.
          if (!loaded) GotoRecord(table, record, false, nullptr);
          loaded = true;
          const TableState* s = SelState(table);
          if (s && s->loaded && s->record.id &&
              RecordGetFieldValue(descriptor, s->record, e.field, &value) == 0) {
            stored = CritArrayStore(e.value, element, type, value);
          } else {
            stored = true;  // an unreadable record leaves its element empty
          }
        }
      }
      if (!stored) ok = false;
    }
    ReaderReleaseImage(&reader, image);
    if (!ok) break;
    if (handed % 20 == 0) EngineYieldIfDue();
  }
  ReaderEnd(&reader);
  TbxHandleDispose(array);
  for (int32_t k = 0; k < entries; ++k) {
    // Records came in address order; every element is filled once all came.
    if (ok) CritArraySetCurrent(list[size_t(k)].value, n);
    PutEntry(k, list[size_t(k)]);
  }
  TableReleaseCurrent(table);
  return ok;
}
