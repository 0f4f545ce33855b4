// ACVCritArray: entries, variables and the record-by-record fill.
#include "engine/records/table_states.h"
#include "engine/select/selection_arrays.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "engine/select/process_services.h"
#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_load.h"
#include "engine/datafile/table_list.h"
#include "engine/records/relations.h"
#include "engine/sort/related_record.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/resource_access_utilities.h"
#include "resources/runtime/bit_array.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

constexpr uint8_t kUndefinedCell = 5;

// The field's type and alpha length (type 9 for field 0, the record number);
// false for a field outside the table.
bool FieldTypeOf(int16_t table, int16_t field, uint8_t* type, int16_t* alphaLength) {
  *alphaLength = 0;
  if (field == 0) {
    *type = kFieldLongInteger;
    return true;
  }
  const CachePeek d(EngineTableDescriptor(table));
  if (!d.data() || d.size() < kDescriptorHeadBytes || field < 1) return false;
  int16_t count = 0;
  std::memcpy(&count, d.data() + kDescHeadFieldCount, 2);
  const int32_t at = kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes;
  if (field > count || at + kFieldDescriptorBytes > d.size()) return false;
  *type = d.data()[at + kFieldTypeByte];
  std::memcpy(alphaLength, d.data() + at + kFieldAlphaLength, 2);
  return true;
}

std::string NameOf(const CritArrayEntry& e) {
  return std::string(reinterpret_cast<const char*>(e.variable + 1), e.variable[0]);
}

}  // namespace

ACVCritArray::ACVCritArray(int16_t defaultTable)
    : VArray(kCritEntryBytes, 5), defaultTable_(defaultTable) {}

bool ACVCritArray::AddEntry(const CritArrayEntry& entry) { return Add(&entry) >= 0; }

void ACVCritArray::PutEntry(int32_t index, const CritArrayEntry& entry) {
  if (index < 0 || index >= GetCount()) return;
  Lock();
  if (void* data = GetData()) std::memcpy(ElementAt(data, index), &entry, sizeof entry);
  Unlock();
}

bool ACVCritArray::FillFromVariable(const char* name, int16_t table, int16_t field) {
  CritArrayEntry e;
  const size_t n = std::min<size_t>(std::strlen(name), sizeof e.variable - 1);
  e.variable[0] = uint8_t(n);
  std::memcpy(e.variable + 1, name, n);
  e.value[0] = kUndefinedCell;
  e.table = table != 0 ? table : defaultTable_;
  e.field = field;
  return AddEntry(e);
}

bool ACVCritArray::FillFromTable(const uint8_t* cell, int16_t table, int16_t field) {
  CritArrayEntry e;
  std::memcpy(e.value, cell, kValueCellBytes);
  e.table = table != 0 ? table : defaultTable_;
  e.field = field;
  e.loaded = 1;
  return AddEntry(e);
}

bool ACVCritArray::EntryValue(int32_t index, uint8_t* cell) {
  if (index < 0 || index >= GetCount()) return false;
  CritArrayEntry e;
  GetAt(index, &e);
  std::memcpy(cell, e.value, kValueCellBytes);
  return true;
}

int16_t ACVCritArray::WorkTable() {
  if (modeTable_ != 0) return modeTable_;
  if (GetCount() > 0) {
    CritArrayEntry e;
    GetAt(0, &e);
    return e.table;
  }
  return defaultTable_;
}

TbxHandle ACVCritArray::SaveToHandle() {
  const int16_t count = int16_t(std::min<int32_t>(GetCount(), 32767));
  const TbxHandle h = TbxHandleNew(2 + 10 * count);
  if (!h.id) {
    LastOSError = kMemFullErr;
    return h;
  }
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  std::memcpy(p, &count, 2);
  for (int16_t i = 0; i < count; ++i) {
    CritArrayEntry e;
    GetAt(i, &e);
    std::memcpy(p + 2 + 10 * i, e.value, 10);
  }
  return h;
}

