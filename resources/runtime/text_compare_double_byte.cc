#include "resources/runtime/text_compare_double_byte.h"

#include <algorithm>
#include <cstring>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

constexpr int16_t kSimpleModeSetting = 3;
constexpr int16_t kTableModeSetting = 1;
constexpr uint8_t kVoicedMark = 0xDE;
constexpr uint8_t kSemiVoicedMark = 0xDF;
constexpr uint32_t kUnweighted = 0x10000;
constexpr size_t kCombinationEntries = 256;

DoubleByteMode gMode = DoubleByteMode::kNone;
DoubleByteTables gTables;

struct Weights {
  uint32_t order;
  uint32_t primary;
};

// One character of a text: its code (a byte, or lead << 8 | second) and size.
struct Char {
  uint32_t code;
  int32_t size;
};

Char ReadChar(const unsigned char* p, int32_t n, int32_t i) {
  if (p[i] >= 0x80 && i + 1 < n) return Char{uint32_t(p[i]) << 8 | p[i + 1], 2};
  return Char{p[i], 1};
}

Weights Lookup(uint32_t index, uint32_t code) {
  if (index < gTables.order.size() && index < gTables.primary.size()) {
    return Weights{gTables.order[index], gTables.primary[index]};
  }
  return Weights{code + kUnweighted, code + kUnweighted};
}

// The weights of the character at i; *size its bytes.
Weights WeighAt(const unsigned char* p, int32_t n, int32_t i, int32_t* size) {
  const Char c = ReadChar(p, n, i);
  *size = c.size;
  if (c.size == 1) return Lookup(c.code, c.code);
  const uint8_t lead = uint8_t(c.code >> 8);
  const uint8_t second = uint8_t(c.code);
  const uint16_t combination =
      lead < gTables.combinations.size() ? gTables.combinations[lead] : uint16_t(0);
  if (combination != 0 && second == kVoicedMark) return Lookup(combination, c.code);
  if (combination != 0 && second == kSemiVoicedMark) {
    return Lookup(uint32_t(lead) * 3 + 33042 - 32768, c.code);
  }
  if (lead >= 0x81 && lead <= 0x83) return Lookup(c.code - 0x8000, c.code);
  return Weights{c.code + kUnweighted, c.code + kUnweighted};
}

int16_t Sign(uint32_t x, uint32_t y) { return x < y ? int16_t(-1) : int16_t(1); }

int16_t TableCompare(const unsigned char* a, const unsigned char* b, int32_t na, int32_t nb) {
  int16_t provisional = 0;
  int32_t i = 0;
  int32_t j = 0;
  while (i < na && j < nb) {
    int32_t sa = 0;
    int32_t sb = 0;
    const Weights wa = WeighAt(a, na, i, &sa);
    const Weights wb = WeighAt(b, nb, j, &sb);
    if (wa.order != wb.order) provisional = Sign(wa.order, wb.order);
    if (wa.primary != wb.primary) {
      // Tables whose order weights do not refine the primary ones still never
      // make different characters equal.
      return provisional != 0 ? provisional : Sign(wa.primary, wb.primary);
    }
    i += sa;
    j += sb;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return provisional;
}

uint32_t Folded(Char c) {
  if (c.size == 1 && c.code >= 'a' && c.code <= 'z') return c.code - 'a' + 'A';
  return c.code;
}

int16_t SimpleCompare(const unsigned char* a, const unsigned char* b, int32_t na, int32_t nb) {
  int16_t provisional = 0;
  int32_t i = 0;
  int32_t j = 0;
  while (i < na && j < nb) {
    const Char ca = ReadChar(a, na, i);
    const Char cb = ReadChar(b, nb, j);
    if (Folded(ca) != Folded(cb)) return Sign(Folded(ca), Folded(cb));
    if (ca.code != cb.code) provisional = Sign(ca.code, cb.code);
    i += ca.size;
    j += cb.size;
  }
  if (i < na) return 1;
  if (j < nb) return -1;
  return provisional;
}

// Whether pattern follows at text[at] character by character.
bool MatchesAt(const unsigned char* pattern, const unsigned char* text, int32_t np, int32_t nt,
               int32_t at) {
  int32_t j = 0;
  int32_t i = at;
  while (j < np) {
    if (i >= nt) return false;
    int32_t sp = 0;
    int32_t st = 0;
    if (gMode == DoubleByteMode::kTable) {
      if (WeighAt(pattern, np, j, &sp).primary != WeighAt(text, nt, i, &st).primary) return false;
    } else {
      const Char cp = ReadChar(pattern, np, j);
      const Char ct = ReadChar(text, nt, i);
      if (Folded(cp) != Folded(ct)) return false;
      sp = cp.size;
      st = ct.size;
    }
    j += sp;
    i += st;
  }
  return true;
}

// A weight table of the platform's resources; false when missing or of an
// odd size.
bool LoadTable(int16_t id, size_t minimumEntries, std::vector<uint16_t>* out) {
  const TbxHandle h = TbxResourceGet(kDoubleByteWeightsType, id);
  if (!h) return false;
  const int32_t size = TbxHandleGetSize(h);
  if (size <= 0 || size % 2 != 0 || size_t(size / 2) < minimumEntries) return false;
  HandleStateSaver saver(h);
  const auto* p = saver.as<const uint8_t>();
  out->resize(size_t(size / 2));
  for (size_t k = 0; k < out->size(); ++k) (*out)[k] = uint16_t(p[2 * k] << 8 | p[2 * k + 1]);
  return true;
}

// The target of the first extra pass of languages 10, 11 and 12.
int16_t ExtraPassTarget(int16_t language) {
  switch (language) {
    case 10: return 4;
    case 11: return 5;
    case 12: return 6;
    default: return -1;
  }
}

}  // namespace

