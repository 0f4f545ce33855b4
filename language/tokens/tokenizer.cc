#include "language/tokens/tokenizer.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "language/tokens/code_line.h"
#include "language/tokens/name_tables.h"
#include "language/tokens/token_spellings.h"
#include "maintenance/database/table_names.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_text.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"
#include "shell/constants/constants_table.h"
#include "shell/constants/load_constants.h"

namespace {

constexpr uint8_t kDagger = 160, kSection = 164, kPlusMinus = 177, kLessEqual = 178,
                  kGreaterEqual = 179, kGuillemet = 200, kNoBreakSpace = 202, kQuote = 212,
                  kLozenge = 215;
constexpr int16_t kUniqueConstantFloor = 15000;

int16_t gDefaultTable = 0;
bool gForceDoubleByte = false;

using Text = std::basic_string<unsigned char>;

bool IsLetter(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 128 && c <= 159) || c == 167 ||
         c == 174 || c == 190 || c == 206 || c == 207 || c == 216 || (c >= 218 && c <= 223);
}
bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
unsigned char DecimalSeparator() { return CurrentNumberSettings().decimalSeparator; }

// Characters of the names after "$" and the lozenge.
bool IsVariableChar(unsigned char c) {
  if (c >= 'a' && c <= 'z') c = uint8_t(c - 32);
  return c == ' ' || IsDigit(c) || (c >= 'A' && c <= 'Z') || c == '_' || c == 167 || c == 174 ||
         c == 190 || c == 206 || c == 207 || (c >= 218 && c <= 223);
}

bool IsNameDelimiterChar(unsigned char c) {
  switch (c) {
    case '"':
    case '#':
    case '%':
    case '&':
    case '(':
    case ')':
    case '*':
    case '+':
    case '-':
    case '/':
    case ';':
    case '<':
    case '=':
    case '>':
    case '\\':
    case '^':
    case '`':
    case '{':
    case '|':
    case '}':
    case 160:
    case 164:
    case 165:
    case 177:
    case 178:
    case 179:
    case 200:
    case 201:
    case 212:
    case 215: return true;
    default: return false;
  }
}

void ToPString(const Text& t, unsigned char out[256], size_t limit = 255) {
  const size_t n = std::min(t.size(), limit);
  out[0] = uint8_t(n);
  std::memcpy(out + 1, t.data(), n);
}

