#include "chart/draw/axes/ct_label_text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "chart/draw/axes/ct_primitives.h"
#include "chart/module/data/ct_calendar.h"
#include "chart/module/data/ct_chart_parts.h"
#include "chart/module/data/ct_typed_array.h"
#include "chart/module/document/ct_geometry.h"
#include "chart/module/host/ct_host_helpers.h"
#include "chart/module/support/ct_memory.h"
#include "chart/module/support/ct_text.h"
#include "platform/tbx_fonts.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_text_edit.h"

namespace {

const char* Chars(const unsigned char* text) { return reinterpret_cast<const char*>(text); }

int16_t Width(const unsigned char* text, int32_t length) {
  return TbxStringWidth(Chars(text), length);
}

// A centre, or the middle of [low, high] when none is given.
TbxFixed CentreOr(TbxFixed centre, int16_t low, int16_t high) {
  if (centre != kCtNoCentre) return centre;
  return (TbxFixed(low) << 16) + ((TbxFixed(high) - low) << 15);
}

int16_t Round(TbxFixed f) { return int16_t(CtFixedRound(f)); }

// A plain text-edit record on the current port (its text settings) laid
// out over dest with text, not drawn yet; 0 without a port.
TbxTextEdit WrappedRecord(const TbxRect& dest, const unsigned char* text, int32_t length) {
  TbxTextEditDrawOff notYet;
  const TbxTextEdit edit = TbxTextEditNewPlain(dest, dest);
  if (edit != 0) TbxTextEditSetText(edit, Chars(text), length);
  return edit;
}

}  // namespace

TbxHandle CtFormatStyledValue(const CtFormatRef& format, const CtTypedValue& value) {
  uint8_t text[256] = {0};
  CtFormatRefText(format, text);
  TbxHandle out{};
  if (CtFormatValue(&value, format.dateFormat, format.timeFormat, text[0] != 0 ? text : nullptr,
                    &out) != 0)
    return TbxHandle{};
  return out;
}

bool CtElementValue(TbxHandle array, int32_t index, CtTypedValue* out) {
  *out = CtTypedValue{};
  const uint8_t* e = CtElementAddress(array, index);
  if (e == nullptr) return false;
  out->type = CtArrayType(array);
  switch (out->type) {
    case kCtAlpha: std::memcpy(out->string, e, size_t(e[0]) + 1); return true;
    case kCtReal: out->real = CtLoad<double>(e, 0); return true;
    case kCtDate: std::memcpy(out->date, e, 6); return true;
    case kCtBoolean: out->boolean = e[0]; return true;
    case kCtInteger: out->integer = CtLoad<int16_t>(e, 0); return true;
    case kCtLong:
    case kCtTime: out->longValue = CtLoad<int32_t>(e, 0); return true;
    default: return false;
  }
}

void CtDrawLabelText(CtLabelTextBlock* block) {
  block->out = TbxRect{};
  if (block->value == nullptr) return;
  const TbxHandle text = CtFormatStyledValue(block->style->format, *block->value);
  const auto* chars = static_cast<const unsigned char*>(CtHandleData(text));
  const int32_t length = std::min<int32_t>(CtHandleSize(text), 255);
  if (chars != nullptr && length > 0) CtDrawLabelString(block, chars, length);
  CtDisposeHandle(text);
}

