// VCVCache: the value a form object showed in each row of a list form, with
// one flag byte per row, so that while one row is in entry the other rows can
// be drawn without loading their records.
//
// Index of a row: row -1 (an object outside a list) uses index 0; row r >= 0
// uses r + 1 - base row, that is r + 2 (index 1 is never used).  Cells are
// sized by type: 260 bytes for the inline string types (0 and 24), 12 bytes
// (a compact cell) for every other type; a large cell serves any value.
// Arrays grow in steps of 20 entries.  The cache owns every value it keeps.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"

struct ValueCell;

class VCVCache : public VObject {
 public:
  VCVCache() = default;
  ~VCVCache() override;
  VCVCache(const VCVCache&) = delete;
  VCVCache& operator=(const VCVCache&) = delete;

  // Stores a deep copy of value (when given) and the flag byte (when given;
  // a flag of 0 past the flags array stores nothing).  A failed growth or
  // cell allocation stores nothing.
  void Store(int32_t row, const ValueCell* value, const uint8_t* flag);
  // out (when given) gets the row's value without taking it over (the cache
  // keeps ownership), or undefined and false for a row never stored; *flag
  // the row's byte, 0 when none.  True when no cell was asked for.
  bool Fetch(int32_t row, ValueCell* out, uint8_t* flag) const;
  // Frees every cell and both arrays.
  void Clear();

  int32_t cell_capacity() const { return cellCapacity_; }
  int32_t flag_capacity() const { return flagCapacity_; }
  // True when the cell of the row holds 260 bytes.
  bool IsLargeCell(int32_t row) const;

 private:
  int32_t IndexOf(int32_t row) const { return row < 0 ? 0 : row + 1 - baseRow_; }
  bool GrowCells(int32_t i);
  bool GrowFlags(int32_t i);

  // Each cell is a heap block: a size byte (1 large, 0 small), then the
  // cell's 260 or 12 bytes.
  uint8_t** cells_ = nullptr;
  int32_t cellCapacity_ = 0;
  uint8_t* flags_ = nullptr;
  int32_t flagCapacity_ = 0;
  int32_t baseRow_ = -1;
};
