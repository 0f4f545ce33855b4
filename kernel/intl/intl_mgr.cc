// The international manager: set-up for a language, the block conversions,
// UTF-8, truncation, and the conversions between ANSI and Mac Roman.
#include "kernel/intl/intl_mgr.h"

#include <unicode/ucol.h>

#include <cstring>

#include "kernel/intl/intl_byte_order.h"
#include "kernel/intl/intl_converter.h"
#include "kernel/intl/intl_languages.h"
#include "kernel/intl/intl_root.h"
#include "kernel/intl/intl_tables.h"
#include "kernel/intl/intl_text_iterator.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_text.h"

namespace {

constexpr UniChar kLineSeparator = 0x2028;
constexpr UniChar kParagraphSeparator = 0x2029;

// 'XDLC' 128: a 16-bit entry count, then 22-byte entries: 32-bit language id
// at +0, 16-bit script code at +4 (-1 = none), 16 bytes not read.  Machine
// order (the platform's swap routine turns the resource around).
constexpr TbxResType kScriptTableType = TbxFourCC("XDLC");
constexpr int16_t kScriptTableId = 128;
constexpr int32_t kScriptEntrySize = 22;
// The script code when 'XDLC' names none for the language: Roman.
constexpr int16_t kDefaultScriptCode = 0;

// The script code of language in the table (its numbers turned around when
// swapped), or -1 when it lists none.
int16_t FindScriptCode(const uint8_t* data, int32_t size, int32_t language, bool swapped) {
  if (size < 2) return -1;
  uint16_t rawCount;
  std::memcpy(&rawCount, data, 2);
  const int32_t count = int16_t(swapped ? intl::Swap16(rawCount) : rawCount);
  for (int32_t i = 0; i < count && 2 + (i + 1) * kScriptEntrySize <= size; ++i) {
    const uint8_t* entry = data + 2 + i * kScriptEntrySize;
    uint32_t id;
    uint16_t script;
    std::memcpy(&id, entry, 4);
    std::memcpy(&script, entry + 4, 2);
    if (swapped) {
      id = intl::Swap32(id);
      script = intl::Swap16(script);
    }
    if (int32_t(id) == language && int16_t(script) != -1) return int16_t(script);
  }
  return -1;
}

// The tables of the slots 4-11 in order: type and whether the resource id is
// the language (falling back to 0) or fixed.
struct TableSource {
  TbxResType type;
  int16_t fixedId;  // -1: the language, else 0
};
constexpr TableSource kTableSources[8] = {
    {TbxFourCC("lwrn"), -1}, {TbxFourCC("lwra"), -1}, {TbxFourCC("uprn"), -1},
    {TbxFourCC("upra"), -1}, {TbxFourCC("uset"), 0},  {TbxFourCC("uset"), 1},
    {TbxFourCC("uset"), 2},  {TbxFourCC("uset"), 3},
};

// A caller-owned copy of the resource of type and id found through the
// chain (the platform keeps its resource handles), or null.
TbxHandle DetachedResource(TbxResType type, int16_t id) {
  const TbxHandle h = TbxResourceGet(type, id);
  return h ? TbxHandleDuplicate(h) : TbxHandle{};
}

}  // namespace

VIntlMgr::VIntlMgr() = default;

VIntlMgr::~VIntlMgr() {
  ReleaseConverter();
  for (Table& t : tables_) {
    if (!t.handle) continue;
    TbxHandleUnlock(t.handle);
    TbxHandleDispose(t.handle);
    t = Table{};
  }
  if (collator_) ucol_close(collator_);
  if (exactCollator_) ucol_close(exactCollator_);
}

void VIntlMgr::ReleaseConverter() {
  if (converter_) converter_->Release();
  converter_ = nullptr;
}

