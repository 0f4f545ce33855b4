#include "chart/module/routines/ct_part_routines.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "chart/module/data/ct_chart_dispatch.h"
#include "chart/module/data/ct_chart_proc_support.h"
#include "chart/module/data/ct_chart_rec.h"
#include "chart/module/data/ct_styles.h"
#include "chart/module/document/ct_chart_object.h"
#include "chart/module/document/ct_doc_object.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/document/ct_object_lookup.h"
#include "chart/module/document/ct_selection.h"
#include "chart/module/routines/ct_errors.h"
#include "chart/module/routines/ct_routine_args.h"
#include "chart/module/routines/ct_routine_objects.h"
#include "chart/module/support/ct_colors.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_dispatch.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kErrNothingGiven = 45, kSeriesPart = 8;
// The area's pattern tables: lines, fills.
constexpr int kLineTable = kCtLinePatterns, kFillTable = kCtFillPatterns;
// Change flags of the line and fill messages, and of the text message.
constexpr int16_t kTablePattern = 1, kSolidPattern = 2, kColor = 4, kWidth = 8;
constexpr int16_t kTextFont = 1, kTextStyle = 2, kTextSize = 4, kTextColor = 8;

struct Chart {
  TbxHandle object{}, chart{};
};

int16_t FindChart(CtArea* area, CtRoutineParams params, Chart* out) {
  if (const int16_t e = CtFindObject(area, kCtChart, CtReadLong(params[1]), &out->object)) return e;
  out->chart = CtChartOfObject(out->object);
  return CtChartOf(out->chart) == nullptr ? int16_t(kCtErrWrongKind) : int16_t(0);
}

// The document and object are changed; a chart laid out again when asked;
// the rectangles from before and after are redrawn.
void Finish(CtArea* area, const Chart& c, const TbxRect& before, bool layout) {
  CtMarkChanged(area);
  CtMarkObjectChanged(area, c.object);
  if (layout) CtRelayoutChartObject(area, c.object);
  CtUpdateSelectionBounds(area);
  CtRoutineInvalidate(before);
  CtRoutineInvalidate(CtRoutineScreenRect(area, c.object));
}

// The pattern of a pattern index and its change flag (0 for an index that
// names none).
int16_t PatternOf(CtArea* area, int table, int16_t index, CtFillStyle* out) {
  CtPatternIndexToFill(index, area->editor.patterns[table], out);
  if (index == 2 || index == 3) return kSolidPattern;
  if (index == 1 || (index >= 4 && index <= 36)) return kTablePattern;
  return 0;
}

int16_t Part(CtRoutineParams params) { return CtReadInteger(params[2]); }
int32_t Item(CtRoutineParams params) { return CtReadLong(params[3]); }

}  // namespace

int16_t CtSetPartLineAttr(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtLineStyle style{};
  int16_t flags = PatternOf(area, kLineTable, CtReadInteger(params[4]), &style.fill);
  const int32_t color = CtReadLong(params[5]);
  if (color >= 0) flags |= kColor, style.fill.color = CtPackedOfReference(color);
  const double width = CtReadReal(params[6]);
  if (width >= 0 && width <= 16) flags |= kWidth, style.width = int16_t(std::trunc(width * 1024));
  if (flags == 0) return kErrNothingGiven;
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  if (CtSendSetLineStyle(area, flags, style, Part(params), Item(params), c.chart) != 0)
    Finish(area, c, before, false);
  return 0;
}

int16_t CtSetPartFillAttr(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtFillStyle style{};
  int16_t flags = PatternOf(area, kFillTable, CtReadInteger(params[4]), &style);
  const int32_t color = CtReadLong(params[5]);
  if (color >= 0) flags |= kColor, style.color = CtPackedOfReference(color);
  if (flags == 0) return kErrNothingGiven;
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  if (CtSendSetFill(area, flags, style, Part(params), Item(params), c.chart) != 0)
    Finish(area, c, before, false);
  return 0;
}

int16_t CtSetPartTextAttr(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtUnpackedTextStyle style{};
  int16_t flags = 0;
  const int16_t font = CtReadInteger(params[4]), size = CtReadInteger(params[5]);
  const int16_t face = CtReadInteger(params[6]);
  const int32_t color = CtReadLong(params[7]);
  if (font >= 1) flags |= kTextFont, style.font = font;
  if (size >= 4) flags |= kTextSize, style.size = size;
  if (face >= 0 && face <= 31) flags |= kTextStyle, style.face = uint8_t(face);
  if (color >= 0) flags |= kTextColor, CtLongToRGB(uint32_t(color), &style.color);
  if (flags == 0) return kErrNothingGiven;
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  // Text sizes move the chart's parts: a change lays the chart out again.
  if (CtSendSetTextStyle(area, flags, style, Part(params), Item(params), c.chart) != 0)
    Finish(area, c, before, true);
  return 0;
}

