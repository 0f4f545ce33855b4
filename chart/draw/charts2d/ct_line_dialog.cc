// The line chart's options on the host form "ct_LineChartOptions": stacked,
// horizontal, and markers only, lines, or lines with markers.
#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;
constexpr int16_t kTitleItem = 27;

}  // namespace

bool CtLineOptionsDialog(TbxHandle chart, CtArea* area) {
  CtLineData* d = CtLineOf(chart);
  CtChartRec* c = CtChartOf(chart);
  if (d == nullptr || c == nullptr) return false;
  const TbxPort port = TbxPortGet();
  const int32_t context = CtHostNewDialogContext();
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, kTitleItem);
  const int32_t dialog =
      CtHostOpenDialog("ct_LineChartOptions", title, 1, 1, kCtModalDialogKind, 0, context);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vStack", d->stacked != 0);
  CtHostSetDialogLong(dialog, "vHoriz", d->horizontal);
  CtHostEnableObject(dialog, "vStack", c->valueScale != kCtScaleDates);
  // 1 markers only (type 5), 2 lines, 3 lines with markers.
  int16_t choice = c->chartType == 5 ? 1 : d->markers ? 3 : 2;
  char button[5] = {'v', 'R', 'b', char('0' + choice), 0};
  CtHostSetDialogLong(dialog, button, 1);
  CtHostReleaseDialog(dialog);
  bool cancelled = false;
  uint8_t hit[256] = {0};
  while (!CtHostDialogStep(dialog, hit, &cancelled)) {
    const int16_t digit = CtHitNameDigit(hit, "vRb");
    if (digit >= 1 && digit <= 3) choice = digit;
  }
  bool stacked = false, horizontal = false;
  if (!cancelled) {
    stacked = CtHostGetDialogLong(dialog, "vStack") != 0;
    horizontal = CtHostGetDialogLong(dialog, "vHoriz") != 0;
  }
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled) return false;
  d = CtLineOf(chart);
  c = CtChartOf(chart);
  if (d == nullptr || c == nullptr) return false;
  d->horizontal = horizontal ? 1 : 0;
  d->stacked = stacked ? 1 : 0;
  c->chartType = choice == 1 ? 5 : 4;
  d->markers = choice != 2 ? 1 : 0;
  CtComputeValueRange(area, d->stacked, c);
  CtLineRelayout(area, chart);
  return true;
}
