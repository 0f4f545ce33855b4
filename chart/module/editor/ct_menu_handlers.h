// The handlers of the menus whose commands live in the chart editor: Edit
// (3), text (4: no commands), style (6), object (7), font (8), size (9),
// text style (10), the colour menus (11, 20, 22), justification (12), the
// pattern menus (19, 21), line width (23), line ends (24) and arrange (25).
// A style handler changes the selection or, with nothing selected, the
// defaults new objects take, then marks its menu again.  May yield: yes, in
// the host's dialogs.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

void CtEditMenu(CtArea* area, int16_t item);
void CtTextMenu(CtArea* area, int16_t item);
void CtStyleMenu(CtArea* area, int16_t item);
void CtObjectMenu(CtArea* area, int16_t item);
void CtFontMenu(CtArea* area, int16_t item);
void CtSizeMenu(CtArea* area, int16_t item);
void CtTextStyleMenu(CtArea* area, int16_t item);
void CtTextColorMenu(CtArea* area, int16_t item);
void CtJustifyMenu(CtArea* area, int16_t item);
void CtFillPatternMenu(CtArea* area, int16_t item);
void CtFillColorMenu(CtArea* area, int16_t item);
void CtLinePatternMenu(CtArea* area, int16_t item);
void CtLineColorMenu(CtArea* area, int16_t item);
void CtLineWidthMenu(CtArea* area, int16_t item);
void CtLineEndsMenu(CtArea* area, int16_t item);
void CtArrangeMenu(CtArea* area, int16_t item);

// The style a pattern menu's item gives (19 fill, 21 line): 1 none, 2 solid
// of intensity 0, 3 solid of intensity 10000, k >= 4 pattern k - 3 of the
// area's table.  False for an item beyond the table.
bool CtPatternOfItem(const CtArea& area, int16_t menuIndex, int16_t item, CtFillStyle* out);
// The width a line-width item gives (units); 0 for item 6, the width dialog.
int16_t CtLineWidthOfItem(int16_t item);
