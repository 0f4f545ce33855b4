// The option dialogs of a chart object: legend, 3-D view, depth, value
// labels, data tips, axis titles and grid lines.
#include "chart/module/dialogs/ct_option_dialogs.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/data/ct_chart_record.h"
#include "chart/module/dialogs/ct_dialog_previews.h"
#include "chart/module/dialogs/ct_dialog_support.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/host/ct_host_services.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_resources.h"

namespace {

constexpr int16_t kLegendTitle = 26, kViewTitle = 15, kDepthTitle = 20, kValuesTitle = 35;
constexpr int16_t kTipsTitle = 42;
constexpr int16_t kCategoryAxisName = 5, kXAxisName = 40, kValueAxisName = 6;
constexpr int16_t k3DValueAxisName = 7, kSeriesAxisName = 8;
constexpr int16_t kEventChanged = 20;
constexpr int32_t kLegendEntry = 20;
constexpr int32_t kListElements = 32000;

// ---- Legend -------------------------------------------------------------------

constexpr struct {
  int16_t h, v;
} kLegendButtons[9] = {{0, 0}, {2, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 4}, {3, 3}, {3, 2}};

int32_t LegendCount(TbxHandle table) {
  const int32_t size = CtHandleSize(table);
  if (size < 2) return 0;
  int16_t n = 0;
  CtBlockMove(CtHandleData(table), &n, 2);
  return std::clamp<int32_t>(n, 0, (size - 2) / kLegendEntry);
}

uint8_t* LegendEntry(TbxHandle table, int32_t i) {
  return static_cast<uint8_t*>(CtHandleData(table)) + 2 + kLegendEntry * i;
}

TbxHandle EntryText(TbxHandle table, int32_t i) {
  TbxHandle h{};
  CtBlockMove(LegendEntry(table, i) + 16, &h, int32_t(sizeof h));
  return h;
}

// The entry's text: its handle holds the characters alone.
void EntryTextOf(TbxHandle table, int32_t i, TbxPString out) {
  const TbxHandle h = EntryText(table, i);
  const int32_t n = std::min<int32_t>(CtHandleSize(h), 255);
  out[0] = uint8_t(std::max<int32_t>(n, 0));
  if (n > 0) CtBlockMove(CtHandleData(h), out + 1, n);
}

void SetEntryText(TbxHandle table, int32_t i, TbxConstPString text) {
  TbxHandle h = EntryText(table, i);
  if (!h) {
    h = CtNewHandle(text[0]);
    if (!h) return;
    CtBlockMove(&h, LegendEntry(table, i) + 16, int32_t(sizeof h));
  } else {
    CtSetHandleSize(h, text[0]);
  }
  if (CtHandleSize(h) == text[0]) CtBlockMove(text + 1, CtHandleData(h), text[0]);
}

// The host appends to an array only: element n is replaced by building
// the array again.
void ReplaceElement(int32_t dialog, const char* name, int32_t n, TbxConstPString text) {
  const int32_t count = CtHostArrayCount(dialog, name);
  if (n < 1 || n > count) return;
  std::vector<std::array<uint8_t, 256>> elements(static_cast<size_t>(count));
  for (int32_t i = 1; i <= count; ++i)
    CtHostGetArrayString(dialog, name, i, elements[size_t(i - 1)].data());
  std::memcpy(elements[size_t(n - 1)].data(), text, size_t(text[0]) + 1);
  CtHostNewFixedArray(dialog, name);
  for (const auto& e : elements) CtHostAppendToArray(dialog, name, kListElements, e.data());
  CtHostSetDialogLong(dialog, name, n);
}

char RadioName(int16_t button, char out[32]) {
  CtIndexedName("vrb", char('0' + button), out);
  return out[0];
}

// ---- Axis names ------------------------------------------------------------------

// The title-list item naming the axis (0 category, 1 value, 2 series).
int16_t AxisNameItem(const CtChartRec& c, int16_t axis) {
  if (axis == 0) return c.chartType == 8 ? kXAxisName : kCategoryAxisName;
  if (axis == 1) return c.isFlat ? kValueAxisName : k3DValueAxisName;
  return kSeriesAxisName;
}

void AxisName(const CtChartRec& c, int16_t axis, TbxPString out) {
  out[0] = 0;
  TbxStringListGetItem(out, kCtTitleList, AxisNameItem(c, axis));
}

CtTitleRec* TitleOf(TbxHandle chart, int16_t axis) {
  if (CtFlatTail* t = CtFlatOf(chart))
    return axis >= 0 && axis <= 1 ? &t->axisTitles[axis] : nullptr;
  if (Ct3DTail* t = Ct3DOf(chart)) return axis >= 0 && axis <= 2 ? &t->axisTitles[axis] : nullptr;
  return nullptr;
}

// The grid records of an axis: minor, then major.
CtGridRec* GridsOf(TbxHandle chart, int16_t axis) {
  if (CtFlatTail* t = CtFlatOf(chart)) {
    if (axis == 0) return t->catGrid;
    return axis == 1 ? t->valueGrid : nullptr;
  }
  if (Ct3DTail* t = Ct3DOf(chart)) return axis >= 0 && axis <= 2 ? t->grids[axis] : nullptr;
  return nullptr;
}

// Orientation: stored 0, 1, 2, 3 show items 1, 2, 4, 3.
constexpr CtValueItem kOrientation[] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}};

