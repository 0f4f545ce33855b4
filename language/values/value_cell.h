// Value cells: every value of the language (a variable's content, an operand,
// an array element) is a type byte followed by the payload of that type.
//
// Byte layout (offsets from the start of the cell; handles are 32-bit
// platform handle ids; every multi-byte field is unaligned and is read and
// written through the accessors below, by memcpy):
//   0  uint8   type (ValueType)
//   1  uint8   reserved; 0 in a value read out of a variables table.  In an
//              undefined cell (5) the engine reads it as the array type the
//              cell is to take (engine/select/process_services.h).
//   2  payload, by type:
//        0  string       256-byte length-prefixed buffer (full cells only)
//        1  real         double
//        2  text         int16 length, handle at 4 (null when empty)
//        3  composite    handle at 2 of a kCompositeBlockBytes block
//        4  date         DateRec (day, month, year), 6 bytes
//        6  boolean      uint8
//        8  integer      int16
//        9, 11           int32 (long integer, time in seconds)
//        10, 30          int32 size, handle at 6 (picture, BLOB)
//        12             uint32, not owned
//        13-22, 26, 31, 32  array: int32 count N at 2, storage handle at 6,
//                       int16 current element at 10
//        23 pointer      handle at 2 of a 42-byte pointer record
//        24 fixed string int16 capacity (0..255) at 2, string buffer of
//                       capacity + 1 bytes at 4 (full cells only)
//        25 wide value   two uint32 at 2 and 6
//
// A compact cell is the first 12 bytes: every type but 0 and 24 fits in it,
// and the elements of an array of values (13) are compact cells back to
// back.  A full cell (ValueCell) holds the 256-byte string as well.
#pragma once

#include <cstdint>
#include <cstring>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

enum ValueType : uint8_t {
  kValString = 0,
  kValReal = 1,
  kValText = 2,
  kValComposite = 3,
  kValDate = 4,
  kValUndefined = 5,
  kValBoolean = 6,
  kValNoPayload7 = 7,
  kValInteger = 8,
  kValLong = 9,
  kValPicture = 10,
  kValTime = 11,
  kValWord32 = 12,
  kValValueArray = 13,
  kValRealArray = 14,
  kValIntegerArray = 15,
  kValLongArray = 16,
  kValDateArray = 17,
  kValTextArray = 18,
  kValPictureArray = 19,
  kValPointerArray = 20,
  kValFixedStringArray = 21,
  kValBooleanArray = 22,
  kValPointer = 23,
  kValFixedString = 24,
  kValWide = 25,
  kValWideArray = 26,
  kValBlob = 30,
  kValBlobArray = 31,
  kValTimeArray = 32,
};

constexpr int32_t kCompactCellBytes = 12;
constexpr int32_t kFullCellBytes = 260;
constexpr int32_t kPointerRecordBytes = 42;
// The composite block (type 3): two owned handles at 0 and 4, a 16-bit count
// at 8 and up to kCompositeMaxHandles owned handles from 10; the rest is
// reserved.  Only its ownership matters to the cells.
constexpr int32_t kCompositeBlockBytes = 580;
constexpr int32_t kCompositeMaxHandles = 20;

struct ValueCell {
  uint8_t type = kValUndefined;
  uint8_t reserved = 0;
  uint8_t payload[kFullCellBytes - 2] = {};
};
static_assert(sizeof(ValueCell) == kFullCellBytes);

// True for the array kinds 13 to 22, 26, 31 and 32.
bool IsArrayType(uint8_t type);
// True for the kinds 13 to 22, whose elements the language indexes.
inline bool IsIndexedArrayType(uint8_t type) { return type >= 13 && type <= 22; }

// ---- payload accessors (byte offsets of the layout above) ----
template <typename T>
T CellGet(const ValueCell& c, int32_t offset) {
  T v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&c) + offset, sizeof v);
  return v;
}
template <typename T>
void CellPut(ValueCell& c, int32_t offset, T v) {
  std::memcpy(reinterpret_cast<uint8_t*>(&c) + offset, &v, sizeof v);
}