bool SameName(TbxConstPString a, TbxConstPString b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The source text with the composed operators applied as characters are read.
class Reader {
 public:
  Reader(const unsigned char* text, int32_t length) : text_(text), length_(length) {
    composed_ = ComposedOperators(&composedCount_);
  }
  bool AtEnd() const { return pos_ >= length_; }
  int32_t pos() const { return pos_; }
  // The next character (0 reads as 1), composed operators replaced.
  unsigned char Next() {
    int32_t n = 1;
    const unsigned char c = PeekComposed(&n);
    pos_ += n;
    return c;
  }
  // The character Next would give, and how many bytes it takes.
  unsigned char PeekComposed(int32_t* n) const {
    for (int32_t i = 0; i < composedCount_; ++i) {
      const ComposedOperator& c = composed_[i];
      if (c.length <= length_ - pos_ && std::memcmp(text_ + pos_, c.source, c.length) == 0) {
        *n = c.length;
        return c.result;
      }
    }
    *n = 1;
    const unsigned char c = text_[pos_];
    return c == 0 ? 1 : c;
  }
  // The character k places ahead as it stands (0 at the end).
  unsigned char Peek(int32_t k = 0) const { return pos_ + k < length_ ? text_[pos_ + k] : 0; }
  void Skip(int32_t n = 1) { pos_ = std::min(pos_ + n, length_); }

 private:
  const unsigned char* text_;
  int32_t length_;
  int32_t pos_ = 0;
  const ComposedOperator* composed_ = nullptr;
  int32_t composedCount_ = 0;
};

// What a line is being made of: the output line and the default tree.
struct Tokenizer {
  TbxHandle tree;
  TbxHandle line;
  bool keepTable0 = false;
  TokenRecord token;
  bool plainAppend = false;  // the double-byte tokenizer's appender

  void Emit() {
    if (plainAppend) TokenStreamAppend(line, token);
    else TokenStreamAppendGrowing(line, token);
  }
  void Simple(uint8_t code) {
    MakeSimpleToken(&token, code);
    Emit();
  }
  void Operator(uint8_t op) {
    MakeOperatorToken(&token, op);
    Emit();
  }
};

// Characters up to the closing delimiter (consumed), at most limit kept.
Text ReadUntil(Reader& r, unsigned char delimiter, size_t limit = kTokenTextMax) {
  Text t;
  while (!r.AtEnd()) {
    const unsigned char c = r.Next();
    if (c == delimiter) break;
    if (t.size() < limit) t.push_back(c);
  }
  return t;
}

void CutTrailing(Text& t) {
  while (!t.empty() && (t.back() == ' ' || t.back() == kNoBreakSpace)) t.pop_back();
}

DateRec ReadDate(const Text& t) {
  unsigned char p[256];
  ToPString(t, p, kTokenTextMax);
  DateRec d{};
  PStrToDate(p, &d);
  return d;
}

int32_t ReadTime(const Text& t) {
  unsigned char p[256];
  ToPString(t, p, kTokenTextMax);
  int32_t seconds = 0;
  PStrToTime(p, &seconds);
  return seconds;
}

void Unresolved(Tokenizer& k, const Text& text) {
  unsigned char p[256];
  ToPString(text, p, kTokenTextMax);
  MakeTextToken(&k.token, kTokUnresolved, p);
}

// "$" names: a parameter or a local variable.
void DollarName(Tokenizer& k, Reader& r) {
  Text t;
  while (!r.AtEnd() && (IsVariableChar(r.Peek()) || r.Peek() == '$')) {
    const unsigned char c = r.Next();
    if (t.size() < size_t(kTokenTextMax)) t.push_back(c);
  }
  CutTrailing(t);
  if (t.empty()) {
    MakeNumberToken(&k.token, kTokParameter, r.Peek() == '{' ? int16_t(-1) : int16_t(0));
    return k.Emit();
  }
  const bool number = std::all_of(
      t.begin(), t.end(), [](unsigned char c) { return IsDigit(c) || c == ' ' || c == '$'; });
  unsigned char p[256];
  ToPString(t, p);
  if (number) {
    MakeNumberToken(&k.token, kTokParameter, int16_t(PStrToLong(p)));
  } else {
    MakeNameToken(&k.token, kTokLocalVariable, p);
  }
  k.Emit();
}

void LozengeName(Tokenizer& k, Reader& r) {
  Text t;
  while (!r.AtEnd() && IsVariableChar(r.Peek())) {
    const unsigned char c = r.Next();
    if (t.size() < size_t(kTokenTextMax)) t.push_back(c);
  }
  CutTrailing(t);
  unsigned char p[256];
  ToPString(t, p);
  MakeNameToken(&k.token, kTokInterprocessVariable, p);
  k.Emit();
}

// Rule 1: Field'Sub'Sub or [Table]Field'Sub.
bool FieldPath(Tokenizer& k, const Text& name) {
  std::vector<Text> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\'') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  int16_t table = 0;
  int16_t field = 0;
  unsigned char p[256];
  const Text& head = parts[0];
  if (!head.empty() && head[0] == '[') {
    const size_t close = head.find(']');
    if (close == Text::npos) return false;
    ToPString(head.substr(1, close - 1), p);
    table = FindTableByName(p);
    if (table == 0) return false;
    ToPString(head.substr(close + 1), p);
    field = FindFieldByName(k.tree, table, p);
  } else {
    ToPString(head, p);
    field = FindFieldByName(k.tree, 0, p);
  }
  TbxHandle tree = table ? TableTreeOf(table) : k.tree;
  if (field == 0 || DescriptorView(tree).FieldType(field) != kFieldSubtable) return false;
  int16_t path[kFieldPathMax];
  int16_t steps = 0;
  TbxHandle sub = SubtableTreeOf(tree, field);
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!sub || steps == kFieldPathMax) return false;
    ToPString(parts[i], p);
    const int16_t f = FindSubfieldByName(p, sub);
    if (f == 0) return false;
    path[steps++] = f;
    sub = DescriptorView(sub).FieldType(f) == kFieldSubtable ? SubtableTreeOf(sub, f) : TbxHandle{};
  }
  if (table == 0 && !k.keepTable0) table = gDefaultTable;
  MakeFieldToken(&k.token, table, field, path, steps);
  return true;
}

