// Document coordinates and the fixed-point geometry of an area.
//
// A document coordinate is a signed 32-bit count of 1/1024 pixel at zoom
// 1.0, h growing to the right and v growing upward; a 16.16 pixel length is
// a document length shifted left by 6 at zoom 1.0.  An area's view state
// (CtViewState, in ct_area.h) maps the document origin to the port origin
// through its zoom and its two scales (each always zoom x 64), after the
// object matrix of the object being drawn.  Angles in degrees become
// radians by a 16.16 division by 57.275 (0x394668).
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

constexpr TbxFixed kCtDegreesPerRadian = 0x394668;  // 57.275
constexpr TbxFixed kCtZoomOne = 0x10000;
constexpr TbxFixed kCtScaleOne = 0x400000;  // zoom 1.0 x 64

struct CtLongPoint {
  int32_t v, h;
};

// top >= bottom and right >= left: v grows upward.
struct CtLongRect {
  int32_t top, left, bottom, right;
};

// The saved pen of an area: width in document units, packed foreground
// colour, the platform's pen state.
struct CtPenRecord {
  int16_t width;
  uint32_t color;
  TbxPenState pen;
};

// ---- View state ------------------------------------------------------------
void CtResetView(CtArea* area);
void CtSetZoom(CtArea* area, TbxFixed zoom);
void CtScaleZoom(CtArea* area, TbxFixed factor);
void CtGetDocOrigin(const CtArea* area, int32_t* h, int32_t* v);
void CtSetDocOrigin(CtArea* area, int32_t h, int32_t v);
void CtGetPortOrigin(const CtArea* area, int16_t* h, int16_t* v);
void CtSetPortOrigin(CtArea* area, int16_t h, int16_t v);

// ---- Conversions -----------------------------------------------------------
// (|length| + 256) >> 10 with the sign put back: a quarter pixel is added.
int32_t CtUnitsToPixels(int32_t length);
int32_t CtPixelsToUnits(int16_t pixels);
int32_t CtUnitsToFixed(int32_t value);
int32_t CtFixedToUnits(int32_t value);
int32_t CtFixedPixelsToUnits(const CtArea* area, TbxFixed length);
TbxFixed CtIntToFixed(int16_t value);
// (|x| + 0x8000) >> 16 with the sign put back: halves away from zero.
int32_t CtFixedRound(TbxFixed x);
int16_t CtUnitsToPixelsZoomed(const CtArea* area, int32_t length);
int32_t CtPixelsToUnitsZoomed(const CtArea* area, int16_t pixels);
int32_t CtUnitsToPixelsLong(const CtArea* area, int32_t length);
int32_t CtPixelsToUnitsLong(const CtArea* area, int32_t pixels);
int16_t CtDocToPortH(const CtArea* area, int32_t h);
int16_t CtDocToPortV(const CtArea* area, int32_t v);
int32_t CtPortToDocH(const CtArea* area, int16_t h);
int32_t CtPortToDocV(const CtArea* area, int16_t v);
TbxFixed CtDocToFixedH(const CtArea* area, int32_t h);
TbxFixed CtDocToFixedV(const CtArea* area, int32_t v);
int32_t CtFixedToDocH(const CtArea* area, TbxFixed h);
int32_t CtFixedToDocV(const CtArea* area, TbxFixed v);
// Through the object matrix (unless identity), then to the port.
void CtDocToPort(const CtArea* area, int32_t h, int32_t v, int16_t* outH, int16_t* outV);
void CtDocToPortPoint(const CtArea* area, const CtLongPoint& in, TbxPoint* out);
void CtPortToDocPoint(const CtArea* area, const TbxPoint& in, CtLongPoint* out);
void CtPortToDocHV(const CtArea* area, const TbxPoint& in, int32_t* h, int32_t* v);
void CtDocToPortRect(const CtArea* area, const CtLongRect& in, TbxRect* out);
void CtPortToDocRect(const CtArea* area, const TbxRect& in, CtLongRect* out);
void CtDocToPortRectUnzoomed(CtArea* area, const CtLongRect& in, TbxRect* out);
void CtPortToDocRectUnzoomed(CtArea* area, const TbxRect& in, CtLongRect* out);

