// The international manager: construction, the one-character and block
// conversions, UTF-8, case, and the global manager.
#include "kernel/intl/intl_mgr.h"

#include <unicode/uchar.h>
#include <unicode/ucol.h>
#include <unicode/uloc.h>

#include <vector>

#include "kernel/intl/intl_tables.h"

namespace {

constexpr int32_t kDefaultLanguage = 1033;
constexpr UniChar kLineSeparator = 0x2028;
constexpr UniChar kParagraphSeparator = 0x2029;

// The user's default language as a Windows language id, from the locale of
// the environment; 1033 when the locale has none.
int32_t UserDefaultLanguage() {
  const uint32_t lcid = uloc_getLCID(uloc_getDefault());
  return lcid == 0 ? kDefaultLanguage : int32_t(lcid & 0xFFFF);
}

VIntlMgr* gGlobalIntlMgr = nullptr;
std::vector<VIntlMgr*>* gLanguageMgrs = nullptr;  // one reference each

}  // namespace

VIntlMgr::VIntlMgr() = default;

VIntlMgr::~VIntlMgr() {
  if (collator_) ucol_close(collator_);
  if (exact_collator_) ucol_close(exact_collator_);
}

int32_t VIntlMgr::Init(int32_t language) {
  language_ = language;
  if (language_ == -2) language_ = 0;
  if (language_ == 0 || language_ == -1) language_ = UserDefaultLanguage();
  const int32_t primary = language_ & 0x3FF;
  right_to_left_ = primary == 1 || primary == 13 || primary == 32 || primary == 41;
  complex_script_ = right_to_left_ || primary == 57;
  return 0;
}

// ----- One character -----

UniChar VIntlMgr::TranslateChar(uint8_t macRoman) const { return intl::MacRomanUnit(macRoman); }

UniChar VIntlMgr::TranslateAnsiChar(uint8_t ansi) const { return intl::AnsiUnit(ansi); }

uint8_t VIntlMgr::UniCharToMacRoman(UniChar unit) const {
  if (unit == 0) return 0;
  const uint8_t b = intl::MacRomanByte(unit);
  return b != 0 ? b : uint8_t('?');
}

uint8_t VIntlMgr::UniCharToAnsi(UniChar unit) const {
  if (unit == 0) return 0;
  const uint8_t b = intl::AnsiByte(unit);
  return b != 0 ? b : uint8_t('?');
}

// ----- Blocks -----

bool VIntlMgr::MacRomanToUni(const uint8_t** source, UniChar** destination,
                             const UniChar* destinationEnd, int32_t count) const {
  const uint8_t* s = *source;
  UniChar* d = *destination;
  for (; count > 0 && d < destinationEnd; --count) *d++ = intl::MacRomanUnit(*s++);
  *source = s;
  *destination = d;
  return count <= 0;
}

bool VIntlMgr::AnsiToUni(const uint8_t** source, UniChar** destination,
                         const UniChar* destinationEnd, int32_t count) const {
  const uint8_t* s = *source;
  UniChar* d = *destination;
  for (; count > 0 && d < destinationEnd; --count) *d++ = intl::AnsiUnit(*s++);
  *source = s;
  *destination = d;
  return count <= 0;
}

bool VIntlMgr::UniToMacRoman(const UniChar** source, uint8_t** destination,
                             const uint8_t* destinationEnd, int32_t count) const {
  const UniChar* s = *source;
  uint8_t* d = *destination;
  for (; count > 0 && d < destinationEnd; --count, ++s) {
    *d++ = (*s == kLineSeparator || *s == kParagraphSeparator) ? 13 : UniCharToMacRoman(*s);
  }
  *source = s;
  *destination = d;
  return count <= 0;
}

bool VIntlMgr::UniToAnsi(const UniChar** source, uint8_t** destination,
                         const uint8_t* destinationEnd, int32_t count) const {
  const UniChar* s = *source;
  uint8_t* d = *destination;
  for (; count > 0 && d < destinationEnd; --count, ++s) {
    if (*s == kLineSeparator || *s == kParagraphSeparator) {
      if (destinationEnd - d < 2) break;  // CR LF must fit whole
      *d++ = 13;
      *d++ = 10;
    } else {
      *d++ = UniCharToAnsi(*s);
    }
  }
  *source = s;
  *destination = d;
  return count <= 0;
}

