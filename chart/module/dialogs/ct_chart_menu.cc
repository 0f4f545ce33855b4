#include "chart/module/dialogs/ct_chart_menu.h"

#include "chart/draw/charts2d/ct_area.h"
#include "chart/draw/charts2d/ct_column.h"
#include "chart/draw/charts2d/ct_line.h"
#include "chart/draw/charts2d/ct_xy.h"
#include "chart/draw/charts3d/ct_3d.h"
#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/dialogs/ct_option_dialogs.h"
#include "chart/module/dialogs/ct_type_dialogs.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_ports.h"

namespace {

constexpr int16_t kErrCancelled = 20;
constexpr int16_t kErrTooManyCategories = 28;
constexpr int32_t kMaxCategories = 32767;
constexpr int16_t kArrayOfDates = 4;
constexpr int16_t kPlacement = 2;

TbxHandle SingleChart(CtArea* area) {
  const TbxHandle object = CtSingleSelectedObject(area);
  return CtChartOfObject(object) ? object : TbxHandle{};
}

bool IsFlat(TbxHandle object) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  return c != nullptr && c->isFlat != 0;
}

int8_t TypeOf(TbxHandle object) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  return c != nullptr ? c->chartType : 0;
}

void Report(int16_t e) {
  if (e == 0 || e == kErrCancelled) return;
  uint8_t text[256] = {0};
  CtErrorText(e, text);
  if (text[0] != 0) CtHostAlert(text);
}

void InvalidateVisible(CtArea* area) {
  const TbxRect& r = area->contentRect;
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}

// ---- The data of a new chart ---------------------------------------------------

struct GraphData {
  TbxHandle series, categories, names;
};

void Release(CtArea* area, GraphData* d) {
  CtDisposeArrayList(area, &d->series);
  CtDisposeArray(area, &d->categories);
  CtDisposeArray(area, &d->names);
}

// The series list naming each value field, or the expression typed in
// its place (a copy of its text, which the list owns).
int16_t SourceList(const CtGraphResult& r, TbxHandle* out) {
  if (const int16_t e = CtNewSeriesList(r.valueFieldCount, out)) return e;
  for (int16_t i = 0; i < r.valueFieldCount; ++i) {
    TbxHandle text{};
    if (const int16_t e = CtDuplicateIfHandle(r.formulas[i], &text)) return e;
    CtSeriesPut(*out, i, CtSeriesEntry{r.valueFields[i], text, {}});
  }
  return 0;
}

// Flat charts: one series per value field (or per clipboard column), the
// categories grouped when asked, else limited to 32767.
int16_t FlatData(CtArea* area, const CtGraphResult& r, GraphData* d) {
  int16_t e = 0;
  if (r.fromClipboard) {
    e = CtImportTextAsChartData(area, r.text, &d->series, &d->categories, &d->names);
  } else {
    // Pairs of an XY chart have no category field: the first X field
    // labels the records.
    const int16_t categoryField = r.page == 5 ? r.valueFields[0] : r.categoryField;
    e = SourceList(r, &d->series);
    if (e == 0)
      e = CtSeriesFromTableFields(area, r.table, categoryField, d->series, {}, &d->categories,
                                  &d->names);
  }
  if (e == 0) {
    if (r.groupCategories) e = CtGroupDuplicateCategories(area, d->categories, d->series);
    else if (CtArrayCount(d->categories) > kMaxCategories) e = kErrTooManyCategories;
  }
  return e;
}

// 3-D charts: categories, series and values cross-tabulated; dates are
// never merged.
int16_t ThreeDData(CtArea* area, CtGraphResult* r, GraphData* d) {
  TbxHandle arrays[3]{};
  int16_t e = r->fromClipboard ? CtImportThreeTextColumns(area, r->text, r->categoryField,
                                                          r->seriesField, r->valueField, arrays)
                               : CtThreeFieldsOfTable(area, r->table, r->categoryField,
                                                      r->seriesField, r->valueField, arrays);
  if (e == 0 && CtArrayType(arrays[2]) == kArrayOfDates)
    r->groupCategories = r->groupSeries = false;
  if (e == 0)
    e = CtCrossTabulate(area, r->groupCategories, r->groupSeries, arrays[0], arrays[1], arrays[2],
                        &d->series);
  CtDisposeArray(area, &arrays[2]);
  d->categories = arrays[0];
  d->names = arrays[1];
  return e;
}

