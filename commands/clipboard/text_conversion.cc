#include "commands/clipboard/text_conversion.h"

#include <array>

#include "platform/mac_roman.h"

namespace {

// Code page 1252's characters at 0x80-0x9F (0 where it has none); 0xA0-0xFF
// are U+00A0-U+00FF.
constexpr char32_t kWin80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

// The Mac Roman characters 1252 lacks and the 1252 bytes paired with them.
constexpr uint8_t kPairs[25][2] = {
    {0xAD, 0xA4}, {0xB0, 0x81}, {0xB2, 0x8D}, {0xB3, 0x8E}, {0xB6, 0x8F},
    {0xB7, 0x90}, {0xB8, 0xDE}, {0xB9, 0xFE}, {0xBA, 0x9D}, {0xBD, 0xA6},
    {0xC3, 0xB2}, {0xC5, 0xB3}, {0xC6, 0xFD}, {0xD7, 0xBE}, {0xDA, 0xBD},
    {0xDE, 0x8A}, {0xDF, 0x9A}, {0xF0, 0xAD}, {0xF5, 0xD0}, {0xF9, 0xBC},
    {0xFA, 0xDD}, {0xFB, 0xD7}, {0xFD, 0x9E}, {0xFE, 0xF0}, {0xFF, 0xB9},
};

char32_t WinUnicode(uint8_t b) { return b < 0xA0 ? kWin80[b - 0x80] : char32_t(b); }

struct Tables {
  std::array<uint8_t, 128> macToWin{};
  std::array<uint8_t, 128> winToMac{};
};

// The shared characters by their Unicode value, then the 25 pairs.
Tables Build() {
  Tables t;
  for (int m = 0x80; m < 0x100; ++m) {
    const char32_t u = tbx::MacRomanToUnicode(uint8_t(m));
    for (int w = 0x80; w < 0x100; ++w) {
      if (WinUnicode(uint8_t(w)) != u) continue;
      t.macToWin[m - 0x80] = uint8_t(w);
      t.winToMac[w - 0x80] = uint8_t(m);
    }
  }
  for (const auto& p : kPairs) {
    t.macToWin[p[0] - 0x80] = p[1];
    t.winToMac[p[1] - 0x80] = p[0];
  }
  return t;
}

const Tables& TheTables() {
  static const Tables tables = Build();
  return tables;
}

constexpr uint8_t kCr = 13;
constexpr uint8_t kLf = 10;
constexpr uint8_t kMacEllipsis = 0xC9;

}  // namespace

uint8_t MacToWinByte(uint8_t mac) { return mac < 0x80 ? mac : TheTables().macToWin[mac - 0x80]; }

uint8_t WinToMacByte(uint8_t win) { return win < 0x80 ? win : TheTables().winToMac[win - 0x80]; }

int32_t MacToWinText(const uint8_t* source, uint8_t* destination, int32_t length) {
  if (length <= 0) return 0;
  int32_t grown = length;
  for (int32_t i = 0; i < length; ++i) {
    if (source[i] == kCr) grown += 1;
    if (source[i] == kMacEllipsis) grown += 2;
  }
  // Filled from the end: each output position lies at or after its input, so
  // converting in place never overwrites a byte still to be read.
  int32_t out = grown;
  for (int32_t i = length - 1; i >= 0; --i) {
    const uint8_t b = source[i];
    if (b == kCr) {
      destination[--out] = kLf;
      destination[--out] = kCr;
    } else if (b == kMacEllipsis) {
      for (int k = 0; k < 3; ++k) destination[--out] = '.';
    } else {
      destination[--out] = MacToWinByte(b);
    }
  }
  return grown;
}

int32_t WinToMacText(const uint8_t* source, uint8_t* destination, int32_t length) {
  int32_t out = 0;
  for (int32_t i = 0; i < length; ++i) {
    if (source[i] == kLf) continue;
    destination[out++] = WinToMacByte(source[i]);
  }
  return out;
}
