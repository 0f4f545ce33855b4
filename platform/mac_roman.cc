// Mac Roman <-> UTF-8.
//
// Bytes 0x00-0x7F are ASCII (CR stays 0x0D).  Bytes 0x80-0xFF map through
// kHighHalf below: the Mac OS Roman character set as of Mac OS 8.5, where 0xDB is
// the euro sign (earlier systems had the currency sign there) and 0xF0 is the
// maker's logo, which Unicode only has in the private use area (U+F8FF).
#include "platform/mac_roman.h"

namespace tbx {
namespace {

// Unicode code points of Mac Roman 0x80-0xFF, eight to a line.
// clang-format off
constexpr char16_t kHighHalf[128] = {
    // 0x80
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1,
    0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5, 0x00E7, 0x00E9, 0x00E8,
    // 0x90
    0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3,
    0x00F2, 0x00F4, 0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC,
    // 0xA0
    0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6, 0x00DF,
    0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8,
    // 0xB0
    0x221E, 0x00B1, 0x2264, 0x2265, 0x00A5, 0x00B5, 0x2202, 0x2211,
    0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8,
    // 0xC0
    0x00BF, 0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB,
    0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5, 0x0152, 0x0153,
    // 0xD0
    0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA,
    0x00FF, 0x0178, 0x2044, 0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02,
    // 0xE0
    0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4,
    // 0xF0
    0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9, 0x0131, 0x02C6, 0x02DC,
    0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};
// clang-format on

void AppendUtf8(char32_t c, std::string* out) {
  if (c < 0x80) {
    out->push_back(char(c));
  } else if (c < 0x800) {
    out->push_back(char(0xC0 | (c >> 6)));
    out->push_back(char(0x80 | (c & 0x3F)));
  } else {
    // Every character of the table lies in the Basic Multilingual Plane.
    out->push_back(char(0xE0 | (c >> 12)));
    out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(char(0x80 | (c & 0x3F)));
  }
}

// Decodes one UTF-8 sequence at text[*at], advancing *at.  Rejects stray
// continuation bytes, truncated and overlong sequences, surrogates and values
// above U+10FFFF.
bool DecodeUtf8(std::string_view text, size_t* at, char32_t* c) {
  const auto byte = [&](size_t i) { return uint8_t(text[i]); };
  uint8_t lead = byte(*at);
  size_t extra;
  char32_t value;
  if (lead < 0x80) {
    *c = lead;
    ++*at;
    return true;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
  } else {
    return false;
  }
  if (text.size() - *at <= extra) return false;
  for (size_t i = 1; i <= extra; ++i) {
    uint8_t b = byte(*at + i);
    if ((b & 0xC0) != 0x80) return false;
    value = (value << 6) | (b & 0x3F);
  }
  static constexpr char32_t kMinimum[4] = {0, 0x80, 0x800, 0x10000};
  if (value < kMinimum[extra] || value > 0x10FFFF) return false;
  if (value >= 0xD800 && value <= 0xDFFF) return false;
  *at += extra + 1;
  *c = value;
  return true;
}

bool UnicodeToMacRoman(char32_t c, unsigned char* out) {
  if (c < 0x80) {
    *out = static_cast<unsigned char>(c);
    return true;
  }
  for (int i = 0; i < 128; ++i) {
    if (kHighHalf[i] == c) {
      *out = static_cast<unsigned char>(0x80 + i);
      return true;
    }
  }
  return false;
}

// The lower-case letter of a code point of the table, or the code point itself.
char32_t UnicodeToLower(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 0x20;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;  // Latin-1 capitals
  if (c == 0x0152) return 0x0153;                            // OE ligature
  if (c == 0x0178) return 0x00FF;                            // Y with diaeresis
  return c;
}

struct LowerTable {
  unsigned char lower[256];
  LowerTable() {
    for (int i = 0; i < 256; ++i) {
      unsigned char m = static_cast<unsigned char>(i);
      // Every capital of the set has its small letter in the set; m stays
      // itself when the conversion fails.
      UnicodeToMacRoman(UnicodeToLower(MacRomanToUnicode(m)), &m);
      lower[i] = m;
    }
  }
};

}  // namespace

char32_t MacRomanToUnicode(unsigned char c) {
  return c < 0x80 ? char32_t(c) : char32_t(kHighHalf[c - 0x80]);
}

unsigned char MacRomanToLower(unsigned char c) {
  static const LowerTable table;
  return table.lower[c];
}

std::string MacRomanToUtf8(const unsigned char* text, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) AppendUtf8(MacRomanToUnicode(text[i]), &out);
  return out;
}

bool Utf8ToMacRoman(std::string_view utf8, std::string* out) {
  std::string result;
  result.reserve(utf8.size());
  size_t at = 0;
  while (at < utf8.size()) {
    char32_t c;
    unsigned char m;
    if (!DecodeUtf8(utf8, &at, &c) || !UnicodeToMacRoman(c, &m)) return false;
    result.push_back(char(m));
  }
  *out = std::move(result);
  return true;
}

}  // namespace tbx
