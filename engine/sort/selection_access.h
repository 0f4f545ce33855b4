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
};
void SetSelectionAccessHooks(const SelectionAccessHooks& hooks);
const SelectionAccessHooks& GetSelectionAccessHooks();

// The calls; false when no routine is installed.
bool ReadTableSelection(int16_t table, std::vector<int32_t>* records);
bool WriteTableSelection(int16_t table, const std::vector<int32_t>& records);
bool WriteTableSelectionBitmap(int16_t table, const std::vector<uint8_t>& bits);

// Installs routines over the selection layer (engine/select/selection.h):
// selections read position by position, arrays written as array selections
// (spilled to pages when memory is short), bitmaps through
// SelectionFromBitmap.  Position 0 and a raised stamp after every write.
void InstallSelectionAccess();
