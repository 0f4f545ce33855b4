// The chart editor's drags: the frame of a new rectangle or oval, a new
// line or polygon traced point by point, moving the selection, resizing it
// by a handle, dragging a line's end, and the arrow keys that move or
// resize the selection.  Each follows the platform's mouse and keyboard
// polls (a scripted input ends every loop: when it runs out the button
// reads as up), draws its feedback in exclusive-or (pen mode 10), keeps
// objects inside the document extent and records its undo step.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_types.h"

// The largest width or height of one extent: 7776 pixels.
constexpr int32_t kCtMaxExtent = 0x798000;
constexpr int16_t kCtErrOutsideDocument = 23;

// Waits until the mouse leaves the start point (moved) or the button comes
// up first (released, a plain click); *mouse the mouse then.
void CtWaitDragStart(CtArea* area, TbxPoint start, TbxPoint* mouse, bool* moved, bool* released);
// A port point in document units, snapped to the grid when snapping is on.
void CtTrackPoint(CtArea* area, TbxPoint point, CtLongPoint* out);
// The shift constraint: onto the diagonal, or horizontal or vertical.
void CtConstrainAngle(int32_t anchorH, int32_t anchorV, int32_t* h, int32_t* v);

// Drags out the frame of *object (a copy of a tool's prototype): H and V
// freeze the width and the height.  A plain click or an empty frame
// disposes it (*object none); so does a frame outside the document
// (error 23).
void CtTrackNewFrame(CtArea* area, TbxHandle* object, TbxPoint start);
void CtTrackNewLine(CtArea* area, TbxHandle* object, TbxPoint start);
// Clicks add points; a click at the last point ends the polygon open, one
// within 3 pixels of the first closes it, Enter ends it (closed with
// option), Backspace takes the last point back (with one point: ends).
void CtTrackNewPolygon(CtArea* area, TbxHandle* object, TbxPoint start);

// Moves the selection by the mouse, never beyond the document extent.
void CtTrackMove(CtArea* area, TbxPoint start);
// The move of the list by an offset with its undo step (kind 4).
void CtCommitMove(CtArea* area, int32_t dh, int32_t dv, TbxHandle list);
// Resizes the selection by a handle; side handles of turned objects are
// refused.
void CtTrackResize(CtArea* area, TbxHandle object, TbxPoint start, TbxPoint handlePoint,
                   const TbxRect& handleRect, int8_t hRole, int8_t vRole);
// Fits the single object (or the temporary group of the list) to the new
// frame with its undo step (kind 6); false, with the change taken back,
// when the result would lie outside the document.  The group and the list
// are disposed in every case.
bool CtApplyFrame(const CtLongRect& newFrame, CtArea* area, const CtLongRect& oldFrame, bool single,
                  TbxHandle group, TbxHandle list, TbxHandle object);
// Arrow keys (28 left, 29 right, 30 up, 31 down): by one pixel, or by the
// grid step.
void CtNudgeSelection(CtArea* area, bool byGrid, uint8_t key);
void CtResizeByKey(CtArea* area, bool byGrid, uint8_t key);
// Drags an end (0 start, 1 end) of a line.
void CtTrackLineEnd(CtArea* area, TbxHandle line, TbxPoint start, TbxPoint handlePoint,
                    int16_t endIndex);
