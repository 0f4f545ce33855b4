#include "chart/module/support/ct_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "chart/module/entry/ct_globals.h"
#include "chart/module/support/ct_memory.h"
#include "platform/mac_roman.h"

namespace {

uint8_t DecimalPoint() {
  const CtGlobals* g = gCtGlobals;
  return g != nullptr && g->decimalPoint != 0 ? uint8_t(g->decimalPoint) : uint8_t('.');
}

}  // namespace

void CtCopyPString(TbxConstPString source, TbxPString destination, int16_t max) {
  if (destination == nullptr) return;
  if (source == nullptr) {
    destination[0] = 0;
    return;
  }
  const int length = std::clamp<int>(std::min<int>(source[0], max), 0, 255);
  std::memmove(destination + 1, source + 1, size_t(length));
  destination[0] = uint8_t(length);
}

void CtAppendPString(TbxPString destination, TbxConstPString source) {
  if (destination == nullptr || source == nullptr) return;
  const int room = 255 - destination[0];
  const int length = std::min<int>(source[0], room);
  std::memmove(destination + 1 + destination[0], source + 1, size_t(length));
  destination[0] = uint8_t(destination[0] + length);
}

void CtAppendChar(TbxPString destination, uint8_t ch) {
  if (destination == nullptr || destination[0] == 255) return;
  destination[++destination[0]] = ch;
}

void CtAppendCString(TbxPString destination, const char* source) {
  if (source == nullptr) return;
  for (; *source != 0; ++source) CtAppendChar(destination, uint8_t(*source));
}

int16_t CtFindPString(TbxConstPString text, TbxConstPString pattern) {
  if (text == nullptr || pattern == nullptr || pattern[0] == 0 || pattern[0] > text[0]) return 0;
  for (int at = 1; at + pattern[0] - 1 <= text[0]; ++at)
    if (std::memcmp(text + at, pattern + 1, pattern[0]) == 0) return int16_t(at);
  return 0;
}

void CtReplacePString(TbxConstPString pattern, TbxConstPString replacement, TbxPString text) {
  const int16_t at = CtFindPString(text, pattern);
  if (at == 0) return;
  TbxStr255 result;
  result[0] = 0;
  std::memcpy(result + 1, text + 1, size_t(at - 1));
  result[0] = uint8_t(at - 1);
  CtAppendPString(result, replacement);
  TbxStr255 tail;
  tail[0] = uint8_t(text[0] - (at - 1) - pattern[0]);
  std::memcpy(tail + 1, text + at + pattern[0], tail[0]);
  CtAppendPString(result, tail);
  std::memcpy(text, result, size_t(result[0]) + 1);
}

int16_t CtFindChar(uint8_t ch, int16_t count, const uint8_t* chars) {
  if (chars == nullptr) return -1;
  for (int16_t i = 0; i < count; ++i)
    if (chars[i] == ch) return i;
  return -1;
}

void CtSetHandlePString(TbxConstPString text, TbxHandle* h) {
  if (h == nullptr) return;
  if (text == nullptr || text[0] == 0) {
    CtDisposeHandle(*h);
    *h = {};
    return;
  }
  const int32_t size = int32_t(text[0]) + 1;
  if (CtIsHandle(*h)) CtSetHandleSize(*h, size);
  else *h = CtNewHandleLocked(size);
  if (CtHandleSize(*h) == size) std::memcpy(CtHandleData(*h), text, size_t(size));
}

void CtHandleToPString(TbxHandle h, TbxPString out) {
  out[0] = 0;
  const int32_t size = std::min<int32_t>(CtHandleSize(h), 255);
  if (size <= 0) return;
  std::memcpy(out + 1, CtHandleData(h), size_t(size));
  out[0] = uint8_t(size);
}

void CtNumberToString(int32_t n, TbxPString out) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", n);
  out[0] = 0;
  CtAppendCString(out, text);
}