// The user areas "us1" of the forms.
constexpr int16_t kViewPreviewW = 396, kViewPreviewH = 140;
constexpr int16_t kDepthPreviewW = 336, kDepthPreviewH = 100;

// The sample chart of the type at the dialog's angles, in the user area
// inset by 10 pixels.
void ShowViewPreview(CtArea* area, int32_t dialog, int8_t type, int32_t rotation,
                     int32_t elevation) {
  CtShowPreview(dialog, "us1", kViewPreviewW, kViewPreviewH, [&](const TbxRect& r) {
    const TbxRect inset{int16_t(r.top + 10), int16_t(r.left + 10), int16_t(r.bottom - 10),
                        int16_t(r.right - 10)};
    TbxRectErase(r);
    TbxHandle chart = CtSampleChart(area, type, inset);
    Ct3DTail* t = Ct3DOf(chart);
    if (t == nullptr) {
      CtDisposeChartRecord(area, &chart);
      return;
    }
    t->rotation = int32_t(uint32_t(rotation) << 16);
    t->elevation = int32_t(uint32_t(elevation) << 16);
    CtSendLayout(area, chart);
    CtSetChartBounds(area, inset, chart);
    CtDrawChart(area, 0, 0, 0, chart);
    CtDisposeChartRecord(area, &chart);
  });
  CtHostRedrawObject(dialog, "us1");
}

void ShowDepthPreview(int32_t dialog, int32_t h, int32_t v) {
  const int16_t dh = int16_t(std::clamp<int32_t>(h, -100, 100));
  const int16_t dv = int16_t(std::clamp<int32_t>(v, -100, 100));
  CtShowPreview(dialog, "us1", kDepthPreviewW, kDepthPreviewH,
                [dh, dv](const TbxRect& r) { CtDrawDepthPreview(r, dh, dv); });
  CtHostRedrawObject(dialog, "us1");
}

int32_t RoundDegrees(int32_t fixed) {
  return fixed >= 0 ? (fixed + 0x8000) >> 16 : -((-fixed + 0x8000) >> 16);
}

}  // namespace

int16_t CtLegendButtonOf(int16_t horizontal, int16_t vertical) {
  for (int16_t b = 0; b < 9; ++b)
    if (kLegendButtons[b].h == horizontal && kLegendButtons[b].v == vertical) return b;
  return 0;
}

void CtLegendPositionOf(int16_t button, int16_t* horizontal, int16_t* vertical) {
  if (button < 0 || button > 8) button = 0;
  *horizontal = kLegendButtons[button].h;
  *vertical = kLegendButtons[button].v;
}