void ACVCritArray::LoadVariables() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CritArrayEntry e;
    GetAt(i, &e);
    if (e.loaded || e.variable[0] == 0) continue;
    uint8_t cell[kValueCellBytes] = {kUndefinedCell};
    if (GetProcessVariable(NameOf(e).c_str(), reinterpret_cast<ValueCell*>(cell))) {
      std::memcpy(e.value, cell, kValueCellBytes);
    }
    if (e.value[0] == kUndefinedCell) ValueMakeTyped(reinterpret_cast<ValueCell*>(e.value));
    e.loaded = 1;
    PutEntry(i, e);
  }
}

void ACVCritArray::StoreVariables() {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CritArrayEntry e;
    GetAt(i, &e);
    if (e.variable[0] == 0) continue;
    SetProcessVariable(NameOf(e).c_str(), reinterpret_cast<ValueCell*>(e.value));
  }
}

bool ACVCritArray::MakeArrays(int32_t n, bool quiet) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    CritArrayEntry e;
    GetAt(i, &e);
    uint8_t type = 0;
    int16_t alphaLength = 0;
    if (!FieldTypeOf(e.table, e.field, &type, &alphaLength)) continue;
    const int16_t width = type == kFieldAlpha ? int16_t((alphaLength + 2) / 2 * 2) : 0;
    const uint8_t kind = CritArrayKindFor(type, width);
    if (kind == 0) continue;  // a type no array holds: the entry is skipped
    if (!CritArrayMake(e.value, kind, n, width)) {
      if (!quiet) SignalError(kCritArrayMemoryMessage, LastOSError);
      return false;
    }
    PutEntry(i, e);
  }
  return true;
}

void ACVCritArray::FillFromSelectionRange(int32_t first, int32_t last, bool quiet) {
  if (GetCount() == 0) return;
  LoadVariables();
  const int16_t table = WorkTable();
  const int32_t count = SelectionCount(table);
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  if (last < first) last = first - 1;
  const TableListEntry* list = EngineTable(table);
  if (!list || !UserHasAccess(list->accessGroups[0])) {
    if (quiet) {
      EngineSetError(kEngineErrNoReadAccess);
    } else {
      EngineFailed = 1;
      HandleEngineError(kCritArrayAccessContext, kEngineErrNoAccess, table, -1);
    }
    return;
  }
  const int32_t n = last - first + 1;
  if (MakeArrays(n, quiet) && n > 0 && !FastPath(first, n)) SlowPath(first, n, quiet);
  StoreVariables();
}

namespace {

constexpr int32_t kTableSetBytes = 32;  // 256 table numbers

// The tables whose records the slow path loads beside each record: the
// entries' tables and every table through which the work table reaches them
// (MarkTablesLeadingTo over the structure's relations).  *skip gets the
// rest, as the record-load context takes them; false when no entry is on
// another table.
bool TablesLeftAlone(int16_t table, const std::vector<int16_t>& entryTables, uint8_t* skip) {
  std::memset(skip, 0xff, kTableSetBytes);
  bool other = false;
  for (const int16_t t : entryTables) {
    if (t == table || t < 1 || t > 255) continue;
    BitClear(skip, t, kTableSetBytes);
    other = true;
  }
  if (!other) return false;
  uint8_t visited[kTableSetBytes] = {};
  MarkTablesLeadingTo(skip, visited, EngineTableDescriptor(table));
  return true;
}

// Makes current, in every table not in skip, the record that the work
// table's current record reaches through automatic many-to-one relations,
// one relation after another (each table once); a table whose related
// record is not found is left with none.  *loaded lists the tables.
void LoadRelatedRecords(int16_t table, const uint8_t* skip, std::vector<int16_t>* loaded) {
  loaded->clear();
  uint8_t visited[kTableSetBytes] = {};
  BitSet(visited, table, kTableSetBytes);
  std::vector<int16_t> from{table};
  while (!from.empty()) {
    const int16_t t = from.back();
    from.pop_back();
    const TbxHandle desc = EngineTableDescriptor(t);
    const DescriptorView view(desc);
    for (int16_t f = 1; f <= view.FieldCount(); ++f) {
      const int16_t related = view.RelatedTable(f);
      if (related < 1 || related > 255 || BitTest(visited, related, kTableSetBytes) ||
          BitTest(skip, related, kTableSetBytes) || !RelationIsAutoOne(desc, f) ||
          !CurrentTableState(related)) {
        continue;
      }
      BitSet(visited, related, kTableSetBytes);
      const TableState* s = CurrentTableState(t);
      const int32_t found =
          s && s->loaded && s->record ? FindRelatedOneRecord(t, s->record, related) : -1;
      GotoRecord(related, found >= 0 ? found : -1, false, nullptr);
      loaded->push_back(related);
      from.push_back(related);
    }
  }
}

// Loads made read-only for the time of the loop: a loaded record counts as
// in use elsewhere, so nothing of the fill can save it.  The database
// setting that would make these loads writable is not among this program's
// settings, so the loads are read-only as with that setting at 0.
class ReadOnlyLoads {
 public:
  void Add(int16_t table) {
    TableState* s = CurrentTableState(table);
    if (!s) return;
    saved_.emplace_back(table, s->readOnly);
    s->readOnly = 1;
  }
  ~ReadOnlyLoads() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it)
      if (TableState* s = CurrentTableState(it->first)) s->readOnly = it->second;
  }

 private:
  std::vector<std::pair<int16_t, uint8_t>> saved_;
};

}  // namespace

