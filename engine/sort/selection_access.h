// How the sort and the query executor read and replace a table's current
// selection: through routines the selection layer installs, over plain
// arrays of record numbers and record bitmaps, so that the algorithms do not
// depend on the selection's storage forms.
#pragma once

#include <cstdint>
#include <vector>

struct SelectionAccessHooks {
  // The table's current selection in its order; false when it has none.
  bool (*read)(int16_t table, std::vector<int32_t>* records) = nullptr;
  // Makes records (in that order) the table's current selection, position
  // 0, its stamp raised.
  bool (*write)(int16_t table, const std::vector<int32_t>& records) = nullptr;
  // Makes the records of the bitmap (record n at bit n & 7 of byte n >> 3)
  // the table's selection in record-number order, position 0.
  bool (*write_bitmap)(int16_t table, const std::vector<uint8_t>& bits) = nullptr;
  // A selection held in pages (spilled to its file) is sorted where it is:
  // its count (-1 for any other form), its entries one position at a time,
  // and the start again (position 0, stamp raised) once it is reordered.
  int32_t (*paged_count)(int16_t table) = nullptr;
  int32_t (*get_at)(int16_t table, int32_t position) = nullptr;
  void (*set_at)(int16_t table, int32_t position, int32_t record) = nullptr;
  void (*restarted)(int16_t table) = nullptr;
  // Writes the paged selection's changed pages back to its file and drops
  // every page from memory.
  void (*release_pages)(int16_t table) = nullptr;
};
void SetSelectionAccessHooks(const SelectionAccessHooks& hooks);
const SelectionAccessHooks& GetSelectionAccessHooks();

// The calls; false when no routine is installed.
bool ReadTableSelection(int16_t table, std::vector<int32_t>* records);
bool WriteTableSelection(int16_t table, const std::vector<int32_t>& records);
bool WriteTableSelectionBitmap(int16_t table, const std::vector<uint8_t>& bits);
// The count of the table's selection when it is held in pages, else -1 (also
// without the routines).
int32_t PagedSelectionCount(int16_t table);

// Installs routines over the selection layer (engine/select/selection.h):
// selections read position by position, arrays written as array selections
// (spilled to pages when memory is short), bitmaps through
// SelectionFromBitmap.  Position 0 and a raised stamp after every write.
void InstallSelectionAccess();
