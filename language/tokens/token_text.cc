#include "language/tokens/token_text.h"

#include <algorithm>
#include <cstring>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "engine/sort/alternate_titles.h"
#include "language/tokens/code_line.h"
#include "language/tokens/token_spellings.h"
#include "language/tokens/tokenizer.h"
#include "maintenance/database/table_names.h"
#include "platform/handle_state_saver.h"
#include "platform/mac_roman.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"

namespace {

constexpr int32_t kLineTextStep = 10000;

// A length-prefixed text being built, cut at its capacity.
class Out {
 public:
  Out(unsigned char* out, int32_t capacity) : out_(out), max_(std::clamp(capacity - 1, 0, 255)) {
    if (capacity > 0) out_[0] = 0;
  }
  Out& Add(TbxConstPString s) { return Add(s + 1, s[0]); }
  Out& Add(const unsigned char* bytes, int32_t n) {
    if (!out_) return *this;
    const int32_t room = max_ - out_[0];
    const int32_t k = std::clamp(n, 0, std::max(room, 0));
    std::memcpy(out_ + 1 + out_[0], bytes, size_t(k));
    out_[0] = uint8_t(out_[0] + k);
    return *this;
  }
  Out& Char(unsigned char c) { return Add(&c, 1); }
  Out& Space() { return Char(DoubleByteScript ? ' ' : 202); }

 private:
  unsigned char* out_;
  int32_t max_;
};

const unsigned char* P104(int16_t i) { return PunctuationItem(i); }
const unsigned char* P404(int16_t i) { return OperatorItem(i); }

// Where an operator's spelling is, and whether it stands between spaces.
const unsigned char* OperatorSpelling(uint8_t op, bool* spaced) {
  static const int16_t kItems[18] = {16, 17, 19, 18, 21, 22, 23, 25, 26,
                                     27, 20, 28, 29, 24, 30, 31, 35, 36};
  *spaced = op == 8 || op == 9 || (op >= 18 && op <= 24 && op != 19);
  if (op < 18) return P104(kItems[op]);
  if (op <= 24) return P404(int16_t(op - 17));
  return P104(0);
}

bool TableFieldExists(int16_t table, int16_t field) {
  if (table == 0) return true;
  if (table < 1 || table > EngineTableCount()) return false;
  const TbxHandle tree = EngineTableDescriptor(table);
  HandleStateSaver lock(tree);
  return field >= 0 && field <= DescriptorView(tree).FieldCount();
}

void FieldName(TbxHandle tree, int16_t field, unsigned char out[32]) {
  out[0] = 0;
  if (!tree) return;
  HandleStateSaver lock(tree);
  DescriptorView(tree).FieldName(field, out);
}

// Renders a field token (names, or display titles); false for a reference
// that designates no field.
bool FieldText(const TokenRecord& t, TbxHandle tree, Out& o, bool titles) {
  const int16_t table = t.Get16(4);
  int16_t field = t.Get16(2);
  if (!TableFieldExists(table, field)) return false;
  unsigned char name[32];
  TbxHandle at = tree;
  if (table != 0) {
    at = EngineTableDescriptor(table);
    if (titles) TableTitleGet(at, name, false);
    else StructureTableName(table, name);
    o.Add(P104(2)).Add(name).Add(P104(3));
  }
  if (field != 0) {
    if (titles) FieldTitleGet(at, field, name, false);
    else FieldName(at, field, name);
    o.Add(name);
  }
  const int16_t steps = std::clamp<int16_t>(t.Get16(6), 0, kFieldPathMax);
  for (int16_t i = 0; i < steps; ++i) {
    at = SubtableTreeOf(at, field);
    field = t.Get16(8 + 2 * i);
    if (titles) FieldTitleGet(at, field, name, false);
    else FieldName(at, field, name);
    o.Add(P104(6)).Add(name);
  }
  return true;
}

void Decimal(Out& o, int32_t value) {
  unsigned char n[256];
  NumToPString(value, n);
  o.Add(n);
}

bool IsEncoded(TbxConstPString name) { return name[0] == 5 && name[1] == 2; }
int16_t EncodedNumber(TbxConstPString name, int at) {
  int16_t v;
  std::memcpy(&v, name + at, 2);
  return v;
}

void ReferenceText(Out& o, TbxConstPString name, bool constant) {
  o.Add(P104(38));
  if (constant) o.Char('k');
  Decimal(o, EncodedNumber(name, 2));
  o.Add(P104(1));
  Decimal(o, EncodedNumber(name, 4));
  o.Add(P104(38));
}

void CopyName(Out& o, TbxConstPString name) { o.Add(name + 1, std::min<int>(name[0], 31)); }

// A literal's text; strings raw or escaped.
void Literal(const TokenRecord& t, Out& o, bool escape) {
  unsigned char text[256];
  switch (t.byte(2)) {
    case kLiteralString: {
      o.Add(P104(5));
      const uint8_t n = std::min<uint8_t>(t.byte(4), kTokenTextMax);
      for (int i = 0; i < n; ++i) {
        const unsigned char c = t.byte(5 + i);
        if (!escape || (c >= 32 && c != '"' && c != '\\')) {
          o.Char(c);
        } else if (c == '\t') {
          o.Char('\\').Char('t');
        } else if (c == '\n') {
          o.Char('\\').Char('n');
        } else if (c == '\r') {
          o.Char('\\').Char('r');
        } else if (c == '"' || c == '\\') {
          o.Char('\\').Char(c);
        } else {
          static const char kHex[] = "0123456789abcdef";
          o.Char('\\').Char('x').Char(uint8_t('0' + (c >> 4))).Char(uint8_t(kHex[c & 15]));
        }
      }
      o.Add(P104(5));
      return;
    }
    case kLiteralReal: {
      unsigned char number[kNumberTextBufferSize];
      const double v = t.Real();
      RealToString(&v, number, false);
      o.Add(number);
      return;
    }
    case kLiteralDate: {
      const DateRec d{t.Get16(4), t.Get16(6), t.Get16(8)};
      DateToString(d, text, 4);
      o.Add(P104(4)).Add(text).Add(P104(4));
      return;
    }
    case kLiteralLong:
      LongToHexPString(uint32_t(t.Get32(4)), text, true);
      o.Add(text);
      return;
    case kLiteralTime:
      TimeToString(t.Get32(4), text, 1);
      o.Add(P104(37)).Add(text).Add(P104(37));
      return;
    default: return;
  }
}

}  // namespace

