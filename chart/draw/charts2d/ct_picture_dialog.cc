// The picture chart's options on the host form "ct_PictureChartOptions":
// the column chart's stacking, overlap, gap and direction, and three
// pop-ups for where the pictures lie and how they fit the bars.
#include <algorithm>

#include "chart/draw/axes/ct_value_scale.h"
#include "chart/draw/charts2d/ct_picture.h"
#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kTitleList = 14507;
constexpr int16_t kTitleItem = 31;
constexpr int16_t kFitMenu = 14550, kAlignMenu = 14554;

int16_t Percent(int32_t v) { return int16_t(std::clamp<int32_t>(v, 0, 100)); }

// A pop-up shows item setting + 1 and reads back items 1..3 as 0..2.
void SetPopUp(int32_t dialog, const char* name, int16_t menu, uint8_t setting) {
  CtHostFillFromResource(dialog, name, TbxFourCC("MENU"), menu);
  CtHostSetItemNumber(dialog, name, setting + 1);
}

uint8_t PopUp(int32_t dialog, const char* name, uint8_t old) {
  const int32_t item = CtHostGetDialogLong(dialog, name);
  return item >= 1 && item <= 3 ? uint8_t(item - 1) : old;
}

}  // namespace

bool CtPictureOptionsDialog(TbxHandle chart, CtArea* area) {
  CtPictureData* d = CtPictureOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  if (d == nullptr || c == nullptr) return false;
  const bool dates = c->valueScale == kCtScaleDates;
  const TbxPort port = TbxPortGet();
  const int32_t context = CtHostNewDialogContext();
  int32_t saved = 0;
  CtHostEnterDialog(context, &saved);
  CtHostSetDialogReal(context, "vOver", d->column.overlap);
  CtHostSetDialogReal(context, "vGap", d->column.gap);
  CtHostLeaveDialog(context, saved);
  uint8_t title[256] = {0};
  TbxStringListGetItem(title, kTitleList, kTitleItem);
  const int32_t dialog =
      CtHostOpenDialog("ct_PictureChartOptions", title, 1, 1, kCtModalDialogKind, 0, context);
  if (dialog == 0) {
    TbxPortSet(port);
    return false;
  }
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vStack", d->column.stackMode != 0);
  CtHostSetDialogLong(dialog, "vProp", d->column.stackMode == 2);
  CtHostSetDialogLong(dialog, "vHoriz", d->column.horizontal);
  CtHostEnableObject(dialog, "vStack", !dates);
  CtHostEnableObject(dialog, "vProp", !dates && d->column.stackMode != 0);
  SetPopUp(dialog, "vLiAlign", kAlignMenu, d->alignH);
  SetPopUp(dialog, "vLiHoriz", kFitMenu, d->fitH);
  SetPopUp(dialog, "vLiVert", kFitMenu, d->fitV);
  CtHostReleaseDialog(dialog);
  bool cancelled = false;
  uint8_t hit[256] = {0};
  while (!CtHostDialogStep(dialog, hit, &cancelled)) {
    if (!CtHostNameEquals(hit, "vStack")) continue;
    const bool stacked = CtHostGetDialogLong(dialog, "vStack") != 0;
    CtHostSetDialogLong(dialog, "vOver", stacked ? 100 : 0);
    if (!stacked) CtHostSetDialogLong(dialog, "vProp", 0);
    CtHostEnableObject(dialog, "vProp", stacked);
  }
  CtPictureData accepted = *d;
  if (!cancelled) {
    const bool stacked = CtHostGetDialogLong(dialog, "vStack") != 0;
    const bool proportional = CtHostGetDialogLong(dialog, "vProp") != 0;
    accepted.column.stackMode = dates ? 0 : proportional ? 2 : stacked ? 1 : 0;
    accepted.column.horizontal = CtHostGetDialogLong(dialog, "vHoriz") != 0;
    accepted.column.overlap = Percent(CtHostGetDialogLong(dialog, "vOver"));
    accepted.column.gap = Percent(CtHostGetDialogLong(dialog, "vGap"));
    accepted.alignH = PopUp(dialog, "vLiAlign", d->alignH);
    accepted.fitH = PopUp(dialog, "vLiHoriz", d->fitH);
    accepted.fitV = PopUp(dialog, "vLiVert", d->fitV);
  }
  CtHostCloseDialog(dialog);
  TbxPortSet(port);
  if (cancelled || (d = CtPictureOf(chart)) == nullptr) return false;
  *d = accepted;
  CtComputeValueRange(area, d->column.stackMode, CtChartOf(chart));
  CtColumnRelayout(area, chart);
  return true;
}
