#include "chart/module/document/ct_chart_object.h"

#include <algorithm>
#include <cstring>

#include "chart/module/data/ct_chart_builders.h"
#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/dialogs/ct_type_dialogs.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kErrDeclined = 20;
constexpr int16_t kErrNoAxis = 47;
constexpr int16_t kModuleStrings = 14510;

int16_t Width(const TbxRect& r) { return int16_t(r.right - r.left); }
int16_t Height(const TbxRect& r) { return int16_t(r.bottom - r.top); }

void Invalidate(const TbxRect& r) {
  if (r.bottom > r.top && r.right > r.left) TbxInvalRect(r);
}

// The object's rectangle in port pixels (the box of its turned corners
// when rotated).
TbxRect PortFrame(CtArea* area, TbxHandle object) {
  TbxRect r{};
  CtDocToPortRect(area, CtObjectBoundsOf(area, object), &r);
  return r;
}

// The host's two-button confirmation with item n of the module's texts.
bool Confirm(int16_t item) {
  uint8_t text[256] = {0};
  TbxStringListGetItem(text, kModuleStrings, item);
  return CtHostConfirm(text);
}

}  // namespace

TbxHandle CtChartOfObject(TbxHandle object) {
  return CtObjectKindOf(object) == kCtChart ? CtObjectHandleField(object, kCtChartRecord)
                                            : TbxHandle{};
}

int16_t CtNewChartObject(CtArea* area, const CtLongRect& bounds, TbxHandle chart, TbxHandle* out) {
  int16_t e = 0;
  *out = CtNewObject(area, kCtChart, &e);
  if (!*out) {
    CtDisposeChartRecord(area, &chart);
    return e;
  }
  CtObjectOf(*out)->bounds = bounds;
  CtSetObjectHandleField(*out, kCtChartRecord, chart);
  return 0;
}

int16_t CtDuplicateObjectChart(CtArea* area, TbxHandle object) {
  TbxHandle copy{};
  const int16_t e = CtDuplicateChartRecord(area, CtChartOfObject(object), &copy);
  if (e != 0) {
    // The copy must not free the source's record.
    CtSetObjectHandleField(object, kCtChartRecord, TbxHandle{});
    return e;
  }
  CtSetObjectHandleField(object, kCtChartRecord, copy);
  return 0;
}

void CtDisposeObjectChart(CtArea* area, TbxHandle object) {
  TbxHandle chart = CtChartOfObject(object);
  CtDisposeChartRecord(area, &chart);
  CtSetObjectHandleField(object, kCtChartRecord, TbxHandle{});
}

void CtBoundsFromChartFrame(CtArea* /*area*/, TbxHandle object) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  CtDocObject* o = CtObjectOf(object);
  if (c == nullptr || o == nullptr) return;
  o->bounds.right = o->bounds.left + CtPixelsToUnits(Width(c->frame));
  o->bounds.bottom = o->bounds.top - CtPixelsToUnits(Height(c->frame));
}

void CtRelayoutChartObject(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  if (!chart) return;
  CtSendLayout(area, chart);
  CtObjectOf(object)->flags |= kCtChanged;
  CtBoundsFromChartFrame(area, object);
}

bool CtSetChartObjectBounds(CtArea* area, bool refit, const CtLongRect& bounds, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return true;
  o->bounds = bounds;
  if (!chart) return true;
  TbxRect port{};
  CtDocToPortRect(area, bounds, &port);
  CtSetChartBounds(area, port, chart);
  if (!refit) {
    // Later layouts keep the plot size of this fit.
    CtChartOf(chart)->boundsMode = 1;
    CtSetChartBounds(area, TbxRect{0, 0, 0, 0}, chart);
  }
  CtBoundsFromChartFrame(area, object);
  return true;
}

void CtScaleChartObject(CtArea* area, int32_t oh, int32_t ov, TbxFixed h, TbxFixed v,
                        TbxHandle object) {
  const CtDocObject* o = CtObjectOf(object);
  if (o == nullptr) return;
  CtSetChartObjectBounds(area, false, CtScaleLongRect(o->bounds, oh, ov, h, v), object);
}

void CtDrawChartObject(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  if (area->editor.drawMode < 0) {
    CtFrameDocRect(area, CtObjectOf(object)->bounds);
    return;
  }
  const TbxRect port = PortFrame(area, object);
  CtDrawChart(area, area->editor.recordingPicture, int16_t(port.left - c->frame.left),
              int16_t(port.top - c->frame.top), chart);
}