int16_t CtGetPartLineAttr(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteLong(params[4], kCtUndefined);
  CtWriteLong(params[5], kCtUndefined);
  CtWriteReal(params[6], kCtUndefined);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtLineStyle s{};
  // A part without a line keeps every output undefined.
  if (CtSendGetLineStyle(area, Part(params), Item(params), &s, c.chart) != 0) return 0;
  CtWriteLong(params[4], CtPatternIndexOf(area, kLineTable, s.fill));
  CtWriteLong(params[5], CtReferenceOfPacked(s.fill.color));
  CtWriteReal(params[6], s.width / 1024.0);
  return 0;
}

int16_t CtGetPartFillAttr(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteLong(params[4], kCtUndefined);
  CtWriteLong(params[5], kCtUndefined);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtFillStyle s{};
  if (CtSendGetFill(area, Part(params), Item(params), &s, c.chart) != 0) return 0;
  CtWriteLong(params[4], CtPatternIndexOf(area, kFillTable, s));
  CtWriteLong(params[5], CtReferenceOfPacked(s.color));
  return 0;
}

int16_t CtGetPartTextAttr(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i = 4; i <= 6; ++i) CtWriteInteger(params[i], int16_t(kCtUndefined));
  CtWriteLong(params[7], kCtUndefined);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtUnpackedTextStyle s{};
  if (CtSendGetTextStyle(area, Part(params), Item(params), &s, c.chart) != 0) return 0;
  CtWriteInteger(params[4], s.font);
  CtWriteInteger(params[5], s.size);
  CtWriteInteger(params[6], s.face);
  CtWriteLong(params[7], CtReferenceOfColor48(s.color));
  return 0;
}

int16_t CtGetSelectedPart(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  CtWriteInteger(params[2], int16_t(kCtUndefined));
  CtWriteLong(params[3], kCtUndefined);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t code = 0;
  int32_t item = 0;
  if (const int16_t e = CtSendGetSelection(area, &code, &item, c.chart)) return e;
  CtWriteInteger(params[2], code);
  CtWriteLong(params[3], item);
  return 0;
}

int16_t CtGetValueLabels(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i = 2; i <= 4; ++i) CtWriteInteger(params[i], int16_t(kCtUndefined));
  uint8_t text[256];
  CtDefaultFormatText(text);
  CtWritePString(params[5], text);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  int16_t position = 0, content = 0, orientation = 0;
  if (const int16_t e =
          CtSendGetValueLabels(area, &position, &content, &orientation, text, c.chart))
    return e;
  CtWriteInteger(params[2], position);
  CtWriteInteger(params[3], content);
  CtWriteInteger(params[4], orientation);
  CtWritePString(params[5], text);
  return 0;
}

int16_t CtSetValueLabels(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  uint8_t format[256];
  CtReadPString(params[5], format);
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  if (const int16_t e =
          CtSendSetValueLabels(area, CtReadInteger(params[2]), CtReadInteger(params[3]),
                               CtReadInteger(params[4]), format, c.chart))
    return e;
  Finish(area, c, before, true);
  return 0;
}

namespace {

bool IsNumberArray(uint8_t type) {
  return type == kCtHostReals || type == kCtHostIntegers || type == kCtHostLongs;
}

// The type's option list: a 16-bit count, then that many 16-bit values.
// The count is bounded by what the block holds.
int32_t OptionCount(TbxHandle list) {
  const int32_t size = CtHandleSize(list);
  const auto* p = static_cast<const uint8_t*>(CtHandleData(list));
  if (p == nullptr || size < 2) return 0;
  int16_t n = 0;
  std::memcpy(&n, p, 2);
  return std::clamp<int32_t>(n, 0, (size - 2) / 2);
}

uint8_t* OptionAt(TbxHandle list, int32_t i) {
  return static_cast<uint8_t*>(CtHandleData(list)) + 2 + 2 * i;
}

}  // namespace

int16_t CtGetTypeOptions(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const CtHostArray a = CtReadHostArray(params[2]);
  if (!IsNumberArray(a.type) || !CtHostArrayFits(a)) return kCtErrBadArray;
  TbxHandle list{};
  if (const int16_t e = CtSendGetTypeParams(area, &list, c.chart)) return e;
  const int32_t n = OptionCount(list);
  const int32_t width = CtHostElementWidth(a);
  CtSetHandleSize(a.storage, (n + 1) * width);
  int16_t e = TbxMemoryError();
  if (e == 0) {
    auto* bytes = static_cast<uint8_t*>(CtHandleData(a.storage));
    std::memset(bytes, 0, size_t((n + 1) * width));
    for (int32_t i = 0; i < n; ++i) {
      int16_t v = 0;
      std::memcpy(&v, OptionAt(list, i), 2);
      uint8_t* element = bytes + (i + 1) * width;
      if (a.type == kCtHostReals) CtWriteReal(element, v);
      if (a.type == kCtHostIntegers) CtWriteInteger(element, v);
      if (a.type == kCtHostLongs) CtWriteLong(element, v);
    }
    CtWriteLong(static_cast<uint8_t*>(params[2]) + 2, n);
  }
  CtDisposeHandle(list);
  return e;
}

