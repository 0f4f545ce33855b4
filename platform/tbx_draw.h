// Drawing on the current port's raster (tbx_ports.h).
//
// Coordinates are the port's local ones; a rectangle holds the pixels
// top <= v < bottom, left <= h < right.  Nothing outside the port's visible
// region, its clip region and its rectangle ever changes.
//
// Each shape has five verbs: Frame draws its outline with the pen (size,
// pattern, mode), Paint fills it with the pen's pattern and mode, Erase fills
// it with the background pattern in patCopy, Invert inverts it (patXor in
// black) and Fill fills it with a given pattern in patCopy.  Patterns repeat
// every 8 pixels from the raster's top left, so moving the origin moves the
// pattern against the local coordinates.  While a region is being recorded
// (TbxRegionOpen), Frame adds the shape to the region and draws nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_transfer.h"
#include "platform/tbx_types.h"

// --- Pen -----------------------------------------------------------------------
void TbxPenSizeSet(int16_t width, int16_t height);
// The current port's pen: position, size, mode and pattern (18 bytes, as
// saved and restored around drawing).  Get gives the defaults without a port;
// Set does nothing without one.
#pragma pack(push, 2)
struct TbxPenState {
  TbxPoint position;
  TbxPoint size;  // v is the height, h the width
  int16_t mode;
  TbxPattern pattern;
};
#pragma pack(pop)
static_assert(sizeof(TbxPenState) == 18);
void TbxPenStateGet(TbxPenState* out);
void TbxPenStateSet(const TbxPenState& state);
void TbxPenMode(int16_t mode);
// A pen or text mode that pictures record and ports do not draw: devices
// that turn shapes themselves use what is drawn in it.
constexpr int16_t kTbxRecordOnlyMode = 23;
void TbxPenPat(const TbxPattern& pattern);
void TbxBackPat(const TbxPattern& pattern);
// Pen of 1 by 1, patCopy, black pattern.
void TbxPenReset();
void TbxPenHide();
void TbxPenShow();
// A line from the pen to (h, v): the pen's rectangle, hanging right and down
// from each point of the line, both ends included.  The pen moves to (h, v).
void TbxPenLineTo(int16_t h, int16_t v);
void TbxLine(int16_t dh, int16_t dv);

// --- Shapes --------------------------------------------------------------------
void TbxRectFrame(const TbxRect& rect);
void TbxRectPaint(const TbxRect& rect);
void TbxRectErase(const TbxRect& rect);
void TbxRectInvert(const TbxRect& rect);
void TbxRectFill(const TbxRect& rect, const TbxPattern& pattern);

// Corners are quarters of an oval ovalWidth by ovalHeight.
void TbxRoundRectFrame(const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
void TbxRoundRectPaint(const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
void TbxRoundRectErase(const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
void TbxRoundRectInvert(const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
void TbxRoundRectFill(const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight,
                      const TbxPattern& pattern);

void TbxOvalFrame(const TbxRect& rect);
void TbxOvalPaint(const TbxRect& rect);
void TbxOvalErase(const TbxRect& rect);
void TbxOvalInvert(const TbxRect& rect);
void TbxOvalFill(const TbxRect& rect, const TbxPattern& pattern);

// Angles in degrees from twelve o'clock, clockwise, relative to the rectangle
// (45 points at its top right corner); a negative arcAngle runs anticlockwise.
// Frame draws the rim only; the others the wedge.
void TbxArcFrame(const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
void TbxArcPaint(const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
void TbxArcErase(const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
void TbxArcInvert(const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
// The angle (0..359, the same measure) of point around rect's centre.
int16_t TbxPointToAngle(const TbxRect& rect, TbxPoint point);
void TbxArcFill(const TbxRect& rect, int16_t startAngle, int16_t arcAngle,
                const TbxPattern& pattern);

// A polygon: its points in order; the last joins the first when filled.
struct TbxPolygon {
  std::vector<TbxPoint> points;
  TbxRect Bounds() const;
};
// Between Open and Close, lines in the current port add points to the
// polygon instead of drawing; the first line starts it at the pen's place
// (a move after Open and before the first line sets where it starts).
void TbxPolygonOpen();
TbxPolygon TbxPolygonClose();
void TbxPolygonFrame(const TbxPolygon& polygon);
void TbxPolygonPaint(const TbxPolygon& polygon);
void TbxPolygonErase(const TbxPolygon& polygon);
void TbxPolygonInvert(const TbxPolygon& polygon);
void TbxPolygonFill(const TbxPolygon& polygon, const TbxPattern& pattern);

// Frame draws the region's inside edge pen-wide.
void TbxRegionFrame(const TbxRegion& region);
void TbxRegionPaint(const TbxRegion& region);
void TbxRegionErase(const TbxRegion& region);
void TbxRegionInvert(const TbxRegion& region);
void TbxRegionFill(const TbxRegion& region, const TbxPattern& pattern);

// The pixels the shapes cover.
TbxRegion TbxOvalRegion(const TbxRect& rect);
TbxRegion TbxRoundRectRegion(const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
TbxRegion TbxArcRegion(const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
// Pixels whose centres lie inside the polygon (even-odd rule).
TbxRegion TbxPolygonRegion(const TbxPolygon& polygon);

// --- Copies --------------------------------------------------------------------

// Where a copy reads: a port's raster or a pixel map (a one-bit map's ink
// takes the destination's fore colour, the rest its back colour).
struct TbxPixelSource {
  const TbxRaster* raster = nullptr;
  const TbxPixMap* map = nullptr;
  TbxRect bounds{};  // the source's coordinates of its top left pixel and size
};
TbxPixelSource TbxPixelSourceOfPort(TbxPort port);
TbxPixelSource TbxPixelSourceOfMap(const TbxPixMap& map);

// Copies srcRect of source onto dstRect of the current port in one of the
// source modes, scaled (nearest pixel) when the sizes differ.  Only pixels in
// maskRegion (when given, destination coordinates) and, when mask is given
// (a one-bit map over srcRect's size), where its bit is set are drawn.
// kParamErr for a source or mask that is not valid.
OSErr TbxPixelsCopy(const TbxPixelSource& source, const TbxRect& srcRect, const TbxRect& dstRect,
                    int16_t mode, const TbxRegion* maskRegion, const TbxPixMap* mask = nullptr);

// Moves the pixels of rect (within the visible and clip regions) by dh, dv;
// what they uncover is erased and, when updated is given, returned there.
void TbxRectScroll(const TbxRect& rect, int16_t dh, int16_t dv, TbxRegion* updated);

// The current port's pixel at local (h, v); 0 outside its raster.
uint32_t TbxPixelGet(int16_t h, int16_t v);
