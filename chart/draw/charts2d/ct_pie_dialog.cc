// The pie's options on the host form "ct_PieOptions": the start angle.
#include "chart/draw/charts2d/ct_pie.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;
constexpr int16_t kTitleItem = 32;

}  // namespace

bool CtPieOptionsDialog(TbxHandle chart, CtArea* area) {
  CtPieData* d = CtPieOf(chart);
  if (d == nullptr) return false;
  const TbxPort port = TbxPortGet();
  const int32_t context = CtHostNewDialogContext();
  int32_t saved = 0;
  CtHostEnterDialog(context, &saved);
  CtHostSetDialogReal(context, "vAngle", d->startAngle);
  CtHostLeaveDialog(context, saved);
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, kTitleItem);
  const int32_t dialog =
      CtHostOpenDialog("ct_PieOptions", title, 1, 1, kCtModalDialogKind, 0, context);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  bool cancelled = false;
  uint8_t hit[256] = {0};
  while (!CtHostDialogStep(dialog, hit, &cancelled)) {
  }
  const int32_t angle = cancelled ? 0 : CtHostGetDialogLong(dialog, "vAngle");
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled) return false;
  if ((d = CtPieOf(chart)) == nullptr) return false;
  // Stored as given: the slices' angles take any start (the arithmetic
  // keeps every angle within the circle by its remainder).
  d->startAngle = int16_t(angle);
  CtPieRelayout(area, chart);
  return true;
}
