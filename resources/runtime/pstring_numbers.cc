// Integers as length-prefixed text (see pstring_numbers.h).
#include "resources/runtime/pstring_numbers.h"

#include <cstring>

#include "platform/tbx_text.h"
#include "resources/runtime/pstring.h"

namespace {

constexpr int32_t kMaxNumberText = 80;

}  // namespace

void NumToPString(int32_t value, TbxPString out) {
  if (value == INT32_MIN) {
    // Kept literal: the value has no positive counterpart in 32 bits.
    static const char kText[] = "-2147483648";
    out[0] = sizeof kText - 1;
    std::memcpy(out + 1, kText, sizeof kText - 1);
    return;
  }
  TbxNumberToString(value, out);
}

void LongToPString(TbxPString out, int32_t value) { NumToPString(value, out); }

int32_t PStrToLong(TbxConstPString string) {
  int32_t n = string[0] < kMaxNumberText ? string[0] : kMaxNumberText;
  uint32_t value = 0;  // unsigned: the accumulation wraps by definition
  bool negative = false;
  for (int32_t i = 1; i <= n; ++i) {
    if (DoubleByteScript && TbxCharByteType(string + 1, i - 1, -2) != 0) continue;
    unsigned char c = string[i];
    if (c >= '0' && c <= '9') {
      value = value * 10 + uint32_t(c - '0');
    } else if (c == '-') {
      negative = !negative;
    }
  }
  return static_cast<int32_t>(negative ? 0u - value : value);
}

void LongToHexPString(uint32_t value, TbxPString out, bool padded) {
  static const char kDigits[] = "0123456789ABCDEF";
  int digits = 1;
  while (digits < 8 && (value >> (4 * digits)) != 0) ++digits;
  int n = 0;
  if (padded) {
    digits = digits <= 4 ? 4 : 8;
    out[1 + n++] = '0';
    out[1 + n++] = 'x';
  }
  for (int d = digits - 1; d >= 0; --d) out[1 + n++] = kDigits[(value >> (4 * d)) & 0xF];
  out[0] = static_cast<unsigned char>(n);
}

int32_t HexPStrToLong(TbxConstPString string) {
  uint32_t value = 0;
  for (int32_t i = 1; i <= string[0]; ++i) {
    unsigned char c = string[i];
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      continue;
    }
    value = (value << 4) | uint32_t(digit);
  }
  return static_cast<int32_t>(value);
}
