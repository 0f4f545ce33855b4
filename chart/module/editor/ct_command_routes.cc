#include "chart/module/editor/ct_command_routes.h"

#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"

namespace {

// The single selected object when it is a chart; none otherwise.
TbxHandle SingleSelectedChart(CtArea* area) {
  const TbxHandle list = area->objectList;
  TbxHandle only{};
  int32_t selected = 0;
  for (int32_t i = 0; i < CtListCount(list); ++i) {
    const CtDocObject* o = CtObjectOf(CtListAt(list, i));
    if (o != nullptr && (o->flags & kCtSelected)) {
      ++selected;
      only = CtListAt(list, i);
    }
  }
  return selected == 1 && CtObjectKindOf(only) == kCtChart ? only : TbxHandle{};
}

// The chart menu (5) and its type submenus (13, 14: items arrive as
// 1000 + position) on the single selected chart.
bool ChartMenu(CtArea* area, int16_t item) {
  const TbxHandle chart = SingleSelectedChart(area);
  const int16_t position = item > 1000 ? int16_t(item - 1000) : 0;
  if (item > 1000) item = 1;
  if (!chart) return false;  // a new chart waits for the chart creation command
  switch (item) {
    case 1: CtShowCommandError(area, CtChangeTypeCommand(area, chart, position)); return true;
    case 9: return CtChartObjectOptions(area, chart);
    case 11: CtShowCommandError(area, CtUpdateChartData(area, true, chart)); return true;
    default: return false;  // the chart's option dialogs wait for their commands
  }
}

}  // namespace

bool CtRouteMenuCommand(CtArea* area, int16_t menuIndex, int16_t item) {
  switch (menuIndex) {
    case 5:
    case 13:
    case 14: return ChartMenu(area, item);
    case 2:   // the document commands: not in the program yet
    case 15:  // the axis, grid-line and title dialogs: not in the program yet
    case 16:
    case 17:
    case 18:  // the layout commands: not in the program yet
    default: return false;
  }
}

// The attribute dialogs are not in the program yet: each answers cancelled.
bool CtRouteSizeDialog(CtArea* /*area*/, int32_t* /*value*/) { return false; }
bool CtRouteLineWidthDialog(CtArea* /*area*/, int32_t* /*value*/) { return false; }
bool CtRouteCornerRadiusDialog(CtArea* /*area*/, int32_t* /*value*/) { return false; }
bool CtRouteColorPicker(CtArea* /*area*/, int32_t* /*color*/) { return false; }
bool CtRouteAlignDialog(CtArea* /*area*/, int16_t* /*horizontal*/, int16_t* /*vertical*/) {
  return false;
}
bool CtRoutePreferences(CtArea* /*area*/) { return false; }
bool CtRouteObjectCommand(CtArea* /*area*/, int16_t /*item*/) { return false; }

void CtShowCommandError(CtArea* /*area*/, int16_t error) {
  if (error == 0 || error == 20) return;
  TbxStr255 text{};
  CtErrorText(error, text);
  if (text[0] == 0) return;
  CtHostAlert(text);
}
