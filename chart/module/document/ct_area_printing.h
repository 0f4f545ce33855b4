// An area on a printed host form (kind 3) prints its document in slices
// of the area's height: the host asks how high the document is, then for
// one slice after another, each drawn with the document moved up by what
// was printed before.  The area keeps the printed offset in printOffset
// and the height still to print in pageBreak (-1: not measured).
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/entry/ct_event_record.h"

// The document's height in pixels from the top of its bounds down to its
// lowest object (measured once; 0 after the last slice).
int32_t CtPrintHeight(CtArea* area);
// Draws the next slice into the area's rectangle on the current port.
void CtPrintAreaSlice(CtArea* area);
// Codes 6 (draw all), 27 (start), 28 (height into the first long) and 29
// (the next slice); other codes do nothing.
void CtPrintAreaEvent(CtArea* area, CtEventRecord* event);