inline double CellReal(const ValueCell& c) { return CellGet<double>(c, 2); }
inline void SetCellReal(ValueCell& c, double v) { CellPut(c, 2, v); }
inline int16_t CellInteger(const ValueCell& c) { return CellGet<int16_t>(c, 2); }
inline void SetCellInteger(ValueCell& c, int16_t v) { CellPut(c, 2, v); }
inline int32_t CellLong(const ValueCell& c) { return CellGet<int32_t>(c, 2); }
inline void SetCellLong(ValueCell& c, int32_t v) { CellPut(c, 2, v); }
inline uint8_t CellBoolean(const ValueCell& c) { return c.payload[0]; }
inline void SetCellBoolean(ValueCell& c, bool v) { c.payload[0] = v ? 1 : 0; }
inline DateRec CellDate(const ValueCell& c) { return CellGet<DateRec>(c, 2); }
inline void SetCellDate(ValueCell& c, const DateRec& d) { CellPut(c, 2, d); }
// Text (2): length at 2, handle at 4.
inline int16_t CellTextLength(const ValueCell& c) { return CellGet<int16_t>(c, 2); }
inline TbxHandle CellTextHandle(const ValueCell& c) { return CellGet<TbxHandle>(c, 4); }
inline void SetCellText(ValueCell& c, int16_t length, TbxHandle h) {
  CellPut(c, 2, length);
  CellPut(c, 4, h);
}
// Picture (10) and BLOB (30): size at 2, handle at 6.
inline int32_t CellDataSize(const ValueCell& c) { return CellGet<int32_t>(c, 2); }
inline TbxHandle CellDataHandle(const ValueCell& c) { return CellGet<TbxHandle>(c, 6); }
inline void SetCellData(ValueCell& c, int32_t size, TbxHandle h) {
  CellPut(c, 2, size);
  CellPut(c, 6, h);
}
// Composite (3) and pointer (23): one handle at 2.
inline TbxHandle CellHandle(const ValueCell& c) { return CellGet<TbxHandle>(c, 2); }
inline void SetCellHandle(ValueCell& c, TbxHandle h) { CellPut(c, 2, h); }
// Arrays: count at 2, storage at 6, current element at 10.
inline int32_t CellCount(const ValueCell& c) { return CellGet<int32_t>(c, 2); }
inline TbxHandle CellStorage(const ValueCell& c) { return CellGet<TbxHandle>(c, 6); }
inline int16_t CellCurrent(const ValueCell& c) { return CellGet<int16_t>(c, 10); }
inline void SetCellCount(ValueCell& c, int32_t n) { CellPut(c, 2, n); }
inline void SetCellStorage(ValueCell& c, TbxHandle h) { CellPut(c, 6, h); }
inline void SetCellCurrent(ValueCell& c, int16_t n) { CellPut(c, 10, n); }
// Wide value (25): two words at 2 and 6.
inline uint32_t CellWideHigh(const ValueCell& c) { return CellGet<uint32_t>(c, 2); }
inline uint32_t CellWideLow(const ValueCell& c) { return CellGet<uint32_t>(c, 6); }
inline void SetCellWide(ValueCell& c, uint32_t high, uint32_t low) {
  CellPut(c, 2, high);
  CellPut(c, 6, low);
}
// String (0): the length-prefixed buffer at 2.
inline unsigned char* CellString(ValueCell& c) { return c.payload; }
inline const unsigned char* CellString(const ValueCell& c) { return c.payload; }
// Fixed string (24): capacity at 2, string at 4.
inline int16_t CellCapacity(const ValueCell& c) { return CellGet<int16_t>(c, 2); }
inline void SetCellCapacity(ValueCell& c, int16_t n) { CellPut(c, 2, n); }
inline unsigned char* CellFixedString(ValueCell& c) { return c.payload + 2; }
inline const unsigned char* CellFixedString(const ValueCell& c) { return c.payload + 2; }

