// The chart editor's two rulers: tick marks of the major step and its
// subdivisions with their labels, the marks that follow the mouse, and the
// corner box whose drag sets the rulers' zero point.  May yield: no.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_types.h"

// One tick: its position along the ruler (port pixels), its length from the
// ruler's inner edge (0 for a major tick across the ruler) and, for a major
// tick, its label.
struct CtRulerTick {
  int16_t at;
  int16_t length;
  bool major;
  int32_t label;
};

// The ticks of the horizontal (or vertical) ruler over its rectangle: the
// major step and its label double while the step is under 24 pixels at the
// zoom; majors run from the rulers' zero point over the visible range and
// 18 pixels more at each end.
void CtRulerTicks(CtArea* area, bool horizontal, const TbxRect& ruler,
                  std::vector<CtRulerTick>* out);
void CtDrawHRuler(CtArea* area, const TbxRect& rect);
void CtDrawVRuler(CtArea* area, const TbxRect& rect);
// The mark of the mouse on each ruler (exclusive-or, so drawing it twice
// takes it away): within the ruler, across the drawing rectangle, or both.
void CtDrawHRulerMark(CtArea* area, bool inRuler, bool acrossContent);
void CtDrawVRulerMark(CtArea* area, bool inRuler, bool acrossContent);
// Moves the marks to the port point (when a ruler is shown).
void CtFollowRulerMarks(CtArea* area, TbxPoint point, bool inRuler, bool acrossContent);
void CtBeginOutlineDrawing(CtArea* area);
void CtEndOutlineDrawing(CtArea* area);
// The corner box: dropped on itself the zero point returns to (0, 0),
// elsewhere inside the drawing rectangle it moves to the drop point.
void CtSetRulerZero(CtArea* area, bool droppedInCorner, int16_t h, int16_t v);
// A click in the corner box drags the zero point (unless it is locked).
void CtClickRulerCorner(CtArea* area, TbxPoint point);
