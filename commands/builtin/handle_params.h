// Parameters that hold a picture (kind 10) or a BLOB (kind 30): a value, a
// whole variable, one element of a picture (19) or BLOB (31) array, or a
// picture or BLOB field of the current record.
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
// was stored, otherwise the runtime error reported (64: a field of another
// type or an existing variable of another type; 53: an element index outside
// the array), or -1 when parameter n can hold nothing (a value, a method
// parameter).  A field without a current record stores nothing and answers 0.
int16_t SetParamHandle(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind);
inline int16_t SetParamBlob(const CommandFrame* f, int16_t n, TbxHandle handle) {
  return SetParamHandle(f, n, handle, kValBlob);
}
