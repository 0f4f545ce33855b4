#include "forms/entry/entry_checks.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/real_format_compare.h"
#include "resources/runtime/real_format_text.h"

namespace {

constexpr int32_t kRangeSideMax = 31;
// The tree of a list is walked this deep at most: stored lists hold no more
// (choice_lists.h), so a deeper chain is a damaged one.
constexpr int32_t kWalkDepthMax = kChoiceListMaxDepth + 1;

// Splits "low..high" at its first ".."; false for a single value.
bool SplitRange(TbxConstPString item, unsigned char low[32], unsigned char high[32]) {
  const std::string text(reinterpret_cast<const char*>(item + 1), item[0]);
  const size_t at = text.find("..");
  if (at == std::string::npos) return false;
  const std::string a = text.substr(0, std::min<size_t>(at, kRangeSideMax));
  const std::string b = text.substr(at + 2, kRangeSideMax);
  low[0] = uint8_t(a.size());
  std::memcpy(low + 1, a.data(), a.size());
  high[0] = uint8_t(b.size());
  std::memcpy(high + 1, b.data(), b.size());
  return true;
}

double RealOf(TbxConstPString text) {
  double v = 0;
  PStrToReal(text, &v, false);
  return v;
}

bool Walk(ChoiceItemMatcher matcher, TbxHandle item, const void* data, int32_t depth) {
  if (depth > kWalkDepthMax) return false;
  for (int32_t guard = 0; item && guard < 1000000; ++guard) {
    if (TbxHandleGetSize(item) < kHListItemFields + 1) return false;
    const auto* it = static_cast<const HListItem*>(TbxHandleDeref(item));
    unsigned char text[256];
    const int32_t room = TbxHandleGetSize(item) - kHListItemFields - 1;
    text[0] = uint8_t(std::clamp<int32_t>(it->text[0], 0, room));
    std::memcpy(text + 1, it->text + 1, text[0]);
    const TbxHandle child = it->firstChild, next = it->next;
    if (matcher(text, data)) return true;
    if (child && Walk(matcher, child, data, depth + 1)) return true;
    item = next;
  }
  return false;
}

}  // namespace

bool RealIsValidForEntry(double value) {
  if (!std::isfinite(value)) return false;
  unsigned char text[kNumberTextBufferSize];
  RealToString(&value, text, false);
  std::string s(reinterpret_cast<const char*>(text + 1), text[0]);
  std::transform(s.begin(), s.end(), s.begin(), [](char c) { return char(std::tolower(c)); });
  return !s.empty() && s.find("nan") == std::string::npos;
}

bool RealFitsInteger(double value) { return value >= -32768.0 && value <= 32767.0; }
bool RealFitsLongInt(double value) { return value >= -2147483648.0 && value <= 2147483647.0; }

bool ChoiceItemEqualsText(TbxConstPString item, const void* text) {
  const auto* t = static_cast<const unsigned char*>(text);
  return item[0] == t[0] && std::memcmp(item + 1, t + 1, item[0]) == 0;
}

bool ChoiceItemMatchesReal(TbxConstPString item, const void* value) {
  const double v = *static_cast<const double*>(value);
  unsigned char low[32], high[32];
  if (SplitRange(item, low, high)) return RealOf(low) <= v && v <= RealOf(high);
  const double single = RealOf(item);
  return RealEqual(&v, &single);
}

bool ChoiceItemMatchesDate(TbxConstPString item, const void* date) {
  const DateRec& d = *static_cast<const DateRec*>(date);
  unsigned char low[32], high[32];
  DateRec a{}, b{};
  if (SplitRange(item, low, high)) {
    PStrToDate(low, &a);
    PStrToDate(high, &b);
    return DateLessOrEqual(a, d) && DateLessOrEqual(d, b);
  }
  PStrToDate(item, &a);
  return DateEqual(a, d);
}

bool ChoiceItemMatchesTime(TbxConstPString item, const void* seconds) {
  const int32_t s = *static_cast<const int32_t*>(seconds);
  unsigned char low[32], high[32];
  int32_t a = 0, b = 0;
  if (SplitRange(item, low, high)) {
    PStrToTime(low, &a);
    PStrToTime(high, &b);
    return a <= s && s <= b;
  }
  PStrToTime(item, &a);
  return a == s;
}

bool ChoiceListWalk(ChoiceItemMatcher matcher, TbxHandle item, const void* data) {
  return Walk(matcher, item, data, 0);
}

bool ChoiceListContains(ChoiceItemMatcher matcher, int16_t list, const void* data) {
  if (list == -1) return false;
  HListRec rec{};
  HListInit(&rec, false, 255);
  bool found = false;
  if (LoadChoiceList(list, &rec, false) == 0) found = ChoiceListWalk(matcher, rec.rootItem, data);
  HListDispose(&rec);
  return found;
}

bool ChoiceListHasText(TbxConstPString text, int16_t list) {
  return ChoiceListContains(ChoiceItemEqualsText, list, text);
}
bool ChoiceListHasReal(double value, int16_t list) {
  return ChoiceListContains(ChoiceItemMatchesReal, list, &value);
}
bool ChoiceListHasDate(const DateRec& date, int16_t list) {
  return ChoiceListContains(ChoiceItemMatchesDate, list, &date);
}
bool ChoiceListHasTime(int32_t seconds, int16_t list) {
  return ChoiceListContains(ChoiceItemMatchesTime, list, &seconds);
}
