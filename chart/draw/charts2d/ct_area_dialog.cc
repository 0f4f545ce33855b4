// The area chart's options on the host form "ct_AreaChartOptions":
// stacked, stacked to 100 % and horizontal.
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_area.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;
constexpr int16_t kTitleItem = 17;

}  // namespace

bool CtAreaOptionsDialog(TbxHandle chart, CtArea* area) {
  CtAreaData* d = CtAreaOfChart(chart);
  const CtChartRec* c = CtChartOf(chart);
  if (d == nullptr || c == nullptr) return false;
  const bool dates = c->valueScale == kCtScaleDates;
  const TbxPort port = TbxPortGet();
  const int32_t context = CtHostNewDialogContext();
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, kTitleItem);
  const int32_t dialog =
      CtHostOpenDialog("ct_AreaChartOptions", title, 1, 1, kCtModalDialogKind, 0, context);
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
    if (!stacked) CtHostSetDialogLong(dialog, "vProp", 0);
    CtHostEnableObject(dialog, "vProp", stacked);
  }
  bool stacked = false, proportional = false, horizontal = false;
  if (!cancelled) {
    stacked = CtHostGetDialogLong(dialog, "vStack") != 0;
    proportional = CtHostGetDialogLong(dialog, "vProp") != 0;
    horizontal = CtHostGetDialogLong(dialog, "vHoriz") != 0;
  }
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled) return false;
  d = CtAreaOfChart(chart);
  if (d == nullptr) return false;
  d->horizontal = horizontal ? 1 : 0;
  d->stackMode = proportional ? 2 : stacked ? 1 : 0;
  CtComputeValueRange(area, d->stackMode, CtChartOf(chart));
  CtAreaRelayout(area, chart);
  return true;
}
