// The chart procs of the program, one row per proc slot.  A null row is a
// chart type whose proc is not part of the program yet: every message to
// it answers 0 without effect, as for a type without a proc.
#include "chart/draw/charts2d/ct_area.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/draw/charts2d/ct_picture.h"
#include "chart/draw/charts2d/ct_pie.h"
#include "chart/draw/charts2d/ct_polar.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_dispatch.h"

namespace {

constexpr CtChartProc kProcs[kCtProcSlotCount] = {
    nullptr,           // no proc
    CtAreaProc,        // area
    CtColumnProc,      // column
    CtPictureProc,     // picture
    CtLineProc,        // line
    CtPieProc,         // pie
    CtPolarProc,       // polar
    CtXYProc,          // XY
    Ct3DColumnProc,    // 3-D column
    Ct3DLineProc,      // 3-D line
    Ct3DAreaProc,      // 3-D area
    Ct3DSurfaceProc,   // 3-D surface
    Ct3DTriangleProc,  // 3-D triangle
    Ct3DSpikeProc,     // 3-D spike
};

}  // namespace

const CtChartProc* CtProgramChartProcs() { return kProcs; }