// Rule 2: [Table] or [Table]Field.
bool TableField(Tokenizer& k, const Text& name) {
  const size_t open = name.find('[');
  const size_t close = name.find(']', open);
  if (close == Text::npos) return false;
  unsigned char p[256];
  ToPString(name.substr(open + 1, close - open - 1), p);
  const int16_t table = FindTableByName(p);
  if (table == 0) return false;
  ToPString(name.substr(close + 1), p);
  int16_t field = 0;
  if (p[0] > 0) {
    field = FindFieldByName(k.tree, table, p);
    if (field == 0) return false;
  }
  MakeFieldToken(&k.token, table, field, nullptr, 0);
  return true;
}

bool IsHexNumber(const Text& t) {
  if (t.size() < 3 || t[0] != '0' || (t[1] != 'x' && t[1] != 'X')) return false;
  return std::all_of(t.begin() + 2, t.end(), [](unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  });
}

// Rule 3 and 4.
void PlainName(Tokenizer& k, const Text& name) {
  unsigned char p[256];
  ToPString(name, p);
  if (const int16_t field = FindFieldByName(k.tree, 0, p)) {
    MakeFieldToken(&k.token, k.keepTable0 ? int16_t(0) : gDefaultTable, field, nullptr, 0);
    return;
  }
  if (const int16_t command = FindCommandByName(p)) {
    MakeNumberToken(&k.token, kTokCommand, command);
    return;
  }
  if (name.size() <= size_t(kTokenNameMax)) {
    EnsureProcedureIndexes();
    const ProcedureTable t = StructureProcedureTable();
    if (const int16_t slot = ProcedureSlotByName(t.table, t.count, p, true)) {
      unsigned char own[32];
      int16_t number = 0;
      if (ProcedureEntry(t.table, t.count, slot, own, &number) && StructureHasMethodCode(number)) {
        MakeNameToken(&k.token, kTokMethodCall, own);
        return;
      }
    }
    if (const int16_t command = PluginCommandSlotByName(p, false)) {
      unsigned char ref[32];
      PluginCommandReferenceName(ref, command);
      MakeNameToken(&k.token, kTokPluginCommand, ref);
      return;
    }
  }
  if (const int16_t keyword = FindKeywordByName(p)) {
    MakeSimpleToken(&k.token, kKeywordCodes[keyword - 1]);
    return;
  }
  if (name.size() <= size_t(kTokenNameMax)) {
    unsigned char constant[32];
    ToPString(name, constant, kTokenNameMax);
    if (EncodeConstantName(constant)) {
      MakeNameToken(&k.token, kTokNamedConstant, constant);
      return;
    }
  }
  if (IsDigit(name[0]) || name[0] == DecimalSeparator()) {
    if (IsHexNumber(name)) {
      MakeLongLiteral(&k.token, kLiteralLong, HexPStrToLong(p));
    } else {
      double value = 0;
      PStrToReal(p, &value, false);
      MakeRealLiteral(&k.token, value);
    }
    return;
  }
  if (name.size() <= size_t(kTokenNameMax)) {
    MakeNameToken(&k.token, kTokProcessVariable, p);
    return;
  }
  Unresolved(k, name);
}

