// The chart procs of the program, one row per proc slot.  A null row is a
// chart type whose proc is not part of the program yet: every message to
// it answers 0 without effect, as for a type without a proc.
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/data/ct_chart_dispatch.h"

namespace {

constexpr CtChartProc kProcs[kCtProcSlotCount] = {
    nullptr,       // no proc
    nullptr,       // area
    CtColumnProc,  // column
};

}  // namespace

const CtChartProc* CtProgramChartProcs() { return kProcs; }
