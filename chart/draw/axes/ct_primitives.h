// The small drawing operations every chart type draws with, on the current
// port: the pen saved and restored with the foreground colour, the pen set
// from a line style and the fill from a fill style, lines and rectangle
// outlines through the pen offsets of wide pens, text styles and stacked
// text.  They keep the area's chart drawing context (CtArea::chartDraw):
// the no-colour and widen-thin-lines modes of hit tests and the pen
// offsets, and add the line-width picture comment while the area records a
// picture.  Nothing is drawn without a current port.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_ports.h"

// A saved pen: the 18-byte pen state and the foreground colour.
struct CtPenAndColour {
  TbxPenState pen;
  TbxPortColor foreground;
};

void CtSavePenAndColour(CtArea* area, CtPenAndColour* record);
// Restores both and sets the pen offsets from the restored pen size.
void CtRestorePenAndColour(CtArea* area, const CtPenAndColour& record);
// Pen size (h, v); offsets (1 - h) >> 1 and (1 - v) >> 1.
void CtSetPenSize(CtArea* area, int16_t h, int16_t v);
// The pen to (h, v) shifted by the pen offsets.
void CtMoveTo(CtArea* area, int16_t h, int16_t v);
void CtLineTo(CtArea* area, int16_t h, int16_t v);
// The rectangle's four sides from (left, top) round, through the offsets.
void CtOutlineRect(CtArea* area, const TbxRect& rect);
// Pen pattern, colour and size from the style; returns the pen width in
// pixels (at least 1), also into *width when it is not null.
int16_t CtSetLineStyle(CtArea* area, int16_t* width, const CtLineStyle& style);
// The fill pattern into *pattern and the colour, pen 1 x 1; false (nothing
// set) for a style of kind 0.
bool CtSetFillStyle(CtArea* area, const CtFillStyle& style, TbxPattern* pattern);
void CtFillRect(CtArea* area, const TbxRect& rect, const CtFillStyle& style);
// Outlines the rectangle with the style (nothing for kind 0).
void CtFrameRect(CtArea* area, const TbxRect& rect, const CtLineStyle& style);
// CtFrameRect with the width limited to 4 pixels.
void CtFrameRectCapped(CtArea* area, const TbxRect& rect, const CtLineStyle& style);
void CtSetTextStyle(CtArea* area, const CtTextStyle& style);
// Draws the text one character a line, each centred on centreH, the first
// baseline at top + ascent; returns the characters times lineHeight.
int32_t CtDrawStackedText(CtArea* area, int16_t top, int16_t centreH, int16_t ascent,
                          int16_t lineHeight, int32_t length, const unsigned char* text);