// ---- Pens ------------------------------------------------------------------
void CtSetPenWidth(CtArea* area, int16_t width);
void CtBeginHairline(CtArea* area);
void CtEndHairline(CtArea* area);
void CtSavePen(const CtArea* area, CtPenRecord* out);
void CtRestorePen(CtArea* area, const CtPenRecord& pen);

// ---- The object matrix -----------------------------------------------------
void CtGetMatrix(const CtArea* area, CtMatrix* out);
void CtSetMatrix(CtArea* area, const CtMatrix& in);
void CtMatrixIdentity(CtMatrix* m);
bool CtMatrixIsIdentity(const CtMatrix& m);
// Degrees (16.16) to radians.
TbxFixed CtDegreesToRadians(TbxFixed degrees);
void CtMatrixRotate(CtArea* area, TbxFixed degrees);
void CtMatrixTranslate(CtArea* area, int32_t dh, int32_t dv);
void CtMatrixApply(const CtArea* area, const CtLongPoint& in, CtLongPoint* out);
// The inverse by elimination; a column without a pivot is skipped, leaving
// the result partly singular instead of failing.
void CtMatrixInvert(const CtMatrix& in, CtMatrix* out);
void CtRotateLongPoint(CtLongPoint* point, int32_t centreH, int32_t centreV, int16_t degrees);

// ---- Long rectangles and point lists ----------------------------------------
bool CtLongRectEqual(const CtLongRect& a, const CtLongRect& b);
bool CtLongRectsOverlap(const CtLongRect& a, const CtLongRect& b);
void CtLongRectInset(CtLongRect* r, int32_t dh, int32_t dv);
void CtLongRectExtend(CtLongRect* r, const CtLongPoint& p);
// A point list: a handle of a 16-bit count and count CtLongPoints.
int16_t CtNewPointList(int16_t count, TbxHandle* out);
int16_t CtSetPointCount(int16_t count, TbxHandle list);
int16_t CtCopyPointList(TbxHandle list, TbxHandle* out);
// The count the list's block really holds (its stored count, as far as
// its points are there).
int16_t CtPointCount(TbxHandle list);
// Point i (0-based) of the list; the points lie at offset 2, unaligned, so
// they are copied in and out.  i must be below CtPointCount.
CtLongPoint CtGetPoint(TbxHandle list, int16_t i);
void CtPutPoint(TbxHandle list, int16_t i, const CtLongPoint& p);
int16_t CtFindPoint(const CtLongPoint& p, TbxHandle list);
int16_t CtAppendPoint(const CtLongPoint& p, TbxHandle list);
void CtOffsetPoints(int32_t dh, int32_t dv, TbxHandle list);
void CtScalePoints(int32_t centreH, int32_t centreV, TbxFixed scaleH, TbxFixed scaleV,
                   TbxHandle list);
// False for a list without points.
bool CtPointListBounds(TbxHandle list, CtLongRect* out);

// ---- Drawing in document coordinates ---------------------------------------
void CtMoveToDoc(const CtArea* area, int32_t h, int32_t v);
void CtLineToDoc(const CtArea* area, int32_t h, int32_t v);
void CtFrameLongRect(const CtArea* area, const CtLongRect& r);
void CtFrameDocRect(const CtArea* area, const CtLongRect& r);
void CtDrawPointList(const CtArea* area, bool closed, TbxHandle list);
void CtDrawArc(const CtArea* area, int32_t centreH, int32_t centreV, int32_t radiusV,
               int32_t radiusH, int16_t startAngle, int16_t arcAngle, int16_t segments,
               bool continueLine);

// ---- Line-width comments ----------------------------------------------------
// value's low 10 bits cleared; a whole value is (value, 1), else the
// fraction's lowest set bit i gives the denominator 2^(16 - i).
void CtFixedToRatio(TbxFixed value, int16_t* numerator, int16_t* denominator);
// Numerator (high 16 bits) and denominator (low 16 bits) of a width.
int32_t CtLineWidthRatio(const CtArea* area, int16_t width);
// Records the line-width picture comment (kind 182).
void CtSetLineWidth(CtArea* area, int16_t numerator, int16_t denominator);
void CtMakePattern(bool flag, uint8_t out[8]);