int16_t MakeChart(CtArea* area, const CtGraphResult& r, GraphData* d, TbxHandle* object) {
  const bool flat = r.type < 100;
  CtCreateArgs args{};
  if (!r.fromClipboard) {
    args.values[0] = r.table;
    args.values[1] = r.page == 5 ? r.valueFields[0] : r.categoryField;
    args.values[2] = flat ? 0 : r.seriesField;
    args.values[3] = flat ? 0 : r.valueField;
  }
  const uint8_t mergeCategories = r.groupCategories ? 1 : 0;
  const uint8_t mergeSeries = !flat && r.groupSeries ? 1 : 0;
  TbxHandle chart{};
  CtPrepareDefaultFills(area);
  int16_t e = CtNewChartFromData(area, r.type, kPlacement, mergeCategories, mergeSeries, args,
                                 d->series, d->categories, d->names, &chart);
  if (e != 0) return e;
  *d = {};  // the record holds them now
  e = CtNewChartObjectFromRecord(area, chart, object);
  if (e != 0) return e;  // the record went with the object that failed
  e = CtPlaceChartObject(area, kPlacement, *object);
  if (e != 0) CtDisposeObject(area, object);
  return e;
}

}  // namespace

TbxHandle CtSingleSelectedObject(CtArea* area) {
  const TbxHandle group = area->selectionGroup;
  if (!group) return {};
  const TbxHandle members = CtObjectHandleField(group, kCtGroupMembers);
  return CtListCount(members) == 1 ? CtListAt(members, 0) : TbxHandle{};
}

void CtChartMenu(CtArea* area, int16_t item) {
  int16_t position = 0;
  if (item > 1000) {
    position = int16_t(item - 1000);
    item = 1;
  }
  const TbxHandle object = SingleChart(area);
  if (!object) {
    if (item != 1) return;
    CtNewChartCommand(area, 0);
    InvalidateVisible(area);
    return;
  }
  switch (item) {
    case 1: Report(CtChangeTypeCommand(area, object, position)); break;
    case 5: CtLegendDialog(area, object); break;
    case 6: IsFlat(object) ? CtDepthDialog(area, object) : Ct3DViewDialog(area, object); break;
    case 7: CtValuesDialog(area, object); break;
    case 8: CtTipsDialog(area, object); break;
    case 9: CtChartObjectOptions(area, object); break;
    case 11: Report(CtUpdateChartData(area, true, object)); break;
    default: break;
  }
}

void CtAxisMenu(CtArea* area, int16_t item) {
  const TbxHandle object = SingleChart(area);
  if (!object) return;
  if (IsFlat(object)) {
    if (item == 1 && TypeOf(object) == 8) Ct2DValueAxisDialog(area, 0, object);
    else if (item == 1) Ct2DCategoryAxisDialog(area, object);
    else if (item == 2) Ct2DValueAxisDialog(area, 1, object);
    return;
  }
  if (item == 1) Ct3DCatSeriesAxisDialog(area, 0, object);
  else if (item == 2) Ct3DCatSeriesAxisDialog(area, 2, object);
  else if (item == 3) Ct3DValueAxisDialog(area, object);
}

void CtGridMenu(CtArea* area, int16_t item) {
  const TbxHandle object = SingleChart(area);
  const int16_t axis = object ? CtAxisOfMenuItem(item, object) : -1;
  if (axis >= 0) CtGridLinesDialog(area, axis, object);
}