// An empty cell kept for reuse made to read as a new one: undefined, its
// compact bytes zero; the rest is left as it was (never read for what a
// compact cell holds).  What it owned must have been released.
inline void ValueResetCompact(ValueCell* cell) {
  std::memset(reinterpret_cast<uint8_t*>(cell), 0, kCompactCellBytes);
  cell->type = kValUndefined;
}

// A compact cell read from / written to 12 bytes of storage (the rest of the
// full cell is zero on reading).
ValueCell LoadCompactCell(const uint8_t* bytes);
void StoreCompactCell(const ValueCell& cell, uint8_t* bytes);

// ---- operations; all take cells by address and never allocate the cell ----

// True for the types whose cell owns a handle: text, composite, picture,
// pointer, BLOB and the arrays.
inline bool ValueOwnsStorage(uint8_t type) {
  return type == kValText || type == kValComposite || type == kValPicture || type == kValPointer ||
         type == kValBlob || (type >= 13 && type <= 22) || type == kValWideArray ||
         type == kValBlobArray || type == kValTimeArray;
}
// ValueClear for a cell of a type that owns storage.
void ValueClearOwned(ValueCell* cell);
// Releases what the cell owns and sets type 5 (types owning nothing keep
// their payload bytes).  Harmless on an undefined cell.  Inline: the
// interpreter clears cells that own nothing many times a line.
inline void ValueClear(ValueCell* cell) {
  if (ValueOwnsStorage(cell->type)) ValueClearOwned(cell);
  cell->type = kValUndefined;
}
// Shallow copy: handles are shared; the destination's old content is not
// released (the caller clears it first when it owned something).
void ValueCopy(const ValueCell* source, ValueCell* destination);
// Deep copy: the destination is cleared first, then receives its own copies of
// every handle.  A memory failure releases what was duplicated and leaves the
// destination undefined (5) with nothing owned; LastOSError tells.
void ValueDuplicate(const ValueCell* source, ValueCell* destination);
// In-place assignment into a destination of the same type, reusing its
// storage; false with nothing changed for another type, types above 32, and
// 3, 7, 8, 12, 26 to 29, 31; 24 only between equal capacities; arrays only
// when both share their storage.
bool ValueAssignSameType(const ValueCell* source, ValueCell* destination);
// Makes *variable a byte copy of source: true at once for the same handle; a
// null or empty source releases *variable (null); false on a memory error
// (*variable keeps its handle).
bool HandleCopyInto(TbxHandle* variable, TbxHandle source);
// Converts source into the destination's present type; false leaves the
// destination unchanged.  Reals become integers through RealToLong (to
// nearest in the application's rounding direction).
bool ValueConvertTo(const ValueCell* source, ValueCell* destination, bool allowBooleans);
// A fixed string (24) receives the string cut to its capacity; any other
// cell becomes a text holding the characters (an empty text with a null
// handle when memory is short).  The old content is not released.
void ValueSetStr255(TbxConstPString string, ValueCell* cell);
// The cell's characters (text, fixed string, string) as a string of at most
// 80 or 255 characters; other types give the empty string.
void ValueGetStr80(const ValueCell* cell, TbxPString out);
bool ValueGetStr255(const ValueCell* cell, TbxPString out);
// True when the values differ: other types, or equal types whose values are
// not equal for 0, 1, 4, 6, 9, 11, 24, 25.  Every other type always differs.
bool ValuesDiffer(const ValueCell* a, const ValueCell* b);

// Cell constructors for callers and tests.
ValueCell MakeLongCell(int32_t v);
ValueCell MakeRealCell(double v);
ValueCell MakeIntegerCell(int16_t v);
ValueCell MakeBooleanCell(bool v);
ValueCell MakeDateCell(const DateRec& d);
ValueCell MakeStringCell(TbxConstPString s);
ValueCell MakeFixedStringCell(int16_t capacity, TbxConstPString s);
