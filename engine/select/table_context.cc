// Table contexts over a table's current selection, and the table-level
// operations forms use through them.
#include "engine/select/table_context.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/select/user_set.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_reporting.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/records/record_delete.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_save.h"
#include "engine/datafile/table_list.h"
#include "kernel/containers/bit_routines.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

TableContextServices gServices;

// Access groups of the table list entry: read, create, modify, delete.
enum { kReadGroup = 0, kCreateGroup = 1, kDeleteGroup = 3 };

bool TableAccess(int16_t table, int which) {
  const TableListEntry* entry = EngineTable(table);
  return entry && UserHasAccess(entry->accessGroups[which]);
}

void AttentionFromList(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  GetIndString(text, list, item);
  AlertAttention(text);
}

// One field of a descriptor, read defensively.
struct FieldInfo {
  uint8_t type = 0;
  uint16_t flags = 0;
  int16_t relTable = 0;
  int16_t relField = 0;
  int16_t chainCount = 0;
};

int16_t FieldCount(TbxHandle descriptor) {
  const CachePeek d(descriptor);
  if (!d.data() || d.size() < kDescriptorHeadBytes) return 0;
  int16_t n = 0;
  std::memcpy(&n, d.data() + kDescHeadFieldCount, 2);
  const int32_t room = (d.size() - kDescriptorHeadBytes) / kFieldDescriptorBytes;
  return int16_t(std::clamp<int32_t>(n, 0, room));
}

FieldInfo FieldAt(TbxHandle descriptor, int16_t field) {
  FieldInfo f;
  if (field < 1 || field > FieldCount(descriptor)) return f;
  const CachePeek d(descriptor);
  const uint8_t* p = d.data() + kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes;
  f.type = p[kFieldTypeByte];
  std::memcpy(&f.flags, p + kFieldFlags, 2);
  std::memcpy(&f.relTable, p + kFieldRelTable, 2);
  std::memcpy(&f.relField, p + kFieldRelField, 2);
  std::memcpy(&f.chainCount, p + kFieldRelChainCount, 2);
  return f;
}

// A copy of an external value's handle, of the same kind (zone or platform).
TbxHandle CopyValueHandle(TbxHandle h) {
  if (!h.id) return h;
  const int32_t size = std::max(CacheHandleSize(h), 0);
  TbxHandle copy = CacheHandleInZone(h) ? CacheHandleNew(size, kCacheTagText) : TbxHandleNew(size);
  if (!copy.id) return copy;
  const CacheLocked from(h), to(copy);
  if (size > 0 && from && to) std::memcpy(to.data(), from.data(), size_t(size));
  return copy;
}

bool HasIndexedField(TbxHandle descriptor, bool* inSubtables, int depth) {
  bool own = false;
  const int16_t count = FieldCount(descriptor);
  for (int16_t k = 1; k <= count; ++k) {
    const FieldInfo f = FieldAt(descriptor, k);
    if (f.type == kFieldSubtable) {
      if (depth < 8) {
        bool deeper = false;
        const TbxHandle sub = EngineSubtableDescriptor(int16_t(f.flags));
        if (sub.id && HasIndexedField(sub, &deeper, depth + 1)) *inSubtables = true;
      }
      continue;
    }
    if (f.type == kFieldText || f.type == kFieldPicture || f.type == kFieldBlob) continue;
    if (f.flags & kFieldFlagIndexed) own = true;
  }
  return own || *inSubtables;
}

}  // namespace

void SetTableContextServices(const TableContextServices& services) { gServices = services; }

bool VDBTableContext::GetSubtableInfo(TbxHandle* relationStates, int16_t* field) {
  *relationStates = TbxHandle{};
  *field = 0;
  return false;
}

VDBTableContext* NewTableContext(TbxHandle descriptor) {
  const CachePeek d(descriptor);
  if (!d.data() || d.size() < kDescriptorHeadBytes) return nullptr;
  int16_t number = 0;
  std::memcpy(&number, d.data() + kDescHeadTableNumber, 2);
  if (number != 0) return new (std::nothrow) VDBTableContext_Table(number);
  return new (std::nothrow) VDBTableContext_SubTable(descriptor);
}

// ---- tables ----

VDBTableContext_Table::VDBTableContext_Table(int16_t table)
    : VDBTableContext(EngineTableDescriptor(table), table) {}

int32_t VDBTableContext_Table::GetRecordCount() { return SelectionCount(table_); }

int32_t VDBTableContext_Table::GetChangeCount() {
  const TableState* s = SelState(table_);
  return s ? s->selectionStamp : 0;
}

TbxHandle VDBTableContext_Table::GetCurrentRecord() {
  const TableState* s = SelState(table_);
  return s && s->loaded ? s->record : TbxHandle{};
}

int32_t VDBTableContext_Table::GetCurrentPosition() {
  const TableState* s = SelState(table_);
  if (!s || s->selectionPosition < 0 || s->selectionPosition >= s->selectionCount) return -1;
  return s->selectionPosition;
}

