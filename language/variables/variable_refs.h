// Variable references: the interpreter's designation of a variable or of an
// array element, and the reads and writes through the running process's
// current reference (language_task.h).
//
// The mismatch rule: an element index on a variable that is not an array
// (13 to 22) reports runtime error 52 (unless errors are suppressed), then
// the name becomes the name followed by the index in decimal (cut to 31
// characters; the caller's buffer is overwritten), the index becomes -1, and
// that whole variable is read or written instead.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

class IVariableOwner;

struct VariableRef {
  unsigned char name[32] = {};  // length-prefixed, at most 31 characters
  int32_t element = -1;         // -1: the whole variable
  int32_t second = -1;          // -1 unless inside an array held in an array of values
  uint8_t kind = 1;
  IVariableOwner* owner = nullptr;  // the term's owner, handed to the table selection
};

// A reference from a variable term's parts (the name cut to 31 characters,
// second index -1).
void VarRefInit(TbxConstPString name, int32_t element, uint8_t kind, IVariableOwner* owner,
                VariableRef* out);
// Reads through the current reference: the whole variable (shared) or a deep
// copy of the element.  name may be rewritten by the mismatch rule.
void VarRefFetch(unsigned char name[32], ValueCell* out, IVariableOwner* owner);
// Writes through the current reference: the whole variable (taken over) or
// the element, the array then set back by name (its change count moves).
// False when the variable could not be set (memory short: it keeps its
// value and a whole value is not taken over).
bool VarRefAssign(unsigned char name[32], const ValueCell* value, IVariableOwner* owner);
// The reference's kind and indices become the current reference, then
// VarRefFetch / VarRefAssign.
void VarRefGetValue(VariableRef* ref, ValueCell* out);
void VarAssignToRef(VariableRef* ref, const ValueCell* value);
// The element at the current reference's indices, deep.  VarAssignCurrent is
// the same call under the name other layers use.
void ArrayGetCurrentElement(const ValueCell* array, ValueCell* out);
inline void VarAssignCurrent(const ValueCell* array, ValueCell* out) {
  ArrayGetCurrentElement(array, out);
}
// Assignment with conversion: a whole variable through AssignVariableValue
// (count forced); an element converted into the element's type and written
// back when that succeeds.  The conversion's result.
bool VarRefConvertAssign(VariableRef* ref, const ValueCell* value, bool allowBooleans);
// The present value's type decides what it becomes: a fixed string stays one
// (cut to its capacity), else a text; a long integer stays one, else a real.
void VarRefSetString(VariableRef* ref, TbxConstPString string);
void VarRefSetLong(VariableRef* ref, int32_t value);
void VarRefSetBoolean(VariableRef* ref, bool value);
void VarRefSetDate(VariableRef* ref, const DateRec& date);
// Gives up a cell fetched through the reference: an element copy (not an
// array) is cleared; in every case the cell becomes undefined.
void VarRefForgetValue(const VariableRef* ref, ValueCell* cell);
