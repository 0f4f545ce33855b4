// ACVCritArray: the values of chosen fields of the records at a range of
// positions of a table's selection, copied into arrays (one per field;
// element i + 1 of every array from the i-th record of the range, element 0
// left alone).  Field 0 stands for the record number.
//
// Arrays are language value cells (12 bytes) in the array layouts of the
// language: byte 0 the kind, byte 1 reserved, a 32-bit element count at 2,
// the storage (a platform handle) at 6, the 16-bit current element at 10.
// Storage holds elements 0..N:
//   14 real 8 bytes, 15 integer 2, 16 long integer 4, 17 date 6,
//   18 text 6 (int16 length, handle of the characters), 19 picture 4
//   (handle), 21 fixed string (a 16-bit width w first, then w-byte strings),
//   22 boolean (one bit each, storage in whole 16-bit words), 26 wide 8.
//
// An entry either is given its cell (FillFromTable) or names a process
// variable (FillFromVariable) whose value is read before and written back
// after the fill through the process services (process_services.h).
#pragma once

#include <cstdint>

#include "kernel/containers/varray.h"
#include "platform/tbx_types.h"

constexpr int32_t kCritEntryBytes = 64;
constexpr int32_t kValueCellBytes = 12;
// SignalError message of memory failures while filling.
constexpr int16_t kCritArrayMemoryMessage = 62;
// HandleEngineError context of a refused read access.
constexpr int16_t kCritArrayAccessContext = 66;

struct CritArrayEntry {
  unsigned char variable[46] = {};  // a variable's name (length-prefixed); [0] = 0: none
  uint8_t value[kValueCellBytes] = {};
  int16_t table = 0;
  int16_t field = 0;
  uint8_t loaded = 0;
  uint8_t reserved = 0;
};
static_assert(sizeof(CritArrayEntry) == kCritEntryBytes);

class ACVCritArray : public VArray {
 public:
  explicit ACVCritArray(int16_t defaultTable);
  ~ACVCritArray() override = default;

  void SetMode(int16_t table) { modeTable_ = table; }
  // An entry for a process variable (at most 45 characters) and a field
  // (table 0: the default table).  False when the array could not grow.
  bool FillFromVariable(const char* name, int16_t table, int16_t field);
  // An entry whose cell is given (12 bytes, copied; the array it becomes is
  // read back with EntryValue).  Table 0: the default table.
  bool FillFromTable(const uint8_t* cell, int16_t table, int16_t field);
  // Fills every entry's array from the records at first..last (clamped to
  // the selection).  quiet: errors are only left in the engine's globals.
  // May yield.
  void FillFromSelectionRange(int32_t first, int32_t last, bool quiet);
  // A new platform handle (the caller's): a 16-bit entry count, then each
  // entry's cell bytes 0-9.
  TbxHandle SaveToHandle();

  // The entry's value cell (12 bytes) now; false outside the entries.
  bool EntryValue(int32_t index, uint8_t* cell);
  // The table the array works on: the mode table, else the first entry's,
  // else the default table.
  int16_t WorkTable();

 private:
  bool AddEntry(const CritArrayEntry& entry);
  void PutEntry(int32_t index, const CritArrayEntry& entry);
  void LoadVariables();
  void StoreVariables();
  // Makes every entry's value an array of n elements of its field's type.
  bool MakeArrays(int32_t n, bool quiet);
  bool FastPath(int32_t first, int32_t n);
  void SlowPath(int32_t first, int32_t n, bool quiet);
  // Stores into element i + 1 of every entry the value of its field in its
  // table's current record (record: the work table's record number).  -1,
  // or the entry whose store failed for want of memory.
  int32_t StoreRecord(int32_t i, int32_t record, bool quiet);

  int16_t defaultTable_ = 0;
  int16_t modeTable_ = 0;
};

// ---- the array cells (selection_arrays_cells.cc) ----

// The array kind that holds values of the field type (alpha with width > 0:
// fixed string 21); 0 for none.
uint8_t CritArrayKindFor(uint8_t fieldType, int16_t alphaWidth);
// Makes cell an array of kind with count elements (width: the fixed-string
// width in bytes).  A cell of another kind (or width) is released and made
// anew, zero-filled; the same kind is resized in place, new elements zero.
// False (cell as it was) when memory is short (LastOSError set).
bool CritArrayMake(uint8_t* cell, uint8_t kind, int32_t count, int16_t width);
// Frees what the array cell owns (element handles and storage) and makes it
// an empty array of its kind again (or undefined when that fails).
void CritArrayEmpty(uint8_t* cell);
// Frees an array cell's storage and element handles; the cell becomes
// undefined (type 5).
void CritArrayRelease(uint8_t* cell);
// Stores value (of the field type; record when the entry is the record
// number) into element of the array cell.  False when memory is short or the
// element is outside the array.
bool CritArrayStore(uint8_t* cell, int32_t element, uint8_t fieldType,
                    const struct FieldValueCell& value);
bool CritArrayStoreLong(uint8_t* cell, int32_t element, int32_t value);
// Makes element the array's current element.
void CritArraySetCurrent(uint8_t* cell, int32_t element);
