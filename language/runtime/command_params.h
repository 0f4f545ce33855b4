// The parameters of a built-in command as the interpreter hands them over:
// an array of pointer-wide slots, each pointing at either
//   - a value parameter: a ValueCell with the evaluated argument (byte 1 = 0),
//   - a reference parameter: a CommandRefParam (byte 1 = 1), something the
//     command may assign or name.
// The command library reads them through its frame (commands/builtin).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

class IVariableOwner;

// Reference kinds (byte 0 of a reference parameter).
enum : uint8_t {
  kRefMarker = 0,       // byte 2: an operator code (kMarker*)
  kRefField = 3,        // a field or table reference (the field token's layout)
  kRefVariable = 9,     // a variable, or an element of an array variable
  kRefMethodParam = 13  // a parameter of the calling method ($n)
};
// Operator codes of a marker.
enum : uint8_t {
  kMarkerObjectName = 3,  // the next parameter names a form object
  // The two direction markers of the array sorts: '<' (operator 4) sorts
  // descending, '>' (operator 5) ascending.
  kMarkerDescending = 4,
  kMarkerAscending = 5,
};

// A reference parameter: 88 bytes, as the interpreter copies a reference
// token.  Layouts by kind (offsets from the start):
//   9  variable     2-33 the name (length-prefixed, at most 31 characters),
//                   34-37 the element index (-1: the whole variable),
//                   38 the variable kind (1 process, 2 interprocess, 0 local),
//                   40-47 the owner of local variables (IVariableOwner*)
//   3  field        2 field (u16), 4 table (u16), 6 steps (0..5), from 8 one
//                   u16 field per step (the field token of the method code)
//   13 parameter    2 the number n (16-bit); -n: all parameters from n on
//   0  marker       2 the operator code
struct CommandRefParam {
  uint8_t bytes[88] = {};
  uint8_t kind() const { return bytes[0]; }
};
void MakeVariableParam(CommandRefParam* p, TbxConstPString name, int32_t element, uint8_t kind,
                       IVariableOwner* owner);
void MakeFieldParam(CommandRefParam* p, int16_t table, int16_t field);
void MakeMethodParam(CommandRefParam* p, int16_t number);
void MakeMarkerParam(CommandRefParam* p, uint8_t op);
// The parts of a variable reference.
void VariableParamName(const CommandRefParam* p, unsigned char out[32]);
int32_t VariableParamElement(const CommandRefParam* p);
uint8_t VariableParamKind(const CommandRefParam* p);
IVariableOwner* VariableParamOwner(const CommandRefParam* p);
// The table and field of a field reference.
int16_t FieldParamTable(const CommandRefParam* p);
int16_t FieldParamField(const CommandRefParam* p);
// The number of a method-parameter reference, the code of a marker.
int16_t MethodParamNumber(const CommandRefParam* p);
uint8_t MarkerParamCode(const CommandRefParam* p);
