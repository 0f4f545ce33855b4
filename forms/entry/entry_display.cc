#include "forms/entry/entry_display.h"

#include <algorithm>

#include "forms/controls/value_text.h"
#include "forms/entry/entry_filter.h"
#include "forms/records/form_records.h"
#include "language/forms/object_records.h"
#include "language/values/value_arrays.h"
#include "language/values/value_cell.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_words.h"

namespace {

constexpr int16_t kShortDate = 4, kFullYearDate = 7;

std::string FromP(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

}  // namespace

std::string EntryTextOfValue(const ValueCell& cell, TbxHandle filter) {
  const int16_t dateFormat = CountFilterPositions(filter) == 8 ? kFullYearDate : kShortDate;
  std::string out;
  switch (cell.type) {
    case kValBoolean: {
      unsigned char word[256];
      GetBooleanWord(word, CellBoolean(cell) != 0);
      return FromP(word);
    }
    case kValRealArray:
    case kValIntegerArray:
    case kValLongArray:
    case kValDateArray:
    case kValTextArray:
    case kValFixedStringArray: {
      const int16_t at = CellCurrent(cell);
      if (at < 0 || at > CellCount(cell)) return out;
      ValueCell element;
      ArrayGetElement(&cell, at, -1, true, &element);
      FormatValueRaw(element, dateFormat, &out);
      ValueClear(&element);
      return out;
    }
    default: FormatValueRaw(cell, dateFormat, &out); return out;
  }
}

void SetFilteredText(const std::string& text, TbxTextEdit te, TbxHandle filter,
                     bool placeSelection) {
  if (!FilterHasMask(filter)) {
    TbxTextEditSetText(te, text.data(), int32_t(text.size()));
    if (!placeSelection) return;
    TbxTextEditSetSelection(te, kCaretAtEnd, kCaretAtEnd);
    return;
  }
  int32_t caret = 0;
  const std::string laid = LayValueIntoMask(filter, TbxTextEditText(te), text, &caret);
  TbxTextEditSetText(te, laid.data(), int32_t(laid.size()));
  TbxTextEditRecalc(te);
  TbxTextEditSetSelection(te, caret, caret);
}

void DisplayValueInTextEdit(const ValueCell& cell, TbxConstPString filterText, TbxTextEdit te) {
  unsigned char templ[256];
  const TbxHandle filter = ParseEntryFilter(filterText, templ);
  const std::string text = EntryTextOfValue(cell, filter);
  if (templ[0] != 0) {
    TbxTextEditSetText(te, reinterpret_cast<const char*>(templ + 1), templ[0]);
    SetFilteredText(text, te, filter, false);
  } else {
    int32_t start, end;
    TbxTextEditGetSelection(te, &start, &end);
    const int32_t before = int32_t(TbxTextEditText(te).size());
    TbxTextEditSetText(te, text.data(), int32_t(text.size()));
    TbxTextEditRecalc(te);
    const int32_t now = int32_t(text.size());
    if (now != before) {
      if (start == end) TbxTextEditSetSelection(te, now, now);
      else TbxTextEditSetSelection(te, 0, now);
    }
  }
  DisposeEntryFilter(filter);
}

bool IsFormEventEnabled(TbxHandle form, int16_t code) {
  if (code == 0 || code == 2) return true;
  if (!form) return false;
  if (ObjectType(form) != kFormObjPageSet) return true;
  const FormEventMask mask = ReadEventMask(form, kFormEventMask);
  return mask.Has(code) || (code == 13 && mask.Has(4));
}