int16_t CtSetTypeOptions(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const CtHostArray a = CtReadHostArray(params[2]);
  if (!IsNumberArray(a.type) || !CtHostArrayFits(a)) return kCtErrBadArray;
  TbxHandle list{};
  if (const int16_t e = CtSendGetTypeParams(area, &list, c.chart)) return e;
  const int32_t n = std::min(OptionCount(list), a.count);
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(a.storage));
  const int32_t width = CtHostElementWidth(a);
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t* element = bytes + (i + 1) * width;
    double v = a.type == kCtHostReals      ? CtReadReal(element)
               : a.type == kCtHostIntegers ? CtReadInteger(element)
                                           : CtReadLong(element);
    // A value no option can hold leaves that option.
    if (v < -32768 || v > 32767) continue;
    const int16_t option = int16_t(v);
    std::memcpy(OptionAt(list, i), &option, 2);
  }
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  const int16_t e = CtSendSetTypeParams(area, list, c.chart);
  CtDisposeHandle(list);
  if (e != 0) return e;
  Finish(area, c, before, true);
  return 0;
}

int16_t CtGetPartPicture(CtArea* area, int32_t* result, CtRoutineParams params) {
  *result = 0;
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  // Only a series part of a picture chart has a picture.
  if (Part(params) != kSeriesPart) return kCtErrNotSupported;
  uint32_t picture = 0;
  if (const int16_t e = CtSendGetPicture(area, int16_t(Item(params) / 100), &picture, c.chart))
    return e;
  TbxHandle copy{};
  if (!CtIsHandle(TbxHandle{picture})) return 0;
  if (const int16_t e = CtDuplicateIfHandle(TbxHandle{picture}, &copy)) return e;
  if (const int16_t e = CtResizeHandleZeroed(copy, CtHandleSize(copy) + 6)) {
    CtDisposeHandle(copy);
    return e;
  }
  *result = int32_t(copy.id);
  return 0;
}

int16_t CtSetSliceOffset(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  if (const int16_t e =
          CtSendSliceOffset(CtReadInteger(params[2]), CtReadInteger(params[3]), area, c.chart))
    return e;
  Finish(area, c, before, true);
  return 0;
}

int16_t CtSetPartPicture(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  if (Part(params) != kSeriesPart) return kCtErrNotSupported;
  const TbxHandle given{uint32_t(CtReadLong(params[4]))};
  if (!CtIsHandle(given) || CtHandleSize(given) < 17) return kCtErrNoHandle;
  // The chart takes a copy without the host's 6 trailing bytes.
  TbxHandle picture{};
  if (const int16_t e = CtDuplicateIfHandle(given, &picture)) return e;
  CtSetHandleSize(picture, CtHandleSize(picture) - 6);
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  const int16_t e = CtSendSetPicture(area, int16_t(Item(params) / 100), picture.id, 0, 0, c.chart);
  if (e != 0) {
    CtDisposeHandle(picture);
    return e;
  }
  Finish(area, c, before, false);
  return 0;
}

namespace {

// Legend entries: a 16-bit count, then 20-byte entries whose text handle
// (the characters, as long as the handle) is at 16.
constexpr int32_t kLegendEntry = 20, kEntryText = 16;

// The entry's text slot; null for an entry the table does not hold.
uint8_t* LegendTextSlot(TbxHandle chart, int16_t entry) {
  const TbxHandle table = CtChartOf(chart)->legend.entries;
  auto* bytes = static_cast<uint8_t*>(CtHandleData(table));
  const int32_t size = CtHandleSize(table);
  if (bytes == nullptr || size < 2) return nullptr;
  int16_t count = 0;
  std::memcpy(&count, bytes, 2);
  if (entry < 1 || entry > count || size < 2 + kLegendEntry * entry) return nullptr;
  return bytes + 2 + kLegendEntry * (entry - 1) + kEntryText;
}

TbxHandle HandleAt(const uint8_t* slot) {
  TbxHandle h{};
  std::memcpy(&h, slot, sizeof h);
  return h;
}

}  // namespace