bool CtLegendDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  CtDialog d;
  const int32_t context = d.context();
  const TbxHandle table = c->legend.entries;
  const int32_t entries = LegendCount(table);
  CtHostNewFixedArray(context, "vList");
  for (int32_t i = 0; i < entries; ++i) {
    uint8_t text[256];
    EntryTextOf(table, i, text);
    CtHostAppendToArray(context, "vList", kListElements, text);
  }
  CtHostSetDialogLong(context, "vList", 0);
  const uint8_t empty[1] = {0};
  CtHostSetDialogString(context, "vTitle", empty);
  if (!d.Open("ct_Legend", kLegendTitle)) return false;
  const int32_t dialog = d.dialog();
  int16_t button = CtLegendButtonOf(c->legend.positionKind, c->legend.positionDetail);
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vOrder", c->legend.order);
  CtHostSetDialogLong(dialog, "vKey", c->legend.keyShown);
  CtHostSetDialogLong(dialog, "vDisplay", c->legend.shown);
  CtHostEnableObject(dialog, "vChange", false);
  char name[32];
  RadioName(button, name);
  CtHostSetDialogLong(dialog, name, 1);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    const int16_t b = CtHitSuffix(d.hit(), "vrb@");
    if (b >= 0 && b <= 8) {
      button = b;
      CtHostSetDialogLong(dialog, "vDisplay", 1);
    } else if (d.Hit("vDisplay")) {
      RadioName(button, name);
      CtHostSetDialogLong(dialog, name, CtHostGetDialogLong(dialog, "vDisplay") == 0);
    } else if (d.Hit("vList")) {
      const int32_t chosen = CtHostGetDialogLong(dialog, "vList");
      uint8_t text[256] = {0};
      if (chosen >= 1) CtHostGetArrayString(dialog, "vList", chosen, text);
      CtHostEnableObject(dialog, "vChange", chosen >= 1);
      CtHostSetDialogString(dialog, "vTitle", text);
    } else if (d.Hit("vChange")) {
      const int32_t chosen = CtHostGetDialogLong(dialog, "vList");
      uint8_t text[256] = {0};
      CtHostGetDialogString(dialog, "vTitle", text);
      if (chosen >= 1) ReplaceElement(dialog, "vList", chosen, text);
    }
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled()) return false;
  c = CtChartOf(chart);
  CtLegendRec& l = c->legend;
  l.shown = CtHostGetDialogLong(dialog, "vDisplay") != 0;
  l.order = CtHostGetDialogLong(dialog, "vOrder") != 0;
  l.keyShown = CtHostGetDialogLong(dialog, "vKey") != 0;
  int16_t h = 0, v = 0;
  CtLegendPositionOf(button, &h, &v);
  l.positionKind = uint8_t(h);
  l.positionDetail = uint8_t(v);
  l.derived = h != 2;
  for (int32_t i = 0; i < std::min<int32_t>(LegendCount(table), CtHostArrayCount(dialog, "vList"));
       ++i) {
    uint8_t text[256] = {0};
    CtHostGetArrayString(dialog, "vList", i + 1, text);
    SetEntryText(table, i, text);
  }
  d.End();
  CtRedrawAfterOptions(area, object, true);
  return true;
}

bool Ct3DViewDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  Ct3DTail* t = Ct3DOf(chart);
  if (t == nullptr) return false;
  int32_t rotation = RoundDegrees(t->rotation), elevation = RoundDegrees(t->elevation);
  CtDialog d;
  CtHostSetDialogLong(d.context(), "vHoriz", rotation);
  CtHostSetDialogLong(d.context(), "rulh", rotation);
  CtHostSetDialogLong(d.context(), "vVert", elevation);
  CtHostSetDialogLong(d.context(), "rulv", elevation);
  if (!d.Open("ct_3DView", kViewTitle)) return false;
  const int32_t dialog = d.dialog();
  const int8_t type = CtChartOf(chart)->chartType;
  ShowViewPreview(area, dialog, type, rotation, elevation);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    if (d.Raised(kEventChanged, "vHoriz") || d.Raised(kEventChanged, "vVert")) {
      rotation = CtHostGetDialogLong(dialog, "vHoriz");
      elevation = CtHostGetDialogLong(dialog, "vVert");
      CtHostSetDialogLong(dialog, "rulh", rotation);
      CtHostSetDialogLong(dialog, "rulv", elevation);
      ShowViewPreview(area, dialog, type, rotation, elevation);
    }
    if (d.Hit("rul@")) {
      rotation = CtHostGetDialogLong(dialog, "rulh");
      elevation = CtHostGetDialogLong(dialog, "rulv");
      CtHostSetDialogLong(dialog, "vHoriz", rotation);
      CtHostSetDialogLong(dialog, "vVert", elevation);
      ShowViewPreview(area, dialog, type, rotation, elevation);
    }
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled()) return false;
  // The fields' last values count, also when no event told of them.
  rotation = CtHostGetDialogLong(dialog, "vHoriz");
  elevation = CtHostGetDialogLong(dialog, "vVert");
  d.End();
  t = Ct3DOf(chart);
  t->rotation = int32_t(uint32_t(rotation) << 16);
  t->elevation = int32_t(uint32_t(elevation) << 16);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