void Name(Tokenizer& k, Reader& r, unsigned char first) {
  Text name(1, first);
  while (!r.AtEnd()) {
    int32_t n = 1;
    const unsigned char c = r.PeekComposed(&n);
    if (IsNameDelimiterChar(c) || (c == ':' && r.Peek(1) == '=')) break;
    r.Skip(n);
    if (name.size() < size_t(kTokenTextMax)) name.push_back(c);
  }
  CutTrailing(name);
  if (name.find('\'') != Text::npos) {
    if (!FieldPath(k, name)) Unresolved(k, name);
  } else if (name.find('[') != Text::npos) {
    if (!TableField(k, name)) Unresolved(k, name);
  } else {
    PlainName(k, name);
  }
  k.Emit();
}

bool IsNameStart(unsigned char c, const Reader& r) {
  return IsDigit(c) || IsLetter(c) || c == '[' || c == '_' || c == DecimalSeparator() ||
         (c == ':' && r.Peek() != '=');
}

// One character's token (the character read and composed).
void Character(Tokenizer& k, Reader& r, unsigned char c) {
  auto twin = [&](unsigned char second) {
    if (r.Peek() != second) return false;
    r.Skip();
    return true;
  };
  unsigned char p[256];
  switch (c) {
    case '!': {
      const DateRec d = ReadDate(ReadUntil(r, '!'));
      MakeDateLiteral(&k.token, d.day, d.month, d.year);
      return k.Emit();
    }
    case '"':
      ToPString(ReadUntil(r, '"'), p);
      MakeStringLiteral(&k.token, p);
      return k.Emit();
    case '#': return k.Operator(7);
    case '%': return k.Operator(17);
    case '&': return k.Operator(8);
    case '(': return k.Simple(kTokOpenParen);
    case ')': return k.Simple(kTokCloseParen);
    case '*': return k.Operator(twin('/') ? 15 : twin('+') ? 14 : 3);
    case '+': return k.Operator(0);
    case '-': return twin('>') ? k.Simple(kTokDereference) : k.Operator(1);
    case '/': return k.Operator(twin('/') ? 20 : 2);
    case ';': return k.Simple(kTokSeparator);
    case '<':
      if (twin('=')) return k.Operator(11);
      if (r.Peek() == '<' && r.Peek(1) != '>') return r.Skip(), k.Operator(21);
      return k.Operator(4);
    case '=': return k.Operator(6);
    case '>': return k.Operator(twin('=') ? 12 : twin('>') ? 20 : 5);
    case '?': return k.Operator(twin('+') ? 22 : twin('-') ? 23 : (twin('?'), 24));
    case '\\': return k.Operator(twin('\\') ? 21 : 16);
    case '^': return k.Operator(twin('|') ? 18 : 10);
    case '{': return k.Simple(kTokOpenElement);
    case '}': return k.Simple(kTokCloseElement);
    case '|': return k.Operator(9);
    case '~': return k.Operator(19);
    case '`': {
      Text t;
      while (!r.AtEnd()) {
        const unsigned char x = r.Next();
        if (t.size() < size_t(kTokenTextMax)) t.push_back(x);
      }
      ToPString(t, p);
      MakeTextToken(&k.token, kTokComment, p);
      return k.Emit();
    }
    case kDagger:
      if (twin('+')) return k.Operator(22);
      if (twin('-')) return k.Operator(23);
      if (twin(kDagger)) return k.Operator(24);
      MakeLongLiteral(&k.token, kLiteralTime, ReadTime(ReadUntil(r, kDagger)));
      return k.Emit();
    case kSection: return k.Simple(kTokVariableByName);
    case kPlusMinus: return k.Operator(13);
    case kLessEqual: return k.Simple(kTokOpenCharIndex);
    case kGreaterEqual: return k.Simple(kTokCloseCharIndex);
    case kGuillemet: return k.Simple(kTokDereference);
    case kQuote: {
      ToPString(ReadUntil(r, kQuote), p);
      unsigned char name[32];
      const bool constant = ParseEncodedReference(p, name);
      MakeNameToken(&k.token, constant ? kTokNamedConstant : kTokPluginCommand, name);
      return k.Emit();
    }
    case '$': return DollarName(k, r);
    case kLozenge: return LozengeName(k, r);
    case ':':
      if (twin('=')) return k.Simple(kTokAssign);
      break;
    default: break;
  }
  if (IsNameStart(c, r) || c == ':') Name(k, r, c);
}