void VDBTableContext_Table::SetCurrentPosition(int32_t n) {
  TableState* s = SelState(table_);
  if (!s || n == s->selectionPosition) return;
  TableReleaseCurrent(table_);
  s->selectionPosition = -1;
  if (!s->loaded && n >= 0 && n < s->selectionCount) s->selectionPosition = n;
}

bool VDBTableContext_Table::LoadRecordAt(int32_t n, int16_t loadFlags) {
  TableState* s = SelState(table_);
  if (!s || n < 0 || n >= s->selectionCount) return false;
  if (n == s->selectionPosition && s->loaded) return true;
  RecordLoadWithContext(SelectionGetAt(n, table_), table_, TbxHandle{}, TbxHandle{}, loadFlags);
  s->selectionPosition = n;
  return s->loaded != 0;
}

bool VDBTableContext_Table::ReleaseCurrent(bool keepPosition) {
  TableState* s = SelState(table_);
  if (!s) return false;
  TableReleaseCurrent(table_);
  if (!keepPosition) s->selectionPosition = -1;
  return true;
}

bool VDBTableContext_Table::DeleteRecordAt(int32_t n, bool emptyAfter) {
  if (n < 0 || n >= SelectionCount(table_)) return false;
  EngineClearError();
  const int32_t record = SelectionGetAt(n, table_);
  const bool deleted = RecordDelete(table_, record, true, false);
  if (LastEngineError == kEngineErrRecordInUse) AttentionFromList(kDeleteAlertList, 2);
  if (deleted) {
    if (emptyAfter) {
      SetSelectionSize(table_, 0);
    } else if (SelectionGetAt(n, table_) == record) {
      // The record layer's deselect hook may have dropped it already.
      SelectionRemoveAt(table_, n);
    }
  }
  EngineClearError();
  return deleted;
}

bool VDBTableContext_Table::NewRecord() {
  TableState* s = SelState(table_);
  if (!s) return false;
  if (!TableAccess(table_, kCreateGroup)) {
    AttentionFromList(kCreateAlertList, 5);
    return false;
  }
  // A record made here does not advance the table's sequence number; the
  // reservation is renewed afterwards, whatever the save did.
  s->sequenceSuppress = 1;
  // A new empty record has every modified bit set, its own bit among them.
  GotoRecord(table_, kNewRecord, true, nullptr);
  bool made = false;
  if (s->loaded) {
    FillRelatedFieldValues(table_);
    SaveNewRecord(table_, -1);
    made = s->currentRecord != kNewRecord;
    if (!made) TableReleaseCurrent(table_);
  }
  s->sequenceSuppress = 0;
  s->sequenceNumber = 0;
  if (!made) return false;
  AppendToSelection(s->currentRecord);
  s->selectionPosition = s->selectionCount - 1;
  return true;
}

bool VDBTableContext_Table::HasPrevious() {
  const TableState* s = SelState(table_);
  return s && s->selectionPosition > 0;
}

bool VDBTableContext_Table::HasNext() {
  const TableState* s = SelState(table_);
  return s && s->selectionPosition != -1 && s->selectionPosition + 1 < s->selectionCount;
}

bool VDBTableContext_Table::AppendToSelection(int32_t record) {
  TableState* s = SelState(table_);
  if (!s) return false;
  if (s->selectionIsBitmap && SelectionInTransaction() && record >= kTransactionRecordBase) {
    // A created record has no bit: the selection becomes an array first.
    const TbxHandle bitmap = s->selection;
    s->selection = CacheHandleNew(4, kCacheTagSelection);
    s->selectionIsBitmap = 0;
    s->selectionCount = 0;
    SelectionFromBitmap(bitmap, table_);
    CacheHandleDispose(bitmap);
  }
  if (s->selectionIsBitmap) {
    BitmapResizeToTable(s->selection, table_);
    const CachePeek b(s->selection);
    if (record >= 0 && b.data() && record < b.size() * 8) BitArraySet(b.data(), record);
    RecountBitmapSelection(table_);
  } else {
    const int32_t at = s->selectionCount;
    SetSelectionSize(table_, at + 1);
    if (s->selectionCount == at + 1) SelectionSetAt(at, table_, record);
  }
  ++s->selectionStamp;
  return true;
}

int32_t VDBTableContext_Table::FindInSelection(int32_t record) {
  return SelectionFind(table_, record);
}

namespace {

struct DeleteRun {
  int32_t tried = 0;
  bool someFailed = false;
  bool displayBefore = true;
  bool displaySwitched = false;
};

// Deletes one member of the set; true when it was deleted.
bool DeleteMember(int16_t table, int32_t record, DeleteRun* run) {
  ++run->tried;
  const bool deleted = RecordDelete(table, record, true, false);
  if (!deleted) {
    run->someFailed = true;
    if (!run->displaySwitched && gServices.set_error_display) {
      run->displayBefore = gServices.set_error_display(false);
      run->displaySwitched = true;
    }
  }
  if (gServices.thermo_update) gServices.thermo_update(run->tried);
  return deleted;
}

bool MemberOf(const uint8_t* bits, int32_t bitCount, int32_t record) {
  return bits && record >= 0 && record < kTransactionRecordBase && record < bitCount &&
         BitArrayTest(bits, record);
}

}  // namespace

