#include "commands/builtin/string_commands.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/value_kinds.h"
#include "language/runtime/runtime_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_text.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_numeric.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/reals.h"
#include "resources/runtime/text_compare.h"
#include "resources/runtime/text_compare_script.h"
#include "resources/runtime/text_compare_tables.h"

namespace {

constexpr int32_t kLongestText = 32000;
constexpr int32_t kLongestInsertion = 31999;
constexpr int32_t kAllCharacters = -32000;
constexpr int16_t kDefaultFormat = 1;
constexpr unsigned char kSharpS = 0xA7;

// The characters of a text or fixed-string parameter; empty for other types.
std::string TextParam(const CommandFrame* f, int16_t n) {
  const TbxHandle h = CmdGetParamTextHandle(f, n);
  if (!h) return {};
  std::string s(static_cast<const char*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
  HandleDispose(h);
  return s;
}

void SetTextResult(CommandFrame* f, const std::string& s) {
  const TbxHandle h = HandleNew(int32_t(s.size()));
  if (h && !s.empty()) std::memcpy(TbxHandleDeref(h), s.data(), s.size());
  CmdSetResultTextHandle(f, h);
  if (h) HandleDispose(h);
}

void SetPStringResult(CommandFrame* f, const unsigned char* s) {
  SetTextResult(f, std::string(reinterpret_cast<const char*>(s + 1), s[0]));
}

// At most the first 80 characters of a string parameter.
void ShortTextParam(const CommandFrame* f, int16_t n, unsigned char out[256]) {
  const std::string s = TextParam(f, n);
  out[0] = uint8_t(std::min<size_t>(s.size(), kNumberTextMax));
  std::memcpy(out + 1, s.data(), out[0]);
}

// The format number of 10: a long integer as it is, a real rounded, any
// other type (or none) 1.
int16_t FormatNumber(const CommandFrame* f) {
  const ValueCell* c = CmdValueParam(f, 2);
  if (c->type == kValLong) return int16_t(CellLong(*c));
  if (c->type == kValReal) {
    const double r = CellReal(*c);
    return int16_t(RealToLong(&r));
  }
  return kDefaultFormat;
}

// Mac Roman capitals and their small letters (the lower-case conversion).
struct CasePair {
  unsigned char capital, small;
};
constexpr CasePair kSmallLetters[] = {
    {0x80, 0x8A}, {0x81, 0x8C}, {0x82, 0x8D}, {0x83, 0x8E}, {0x84, 0x96},
    {0x85, 0x9A}, {0x86, 0x9F}, {0xAE, 0xBE}, {0xAF, 0xBF}, {0xCB, 0x88},
    {0xCC, 0x8B}, {0xCD, 0x9B}, {0xCE, 0xCF}, {0xEF, 0x99},
};

// Lower case: A-Z and the accented capitals; without the table mode the
// capitals 0xCC and 0xEF stay.
void LowerCase(std::string* s, bool allCapitals) {
  for (char& ch : *s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c >= 'A' && c <= 'Z') {
      ch = char(c + ('a' - 'A'));
      continue;
    }
    for (const CasePair& p : kSmallLetters) {
      if (p.capital != c) continue;
      if (allCapitals || (c != 0xCC && c != 0xEF)) ch = char(p.small);
      break;
    }
  }
}

// The platform's case transformation: every letter with a case form.
void TransformCase(std::string* s, bool upper) {
  if (upper) TbxStringUpcase(reinterpret_cast<unsigned char*>(s->data()), int32_t(s->size()), 1);
  else LowerCase(s, true);
}

// Whether the case goes through the platform's transformation rather than
// the runtime's own conversion (by the language code and the table mode).
bool UsesTransformation(int16_t language, bool tableMode, bool upper) {
  if (DoubleByteScript) return true;
  if (language > 127 && language != kLanguageSharpS) return true;
  if (language == kLanguageSharpS) return !tableMode;
  return !upper && language >= 125 && language <= 127;
}

// The shortest run of text from `at` that compares equal to the pattern
// (under the comparison's rules it may be shorter or longer than the
// pattern); the pattern's length when none does.
int32_t MatchLength(const std::string& text, size_t at, const std::string& pattern) {
  const auto* t = reinterpret_cast<const unsigned char*>(text.data()) + at;
  const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
  const int32_t left = int32_t(text.size() - at);
  for (int32_t n = 1; n <= left; ++n)
    if (CompareTextsOpt(t, p, n, int32_t(pattern.size())) == 0) return n;
  return int32_t(pattern.size());
}

}  // namespace

