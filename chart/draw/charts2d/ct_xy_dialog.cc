// The XY chart's options on the host form "CT_XYOptions": the marker, the
// connection and the regression line.
#include "chart/draw/charts2d/ct_flat_proc.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;
constexpr int16_t kTitleItem = 41;

void SetRadio(int32_t dialog, char letter, int16_t choice) {
  const char name[5] = {letter, 'R', 'B', char('1' + choice), 0};
  CtHostSetDialogLong(dialog, name, 1);
}

}  // namespace

bool CtXYOptionsDialog(TbxHandle chart, CtArea* area) {
  CtXYData* d = CtXYOf(chart);
  if (d == nullptr) return false;
  int16_t points = d->pointStyle <= 3 ? d->pointStyle : 1;
  int16_t lines = d->lineStyle <= 3 ? d->lineStyle : 0;
  const TbxPort port = TbxPortGet();
  const int32_t context = CtHostNewDialogContext();
  int32_t saved = 0;
  CtHostEnterDialog(context, &saved);
  CtHostSetDialogReal(context, "vShowLine", d->showRegression);
  CtHostLeaveDialog(context, saved);
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, kTitleItem);
  const int32_t dialog =
      CtHostOpenDialog("CT_XYOptions", title, 1, 1, kCtModalDialogKind, 0, context);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  SetRadio(dialog, 'p', points);
  if (lines <= 2) SetRadio(dialog, 'l', lines);
  bool cancelled = false;
  uint8_t hit[256] = {0};
  while (!CtHostDialogStep(dialog, hit, &cancelled)) {
    const int16_t p = CtHitNameDigit(hit, "pRB"), l = CtHitNameDigit(hit, "lRB");
    if (p >= 1 && p <= 4) points = int16_t(p - 1);
    if (l >= 1 && l <= 3) lines = int16_t(l - 1);
    // A chart of neither markers nor connections would show nothing.
    CtHostEnableObject(dialog, "vOK", points != 0 || lines != 0);
  }
  const bool regression = !cancelled && CtHostGetDialogLong(dialog, "vShowLine") != 0;
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled || (d = CtXYOf(chart)) == nullptr) return false;
  if (points == 0 && lines == 0) points = 1;
  d->pointStyle = uint8_t(points);
  d->lineStyle = uint8_t(lines);
  d->showRegression = regression ? 1 : 0;
  if (!regression) {
    CtDisposeHandle(d->regressions);
    d->regressions = {};
  } else if (!d->regressions) {
    CtXYBuildRegressions(area, chart);
  }
  CtXYRelayout(area, chart);
  return true;
}