void ACVCritArray::SlowPath(int32_t first, int32_t n, bool quiet) {
  const int16_t table = WorkTable();
  const int32_t entries = GetCount();
  std::vector<int16_t> entryTables;
  for (int32_t k = 0; k < entries; ++k) {
    CritArrayEntry e;
    GetAt(k, &e);
    entryTables.push_back(e.table);
  }
  uint8_t skip[kTableSetBytes];
  const bool otherTables = TablesLeftAlone(table, entryTables, skip);
  std::vector<int16_t> related;
  int32_t failedAt = -1;  // the first entry whose store failed
  {
    ReadOnlyLoads readOnly;
    readOnly.Add(table);
    for (int16_t t = 1; otherTables && t <= 255; ++t)
      if (t != table && !BitTest(skip, t, kTableSetBytes)) readOnly.Add(t);
    for (int32_t i = 0; i < n && failedAt < 0; ++i) {
      if (i % 10 == 9) EngineYieldIfDue();
      const int32_t record = SelectionGetAt(first + i, table);
      GotoRecord(table, record, false, nullptr);
      if (otherTables) LoadRelatedRecords(table, skip, &related);
      failedAt = StoreRecord(i, record, quiet);
    }
  }
  if (failedAt >= 0) {
    // After an error the arrays give their storage back, empty again.
    for (int32_t k = 0; k < entries; ++k) {
      CritArrayEntry e;
      GetAt(k, &e);
      CritArrayEmpty(e.value);
      PutEntry(k, e);
    }
  }
  TableReleaseCurrent(table);
  if (otherTables) {
    for (const int16_t t : related) TableReleaseCurrent(t);
    GotoRecord(table, kKeepCurrentRecord, false, nullptr);
  }
}

int32_t ACVCritArray::StoreRecord(int32_t i, int32_t record, bool quiet) {
  const int32_t entries = GetCount();
  for (int32_t k = 0; k < entries; ++k) {
    CritArrayEntry e;
    GetAt(k, &e);
    uint8_t type = 0;
    int16_t alphaLength = 0;
    if (!FieldTypeOf(e.table, e.field, &type, &alphaLength)) continue;
    bool stored = true;
    if (e.field == 0) {
      stored = CritArrayStoreLong(e.value, i + 1, record);
    } else if (CritArrayKindFor(type, 1) != 0) {
      const TableState* s = SelState(e.table);
      FieldValueCell value;
      if (s && s->loaded && s->record.id &&
          RecordGetFieldValue(EngineTableDescriptor(e.table), s->record, e.field, &value) == 0) {
        stored = CritArrayStore(e.value, i + 1, type, value);
      }
    }
    if (!stored) {
      if (!quiet) SignalError(kCritArrayMemoryMessage, LastOSError);
      return k;
    }
    CritArraySetCurrent(e.value, i + 1);
    PutEntry(k, e);
  }
  return -1;
}