DoubleByteMode ChooseDoubleByteMode(int16_t scriptSetting18) {
  gMode = DoubleByteMode::kNone;
  gTables = DoubleByteTables{};
  if (scriptSetting18 == kSimpleModeSetting) {
    gMode = DoubleByteMode::kSimple;
  } else if (scriptSetting18 == kTableModeSetting) {
    DoubleByteTables t;
    if (LoadTable(kOrderWeightsId, 1, &t.order) && LoadTable(kPrimaryWeightsId, 1, &t.primary) &&
        LoadTable(kVoicedCombinationsId, kCombinationEntries, &t.combinations)) {
      gTables = std::move(t);
      gMode = DoubleByteMode::kTable;
    }
  }
  return gMode;
}

DoubleByteMode CurrentDoubleByteMode() { return gMode; }

void SetDoubleByteMode(DoubleByteMode mode, const DoubleByteTables* tables) {
  gMode = mode;
  gTables = tables ? *tables : DoubleByteTables{};
}

int16_t DoubleByteCompare(const unsigned char* a, const unsigned char* b, int32_t aLength,
                          int32_t bLength) {
  const int32_t na = std::max(aLength, 0);
  const int32_t nb = std::max(bLength, 0);
  if (gMode == DoubleByteMode::kTable) return TableCompare(a, b, na, nb);
  return SimpleCompare(a, b, na, nb);
}

int32_t DoubleByteCharSize(const unsigned char* text, int32_t length, int32_t offset) {
  if (!text || offset < 0 || offset >= length) return 1;
  return ReadChar(text, length, offset).size;
}

bool DoubleByteCharStart(const unsigned char* text, int32_t length, int32_t offset) {
  if (offset < 0 || offset >= length) return false;
  for (int32_t i = 0; i < length; i += ReadChar(text, length, i).size) {
    if (i == offset) return true;
    if (i > offset) return false;
  }
  return false;
}

int32_t DoubleByteFind(const unsigned char* pattern, const unsigned char* text,
                       int32_t patternLength, int32_t textLength) {
  const int32_t np = std::max(patternLength, 0);
  const int32_t nt = std::max(textLength, 0);
  if (np > nt) return 0;
  for (int32_t at = 0; at < nt; at += ReadChar(text, nt, at).size) {
    if (MatchesAt(pattern, text, np, nt, at)) return at + 1;
  }
  return 0;
}

OSErr TextTransliterate(TbxHandle source, TbxHandle destination, int16_t /*target*/,
                        int32_t /*sourceMask*/, int16_t script) {
  if (script != -1 && script != -2) return kTransliterateScriptErr;
  if (!TbxHandleIsValid(source) || !TbxHandleIsValid(destination)) return kNilHandleErr;
  const int32_t size = TbxHandleGetSize(source);
  TbxHandleSetSize(destination, size);
  if (TbxMemoryError() != kNoErr) return kMemFullErr;
  HandleStateSaver from(source);
  HandleStateSaver to(destination);
  if (size > 0) std::memcpy(to.data(), from.data(), size_t(size));
  return kNoErr;
}

void DoubleByteConvertForLanguage(unsigned char* text, int32_t length) {
  const int32_t n = std::max(length, 0);
  TbxHandle first = TbxHandleNew(n);
  TbxHandle second = TbxHandleNew(0);
  OSErr err = TbxMemoryError();
  if (first && second) {
    {
      HandleStateSaver saver(first);
      if (n > 0) std::memcpy(saver.data(), text, size_t(n));
    }
    err = TextTransliterate(first, second, -32768, 1, -1);
    const int16_t extra = ExtraPassTarget(CurrentTextCompareSettings().languageCode);
    if (err == kNoErr && extra >= 0) {
      err = TextTransliterate(second, first, extra, 240, -1);
      if (err == kNoErr) err = TextTransliterate(first, second, 0, 13, -1);
    }
    if (err == kNoErr) {
      const int32_t produced = std::min(TbxHandleGetSize(second), n);
      HandleStateSaver saver(second);
      if (produced > 0) std::memcpy(text, saver.data(), size_t(produced));
      CurrentTextCompareSettings().conversionLength = int16_t(produced);
    }
  }
  // The text is kept as it was when a pass failed.
  if (err != kNoErr) CurrentTextCompareSettings().conversionLength = int16_t(n);
  if (first) TbxHandleDispose(first);
  if (second) TbxHandleDispose(second);
  LastOSError = err != kNoErr ? err : TbxMemoryError();
}
