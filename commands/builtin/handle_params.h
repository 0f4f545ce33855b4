// Parameters that name a field of the current record, a parameter cell of
// the running method ($n, by the absolute value of n; numbers beyond the
// method's count name nothing), a variable, or one element of an array
// variable: their type, booleans and numbers set into them, and the values
// they hold in a handle.
//
// Handle values are pictures (kind 10) and BLOBs (kind 30): a value, a whole
// variable, one element of a picture (19) or BLOB (31) array, a method
// parameter cell, or a picture or BLOB field of the current record.
//
// A read answers the parameter's handle.  A whole variable's handle is the
// variable's own (shared: never kept or disposed by the caller); for an
// element or a field the value is a copy held in the caller's work cell,
// which the caller clears when done (ValueClear on an untouched cell does
// nothing).  A store takes the handle over in every case: it goes into the
// parameter, or is disposed when the parameter cannot take it.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

// The handle parameter n holds when its value is of the kind; null
// otherwise (an element index outside the array: runtime error 53).
TbxHandle GetParamHandle(const CommandFrame* f, int16_t n, uint8_t kind, ValueCell* work);

// Stores an owned handle into parameter n as a value of the kind: 0 when it
// was stored, otherwise the runtime error reported (64: a field, method
// parameter or existing variable of another type; 53: an element index
// outside the array), or -1 when parameter n can hold nothing (a value, a
// method parameter that does not exist).  A field without a current record
// stores nothing and answers 0.
int16_t SetParamHandle(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind);
// As SetParamHandle, but a variable is read into the caller's cell (its
// present value, shared) and, once the handle is stored, the cell shares the
// variable's new value (the caller does not clear it); an element reference
// is treated as the whole variable.
int16_t SetParamHandleInCell(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind,
                             ValueCell* cell);
inline int16_t SetParamBlobInCell(const CommandFrame* f, int16_t n, TbxHandle handle,
                                  ValueCell* cell) {
  return SetParamHandleInCell(f, n, handle, kValBlob, cell);
}

// The value type of parameter n: a method parameter's cell type (undefined
// when it does not exist), a field's type byte in its table's descriptor
// (FieldTypeCode), a variable's present value (or element), a value's own.
uint8_t GetParamValueType(const CommandFrame* f, int16_t n);
// A boolean or a number into parameter n.  A method parameter is rewritten
// in place (a number stays a long integer in a long-integer cell, else it
// becomes a real); a field takes the value as an assignment would; a
// variable goes through the variable layer's setters.  A value parameter or
// a method parameter that does not exist takes nothing.
void SetParamBoolean(const CommandFrame* f, int16_t n, bool value);
void SetParamLong(const CommandFrame* f, int16_t n, int32_t value);

// The absolute value of a 16-bit number (32768 for -32768).
inline int32_t AbsShort(int16_t value) { return value < 0 ? -int32_t(value) : int32_t(value); }

// Saves a 32-bit location; the end of the scope writes the saved value back.
class ValueRestorer {
 public:
  explicit ValueRestorer(int32_t* location) : at_(location), saved_(location ? *location : 0) {}
  ~ValueRestorer() {
    if (at_) *at_ = saved_;
  }
  ValueRestorer(const ValueRestorer&) = delete;
  ValueRestorer& operator=(const ValueRestorer&) = delete;

 private:
  int32_t* at_;
  int32_t saved_;
};
inline int16_t SetParamBlob(const CommandFrame* f, int16_t n, TbxHandle handle) {
  return SetParamHandle(f, n, handle, kValBlob);
}
