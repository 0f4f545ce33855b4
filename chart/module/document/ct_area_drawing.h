// Drawing an area's document and the operations around it: clipping to
// the area's rectangles, invalidation (collected into one region while a
// routine runs for the area), the paper and page frames, the document's
// objects inside an update rectangle, a picture of a list of objects
// (trimmed to its ink on request), and a picture drawn through the
// module's own drawing procedures.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

// ---- Clipping ----------------------------------------------------------------------
// clip := rect within the clip limit (empty when they do not meet).
void CtClipToRect(CtArea* area, const TbxRect& rect);
void CtClipToFrame(CtArea* area);
void CtClipToContent(CtArea* area);

// ---- Invalidation -------------------------------------------------------------------
// rect within the clip limit, invalidated in the current port, or added to
// the area's pending region while it collects.
void CtInvalidateRect(CtArea* area, const TbxRect& rect);
void CtInvalidateContent(CtArea* area);
void CtInvalidateContentRect(CtArea* area, const TbxRect& rect);
// The object's pixel frame within the content, when the object lies near it.
void CtInvalidateObject(CtArea* area, TbxHandle object);
void CtInvalidateObjects(CtArea* area, TbxHandle list);
// The corner box and both ruler rectangles.
void CtInvalidateRulers(CtArea* area);
// While a routine runs for the area its invalidations are merged into one
// region; the end hands it back (empty when nothing was invalidated).
void CtBeginCollectingInvalidations(CtArea* area);
bool CtCollectingInvalidations(const CtArea* area);
TbxRegion CtEndCollectingInvalidations(CtArea* area);
// Drops what an area that closed meanwhile collected (by its former id).
void CtForgetPendingInvalidations(uint32_t id);
// Drops the area's pending invalidations before it closes (the editor
// services' drop_pending).
void CtDropPendingInvalidations(TbxHandle area);

// ---- Pages ----------------------------------------------------------------------------
// The page's size in document units (576 x 756 pixels without a print
// record) and its margins in pixels: left and top are the page's inset in
// the paper, right and bottom the paper's overhang beyond the page.
void CtPageSize(CtArea* area, int32_t* width, int32_t* height);
void CtPageMargins(CtArea* area, int16_t* left, int16_t* top, int16_t* right, int16_t* bottom);
// The paper around the document, in document units.
CtLongRect CtPaperRect(CtArea* area);
void CtDrawPageFrames(CtArea* area, const TbxRect& update);

// ---- Content --------------------------------------------------------------------------
// The document's objects that meet update (grown by 15 pixels), the page
// frames under them, within the content rectangle; the text being edited
// last, on its erased frame; the selection's handles when the area is
// active; then the rulers update meets.
void CtDrawAreaContent(CtArea* area, const TbxRect& update);

// ---- Pictures ---------------------------------------------------------------------------
// A picture of the list at zoom 1.0 framed by its pixel bounds (trimmed to
// its ink with offscreen, else grown by 5 pixels); an empty list gives a
// picture framed (0, 0, 1, 1).  0, or 8 when the objects draw nothing.
int16_t CtObjectsToPicture(CtArea* area, TbxHandle list, TbxHandle* out, bool offscreen);
// Moves the frame's edges onto the ink of the list drawn into a 1-bit
// offscreen world; unchanged when it cannot be made or holds no ink.
void CtTrimPictureFrame(CtArea* area, TbxRect* frame, TbxHandle list);
// The current port's fill pattern.
TbxPattern CtPortFillPattern();
// Plays the picture through the module's drawing procedures: every shape,
// text and image is drawn on the current port in pen mode 23 (for devices
// that honour it), images without their own masks.
void CtDrawPictureFiltered(CtArea* area, TbxHandle picture, const TbxRect& rect);

// The area's clip limit from the window it draws in: its own window's
// rectangle, or the host window's (for an area bound to a record field,
// the bounds of the host window's visible region).
void CtAreaClipLimitFromHost(CtArea* area);