// The double-byte tokenizer's special characters: the punctuation list's
// items, two characters before one.
int16_t PunctuationAt(const Reader& r, int32_t* length) {
  int16_t single = 0;
  for (int16_t item = 1; item <= 46; ++item) {
    const unsigned char* s = PunctuationItem(item);
    if (s[0] == 2 && s[1] == r.Peek() && s[2] == r.Peek(1)) {
      *length = 2;
      return item;
    }
    if (s[0] == 1 && s[1] == r.Peek() && single == 0) single = item;
  }
  *length = 1;
  return single;
}

// What item of the punctuation list gives: a token, or the single-byte
// character whose reading it starts (a literal, a comment, a name).
void PunctuationToken(Tokenizer& k, Reader& r, int16_t item) {
  static const uint8_t kOperators16[16] = {0, 1, 3, 2, 10, 4, 5, 6, 13, 7, 8, 9, 11, 12, 14, 15};
  if (item >= 16 && item <= 31) return k.Operator(kOperators16[item - 16]);
  if (item >= 40 && item <= 46) return k.Operator(uint8_t(18 + item - 40));
  switch (item) {
    case 1: return k.Simple(kTokSeparator);
    case 7: return k.Simple(kTokOpenParen);
    case 8: return k.Simple(kTokCloseParen);
    case 9: return k.Simple(kTokOpenElement);
    case 10: return k.Simple(kTokCloseElement);
    case 14: return k.Simple(kTokVariableByName);
    case 15: return k.Simple(kTokAssign);
    case 32: return k.Simple(kTokDereference);
    case 33: return k.Simple(kTokOpenCharIndex);
    case 34: return k.Simple(kTokCloseCharIndex);
    case 35: return k.Operator(16);
    case 36: return k.Operator(17);
    case 2: return Name(k, r, '[');
    case 4: return Character(k, r, '!');
    case 5: return Character(k, r, '"');
    case 11: return Character(k, r, '`');
    case 12: return Character(k, r, '$');
    case 37: {
      MakeLongLiteral(&k.token, kLiteralTime, ReadTime(ReadUntil(r, kDagger)));
      return k.Emit();
    }
    case 38: return Character(k, r, kQuote);
    case 39: return Character(k, r, kLozenge);
    default: break;
  }
}

}  // namespace

TbxHandle TokenizeLineDoubleByte(TbxHandle tree, TbxHandle line, const unsigned char* text,
                                 int32_t length, bool keepTable0) {
  TbxHandleSetSize(line, kCodeLineHeader + 8);
  if (TbxHandleGetSize(line) >= kCodeLineHeader) {
    const int16_t zero = 0;
    std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(line)) + 2, &zero, 2);
  }
  Tokenizer k{tree, line, keepTable0, {}, true};
  Reader r(text, std::max<int32_t>(length, 0));
  while (!r.AtEnd()) {
    const unsigned char c = r.Peek();
    if (c == ' ' || c == '\t' || c < 5) {
      r.Skip();
      continue;
    }
    int32_t n = 0;
    if (const int16_t item = PunctuationAt(r, &n)) {
      r.Skip(n);
      PunctuationToken(k, r, item);
      continue;
    }
    r.Skip();
    if (IsNameStart(c, r) || c >= 128) Name(k, r, c);
  }
  return line;
}

void SetRunningDefaultTable(int16_t table) { gDefaultTable = table; }
int16_t RunningDefaultTable() { return gDefaultTable; }
void SetDoubleByteTokenizerForTests(bool on) { gForceDoubleByte = on; }

