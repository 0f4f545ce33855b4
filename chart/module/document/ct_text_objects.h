// Text objects (kind 1): styled text in a frame, kept in a styled
// text-edit record laid out in port pixels at zoom 1.0.  Every edit that
// would leave more than 32760 characters is refused with a beep.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

// A new text object around the record (which it then owns), its bounds
// the record's destination rectangle in document units at zoom 1.0, no
// frame.  On failure the record is disposed and *out is none.
int16_t CtMakeTextObject(CtArea* area, TbxTextEdit edit, TbxHandle* out);
// A text object holding the text (CR line breaks) in the area's default
// font, size, face and colour, framed from the paste point: 216 pixels
// square at zoom 1.0.  The text handle stays the caller's.
int16_t CtNewTextObjectFromText(CtArea* area, TbxHandle text, TbxHandle* out);
// Whether replacing the selection by count characters keeps the text
// within its limit.
bool CtTextRoomFor(TbxTextEdit edit, int32_t count);

// Draws the text at the object's place on the current port: at zoom 1.0
// the record's lines in port pixels, at another zoom a picture of them
// scaled to the zoomed bounds; then, unless the text is being edited, its
// frame.
void CtDrawTextObject(CtArea* area, TbxHandle object);
// The frame's line style around the bounds, turned with the object (none
// for a style of kind 0); a frame of 2048 units or more lies half its
// width outside the text.
void CtDrawTextFrame(CtArea* area, TbxHandle object);
// A copy of the record with its text, styles, rectangles, alignment and
// line-break setting, in the same port; 0 when memory is short.
TbxTextEdit CtDuplicateTextRecord(TbxTextEdit edit);
