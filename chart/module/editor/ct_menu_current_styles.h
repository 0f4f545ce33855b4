// The current value of each attribute, as the menus mark it and the menu
// handlers start from: taken from the selection when there is one (the
// style queries over its objects, mixed values included), else from the
// area's defaults for new objects.  A text being edited gives its style.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_object_lookup.h"

// The mixed text style: font -1, size -1, face 0x8000, colour -3.
constexpr CtTextStyleQuery kCtMixedTextStyle = {-1, -1, int16_t(0x8000), -3};

// True when some object of the area is selected.
bool CtHasSelection(CtArea* area);

void CtCurrentTextStyle(CtArea* area, CtTextStyleQuery* out);
int16_t CtCurrentFont(CtArea* area);
int16_t CtCurrentSize(CtArea* area);
int16_t CtCurrentFace(CtArea* area);
int32_t CtCurrentTextColor(CtArea* area);
int16_t CtCurrentJustification(CtArea* area);  // mixed -128
void CtCurrentFillStyle(CtArea* area, CtFillStyle* out);
int32_t CtCurrentFillColor(CtArea* area);  // mixed -3
void CtCurrentLineStyle(CtArea* area, CtFillStyle* out);
int32_t CtCurrentLineColor(CtArea* area);
int16_t CtCurrentLineWidth(CtArea* area);  // mixed -1
int16_t CtCurrentLineEnds(CtArea* area);   // mixed -1
int32_t CtCurrentCornerRadius(CtArea* area);
