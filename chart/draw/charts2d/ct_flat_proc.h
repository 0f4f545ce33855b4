// What the flat chart procs answer alike, each with its own layout: the
// part-style messages (17 to 22), the selection's part code (26), the undo
// of a part change (29), the legend drag (25), the depth shifts (30, 31),
// the data value label settings (32, 33) and the tip settings (36, 37).
// A proc hands a message here only when its table answers it.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// A proc's own layout with the plot's size kept, and its fit to `bounds`.
struct CtFlatLayoutOps {
  void (*relayout)(CtArea* area, TbxHandle chart);
  void (*fit)(CtArea* area, TbxHandle chart);
};

// Answers one of the messages above and returns its code; kCtNotAnswered
// for any other message.  The chart handle is locked by the caller.
int16_t CtFlatSharedMessage(CtArea* area, int16_t message, intptr_t argument, int32_t* result,
                            TbxHandle chart, const CtFlatLayoutOps& ops);

// Message 3, sent before a type change while the record still holds the
// old type's block: the type's own check (none when null), then the label
// and tip settings this type takes.
int16_t CtFlatCheckType(TbxHandle chart, int16_t (*check)(TbxHandle chart));

// A new locked handle holding the bytes; its id into *result.
int16_t CtFlatNewBlock(const void* bytes, int32_t size, int32_t* result);

// The signed 16-bit values of a parameter handle (messages 8 and 9): a count
// then that many values; false when the handle is null or too short.
bool CtFlatReadParams(TbxHandle params, int16_t* values, int32_t count);
// A new handle of count then the values (message 8); its id into *result.
int16_t CtFlatWriteParams(const int16_t* values, int16_t count, int32_t* result);

// The series' style entries (1-based); defaults for a missing entry.
CtFillStyle CtSeriesFill(TbxHandle table, int32_t j);
CtLineStyle CtSeriesLine(TbxHandle table, int32_t j);
CtTextStyle CtSeriesText(TbxHandle table, int32_t j);

// After a shape drawn while the area records a picture: the 1/1
// line-width comment and a pen of 1 x 1.
void CtFlatLineWidthReset(CtArea* area);

// Sets the per-series tables of a new chart to count entries, rebuilds the
// legend entries from the names and copies the fills into the legend keys;
// with fewer than 2 entries the tips lose the series name; styleVersion 2.
int16_t CtFlatNewSeriesTables(CtArea* area, int32_t count, TbxHandle names, TbxHandle chart);

// The memory error of a failed allocation (never 0).
int16_t CtFlatMemoryError(int16_t e);

// For a dialog's hit object whose name starts with prefix (three letters,
// the rest of the name any text, as "vRb@" matches): the digit of its
// fourth character; -1 for any other name.
int16_t CtHitNameDigit(const uint8_t* hit, const char* prefix);

// An empty format reference (a packed record whose handle must not be
// made at an unaligned place on the stack).
const CtFormatRef& CtNoFormat();