bool CtDepthDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  int16_t h = 0, v = 0;
  if (CtFlatOf(chart) == nullptr || CtSendGetDepth(area, &h, &v, chart) != 0) return false;
  CtDialog d;
  CtHostSetDialogLong(d.context(), "vHoriz", h);
  CtHostSetDialogLong(d.context(), "vVert", v);
  if (!d.Open("ct_Depth", kDepthTitle)) return false;
  const int32_t dialog = d.dialog();
  ShowDepthPreview(dialog, h, v);
  while (d.Step()) {
    if (d.Raised(kEventChanged, "vHoriz") || d.Raised(kEventChanged, "vVert"))
      ShowDepthPreview(dialog, CtHostGetDialogLong(dialog, "vHoriz"),
                       CtHostGetDialogLong(dialog, "vVert"));
  }
  if (d.cancelled()) return false;
  h = int16_t(CtHostGetDialogLong(dialog, "vHoriz"));
  v = int16_t(CtHostGetDialogLong(dialog, "vVert"));
  d.End();
  CtSendSetDepth(area, h, v, chart);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

// ---- Value labels --------------------------------------------------------------

namespace {

constexpr CtValueItem kPiePositions[] = {{1, 4}, {4, 2}, {7, 3}, {0, 1}};
constexpr CtValueItem kXYPositions[] = {{1, 2}, {4, 3}, {10, 4}, {9, 5}, {8, 6}, {0, 1}};
constexpr CtValueItem kPositions[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 7}};
constexpr CtValueItem kXYContents[] = {{0, 1}, {2, 2}};
constexpr CtValueItem kContents[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};

bool IsXY(int8_t type) { return type == 8 || type == 80; }

}  // namespace

int16_t CtValuePositionItem(int8_t type, int16_t stored) {
  if (type == 6) return CtItemOfValue(kPiePositions, 4, stored, 1);
  if (IsXY(type)) return CtItemOfValue(kXYPositions, 6, stored, 1);
  return CtItemOfValue(kPositions, 7, stored, 0);
}

int16_t CtValuePositionOfItem(int8_t type, int16_t item) {
  if (type == 6) return CtValueOfItem(kPiePositions, 4, item, 0);
  if (IsXY(type)) return CtValueOfItem(kXYPositions, 6, item, 0);
  return CtValueOfItem(kPositions, 7, item, 0);
}

bool CtValuesDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  int16_t pos = 0, content = 0, orient = 0;
  uint8_t format[256] = {0};
  if (c == nullptr || CtSendGetValueLabels(area, &pos, &content, &orient, format, chart) != 0)
    return false;
  const int8_t type = c->chartType;
  CtDialog d;
  if (!d.Open("ct_Values", kValuesTitle)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  const int16_t positionMenu = type == 6 ? 14553 : IsXY(type) ? 14563 : 14552;
  CtSetPopUp(dialog, "vPosition", positionMenu, CtValuePositionItem(type, pos));
  CtSetPopUp(dialog, "vDisplay", IsXY(type) ? 14564 : 14551,
             IsXY(type) ? CtItemOfValue(kXYContents, 2, content, 1)
                        : CtItemOfValue(kContents, 5, content, 1));
  CtSetPopUp(dialog, "vOrient", 14549, CtItemOfValue(kOrientation, 4, orient, 1));
  CtFillFormatPopUp(dialog, "vFormat", "vName", format);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    if (d.Hit("vFormat")) CtFormatPopUpChosen(dialog, "vFormat", "vName");
  }
  if (d.cancelled()) return false;
  pos = CtValuePositionOfItem(type, int16_t(CtHostGetDialogLong(dialog, "vPosition")));
  const int16_t contentItem = int16_t(CtHostGetDialogLong(dialog, "vDisplay"));
  content = IsXY(type) ? CtValueOfItem(kXYContents, 2, contentItem, 0)
                       : CtValueOfItem(kContents, 5, contentItem, 0);
  orient = CtValueOfItem(kOrientation, 4, int16_t(CtHostGetDialogLong(dialog, "vOrient")), 0);
  CtHostGetDialogString(dialog, "vName", format);
  d.End();
  CtSendSetValueLabels(area, pos, content, orient, format, chart);
  // The message keeps the format when given none; the dialog's empty
  // format means none.
  if (CtFlatTail* t = CtFlatOf(chart)) CtParseFormat(area, format, &t->valueLabelFormat);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

