// The arrangement commands of the chart editor: group and ungroup the
// selection, bring it to the front or send it to the back, move it one step
// within the stacking order (the object list is drawn first to last, so the
// last object is in front), and align it.  Each records its undo step.
// May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

// Fewer than two selected objects: nothing.
void CtCmdGroup(CtArea* area);
// Every selected group is replaced by its members.
void CtCmdUngroup(CtArea* area);
void CtCmdToFrontOrBack(CtArea* area, bool toFront);
void CtCmdOneStep(CtArea* area, bool forward);
// Horizontally 1 left edges, 2 centres, 3 right edges; vertically 1 top,
// 2 middle, 3 bottom; 0 leaves that direction.  Nothing moves when an
// object would leave the document.
void CtCmdAlign(CtArea* area, int16_t hMode, int16_t vMode);
