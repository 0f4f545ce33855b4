#include "resources/runtime/text_compare.h"

#include <cstddef>
#include <new>
#include <vector>

#include "resources/runtime/pstring.h"
#include "resources/runtime/text_compare_double_byte.h"
#include "resources/runtime/text_compare_script.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

constexpr unsigned char kSharpS = 0xA7;

struct Text {
  const unsigned char* p;
  int32_t n;
};

// The table match: the text a against the pattern b, which may hold the
// wildcard.  On a mismatch after a wildcard the pattern goes back to the
// character after the wildcard and the text to one character past where that
// attempt began, so every placement of the wildcard's run is tried.
int16_t TableMatch(Text a, Text b, const CollationPair& pair, bool atEndsOnly) {
  const auto isWildcard = [&](int32_t j) {
    return b.p[j] == kTableWildcard && (!atEndsOnly || j == 0 || j == b.n - 1);
  };
  const auto same = [&](int32_t i, int32_t j) { return pair.t1[a.p[i]] == pair.t1[b.p[j]]; };
  int32_t i = 0;
  int32_t j = 0;
  int32_t afterWildcard = -1;  // pattern position after the last wildcard
  int32_t attempt = 0;         // text position where the current attempt began
  // Skips text characters until one equals the pattern's character after the
  // wildcard; the attempt starts there.
  const auto skip = [&]() {
    while (i < a.n && !same(i, afterWildcard)) ++i;
    attempt = i;
  };
  while (i < a.n) {
    if (j < b.n && isWildcard(j)) {
      afterWildcard = ++j;
      while (j < b.n && isWildcard(j)) afterWildcard = ++j;  // "@@" is one wildcard
      if (j == b.n) return 0;                                // a final wildcard takes the rest
      skip();
      continue;
    }
    if (j < b.n) {
      const uint8_t x = pair.t1[a.p[i]];
      const uint8_t y = pair.t1[b.p[j]];
      if (x == y || (afterWildcard < 0 && pair.t2[x] == pair.t2[y])) {
        ++i;
        ++j;
        continue;
      }
      if (afterWildcard < 0) return pair.t2[y] < pair.t2[x] ? 1 : 2;
    } else if (afterWildcard < 0) {
      return 1;  // text left over
    }
    // A mismatch, or text left over, after a wildcard: try the next placement.
    j = afterWildcard;
    i = attempt + 1;
    skip();
  }
  const int32_t rest = b.n - j;
  if (rest == 0) return 0;
  if (rest == 1 && isWildcard(j)) return 0;
  return b.n < a.n ? 1 : 2;
}

// The table comparison: equivalents over the common length, at the first
// difference the weights of the two equivalents decide; then the longer text
// sorts after; then the weights of the bytes themselves.  Two equivalents of
// the same weight count as equal, as in the table match: a pair whose order
// table gives several equivalents one weight still orders every two texts
// one way only.
int16_t TableCompare(Text a, Text b, const CollationPair& pair) {
  const int32_t common = a.n < b.n ? a.n : b.n;
  for (int32_t k = 0; k < common; ++k) {
    const uint8_t x = pair.t2[pair.t1[a.p[k]]];
    const uint8_t y = pair.t2[pair.t1[b.p[k]]];
    if (x != y) return y < x ? 1 : 2;
  }
  if (a.n != b.n) return a.n > b.n ? 1 : 2;
  for (int32_t k = 0; k < common; ++k) {
    const uint8_t x = pair.t2[a.p[k]];
    const uint8_t y = pair.t2[b.p[k]];
    if (x != y) return y < x ? 1 : 2;
  }
  return 0;
}

// A copy of the text with every 0xA7 written as "ss".
std::vector<unsigned char> SharpSExpanded(Text t) {
  std::vector<unsigned char> out;
  out.reserve(size_t(t.n) * 2);
  for (int32_t k = 0; k < t.n; ++k) {
    if (t.p[k] == kSharpS) {
      out.push_back('s');
      out.push_back('s');
    } else {
      out.push_back(t.p[k]);
    }
  }
  return out;
}

int16_t ScriptOrder(Text a, Text b);

