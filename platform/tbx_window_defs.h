// Window definitions of the toolbox windows: what each definition id looks
// like and where its parts lie, in one plain look of the layer's own.
//
// A definition id is the family times 16 plus a variation.  Family 0 (ids
// 0-15): variation & 3 picks a document (0), a modal box (1, a double
// frame), a plain box (2) or a shadowed box (3); a document grows unless
// bit 4 is set and has a zoom box when bit 8 is; 5 and 13 are movable modal
// boxes (a title bar, no close box).  Ids 16-31 are round documents (no
// grow, no zoom), 255 a window without any frame, 720-735 and 1984-1999
// floating windows (a short title bar), 2016-2031 child tool windows (a
// short title bar, inside the main frame's client area).  Any other id is
// drawn as a document.
//
// The structure is the content grown by the border (and the title bar
// above it); a shadowed box's shadow lies two pixels right of and below it.
// Boxes of a title bar: the close box at its left, the zoom box at its
// right; the grow box is the content's bottom right 15 by 15 pixels.
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

struct TbxWindowLook {
  int16_t titleHeight = 0;   // 0: no title bar; its bottom line is the row above the content
  int16_t border = 1;        // frame pixels around the content (and above the title bar)
  int16_t shadow = 0;        // pixels of shadow right and below
  bool doubleFrame = false;  // a modal box's inner frame
  bool closeBox = false;
  bool zoomBox = false;
  bool growBox = false;
  bool popup = false;     // top-level over the main frame, not inside its client area
  bool floating = false;  // in the floating layer, above every document
};

// The look of definition procId; goAway asks for a close box where the
// definition has a title bar.
TbxWindowLook TbxWindowLookOf(int16_t procId, bool goAway);

// Geometry of a window of look whose content is content (any coordinates).
TbxRect TbxWindowStructureOf(const TbxWindowLook& look, const TbxRect& content);
// The title bar (empty without one), the close, zoom and grow boxes (empty
// when the look has none).
TbxRect TbxWindowTitleBarOf(const TbxWindowLook& look, const TbxRect& content);
TbxRect TbxWindowCloseBoxOf(const TbxWindowLook& look, const TbxRect& content);
TbxRect TbxWindowZoomBoxOf(const TbxWindowLook& look, const TbxRect& content);
TbxRect TbxWindowGrowBoxOf(const TbxWindowLook& look, const TbxRect& content);

// Draws the frame of a window (everything of its structure but the
// content, plus the grow box) on the current port, whose coordinates are
// content's.  hilited: the front window's stripes and boxes.  title is
// Mac Roman.
void TbxWindowDrawFrame(const TbxWindowLook& look, const TbxRect& content, const std::string& title,
                        bool hilited);

// Draws the grow box over the content's corner (after the content).
void TbxWindowDrawGrowBox(const TbxWindowLook& look, const TbxRect& content, bool hilited);

// Rectangle helpers shared by the window sources.
inline bool TbxRectHas(const TbxRect& r, TbxPoint p) {
  return p.v >= r.top && p.v < r.bottom && p.h >= r.left && p.h < r.right;
}
inline TbxRect TbxRectOffsetBy(const TbxRect& r, int32_t dh, int32_t dv) {
  return TbxRect{int16_t(r.top + dv), int16_t(r.left + dh), int16_t(r.bottom + dv),
                 int16_t(r.right + dh)};
}
