// The selection access routines over the selection layer's storage.
#include <cstring>

#include "engine/select/selection.h"
#include "engine/sort/selection_access.h"
#include "engine/zone/cache_handle_scope.h"
#include "engine/zone/cache_zone.h"
#include "engine/records/table_states.h"

namespace {

bool ReadSelection(int16_t table, std::vector<int32_t>* records) {
  if (!CurrentTableState(table)) return false;
  const int32_t count = SelectionCount(table);
  records->assign(size_t(count > 0 ? count : 0), -1);
  for (int32_t p = 0; p < count; ++p) (*records)[size_t(p)] = SelectionGetAt(p, table);
  return true;
}

void Started(int16_t table) {
  if (TableState* s = CurrentTableState(table)) {
    s->selectionPosition = 0;
    ++s->selectionStamp;
  }
}

bool WriteSelection(int16_t table, const std::vector<int32_t>& records) {
  if (!CurrentTableState(table)) return false;
  const auto count = int32_t(records.size());
  SetSelectionSize(table, 0);  // a bitmap or paged selection becomes an empty array
  SetSelectionSize(table, count);
  if (SelectionCount(table) != count) return false;
  for (int32_t p = 0; p < count; ++p) SelectionSetAt(p, table, records[size_t(p)]);
  Started(table);
  return true;
}

bool WriteSelectionBitmap(int16_t table, const std::vector<uint8_t>& bits) {
  if (!CurrentTableState(table)) return false;
  const auto bytes = int32_t(((bits.size() + 3) / 2) * 2);
  TbxHandle bitmap = CacheHandleNew(bytes, kCacheTagSelection);
  if (!bitmap) return false;
  {
    const CacheLocked l(bitmap);
    if (l.data() && !bits.empty()) std::memcpy(l.data(), bits.data(), bits.size());
  }
  SelectionFromBitmap(bitmap, table);
  CacheHandleDispose(bitmap);
  Started(table);
  return true;
}

int32_t PagedCount(int16_t table) {
  const TableState* s = CurrentTableState(table);
  return s && s->selectionIsPaged ? SelectionCount(table) : -1;
}
int32_t GetAt(int16_t table, int32_t position) { return SelectionGetAt(position, table); }
void SetAt(int16_t table, int32_t position, int32_t record) {
  SelectionSetAt(position, table, record);
}
void ReleasePages(int16_t table) { SelectionWritePages(table, true); }

}  // namespace

void InstallSelectionAccess() {
  SelectionAccessHooks hooks;
  hooks.read = ReadSelection;
  hooks.write = WriteSelection;
  hooks.write_bitmap = WriteSelectionBitmap;
  hooks.paged_count = PagedCount;
  hooks.get_at = GetAt;
  hooks.set_at = SetAt;
  hooks.restarted = Started;
  hooks.release_pages = ReleasePages;
  SetSelectionAccessHooks(hooks);
}