// The order of the sharp-s copies: the table match (search), the structure
// pair's comparison, or without a structure pair the script comparison, so
// that an index ordered without the search flag keeps "ß" with "ss" as the
// search finds them.
int16_t SharpSRule(Text a, Text b, bool match) {
  const std::vector<unsigned char> ea = SharpSExpanded(a);
  const std::vector<unsigned char> eb = SharpSExpanded(b);
  const Text xa{ea.data(), int32_t(ea.size())};
  const Text xb{eb.data(), int32_t(eb.size())};
  const TextCompareSettings& s = CurrentTextCompareSettings();
  if (match) return TableMatch(xa, xb, ActiveCollationPair(), s.wildcardAtEndsOnly);
  if (!s.hasStructurePair) return ScriptOrder(xa, xb);
  return TableCompare(xa, xb, ActiveCollationPair());
}

// On a double-byte system a hit counts only at a character start.
bool ContainsAt(Text text, Text part) {
  for (int32_t k = 0; k + part.n <= text.n;
       k += DoubleByteScript ? DoubleByteCharSize(text.p, text.n, k) : 1) {
    if (TextIdentical(text.p + k, part.p, part.n, part.n) == 0) return true;
  }
  return false;
}

// The double-byte comparison's -1, 0, 1 as 2, 0, 1.
int16_t DoubleByteResult(Text a, Text b) {
  const int16_t r = DoubleByteCompare(a.p, b.p, a.n, b.n);
  return r < 0 ? int16_t(2) : r;
}

bool DoubleByteModeOn() {
  return DoubleByteScript && CurrentDoubleByteMode() != DoubleByteMode::kNone;
}

// The script comparison with the script wildcard W: W...W containment, ...W a
// prefix, W... a suffix; other patterns are ordered by the script comparison.
int16_t ScriptMatch(Text a, Text b) {
  const TextCompareSettings& s = CurrentTextCompareSettings();
  const unsigned char w = s.scriptWildcard;
  const bool starts = b.n > 0 && b.p[0] == w;
  const bool ends = b.n > 0 && b.p[b.n - 1] == w;
  if (starts && ends && b.n >= 2) {
    std::vector<unsigned char> ta(a.p, a.p + a.n);
    std::vector<unsigned char> inner(b.p + 1, b.p + b.n - 1);
    TextConvertForLanguage(ta.data(), int32_t(ta.size()));
    TextConvertForLanguage(inner.data(), int32_t(inner.size()));
    return ContainsAt({ta.data(), int32_t(ta.size())}, {inner.data(), int32_t(inner.size())}) ? 0
                                                                                              : 1;
  }
  if (ends) {
    const int32_t stem = b.n - 1;
    if (a.n >= stem && TextIdentical(a.p, b.p, stem, stem) == 0) return 0;
    return TextCompareScript(a.p, b.p, a.n, stem) == -1 ? 2 : 1;
  }
  if (starts) {
    const int32_t stem = b.n - 1;
    if (a.n >= stem && TextIdentical(a.p + a.n - stem, b.p + 1, stem, stem) == 0) return 0;
    return 1;
  }
  if (DoubleByteModeOn()) return DoubleByteResult(a, b);
  std::vector<unsigned char> ta(a.p, a.p + a.n);
  std::vector<unsigned char> tb(b.p, b.p + b.n);
  if (s.languageCode >= 10 && s.languageCode <= 12) {
    TextConvertForLanguage(ta.data(), int32_t(ta.size()));
    TextConvertForLanguage(tb.data(), int32_t(tb.size()));
  }
  const int32_t na = int32_t(ta.size());
  const int32_t nb = int32_t(tb.size());
  if (na == nb && TextIdentical(ta.data(), tb.data(), na, nb) == 0) return 0;
  // Texts the script comparison finds equal are equal here too: answering
  // "after" for them would put each after the other, and an index ordered
  // by the script comparison could not be searched.
  switch (TextCompareScript(ta.data(), tb.data(), na, nb)) {
    case -1: return 2;
    case 0: return 0;
    default: return 1;
  }
}

