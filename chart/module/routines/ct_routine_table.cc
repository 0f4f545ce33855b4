// The routine table: one row per routine of the program.  A number without
// a row does nothing and answers 0.
#include <algorithm>
#include <iterator>

#include "chart/module/routines/ct_area_routines.h"
#include "chart/module/routines/ct_chart_routines.h"
#include "chart/module/routines/ct_dispatch.h"

namespace {

struct Row {
  int16_t routine;
  CtRoutineEntry entry;
};

// Sorted by routine number.
constexpr Row kRows[] = {
    {9, {nullptr, &CtGetDocumentPicture}},  {10, {&CtNewArea, nullptr}},
    {11, {&CtCloseArea, nullptr}},          {17, {nullptr, &CtGetPendingEvent}},
    {27, {nullptr, &CtNewChartFromArrays}},
};

}  // namespace

CtRoutineEntry CtRoutineTable(int16_t routine) {
  const Row* row = std::lower_bound(std::begin(kRows), std::end(kRows), routine,
                                    [](const Row& r, int16_t n) { return r.routine < n; });
  if (row == std::end(kRows) || row->routine != routine) return {};
  return row->entry;
}