TbxHandle TokenizeBytes(TbxHandle tree, TbxHandle line, const unsigned char* text, int32_t length,
                        bool keepTable0) {
  if (DoubleByteScript || gForceDoubleByte)
    return TokenizeLineDoubleByte(tree, line, text, length, keepTable0);
  const int16_t first = CodeLineBeginGrowing(line);
  Tokenizer k{tree, line, keepTable0, {}};
  Reader r(text, std::max<int32_t>(length, 0));
  while (!r.AtEnd()) Character(k, r, r.Next());
  CodeLineEndGrowing(line, first);
  return line;
}

TbxHandle TokenizeLine(TbxHandle tree, TbxHandle line, TbxHandle text, int16_t length,
                       bool keepTable0) {
  const int32_t size = text ? TbxHandleGetSize(text) : 0;
  const int32_t n = std::clamp<int32_t>(length, 0, std::max<int32_t>(size, 0));
  // A copy: the line's growth may move unlocked handles.
  std::basic_string<unsigned char> copy(n, 0);
  if (n > 0) std::memcpy(copy.data(), TbxHandleDeref(text), size_t(n));
  return TokenizeBytes(tree, line, copy.data(), n, keepTable0);
}

void TokenizeName(TbxConstPString name, TokenRecord* out) {
  TbxHandle line = NewCodeLine();
  out->Clear();
  out->bytes[0] = kTokEndOfLine;
  if (!line) return;
  TokenizeBytes(TbxHandle{}, line, name + 1, name[0], true);
  int32_t at = 0;
  TokenRecord t;
  TokenStreamRead(line, &t, &at);
  TbxHandleDispose(line);
  if (t.code() == kTokField) {
    *out = t;
  } else {
    out->Clear();
    out->bytes[0] = t.code();
  }
}

TbxHandle TableTreeOf(int16_t table) { return EngineTableDescriptor(table); }

TbxHandle SubtableTreeOf(TbxHandle tree, int16_t field) {
  if (!tree) return TbxHandle{};
  HandleStateSaver lock(tree);
  const DescriptorView view(tree);
  if (view.FieldType(field) != kFieldSubtable) return TbxHandle{};
  return EngineSubtableDescriptor(view.SubtableId(field));
}

int16_t FindTableByName(TbxConstPString name) {
  int16_t found = 0;
  unsigned char own[32];
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    StructureTableName(t, own);
    if (SameName(own, name)) found = t;
  }
  return found;
}

int16_t FindSubfieldByName(TbxConstPString name, TbxHandle tree) {
  if (!tree || name[0] == 0) return 0;
  HandleStateSaver lock(tree);
  const DescriptorView view(tree);
  int16_t found = 0;
  unsigned char own[32];
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    view.FieldName(f, own);
    if (SameName(own, name)) found = f;
  }
  return found;
}

int16_t FindFieldByName(TbxHandle defaultTree, int16_t table, TbxConstPString name) {
  return FindSubfieldByName(name, table == 0 ? defaultTree : TableTreeOf(table));
}

int16_t FindCommandByName(TbxConstPString name) {
  if (name[0] == 0) return 0;
  const int16_t count = CommandNameCount();
  unsigned char item[256];
  for (int16_t i = 1; i <= count; ++i) {
    CommandName(i, item);
    if (SameName(item, name)) return i;
  }
  return 0;
}

int16_t FindKeywordByName(TbxConstPString name) {
  int16_t found = 0;
  for (int16_t i = 1; i <= 12; ++i) {
    const unsigned char* k = KeywordItem(i);
    if (k[0] > 0 && SameName(k, name)) found = i;
  }
  return found;
}

