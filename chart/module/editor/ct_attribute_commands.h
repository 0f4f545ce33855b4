// The attribute commands of the chart editor's menus and palettes: a text
// font, size, style, colour or justification, a line pattern, intensity,
// colour, width or arrow ends, a fill pattern, intensity or colour, and a
// corner radius.  Each goes to the selected objects (or the selected part
// of a selected chart), or, with nothing selected, to the area's defaults
// that new objects take.  Object changes record undo kind 8 with the old
// values (kind 15 for a chart's part).  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"

void CtCmdTextFont(CtArea* area, int16_t font);
void CtCmdTextSize(CtArea* area, int16_t size);
// With toggle the style bits are toggled instead of replaced.
void CtCmdTextStyle(CtArea* area, int16_t face, bool toggle);
void CtCmdTextColor(CtArea* area, uint32_t color);
// 0 left, 1 centre, -1 right.
void CtCmdJustification(CtArea* area, int16_t justification);
// Pattern n takes entry n - 1 of the area's line (or fill) pattern table;
// 0 keeps the pattern bytes.
void CtCmdLinePattern(CtArea* area, uint8_t kind, int16_t pattern);
void CtCmdLineIntensity(CtArea* area, int16_t intensity);
void CtCmdLineColor(CtArea* area, uint32_t color);
// Document units.
void CtCmdLineWidth(CtArea* area, int16_t width);
// Arrow ends 0..3.
void CtCmdArrows(CtArea* area, uint8_t ends);
void CtCmdFillIntensity(CtArea* area, int16_t intensity);
void CtCmdFillPattern(CtArea* area, uint8_t kind, int16_t pattern);
void CtCmdFillColor(CtArea* area, uint32_t color);
void CtCmdCornerRadius(CtArea* area, int32_t radius);