void CtDrawLabelString(CtLabelTextBlock* block, const unsigned char* text, int32_t length) {
  block->out = TbxRect{};
  if (length <= 0) return;
  const TbxRect& r = block->reference;
  const uint8_t orientation = block->style->orientation;
  int16_t width = 0, height = block->lineHeight, left = 0, top = 0;
  bool wrapped = false;
  if (orientation == kCtOrientStacked) {
    width = TbxStringWidth("M", 1);
    height = int16_t(std::min<int32_t>(length * block->lineHeight, 0x7FFF));
  } else if (orientation == kCtOrientTurned270 || orientation == kCtOrientTurned90) {
    width = block->lineHeight;
    height = int16_t(Width(text, length) + 2);
  } else {
    width = Width(text, length);
    if (orientation == kCtOrientWrapped && block->widthLimit > 0 && width > block->widthLimit) {
      int16_t widest = 0;
      CtMeasureWrappedText(int16_t(block->widthLimit - 6), &widest, block->area, &height, text,
                           length);
      width = widest;
      wrapped = true;
    }
  }
  if (block->centreH != kCtNoCentre || orientation == kCtOrientStacked ||
      orientation == kCtOrientTurned270 || orientation == kCtOrientTurned90) {
    left = Round(CentreOr(block->centreH, r.left, r.right) - (TbxFixed(width) << 15));
  } else {
    left = block->style->position == 1 ? int16_t(r.right - width) : r.left;
  }
  top = block->centreV == kCtNoCentre ? r.top : Round(block->centreV - (TbxFixed(height) << 15));
  block->out = TbxRect{top, left, int16_t(top + height), int16_t(left + width)};
  if (!block->draw) return;
  if (orientation == kCtOrientStacked) {
    const int16_t centre = Round(CentreOr(block->centreH, r.left, r.right));
    CtDrawStackedText(block->area, top, centre, block->ascent, block->lineHeight, length, text);
  } else if (orientation == kCtOrientTurned270 || orientation == kCtOrientTurned90) {
    CtDrawTurnedText(block->area, orientation == kCtOrientTurned270 ? 0 : 1,
                     (TbxFixed(left) << 16) + (TbxFixed(width) << 15),
                     (TbxFixed(top) << 16) + (TbxFixed(height) << 15), block->ascent,
                     int16_t(height - 2), block->lineHeight, length, text);
  } else if (wrapped) {
    CtDrawTextBox(block->area, text, length, block->out, 1);
  } else {
    TbxPenMoveTo(left, int16_t(top + block->ascent));
    TbxStringDraw(Chars(text), length);
  }
}

void CtMeasureWrappedText(int16_t widthLimit, int16_t* widest, CtArea* /*area*/, int16_t* height,
                          const unsigned char* text, int32_t length) {
  *height = 0;
  if (widest != nullptr) *widest = 0;
  const TbxTextEdit edit =
      WrappedRecord(TbxRect{0, 0, 30000, std::max<int16_t>(widthLimit, 1)}, text, length);
  if (edit == 0) return;
  const int32_t lines = TbxTextEditLineCount(edit);
  *height = int16_t(std::min<int32_t>(TbxTextEditGetHeight(lines, 1, edit), 0x7FFF));
  if (widest != nullptr) {
    const std::vector<int32_t> starts = TbxTextEditLineStarts(edit);
    int32_t most = 0;
    for (size_t k = 0; k + 1 < starts.size(); ++k) {
      int32_t end = std::min(starts[k + 1], length);
      if (end > starts[k] && text[end - 1] == '\r') --end;  // the break takes no room
      most = std::max<int32_t>(most, Width(text + starts[k], end - starts[k]));
    }
    *widest = int16_t(std::min<int32_t>(most + TbxStringWidth(" ", 1) / 2, 0x7FFF));
  }
  TbxTextEditDispose(edit);
}

void CtDrawTextBox(CtArea* /*area*/, const unsigned char* text, int32_t length, const TbxRect& rect,
                   int16_t alignment) {
  const TbxTextEdit edit = WrappedRecord(rect, text, length);
  if (edit == 0) return;
  TbxTextEditSetAlign(alignment, edit);
  {
    // Over the chart's own background: nothing is erased first.
    TbxTextEditEraseOff overBackground;
    TbxTextEditUpdate(rect, edit);
  }
  TbxTextEditDispose(edit);
}

void CtAppendPercentLabel(CtArea* /*area*/, bool lineBreak, bool parentheses, double value,
                          double total, TbxHandle text) {
  uint8_t digits[256] = {0};
  if (total > 0) {
    CtRealToText(value / total * 100.0, 2, digits);
    CtTrimZeros(digits);
  } else {
    CtAppendCString(digits, "0");
  }
  uint8_t tail[256] = {0};
  if (lineBreak) CtAppendChar(tail, 13);
  if (parentheses) CtAppendCString(tail, " (");
  CtAppendPString(tail, digits);
  CtAppendChar(tail, '%');
  if (parentheses) CtAppendChar(tail, ')');
  const int32_t size = CtHandleSize(text);
  if (size < 0 || CtResizeHandleZeroed(text, size + tail[0]) != 0) return;
  auto* bytes = static_cast<uint8_t*>(CtHandleData(text));
  if (bytes != nullptr && CtHandleSize(text) == size + tail[0])
    std::memcpy(bytes + size, tail + 1, tail[0]);
}
