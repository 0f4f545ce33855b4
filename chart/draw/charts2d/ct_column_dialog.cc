// The column chart's options on the host form "ct_ColumnOptions": stacked,
// stacked to 100 %, horizontal bars, overlap and gap.
#include <algorithm>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;
constexpr int16_t kTitleItem = 19;

int16_t Percent(int32_t v) { return int16_t(std::clamp<int32_t>(v, 0, 100)); }

}  // namespace

bool CtColumnOptionsDialog(TbxHandle chart, CtArea* area) {
  CtColumnData* d = CtColumnOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  if (d == nullptr || c == nullptr) return false;
  const bool dates = c->valueScale == kCtScaleDates;
  const TbxPort port = TbxPortGet();
  const int32_t context = CtHostNewDialogContext();
  int32_t saved = 0;
  CtHostEnterDialog(context, &saved);
  CtHostSetDialogReal(context, "vOver", d->overlap);
  CtHostSetDialogReal(context, "vGap", d->gap);
  CtHostLeaveDialog(context, saved);
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, kTitleItem);
  const int32_t dialog =
      CtHostOpenDialog("ct_ColumnOptions", title, 1, 1, kCtModalDialogKind, 0, context);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vStack", d->stackMode != 0);
  CtHostSetDialogLong(dialog, "vProp", d->stackMode == 2);
  CtHostSetDialogLong(dialog, "vHoriz", d->horizontal);
  CtHostEnableObject(dialog, "vStack", !dates);
  CtHostEnableObject(dialog, "vProp", !dates && d->stackMode != 0);
  CtHostReleaseDialog(dialog);
  bool cancelled = false;
  uint8_t hit[256] = {0};
  while (!CtHostDialogStep(dialog, hit, &cancelled)) {
    if (!CtHostNameEquals(hit, "vStack")) continue;
    const bool stacked = CtHostGetDialogLong(dialog, "vStack") != 0;
    if (!stacked) {
      CtHostSetDialogLong(dialog, "vProp", 0);
      CtHostSetDialogLong(dialog, "vOver", 0);
    } else {
      CtHostSetDialogLong(dialog, "vOver", 100);
    }
    CtHostEnableObject(dialog, "vProp", stacked);
  }
  bool stacked = false, proportional = false, horizontal = false;
  int16_t overlap = 0, gap = 0;
  if (!cancelled) {
    stacked = CtHostGetDialogLong(dialog, "vStack") != 0;
    proportional = CtHostGetDialogLong(dialog, "vProp") != 0;
    horizontal = CtHostGetDialogLong(dialog, "vHoriz") != 0;
    overlap = Percent(CtHostGetDialogLong(dialog, "vOver"));
    gap = Percent(CtHostGetDialogLong(dialog, "vGap"));
  }
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled) return false;
  d = CtColumnOf(chart);
  if (d == nullptr) return false;
  d->stackMode = proportional ? 2 : stacked ? 1 : 0;
  if (dates) d->stackMode = 0;
  d->overlap = overlap;
  d->gap = gap;
  d->horizontal = horizontal ? 1 : 0;
  CtComputeValueRange(area, d->stackMode, CtChartOf(chart));
  CtColumnRelayout(area, chart);
  return true;
}