int32_t VIntlMgr::Init(int32_t language) {
  language_ = language;
  if (language_ == -2) language_ = 0;
  if (language_ == 0) language_ = intl::UserDefaultLanguage();
  if (language_ == -1) language_ = intl::SystemDefaultLanguage();

  converterIndex_ = intl::ConverterIndexOfLanguage(language_);
  LoadScriptCode();

  ReleaseConverter();
  if (converterIndex_ != intl::kNoConverter) {
    if (VIntlManagerRoot* root = GetIntlManagerRoot()) {
      converter_ = root->AcquireConverterData(converterIndex_);
    } else {
      converter_ = new VIntlConverterData(converterIndex_);
    }
  }

  rightToLeft_ = intl::IsRightToLeftLanguage(language_);
  complexScript_ = intl::IsComplexScriptLanguage(language_);

  // The collators follow the user's locale, not the language: they stay.
  return LoadTables();
}

void VIntlMgr::LoadScriptCode() {
  scriptCode_ = kDefaultScriptCode;
  const TbxHandle h = TbxResourceGet(kScriptTableType, kScriptTableId);
  if (!h) return;
  HandleStateSaver lock(h);
  const auto* data = lock.as<const uint8_t>();
  if (!data) return;
  const int32_t size = TbxHandleGetSize(h);
  const bool swapped = intl::ScriptTableNeedsSwap(data, size);
  int16_t script = FindScriptCode(data, size, language_, swapped);
  if (script == -1)
    script = FindScriptCode(data, size, intl::WithFirstSubLanguage(language_), swapped);
  if (script != -1) scriptCode_ = script;
}

int32_t VIntlMgr::LoadTables() {
  int32_t result = 0;
  bool fileOrder = false;  // a case table came in the file's order
  for (int32_t i = 0; i < 8; ++i) {
    Table& table = tables_[kTableLowerN + i];
    if (table.handle) continue;  // a table already loaded stays
    const TableSource& source = kTableSources[i];
    if (source.fixedId >= 0) {
      table.handle = DetachedResource(source.type, source.fixedId);
    } else {
      table.handle = DetachedResource(source.type, int16_t(language_));
      if (!table.handle) table.handle = DetachedResource(source.type, 0);
    }
    if (!table.handle) {
      result = kIntlMissingTable;
      continue;
    }
    // The copy is the manager's: put it in the machine's order.  The 'uset'
    // tables have no structure to tell by; they came the way the case tables
    // did.
    HandleStateSaver lock(table.handle);
    auto* data = lock.as<uint8_t>();
    const int32_t size = TbxHandleGetSize(table.handle);
    if (!data) continue;
    const bool isCaseTable = source.fixedId < 0;
    if (isCaseTable ? intl::CaseTableNeedsSwap(data, size) : fileOrder) {
      intl::SwapWords(data, size);
      fileOrder = fileOrder || isCaseTable;
    }
  }
  return result;
}

TbxHandle VIntlMgr::GetTable(int32_t slot) const {
  return slot >= 0 && slot < kTableCount ? tables_[slot].handle : TbxHandle{};
}

bool VIntlMgr::IsDoubleByte() const { return converter_ && converter_->GetCharWidth() == 2; }

bool VIntlMgr::IsLeadByte(uint8_t byte, bool ansi) const {
  return converter_ && converter_->IsLeadByte(byte, ansi);
}

// ----- One character -----

int32_t VIntlMgr::CharToUni(const uint8_t** source, const uint8_t* end, bool ansi,
                            UniChar* unit) const {
  if (converter_) return converter_->ToUnicode(source, end, ansi, unit);
  const uint8_t b = *(*source)++;
  *unit = ansi ? intl::AnsiUnit(b) : intl::MacRomanUnit(b);
  return 1;
}

int32_t VIntlMgr::UniToChar(UniChar unit, bool ansi, uint8_t* bytes) const {
  if (converter_) return converter_->FromUnicode(unit, ansi, bytes);
  const uint8_t b = ansi ? intl::AnsiByte(unit) : intl::MacRomanByte(unit);
  bytes[0] = (b == 0 && unit != 0) ? uint8_t('?') : b;
  return 1;
}