// ---- Data tips -----------------------------------------------------------------

bool CtTipsDialog(CtArea* area, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  CtChartRec* c = CtChartOf(chart);
  if (c == nullptr) return false;
  const bool xy = IsXY(c->chartType) || c->chartType == 7;
  const bool plainValue = xy || !c->isFlat;
  CtDialog d;
  const int32_t context = d.context();
  CtSetPopUp(context, "vDisplay", plainValue ? 14567 : 14566,
             plainValue ? 1 : std::clamp<int32_t>(c->tips.display, 0, 2) + 1);
  CtSetPopUp(context, "vMode", 14565, std::clamp<int32_t>(c->tips.mode, 0, 2) + 1);
  uint8_t text[256];
  CtFormatRefText(c->tips.slots[0].format, text);
  CtFillFormatPopUp(context, "vFormat", "vName", text);
  if (xy) {
    CtFormatRefText(c->tips.slots[1].format, text);
    CtFillFormatPopUp(context, "vXFormat", "vXName", text);
  }
  if (!d.Open(xy ? "ct_TipsXY" : "ct_Tips", kTipsTitle)) return false;
  const int32_t dialog = d.dialog();
  auto enableFormats = [&] {
    const bool values = CtHostGetDialogLong(dialog, "vVal") != 0;
    CtHostEnableObject(dialog, "vFormat", values);
    CtHostEnableObject(dialog, "vName", values);
    if (xy) {
      CtHostEnableObject(dialog, "vXFormat", values);
      CtHostEnableObject(dialog, "vXName", values);
    }
  };
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vInTB", c->tips.shown);
  CtHostSetDialogLong(dialog, "vCat", c->tips.content & 1);
  CtHostSetDialogLong(dialog, "vSer", (c->tips.content >> 1) & 1);
  CtHostSetDialogLong(dialog, "vVal", (c->tips.content >> 2) & 1);
  enableFormats();
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
    CtHostRetainDialog(dialog);
    if (d.Hit("vVal")) enableFormats();
    if (d.Hit("vFormat")) CtFormatPopUpChosen(dialog, "vFormat", "vName");
    if (xy && d.Hit("vXFormat")) CtFormatPopUpChosen(dialog, "vXFormat", "vXName");
    CtHostReleaseDialog(dialog);
  }
  if (d.cancelled()) return false;
  const int32_t display = CtHostGetDialogLong(dialog, "vDisplay");
  const int32_t mode = CtHostGetDialogLong(dialog, "vMode");
  const bool inToolBar = CtHostGetDialogLong(dialog, "vInTB") != 0;
  const int32_t content = (CtHostGetDialogLong(dialog, "vCat") != 0) +
                          2 * (CtHostGetDialogLong(dialog, "vSer") != 0) +
                          4 * (CtHostGetDialogLong(dialog, "vVal") != 0);
  uint8_t valueFormat[256] = {0}, xFormat[256] = {0};
  CtHostGetDialogString(dialog, "vName", valueFormat);
  if (xy) CtHostGetDialogString(dialog, "vXName", xFormat);
  d.End();
  c = CtChartOf(chart);
  c->tips.display = uint8_t(plainValue ? 0 : std::clamp<int32_t>(display, 1, 3) - 1);
  c->tips.mode = uint8_t(std::clamp<int32_t>(mode, 1, 3) - 1);
  c->tips.shown = inToolBar ? 1 : 0;
  c->tips.content = uint8_t(content);
  CtParseFormat(area, valueFormat, &c->tips.slots[0].format);
  if (xy) CtParseFormat(area, xFormat, &c->tips.slots[1].format);
  CtRedrawAfterOptions(area, object, false);
  return true;
}

