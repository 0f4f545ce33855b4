// The main frame's remembered rectangle: WIN.INI section "Qz", key "MDI",
// four integers left, top, right, bottom separated by blanks, in the folder
// of bare INI names.  Read at start-up and tested against the work area,
// written back at the end.
#pragma once

#include <string>

#include "platform/tbx_types.h"

constexpr char kWinIniName[] = "WIN.INI";
constexpr char kFrameSection[] = "Qz";
constexpr char kFrameKey[] = "MDI";

// Reads the four numbers of text: for each, characters up to a digit or '-'
// are skipped, a '-' makes it negative and decimal digits follow (kept in 16
// bits).  Text that ends before all four gives left 10000 (so the rectangle
// fails the work-area test); absent (null) gives right 10000.
TbxRect ParseFrameRectangle(const std::string* text);
// The rectangle itself when it lies inside the work area and is not empty,
// else the whole work area.
TbxRect FrameRectangleWithin(const TbxRect& remembered, const TbxRect& workArea);
// The remembered rectangle read from WIN.INI and tested against workArea.
TbxRect RememberedFrameRectangle(const TbxRect& workArea);
// "left top right bottom" as WIN.INI keeps it.
std::string FrameRectangleText(const TbxRect& frame);
// Writes the frame's rectangle to WIN.INI (the file written beside and
// renamed; other sections and keys kept).  False when it cannot be written.
bool SaveFramePosition(const TbxRect& frame);
