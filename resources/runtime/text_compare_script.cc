#include "resources/runtime/text_compare_script.h"

#include <cstring>
#include <new>
#include <vector>

#include "kernel/intl/intl_mgr.h"
#include "platform/mac_roman.h"
#include "platform/tbx_text.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/text_compare_double_byte.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

std::vector<UniChar> ToUnits(const unsigned char* text, int32_t length) {
  std::vector<UniChar> units;
  units.reserve(size_t(length > 0 ? length : 0));
  for (int32_t i = 0; i < length; ++i) units.push_back(UniChar(tbx::MacRomanToUnicode(text[i])));
  return units;
}

// Mac Roman's capital conversion (TbxStringUpcase mode 1).
constexpr int16_t kUpcaseAccented = 1;

}  // namespace

int16_t TextIdentical(const unsigned char* a, const unsigned char* b, int32_t aLength,
                      int32_t bLength) {
  if (aLength != bLength) return 1;
  if (aLength <= 0) return 0;
  return std::memcmp(a, b, size_t(aLength)) == 0 ? 0 : 1;
}

int16_t TextCompareScript(const unsigned char* a, const unsigned char* b, int32_t aLength,
                          int32_t bLength) {
  aLength = aLength > 0 ? aLength : 0;
  bLength = bLength > 0 ? bLength : 0;
  // Keys and names are short: their UTF-16 copies go on the stack.
  constexpr int32_t kInline = 256;
  UniChar inlineA[kInline], inlineB[kInline];
  std::vector<UniChar> ua;
  std::vector<UniChar> ub;
  const UniChar* pa = inlineA;
  const UniChar* pb = inlineB;
  try {
    if (aLength > kInline) {
      ua = ToUnits(a, aLength);
      pa = ua.data();
    } else {
      for (int32_t i = 0; i < aLength; ++i) inlineA[i] = UniChar(tbx::MacRomanToUnicode(a[i]));
    }
    if (bLength > kInline) {
      ub = ToUnits(b, bLength);
      pb = ub.data();
    } else {
      for (int32_t i = 0; i < bLength; ++i) inlineB[i] = UniChar(tbx::MacRomanToUnicode(b[i]));
    }
  } catch (const std::bad_alloc&) {
    // No room for the UTF-16 copies: the byte order decides.
    const int32_t common = aLength < bLength ? aLength : bLength;
    const int r = common > 0 ? std::memcmp(a, b, size_t(common)) : 0;
    if (r != 0) return r < 0 ? -1 : 1;
    return aLength < bLength ? -1 : aLength > bLength ? 1 : 0;
  }
  // The wildcard never counts here, whatever the manager's switch.
  const int32_t r = GetGlobalIntlMgr()->CompareUniUnitsLiteral(pa, aLength, pb, bLength, false);
  return r < 0 ? -1 : r > 0 ? 1 : 0;
}

void TextConvertSingleByte(unsigned char* text, int32_t length) {
  TbxStringUpcase(text, length, kUpcaseAccented);
  CurrentTextCompareSettings().conversionLength = int16_t(length > 0 ? length : 0);
}

void TextConvertForLanguage(unsigned char* text, int32_t length) {
  if (DoubleByteScript) {
    DoubleByteConvertForLanguage(text, length);
    return;
  }
  TextConvertSingleByte(text, length);
}
