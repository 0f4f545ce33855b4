// Building selections from bitmaps and from all records, and the record
// operations that make one record the selection.
#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/index/index_page.h"
#include "engine/index/index_page_io.h"
#include "engine/index/index_tree.h"
#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/datafile/address_table.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/datafile/data_file.h"
#include "engine/context/engine_services.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_load.h"
#include "engine/records/record_numbers.h"
#include "engine/records/record_save.h"
#include "engine/datafile/table_list.h"
#include "engine/records/transaction_map.h"
#include "kernel/containers/bit_routines.h"
#include "platform/tbx_files.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"

bool SelectionInTransaction() { return CurrentEngineProcess()->transactionActive != 0; }

namespace {

// Writes the bitmap's set bits as pages straight to the selection file (the
// array could not be had), yielding between pages when the slice is over.
void WriteBitmapPages(TbxHandle bitmap, int16_t table, int32_t count, int32_t bits) {
  if (OpenSelectionFile(table) != kNoErr) return;
  const int16_t ref = gOpenSelectionFile.ref;
  std::vector<int32_t> page(kSelectionPageEntries + 1, 0);
  int32_t next = 0;
  const int32_t pages = (count + kSelectionPageEntries - 1) / kSelectionPageEntries;
  for (int32_t k = 0; k < pages; ++k) {
    const int32_t n = std::min(kSelectionPageEntries, count - k * kSelectionPageEntries);
    {
      const CacheLocked b(bitmap);
      if (!b) return;
      std::fill(page.begin(), page.end(), 0);
      for (int32_t i = 0; i < n; ++i) {
        next = FindNextSetBit(b.data(), next, bits);
        if (next < 0) return;
        page[size_t(i)] = next++;
      }
    }
    int32_t bytes = kSelectionFilePageBytes;
    if (TbxFileSetPos(ref, kTbxFromStart, int64_t(kSelectionFilePageBytes) * k) != kNoErr ||
        FileWriteRetry(page.data(), &bytes, ref) != kNoErr) {
      return;
    }
    EngineYieldIfDue();
    if (OpenSelectionFile(table) != kNoErr) return;  // another process may have used it
  }
}

// Clears the bits of the table's deleted records (the chain from the head;
// a deleted entry holds the complement of the next number).  A damaged chain
// stops the walk: it never runs longer than the table has records.
}  // namespace

void ClearDeletedRecordBits(TbxHandle bitmap, int16_t table) {
  const int32_t records = TableRecordCount(table);
  const CacheLocked b(bitmap);
  if (!b) return;
  const int32_t bits = std::min(records, CacheHandleSize(bitmap) * 8);
  int32_t number = TableDeletedChainHead(table);
  for (int32_t steps = 0; number >= 0 && number < kDeletedChainEnd && steps <= records; ++steps) {
    if (number >= bits) break;
    BitArrayClear(b.data(), number);
    int32_t length = 0;
    const DataAddress entry = GetRecordAddress(number, table, &length);
    number = ~entry;
  }
}

namespace {

// Inside a transaction: records deleted there (map entry with no version)
// leave the bitmap.
void ClearTransactionDeletions(TbxHandle bitmap, int16_t table) {
  const TableState* s = SelState(table);
  if (!s || !s->transactionMapLow.id) return;
  const int32_t records = TableRecordCount(table);
  for (int32_t r = 0; r < records; ++r) {
    {
      const CachePeek b(bitmap);
      if (!b.data() || r >= b.size() * 8) return;
      if (!BitArrayTest(b.data(), r)) continue;
    }
    // A negative key looks the entry up as it stands (no read-back).
    if (RecordCacheLookup(-r, table).kind == TransactionSlot::kNoVersion) {
      const CachePeek b(bitmap);
      if (b.data()) BitArrayClear(b.data(), r);
    }
  }
}

// Appends the created records (18000000 + j) the process still holds.
void AppendCreatedRecords(int16_t table) {
  const TableState* s = SelState(table);
  const int32_t created = s ? s->transactionNumbers : 0;
  std::vector<int32_t> live;
  for (int32_t j = 0; j < created; ++j) {
    const TransactionSlot slot = RecordCacheLookup(-(kTransactionRecordBase + j), table);
    if (slot.kind == TransactionSlot::kInMemory || slot.kind == TransactionSlot::kInFile) {
      live.push_back(kTransactionRecordBase + j);
    }
  }
  if (live.empty()) return;
  const int32_t first = SelectionCount(table);
  SetSelectionSize(table, first + int32_t(live.size()));
  for (size_t i = 0; i < live.size(); ++i) SelectionSetAt(first + int32_t(i), table, live[i]);
}

void LoadFirstIfAny(int16_t table) {
  TableState* s = SelState(table);
  s->selectionPosition = 0;
  if (s->selectionCount > 0) GotoRecord(table, SelectionGetAt(0, table), true, nullptr);
}

}  // namespace

void SelectionFromBitmap(TbxHandle bitmap, int16_t table) {
  SetSelectionSize(table, 0);
  const int32_t count = BitSetCount(bitmap, table);
  SetSelectionSize(table, count);
  TableState* s = SelState(table);
  if (!s || count == 0 || s->selectionCount != count) return;
  const int32_t bits = std::min(TableBitExtent(table), std::max(CacheHandleSize(bitmap), 0) * 8);
  if (s->selectionIsPaged) {
    WriteBitmapPages(bitmap, table, count, bits);
    return;
  }
  const CacheLocked b(bitmap), a(s->selection);
  if (!b || !a || CacheHandleSize(s->selection) < count * 4) return;
  std::vector<int32_t> numbers(size_t(count), 0);
  ListSetBits(b.data(), numbers.data(), bits);
  std::memcpy(a.data(), numbers.data(), size_t(count) * 4);
}

