#include "language/runtime/runtime_tables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr int32_t kTableEntryBytes = 8;

bool TableVisible(const DescriptorView& view) {
  return view.Valid() && (view.TableFlags() & kTableFlagInvisible) == 0;
}

}  // namespace

void VisibleFieldList(int16_t table, TbxHandle* list, int16_t* count, bool /*useFieldOrder*/) {
  *list = TbxHandle{};
  *count = 0;
  const DescriptorView view(EngineTableDescriptor(table));
  if (!view.Valid()) return;
  const TbxHandle h = HandleNew(2 * view.FieldCount());
  if (!h) return;
  int16_t n = 0;
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (view.FieldFlags(f) & kFieldFlagInvisible) continue;
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(h)) + 2 * n, &f, 2);
    ++n;
  }
  HandleSetSize(h, 2 * n);
  *list = h;
  *count = n;
}

bool TableHasOnlySubtables(int16_t table) {
  const DescriptorView view(EngineTableDescriptor(table));
  if (!view.Valid()) return false;
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    if (view.FieldType(f) != kFieldSubtable && !(view.FieldFlags(f) & kFieldFlagInvisible))
      return false;
  }
  return true;
}

void VisibleTableList(TbxHandle* list, int16_t* count, bool useTableOrder) {
  *list = TbxHandle{};
  *count = 0;
  const TbxHandle h = HandleNew(0);
  if (!h) return;
  int16_t n = 0;
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    if (!TableVisible(DescriptorView(EngineTableDescriptor(t))) || TableHasOnlySubtables(t))
      continue;
    TbxHandle fields;
    int16_t fieldCount = 0;
    VisibleFieldList(t, &fields, &fieldCount, useTableOrder);
    if (fieldCount == 0) {
      if (fields) HandleDispose(fields);
      continue;
    }
    HandleSetSize(h, (n + 1) * kTableEntryBytes);
    if (LastOSError != kNoErr) {
      HandleDispose(fields);
      break;
    }
    uint8_t* e = static_cast<uint8_t*>(TbxHandleDeref(h)) + n * kTableEntryBytes;
    std::memcpy(e, &t, 2);
    std::memcpy(e + 2, &fieldCount, 2);
    std::memcpy(e + 4, &fields, 4);
    ++n;
  }
  *list = h;
  *count = n;
}

void FreeTableFieldLists(TbxHandle list, int16_t count) {
  if (!list) return;
  const int32_t entries = std::min<int32_t>(count, TbxHandleGetSize(list) / kTableEntryBytes);
  for (int32_t i = 0; i < entries; ++i) {
    TbxHandle fields;
    std::memcpy(&fields, static_cast<uint8_t*>(TbxHandleDeref(list)) + i * kTableEntryBytes + 4, 4);
    if (fields) HandleDispose(fields);
  }
  HandleDispose(list);
}

void HandleArrayDispose(TbxHandle* array, int32_t* count) {
  if (*array) {
    const int64_t n = std::min<int64_t>(std::llabs(int64_t(*count)), TbxHandleGetSize(*array) / 4);
    for (int64_t i = 0; i < n; ++i) {
      TbxHandle h;
      std::memcpy(&h, static_cast<uint8_t*>(TbxHandleDeref(*array)) + i * 4, 4);
      if (h) HandleDispose(h);
    }
    HandleDispose(*array);
  }
  *array = TbxHandle{};
  *count = 0;
}
