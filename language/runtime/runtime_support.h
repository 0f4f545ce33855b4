// Small routines the interpreter and the other layers share: comparisons of
// names and texts, numeric conversions of cells, the tables and fields shown
// to the user, handle-array disposal, the volumes of the database, file-name
// extensions, the writability test, the preferences file, style sheets and
// the release of a process's semaphores.
//
// Comparisons answer 0 equal, 1 when the first sorts after the second, 2
// when it sorts before.
#pragma once

#include <cstdint>

#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

// ---- comparisons ----
int16_t CompareTextsStrict(TbxConstPString a, TbxConstPString b);
int16_t CompareTextsOpt(const unsigned char* a, const unsigned char* b, int32_t aLength,
                        int32_t bLength);
// The texts of two text cells (a missing handle is an empty text).
int16_t CompareTextHandles(const ValueCell* a, const ValueCell* b);
// True (also in *flag) when the text, at most 80 characters, is item 214 of
// the current language's string list.
bool IsDateFormatText(TbxConstPString text, bool* flag);

// ---- value conversions ----
// A real rounded (RealToLong), a long integer as it is; anything else 0.
int32_t ValueToLong(const ValueCell* cell);
// A long integer keeps its type (the value), a wide value gets 0; any other
// cell becomes a real holding the value (its old content is not released).
void LongToValue(int32_t value, ValueCell* cell);
// The running method's local variable (kind 0).
bool GetLocalVariable(TbxConstPString name, ValueCell* out);

// ---- drawing ----
// Shifts the pixels inside rect of the current port by dh, dv; what they
// uncover is neither kept nor redrawn.  With defaultColours the port's
// colours are the standard ones (the appearance's -1, -2) for the shift and
// its own again afterwards.
void ScrollRectPixels(const TbxRect& rect, int16_t dh, int16_t dv, bool defaultColours);
