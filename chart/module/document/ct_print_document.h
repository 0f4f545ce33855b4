// Printing a chart document on the pages of its print record: the
// document bounds cut into pages across and down (a page shares one pixel
// with the page before it), the record's page range and copies, pages
// holding no object skipped, and a print merge printing the document once
// per record of a host table with its host data refreshed for each.
// May yield: as the host services do.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/routines/ct_dispatch.h"
#include "platform/tbx_types.h"

// The document's rectangle of page n (from 1) and its port offset and
// extent (0 where the document spans the page), in the page order the
// area keeps (across first when chartOptionB is set).
struct CtPageGeometry {
  CtLongRect rect;
  int16_t offsetH, offsetV;
  int16_t extentH, extentV;
};
void CtPageRect(CtArea* area, int32_t n, CtPageGeometry* out);
// Pages across and down.
void CtPageCounts(CtArea* area, int32_t* across, int32_t* down);

// Prints the list's objects; table 0 prints once, a table once per record
// of its current selection.  0, 20 when the user cancelled, a print error.
int16_t CtPrintDocument(CtArea* area, bool progress, int16_t table, TbxHandle list);

// Routines 56 (print) and 57 (print merge): parameters 1 progress and 2
// job dialog, or 1 table, 2 progress and 3 job dialog.
int16_t CtPrintAreaRoutine(CtArea* area, int32_t* result, CtRoutineParams params);
int16_t CtPrintMergeRoutine(CtArea* area, int32_t* result, CtRoutineParams params);
