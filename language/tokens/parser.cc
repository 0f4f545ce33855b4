#include "language/tokens/parser.h"

#include <algorithm>
#include <cstring>

#include "engine/records/field_descriptors.h"
#include "engine/datafile/table_list.h"
#include "language/tokens/code_line.h"
#include "language/tokens/name_tables.h"
#include "language/tokens/token_spellings.h"
#include "language/tokens/token_text.h"
#include "language/tokens/tokenizer.h"
#include "maintenance/database/table_names.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/dates_text.h"
#include "resources/runtime/dates_time.h"
#include "resources/runtime/number_settings.h"
#include "resources/runtime/pstring.h"
#include "resources/runtime/pstring_numbers.h"
#include "resources/runtime/real_format_text.h"

namespace {

constexpr char16_t kNbsp = 0x00A0, kSection = 0x00A7, kPlusMinus = 0x00B1, kGuillemet = 0x00BB,
                   kQuote = 0x2018, kDagger = 0x2020, kLessEqual = 0x2264, kGreaterEqual = 0x2265,
                   kLozenge = 0x25CA;
// Symbol classes of two-character forms, kept apart from every character.
constexpr int32_t kClass = 0x10000;
constexpr int32_t kDateTimeMax = 11;
constexpr int32_t kFaultyDateMax = 49;
constexpr int32_t kReferenceMax = 79;

bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
char16_t DecimalSeparator() { return MacRomanToUnit(CurrentNumberSettings().decimalSeparator); }

// The Mac Roman form of text, cut to limit characters ('?' for a character
// Mac Roman lacks).
void ToPString(const std::u16string& text, unsigned char out[256], size_t limit = 255) {
  const size_t n = std::min(text.size(), std::min<size_t>(limit, 255));
  out[0] = uint8_t(n);
  for (size_t i = 0; i < n; ++i) {
    const unsigned char c = UnitToMacRoman(text[i]);
    out[1 + i] = c ? c : '?';
  }
}

bool SameName(TbxConstPString a, TbxConstPString b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

// The first field of tree named name (strict comparison), 0 when none.
int16_t FirstFieldNamed(TbxHandle tree, TbxConstPString name) {
  if (!tree || name[0] == 0) return 0;
  HandleStateSaver lock(tree);
  const DescriptorView view(tree);
  unsigned char own[32];
  for (int16_t f = 1; f <= view.FieldCount(); ++f) {
    view.FieldName(f, own);
    if (SameName(own, name)) return f;
  }
  return 0;
}

int16_t FirstTableNamed(TbxConstPString name) {
  unsigned char own[32];
  for (int16_t t = 1; t <= EngineTableCount(); ++t) {
    StructureTableName(t, own);
    if (SameName(own, name)) return t;
  }
  return 0;
}

bool IsHexDigit(char16_t c) {
  return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

CBitMask::CBitMask(int32_t count)
    : count_(std::max(count, 0)), data_(size_t((count_ + 7) / 8), 0) {}

void CBitMask::SetRange(int32_t first, int32_t count) {
  for (int32_t b = std::max(first, 0); b < first + count && b < count_; ++b)
    data_[size_t(b / 8)] = uint8_t(data_[size_t(b / 8)] | (1 << (b & 7)));
}

bool CBitMask::Test(int32_t bit) const {
  return bit >= 0 && bit < count_ && (data_[size_t(bit / 8)] >> (bit & 7)) & 1;
}

CToken::CToken(int32_t start, int32_t end, const TokenRecord& record, const std::u16string& text)
    : start(start), end(end), text(text), record(record) {}

void CTokenArray::Clear() {
  while (!tokens_.empty()) tokens_.pop_back();
}

int32_t CLex::SkipMarkers(int32_t at) const {
  const int32_t n = int32_t(text_.size());
  while (at < n && text_[size_t(at)] < 5) at += text_[size_t(at)] + 2;
  return std::min(at, n);
}

bool CLex::AtEnd() const { return SkipMarkers(pos_) >= int32_t(text_.size()); }

int32_t CLex::PeekChar(char16_t* out, int32_t skip) const {
  int32_t at = SkipMarkers(pos_);
  for (int32_t i = 0; i < skip && at < int32_t(text_.size()); ++i) at = SkipMarkers(at + 1);
  if (at >= int32_t(text_.size())) {
    *out = 0;
    return 0;
  }
  *out = text_[size_t(at)];
  return at - pos_ + 1;
}

int32_t CLex::Advance(int32_t count) {
  pos_ = std::clamp(pos_ + count, 0, int32_t(text_.size()));
  return pos_;
}

char16_t CLex::Read() {
  char16_t c = 0;
  const int32_t d = PeekChar(&c, 0);
  Advance(d);
  return c;
}

char16_t CLex::NextSymbol(char16_t c) {
  char16_t next = 0;
  PeekChar(&next, 0);
  if (c == '?' && (next == '?' || next == '-' || next == '+')) return c;
  int32_t count = 0;
  const ComposedOperator* composed = ComposedOperators(&count);
  for (int32_t i = 0; i < count; ++i) {
    const ComposedOperator& op = composed[i];
    if (MacRomanToUnit(op.source[0]) != c) continue;
    bool match = true;
    int32_t distance = 0;
    for (int k = 1; k < op.length && match; ++k) {
      char16_t x = 0;
      distance = PeekChar(&x, k - 1);
      match = distance > 0 && x == MacRomanToUnit(op.source[k]);
    }
    if (!match) continue;
    Advance(distance);
    return MacRomanToUnit(op.result);
  }
  return c;
}

// c is the character at the reader's position; the one after it decides for
// ":", "[" and "]".
bool CLex::IsNameDelimiter(char16_t c, int32_t) const {
  char16_t next = 0;
  PeekChar(&next, 1);
  switch (c) {
    case 0: return true;
    case ':': return next == '=';
    case '[': return next == '[';
    case ']': return next == ']';
    case 0x00A5:
    case kSection:
    case kPlusMinus:
    case kGuillemet:
    case kQuote:
    case kDagger:
    case kLessEqual:
    case kGreaterEqual:
    case kLozenge: return true;
    default: break;
  }
  return (c >= '"' && c <= '&') || (c >= '(' && c <= '+') || c == '-' || c == '/' ||
         (c >= ';' && c <= '?') || c == '\\' || c == '^' || c == '`' || (c >= '{' && c <= '~');
}

CParser::~CParser() {
  lex_.reset();
  if (line_) TbxHandleDispose(line_);
}

int32_t CParser::Symbol(char16_t raw) {
  int32_t c = lex_->NextSymbol(raw);
  char16_t n = 0;
  const int32_t d = lex_->PeekChar(&n, 0);
  auto take = [&](char16_t second, int cls) -> bool {
    if (n != second) return false;
    lex_->Advance(d);
    c = kClass + cls;
    return true;
  };
  switch (c) {
    case '*': take('/', 3) || take('+', 2); break;
    case '-': take('>', 4); break;
    case '/': take('/', 8); break;
    case '>': take('>', 8) || take('=', 6); break;
    case ':': take('=', 1); break;
    case '<': {
      if (take('=', 5)) break;
      char16_t after = 0;
      lex_->PeekChar(&after, 1);
      if (n == '<' && after != '>') take('<', 11);
      break;
    }
    case '?': take('+', 12) || take('-', 14) || take('?', 15); break;
    case kDagger: take('+', 12) || take('-', 14) || take(kDagger, 15); break;
    case '\\':
      if (!take('\\', 11)) c = kClass + 16;
      break;
    case '^': take('|', 7); break;
    default: break;
  }
  return c;
}

int32_t CParser::Parse(TbxHandle tree, const std::u16string& text, bool noPluginCommands) {
  tokens_.Clear();
  tree_ = tree;
  source_ = text;
  noPlugins_ = noPluginCommands;
  lex_ = std::make_unique<CLex>(source_);
  if (line_) TbxHandleDispose(line_);
  line_ = NewCodeLine();
  if (line_) CodeLineBeginGrowing(line_);
  status_ = kSound;
  output_.clear();
  written_ = 0;
  while (!lex_->AtEnd()) {
    written_ = lex_->position();
    const char16_t raw = lex_->Read();
    const int32_t s = Symbol(raw);
    if (s >= kClass) {
      static const uint8_t kOps[17] = {0, 0, 14, 15, 0, 11, 12, 18, 20,
                                       0, 0, 21, 22, 0, 23, 24, 16};
      const int cls = s - kClass;
      if (cls == 1) Simple(kTokAssign);
      else if (cls == 4) Simple(kTokDereference);
      else if (cls == 9) output_.push_back(' ');
      else Operator(kOps[cls]);
      continue;
    }
    switch (s) {
      case ' ':
      case kNbsp: output_.push_back(char16_t(s)); break;
      case '!': DateOrTime('!', false); break;
      case '"': StringLiteral(); break;
      case '#': Operator(7); break;
      case '%': Operator(17); break;
      case '&': Operator(8); break;
      case '(': Simple(kTokOpenParen); break;
      case ')': Simple(kTokCloseParen); break;
      case ';': Simple(kTokSeparator); break;
      case '*': Operator(3); break;
      case '+': Operator(0); break;
      case '-': Operator(1); break;
      case '/': Operator(2); break;
      case '<': Operator(4); break;
      case '=': Operator(6); break;
      case '>': Operator(5); break;
      case '^': Operator(10); break;
      case '|': Operator(9); break;
      case '~': Operator(19); break;
      case '?': status_ = kStrayQuestion; break;
      case '`': Comment(); break;
      case '{': Simple(kTokOpenElement); break;
      case '}': Simple(kTokCloseElement); break;
      case kSection: Simple(kTokVariableByName); break;
      case kPlusMinus: Operator(13); break;
      case kGuillemet: Simple(kTokDereference); break;
      case kQuote: Reference(); break;
      case kDagger: DateOrTime(kDagger, true); break;
      case kLessEqual: Simple(kTokOpenCharIndex); break;
      case kGreaterEqual: Simple(kTokCloseCharIndex); break;
      default:
        if (s > ' ') ScanName(char16_t(s));
        break;
    }
  }
  lex_.reset();
  if (line_) CodeLineEndGrowing(line_, 0);
  return status_;
}

void CParser::AddToken(const TokenRecord& record) {
  std::u16string chars;
  for (int32_t at = written_; at < lex_->position(); ++at) {
    const char16_t u = source_[size_t(at)];
    if (u < 5) {
      at += u + 1;
      continue;
    }
    chars.push_back(u);
  }
  const int16_t style = TokenStyleClassOf(record);
  output_.push_back(1);
  output_.push_back(char16_t(style + 1));
  output_.push_back(1);
  const int32_t start = int32_t(output_.size());
  output_ += chars;
  if (line_) TokenStreamAppendGrowing(line_, record);
  tokens_.Add(std::make_unique<CToken>(start, int32_t(output_.size()), record, chars));
  written_ = lex_->position();
}

void CParser::Simple(uint8_t code) {
  TokenRecord t;
  MakeSimpleToken(&t, code);
  AddToken(t);
}

void CParser::Operator(uint8_t op) {
  TokenRecord t;
  MakeOperatorToken(&t, op);
  AddToken(t);
}

void CParser::StringLiteral() {
  std::u16string text;
  while (!lex_->AtEnd()) {
    char16_t c = lex_->Read();
    if (c == '"') break;
    if (c == '\\') {
      char16_t n = 0;
      const int32_t d = lex_->PeekChar(&n, 0);
      char16_t hi = 0, lo = 0;
      lex_->PeekChar(&hi, 1);
      lex_->PeekChar(&lo, 2);
      switch (n) {
        case 'n':
        case 'N':
          c = '\n';
          lex_->Advance(d);
          break;
        case 'r':
        case 'R':
          c = '\r';
          lex_->Advance(d);
          break;
        case 't':
        case 'T':
          c = '\t';
          lex_->Advance(d);
          break;
        case '\\':
        case '?':
        case '\'':
        case '"':
          c = n;
          lex_->Advance(d);
          break;
        case 'x':
          // The form CTokens2Text writes for other control characters.
          if ((hi == '0' || hi == '1') && IsHexDigit(lo)) {
            const int v = IsDigit(lo) ? lo - '0' : (lo | 0x20) - 'a' + 10;
            c = char16_t((hi - '0') * 16 + v);
            lex_->Read(), lex_->Read(), lex_->Read();
          }
          break;
        default: break;
      }
    }
    text.push_back(c);
  }
  // Pieces of at most 81 characters joined by "+".
  size_t at = 0;
  do {
    unsigned char p[256];
    ToPString(text.substr(at, kParsedTextMax), p);
    TokenRecord t;
    MakeStringLiteral(&t, p, kParsedTextMax);
    if (at > 0) Operator(0);
    AddToken(t);
    at += kParsedTextMax;
  } while (at < text.size());
}

void CParser::Comment() {
  std::u16string text;
  while (!lex_->AtEnd()) text.push_back(lex_->Read());
  size_t at = 0;
  do {
    unsigned char p[256];
    ToPString(text.substr(at, kParsedTextMax), p);
    TokenRecord t;
    MakeTextToken(&t, kTokComment, p, kParsedTextMax);
    AddToken(t);
    at += kParsedTextMax;
  } while (at < text.size());
}

void CParser::DateOrTime(char16_t delimiter, bool time) {
  std::u16string text;
  bool sound = false;
  while (!lex_->AtEnd()) {
    char16_t c = 0;
    const int32_t d = lex_->PeekChar(&c, 0);
    if (c == delimiter || (time && !DoubleByteScript && c == '?')) {
      lex_->Advance(d);
      sound = true;
      break;
    }
    const bool ok =
        IsDigit(c) || c == ' ' || (time ? c == ':' : (c == '/' || c == '-' || c == '.'));
    if (!ok || int32_t(text.size()) >= kDateTimeMax) break;
    lex_->Advance(d);
    text.push_back(c);
  }
  unsigned char p[256];
  TokenRecord t;
  if (!sound) {
    std::u16string faulty(1, delimiter);
    faulty += text.substr(0, kFaultyDateMax);
    ToPString(faulty, p);
    MakeTextToken(&t, kTokUnresolved, p, kParsedTextMax);
    return AddToken(t);
  }
  ToPString(text, p);
  if (time) {
    int32_t seconds = 0;
    PStrToTime(p, &seconds);
    MakeLongLiteral(&t, kLiteralTime, seconds);
  } else {
    DateRec d{};
    PStrToDate(p, &d);
    MakeDateLiteral(&t, d.day, d.month, d.year);
  }
  AddToken(t);
}

void CParser::Reference() {
  std::u16string text;
  while (!lex_->AtEnd()) {
    const char16_t c = lex_->Read();
    if (c == kQuote) break;
    if (int32_t(text.size()) < kReferenceMax) text.push_back(c);
  }
  unsigned char p[256];
  ToPString(text, p);
  unsigned char name[32];
  const bool constant = ParseEncodedReference(p, name);
  TokenRecord t;
  MakeNameToken(&t, constant ? kTokNamedConstant : kTokPluginCommand, name);
  AddToken(t);
}

void CParser::ScanName(char16_t first) {
  std::u16string name(1, first);
  const bool number = IsDigit(first) || first == DecimalSeparator();
  while (!lex_->AtEnd()) {
    char16_t c = 0;
    const int32_t d = lex_->PeekChar(&c, 0);
    const bool exponentSign = number && (c == '+' || c == '-') && !name.empty() &&
                              (name.back() == 'e' || name.back() == 'E');
    if (!exponentSign && lex_->IsNameDelimiter(c, lex_->position())) break;
    if (first != '$' && first != kLozenge && (c == '$' || c == kLozenge)) break;
    lex_->Advance(d);
    name.push_back(c);
  }
  while (!name.empty() && (name.back() == ' ' || name.back() == '\r' || name.back() == kNbsp))
    name.pop_back();
  TokenRecord t;
  unsigned char p[256];
  if (first == '$' || first == kLozenge) {
    std::u16string rest = name.substr(1);
    while (!rest.empty() && (rest[0] < 33 || rest[0] == kNbsp)) rest.erase(0, 1);
    ToPString(rest, p);
    if (first == kLozenge) {
      MakeNameToken(&t, kTokInterprocessVariable, p);
    } else if (rest.empty()) {
      char16_t n = 0;
      lex_->PeekChar(&n, 0);
      MakeNumberToken(&t, kTokParameter, n == '{' ? int16_t(-1) : int16_t(0));
    } else if (std::all_of(rest.begin(), rest.end(), IsDigit)) {
      MakeNumberToken(&t, kTokParameter, int16_t(PStrToLong(p)));
    } else {
      MakeNameToken(&t, kTokLocalVariable, p);
    }
    return AddToken(t);
  }
  ClassifyName(name, &t);
  AddToken(t);
}

bool CParser::FieldPath(const std::u16string& name, TokenRecord* out) {
  std::vector<std::u16string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '\'') {
      parts.push_back(name.substr(start, i - start));
      start = i + 1;
    }
  }
  unsigned char p[256];
  int16_t table = 0;
  TbxHandle tree = tree_;
  const std::u16string& head = parts[0];
  std::u16string fieldName = head;
  if (!head.empty() && head[0] == '[') {
    const size_t close = head.find(']');
    if (close == std::u16string::npos) return false;
    ToPString(head.substr(1, close - 1), p);
    table = FirstTableNamed(p);
    if (table == 0) return false;
    tree = EngineTableDescriptor(table);
    fieldName = head.substr(close + 1);
  }
  ToPString(fieldName, p);
  const int16_t field = FirstFieldNamed(tree, p);
  if (field == 0 || DescriptorView(tree).FieldType(field) != kFieldSubtable) return false;
  int16_t path[kFieldPathMax];
  int16_t steps = 0;
  TbxHandle sub = SubtableTreeOf(tree, field);
  for (size_t i = 1; i < parts.size(); ++i) {
    if (!sub || steps == kFieldPathMax) return false;
    ToPString(parts[i], p);
    const int16_t f = FirstFieldNamed(sub, p);
    if (f == 0) return false;
    path[steps++] = f;
    const bool last = i + 1 == parts.size();
    const bool isSub = DescriptorView(sub).FieldType(f) == kFieldSubtable;
    if (last == isSub) return false;
    sub = isSub ? SubtableTreeOf(sub, f) : TbxHandle{};
  }
  if (steps == 0) return false;
  MakeFieldToken(out, table, field, path, steps);
  return true;
}

bool CParser::TableField(const std::u16string& name, TokenRecord* out) {
  const size_t close = name.find(']');
  if (close == std::u16string::npos) {
    status_ = kUnresolvedTable;
    return false;
  }
  unsigned char p[256];
  ToPString(name.substr(1, close - 1), p);
  const int16_t table = FirstTableNamed(p);
  if (table == 0) {
    status_ = kUnresolvedTable;
    return false;
  }
  ToPString(name.substr(close + 1), p);
  int16_t field = 0;
  if (p[0] > 0 && (field = FirstFieldNamed(EngineTableDescriptor(table), p)) == 0) return false;
  MakeFieldToken(out, table, field, nullptr, 0);
  return true;
}

void CParser::ClassifyName(const std::u16string& name, TokenRecord* out) {
  unsigned char p[256];
  ToPString(name, p);
  auto unresolved = [&] {
    ToPString(name, p, kParsedTextMax);
    MakeTextToken(out, kTokUnresolved, p, kParsedTextMax);
  };
  if (name.find('\'') != std::u16string::npos) {
    if (!FieldPath(name, out)) unresolved();
    return;
  }
  if (!name.empty() && name[0] == '[') {
    if (!TableField(name, out)) unresolved();
    return;
  }
  if (tree_) {
    TbxHandle tree = tree_;
    const int16_t own = DescriptorView(tree_).TableNumber();
    if (own != 0 && EngineTableDescriptor(own)) tree = EngineTableDescriptor(own);
    if (const int16_t field = FirstFieldNamed(tree, p)) {
      MakeFieldToken(out, 0, field, nullptr, 0);
      return;
    }
  }
  if (name.size() <= size_t(kTokenNameMax) && PluginCommandSlotByName(p, false)) {
    if (noPlugins_) return unresolved();
    unsigned char ref[32];
    PluginCommandReferenceName(ref, PluginCommandSlotByName(p, false));
    return MakeNameToken(out, kTokPluginCommand, ref);
  }
  if (const int16_t keyword = FindKeywordByName(p))
    return MakeSimpleToken(out, kKeywordCodes[keyword - 1]);
  if (name.size() <= size_t(kTokenNameMax)) {
    unsigned char constant[32];
    ToPString(name, constant, kTokenNameMax);
    if (EncodeConstantName(constant)) return MakeNameToken(out, kTokNamedConstant, constant);
  }
  if (IsDigit(name[0]) || name[0] == DecimalSeparator()) {
    const bool hex = name.size() > 2 && name[0] == '0' && (name[1] == 'x' || name[1] == 'X') &&
                     std::all_of(name.begin() + 2, name.end(), IsHexDigit);
    const bool plain = std::all_of(name.begin(), name.end(), [](char16_t c) {
      return IsDigit(c) || c == ',' || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
    });
    if (hex) return MakeLongLiteral(out, kLiteralLong, HexPStrToLong(p));
    if (plain) {
      double value = 0;
      PStrToReal(p, &value, false);
      return MakeRealLiteral(out, value);
    }
  }
  if (name.size() < 32) return MakeNameToken(out, kTokProcessVariable, p);
  status_ = kNameTooLong;
  unresolved();
}
