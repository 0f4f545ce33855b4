#include "forms/entry/entry_validation.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "forms/entry/entry_checks.h"
#include "forms/layout/entry_info.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_sound.h"
#include "resources/runtime/alerts.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/dates_words.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kListMessages = 122;
constexpr int16_t kNumberMessages = 80;
constexpr int16_t kDateMessages = 14;
constexpr int16_t kTimeMessages = 132;
constexpr int16_t kDateLimitFormat = 4;
constexpr int16_t kTimeLimitFormat = 1;

int16_t gLastList = 0, gLastItem = 0;

// A limit of the record: its type byte (1 real, 4 date, 11 time; any other
// is no limit) and its value.
struct Limit {
  uint8_t type = kCellNoValue;
  double real = 0;
  DateRec date{};
};

Limit ReadLimit(TbxHandle info, int32_t at) {
  Limit l;
  if (!info || TbxHandleGetSize(info) < at + 12) return l;
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(info)) + at;
  l.type = p[0];
  if (l.type == 1 || l.type == 11) std::memcpy(&l.real, p + 2, 8);
  if (l.type == 4) std::memcpy(&l.date, p + 2, 6);
  return l;
}

// A list id; 0 and -1 are no list.
int16_t ListId(TbxHandle info, int32_t at) {
  const int16_t id = info ? EntryGet16(info, at) : int16_t(-1);
  return id == 0 ? int16_t(-1) : id;
}

void PString(const std::string& s, unsigned char out[256]) {
  out[0] = uint8_t(std::min<size_t>(s.size(), 255));
  std::memcpy(out + 1, s.data(), out[0]);
}

// The required and excluded lists, with has(list) the membership test.
template <class Has>
bool ListsAllow(TbxHandle info, Has has) {
  const int16_t required = ListId(info, kEntrySecondList);
  const int16_t excluded = ListId(info, kEntryThirdList);
  if ((required != -1 && !has(required)) || (excluded != -1 && has(excluded))) {
    ShowEntryMessage(kListMessages, 1, nullptr);
    return false;
  }
  return true;
}

// A text holds a number when it is empty (a cleared entry) or has a digit:
// the reader takes "abc" for 0, which must not pass as an entered number.
bool LooksNumeric(const std::string& text) {
  bool blank = true;
  for (const char c : text) {
    if (c >= '0' && c <= '9') return true;
    if (c != ' ') blank = false;
  }
  return blank;
}

void CutWithBeep(std::string* text, size_t limit) {
  if (text->size() <= limit) return;
  text->resize(limit);
  TbxBeep(1);
}

bool StoreText(std::string text, ValueCell* cell) {
  CutWithBeep(&text, kTextEntryMax);
  TbxHandle h = cell->type == kValText ? CellTextHandle(*cell) : TbxHandle{};
  if (h) TbxHandleSetSize(h, int32_t(text.size()));
  else h = TbxHandleNew(int32_t(text.size()));
  if (!h || TbxHandleGetSize(h) != int32_t(text.size())) return false;
  if (!text.empty()) std::memcpy(TbxHandleDeref(h), text.data(), text.size());
  cell->type = kValText;
  SetCellText(*cell, int16_t(text.size()), h);
  return true;
}

bool IsTrueWord(const std::string& text) {
  unsigned char word[256];
  GetBooleanWord(word, true);
  return text.size() == word[0] && std::memcmp(text.data(), word + 1, word[0]) == 0;
}

}  // namespace

void ShowEntryMessage(int16_t list, int16_t item, TbxConstPString insert) {
  gLastList = list;
  gLastItem = item;
  unsigned char message[256];
  GetIndString(message, list, item);
  if (insert != nullptr) PStrSubstituteCaret(message, message, insert);
  AlertAttention(message);
}

void LastEntryMessage(int16_t* list, int16_t* item) {
  *list = gLastList;
  *item = gLastItem;
}

bool CheckRealEntry(double value, TbxHandle info) {
  if (!ListsAllow(info, [&](int16_t l) { return ChoiceListHasReal(value, l); })) return false;
  unsigned char text[kNumberTextBufferSize];
  const Limit upper = ReadLimit(info, kEntryUpper), lower = ReadLimit(info, kEntryLower);
  if (upper.type == 1 && value > upper.real) {
    RealToString(&upper.real, text, false);
    ShowEntryMessage(kListMessages, 2, text);
    return false;
  }
  if (lower.type == 1 && value < lower.real) {
    RealToString(&lower.real, text, false);
    ShowEntryMessage(kListMessages, 3, text);
    return false;
  }
  return true;
}

