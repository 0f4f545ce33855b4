// Styled text drawn and measured through one hidden VFrameTextEdit shared
// by the whole process: the forms, the grid and the list boxes hand a text,
// a rectangle and a painter, and the shared edit lays the text out in the
// painter's style (or the current port's) and draws it.
//
// The shared edit is made at framework start (the kernel's
// CreateSharedTextEdit calls MakeSharedTextEdit, installed by
// InstallGuiServices: creation flags 68, an empty rectangle, margins 1, 1,
// its native window hidden) and deleted at framework stop.  Every routine does nothing, and answers
// 0, while it does not exist.
//
// Alignment (the callers' values): 0 left, 1 right, 2 centre; others left.
// Vertical placement: 1 centred, 2 at the bottom, others at the top.
// Wrapping is on unless one centred line is asked, and only when the
// rectangle is higher than (ascent + descent + leading + 1) x 3 / 2 of the
// style's font.  Unless sizes are in points, the style's size is converted
// to the edit's points as 96 x size / 72, rounded half up.
//
// One program thread; the routines must not be re-entered.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/geometry/vgeometry.h"

class VPainter;
class VString;
class VFrameTextEdit;

// The language and reading order of a text (the forms' text attributes).
struct StyledTextAttributes {
  int32_t language = 0;
  bool definesRightToLeft = false;
  bool rightToLeft = false;
};

// Makes the shared edit once; deletes it and clears the pointer.
void MakeSharedTextEdit();
void FreeSharedTextEdit();
// The shared edit, null when there is none.
VFrameTextEdit* SharedTextEdit();

// Draws text in rect; what RenderToMetafile answers (0 without the shared
// edit).
int32_t DrawStyledTextInRect(VPainter* painter, const VString& text, int32_t alignment,
                             int32_t verticalPlacement, const VRect& rect, bool truncate,
                             bool scaled, bool oneCentredLine,
                             const StyledTextAttributes* attributes, bool sizesInPoints);
// Measures text laid out for rect: *width and *height (0 without the shared
// edit).
void MeasureStyledText(VPainter* painter, const VString& text, int32_t alignment, const VRect& rect,
                       bool truncate, int32_t* width, int32_t* height, bool oneCentredLine,
                       bool sizesInPoints, bool scaled);
// What the tooltips measure with (SetToolTipHooks, installed by
// InstallGuiServices): Mac Roman text as styled text in the current port's
// font in a frame 400 pixels wide; false without the shared edit.
bool MeasureToolTipText(const std::string& text, int16_t* width, int16_t* height);
// Shortens text in place to fit width with "..." appended (see the .cc for
// the search); nothing without the shared edit.
void TruncateWithEllipsis(VString* text, int32_t width);
