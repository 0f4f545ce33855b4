// Text and number services of the platform layer (see tbx_text.h).
#include "platform/tbx_text.h"

#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Mac Roman lower-case letters with their upper-case form in Mac Roman; every
// byte not listed here (other than a-z) has none.
struct CasePair {
  unsigned char lower, upper;
};
constexpr CasePair kMacRomanAccented[] = {
    {0x87, 0xE7}, {0x88, 0xCB}, {0x89, 0xE5}, {0x8A, 0x80}, {0x8B, 0xCC}, {0x8C, 0x81},
    {0x8D, 0x82}, {0x8E, 0x83}, {0x8F, 0xE9}, {0x90, 0xE6}, {0x91, 0xE8}, {0x92, 0xEA},
    {0x93, 0xED}, {0x94, 0xEB}, {0x95, 0xEC}, {0x96, 0x84}, {0x97, 0xEE}, {0x98, 0xF1},
    {0x99, 0xEF}, {0x9A, 0x85}, {0x9B, 0xCD}, {0x9C, 0xF2}, {0x9D, 0xF4}, {0x9E, 0xF3},
    {0x9F, 0x86}, {0xBE, 0xAE}, {0xBF, 0xAF}, {0xCF, 0xCE}, {0xD8, 0xD9},
};

struct UpcaseTable {
  unsigned char plain[256];     // a-z only
  unsigned char accented[256];  // a-z and kMacRomanAccented
  constexpr UpcaseTable() : plain(), accented() {
    for (int c = 0; c < 256; ++c) {
      unsigned char u = static_cast<unsigned char>(c);
      if (c >= 'a' && c <= 'z') u = static_cast<unsigned char>(c - 'a' + 'A');
      plain[c] = u;
      accented[c] = u;
    }
    for (const CasePair& p : kMacRomanAccented) accented[p.lower] = p.upper;
  }
};
constexpr UpcaseTable kUpcase;

void StoreText(TbxPString out, const char* text, size_t length) {
  if (length > 255) length = 255;
  out[0] = static_cast<unsigned char>(length);
  std::memcpy(out + 1, text, length);
}

// The floating form, with the sign handled by the caller.
size_t FloatingText(double magnitude, int digits, char* buf, size_t size) {
  auto r = std::to_chars(buf, buf + size, magnitude, std::chars_format::scientific, digits - 1);
  return r.ec == std::errc() ? size_t(r.ptr - buf) : 0;
}

}  // namespace

void TbxStringUpcase(unsigned char* text, int32_t length, int16_t mode) {
  const unsigned char* table = mode == 1 ? kUpcase.accented : kUpcase.plain;
  for (int32_t i = 0; i < length; ++i) text[i] = table[text[i]];
}

int16_t TbxCharByteType(const unsigned char*, int32_t, int16_t) { return 0; }

void TbxNumberToString(int32_t value, TbxPString out) {
  char buf[16];
  auto r = std::to_chars(buf, buf + sizeof buf, value);
  StoreText(out, buf, size_t(r.ptr - buf));
}

void TbxSetRoundingDirection(int16_t mode) {
  switch (mode) {
    case kTbxRoundToNearest: std::fesetround(FE_TONEAREST); break;
    case kTbxRoundUpward: std::fesetround(FE_UPWARD); break;
    case kTbxRoundDownward: std::fesetround(FE_DOWNWARD); break;
    case kTbxRoundTowardZero: std::fesetround(FE_TOWARDZERO); break;
    default: break;
  }
}

int16_t TbxGetRoundingDirection() {
  switch (std::fegetround()) {
    case FE_UPWARD: return kTbxRoundUpward;
    case FE_DOWNWARD: return kTbxRoundDownward;
    case FE_TOWARDZERO: return kTbxRoundTowardZero;
    default: return kTbxRoundToNearest;
  }
}

double TbxRealTruncate(double x) { return std::nearbyint(x); }

void TbxRealToDecimalText(const TbxDecimalForm& form, double x, TbxPString out) {
  // 1 sign + 309 integer digits + point + 80 decimals fits with room to spare.
  char buf[512];
  size_t n = 0;
  if (std::signbit(x)) buf[n++] = '-';
  double magnitude = std::fabs(x);
  if (std::isnan(x)) {
    std::memcpy(buf + n, "NAN", 3);
    StoreText(out, buf, n + 3);
    return;
  }
  if (std::isinf(x)) {
    std::memcpy(buf + n, "INF", 3);
    StoreText(out, buf, n + 3);
    return;
  }
  if (form.style != 0) {
    int decimals = form.digits < 0 ? 0 : (form.digits > 80 ? 80 : form.digits);
    auto r =
        std::to_chars(buf + n, buf + sizeof buf, magnitude, std::chars_format::fixed, decimals);
    size_t length = r.ec == std::errc() ? size_t(r.ptr - buf) : sizeof buf;
    if (length <= size_t(kTbxDecimalTextMax)) {
      StoreText(out, buf, length);
      return;
    }
    n = std::signbit(x) ? 1 : 0;  // too long for fixed: floating, 19 digits
    n += FloatingText(magnitude, 19, buf + n, sizeof buf - n);
    StoreText(out, buf, n);
    return;
  }
  int digits = form.digits < 1 ? 1 : (form.digits > 19 ? 19 : form.digits);
  n += FloatingText(magnitude, digits, buf + n, sizeof buf - n);
  StoreText(out, buf, n);
}
