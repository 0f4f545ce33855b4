// The expression evaluator: reads tokens from a LineState until the
// expression ends and combines the operands strictly left to right (no
// precedence: 2 + 3 * 4 is 20; parentheses group).
//
// Runtime errors reported here: 7 (character index not numeric), 8 (a text
// was needed), 44 (unknown method), 46 (element or parameter number not
// numeric), 48 (unresolved name), 49 (assignment inside an expression), 50
// (operator where an operand belongs), 52 (element of a non-array), 53 (BLOB
// byte outside), 54 (value of the wrong type), 56 (pointer to what is no
// field or variable), 63 (method of an access group the user is not in), and
// the answers of Operate.  Every error ends the expression.
#pragma once

#include <cstdint>

#include "language/interpreter/decoded_line.h"
#include "language/interpreter/execution_context.h"
#include "language/values/value_cell.h"
#include "language/variables/variables_table.h"

enum : int16_t {
  kErrCharIndexNotNumeric = 7,
  kErrNotText = 8,
  kErrFieldType = 18,
  kErrUnknownPluginCommand = 21,
  kErrTargetWithoutAssign = 37,
  kErrUnknownMethod = 44,
  kErrForHead = 45,
  kErrIndexNotNumeric = 46,
  kErrUnresolvedName = 48,
  kErrAssignInExpression = 49,
  kErrOperatorMisplaced = 50,
  kErrNotArray = 52,
  kErrByteIndex = 53,
  kErrWrongType = 54,
  kErrConditionNotBoolean = 55,
  kErrPointerTarget = 56,
  kErrNoAccess = 63,
  kErrCompiledLine = 71,
  kErrCommandUnavailable = 72,
  kErrAbortRequested = 4448,
  kErrInterrupted = -1000,
  kErrNoAccessEngine = -9991,
};

// Evaluates from the state's position into result (made undefined first).
// moreArguments is set when the expression ended at ";", closed at ")".
void EvaluateExpression(ValueCell* result, LineState* state);
// The next token (control keywords passed over).  Peek puts the position
// back (the error position and token start stay on the peeked token).
// Inline for a decoded line's plain tokens, the common case.
const uint8_t* ReadTokenSlow(LineState* state);
const uint8_t* PeekTokenSlow(LineState* state);
inline const uint8_t* ReadToken(LineState* state) {
  int32_t next = 0;
  const uint8_t* token = state->decoded ? state->decoded->Plain(state->position, &next) : nullptr;
  if (token == nullptr) return ReadTokenSlow(state);
  state->tokenStart = state->position;
  state->position = next;
  state->tokenPosition = next;
  return token;
}
inline const uint8_t* PeekToken(LineState* state) {
  int32_t next = 0;
  const uint8_t* token = state->decoded ? state->decoded->Plain(state->position, &next) : nullptr;
  if (token == nullptr) return PeekTokenSlow(state);
  state->tokenStart = state->position;
  state->tokenPosition = next;
  return token;
}
// The runtime error window for the state's line and token.
void RuntimeError(LineState* state, int16_t code);

// Converts value into target keeping the target's type; value is consumed
// (left undefined).  False, error 54 reported, for a combination that does
// not convert.
bool ConvertValueToType(ValueCell* value, ValueCell* target, LineState* state);
// Assigns value (consumed) to a variable, keeping a declared variable's type;
// an array variable takes a number as its current element.
void AssignTypedVariable(int16_t kind, TbxConstPString name, ValueCell* value, LineState* state,
                         VariableSlot* slot = nullptr);
// Calls the procedure named name with the arguments that follow in the
// line; its result into result.
void CallMethodInExpression(LineState* state, TbxConstPString name, ValueCell* result);

// A token's length-prefixed name at offset at, cut to 31 characters.
void TokenName(const uint8_t* token, int32_t at, unsigned char out[32]);
// A numeric value as an index: reals rounded, long integers and times as
// they are, wide values 0; false for another type.
bool NumericIndex(const ValueCell* value, int32_t* out);
// The name and element index (-1 none) of a variable token and its element
// bracket: a text index is appended to the name; a numeric index on what is
// no array appends its digits instead (error 52 unless quiet).  False after
// an error.  *ownName (when given) tells whether no bracket followed, so that
// the name is the token's own.
bool ParseVariableElement(LineState* state, const uint8_t* token, unsigned char name[32],
                          int32_t* element, bool* ownName = nullptr);
// Reads a variable of kind (deep copy into out; undefined when absent).  A
// slot keeps the record the name resolved to (see CurrentTokenSlot).
void FetchVariable(LineState* state, int16_t kind, TbxConstPString name, ValueCell* out,
                   VariableSlot* slot = nullptr);
// The slot of the variable token read last, null when the line was not
// decoded.  Only for the token's own name: a name an index changed (a text
// index appended, the digits of an element of what is no array) has none.
inline VariableSlot* CurrentTokenSlot(LineState* state) {
  return state->decoded ? state->decoded->SlotAt(state->tokenStart) : nullptr;
}
