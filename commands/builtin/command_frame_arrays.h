// The array parameters of the commands: an array is built in the process's
// store cell (command_frame.h) and assigned to its variable in one step.
//
//   CmdPrepareTextArrayParam(f, n, count)   the variable read into the store
//                                           cell and sized for count elements
//   CmdSetTextArrayElement / CmdAppendTextArrayElement
//   CmdStoreArrayParam(f, n)                assigned to variable parameter n
//
// A fixed-string array keeps its kind and width W (its storage becomes
// (count + 1) * W + 2 bytes); anything else becomes a text array.  Once
// memory ran short the element calls do nothing and the store does not
// assign: it releases what was built (never the variable's own storage) and
// signals error 62.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"

// Reads variable parameter N into the store cell; the element count of a
// text or fixed-string array, else -1.
int32_t CmdGetTextArrayParam(const CommandFrame* f, int16_t n);
// Element i of the array in the store cell (a text element up to 255
// characters; empty without a handle or out of range).
void CmdGetTextArrayElement(int32_t i, unsigned char out[256]);
// The array-building steps; false when a memory error or a pending error
// stopped them.
bool CmdPrepareTextArrayParam(const CommandFrame* f, int16_t n, int32_t count);
void CmdAppendTextArrayElement(TbxConstPString s);
// An empty string leaves the element as it is.
void CmdSetTextArrayElement(int32_t i, TbxConstPString s);
void CmdStoreArrayParam(const CommandFrame* f, int16_t n);
// The same for an array built in another cell (the numeric arrays).
void CmdStoreArrayCell(const CommandFrame* f, int16_t n, ValueCell* cell);
// Reads variable parameter N into *cell and makes it a numeric array
// (longint, integer or real; anything else a real array) of count zeroed
// elements.  True when a memory error or a pending error stopped it.
bool CmdPrepareNumericArrayParam(const CommandFrame* f, int16_t n, int32_t count, ValueCell* cell);
