// Style queries over a list of objects (normally the selection's members):
// whether the objects an attribute applies to agree on it.  Each answers 0
// (all agree: *out the common value), 1 (two differ: *out the mixed value)
// or 2 (none has the attribute: *out the mixed value).  The queries marked
// recursive treat a group as one object with its members' common value; a
// group with mixed members makes the whole result mixed.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_object_lookup.h"

enum : int16_t { kCtStyleCommon = 0, kCtStyleMixed = 1, kCtStyleAbsent = 2 };

int16_t CtQueryRotation(CtArea* area, TbxHandle list, int16_t* out);
int16_t CtQueryUserValue(CtArea* area, TbxHandle list, int32_t* out);
int16_t CtQueryObjectType(CtArea* area, TbxHandle list, int16_t* out);
// Mixed: first byte 255.
int16_t CtQueryFillStyle(CtArea* area, TbxHandle list, CtFillStyle* out);
int16_t CtQueryFillColor(CtArea* area, TbxHandle list, int32_t* out);  // mixed -3
int16_t CtQueryLineStyle(CtArea* area, TbxHandle list, CtFillStyle* out);
int16_t CtQueryLineColor(CtArea* area, TbxHandle list, int32_t* out);
int16_t CtQueryLineWidth(CtArea* area, TbxHandle list, int16_t* out);  // mixed -1
int16_t CtQueryArrows(CtArea* area, TbxHandle list, int16_t* out);     // mixed -1
int16_t CtQueryCornerRadius(CtArea* area, TbxHandle list, int32_t* out);
int16_t CtQueryTextStyle(CtArea* area, TbxHandle list, CtTextStyleQuery* out);
int16_t CtQueryTextAlignment(CtArea* area, TbxHandle list, int16_t* out);  // mixed -128
int16_t CtQueryAttachmentFormat(CtArea* area, TbxHandle list, TbxPString out);