char16_t MacRomanToUnit(unsigned char c) { return char16_t(tbx::MacRomanToUnicode(c)); }

unsigned char UnitToMacRoman(char16_t u) {
  static unsigned char table[65536];
  static bool made = false;
  if (!made) {
    for (int c = 255; c >= 1; --c) table[uint16_t(tbx::MacRomanToUnicode(uint8_t(c)))] = uint8_t(c);
    made = true;
  }
  return table[u];
}

int16_t TokenStyleClassOf(const TokenRecord& t) {
  const uint8_t code = t.code();
  if (KeywordItemOfCode(code)) return kStyleKeyword;
  switch (code) {
    case kTokCommand: return kStyleCommand;
    case kTokField: return TableFieldExists(t.Get16(4), t.Get16(2)) ? kStyleField : kStyleBadField;
    case kTokProcessVariable: return kStyleProcessVariable;
    case kTokMethodCall: return kStyleMethod;
    case kTokParameter: return kStyleParameter;
    case kTokPluginCommand: return kStylePlugin;
    case kTokComment: return kStyleComment;
    case kTokLocalVariable: return kStyleLocal;
    case kTokUnresolved: return kStyleUnresolved;
    case kTokInterprocessVariable: return kStyleInterprocess;
    case kTokNamedConstant: return kStyleConstant;
    default: return kStylePlain;
  }
}

void LiteralText(const TokenRecord& token, unsigned char* out, int32_t capacity) {
  Out o(out, capacity - 4);
  Literal(token, o, true);
}

void PluginCommandText(unsigned char out[256], TbxConstPString name) {
  Out o(out, 256);
  // No plug-in is loaded: an encoded reference is written as it stands.
  if (IsEncoded(name)) return ReferenceText(o, name, false);
  CopyName(o, name);
}