void CmdNumberToText(CommandFrame* f, int16_t) {
  const ValueCell* c = CmdValueParam(f, 1);
  unsigned char out[kNumberTextBufferSize] = {0};
  switch (c->type) {
    case kValDate: DateToString(CellDate(*c), out, FormatNumber(f)); break;
    case kValTime: TimeToString(CellLong(*c), out, FormatNumber(f)); break;
    case kValLong:
    case kValReal: {
      const double value = c->type == kValLong ? double(CellLong(*c)) : CellReal(*c);
      if (IsStringType(CmdValueParam(f, 2)->type)) {
        unsigned char format[256];
        ShortTextParam(f, 2, format);
        RealToString(&value, out, false);
        ApplyNumberFormat(out, format);
      } else if (c->type == kValLong) {
        NumToPString(CellLong(*c), out);
      } else {
        RealToString(&value, out, false);
      }
      break;
    }
    default: break;
  }
  SetPStringResult(f, out);
}

void CmdTextToNumber(CommandFrame* f, int16_t) {
  const ValueCell* c = CmdValueParam(f, 1);
  if (c->type == kValBoolean) {
    CmdSetResultNumber(f, CellBoolean(*c) ? 1 : 0);
    return;
  }
  if (!IsStringType(c->type)) return;
  unsigned char text[256];
  ShortTextParam(f, 1, text);
  if (f->result != nullptr && f->result->type == kValLong) {
    CmdSetResultLong(f, PStrToLong(text));
    return;
  }
  double value = 0;
  PStrToReal(text, &value, false);
  CmdSetResultNumber(f, std::isnan(value) ? 0.0 : value);
}

void CmdSubstring(CommandFrame* f, int16_t) {
  const std::string t = TextParam(f, 1);
  const int32_t length = int32_t(t.size());
  const int32_t start = std::max(CmdGetParamLong(f, 2), 1);
  int32_t count = kAllCharacters;
  CmdGetOptionalParamLong(f, 3, &count);
  if (start > length) return SetTextResult(f, {});
  if (count == kAllCharacters) count = length;
  if (int64_t(start) + count > int64_t(length) + 1) count = length - start + 1;
  if (count < 0) return SetTextResult(f, {});
  SetTextResult(f, t.substr(size_t(start - 1), size_t(count)));
}

void CmdChangeCase(CommandFrame* f, int16_t upper) {
  std::string t = TextParam(f, 1);
  const TextCompareSettings& settings = CurrentTextCompareSettings();
  const int16_t language = settings.languageCode;
  const bool tableMode = settings.hasStructurePair;
  if (upper && language == kLanguageSharpS && !DoubleByteScript) {
    std::string widened;
    for (char c : t) {
      if (static_cast<unsigned char>(c) == kSharpS) widened += "ss";
      else widened += c;
    }
    t.swap(widened);
  }
  auto* bytes = reinterpret_cast<unsigned char*>(t.data());
  if (UsesTransformation(language, tableMode, upper != 0)) {
    TransformCase(&t, upper != 0);
  } else if (!upper) {
    LowerCase(&t, tableMode);
  } else if (tableMode) {
    // The table mode's upper case is the equivalence map of its pair.
    const CollationPair& pair = ActiveCollationPair();
    for (size_t i = 0; i < t.size(); ++i) bytes[i] = pair.t1[bytes[i]];
  } else {
    TextConvertForLanguage(bytes, int32_t(t.size()));
  }
  if (t.size() > size_t(kLongestText)) t.resize(size_t(kLongestText));
  SetTextResult(f, t);
}

namespace {

constexpr int32_t kTransformUpper = 0x8000;
constexpr int32_t kTransformLower = 0x4000;

// The platform's transformation of a text in place: 0, or -50 for options
// it does not take.
int16_t TextTransform(std::string* t, int32_t options) {
  if (options & ~(kTransformUpper | kTransformLower)) return -50;
  if ((options & kTransformUpper) && (options & kTransformLower)) return -50;
  if (options != 0) TransformCase(t, (options & kTransformUpper) != 0);
  return 0;
}

}  // namespace

void CmdTransformText(CommandFrame* f, int16_t) {
  std::string t = TextParam(f, 1);
  if (t.empty() || TextTransform(&t, CmdGetParamLong(f, 2)) != 0) t.clear();
  if (t.size() > size_t(kLongestText)) t.resize(size_t(kLongestText));
  SetTextResult(f, t);
}