void CtDrawChartObjectSelection(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return;
  const TbxRect port = PortFrame(area, object);
  if (c->selKind == 0) {
    CtDrawRectHandles(area, port);
    return;
  }
  CtSendDrawSelection(area, int16_t(port.left - c->frame.left), int16_t(port.top - c->frame.top),
                      chart);
}

// ---- Palette flags ---------------------------------------------------------------

int16_t CtPaletteToLineFlags(uint32_t p) {
  int16_t f = 0;
  if (p & 0x2000) f |= 1;
  else if (p & 0x8000000) f |= 2;
  if (p & 0x4000) f |= 4;
  if (p & 0x8000) f |= 8;
  return f;
}

int16_t CtPaletteToFillFlags(uint32_t p) {
  int16_t f = 0;
  if (p & 0x800) f |= 1;
  else if (p & 0x4000000) f |= 2;
  if (p & 0x1000) f |= 4;
  return f;
}

uint32_t CtLineFlagsToPalette(int32_t f) {
  uint32_t p = 0;
  if (f & 1) p |= 0x2000;
  else if (f & 2) p |= 0x8000000;
  if (f & 4) p |= 0x4000;
  if (f & 8) p |= 0x8000;
  return p;
}

uint32_t CtFillFlagsToPalette(int32_t f) {
  uint32_t p = 0;
  if (f & 1) p |= 0x800;
  else if (f & 2) p |= 0x4000000;
  if (f & 4) p |= 0x1000;
  return p;
}

uint32_t CtApplyLineStyleToChart(CtArea* area, uint32_t flags, const CtLineStyle& style,
                                 TbxHandle chart) {
  return CtLineFlagsToPalette(
      CtSendSetLineStyleSel(area, CtPaletteToLineFlags(flags), style, chart));
}

uint32_t CtApplyFillToChart(CtArea* area, uint32_t flags, const CtFillStyle& style,
                            TbxHandle chart) {
  return CtFillFlagsToPalette(CtSendSetFillSel(area, CtPaletteToFillFlags(flags), style, chart));
}

bool CtRefitChartsInList(CtArea* area, uint8_t mode, const CtLongRect& bounds, TbxHandle list) {
  bool any = false;
  for (int32_t i = CtListCount(list) - 1; i >= 0; --i) {
    const TbxHandle o = CtListAt(list, i);
    const uint8_t kind = CtObjectKindOf(o);
    if (kind == kCtChart) {
      const CtChartRec* c = CtChartOf(CtChartOfObject(o));
      if (c == nullptr || c->boundsMode != mode) continue;
      CtSetChartObjectBounds(area, true, bounds, o);
      CtObjectOf(o)->flags |= kCtChanged;
      any = true;
    } else if (kind == kCtGroup) {
      if (!CtRefitChartsInList(area, mode, bounds, CtObjectHandleField(o, kCtGroupMembers)))
        continue;
      CtUpdateBounds(area, o);
      CtObjectOf(o)->flags |= kCtChanged;
      any = true;
    }
  }
  return any;
}

// ---- Chart object commands ----------------------------------------------------------

int16_t CtNewChartObjectFromRecord(CtArea* area, TbxHandle chart, TbxHandle* out) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  CtLongRect bounds{};
  CtPortToDocRect(area, c->frame, &bounds);
  return CtNewChartObject(area, bounds, chart, out);
}

int16_t CtPlaceChartObject(CtArea* area, int16_t /*option*/, TbxHandle object) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  CtDocObject* o = CtObjectOf(object);
  if (c == nullptr || o == nullptr) return -50;
  const bool emptyFrame = c->frame.bottom <= c->frame.top || c->frame.right <= c->frame.left;
  if (!emptyFrame) {
    // The chart goes into the bounds it was fitted to (port pixels: where
    // the view is, wherever it has scrolled to).  Its frame lies around a
    // plot whose corner is the chart's own origin, so labels left of or
    // above the plot give it a corner up and left of that origin; only a
    // chart without bounds goes where its frame says.
    const bool emptyBounds = c->bounds.bottom <= c->bounds.top || c->bounds.right <= c->bounds.left;
    const TbxRect& place = emptyBounds ? c->frame : c->bounds;
    CtLongPoint at{};
    CtPortToDocPoint(area, TbxPoint{place.top, place.left}, &at);
    CtMoveObject(area, at.h - o->bounds.left, at.v - o->bounds.top, object);
  }
  if (const int16_t e = CtAddObject(area, object); e != 0) return e;
  CtMarkChanged(area);
  Invalidate(PortFrame(area, object));
  return 0;
}

