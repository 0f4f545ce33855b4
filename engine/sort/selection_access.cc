#include "engine/sort/selection_access.h"

namespace {
SelectionAccessHooks gHooks;
}  // namespace

void SetSelectionAccessHooks(const SelectionAccessHooks& hooks) { gHooks = hooks; }
const SelectionAccessHooks& GetSelectionAccessHooks() { return gHooks; }

bool ReadTableSelection(int16_t table, std::vector<int32_t>* records) {
  return gHooks.read && gHooks.read(table, records);
}
bool WriteTableSelection(int16_t table, const std::vector<int32_t>& records) {
  return gHooks.write && gHooks.write(table, records);
}
bool WriteTableSelectionBitmap(int16_t table, const std::vector<uint8_t>& bits) {
  return gHooks.write_bitmap && gHooks.write_bitmap(table, bits);
}

int32_t PagedSelectionCount(int16_t table) {
  if (!gHooks.paged_count || !gHooks.get_at || !gHooks.set_at) return -1;
  return gHooks.paged_count(table);
}
