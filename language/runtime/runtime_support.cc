#include "language/runtime/runtime_support.h"

#include <algorithm>

#include "language/values/array_storage.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_draw.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "resources/runtime/reals.h"
#include "resources/runtime/dates_words.h"
#include "resources/runtime/shell_glue.h"
#include "resources/runtime/text_compare.h"

int16_t CompareTextsStrict(TbxConstPString a, TbxConstPString b) {
  return PStrCompareCollated(a, b, true);
}

int16_t CompareTextsOpt(const unsigned char* a, const unsigned char* b, int32_t aLength,
                        int32_t bLength) {
  return TextCompare(a, b, aLength, bLength, true);
}

int16_t CompareTextHandles(const ValueCell* a, const ValueCell* b) {
  const TbxHandle ha = a->type == kValText ? CellTextHandle(*a) : TbxHandle{};
  const TbxHandle hb = b->type == kValText ? CellTextHandle(*b) : TbxHandle{};
  const auto length = [](const ValueCell* c, TbxHandle h) {
    if (!h) return 0;
    return std::clamp<int32_t>(CellTextLength(*c), 0, TbxHandleGetSize(h));
  };
  StorageLock la(ha), lb(hb);
  static const unsigned char kEmpty[1] = {0};
  return TextCompare(ha ? la.bytes() : kEmpty, hb ? lb.bytes() : kEmpty, length(a, ha),
                     length(b, hb), false);
}

bool IsDateFormatText(TbxConstPString text, bool* flag) {
  unsigned char item[256];
  GetBooleanWord(item, true);  // item 214 of the current language's list
  unsigned char cut[256];
  cut[0] = std::min<uint8_t>(text[0], 80);
  std::memcpy(cut + 1, text + 1, cut[0]);
  const bool equal = item[0] != 0 && PStrCompareCollated(cut, item, true) == 0;
  if (flag) *flag = equal;
  return equal;
}

int32_t ValueToLong(const ValueCell* cell) {
  switch (cell->type) {
    case kValReal: {
      const double x = CellReal(*cell);
      return RealToLong(&x);
    }
    case kValLong: return CellLong(*cell);
    default: return 0;
  }
}

void LongToValue(int32_t value, ValueCell* cell) {
  if (cell->type == kValLong) {
    SetCellLong(*cell, value);
  } else if (cell->type == kValWide) {
    SetCellWide(*cell, 0, 0);
  } else {
    cell->type = kValReal;
    SetCellReal(*cell, value);
  }
}

bool GetLocalVariable(TbxConstPString name, ValueCell* out) {
  return GetVariableValueForProcess(kVarLocal, name, out);
}

namespace {

// A port colour set again as it was last set.
void SetPortColor(const TbxPortColor& c, bool fore) {
  switch (c.source) {
    case TbxColorSource::kRGB: fore ? TbxRGBForeColor(c.rgb) : TbxRGBBackColor(c.rgb); break;
    case TbxColorSource::kClassic:
      fore ? TbxForeColorIndexed(c.index) : TbxBackColorIndexed(c.index);
      break;
    case TbxColorSource::kPalette:
      fore ? TbxPaletteForeColor(int16_t(c.index)) : TbxPaletteBackColor(int16_t(c.index));
      break;
  }
}

}  // namespace

void ScrollRectPixels(const TbxRect& rect, int16_t dh, int16_t dv, bool defaultColours) {
  if (TbxPortGet() == 0) return;
  const TbxPortColor fore = TbxPortForeColor();
  const TbxPortColor back = TbxPortBackColor();
  if (defaultColours) AppearanceSetColors(-1, -2, nullptr, false);
  TbxRectScroll(rect, dh, dv, nullptr);
  if (defaultColours) {
    SetPortColor(fore, true);
    SetPortColor(back, false);
  }
}