UniChar VIntlMgr::TranslateChar(uint8_t macRoman) const {
  const uint8_t* s = &macRoman;
  UniChar unit = 0;
  return CharToUni(&s, &macRoman + 1, false, &unit) ? unit : UniChar(0);
}

UniChar VIntlMgr::TranslateAnsiChar(uint8_t ansi) const {
  const uint8_t* s = &ansi;
  UniChar unit = 0;
  return CharToUni(&s, &ansi + 1, true, &unit) ? unit : UniChar(0);
}

uint8_t VIntlMgr::UniCharToMacRoman(UniChar unit) const {
  uint8_t bytes[VIntlConverterData::kMaxCodeBytes];
  return UniToChar(unit, false, bytes) == 1 ? bytes[0] : uint8_t('?');
}

uint8_t VIntlMgr::UniCharToAnsi(UniChar unit) const {
  uint8_t bytes[VIntlConverterData::kMaxCodeBytes];
  return UniToChar(unit, true, bytes) == 1 ? bytes[0] : uint8_t('?');
}

// ----- Blocks -----

bool VIntlMgr::BytesToUni(const uint8_t** source, UniChar** destination,
                          const UniChar* destinationEnd, int32_t count, bool ansi) const {
  const uint8_t* s = *source;
  const uint8_t* end = s + (count > 0 ? count : 0);
  UniChar* d = *destination;
  while (s < end && d < destinationEnd) {
    UniChar unit;
    if (CharToUni(&s, end, ansi, &unit)) *d++ = unit;
  }
  *source = s;
  *destination = d;
  return s >= end;
}

bool VIntlMgr::UniToBytes(const UniChar** source, uint8_t** destination,
                          const uint8_t* destinationEnd, int32_t count, bool ansi) const {
  const UniChar* s = *source;
  uint8_t* d = *destination;
  for (; count > 0; --count, ++s) {
    uint8_t bytes[VIntlConverterData::kMaxCodeBytes];
    int32_t n;
    if (*s == kLineSeparator || *s == kParagraphSeparator) {
      bytes[0] = 13;
      bytes[1] = 10;
      n = ansi ? 2 : 1;
    } else {
      n = UniToChar(*s, ansi, bytes);
    }
    if (destinationEnd - d < n || (n == 0 && d >= destinationEnd)) break;
    std::memcpy(d, bytes, size_t(n));
    d += n;
  }
  *source = s;
  *destination = d;
  return count <= 0;
}

bool VIntlMgr::MacRomanToUni(const uint8_t** source, UniChar** destination,
                             const UniChar* destinationEnd, int32_t count) const {
  return BytesToUni(source, destination, destinationEnd, count, false);
}

bool VIntlMgr::AnsiToUni(const uint8_t** source, UniChar** destination,
                         const UniChar* destinationEnd, int32_t count) const {
  return BytesToUni(source, destination, destinationEnd, count, true);
}

bool VIntlMgr::UniToMacRoman(const UniChar** source, uint8_t** destination,
                             const uint8_t* destinationEnd, int32_t count) const {
  return UniToBytes(source, destination, destinationEnd, count, false);
}