// ---- Axis titles and grid lines --------------------------------------------------

bool CtTitlesDialog(CtArea* area, int16_t axis, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  CtTitleRec* title = TitleOf(chart, axis);
  if (c == nullptr || title == nullptr) return false;
  int16_t menu = 0;
  if (c->isFlat) {
    const bool vertical = CtIsHorizontal(area, chart);
    menu = (axis == 0 ? vertical : !vertical) ? 14557 : 14556;
  } else {
    menu = int16_t(axis == 0 ? 14558 : axis == 1 ? 14559 : 14560);
  }
  uint8_t name[256];
  AxisName(*c, axis, name);
  CtDialog d;
  const int32_t context = d.context();
  CtSetPopUp(context, "vPos", menu, std::clamp<int32_t>(title->block.position, 0, 2) + 1);
  CtSetPopUp(context, "vOrient", 14549,
             CtItemOfValue(kOrientation, 4, title->block.orientation, 1));
  uint8_t text[256] = {0};
  if (const auto* p = static_cast<const uint8_t*>(CtHandleData(title->text)))
    CtCopyPString(p, text, int16_t(std::min<int32_t>(255, CtHandleSize(title->text) - 1)));
  CtHostSetDialogString(context, "vName", text);
  CtHostSetDialogString(context, "vTitle", name);
  if (!d.OpenWithTitle("ct_Titles", name)) return false;
  const int32_t dialog = d.dialog();
  while (d.Step()) {
  }
  if (d.cancelled()) return false;
  const int32_t position = CtHostGetDialogLong(dialog, "vPos");
  const int16_t orient =
      CtValueOfItem(kOrientation, 4, int16_t(CtHostGetDialogLong(dialog, "vOrient")), 0);
  CtHostGetDialogString(dialog, "vName", text);
  d.End();
  title = TitleOf(chart, axis);
  title->block.position = uint8_t(std::clamp<int32_t>(position, 1, 3) - 1);
  title->block.orientation = uint8_t(orient);
  // The record keeps the text with its length in front.
  TbxHandle h = title->text;
  if (!h) h = CtNewHandle(text[0] + 1);
  else CtSetHandleSize(h, text[0] + 1);
  if (h && CtHandleSize(h) == text[0] + 1) CtBlockMove(text, CtHandleData(h), text[0] + 1);
  title->text = h;
  CtRedrawAfterOptions(area, object, false);
  return true;
}

bool CtGridLinesDialog(CtArea* area, int16_t axis, TbxHandle object) {
  const TbxHandle chart = CtChartOfObject(object);
  const CtChartRec* c = CtChartOf(chart);
  CtGridRec* grids = GridsOf(chart, axis);
  if (c == nullptr || grids == nullptr) return false;
  uint8_t name[256];
  AxisName(*c, axis, name);
  CtDialog d;
  CtHostSetDialogString(d.context(), "vTitle", name);
  if (!d.OpenWithTitle("ct_GridLines", name)) return false;
  const int32_t dialog = d.dialog();
  CtHostRetainDialog(dialog);
  CtHostSetDialogLong(dialog, "vMajor", grids[1].shown != 0);
  CtHostSetDialogLong(dialog, "vMinor", grids[0].shown != 0);
  CtHostReleaseDialog(dialog);
  while (d.Step()) {
  }
  if (d.cancelled()) return false;
  const bool major = CtHostGetDialogLong(dialog, "vMajor") != 0;
  const bool minor = CtHostGetDialogLong(dialog, "vMinor") != 0;
  d.End();
  grids = GridsOf(chart, axis);
  grids[1].shown = major;
  grids[0].shown = minor;
  CtRedrawAfterOptions(area, object, true);
  return true;
}