void SelectAllRecords(int16_t table) {
  TableState* s = SelState(table);
  if (!s) return;
  ++s->selectionStamp;
  int32_t live = RecordsInTable(table);
  if (SelectionInTransaction()) live += s->transactionAddedCount;
  if (live <= 0) {
    SetSelectionSize(table, 0);
    LoadFirstIfAny(table);
    return;
  }
  const int32_t records = TableRecordCount(table);
  TbxHandle bitmap = CacheHandleNew(0, kCacheTagSelection);
  if (!bitmap.id || BitmapResize(bitmap, records) != kNoErr) {
    DisposeHandleAndClear(&bitmap);
    NoteOSError(kMemFullErr);
    return;
  }
  BitmapFillForTable(bitmap, table);
  {
    // Bits past the record count (the last word's slack) are not records.
    const CachePeek b(bitmap);
    for (int32_t r = records; r < b.size() * 8; ++r) BitArrayClear(b.data(), r);
  }
  ClearDeletedRecordBits(bitmap, table);
  if (SelectionInTransaction()) ClearTransactionDeletions(bitmap, table);
  if (SelectionInTransaction() && s->transactionNumbers > 0) {
    SelectionFromBitmap(bitmap, table);
    CacheHandleDispose(bitmap);
    AppendCreatedRecords(table);
  } else {
    SetSelectionSize(table, 0);
    DisposeSelectionStorage(table);
    InstallBitmapSelection(table, bitmap);
  }
  LoadFirstIfAny(table);
}

void TableGotoRecord(int32_t record, int16_t table, bool select) {
  TableState* s = SelState(table);
  if (!s) return;
  GotoRecord(table, record < 0 ? -1 : record, true, nullptr);
  if (!select) return;
  const bool got = s->loaded && s->currentRecord >= 0;
  SetSelectionSize(table, 0);
  if (got) {
    SetSelectionSize(table, 1);
    SelectionSetAt(0, table, s->currentRecord);
  }
  s->selectionPosition = 0;
}

void SaveOrReleaseCurrentRecord(int16_t table) {
  TableState* s = SelState(table);
  if (!s || !s->loaded) return;
  if (s->currentRecord != kNewRecord) {
    FinishCurrentRecord(table, false);
    return;
  }
  SaveNewRecord(table, -1);
  SetSelectionSize(table, 0);
  if (s->currentRecord != kNewRecord) {
    SetSelectionSize(table, 1);
    SelectionSetAt(0, table, s->currentRecord);
  }
  s->selectionPosition = 0;
}

int32_t FindRecordByIndexedValue(const void* value, int16_t field, int16_t table) {
  const TbxHandle descriptor = EngineTableDescriptor(table);
  const CachePeek d(descriptor);
  if (!value || !d.data() || d.size() < kDescriptorHeadBytes || field < 1) return -1;
  int16_t fieldCount = 0;
  std::memcpy(&fieldCount, d.data() + kDescHeadFieldCount, 2);
  const int32_t at = kDescriptorHeadBytes + (field - 1) * kFieldDescriptorBytes;
  if (field > fieldCount || at + kFieldDescriptorBytes > d.size()) return -1;
  uint16_t flags = 0;
  int16_t index = 0;
  std::memcpy(&flags, d.data() + at + kFieldFlags, 2);
  std::memcpy(&index, d.data() + at + kFieldIndexNumber, 2);
  IndexKeyValue key;
  std::memcpy(&key, value, sizeof key);
  const uint8_t type = d.data()[at + kFieldTypeByte];
  if (key.type != type || !(flags & kFieldFlagIndexed) || index < 1) return -1;
  if (!BeginIndexUpdate(index)) return -1;
  const int32_t found = IndexFindRecord(&key, false);
  EndIndexUpdate();
  return found;
}

int32_t SelectionFind(int16_t table, int32_t record) {
  TableState* s = SelState(table);
  if (!s || record < 0) return -1;
  if (s->selectionIsBitmap) {
    const CachePeek b(s->selection);
    if (record >= kTransactionRecordBase || !b.data() || record >= b.size() * 8 ||
        record >= TableBitExtent(table) || !BitArrayTest(b.data(), record)) {
      return -1;
    }
    return CountSetBits(b.data(), record);
  }
  for (int32_t p = 0; p < s->selectionCount; ++p) {
    if (SelectionGetAt(p, table) == record) return p;
  }
  return -1;
}

void SelectionRemoveAt(int16_t table, int32_t position) {
  TableState* s = SelState(table);
  if (!s || position < 0 || position >= s->selectionCount) return;
  if (s->selectionIsBitmap) {
    const int32_t record = SelectionGetAt(position, table);
    const CachePeek b(s->selection);
    if (record >= 0 && b.data() && record < b.size() * 8) BitArrayClear(b.data(), record);
    --s->selectionCount;
    s->bitmapDensePrefix = BitmapDensePrefix(s->selection, table);
    return;
  }
  if (!s->selectionIsPaged) {
    const CacheLocked a(s->selection);
    const int32_t count = std::min(s->selectionCount, CacheHandleSize(s->selection) / 4);
    if (a && position < count) {
      std::memmove(a.data() + 4 * position, a.data() + 4 * (position + 1),
                   size_t(count - position - 1) * 4);
    }
  } else {
    for (int32_t p = position; p + 1 < s->selectionCount; ++p) {
      SelectionSetAt(p, table, SelectionGetAt(p + 1, table));
    }
  }
  SetSelectionSize(table, s->selectionCount - 1);
}