int16_t CtGetLegendText(CtArea* area, int32_t* result, CtRoutineParams params) {
  auto* record = reinterpret_cast<uint8_t*>(result);
  std::memset(record, 0, 6);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  const uint8_t* slot = LegendTextSlot(c.chart, CtReadInteger(params[2]));
  if (slot == nullptr || !CtIsHandle(HandleAt(slot))) return 0;
  TbxHandle copy{};
  if (const int16_t e = CtDuplicateIfHandle(HandleAt(slot), &copy)) return e;
  const int16_t length = int16_t(std::min<int32_t>(CtHandleSize(copy), 32767));
  std::memcpy(record, &length, 2);
  std::memcpy(record + 2, &copy.id, 4);
  return 0;
}

int16_t CtSetLegendText(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  if (LegendTextSlot(c.chart, CtReadInteger(params[2])) == nullptr) return 0;
  uint32_t id = 0;
  if (params[3] != nullptr) std::memcpy(&id, static_cast<const uint8_t*>(params[3]) + 2, 4);
  TbxHandle text{};
  if (CtIsHandle(TbxHandle{id})) {
    if (const int16_t e = CtDuplicateIfHandle(TbxHandle{id}, &text)) return e;
  } else {
    text = CtNewHandle(0);
    if (!text) return TbxMemoryError();
  }
  // Copying may move the chart's blocks: the slot is found again.
  uint8_t* slot = LegendTextSlot(c.chart, CtReadInteger(params[2]));
  CtDisposeHandle(HandleAt(slot));
  std::memcpy(slot, &text, sizeof text);
  const TbxRect before = CtRoutineScreenRect(area, c.object);
  CtMarkChanged(area);
  CtMarkObjectChanged(area, c.object);
  CtSendLegendChanged(area, c.chart);
  CtBoundsFromChartFrame(area, c.object);
  CtUpdateSelectionBounds(area);
  CtRoutineInvalidate(before);
  CtRoutineInvalidate(CtRoutineScreenRect(area, c.object));
  return 0;
}

namespace {

void DisposeTipBlock(CtTipBlock* block) {
  for (TbxHandle& h : block->formats) {
    CtDisposeHandle(h);
    h = {};
  }
}

// A length-prefixed text in a handle into a caller's string (cut to what
// the block holds).
void WriteHandleText(TbxHandle h, void* out) {
  const auto* bytes = static_cast<const uint8_t*>(CtHandleData(h));
  const int32_t size = CtHandleSize(h);
  if (bytes == nullptr || size < 1) return;
  uint8_t text[256];
  text[0] = uint8_t(std::min<int32_t>(bytes[0], size - 1));
  std::memcpy(text + 1, bytes + 1, text[0]);
  CtWritePString(out, text);
}

}  // namespace

int16_t CtGetTips(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  for (int i = 2; i <= 5; ++i) CtWriteInteger(params[i], int16_t(kCtUndefined));
  uint8_t text[256];
  CtDefaultFormatText(text);
  CtWritePString(params[6], text);
  static const uint8_t kEmpty[1] = {0};
  CtWritePString(params[8], kEmpty);
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtTipBlock block{};
  int16_t e =
      CtCallChartProc(area, kCtMsgTipsOut, reinterpret_cast<intptr_t>(&block), nullptr, c.chart);
  if (e == 0) {
    CtWriteInteger(params[2], block.content);
    CtWriteInteger(params[3], block.shown);
    CtWriteInteger(params[4], block.mode);
    CtWriteInteger(params[5], block.display);
    WriteHandleText(block.formats[0], params[6]);
    WriteHandleText(block.formats[1], params[7]);
    uint8_t name[16];
    CtCopyPString(block.name, name, 15);
    CtWritePString(params[8], name);
  }
  DisposeTipBlock(&block);
  return e;
}

int16_t CtSetTips(CtArea* area, int32_t* /*result*/, CtRoutineParams params) {
  Chart c;
  if (const int16_t e = FindChart(area, params, &c)) return e;
  CtTipBlock block{};
  block.content = uint8_t(CtReadInteger(params[2]));
  block.shown = uint8_t(CtReadInteger(params[3]));
  block.mode = uint8_t(CtReadInteger(params[4]));
  block.display = uint8_t(CtReadInteger(params[5]));
  uint8_t text[256];
  for (int i = 0; i < 2; ++i) {
    CtReadPString(params[6 + i], text);
    TbxHandle h{};
    CtSetHandlePString(text, &h);
    block.formats[i] = h;
  }
  CtReadPString(params[8], text);
  CtCopyPString(text, block.name, 15);
  const int16_t e =
      CtCallChartProc(area, kCtMsgTipsIn, reinterpret_cast<intptr_t>(&block), nullptr, c.chart);
  DisposeTipBlock(&block);
  if (e != 0) return e;
  // Tips are not drawn with the chart: nothing is redrawn.
  CtMarkChanged(area);
  CtMarkObjectChanged(area, c.object);
  return 0;
}