void CmdPosition(CommandFrame* f, int16_t) {
  const std::string pattern = TextParam(f, 1);
  const std::string text = TextParam(f, 2);
  CmdSetResultLong(f, TextFind(reinterpret_cast<const unsigned char*>(pattern.data()),
                               reinterpret_cast<const unsigned char*>(text.data()),
                               int32_t(pattern.size()), int32_t(text.size())));
}

void CmdLength(CommandFrame* f, int16_t) {
  const ValueCell* c = CmdValueParam(f, 1);
  int32_t length = 0;
  switch (c->type) {
    case kValFixedString: length = CellFixedString(*c)[0]; break;
    case kValString: length = CellString(*c)[0]; break;
    case kValText: length = std::max<int16_t>(CellTextLength(*c), 0); break;
    default: break;
  }
  CmdSetResultLong(f, length);
}

void CmdCharacter(CommandFrame* f, int16_t) {
  const uint32_t code = uint32_t(CmdGetParamLong(f, 1));
  std::string out;
  if (!DoubleByteScript) {
    out.push_back(char(code & 0xFF));
  } else {
    // Most significant byte first, from the first non-zero one of the first
    // three through the last.
    int first = 0;
    while (first < 3 && ((code >> (24 - 8 * first)) & 0xFF) == 0) ++first;
    for (int i = first; i < 4; ++i) out.push_back(char((code >> (24 - 8 * i)) & 0xFF));
  }
  SetTextResult(f, out);
}

void CmdCharacterCode(CommandFrame* f, int16_t) {
  const std::string t = TextParam(f, 1);
  const uint32_t code = t.empty() ? 0
                                  : TextCharCodeAt(reinterpret_cast<const unsigned char*>(t.data()),
                                                   -1, int32_t(t.size()), nullptr);
  CmdSetResultLong(f, int32_t(code));
}

void CmdInsertText(CommandFrame* f, int16_t) {
  std::string t = TextParam(f, 1);
  const std::string u = TextParam(f, 2);
  const int32_t length = int32_t(t.size());
  const int32_t at = std::clamp<int64_t>(int64_t(CmdGetParamLong(f, 3)) - 1, 0, length);
  if (int64_t(t.size()) + int64_t(u.size()) <= kLongestInsertion) t.insert(size_t(at), u);
  SetTextResult(f, t);
}

void CmdDeleteText(CommandFrame* f, int16_t) {
  std::string t = TextParam(f, 1);
  const int32_t length = int32_t(t.size());
  const int32_t at = std::clamp<int64_t>(int64_t(CmdGetParamLong(f, 2)) - 1, 0, length);
  const int32_t count = std::clamp<int32_t>(CmdGetParamLong(f, 3), 0, length - at);
  if (at < length && count > 0) t.erase(size_t(at), size_t(count));
  SetTextResult(f, t);
}

void CmdOverwriteText(CommandFrame* f, int16_t) {
  std::string t = TextParam(f, 1);
  const std::string u = TextParam(f, 2);
  const int32_t at = CmdGetParamLong(f, 3);
  if (at >= 1 && size_t(at) <= t.size()) {
    const size_t n = std::min(u.size(), t.size() - size_t(at - 1));
    t.replace(size_t(at - 1), n, u, 0, n);
  }
  SetTextResult(f, t);
}

void CmdReplaceText(CommandFrame* f, int16_t) {
  const std::string t = TextParam(f, 1);
  const std::string pattern = TextParam(f, 2);
  const std::string replacement = TextParam(f, 3);
  int32_t most = kLongestText;
  if (CmdGetOptionalParamLong(f, 4, &most) && most < 0) most = 0;
  if (pattern.empty() || pattern.size() > t.size()) return SetTextResult(f, t);
  const auto* p = reinterpret_cast<const unsigned char*>(pattern.data());
  std::string out;
  size_t at = 0;
  while (most > 0 && at < t.size() && out.size() <= size_t(kLongestInsertion)) {
    const int32_t found = TextFind(p, reinterpret_cast<const unsigned char*>(t.data()) + at,
                                   int32_t(pattern.size()), int32_t(t.size() - at));
    if (found == 0) break;
    const size_t match = at + size_t(found - 1);
    const int32_t matched = MatchLength(t, match, pattern);
    const size_t rest = t.size() - match - size_t(matched);
    if (out.size() + (match - at) + replacement.size() + rest > size_t(kLongestText)) break;
    out.append(t, at, match - at);
    out += replacement;
    --most;
    at = match + size_t(matched);
  }
  out.append(t, std::min(at, t.size()), std::string::npos);
  if (out.size() > size_t(kLongestText)) out.resize(size_t(kLongestText));
  SetTextResult(f, out);
}