bool ParseEncodedReference(TbxConstPString text, unsigned char out[32]) {
  const Text t(text + 1, text + 1 + text[0]);
  const unsigned char separator = PunctuationItem(1)[0] ? PunctuationItem(1)[1] : ';';
  const size_t at = t.find(separator);
  Text first = at == Text::npos ? t : t.substr(0, at);
  const Text second = at == Text::npos ? Text() : t.substr(at + 1);
  const bool constant = t.find('k') != Text::npos;
  if (!first.empty() && first[0] == 'k') first.erase(0, 1);
  unsigned char p[256];
  ToPString(first, p);
  const int16_t a = int16_t(PStrToLong(p));
  ToPString(second, p);
  const int16_t b = int16_t(PStrToLong(p));
  out[0] = 5;
  out[1] = 2;
  std::memcpy(out + 2, &a, 2);
  std::memcpy(out + 4, &b, 2);
  return constant;
}

bool EncodeConstantName(unsigned char name[32]) {
  ConstantsTable* table = CurrentConstantsTable();
  const QzConstant* c = table ? table->Find(name) : nullptr;
  if (!c) return false;
  if (c->resourceId >= kUniqueConstantFloor) return true;
  name[0] = 5;
  name[1] = 2;
  std::memcpy(name + 2, &c->resourceId, 2);
  std::memcpy(name + 4, &c->index, 2);
  return true;
}

void PluginCommandReferenceName(unsigned char out[32], int16_t) { out[0] = 0; }

TbxHandle GetFieldPointerTarget(const TokenRecord& token, int16_t* field) {
  *field = token.Get16(2);
  const int16_t table = token.Get16(4);
  if (table < 1 || table > EngineTableCount()) return TbxHandle{};
  TbxHandle tree = TableTreeOf(table);
  const int16_t steps = std::clamp<int16_t>(token.Get16(6), 0, kFieldPathMax);
  for (int16_t i = 0; i < steps && tree; ++i) {
    tree = SubtableTreeOf(tree, *field);
    *field = token.Get16(8 + 2 * i);
  }
  return tree;
}

namespace {

// Depth first: the path of subtable fields from tree down to target.
bool PathTo(TbxHandle tree, TbxHandle target, std::vector<int16_t>* path, int depth) {
  if (depth > kFieldPathMax) return false;
  const int16_t count = DescriptorView(tree).FieldCount();
  for (int16_t f = 1; f <= count; ++f) {
    const TbxHandle sub = SubtableTreeOf(tree, f);
    if (!sub) continue;
    path->push_back(f);
    if (sub == target || PathTo(sub, target, path, depth + 1)) return true;
    path->pop_back();
  }
  return false;
}

}  // namespace

bool MakeTableReference(TbxHandle tree, int16_t field, TokenRecord* out) {
  const int16_t own = DescriptorView(tree).TableNumber();
  if (own != 0) {
    MakeFieldToken(out, own, field, nullptr, 0);
    return true;
  }
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    std::vector<int16_t> path;
    if (!PathTo(TableTreeOf(t), tree, &path, 0)) continue;
    path.push_back(field);
    if (path.size() - 1 > size_t(kFieldPathMax)) return false;
    MakeFieldToken(out, t, path[0], path.data() + 1, int16_t(path.size() - 1));
    return true;
  }
  return false;
}

TbxHandle TokenizeTextLines(TbxHandle tree, const unsigned char* text, int32_t length) {
  TbxHandle lines = TbxHandleNew(0);
  if (!lines) return lines;
  length = std::max<int32_t>(length, 0);
  int32_t start = 0;
  for (int32_t at = 0; at <= length; ++at) {
    if (at < length && text[at] != '\r') continue;
    if (at < length && DoubleByteScript && at > start && TbxCharByteType(text, at, -2) > 0)
      continue;
    TbxHandle line = NewCodeLine();
    if (line) {
      std::memset(static_cast<uint8_t*>(TbxHandleDeref(line)) + 8, 0, 8);
      TokenizeBytes(tree, line, text + start, at - start, false);
      const int32_t size = TbxHandleGetSize(lines);
      TbxHandleSetSize(lines, size + 4);
      if (TbxMemoryError()) {
        TbxHandleDispose(line);
      } else {
        std::memcpy(static_cast<uint8_t*>(TbxHandleDeref(lines)) + size, &line.id, 4);
      }
    }
    start = at + 1;
  }
  return lines;
}
