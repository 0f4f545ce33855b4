// Writing the engine's copy of a field list back to the open structure.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "platform/tbx_memory.h"

// Copies the loaded descriptor (a table's or a subtable's, as the engine
// holds it) over the structure's 'FIQz' resource of that id and writes it.
// 0, or the pseudo layer's code (nothing written then).
int16_t WriteFieldListToStructure(TbxHandle descriptor, int16_t descriptorId);

// The same for a table's own list and every subtable list below it (the
// index layer's "field marks changed" routine).
void WriteTableFieldsToStructure(int16_t table);

// The field lists of every table and of the subtables below them as they
// stand, for an operation that changes their index marks (making a data
// file's indexes again) and may then have to be undone.
class KeptFieldLists {
 public:
  // Takes a copy of every list.
  void Keep();
  bool kept() const { return !kept_.empty(); }
  // Copies each list back (lists whose size changed are left) and writes
  // every table's lists to the structure.
  void PutBack() const;

 private:
  std::vector<std::pair<TbxHandle, std::vector<uint8_t>>> kept_;
};
