// Drawing of the shape objects: polygons, ovals and wedges, lines with
// arrowheads, bitmaps and rectangles (square or rounded, upright or
// turned), also while a picture is recorded, where a turned object is
// preceded by its unturned form between the rotation comments for devices
// that turn shapes themselves.  Geometry is in document units through the
// area's object matrix.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_types.h"

// ---- Rectangles ---------------------------------------------------------------
// A kind 5 object with line and fill kind 0 (width 256); *out null and the
// allocation error on failure.
int16_t CtNewRectangle(CtArea* area, const CtLongRect& bounds, int32_t radius, TbxHandle* out);
void CtDrawRectObject(CtArea* area, TbxHandle object);
void CtDrawRotatedRectObject(CtArea* area, TbxHandle object);

// ---- Polygons, ovals, lines and bitmaps -------------------------------------------
void CtDrawPolygonObject(CtArea* area, TbxHandle object);
void CtDrawOvalObject(CtArea* area, TbxHandle object);
void CtDrawLineObject(CtArea* area, TbxHandle object);
void CtDrawBitmapObject(CtArea* area, TbxHandle object);

// An arc of |arc| degrees is drawn with |arc| x 48 / 360 segments, at least 1.
int16_t CtArcSegments(int16_t arc);
// The two end points of an oval's arc (start, then start + arc).
void CtOvalArcEnds(TbxHandle object, CtLongPoint* first, CtLongPoint* second);
// The start angle after mirroring by factors of these signs.
int16_t CtMirrorOvalStart(int16_t start, int16_t arc, bool mirrorH, bool mirrorV);

// The arrowhead at tip of a line coming from toward: its two side corners
// and the centre of its base (where the line stops).  False for a line
// whose ends coincide: it has no direction and gets no arrowhead.
struct CtArrowhead {
  CtLongPoint tip, left, right, base;
};
bool CtArrowheadAt(const CtLongPoint& tip, const CtLongPoint& toward, int32_t penWidth,
                   CtArrowhead* out);

// Comments 202 and 200 before an object's unturned form (when recording a
// picture and the object is turned); true when they were written.
bool CtWriteRotationComments(CtArea* area, TbxHandle object);

// The image record at offset of an object (a bitmap's image, or an image
// cache) as a pixel map, its sizes checked against its bytes; false for a
// damaged or empty record.
bool CtImageRecordOf(TbxHandle object, int32_t offset, TbxPixMap* out);
// Keeps image as the object's image cache, replacing the one before;
// nothing kept when memory is short.
void CtKeepImageCache(TbxHandle object, const TbxPixMap& image);