void ConstantText(unsigned char out[256], TbxConstPString name) {
  Out o(out, 256);
  if (!IsEncoded(name)) return CopyName(o, name);
  unsigned char item[256];
  item[0] = 0;
  const int16_t list = EncodedNumber(name, 2);
  if (TbxHandle h = TbxResourceGet(TbxFourCC("QzK#"), list)) {
    // 'QzK#': a native 16-bit count, then length-prefixed "name:value" items.
    HandleStateSaver lock(h);
    const uint8_t* p = lock.as<uint8_t>();
    const int32_t size = TbxHandleGetSize(h);
    int16_t count = 0;
    if (size >= 2) std::memcpy(&count, p, 2);
    const int16_t wanted = EncodedNumber(name, 4);
    int32_t at = 2;
    for (int16_t i = 1; i <= count && at < size; ++i) {
      const int32_t n = p[at];
      if (at + 1 + n > size) break;
      if (i == wanted) {
        const uint8_t* colon = static_cast<const uint8_t*>(std::memchr(p + at + 1, ':', n));
        const int32_t k = colon ? int32_t(colon - (p + at + 1)) : n;
        item[0] = uint8_t(std::min(k, 31));
        std::memcpy(item + 1, p + at + 1, item[0]);
        return void(o.Add(item));
      }
      at += 1 + n;
    }
  }
  ReferenceText(o, name, true);
}

void FieldReferenceText(const TokenRecord& token, TbxHandle tree, unsigned char out[256]) {
  Out o(out, 256);
  FieldText(token, tree, o, true);
}

void TokenToPString(TbxHandle tree, const TokenRecord& t, unsigned char* out, int32_t capacity,
                    int16_t* insertion, int16_t* styleClass) {
  Out o(out, capacity);
  int16_t kind = 0;
  int16_t style = TokenStyleClassOf(t);
  unsigned char text[256];
  const uint8_t code = t.code();
  if (const int16_t keyword = KeywordItemOfCode(code)) {
    o.Add(KeywordItem(keyword)).Char(' ');
    kind = 1;
  } else {
    switch (code) {
      case kTokOperator: {
        bool spaced = false;
        const unsigned char* s = OperatorSpelling(t.byte(2), &spaced);
        if (spaced) o.Space().Add(s).Space();
        else o.Add(s);
        break;
      }
      case kTokCommand:
        CommandName(t.Get16(2), text);
        o.Add(text).Char(' ');
        kind = 1;
        break;
      case kTokLiteral: Literal(t, o, false); break;
      case kTokField:
        if (!FieldText(t, tree, o, false)) style = kStyleBadField;
        break;
      case kTokOpenParen: o.Add(P104(7)); break;
      case kTokCloseParen: o.Add(P104(8)); break;
      case kTokSeparator: o.Add(P104(1)); break;
      case kTokAssign: o.Add(P104(15)); break;
      case kTokVariableByName: o.Add(P104(14)); break;
      case kTokOpenElement: o.Add(P104(9)); break;
      case kTokCloseElement: o.Add(P104(10)); break;
      case kTokDereference: o.Add(P404(8)); break;
      case kTokOpenCharIndex: o.Add(P104(33)); break;
      case kTokCloseCharIndex: o.Add(P104(34)); break;
      case kTokProcessVariable: CopyName(o, t.bytes + 2); break;
      case kTokMethodCall:
        CopyName(o, t.bytes + 2);
        o.Char(' ');
        kind = 2;
        break;
      case kTokParameter:
        o.Add(P104(12));
        if (t.Get16(2) != -1) Decimal(o, t.Get16(2));
        break;
      case kTokPluginCommand:
        PluginCommandText(text, t.bytes + 2);
        o.Add(text).Char(' ');
        kind = 3;
        break;
      case kTokComment:
        o.Space().Space().Add(P104(11)).Add(t.bytes + 5, std::min<int>(t.byte(4), kTokenTextMax));
        break;
      case kTokLocalVariable:
        o.Add(P104(12));
        CopyName(o, t.bytes + 2);
        break;
      case kTokUnresolved:
        o.Space().Add(P104(13)).Add(t.bytes + 5, std::min<int>(t.byte(4), kTokenTextMax));
        o.Add(P104(13)).Space();
        break;
      case kTokInterprocessVariable:
        o.Add(P104(39));
        CopyName(o, t.bytes + 2);
        break;
      case kTokNamedConstant:
        ConstantText(text, t.bytes + 2);
        o.Add(text).Char(' ');
        kind = 4;
        break;
      default: style = kStylePlain; break;
    }
  }
  if (insertion) *insertion = kind;
  if (styleClass) *styleClass = style;
}

