// Page and paper rectangles of a print record at 72 dots per inch.
//
// A print record (120 bytes) holds the vertical resolution at 4 and the
// horizontal one at 6 (16-bit each), the page rectangle at 8 and the paper
// rectangle at 16 (TbxRect each).  A null record, one too short to hold them
// or one whose page is empty (the zeroed record of a new page set-up) is
// the default page: 72 dpi, page (0, 0, 756, 576), paper (-18, -18, 774,
// 594).  A resolution of 0 or less (a damaged record) counts as 72.
#pragma once

#include "platform/tbx_fixed.h"
#include "platform/tbx_types.h"

constexpr TbxRect kCtDefaultPage = {0, 0, 756, 576};
constexpr TbxRect kCtDefaultPaper = {-18, -18, 774, 594};

void CtPrintPageRect(TbxRect* out, TbxHandle printRecord);
void CtPrintPaperRect(TbxRect* out, TbxHandle printRecord);
// The page's width and height in points as 16.16 values.
void CtPageSizeFixed(TbxFixed* width, TbxFixed* height, TbxHandle printRecord);
