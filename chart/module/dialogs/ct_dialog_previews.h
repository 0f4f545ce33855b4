// The previews of the chart's dialogs, drawn into a rectangle of the
// current port: the depth of a flat chart, a rectangle's round corners,
// the alignment of two objects and the pages of a document.  A dialog
// shows one in its user area "us1" as a picture recorded from the same
// drawing (this host's forms take pictures into variables, never a
// drawing routine).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/tbx_types.h"

// White background; two boxes stepped by the shifts (pixels): the one
// behind cyan, the front one yellow, each framed in black.
void CtDrawDepthPreview(const TbxRect& area, int16_t shiftH, int16_t shiftV);
// White background; the area inset by 3 pixels framed in black with
// corners of the radius (a plain frame for 0).
void CtDrawRoundPreview(const TbxRect& area, int16_t radius);
// Two rectangles of different sizes placed by the alignment choices.
void CtDrawAlignPreview(const TbxRect& area, int16_t horizontal, int16_t vertical);
// The document's pages from the area's top-left corner: one cell a page
// (a part of a cell for a partial page, at least 2 pixels), filled white,
// framed in black, a line between neighbouring pages.  Lengths in
// document units.
void CtDrawPagesPreview(const TbxRect& area, int32_t pageW, int32_t pageH, int32_t docW,
                        int32_t docH, int16_t cellW, int16_t cellH);

// Records draw (given the picture's frame, at the origin) into a picture
// and sets it into the dialog's variable name; nothing when no picture
// could be made.
void CtShowPreview(int32_t dialog, const char* name, int16_t width, int16_t height,
                   const std::function<void(const TbxRect&)>& draw);