void CtRealToText(double x, int16_t digits, TbxPString out) {
  out[0] = 0;
  if (!std::isfinite(x)) {
    CtAppendCString(out, std::isnan(x) ? "NAN" : (x < 0 ? "-INF" : "INF"));
    return;
  }
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", std::clamp<int>(digits, 0, 15), x);
  CtAppendCString(out, text);
  for (int i = 1; i <= out[0]; ++i)
    if (out[i] == '.') {
      out[i] = DecimalPoint();
      break;
    }
}

void CtTrimZeros(TbxPString text) {
  const uint8_t point = DecimalPoint();
  if (CtFindChar(point, text[0], text + 1) < 0) return;
  while (text[0] > 0 && text[text[0]] == '0') --text[0];
  if (text[0] > 0 && text[text[0]] == point) --text[0];
}

bool CtTextToReal(TbxConstPString text, double* out) {
  char buffer[257];
  std::memcpy(buffer, text + 1, text[0]);
  buffer[text[0]] = 0;
  const uint8_t point = DecimalPoint();
  if (char* at = std::strchr(buffer, char(point))) *at = '.';
  char* end = nullptr;
  const double value = std::strtod(buffer, &end);
  if (end == buffer) return false;
  *out = value;
  return true;
}

int32_t CtRoundToMultiple(int32_t v, int32_t step) {
  if (step <= 0) return v;
  const int64_t half = step / 2;
  const int64_t magnitude = v < 0 ? -int64_t(v) : int64_t(v);
  // The first d = half + k * step at or past the magnitude: its multiple
  // d - half is the nearest one, an exact half going down.
  int64_t d = half;
  if (d < magnitude) d += ((magnitude - d + step - 1) / step) * step;
  const int64_t result = v >= 0 ? d - half : half - d;
  return int32_t(std::clamp<int64_t>(result, INT32_MIN, INT32_MAX));
}

int32_t CtFixedToInt(TbxFixed f) {
  const int64_t magnitude = f < 0 ? -int64_t(f) : int64_t(f);
  const int64_t r = (magnitude + 0x8000) >> 16;
  return int32_t(f < 0 ? -r : r);
}

int8_t CtLowestSetBit(uint8_t byte) {
  for (int8_t i = 0; i < 8; ++i)
    if (byte & (1 << i)) return i;
  return -1;
}

int8_t CtLeadingZeros(uint8_t byte) {
  int8_t n = 0;
  for (int bit = 7; bit >= 0 && !(byte & (1 << bit)); --bit) ++n;
  return n;
}

namespace {

// A letter without its case and its diacritics: the Latin letters of Mac
// Roman fall back to their plain lower-case letter (ligatures and the
// sharp s only lose their case).
char32_t Plain(uint8_t c) {
  const char32_t u = tbx::MacRomanToUnicode(c);
  if (u >= 'A' && u <= 'Z') return u + 32;
  if (u == 0xFF || u == 0x178) return 'y';
  if (u == 0x152 || u == 0x153) return 0x153;  // the ligature oe
  if (u < 0xC0 || u > 0xFF || u == 0xD7 || u == 0xF7 || u == 0xDF) return u;
  const char32_t upper = u >= 0xE0 ? u - 0x20 : u;
  if (upper <= 0xC5) return 'a';
  if (upper == 0xC7) return 'c';
  if (upper >= 0xC8 && upper <= 0xCB) return 'e';
  if (upper >= 0xCC && upper <= 0xCF) return 'i';
  if (upper == 0xD1) return 'n';
  if ((upper >= 0xD2 && upper <= 0xD6) || upper == 0xD8) return 'o';
  if (upper >= 0xD9 && upper <= 0xDC) return 'u';
  if (upper == 0xDD) return 'y';
  return upper + 0x20;  // the ligature ae and the other letters: lower case
}

}  // namespace

bool CtSameName(const uint8_t* a, int32_t countA, const uint8_t* b, int32_t countB) {
  if (countA != countB) return false;
  for (int32_t i = 0; i < countA; ++i)
    if (Plain(a[i]) != Plain(b[i])) return false;
  return true;
}