bool VIntlMgr::UniToAnsi(const UniChar** source, uint8_t** destination,
                         const uint8_t* destinationEnd, int32_t count) const {
  return UniToBytes(source, destination, destinationEnd, count, true);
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
  static constexpr uint64_t kOffsets[6] = {0, 0x3080, 0xE2080, 0x3C82080, 0xFA082080, 0x82082080};
  int32_t in = 0;
  int32_t out = 0;
  bool ok = true;
  while (in < length && out < capacity) {
    const uint8_t lead = bytes[in];
    const int32_t extra = lead < 0xC0   ? 0
                          : lead < 0xE0 ? 1
                          : lead < 0xF0 ? 2
                          : lead < 0xF8 ? 3
                          : lead < 0xFC ? 4
                                        : 5;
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
      case 1: d[0] = uint8_t(c); break;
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

// ----- Truncation -----

void VIntlMgr::TruncatePString(TbxPString text, int32_t maximum) const {
  if (maximum < 0) maximum = 0;
  if (maximum > 255) maximum = 255;
  if (text[0] < maximum) return;
  const int32_t length = text[0];
  text[0] = uint8_t(maximum);
  if (maximum == 0 || !IsDoubleByte()) return;
  // The byte at position maximum is the last one kept: when it begins a
  // two-byte character, that character goes too.  The platform classifies
  // single-byte scripts only, so the converter's lead bytes decide as well.
  bool beginsPair = TbxCharByteType(text, maximum, scriptCode_) < 0;
  if (!beginsPair) {
    VIntlCharIterator walk(*this, text + 1, length, false);
    while (!walk.AtEnd() && walk.GetOffset() < maximum - 1) walk.Next();
    beginsPair = walk.GetOffset() == maximum - 1 && walk.GetCharBytes() == 2;
  }
  if (beginsPair) text[0] = uint8_t(maximum - 1);
}

// ----- ANSI <-> Mac Roman -----

namespace {

enum class ByteRoute { kFixedTable, kCopy, kThroughUnicode };

ByteRoute RouteForLanguage(int32_t language) {
  switch (language) {
    case 1030:
    case 1031:
    case 1033:
    case 1036:
    case 1040:
    case 1044:
    case 1053:
    case 2070:
    case 3082: return ByteRoute::kFixedTable;
    case 1028:
    case 1041:
    case 1042:
    case 2052: return ByteRoute::kCopy;
    default: return ByteRoute::kThroughUnicode;
  }
}

// Byte-to-byte: through the fixed table (byteMap), by copy, or one character
// at a time through UTF-16 with the global manager's tables (a character
// whose bytes do not fit ends the conversion).
bool ConvertBytes(const uint8_t** source, uint8_t** destination, const uint8_t* destinationEnd,
                  int32_t count, uint8_t (*byteMap)(uint8_t), bool fromAnsi) {
  const VIntlMgr* mgr = GetGlobalIntlMgr();
  const ByteRoute route = RouteForLanguage(mgr ? mgr->GetLanguage() : intl::kEnglishUS);
  const uint8_t* s = *source;
  const uint8_t* end = s + (count > 0 ? count : 0);
  uint8_t* d = *destination;
  if (route != ByteRoute::kThroughUnicode) {
    for (; s < end && d < destinationEnd; ++s) *d++ = route == ByteRoute::kCopy ? *s : byteMap(*s);
  } else {
    while (s < end && d < destinationEnd) {
      // One character (one or two bytes) into one unit: the destination of
      // one unit stops the conversion after it.
      const uint8_t* next = s;
      UniChar unit;
      UniChar* u = &unit;
      if (fromAnsi) {
        mgr->AnsiToUni(&next, &u, &unit + 1, int32_t(end - s));
      } else {
        mgr->MacRomanToUni(&next, &u, &unit + 1, int32_t(end - s));
      }
      if (u != &unit) {
        const UniChar* unitCursor = &unit;
        uint8_t* out = d;
        const bool fits = fromAnsi ? mgr->UniToMacRoman(&unitCursor, &out, destinationEnd, 1)
                                   : mgr->UniToAnsi(&unitCursor, &out, destinationEnd, 1);
        if (!fits) break;
        d = out;
      }
      s = next;
    }
  }
  *source = s;
  *destination = d;
  return s >= end;
}

}  // namespace

bool AnsiToMacRoman(const uint8_t** source, uint8_t** destination, const uint8_t* destinationEnd,
                    int32_t count) {
  return ConvertBytes(source, destination, destinationEnd, count, intl::AnsiToMacRomanByte, true);
}

bool MacRomanToAnsi(const uint8_t** source, uint8_t** destination, const uint8_t* destinationEnd,
                    int32_t count) {
  return ConvertBytes(source, destination, destinationEnd, count, intl::MacRomanToAnsiByte, false);
}