// The script comparison's -1, 0, 1 as 2, 0, 1.
int16_t ScriptOrder(Text a, Text b) {
  switch (TextCompareScript(a.p, b.p, a.n, b.n)) {
    case -1: return 2;
    case 1: return 1;
    default: return 0;
  }
}

}  // namespace

namespace {

int16_t CompareTexts(Text ta, Text tb, bool search) {
  const TextCompareSettings& s = CurrentTextCompareSettings();
  if (search) {
    if (DoubleByteScript || s.languageCode == kLanguageScriptCompare) return ScriptMatch(ta, tb);
    if (s.languageCode == kLanguageSharpS) return SharpSRule(ta, tb, true);
    return TableMatch(ta, tb, ActiveCollationPair(), s.wildcardAtEndsOnly);
  }
  if (s.languageCode == kLanguageSharpS && (s.hasStructurePair || !DoubleByteScript)) {
    return SharpSRule(ta, tb, false);
  }
  if (s.hasStructurePair) return TableCompare(ta, tb, s.structurePair);
  if (DoubleByteModeOn()) return DoubleByteResult(ta, tb);
  return ScriptOrder(ta, tb);
}

}  // namespace

int16_t TextCompare(const unsigned char* a, const unsigned char* b, int32_t aLength,
                    int32_t bLength, bool search) {
  const Text ta{a, aLength > 0 ? aLength : 0};
  const Text tb{b, bLength > 0 ? bLength : 0};
  try {
    return CompareTexts(ta, tb, search);
  } catch (const std::bad_alloc&) {
    // The sharp-s copies or the script comparison's copies could not be
    // made: the texts are compared as they stand, by the active pair.
    return search ? TableMatch(ta, tb, ActiveCollationPair(),
                               CurrentTextCompareSettings().wildcardAtEndsOnly)
                  : TableCompare(ta, tb, ActiveCollationPair());
  }
}

namespace {

// TextFind on a double-byte system: equal lengths by the platform's identity
// test; a shorter pattern by the containment test in the table mode, else in
// the converted texts at character starts.
int32_t DoubleByteTextFind(const unsigned char* pattern, const unsigned char* text,
                           int32_t patternLength, int32_t textLength) {
  if (patternLength > textLength) return 0;
  if (patternLength == textLength) {
    return TextIdentical(pattern, text, patternLength, textLength) == 0 ? 1 : 0;
  }
  if (CurrentDoubleByteMode() == DoubleByteMode::kTable) {
    return DoubleByteFind(pattern, text, patternLength, textLength);
  }
  try {
    std::vector<unsigned char> p(pattern, pattern + patternLength);
    std::vector<unsigned char> t(text, text + textLength);
    TextConvertForLanguage(p.data(), patternLength);
    TextConvertForLanguage(t.data(), textLength);
    for (int32_t at = 0; at + patternLength <= textLength;
         at += DoubleByteCharSize(t.data(), textLength, at)) {
      if (TextIdentical(t.data() + at, p.data(), patternLength, patternLength) == 0) return at + 1;
    }
  } catch (const std::bad_alloc&) {
    // No room for the converted copies: nothing is found.
  }
  return 0;
}

}  // namespace

int16_t PStrCompareCollated(TbxConstPString a, TbxConstPString b, bool search) {
  return TextCompare(a + 1, b + 1, a[0], b[0], search);
}

int32_t TextFind(const unsigned char* pattern, const unsigned char* text, int32_t patternLength,
                 int32_t textLength) {
  if (patternLength < 0) patternLength = 0;
  if (textLength < 0) textLength = 0;
  const CollationPair& pair = ActiveCollationPair();
  const auto equalAt = [&](int32_t at) {
    for (int32_t k = 0; k < patternLength; ++k)
      if (pair.t1[text[at + k]] != pair.t1[pattern[k]]) return false;
    return true;
  };
  if (DoubleByteScript) return DoubleByteTextFind(pattern, text, patternLength, textLength);
  if (patternLength == textLength) return equalAt(0) ? 1 : 0;
  if (patternLength > textLength) return 0;
  for (int32_t at = 0; at + patternLength <= textLength; ++at)
    if (equalAt(at)) return at + 1;
  return 0;
}