void CtTitlesMenu(CtArea* area, int16_t item) {
  const TbxHandle object = SingleChart(area);
  const int16_t axis = object ? CtAxisOfMenuItem(item, object) : -1;
  if (axis >= 0) CtTitlesDialog(area, axis, object);
}

int16_t CtNewChartCommand(CtArea* area, int16_t table, int32_t* madeId) {
  CtGraphResult r{};
  int16_t e = CtGraphCreationDialog(area, table, &r);
  if (e != 0) return e;
  GraphData d{};
  e = r.type < 100 ? FlatData(area, r, &d) : ThreeDData(area, &r, &d);
  TbxHandle object{};
  if (e == 0) e = MakeChart(area, r, &d, &object);
  Release(area, &d);
  CtDisposeGraphResult(&r);
  if (e == 0) {
    CtApplyCreationPresets(area, r.type, r.style, object);
    if (madeId != nullptr) *madeId = CtObjectOf(object)->id;
  }
  if (table != 0) Report(e);
  return e;
}

// ---- Creation presets -------------------------------------------------------------

namespace {

// A byte of a 3-D type's block.
void Set3DByte(TbxHandle chart, int32_t blockSize, int32_t offset, uint8_t value) {
  if (uint8_t* b = Ct3DBlockOf(chart, blockSize)) b[offset] = value;
}

// Fields of the new record by style; false when nothing changed.
bool PresetFields(CtArea* area, int8_t type, int16_t style, TbxHandle chart) {
  CtFlatTail* flat = CtFlatOf(chart);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  switch (type) {
    case 1: {
      CtAreaData* a = CtAreaOfChart(chart);
      if (flat == nullptr || a == nullptr) return false;
      flat->depthH = -10;
      flat->depthV = 10;
      if (style >= 4 && style <= 6) a->horizontal = 1;
      if (style == 2 || style == 5) a->stackMode = 1;
      if (style == 3 || style == 6) a->stackMode = 2;
      return true;
    }
    case 2: {
      CtColumnData* col = CtColumnOf(chart);
      if (flat == nullptr || col == nullptr) return false;
      flat->depthH = -10;
      flat->depthV = 10;
      if (style == 2 || style == 4)
        CtSetCatCross(flat, (c->valueMin.get() + c->valueMax.get()) * 0.5);
      if (style == 3 || style == 4 || style == 7 || style == 8) col->horizontal = 1;
      if (style >= 5 && style <= 8) {
        col->stackMode = style == 5 || style == 7 ? 1 : 2;
        col->overlap = 100;
      }
      return true;
    }
    case 4: {
      CtLineData* line = CtLineOf(chart);
      if (style != 3 || line == nullptr) return false;
      line->markers = 0;
      return true;
    }
    case 8: {
      CtXYData* xy = CtXYOf(chart);
      if (style != 1 || xy == nullptr) return false;
      xy->pointStyle = 1;
      xy->lineStyle = 0;
      xy->showRegression = 0;
      return true;
    }
    case 100: return style == 2 ? (Set3DByte(chart, 8, 6, 1), true) : false;
    case 103: return style == 2 ? (Set3DByte(chart, 2, 1, 1), true) : false;
    case 104: return style == 2 ? (Set3DByte(chart, 6, 0, 1), true) : false;
    case 105:
      if (style != 2) return false;
      if (uint8_t* b = Ct3DBlockOf(chart, 2)) {
        const int16_t square = 1;
        CtBlockMove(&square, b, 2);
      }
      return true;
    default: (void)area; return false;
  }
}

}  // namespace

void CtApplyCreationPresets(CtArea* area, int8_t type, int16_t style, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  if (!chart) return;
  // Two styles are other types: markers only, and the polar chart.
  if (type == 4 && style == 2) {
    CtChangeObjectChartType(area, 5, object);
    return;
  }
  if (type == 8 && style == 2) {
    CtChangeObjectChartType(area, 7, object);
    return;
  }
  if (!PresetFields(area, type, style, chart)) return;
  CtMarkObjectChanged(area, object);
  CtRelayoutChartObject(area, object);
}