bool VDBTableContext_Table::DeleteSetRecords(VUserSet* set) {
  TableState* s = SelState(table_);
  if (!s || !set) return false;
  if (!TableAccess(table_, kDeleteGroup)) {
    HandleEngineError(kDeleteSetAccessContext, kEngineErrNoAccess, table_, -1);
    return false;
  }
  int32_t bitCount = 0;
  const TbxHandle bits = set->DetachBits(&bitCount);
  bitCount = std::min(bitCount, std::max(CacheHandleSize(bits), 0) * 8);
  std::vector<uint8_t> members(size_t((bitCount + 7) / 8), 0);
  {
    const CachePeek b(bits);
    if (b.data() && !members.empty()) std::memcpy(members.data(), b.data(), members.size());
  }
  const int32_t total = bitCount > 0 ? CountSetBits(members.data(), bitCount) : 0;
  if (gServices.thermo_start) gServices.thermo_start(total);
  DeleteRun run;
  LastOSError = 0;
  if (s->selectionIsBitmap) {
    // Walk the records downwards; positions follow the bits.
    for (int32_t r = std::min(bitCount, TableBitExtent(table_)) - 1; r >= 0; --r) {
      const CachePeek sel(s->selection);
      if (!sel.data() || r >= sel.size() * 8 || !BitArrayTest(sel.data(), r)) continue;
      if (!MemberOf(members.data(), bitCount, r) || !DeleteMember(table_, r, &run)) continue;
      const CachePeek again(s->selection);  // a delete may move the bitmap
      if (again.data() && r < again.size() * 8 && BitArrayTest(again.data(), r)) {
        // Still selected: the record layer's deselect hook did not drop it.
        BitArrayClear(again.data(), r);
        --s->selectionCount;
      }
      s->bitmapDensePrefix = 0;  // always true; recomputed below
    }
  } else {
    for (int32_t p = s->selectionCount - 1; p >= 0; --p) {
      const int32_t r = SelectionGetAt(p, table_);
      if (!MemberOf(members.data(), bitCount, r) || !DeleteMember(table_, r, &run)) continue;
      if (SelectionGetAt(p, table_) == r) SelectionRemoveAt(table_, p);
    }
  }
  if (gServices.thermo_end) gServices.thermo_end();
  if (s->selectionIsBitmap) s->bitmapDensePrefix = BitmapDensePrefix(s->selection, table_);
  if (run.displaySwitched) gServices.set_error_display(run.displayBefore);
  if (run.someFailed && total > 1) AttentionFromList(kDeleteAlertList, 1);
  const OSErr platform = LastOSError;
  EngineClearError();
  s->selectionPosition = 0;
  set->AttachBits(bits, bitCount);
  set->Clear();
  return platform == 0;
}

// ---- table-level helpers ----

void FillRelatedFieldValues(int16_t table) {
  const TableState* s = SelState(table);
  const TbxHandle descriptor = EngineTableDescriptor(table);
  if (!s || !s->loaded || !s->record.id) return;
  const int16_t count = FieldCount(descriptor);
  for (int16_t k = 1; k <= count; ++k) {
    const FieldInfo f = FieldAt(descriptor, k);
    if (f.type == kFieldSubtable || f.chainCount != 0 || f.relTable == 0 || f.relField == 0 ||
        !(f.flags & 0x0001)) {
      continue;
    }
    const TbxHandle relDescriptor = EngineTableDescriptor(f.relTable);
    const TableState* related = SelState(f.relTable);
    if (!related || !related->loaded || !related->record.id ||
        FieldAt(relDescriptor, f.relField).type != f.type) {
      continue;
    }
    FieldValueCell value;
    if (RecordGetFieldValue(relDescriptor, related->record, f.relField, &value) != 0) continue;
    // The related record keeps its own value handle; this record gets a copy.
    if (FieldIsExternal(f.type)) value.handle = CopyValueHandle(value.handle);
    RecordSetFieldValue(descriptor, s->record, k, value);
  }
}

bool TableHasIndexedField(TbxHandle descriptor, bool* subtablesOnly) {
  bool inSubtables = false;
  bool own = false;
  const int16_t count = FieldCount(descriptor);
  for (int16_t k = 1; k <= count; ++k) {
    const FieldInfo f = FieldAt(descriptor, k);
    if (f.type == kFieldText || f.type == kFieldPicture || f.type == kFieldBlob ||
        f.type == kFieldSubtable) {
      continue;
    }
    if (f.flags & kFieldFlagIndexed) own = true;
  }
  for (int16_t k = 1; k <= count; ++k) {
    const FieldInfo f = FieldAt(descriptor, k);
    if (f.type != kFieldSubtable) continue;
    bool deeper = false;
    const TbxHandle sub = EngineSubtableDescriptor(int16_t(f.flags));
    if (sub.id && HasIndexedField(sub, &deeper, 1)) inSubtables = true;
  }
  if (subtablesOnly) *subtablesOnly = inSubtables && !own;
  return own || inSubtables;
}
