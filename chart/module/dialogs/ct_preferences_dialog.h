// The chart preferences of an area on the host form "ct_Preferences": the
// document's size, the order its pages print in, whether a chart type
// change asks first and the type new charts get.  May yield: inside the
// dialog services.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// True when accepted (the area is then changed).
bool CtPreferencesDialog(CtArea* area);

// A document length typed in whole pixels, in document units: at least 72
// pixels, at most maximum.
int32_t CtDocumentLengthOfPixels(int32_t pixels, int32_t maximum);
// The preview's cell of one page: 9 x 9 for a square page, 9 x 7 for a
// wide one, 7 x 9 for a high one.
void CtPageCellSize(int32_t pageWidth, int32_t pageHeight, int16_t* w, int16_t* h);
// The largest document length the area allows, in units.
int32_t CtMaxDocumentLength(CtArea* area);
// Sets the document's width and height (units): the document bounds stay
// centred on the origin and every object keeps its place relative to the
// top-left corner.
void CtResizeDocument(CtArea* area, int32_t width, int32_t height);