bool LineToText(TbxHandle* out, TbxHandle tree, TbxHandle line, int32_t tokenPosition,
                int32_t* offset, int32_t* length) {
  *out = TbxHandleNew(kLineTextStep);
  if (!*out) return false;
  int32_t used = 0;
  bool located = false;
  int32_t at = 0;
  for (;;) {
    TokenRecord t;
    TokenStreamRead(line, &t, &at);
    if (t.code() == kTokEndOfLine) break;
    unsigned char piece[256];
    TokenToPString(tree, t, piece, 256, nullptr, nullptr);
    if (used + piece[0] > TbxHandleGetSize(*out)) {
      TbxHandleSetSize(*out, TbxHandleGetSize(*out) + kLineTextStep);
      if (TbxMemoryError()) {
        TbxHandleDispose(*out);
        *out = TbxHandle{};
        return false;
      }
    }
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(*out)) + used, piece + 1, piece[0]);
    if (tokenPosition != -1 && !located && at >= tokenPosition) {
      located = true;
      if (offset) *offset = used;
      if (length) *length = piece[0];
    }
    used += piece[0];
  }
  TbxHandleSetSize(*out, used);
  return true;
}

namespace {
DefaultFormFontRoutine gDefaultFormFont = nullptr;
}  // namespace

void SetDefaultFormFontRoutine(DefaultFormFontRoutine routine) { gDefaultFormFont = routine; }

void ShowLineWithToken(TbxTextEdit* edit, TbxHandle tree, TbxHandle line, int32_t tokenPosition,
                       bool create) {
  // A record made here takes the port's font: the forms' default one.
  if (gDefaultFormFont) gDefaultFormFont();
  if (create) {
    const TbxRect box{10, 5, 50, 50};
    *edit = TbxTextEditNewPlain(box, box);
    if (!*edit) *edit = TbxTextEditNew(std::string());
  }
  if (!*edit) return;
  TbxHandle text;
  int32_t offset = -1;
  int32_t length = 0;
  if (!LineToText(&text, tree, line, tokenPosition, &offset, &length)) return;
  {
    HandleStateSaver lock(text);
    TbxTextEditSetText(*edit, lock.as<const char>(), TbxHandleGetSize(text));
  }
  TbxHandleDispose(text);
  if (offset >= 0) TbxTextEditSetSelection(*edit, offset, offset + length);
}

void CTokens2Text::SetStyle(int16_t styleClass) {
  text_.push_back(1);
  text_.push_back(char16_t(styleClass + 1));
  text_.push_back(1);
  style_ = styleClass;
}

void CTokens2Text::AppendText(TbxConstPString text) {
  for (int i = 1; i <= text[0]; ++i) text_.push_back(MacRomanToUnit(text[i]));
}

void CTokens2Text::Render() {
  if (rendered_) return;
  int32_t at = 0;
  for (;;) {
    TokenRecord t;
    TokenStreamRead(line_, &t, &at);
    if (t.code() == kTokEndOfLine) break;
    unsigned char piece[256];
    int16_t style = 0;
    switch (t.code()) {
      case kTokLiteral:
        LiteralText(t, piece, 256);
        style = kStylePlain;
        break;
      case kTokComment: {
        Out o(piece, 256);
        if (!commentStarted_) o.Space().Space().Add(P104(11));
        commentStarted_ = 1;
        o.Add(t.bytes + 5, std::min<int>(t.byte(4), kTokenTextMax));
        style = kStyleComment;
        break;
      }
      case kTokParameter:
      case kTokLocalVariable:
      case kTokInterprocessVariable: {
        style = TokenStyleClassOf(t);
        SetStyle(style);
        AppendText(t.code() == kTokInterprocessVariable ? P104(39) : P104(12));
        Out o(piece, 256);
        if (t.code() != kTokParameter) CopyName(o, t.bytes + 2);
        else if (t.Get16(2) != -1) Decimal(o, t.Get16(2));
        AppendText(piece);
        continue;
      }
      case kTokUnresolved: {
        Out o(piece, 256);
        o.Add(t.bytes + 5, std::min<int>(t.byte(4), kTokenTextMax));
        style = kStyleUnresolved;
        break;
      }
      default: TokenToPString(tree_, t, piece, 256, nullptr, &style); break;
    }
    if (piece[0] == 0) continue;
    SetStyle(style);
    AppendText(piece);
  }
  rendered_ = 1;
}

void CTokens2Text::GetText(std::u16string* out) {
  Render();
  *out = text_;
}