bool CheckDateEntry(const DateRec& date, TbxHandle info) {
  if (!ListsAllow(info, [&](int16_t l) { return ChoiceListHasDate(date, l); })) return false;
  unsigned char text[256];
  const Limit upper = ReadLimit(info, kEntryUpper), lower = ReadLimit(info, kEntryLower);
  if (upper.type == 4 && DateGreater(date, upper.date)) {
    DateToString(upper.date, text, kDateLimitFormat);
    ShowEntryMessage(kListMessages, 4, text);
    return false;
  }
  if (lower.type == 4 && DateLess(date, lower.date)) {
    DateToString(lower.date, text, kDateLimitFormat);
    ShowEntryMessage(kListMessages, 5, text);
    return false;
  }
  return true;
}

bool CheckTimeEntry(int32_t seconds, TbxHandle info) {
  if (!ListsAllow(info, [&](int16_t l) { return ChoiceListHasTime(seconds, l); })) return false;
  unsigned char text[256];
  const Limit upper = ReadLimit(info, kEntryUpper), lower = ReadLimit(info, kEntryLower);
  if (upper.type == 11 && seconds > int32_t(std::lround(upper.real))) {
    TimeToString(int32_t(std::lround(upper.real)), text, kTimeLimitFormat);
    ShowEntryMessage(kListMessages, 2, text);
    return false;
  }
  if (lower.type == 11 && seconds < int32_t(std::lround(lower.real))) {
    TimeToString(int32_t(std::lround(lower.real)), text, kTimeLimitFormat);
    ShowEntryMessage(kListMessages, 3, text);
    return false;
  }
  return true;
}

bool CheckTextEntry(const std::string& text, TbxHandle info) {
  // A text longer than an item can be (255) equals no item of a list.
  unsigned char p[256];
  PString(text, p);
  const bool fits = text.size() <= 255;
  return ListsAllow(info, [&](int16_t l) { return fits && ChoiceListHasText(p, l); });
}

bool ParseNumberEntry(const std::string& text, double* out, bool (*rangeTest)(double),
                      TbxHandle info, bool quiet, int16_t item) {
  unsigned char p[256];
  PString(text, p);
  double v = 0;
  PStrToReal(p, &v, false);
  if (LooksNumeric(text) && rangeTest(v)) {
    *out = v;
    return quiet || CheckRealEntry(v, info);
  }
  if (!quiet) ShowEntryMessage(kNumberMessages, item, nullptr);
  return false;
}

bool ConvertEnteredText(const std::string& text, ValueCell* cell, bool quiet, TbxHandle info) {
  unsigned char p[256];
  PString(text, p);
  double v = 0;
  switch (cell->type) {
    case kValString: {
      if (!quiet && !CheckTextEntry(text, info)) return false;
      std::string kept = text;
      CutWithBeep(&kept, kAlphaEntryMax);
      PString(kept, CellString(*cell));
      return true;
    }
    case kValReal:
      if (!ParseNumberEntry(text, &v, RealIsValidForEntry, info, quiet, 5)) return false;
      SetCellReal(*cell, v);
      return true;
    case kValText:
    case kValUndefined:
      if (!quiet && !CheckTextEntry(text, info)) return false;
      return StoreText(text, cell);
    case kValDate: {
      DateRec d{};
      PStrToDate(p, &d);
      if (!DateIsValid(d)) {
        if (!quiet) ShowEntryMessage(kDateMessages, 7, nullptr);
        return false;
      }
      if (!quiet && !CheckDateEntry(d, info)) return false;
      SetCellDate(*cell, d);
      return true;
    }
    case kValBoolean: SetCellBoolean(*cell, IsTrueWord(text)); return true;
    case kValInteger:
      if (!ParseNumberEntry(text, &v, RealFitsInteger, info, quiet, 3)) return false;
      SetCellInteger(*cell, int16_t(std::lround(v)));
      return true;
    case kValLong:
      if (!ParseNumberEntry(text, &v, RealFitsLongInt, info, quiet, 4)) return false;
      SetCellLong(*cell, int32_t(std::llround(v)));
      return true;
    case kValTime: {
      int32_t seconds = 0;
      PStrToTime(p, &seconds);
      if (!TimeParseOk) {
        if (!quiet) ShowEntryMessage(kTimeMessages, 2, nullptr);
        return false;
      }
      if (!quiet && !CheckTimeEntry(seconds, info)) return false;
      SetCellLong(*cell, seconds);
      return true;
    }
    case kValFixedString: {
      if (!quiet && !CheckTextEntry(text, info)) return false;
      std::string kept = text;
      CutWithBeep(&kept, size_t(std::clamp<int16_t>(CellCapacity(*cell), 0, 255)));
      PString(kept, CellFixedString(*cell));
      return true;
    }
    case kValWide: {
      if (!ParseNumberEntry(text, &v, RealFitsLongInt, info, quiet, 5)) return false;
      const int64_t w = std::llround(v);
      SetCellWide(*cell, uint32_t(uint64_t(w) >> 32), uint32_t(uint64_t(w)));
      return true;
    }
    default: return true;
  }
}
