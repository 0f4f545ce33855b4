// Making picture objects: from a picture and bounds, for a host record
// field (its picture is filled in when host data are refreshed), and a
// picture from the clipboard given to a chart object instead of becoming
// an object.  May yield: as the host services do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

// A new picture object with those bounds holding picture (none allowed),
// scaled to its bounds, with the natural-size flag set and no field.  On
// failure the picture is disposed, *out is none and the memory error is
// answered.
int16_t CtMakePictureObject(CtArea* area, TbxHandle picture, const CtLongRect& bounds,
                            TbxHandle* out);
// A picture object bound to the field, sized to the field's present
// picture (72 pixels square without one) and holding no picture yet.  The
// field the area itself is stored in is refused with 7; the host's error
// in reading the field is answered.
int16_t CtNewFieldPictureObject(CtArea* area, int16_t table, int16_t field, TbxHandle* out);
// Gives the system clipboard's picture to the chart object; false when the
// chart has no part selected, the clipboard holds no picture or the chart refuses
// it (the picture is then disposed).  The picture goes to the chart's
// selected part.
bool CtPastePictureIntoChart(TbxHandle chartObject, CtArea* area);