bool CtChartObjectOptions(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const TbxRect before = PortFrame(area, object);
  if (!CtSendOptionsDialog(area, 0, chart)) return false;
  CtMarkChanged(area);
  CtCommitPendingUndo(area);
  CtMarkObjectChanged(area, object);
  CtBoundsFromChartFrame(area, object);
  CtUpdateSelectionBounds(area);
  Invalidate(before);
  Invalidate(PortFrame(area, object));
  return true;
}

void CtPrepareDefaultFills(CtArea* area) {
  const TbxHandle palette = gCtGlobals != nullptr ? gCtGlobals->palette : TbxHandle{};
  const auto* p = static_cast<const uint8_t*>(CtHandleData(palette));
  // A 'pltt' (big-endian): a 16-byte header whose first word is the count,
  // then 16-byte entries starting with the RGB colour.
  auto word = [p](int32_t at) { return uint16_t(p[at] << 8 | p[at + 1]); };
  const int32_t count = p != nullptr && CtHandleSize(palette) >= 16 ? word(0) : 0;
  if (TbxPortDepth(TbxPortGet()) > 8 && count > 1 && CtHandleSize(palette) >= 16 + 16 * count) {
    uint32_t colors[256];
    const int32_t n = std::min<int32_t>(count, 256);
    for (int32_t i = 0; i < n; ++i) {
      const int32_t at = 16 + 16 * i;
      colors[i] = uint32_t(word(at) >> 8) << 24 | uint32_t(word(at + 2) >> 8) << 16 |
                  uint32_t(word(at + 4) >> 8) << 8;
    }
    CtBuildDefaultFills(area, n, nullptr, colors);
    return;
  }
  CtBuildDefaultFills(area, kCtPatternCount, area->editor.patterns[0], nullptr);
}

int16_t CtChangeObjectChartType(CtArea* area, int8_t type, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return -50;
  if (c->chartType == type) return 0;
  const TbxRect before = PortFrame(area, object);
  CtPrepareDefaultFills(area);
  if (const int16_t e = CtChangeChartType(area, type, chart); e != 0) return e;
  CtMarkChanged(area);
  CtCommitPendingUndo(area);
  CtMarkObjectChanged(area, object);
  CtRelayoutChartObject(area, object);
  CtUpdateSelectionBounds(area);
  Invalidate(before);
  Invalidate(PortFrame(area, object));
  return 0;
}

int16_t CtChangeTypeCommand(CtArea* area, TbxHandle object, int16_t position) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  if (c == nullptr) return -50;
  const bool flat = c->isFlat != 0;
  const int8_t current = c->chartType;
  // Without a position the chart type dialog chooses within the family.
  int8_t type = 0;
  if (position != 0)
    type = flat ? CtFlatTypeOfItem(area, position) : Ct3DTypeOfItem(area, position);
  else if (!CtChartTypeDialog(current, flat, &type)) return 0;
  if (type == 0 || type == current) return 0;
  if (flat && area->settings.chartOptionA && !Confirm(8)) return 0;
  return CtChangeObjectChartType(area, type, object);
}

// ---- Reloading data ---------------------------------------------------------------------

int16_t CtCopySeriesSources(TbxHandle newList, TbxHandle oldList) {
  const int32_t n = std::min(CtSeriesCount(newList), CtSeriesCount(oldList));
  for (int32_t i = 0; i < n; ++i) {
    const CtSeriesEntry from = CtSeriesAt(oldList, i);
    CtSeriesEntry to{from.source, {}, {}};
    if (from.data) {
      to.data = from.data;
      if (const int16_t e = CtHandToHand(&to.data); e != 0) return e;
    }
    CtSeriesPut(newList, i, to);
  }
  return 0;
}

namespace {

// Hands new data to the chart, then the object's bounds and the screen
// follow; on failure the chart keeps its old data and nothing is kept.
int16_t GiveData(CtArea* area, TbxHandle object, TbxHandle* series, TbxHandle* categories,
                 TbxHandle* names) {
  const TbxHandle chart = CtChartOfObject(object);
  const TbxRect before = PortFrame(area, object);
  CtPrepareDefaultFills(area);
  const int16_t e = CtSendSetData(area, *series, *categories, *names, chart);
  if (e != 0) {
    CtDisposeArray(area, categories);
    CtDisposeArray(area, names);
    CtDisposeArrayList(area, series);
    return e;
  }
  CtMarkChanged(area);
  CtObjectOf(object)->flags |= kCtChanged;
  CtBoundsFromChartFrame(area, object);
  Invalidate(before);
  Invalidate(PortFrame(area, object));
  CtUpdateSelectionBounds(area);
  return 0;
}

}  // namespace

