#include "engine/sort/selection_access.h"

#include "engine/context/engine_inner.h"

namespace {

SelectionAccessHooks gHooks;

bool Absent(const char* routine) {
  EngineInnerAbsent(routine);
  return false;
}

}  // namespace

void SetSelectionAccessHooks(const SelectionAccessHooks& hooks) { gHooks = hooks; }
const SelectionAccessHooks& GetSelectionAccessHooks() { return gHooks; }

// Each answers as refused when the selection layer did not install it.
bool ReadTableSelection(int16_t table, std::vector<int32_t>* records) {
  if (!gHooks.read) return Absent("the sort's selection reading");
  return gHooks.read(table, records);
}
bool WriteTableSelection(int16_t table, const std::vector<int32_t>& records) {
  if (!gHooks.write) return Absent("the sort's selection writing");
  return gHooks.write(table, records);
}
bool WriteTableSelectionBitmap(int16_t table, const std::vector<uint8_t>& bits) {
  if (!gHooks.write_bitmap) return Absent("the sort's selection bitmap writing");
  return gHooks.write_bitmap(table, bits);
}

// -1, not paged, also when the paged access is absent: the sort then reads
// the selection whole, which refuses in turn.
int32_t PagedSelectionCount(int16_t table) {
  if (!gHooks.paged_count || !gHooks.get_at || !gHooks.set_at) {
    Absent("the sort's paged selection access");
    return -1;
  }
  return gHooks.paged_count(table);
}
