#include "resources/runtime/dates_time.h"

#include <cstring>
#include <string>

#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_words.h"
#include "resources/runtime/pstring.h"

bool TimeParseOk = true;

namespace {

constexpr int kTextMax = 80;
constexpr int kRunDigitsMax = 20;

std::string Word(int16_t index) {
  unsigned char w[256];
  GetTimeWord(w, index);
  return std::string(w + 1, w + 1 + w[0]);
}

std::string Number(int32_t value, size_t width) {
  std::string s = std::to_string(value);
  if (s.size() < width) s.insert(0, width - s.size(), '0');
  return s;
}

void Store(const std::string& text, TbxPString out) {
  size_t n = text.size() > size_t(kTextMax) ? size_t(kTextMax) : text.size();
  out[0] = uint8_t(n);
  std::memcpy(out + 1, text.data(), n);
}

// Value of a run of digits cut at 20 digits, wrapping in 32 bits as the
// integer conversions do.
int32_t RunValue(const std::string& digits) {
  uint32_t v = 0;
  for (size_t i = 0; i < digits.size() && i < size_t(kRunDigitsMax); ++i)
    v = v * 10 + uint32_t(digits[i] - '0');
  return int32_t(v);
}

bool Contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

}  // namespace

void TimeToString(int32_t seconds, TbxPString out, int16_t format) {
  const int32_t h = seconds / 3600;
  const int32_t m = seconds % 3600 / 60;
  const int32_t s = seconds % 60;
  std::string text;
  switch (format) {
    case 3:
      if (h > 0) text += std::to_string(h) + Word(h > 1 ? 4 : 1);
      if (m > 0) text += std::to_string(m) + Word(m > 1 ? 5 : 2);
      text += std::to_string(s) + Word(s > 1 ? 6 : 3);
      break;
    case 4:
      if (h > 0) text += std::to_string(h) + Word(h > 1 ? 4 : 1);
      text += std::to_string(m) + Word(m > 1 ? 5 : 2);
      break;
    case 5: {
      const int32_t hour = h % 24;
      const int32_t shown = (hour == 0 || hour == 12) ? 12 : hour % 12;
      text = std::to_string(shown) + Word(7) + Number(m, 2) + Word(hour < 12 ? 8 : 9);
      break;
    }
    case 6: {
      unsigned char iso[256];
      DateToISOString(DateRec{}, iso, seconds);
      text.assign(iso + 1, iso + 1 + iso[0]);
      break;
    }
    case 2: text = Number(h, 2) + Word(7) + Number(m, 2); break;
    default: text = Number(h, 2) + Word(7) + Number(m, 2) + Word(7) + Number(s, 2); break;
  }
  Store(text, out);
}

void PStrToTime(TbxConstPString text, int32_t* seconds) {
  DateRec date;
  int32_t isoSeconds = 0;
  if (ISODateTimeParse(text, &date, &isoSeconds)) {
    *seconds = isoSeconds;
    // Minutes at characters 15-16, seconds at 18-19 of the checked form.
    const int minutes = (text[15] - '0') * 10 + (text[16] - '0');
    const int secs = (text[18] - '0') * 10 + (text[19] - '0');
    TimeParseOk = minutes < 60 && secs < 60;
    return;
  }
  const int n = text[0] > kTextMax ? kTextMax : text[0];
  const std::string t(text + 1, text + 1 + n);
  const bool afternoon = Contains(t, Word(10)) || t.find('p') != std::string::npos;
  const bool morning = t.find('a') != std::string::npos || t.find('A') != std::string::npos;

  int32_t parts[3] = {0, 0, 0};
  size_t i = 0;
  for (int k = 0; k < 3; ++k) {
    while (i < t.size() && !(t[i] >= '0' && t[i] <= '9')) ++i;
    if (i >= t.size()) break;
    std::string run;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') run += t[i++];
    parts[k] = RunValue(run);
  }
  int32_t hours = parts[0];
  if (morning && hours == 12) hours = 0;
  if (afternoon && hours < 12) hours += 12;
  TimeParseOk = !(parts[1] >= 60 || parts[2] >= 60 || parts[1] < 0 || parts[2] < 0);
  *seconds = int32_t(uint32_t(hours) * 3600u + uint32_t(parts[1]) * 60u + uint32_t(parts[2]));
}
