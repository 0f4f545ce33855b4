// The lifetime of a chart record: new with its defaults, the sample chart
// of the 3-D view preview, deep copy and disposal.  Errors are memory
// errors or the chart proc's; the caller's data is left as it was on
// failure.  May yield: as the chart proc does.
#pragma once

#include <cstdint>

#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/document/ct_area.h"

// The four 16-bit creation options (createArgs).
struct CtCreateArgs {
  int16_t values[4];
};

// A new record of type (644 bytes for types 1..8, else 938) owning the
// three data handles; message 1, then 12 and 11.  When message 1 fails
// the data handles are left to the caller and the record is disposed.
int16_t CtNewChartRecord(CtArea* area, int8_t type, uint8_t boundsMode, const TbxRect& bounds,
                         const CtCreateArgs& args, TbxHandle series, TbxHandle categories,
                         TbxHandle names, TbxHandle* out);
// Three series of three integers, laid out with no minor grids or axis
// labels; none on failure.
TbxHandle CtSampleChart(CtArea* area, int8_t type, const TbxRect& bounds);
int16_t CtDuplicateChartRecord(CtArea* area, TbxHandle chart, TbxHandle* out);
void CtDisposeChartRecord(CtArea* area, TbxHandle* chart);
// Clears every handle slot of the record without disposing (a record whose
// bytes came from elsewhere holds stale handle values).
void CtDetachChartHandles(TbxHandle chart);

// The defaults of a new record's parts.
CtLegendRec CtDefaultLegend();
CtLabelBlock CtDefaultLabelBlock();
void CtDefaultTipSettings(CtTipSettings* out);