bool VIntlMgr::UniToMacRomanCString(const UniChar** source, uint8_t** destination,
                                    const uint8_t* destinationEnd) const {
  const UniChar* s = *source;
  int32_t count = 0;
  while (s[count] != 0) ++count;
  return UniToMacRoman(source, destination, destinationEnd, count);
}

// ----- UTF-8 -----

bool VIntlMgr::Utf8ToUni(const uint8_t* bytes, int32_t length, int32_t* consumed,
                         UniChar* destination, int32_t capacity, int32_t* produced) {
  // Continuation bytes by lead byte, and what the six-bit accumulation of a
  // sequence of that length adds beyond the value (the lead bytes' marker bits
  // and the continuation bytes' 0x80s).
  static constexpr uint64_t kOffsets[6] = {0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080,
                                           0x82082080};
  int32_t in = 0;
  int32_t out = 0;
  bool ok = true;
  while (in < length && out < capacity) {
    const uint8_t lead = bytes[in];
    const int32_t extra = lead < 0xC0 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2
                        : lead < 0xF8 ? 3 : lead < 0xFC ? 4 : 5;
    if (in + extra >= length) break;  // the sequence is not all there
    uint64_t value = 0;
    for (int32_t k = 0; k <= extra; ++k) value = (value << 6) + bytes[in + k];
    value -= kOffsets[extra];  // wraps for malformed input, then fails below
    if (value > 0x10FFFF) {
      ok = false;
      break;
    }
    if (value > 0xFFFF) {
      if (capacity - out < 2) break;
      value -= 0x10000;
      destination[out++] = UniChar(0xD800 + (value >> 10));
      destination[out++] = UniChar(0xDC00 + (value & 0x3FF));
    } else {
      destination[out++] = UniChar(value);
    }
    in += extra + 1;
  }
  if (consumed) *consumed = in;
  if (produced) *produced = out;
  return ok;
}

bool VIntlMgr::UniToUtf8(const UniChar* units, int32_t count, int32_t* consumed,
                         uint8_t* destination, int32_t capacity, int32_t* produced) {
  int32_t in = 0;
  int32_t out = 0;
  while (in < count) {
    uint32_t c = units[in];
    int32_t take = 1;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (in + 1 >= count) break;  // a high surrogate without its partner
      // Joined with the next unit whatever it is, as the system does.
      c = ((c - 0xD800) << 10) + (uint32_t(units[in + 1]) - 0xDC00) + 0x10000;
      take = 2;
    }
    const int32_t need = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
    if (capacity - out < need) break;
    uint8_t* d = destination + out;
    switch (need) {
      case 1:
        d[0] = uint8_t(c);
        break;
      case 2:
        d[0] = uint8_t(0xC0 | (c >> 6));
        d[1] = uint8_t(0x80 | (c & 0x3F));
        break;
      case 3:
        d[0] = uint8_t(0xE0 | (c >> 12));
        d[1] = uint8_t(0x80 | ((c >> 6) & 0x3F));
        d[2] = uint8_t(0x80 | (c & 0x3F));
        break;
      default:
        d[0] = uint8_t(0xF0 | ((c >> 18) & 0x07));
        d[1] = uint8_t(0x80 | ((c >> 12) & 0x3F));
        d[2] = uint8_t(0x80 | ((c >> 6) & 0x3F));
        d[3] = uint8_t(0x80 | (c & 0x3F));
        break;
    }
    out += need;
    in += take;
  }
  if (consumed) *consumed = in;
  if (produced) *produced = out;
  return true;
}

void VIntlMgr::TruncatePString(TbxPString text, int32_t maximum) const {
  if (maximum < 0) maximum = 0;
  if (text[0] >= maximum) text[0] = uint8_t(maximum > 255 ? 255 : maximum);
}

// ----- Case -----

void VIntlMgr::ConvertCase(UniChar* units, int32_t count, int32_t) const {
  for (int32_t i = 0; i < count; ++i) {
    const UChar32 c = u_tolower(units[i]);
    if (c <= 0xFFFF) units[i] = UniChar(c);
  }
}

