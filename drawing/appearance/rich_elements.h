// The richer standard objects every look draws and tracks the same way:
// tab controls (from a tab information block), bevel (3-D) buttons, button
// grids, and the cell rule they share with picture buttons.  The look gives
// the colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "drawing/geometry/vgeometry.h"

class VPainter;

// One tab: its text (at most 79 characters), icon reference, enabled and
// selected flags.
struct VI_TabEntry {
  std::string text;
  int32_t icon = 0;
  bool enabled = true;
  bool selected = false;
};

// What a tab control draws from, built for each draw by its form object.
struct VI_TabInfoBlock {
  std::vector<VI_TabEntry> tabs;
  int32_t selected = -1;     // 0-based; negative for none
  int32_t firstVisible = 0;  // the first visible tab - 1
  bool iconsOnly = false;
  int16_t tabHeight = 18;
  // Set by the drawing: the tabs did not fit (they scroll), or only their
  // icons would.
  bool scrollRequest = false;
  bool iconsOnlyRequest = false;
};

// The width a tab's strip takes: the text's + 10, and a tab with an icon
// the icon's + 2 more; with iconsOnly a tab with an icon takes the icon's
// + 10 alone.
int32_t TabWidth(VPainter& painter, const VI_TabEntry& tab, bool iconsOnly = false);
// Draws the tabs from firstVisible along the top of rect, the selected one
// raised and joined to the pane below, each with its icon before its text
// (the icon alone when iconsOnly); disabled tabs dimmed; two scroll arrows
// at the right end when they do not all fit.
void DrawTabControlElement(VPainter& painter, const VRect& rect, VI_TabInfoBlock& block);
// The tab under point (0-based), -1 for the left scroll arrow, -2 the right
// one, -3 for none.
int32_t TabAtPoint(VPainter& painter, const VRect& rect, const VI_TabInfoBlock& block,
                   VPoint point);

// A bevel button: a raised face with the title centred, sunken when
// pressed or on (value 1 for the toggle and radio kinds).
void DrawBevelButtonElement(VPainter& painter, const VRect& rect, const std::string& title,
                            bool down);

// The 1-based cell of a columns by rows grid over rect under point, or
// otherwise when the point is outside (the rows and columns split the
// rectangle's sides as evenly as integers allow, from the top and left).
int32_t GridCellFromPoint(const VRect& rect, int32_t columns, int32_t rows, int32_t otherwise,
                          VPoint point);
// The rectangle of 1-based cell n of the grid, false outside 1..columns*rows.
bool GridCellRect(const VRect& rect, int32_t columns, int32_t rows, int32_t n, VRect* out);
// The embossed grid with the pressed cell (1-based, 0 none) sunken.
void DrawButtonGridElement(VPainter& painter, const VRect& rect, int32_t columns, int32_t rows,
                           int32_t pressed);
