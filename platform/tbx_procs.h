// Drawing procedures: the bottleneck every drawing call of a port goes through.
//
// Each shape call (tbx_draw.h), line, text drawn at the pen (tbx_fonts.h),
// pixel copy and picture comment calls one procedure of the current port's
// record: the standard ones below unless a caller attached its own record
// (TbxPortSetProcs).  A replacement usually does some work of its own and
// then calls the standard procedure.  Playing a picture (tbx_picture.h) calls
// the same procedures, one per drawing opcode, so a replacement sees what a
// picture draws.
//
// The standard procedures draw with the current port's state, and record
// what they draw when the port records a picture (and then draw nothing).
// A frame verb while a region records adds the shape to the region instead.
#pragma once

#include <cstdint>

#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

// What a shape procedure does with its shape: frame it with the pen, paint it
// with the pen's pattern and mode, erase it with the background pattern,
// invert it, or fill it with the port's fill pattern (set by the Fill calls).
enum TbxGrafVerb : int16_t {
  kTbxFrame = 0,
  kTbxPaint = 1,
  kTbxErase = 2,
  kTbxInvert = 3,
  kTbxFill = 4,
};

struct TbxProcs {
  // Text at the pen, scaled by numer / denom (v and h each); the pen moves on.
  void (*text)(int16_t byteCount, const char* text, TbxPoint numer, TbxPoint denom);
  // A line from the pen to newPt; the pen moves there.
  void (*line)(TbxPoint newPt);
  void (*rect)(int16_t verb, const TbxRect& rect);
  void (*r_rect)(int16_t verb, const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
  void (*oval)(int16_t verb, const TbxRect& rect);
  void (*arc)(int16_t verb, const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
  void (*poly)(int16_t verb, const TbxPolygon& polygon);
  void (*rgn)(int16_t verb, const TbxRegion& region);
  // A copy as TbxPixelsCopy makes it (a bit mask already turned into
  // maskRegion, destination coordinates; null or empty: no mask).
  void (*bits)(const TbxPixelSource& source, const TbxRect& srcRect, const TbxRect& dstRect,
               int16_t mode, const TbxRegion* maskRegion);
  // A picture comment: kind and dataSize bytes of data (null when 0).
  void (*comment)(int16_t kind, int16_t dataSize, const uint8_t* data);
};

// Fills procs with the standard procedures.
void TbxProcsSetStd(TbxProcs* procs);
// The same: every port of this layer is a colour port.
void TbxProcsSetStdColor(TbxProcs* procs);
// Attaches procs to port (null: the standard procedures again).  The record
// is not copied: it must live until it is detached or the port disposed.
// A null member of it stands for the standard procedure.
void TbxPortSetProcs(TbxPort port, const TbxProcs* procs);
// The record attached to port; null when it draws with the standard ones.
const TbxProcs* TbxPortGetProcs(TbxPort port);

// The standard procedures, on the current port (nothing without one).
void TbxStdText(int16_t byteCount, const char* text, TbxPoint numer, TbxPoint denom);
void TbxStdLine(TbxPoint newPt);
void TbxStdRect(int16_t verb, const TbxRect& rect);
void TbxStdRRect(int16_t verb, const TbxRect& rect, int16_t ovalWidth, int16_t ovalHeight);
void TbxStdOval(int16_t verb, const TbxRect& rect);
void TbxStdArc(int16_t verb, const TbxRect& rect, int16_t startAngle, int16_t arcAngle);
void TbxStdPoly(int16_t verb, const TbxPolygon& polygon);
void TbxStdRgn(int16_t verb, const TbxRegion& region);
// An invalid source draws nothing.  An empty mask region counts as none:
// callers that replace the bits procedure pass one for "no mask".
void TbxStdBits(const TbxPixelSource& source, const TbxRect& srcRect, const TbxRect& dstRect,
                int16_t mode, const TbxRegion* maskRegion);
// Records the comment when the port records a picture; draws nothing.
void TbxStdComment(int16_t kind, int16_t dataSize, const uint8_t* data);

namespace tbx {
// The procedures the current port draws with: its record's, the standard
// ones for what the record leaves null, or the standard ones without a port.
TbxProcs CurrentProcs();
}  // namespace tbx