void VIntlMgr::ToUpper(UniChar* units, int32_t count, int32_t) const {
  for (int32_t i = 0; i < count; ++i) {
    const UChar32 c = u_toupper(units[i]);
    if (c <= 0xFFFF) units[i] = UniChar(c);
  }
}

// ----- ANSI <-> Mac Roman -----

namespace {

enum class ByteRoute { kFixedTable, kCopy, kThroughUnicode };

ByteRoute RouteForLanguage(int32_t language) {
  switch (language) {
    case 1030: case 1031: case 1033: case 1036: case 1040:
    case 1044: case 1053: case 2070: case 3082:
      return ByteRoute::kFixedTable;
    case 1028: case 1041: case 1042: case 2052:
      return ByteRoute::kCopy;
    default:
      return ByteRoute::kThroughUnicode;
  }
}

template <typename ByteMap, typename ToUnit, typename FromUnit>
bool ConvertBytes(const uint8_t** source, uint8_t** destination, const uint8_t* destinationEnd,
                  int32_t count, ByteMap byteMap, ToUnit toUnit, FromUnit fromUnit) {
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  const ByteRoute route = RouteForLanguage(mgr->GetLanguage());
  const uint8_t* s = *source;
  uint8_t* d = *destination;
  for (; count > 0 && d < destinationEnd; --count, ++s) {
    switch (route) {
      case ByteRoute::kFixedTable: *d++ = byteMap(*s); break;
      case ByteRoute::kCopy: *d++ = *s; break;
      case ByteRoute::kThroughUnicode: *d++ = fromUnit(mgr, toUnit(mgr, *s)); break;
    }
  }
  *source = s;
  *destination = d;
  return count <= 0;
}

}  // namespace

bool AnsiToMacRoman(const uint8_t** source, uint8_t** destination,
                    const uint8_t* destinationEnd, int32_t count) {
  return ConvertBytes(
      source, destination, destinationEnd, count, intl::AnsiToMacRomanByte,
      [](const VIntlMgr* m, uint8_t b) { return m->TranslateAnsiChar(b); },
      [](const VIntlMgr* m, UniChar u) { return m->UniCharToMacRoman(u); });
}

bool MacRomanToAnsi(const uint8_t** source, uint8_t** destination,
                    const uint8_t* destinationEnd, int32_t count) {
  return ConvertBytes(
      source, destination, destinationEnd, count, intl::MacRomanToAnsiByte,
      [](const VIntlMgr* m, uint8_t b) { return m->TranslateChar(b); },
      [](const VIntlMgr* m, UniChar u) { return m->UniCharToAnsi(u); });
}

// ----- The global manager and the managers by language -----

VIntlMgr* GetGlobalIntlMgr() {
  if (!gGlobalIntlMgr) {
    gGlobalIntlMgr = new VIntlMgr;
    gGlobalIntlMgr->Init(kDefaultLanguage);
  }
  return gGlobalIntlMgr;
}

void SetGlobalIntlMgr(VIntlMgr* manager) {
  if (manager) manager->Retain();
  if (gGlobalIntlMgr) gGlobalIntlMgr->Release();
  gGlobalIntlMgr = manager;
}

VIntlMgr* GetIntlMgr(int32_t language) {
  if (language <= 0) {
    VIntlMgr* global = GetGlobalIntlMgr();
    global->Retain();
    return global;
  }
  if (!gLanguageMgrs) gLanguageMgrs = new std::vector<VIntlMgr*>;
  for (VIntlMgr* mgr : *gLanguageMgrs) {
    if (mgr->GetLanguage() == language) {
      mgr->Retain();
      return mgr;
    }
  }
  auto* mgr = new VIntlMgr;
  mgr->Init(language);
  gLanguageMgrs->push_back(mgr);
  mgr->Retain();
  return mgr;
}

void ReleaseIntlMgrs() {
  if (gLanguageMgrs) {
    for (VIntlMgr* mgr : *gLanguageMgrs) mgr->Release();
    delete gLanguageMgrs;
    gLanguageMgrs = nullptr;
  }
  SetGlobalIntlMgr(nullptr);
}
