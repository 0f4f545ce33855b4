// Element operations on an array cell in memory, for the dialog accessors,
// the commands, the forms and the list box grid: empty arrays of a kind,
// appending, replacing and reading elements, finding, counting and deleting.
// Storing the cell back into a variable is the caller's business.
//
// Every index is checked against 0..N; an index outside, or a cell of
// another kind, does nothing (readers answer empty, 0 or false).  Appends
// answer false, the array unchanged, when the storage cannot grow.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"

// ---- empty arrays (count 0, current 0, element 0 zero); the cell's old
// content is not released.  False, the cell undefined, without memory. ----
bool InitRealArrayValue(ValueCell* cell);
bool InitIntegerArrayValue(ValueCell* cell);
bool InitLongArrayValue(ValueCell* cell);
bool InitDateArrayValue(ValueCell* cell);
bool InitTextArrayValue(ValueCell* cell);
bool InitPictureArrayValue(ValueCell* cell);
bool InitPointerArrayValue(ValueCell* cell);
bool InitFixedStringArrayValue(ValueCell* cell, int16_t width);
bool InitBooleanArrayValue(ValueCell* cell);
// Sets the cell undefined, then makes the empty array of type (14 to 22;
// width for 21); another type leaves it undefined.
void MakeEmptyArrayOfType(ValueCell* cell, uint8_t type, int16_t width);

// ---- appending ----
// 18: a new text; 21: the string cut to W - 1 characters.
bool AppendArrayElement(ValueCell* cell, TbxConstPString string);
// 18: a copy of the handle (its size as length, at most 32767), empty for
// null or a failed copy; 21: its first 255 bytes cut to W - 1.
bool AppendTextElementFromHandle(ValueCell* cell, TbxHandle text);
bool AppendDateElement(ValueCell* cell, const DateRec& date);
// 19: a copy of the picture; null (or a failed copy) stores null.
bool AppendPictureElement(ValueCell* cell, TbxHandle picture);
// 20: the 42-byte pointer record (the 40-byte block and its type); null
// stores a cleared element.
bool AppendPointerElement(ValueCell* cell, const uint8_t* pointerRecord);
// 15; other kinds through ArrayAppendNumber.
bool AppendIntegerElement(ValueCell* cell, int16_t value);
// 14; other kinds get the real rounded (RealToLong) through ArrayAppendNumber.
bool AppendRealElement(ValueCell* cell, double value);
// 14 as a real, 15 (16 bits), 16 as is, 22 (non-zero); other kinds false.
bool ArrayAppendNumber(ValueCell* cell, int32_t value);
// 22; other kinds through ArrayAppendNumber.
bool AppendBooleanElement(ValueCell* cell, bool value);
// By the value's type: 0, 24 strings; 1; 2 (its handle); 4; 6; 8; 9, 11;
// 10, 30 (pictures); 23; other types false.
bool ArrayAppendValue(ValueCell* array, const ValueCell* value);

// ---- replacing and reading ----
void SetTextArrayElement(ValueCell* cell, int32_t index, TbxConstPString string);
void SetTextElementFromHandle(ValueCell* cell, int32_t index, TbxHandle text);
void SetPictureArrayElement(ValueCell* cell, int32_t index, TbxHandle picture);
// 14 as a real, 15 as 16 bits, 16 as is.
void SetNumericArrayElement(ValueCell* cell, int32_t index, int32_t value);
// At most capacity characters (empty outside, or for an empty element).
void GetTextArrayElement(const ValueCell* cell, int32_t index, TbxPString out, int32_t capacity);
void GetFixedStringElement(const ValueCell* cell, int32_t index, TbxPString out, int32_t capacity);
// *text (made when null) is emptied, then receives the characters of a text
// or fixed-string element.
void GetArrayElementAsHandle(const ValueCell* cell, int32_t index, TbxHandle* text);
int16_t GetIntegerArrayElement(const ValueCell* cell, int32_t index);
// 16, 15 the element; 14 truncated toward zero; else 0.
int32_t ArrayGetNumber(const ValueCell* cell, int32_t index);
double ArrayGetReal(const ValueCell* cell, int32_t index);
bool GetBooleanArrayElement(const ValueCell* cell, int32_t index);
// N for 13 to 22, 26, 29 and 31; -1 for every other type.
int32_t ArrayCount(const ValueCell* cell);

// ---- emptying ----
// A text or fixed-string array keeps its kind with no elements; anything
// else is released and becomes an empty text array.
void ClearTextArrayValue(ValueCell* cell);
// Real, integer and long arrays keep their kind; anything else becomes an
// empty long array.
void ClearNumericArrayValue(ValueCell* cell);

// ---- finding (from start, at least 1, to N; -1 when none) ----
int32_t FindRealInArray(const ValueCell* cell, double value, int32_t start);
int32_t FindLongInArray(const ValueCell* cell, int32_t value, int32_t start);
int32_t FindIntegerInArray(const ValueCell* cell, int16_t value, int32_t start);
int32_t FindTextInArray(const ValueCell* cell, TbxConstPString text, int32_t start);

// Deletes count elements from first (below 1: from 1; cut at N), releasing
// what they own; the storage shrinks to the remaining elements (booleans in
// whole 16-bit words).
void DeleteArrayElements(ValueCell* cell, int32_t first, int32_t count);
