// More of what the chart procs share: dragging the legend, clipping to a
// rectangle within a region, and the data-tip settings exchanged with the
// routines (messages 36 and 37).  May yield: the legend drag polls the
// mouse until the button is released.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"

// Message 25 with the legend selected: the legend's outline follows the
// mouse; true when it moved (the chart's bounds mode becomes 1, its bounds
// the dragged rectangle, the undo keeps the old position).
bool CtTrackLegendDrag(CtArea* area, TbxPoint start, TbxHandle chart);
// The clip becomes the intersection of rect and region.
void CtClipRectToRgn(CtArea* area, const TbxRect& rect, const TbxRegion& region);

// The caller's block of routines 116 and 117: the four flag bytes, the two
// format texts (handles of the caller's, length-prefixed) and the name.
struct CtTipBlock {
  uint8_t content, shown, mode, display;
  TbxHandle formats[2];
  uint8_t name[16];
};
// Message 36: the chart's settings into the block (the format texts into
// the block's handles, made when there are none).
int16_t CtCopyTipSettings(CtArea* area, CtTipBlock* block, TbxHandle chart);
// Message 37: the block's settings, validated, into the chart; both texts
// are parsed as format references.
int16_t CtCopyTipSettingsBack(CtArea* area, const CtTipBlock& block, TbxHandle chart);
// Content 1..7 (else 4), mode 1..2 (else 0), the value display kept only
// for flat charts other than XY and polar.
void CtValidateTipSettings(TbxHandle chart);