int16_t CtReloadFieldData(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr || c->srcTable <= 0) return 0;
  const int16_t table = c->srcTable, categoryField = c->srcField1;
  const bool merge = c->srcMergeCategories != 0;
  TbxHandle series{}, categories{}, names{};
  int16_t e = CtNewSeriesList(CtSeriesCount(c->seriesValues), &series);
  if (e == 0) e = CtCopySeriesSources(series, CtChartOf(chart)->seriesValues);
  if (e != 0) {
    CtDisposeArrayList(area, &series);
    return e;
  }
  // Formula and expression series are evaluated only for a document made
  // in this session; otherwise they keep the values the chart holds.
  const TbxHandle keep = area->editor.valuesAllowed ? TbxHandle{} : CtChartOf(chart)->seriesValues;
  e = CtSeriesFromTableFields(area, table, categoryField, series, keep, &categories, &names);
  if (e == 0) {
    if (merge) e = CtGroupDuplicateCategories(area, categories, series);
    else if (CtArrayCount(categories) > kCtMaxMergeCount) e = kCtErrTooManyCategories;
  }
  if (e != 0) {
    CtDisposeArray(area, &categories);
    CtDisposeArray(area, &names);
    CtDisposeArrayList(area, &series);
    return e;
  }
  return GiveData(area, object, &series, &categories, &names);
}

int16_t CtReloadThreeFieldData(CtArea* area, TbxHandle object) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  if (c == nullptr || c->srcTable <= 0) return 0;
  TbxHandle arrays[3]{};
  int16_t e =
      CtThreeFieldsOfTable(area, c->srcTable, c->srcField1, c->srcField2, c->srcField3, arrays);
  TbxHandle series{};
  // Equal keys are merged whatever the chart's own flags.
  if (e == 0) e = CtCrossTabulate(area, true, true, arrays[0], arrays[1], arrays[2], &series);
  CtDisposeArray(area, &arrays[2]);
  if (e != 0) {
    CtDisposeArray(area, &arrays[0]);
    CtDisposeArray(area, &arrays[1]);
    return e;
  }
  return GiveData(area, object, &series, &arrays[0], &arrays[1]);
}

int16_t CtUpdateChartData(CtArea* area, bool ask, TbxHandle object) {
  if (ask && !Confirm(7)) return kErrDeclined;
  CtMarkChanged(area);
  CtCommitPendingUndo(area);
  CtMarkObjectChanged(area, object);
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  if (c == nullptr) return 0;
  return c->srcThreeFields ? CtReloadThreeFieldData(area, object) : CtReloadFieldData(area, object);
}

// ---- Type numbers and axes ----------------------------------------------------------------

int8_t CtFlatTypeOfItem(CtArea* /*area*/, int16_t position) {
  static constexpr int8_t kTypes[] = {1, 2, 4, 6, 3, 7, 8};
  return position >= 1 && position <= 7 ? kTypes[position - 1] : 0;
}

int8_t Ct3DTypeOfItem(CtArea* /*area*/, int16_t position) {
  return position >= 1 && position <= 6 ? int8_t(99 + position) : 0;
}

int16_t CtTypeListItemOfChartType(CtArea* /*area*/, int16_t type) {
  if (type >= 1 && type <= 8) return type;
  if (type >= 100 && type <= 105) return int16_t(type - 91);
  return 0;
}

int16_t CtChartTypeOfTypeListItem(CtArea* /*area*/, int16_t item) {
  if (item >= 1 && item <= 8) return item;
  if (item >= 9 && item <= 14) return int16_t(item + 91);
  return 0;
}

int16_t CtAxisOfMenuItem(int16_t item, TbxHandle object) {
  const CtChartRec* c = CtChartOf(CtChartOfObject(object));
  if (c == nullptr) return -1;
  if (item == 1) return 0;
  if (c->isFlat) return item == 2 ? 1 : -1;
  return item == 2 ? 2 : item == 3 ? 1 : -1;
}

int16_t CtAxisIndexOfCode(TbxHandle chart, int16_t* code, CtArea* /*area*/) {
  const CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return kErrNoAxis;
  if (c->isFlat) {
    if (*code == 0) return 0;
    if (*code == 2) return *code = 1, 0;
    return kErrNoAxis;
  }
  if (*code == 0) return 0;
  if (*code == 1) return *code = 2, 0;
  if (*code == 2) return *code = 1, 0;
  return kErrNoAxis;
}
