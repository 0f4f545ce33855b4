#include "forms/layout/form_source.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "forms/layout/default_event_masks.h"
#include "forms/layout/entry_info.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_frame.h"
#include "forms/layout/layout_list_io.h"
#include "platform/tbx_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Text = std::optional<std::string>;

// --- Tokens -------------------------------------------------------------------

struct Token {
  enum Kind { kWord, kNumber, kString, kOpen, kClose, kEnd } kind = kEnd;
  std::string text;  // words; strings as their bytes
  int64_t number = 0;
  int line = 0;
};

class Lexer {
 public:
  Lexer(std::string_view text, std::string* error) : s_(text), error_(error) {}

  bool Run(std::vector<Token>* out) {
    while (true) {
      Skip();
      Token t;
      t.line = line_;
      if (at_ >= s_.size()) {
        out->push_back(t);
        return true;
      }
      const char c = s_[at_];
      if (c == '{' || c == '}') {
        t.kind = c == '{' ? Token::kOpen : Token::kClose;
        ++at_;
      } else if (c == '"') {
        t.kind = Token::kString;
        if (!String(&t.text)) return false;
      } else if (c == '-' || (c >= '0' && c <= '9')) {
        t.kind = Token::kNumber;
        const size_t start = at_;
        ++at_;
        while (at_ < s_.size() && (std::isalnum(uint8_t(s_[at_])) || s_[at_] == '.')) ++at_;
        t.text = std::string(s_.substr(start, at_ - start));
        char* end = nullptr;
        t.number = std::strtoll(t.text.c_str(), &end, 0);
        if (!end || *end != 0) {
          // Reals (limits) keep their text; numbers must read whole.
          if (t.text.find('.') == std::string::npos) return Fail("not a number: " + t.text);
        }
      } else if (std::isalpha(uint8_t(c))) {
        t.kind = Token::kWord;
        const size_t start = at_;
        while (at_ < s_.size() && (std::isalnum(uint8_t(s_[at_])) || s_[at_] == '-')) ++at_;
        t.text = std::string(s_.substr(start, at_ - start));
      } else {
        return Fail(std::string("unexpected character '") + c + "'");
      }
      out->push_back(t);
    }
  }
  int line() const { return line_; }

 private:
  void Skip() {
    while (at_ < s_.size()) {
      const char c = s_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == ';') {
        ++at_;
      } else if (c == '#') {
        while (at_ < s_.size() && s_[at_] != '\n') ++at_;
      } else {
        return;
      }
    }
  }

  bool String(std::string* out) {
    ++at_;
    while (at_ < s_.size() && s_[at_] != '"') {
      char c = s_[at_++];
      if (c == '\n') return Fail("a string ends at the end of its line");
      if (uint8_t(c) >= 0x80) return Fail("write characters outside ASCII as \\xHH");
      if (c == '\\') {
        if (at_ >= s_.size()) return Fail("unfinished escape");
        const char e = s_[at_++];
        if (e == 'x') {
          if (at_ + 2 > s_.size() || !std::isxdigit(uint8_t(s_[at_])) ||
              !std::isxdigit(uint8_t(s_[at_ + 1])))
            return Fail("\\x takes two hex digits");
          c = char(std::stoi(std::string(s_.substr(at_, 2)), nullptr, 16));
          at_ += 2;
        } else if (e == '"' || e == '\\') {
          c = e;
        } else {
          return Fail(std::string("unknown escape \\") + e);
        }
      }
      out->push_back(c);
    }
    if (at_ >= s_.size()) return Fail("unfinished string");
    ++at_;
    return true;
  }

  bool Fail(const std::string& m) {
    *error_ = std::to_string(line_) + ": " + m;
    return false;
  }

  std::string_view s_;
  size_t at_ = 0;
  int line_ = 1;
  std::string* error_;
};

// --- Values -------------------------------------------------------------------

std::string Quote(const unsigned char* bytes, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = bytes[i];
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}
std::string QuoteP(const unsigned char* p) { return Quote(p + 1, p[0]); }
std::string Hex(const uint8_t* b, size_t n) {
  std::string out = "\"";
  for (size_t i = 0; i < n; ++i) {
    char h[3];
    std::snprintf(h, sizeof h, "%02X", b[i]);
    out += h;
  }
  return out + "\"";
}
std::string N(int64_t v) { return std::to_string(v); }
std::string HandleHex(TbxHandle h) {
  if (!h || !TbxHandleIsValid(h)) return "\"\"";
  return Hex(static_cast<const uint8_t*>(TbxHandleDeref(h)), size_t(TbxHandleGetSize(h)));
}

class Parser {
 public:
  Parser(const std::vector<Token>& t, const std::string& path, std::string* error)
      : t_(t), path_(path), error_(error) {}
  const Token& Peek() const { return t_[at_]; }
  const Token& Take() {
    const Token& t = t_[at_ < t_.size() - 1 ? at_++ : at_];
    lastLine_ = t.line;
    return t;
  }
  // The line of the token taken last (a value found wrong after reading it).
  int LastLine() const { return lastLine_; }
  bool AtValue() const {
    const Token& t = Peek();
    return t.kind == Token::kNumber || t.kind == Token::kString;
  }
  bool Fail(const std::string& m, int line = -1) {
    if (error_->empty())
      *error_ = path_ + ":" + std::to_string(line < 0 ? Peek().line : line) + ": " + m;
    return false;
  }
  template <class T>
  bool Int(T* out, int64_t lo, int64_t hi) {
    if (Peek().kind != Token::kNumber) return Fail("a number is expected");
    const Token& t = Take();
    if (t.number < lo || t.number > hi) return Fail("number out of range: " + t.text, t.line);
    *out = T(t.number);
    return true;
  }
  bool I16(int16_t* v) { return Int(v, -32768, 32767); }
  bool U8(uint8_t* v) { return Int(v, 0, 255); }
  bool I32(int32_t* v) { return Int(v, INT32_MIN, INT32_MAX); }
  bool Color(int32_t* v) { return Int(v, INT32_MIN, int64_t(UINT32_MAX)); }
  bool Real(double* v) {
    if (Peek().kind != Token::kNumber) return Fail("a number is expected");
    *v = std::strtod(Take().text.c_str(), nullptr);
    return true;
  }
  bool Str(std::string* out, size_t max) {
    if (Peek().kind != Token::kString) return Fail("a string in double quotes is expected");
    const Token& t = Take();
    if (t.text.size() > max)
      return Fail("a string of at most " + std::to_string(max) + " characters is expected", t.line);
    *out = t.text;
    return true;
  }
  bool PStr(unsigned char* out, size_t max) {
    std::string s;
    if (!Str(&s, max)) return false;
    out[0] = uint8_t(s.size());
    std::memcpy(out + 1, s.data(), s.size());
    return true;
  }
  bool HexBytes(Bytes* out, size_t max) {
    std::string s;
    if (!Str(&s, 2 * max)) return false;
    if (s.size() % 2 != 0) return Fail("hex digits come in pairs");
    out->clear();
    for (size_t i = 0; i < s.size(); i += 2) {
      if (!std::isxdigit(uint8_t(s[i])) || !std::isxdigit(uint8_t(s[i + 1])))
        return Fail("not a hex digit");
      out->push_back(uint8_t(std::stoi(s.substr(i, 2), nullptr, 16)));
    }
    return true;
  }
  bool Pattern(uint8_t* out) {
    Bytes b;
    if (!HexBytes(&b, 8)) return false;
    if (b.size() != 8) return Fail("a pattern is 8 bytes (16 hex digits)");
    std::memcpy(out, b.data(), 8);
    return true;
  }
  bool Handle(TbxHandle* h, size_t max) {
    Bytes b;
    if (!HexBytes(&b, max)) return false;
    if (*h && TbxHandleIsValid(*h)) TbxHandleDispose(*h);
    *h = TbxHandleNew(int32_t(b.size()));
    if (!*h) return Fail("out of memory");
    if (!b.empty()) std::memcpy(TbxHandleDeref(*h), b.data(), b.size());
    return true;
  }
  const std::string& path() const { return path_; }
  std::string* error() { return error_; }

 private:
  const std::vector<Token>& t_;
  size_t at_ = 0;
  int lastLine_ = 1;
  std::string path_;
  std::string* error_;
};

// --- Properties of objects ----------------------------------------------------

template <class T>
T* As(LayoutObject& o) {
  return dynamic_cast<T*>(&o);
}
template <class T>
const T* As(const LayoutObject& o) {
  return dynamic_cast<const T*>(&o);
}

std::string Quote(const std::string& s) {
  return Quote(reinterpret_cast<const unsigned char*>(s.data()), s.size());
}

std::string ViewName(const VLayoutFrame& frame) {
  std::string s;
  for (uint16_t u : frame.viewName) s += char(u < 256 ? u : '?');
  return s;
}

struct Prop {
  const char* key;
  // The value text, or none when the property does not apply or is absent.
  Text (*get)(const LayoutObject& o);
  // Parses the values after the key; false on a fault (reported).
  bool (*set)(LayoutObject& o, Parser& p);
  bool always = false;  // printed even when equal to a new object's
};

// Events: the numbers of the mask's set bits.
std::string EventList(const uint32_t mask[2]) {
  std::string out;
  for (int e = 0; e < 64; ++e)
    if (mask[e / 32] >> (e % 32) & 1) out += (out.empty() ? "" : " ") + N(e);
  return out;
}
bool ParseEvents(Parser& p, uint32_t mask[2]) {
  mask[0] = mask[1] = 0;
  while (p.Peek().kind == Token::kNumber) {
    int e;
    if (!p.Int(&e, 0, 63)) return false;
    mask[e / 32] |= 1u << (e % 32);
  }
  return true;
}

std::string CellText(TbxHandle info, int32_t at) {
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(info)) + at;
  const uint8_t type = d[0];
  if (type == kCellNoValue) return "none";
  if (type == 1 || type == 11) {
    double v;
    std::memcpy(&v, d + 2, 8);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", v);
    std::string s = buf;
    if (s.find_first_of(".en") == std::string::npos) s += ".0";
    return std::string(type == 1 ? "real " : "time ") + s;
  }
  if (type == 9) {
    int32_t v;
    std::memcpy(&v, d + 2, 4);
    return "long " + N(v);
  }
  if (type == 4) {
    int16_t v[3];
    std::memcpy(v, d + 2, 6);
    return "date " + N(v[0]) + " " + N(v[1]) + " " + N(v[2]);
  }
  return "raw " + N(type) + " " + Hex(d + 1, 11);
}

bool ParseCell(Parser& p, TbxHandle info, int32_t at) {
  if (p.Peek().kind != Token::kWord) return p.Fail("none, real, time, long, date or raw expected");
  const std::string kind = p.Take().text;
  auto* d = static_cast<uint8_t*>(TbxHandleDeref(info)) + at;
  std::memset(d, 0, 12);
  if (kind == "none") {
    d[0] = kCellNoValue;
  } else if (kind == "real" || kind == "time") {
    double v;
    if (!p.Real(&v)) return false;
    d[0] = kind == "real" ? 1 : 11;
    std::memcpy(d + 2, &v, 8);
  } else if (kind == "long") {
    int32_t v;
    if (!p.I32(&v)) return false;
    d[0] = 9;
    std::memcpy(d + 2, &v, 4);
  } else if (kind == "date") {
    int16_t v[3];
    if (!p.I16(&v[0]) || !p.I16(&v[1]) || !p.I16(&v[2])) return false;
    d[0] = 4;
    std::memcpy(d + 2, v, 6);
  } else if (kind == "raw") {
    Bytes b;
    if (!p.U8(&d[0]) || !p.HexBytes(&b, 11)) return false;
    if (b.size() != 11) return p.Fail("a raw limit is 11 bytes");
    std::memcpy(d + 1, b.data(), 11);
  } else {
    return p.Fail("unknown limit kind " + kind);
  }
  return true;
}

TbxHandle InfoOf(const LayoutObject& o) {
  const auto* e = As<EditableObject>(o);
  return e && e->entryInfo && TbxHandleIsValid(e->entryInfo) ? e->entryInfo : TbxHandle{};
}
TbxHandle NeedInfo(LayoutObject& o) { return As<EditableObject>(o)->AttachEntryInfo(); }

#define GET(T, expr)                   \
  [](const LayoutObject& lo) -> Text { \
    const T* o = As<T>(lo);            \
    if (!o) return std::nullopt;       \
    return Text(expr);                 \
  }
#define SET(T, body)                        \
  [](LayoutObject& lo, Parser& p) -> bool { \
    T* o = As<T>(lo);                       \
    (void)p;                                \
    return body;                            \
  }
#define INFO_GET(expr)                 \
  [](const LayoutObject& lo) -> Text { \
    const TbxHandle info = InfoOf(lo); \
    if (!info) return std::nullopt;    \
    return Text(expr);                 \
  }
#define INFO_SET(body)                         \
  [](LayoutObject& lo, Parser& p) -> bool {    \
    const TbxHandle info = NeedInfo(lo);       \
    if (!info) return p.Fail("out of memory"); \
    return body;                               \
  }

bool PNameEq(const unsigned char* a, const unsigned char* b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

std::string Unquoted(TbxHandle info, int32_t at) {
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(info));
  return QuoteP(d + at);
}

const Prop kProps[] = {
    // Every object.
    {"fore", GET(LayoutObject, N(uint32_t(o->foreColor))), SET(LayoutObject, p.Color(&o->foreColor))},
    {"back", GET(LayoutObject, N(uint32_t(o->backColor))), SET(LayoutObject, p.Color(&o->backColor))},
    {"appearance", GET(LayoutObject, N(o->appearanceIndex)),
     SET(LayoutObject, p.Int(&o->appearanceIndex, -3, 7))},
    {"border-style", GET(LayoutObject, N(o->borderStyle)), SET(LayoutObject, p.I16(&o->borderStyle))},
    {"option", GET(LayoutObject, N(o->objectOption)), SET(LayoutObject, p.U8(&o->objectOption))},
    {"layer", GET(LayoutObject, N(o->layer)), SET(LayoutObject, p.Int(&o->layer, 0, 9))},
    {"row-filter", GET(LayoutObject, N(o->rowFilter)), SET(LayoutObject, p.Int(&o->rowFilter, 0, 2))},
    {"hidden", GET(LayoutObject, N(o->hidden)), SET(LayoutObject, p.U8(&o->hidden))},
    {"aux", GET(LayoutObject, N(o->auxFlag)), SET(LayoutObject, p.U8(&o->auxFlag))},
    {"themes",
     [](const LayoutObject& o) -> Text {
       std::string s;
       for (int32_t t : o.themes.themes) s += (s.empty() ? "" : " ") + N(t);
       return s.empty() ? Text() : Text(s);
     },
     [](LayoutObject& o, Parser& p) -> bool {
       o.themes.themes.clear();
       while (p.Peek().kind == Token::kNumber) {
         int32_t t;
         if (!p.I32(&t)) return false;
         o.themes.themes.push_back(t);
       }
       return true;
     }},
    // Shapes and matrices.
    {"fill-pattern", GET(DrawingObject, Hex(o->fillPattern, 8)),
     SET(DrawingObject, p.Pattern(o->fillPattern))},
    {"border-pattern", GET(DrawingObject, Hex(o->borderPattern, 8)),
     SET(DrawingObject, p.Pattern(o->borderPattern))},
    {"pen", GET(DrawingObject, N(o->penWidth) + " " + N(o->penHeight)),
     SET(DrawingObject, p.I16(&o->penWidth) && p.I16(&o->penHeight))},
    {"filled", GET(DrawingObject, N(o->filled)), SET(DrawingObject, p.U8(&o->filled))},
    {"has-border", GET(DrawingObject, N(o->hasBorder)), SET(DrawingObject, p.U8(&o->hasBorder))},
    {"hairline", GET(DrawingObject, N(o->hairline)), SET(DrawingObject, p.U8(&o->hairline))},
    {"rows", GET(MatrixObject, N(o->rowCount)), SET(MatrixObject, p.I16(&o->rowCount))},
    {"columns", GET(MatrixObject, N(o->columnCount)), SET(MatrixObject, p.I16(&o->columnCount))},
    // Static texts and group boxes.
    {"text",
     GET(TextObject, o->text ? Quote(static_cast<const unsigned char*>(TbxHandleDeref(o->text)),
                                     size_t(TbxHandleGetSize(o->text)))
                             : std::string("\"\"")),
     SET(TextObject, [&] {
       std::string s;
       return p.Str(&s, 32000) && o->SetText(s.data(), int32_t(s.size())) == 0;
     }())},
    {"font",
     GET(TextObject, N(o->fontId) + " " + N(o->fontSize) + " " + N(o->face) + " " +
                         N(o->justification)),
     SET(TextObject, p.I16(&o->fontId) && p.I16(&o->fontSize) && p.I16(&o->face) &&
                         p.I16(&o->justification))},
    {"style-sheet", GET(TextObject, N(o->styleSheet) + " " + N(o->lineHeight)),
     SET(TextObject, p.I16(&o->styleSheet) && p.I16(&o->lineHeight))},
    {"text-pattern", GET(TextObject, Hex(o->fillPattern, 8)),
     SET(TextObject, p.Pattern(o->fillPattern))},
    {"opaque", GET(TextObject, N(o->filled)), SET(TextObject, p.U8(&o->filled))},
    // Pictures.
    {"picture", GET(ImageObject, HandleHex(o->picture)),
     SET(ImageObject, p.Handle(&o->picture, 1 << 20))},
    {"transparent-picture", GET(ImageObject, N(o->transparent)),
     SET(ImageObject, p.U8(&o->transparent))},
    {"picture-format", GET(ImageObject, N(o->pictureFormat)),
     SET(ImageObject, p.Int(&o->pictureFormat, 0, 2))},
    {"picture-option", GET(ImageObject, N(o->pictureOption)),
     SET(ImageObject, p.U8(&o->pictureOption))},
    {"library", GET(LibraryImageObject, N(o->libraryPictureId) + " " + QuoteP(o->libraryPictureName)),
     SET(LibraryImageObject, p.I16(&o->libraryPictureId) && p.PStr(o->libraryPictureName, 31))},
    // Subforms.
    {"subform-flags", GET(SubFormObject, N(o->subformFlags)),
     SET(SubFormObject, p.I16(&o->subformFlags))},
    {"source", GET(SubFormObject, N(o->subformSource)), SET(SubFormObject, p.I16(&o->subformSource))},
    {"list-form", GET(SubFormObject, QuoteP(o->listFormName)),
     SET(SubFormObject, p.PStr(o->listFormName, 31))},
    {"detail-form", GET(SubFormObject, QuoteP(o->detailFormName)),
     SET(SubFormObject, p.PStr(o->detailFormName, 31))},
    {"subform-option", GET(SubFormObject, N(o->subformOption)),
     SET(SubFormObject, p.U8(&o->subformOption))},
    {"scroll", GET(SubFormObject, N(o->scrollOption)), SET(SubFormObject, p.U8(&o->scrollOption))},
    {"border-option", GET(SubFormObject, N(o->borderOption)),
     SET(SubFormObject, p.U8(&o->borderOption))},
    {"selection", GET(SubFormObject, N(uint8_t(o->selectionMode))),
     SET(SubFormObject, p.Int(&o->selectionMode, 0, 255))},
    // Fields and variables.
    {"field", GET(FieldObject, N(o->tableNumber) + " " + N(o->fieldNumber)),
     SET(FieldObject, p.I16(&o->tableNumber) && p.I16(&o->fieldNumber))},
    {"field-flag", GET(FieldObject, N(o->fieldFlag)), SET(FieldObject, p.U8(&o->fieldFlag))},
    {"field-option", GET(FieldObject, N(o->fieldOption)), SET(FieldObject, p.U8(&o->fieldOption))},
    {"variable", GET(VarObject, QuoteP(o->variableName)), SET(VarObject, p.PStr(o->variableName, 31))},
    {"kind", GET(VarObject, N(o->subKind)),
     SET(VarObject, [&] {
       int32_t k;
       if (!p.Int(&k, 0, 255)) return false;
       o->SetSubKind(k);
       return true;
     }())},
    {"action", GET(VarObject, N(o->secondarySubKind)), SET(VarObject, p.Int(&o->secondarySubKind, 0, 255))},
    {"shortcut",
     GET(VarObject, N(o->shortcutCharacter) + " " + N(o->shortcutKeyCode) + " " +
                        N(o->shortcutModifiers)),
     SET(VarObject, p.U8(&o->shortcutCharacter) && p.U8(&o->shortcutKeyCode) &&
                        p.I16(&o->shortcutModifiers))},
    {"display-option", GET(VarObject, N(o->displayOption)), SET(VarObject, p.U8(&o->displayOption))},
    {"interprocess", GET(VarObject, N(o->interprocess)), SET(VarObject, p.U8(&o->interprocess))},
    {"options",
     GET(VarObject, N(o->option1) + " " + N(o->option2) + " " + N(o->option3) + " " +
                        N(o->option4)),
     SET(VarObject, p.U8(&o->option1) && p.U8(&o->option2) && p.U8(&o->option3) &&
                        p.U8(&o->option4))},
    {"default-style",
     [](const LayoutObject& lo) -> Text {
       const auto* o = As<VarObject>(lo);
       if (!o || !o->defaultStyle) return std::nullopt;
       return HandleHex(o->defaultStyle);
     },
     SET(VarObject, p.Handle(&o->defaultStyle, 32000))},
    {"editable-font",
     GET(EditableObject, N(o->fontId) + " " + N(o->fontSize) + " " + N(o->face) + " " +
                             N(o->justification)),
     SET(EditableObject, p.I16(&o->fontId) && p.I16(&o->fontSize) && p.I16(&o->face) &&
                             p.I16(&o->justification))},
    {"editable-style-sheet", GET(EditableObject, N(o->styleSheet) + " " + N(o->lineHeight)),
     SET(EditableObject, p.I16(&o->styleSheet) && p.I16(&o->lineHeight))},
    {"entry-option", GET(EditableObject, N(o->entryOption)), SET(EditableObject, p.U8(&o->entryOption))},
    {"line-option", GET(EditableObject, N(o->lineOption)), SET(EditableObject, p.U8(&o->lineOption))},
    {"focus",
     GET(EditableObject, N(o->focusable) + " " + N(o->focusOption)),
     SET(EditableObject, p.Int(&o->focusable, 0, 1) && p.Int(&o->focusOption, 0, 1))},
    {"drag", GET(EditableObject, N(o->draggable) + " " + N(o->droppable)),
     SET(EditableObject, p.Int(&o->draggable, 0, 1) && p.Int(&o->droppable, 0, 1))},
    {"scroll-bars", GET(EditableObject, N(o->verticalScrollBar) + " " + N(o->horizontalScrollBar)),
     SET(EditableObject, p.U8(&o->verticalScrollBar) && p.U8(&o->horizontalScrollBar))},
    {"extra", GET(EditableObject, N(o->extraOption1) + " " + N(o->extraOption2)),
     SET(EditableObject, p.U8(&o->extraOption1) && p.U8(&o->extraOption2))},
    {"method", GET(EditableObject, N(o->methodNumber)), SET(EditableObject, p.I16(&o->methodNumber))},
    {"header-word", GET(EditableObject, N(o->headerWord)), SET(EditableObject, p.I16(&o->headerWord))},
    {"tip",
     GET(EditableObject, N(o->tipIdCheck) + " " + N(o->tipIdHigh) + " " + N(o->tipIdLow)),
     SET(EditableObject, p.I16(&o->tipIdCheck) && p.I16(&o->tipIdHigh) && p.I16(&o->tipIdLow))},
    {"events", GET(EditableObject, EventList(o->eventMask)),
     SET(EditableObject, ParseEvents(p, o->eventMask)), true},
    {"choice", GET(EditableObject, QuoteP(o->choiceText)), SET(EditableObject, p.PStr(o->choiceText, 255))},
    {"language", GET(EditableObject, N(o->languageId)), SET(EditableObject, p.I32(&o->languageId))},
    {"transparent", GET(EditableObject, N(o->transparent)), SET(EditableObject, p.U8(&o->transparent))},
    // The entry information record.
    {"entry", INFO_GET(std::string()), INFO_SET(true)},
    {"list", INFO_GET(N(EntryGet16(info, kEntryChoiceList)) + " " + N(EntryGet8(info, kEntryHasList))),
     INFO_SET([&] {
       int16_t id;
       uint8_t has;
       if (!p.I16(&id) || !p.U8(&has)) return false;
       EntryPut16(info, kEntryChoiceList, id);
       EntryPut8(info, kEntryHasList, has);
       return true;
     }())},
    {"second-list", INFO_GET(N(EntryGet16(info, kEntrySecondList))),
     INFO_SET([&] {
       int16_t id;
       if (!p.I16(&id)) return false;
       EntryPut16(info, kEntrySecondList, id);
       return true;
     }())},
    {"third-list", INFO_GET(N(EntryGet16(info, kEntryThirdList))),
     INFO_SET([&] {
       int16_t id;
       if (!p.I16(&id)) return false;
       EntryPut16(info, kEntryThirdList, id);
       return true;
     }())},
    {"upper", INFO_GET(CellText(info, kEntryUpper)), INFO_SET(ParseCell(p, info, kEntryUpper))},
    {"lower", INFO_GET(CellText(info, kEntryLower)), INFO_SET(ParseCell(p, info, kEntryLower))},
    {"enterable", INFO_GET(N(EntryGet8(info, kEntryEnterable))),
     INFO_SET([&] {
       uint8_t v;
       if (!p.U8(&v)) return false;
       EntryPut8(info, kEntryEnterable, v);
       return true;
     }())},
    {"default", INFO_GET(Unquoted(info, kEntryDefaultText)),
     INFO_SET(p.PStr(static_cast<unsigned char*>(TbxHandleDeref(info)) + kEntryDefaultText, 31))},
    {"filter",
     INFO_GET([&] {
       unsigned char f[256];
       EntryGetFilter(info, f);
       return QuoteP(f);
     }()),
     INFO_SET([&] {
       unsigned char f[256];
       if (!p.PStr(f, 255)) return false;
       if (f[0] > 0 && f[1] == '|')
         return p.Fail("a named entry filter (\"|name\") needs a structure to take it from",
                       p.LastLine());
       return EntrySetFilter(info, f);
     }())},
    // List boxes: the selection variable and kind, and the columns.
    {"selection", GET(VLayoutFrame, Quote(ViewName(*o)) + " " + N(o->viewKind)),
     SET(VLayoutFrame, [&] {
       std::string name;
       if (!p.Str(&name, 31) || !p.U8(&o->viewKind)) return false;
       o->viewName.assign(name.begin(), name.end());
       return true;
     }())},
    {"columns",
     [](const LayoutObject& o) -> Text {
       if (!o.IsGrid() || !GetLayoutGridHooks().get_columns) return std::nullopt;
       std::vector<LayoutGridColumnSource> columns;
       GetLayoutGridHooks().get_columns(o, &columns);
       std::string s;
       for (const LayoutGridColumnSource& c : columns) {
         s += (s.empty() ? "" : " ") + Quote(c.name) + " " + Quote(c.array) + " " +
              Quote(c.title) + " " + N(c.width) + " " + N(c.enterable) + " " +
              Quote(c.headerVariable);
       }
       return s;
     },
     [](LayoutObject& o, Parser& p) -> bool {
       if (!GetLayoutGridHooks().add_column) return p.Fail("list boxes are not known here");
       while (p.Peek().kind == Token::kString) {
         LayoutGridColumnSource c;
         if (!p.Str(&c.name, 31) || !p.Str(&c.array, 31) || !p.Str(&c.title, 63) ||
             !p.I16(&c.width) || !p.U8(&c.enterable) || !p.Str(&c.headerVariable, 31))
           return false;
         GetLayoutGridHooks().add_column(o, c);
       }
       return true;
     }},
    {"entry-flags",
     INFO_GET(N(EntryGet8(info, 3)) + " " + N(EntryGet8(info, 6)) + " " +
              N(EntryGet8(info, kEntryVerticalMarker)) + " " + N(EntryGet8(info, 35)) + " " +
              N(EntryGet8(info, kEntryHorizontalMarker)) + " " + N(EntryGet8(info, kEntryFilterFlag))),
     INFO_SET([&] {
       for (int32_t at : {3, 6, int(kEntryVerticalMarker), 35, int(kEntryHorizontalMarker),
                          int(kEntryFilterFlag)}) {
         uint8_t v;
         if (!p.U8(&v)) return false;
         EntryPut8(info, at, v);
       }
       return true;
     }())},
};

#undef GET
#undef SET
#undef INFO_GET
#undef INFO_SET

// --- Object kinds -------------------------------------------------------------

struct Kind {
  const char* word;
  uint32_t chunk;
};
const Kind kKinds[] = {
    {"rect", TbxFourCC("RECT")},
    {"round-rect", TbxFourCC("RRCT")},
    {"oval", TbxFourCC("OVAL")},
    {"line", TbxFourCC("LINE")},
    {"matrix", TbxFourCC("GRID")},
    {"text", TbxFourCC("TEXT")},
    {"group-box", TbxFourCC("GRPB")},
    {"picture", TbxFourCC("PICT")},
    {"library-picture", TbxFourCC("SPIC")},
    {"group", TbxFourCC("GRUP")},
    {"subform", TbxFourCC("MULT")},
    {"field", TbxFourCC("FILD")},
    {"variable", TbxFourCC("VAR ")},
    {"list-box", TbxFourCC("GDTL")},
};

uint32_t ChunkOfObject(const LayoutObject& o) {
  switch (o.GetObjectType()) {
    case 1: return TbxFourCC("FILD");
    case 2: return TbxFourCC("RECT");
    case 3: return TbxFourCC("RRCT");
    case 4: return TbxFourCC("OVAL");
    case 5: return TbxFourCC("TEXT");
    case 6: return TbxFourCC("LINE");
    case 9: return TbxFourCC("VAR ");
    case 10: return o.GetToolKind() == kToolLibraryPicture ? TbxFourCC("SPIC") : TbxFourCC("PICT");
    case 11: return TbxFourCC("MULT");
    case 18: return TbxFourCC("GRUP");
    case 19: return TbxFourCC("GRID");
    case 20: return TbxFourCC("GRPB");
    case 22: return TbxFourCC("GDTL");
    default: return 0;
  }
}

const char* WordOfChunk(uint32_t chunk) {
  for (const Kind& k : kKinds)
    if (k.chunk == chunk) return k.word;
  return nullptr;
}

// The editable objects' font has its own key so that texts and fields can
// share the spelling "font" in sources.
const char* SourceKey(const char* key) {
  if (std::strcmp(key, "editable-font") == 0) return "font";
  if (std::strcmp(key, "editable-style-sheet") == 0) return "style-sheet";
  return key;
}

// --- Compiling ----------------------------------------------------------------

class Compiler {
 public:
  Compiler(Parser& p, const FormSourceListCheck& lists, LayoutEditor& editor)
      : p_(p), lists_(lists), editor_(editor) {}

  bool Run() {
    while (p_.Peek().kind != Token::kEnd) {
      if (p_.Peek().kind != Token::kWord) return p_.Fail("form or page expected");
      const std::string word = p_.Take().text;
      if (word == "form") {
        if (!FormBlock()) return false;
      } else if (word == "page") {
        if (!Page()) return false;
      } else {
        return p_.Fail("form or page expected, not " + word);
      }
    }
    return true;
  }

 private:
  bool Open() {
    if (p_.Peek().kind != Token::kOpen) return p_.Fail("{ expected");
    p_.Take();
    return true;
  }

  bool FormBlock() {
    if (!Open()) return false;
    LayoutFormSettings& s = editor_.settings;
    while (p_.Peek().kind == Token::kWord) {
      const Token key = p_.Take();
      const std::string& k = key.text;
      bool ok;
      if (k == "version") ok = p_.I16(&editor_.version);
      else if (k == "pages") {
        int16_t n;
        ok = p_.Int(&n, 0, 1000);
        if (ok) editor_.SetPageCount(std::max(n, editor_.PageCount()));
      } else if (k == "form-option") ok = p_.U8(&s.formOption);
      else if (k == "size-option") ok = p_.U8(&s.sizeOption);
      else if (k == "size-rules") ok = p_.I16(&s.widthRule) && p_.I16(&s.heightRule);
      else if (k == "fixed") ok = p_.U8(&s.widthFixed) && p_.U8(&s.heightFixed);
      else if (k == "limits")
        ok = p_.I16(&s.minWidth) && p_.I16(&s.minHeight) && p_.I16(&s.maxWidth) &&
             p_.I16(&s.maxHeight);
      else if (k == "events") ok = ParseEvents(p_, s.eventMask);
      else if (k == "no-mirroring") ok = p_.U8(&s.noMirroring);
      else if (k == "corner") ok = p_.PStr(s.cornerObject, 31);
      else if (k == "inherit") ok = p_.I16(&s.inheritedTable) && p_.PStr(s.inheritedName, 31);
      else if (k == "current-layer") ok = p_.Int(&editor_.currentLayer, 0, 9);
      else if (k == "layer") {
        int i;
        ok = p_.Int(&i, 1, 10);
        if (ok) {
          LayoutLayer& l = editor_.layers[i - 1];
          ok = p_.U8(&l.flag1) && p_.U8(&l.flag2) && p_.PStr(l.name, 31);
        }
      } else if (k == "page-name") {
        int16_t i;
        unsigned char n[32];
        ok = p_.Int(&i, 1, 1000) && p_.PStr(n, 31);
        if (ok) {
          if (editor_.pageNames.size() < size_t(i)) editor_.pageNames.resize(size_t(i), {0});
          editor_.pageNames[size_t(i) - 1].assign(n, n + n[0] + 1);
        }
      } else {
        return p_.Fail("unknown form setting " + k, key.line);
      }
      if (!ok) return false;
    }
    if (p_.Peek().kind != Token::kClose) return p_.Fail("} expected");
    p_.Take();
    return true;
  }

  bool Page() {
    int16_t page;
    if (!p_.Int(&page, 0, 1000)) return false;
    if (page > editor_.PageCount()) editor_.SetPageCount(page);
    if (!Open()) return false;
    return Objects([&](LayoutObject* o) { editor_.AppendToPage(page, o); }, 0);
  }

  template <class AppendFn>
  bool Objects(AppendFn append, int depth) {
    while (p_.Peek().kind != Token::kClose) {
      if (p_.Peek().kind != Token::kWord) return p_.Fail("an object expected");
      LayoutObject* o = nullptr;
      if (!Object(&o, depth)) {
        delete o;
        return false;
      }
      append(o);
    }
    p_.Take();
    return true;
  }

  bool Object(LayoutObject** out, int depth) {
    const Token word = p_.Take();
    uint32_t chunk = 0;
    for (const Kind& k : kKinds)
      if (word.text == k.word) chunk = k.chunk;
    if (!chunk) return p_.Fail("unknown object kind " + word.text, word.line);
    LayoutObject* o = NewLayoutObjectForChunk(chunk, &editor_);
    *out = o;
    o->layer = 0;  // a source gives each object's layer
    bool hadEvents = false;
    if (!p_.PStr(o->name, 31) || !p_.I16(&o->rect.top) || !p_.I16(&o->rect.left) ||
        !p_.I16(&o->rect.bottom) || !p_.I16(&o->rect.right))
      return false;
    if (p_.Peek().kind == Token::kOpen) {
      p_.Take();
      while (p_.Peek().kind != Token::kClose) {
        if (p_.Peek().kind != Token::kWord) return p_.Fail("a property or an object expected");
        if (o->IsGroup() && IsKindWord(p_.Peek().text)) {
          if (depth + 1 >= kLayoutMaxDepth) return p_.Fail("groups nest at most 63 levels");
          LayoutObject* member = nullptr;
          if (!Object(&member, depth + 1)) {
            delete member;
            return false;
          }
          o->AppendSubObject(member);
          continue;
        }
        const Token key = p_.Take();
        const Prop* prop = Find(*o, key.text);
        if (!prop) return p_.Fail("no property " + key.text + " for a " + word.text, key.line);
        if (!prop->set(*o, p_)) return p_.Fail("bad value for " + key.text, key.line);
        if (std::strcmp(prop->key, "events") == 0) hadEvents = true;
        if (!CheckListReference(*o, prop->key, key.line)) return false;
      }
      p_.Take();
    }
    // Forms compiled here always carry their masks.
    if (auto* e = As<EditableObject>(*o); e && !hadEvents)
      DefaultEventMask(e->EventMaskKind(), e->eventMask);
    return true;
  }

  static bool IsKindWord(const std::string& w) {
    for (const Kind& k : kKinds)
      if (w == k.word) return true;
    return false;
  }

  static const Prop* Find(const LayoutObject& o, const std::string& key) {
    for (const Prop& p : kProps) {
      if (key != SourceKey(p.key)) continue;
      // A property applies when its getter answers for the object; the
      // entry information's answer only once the record exists.
      if (p.get(o) || std::strcmp(p.key, "themes") == 0) return &p;
      if (std::strcmp(p.key, "default-style") == 0 && o.IsVariable()) return &p;
      if (InfoKey(p.key) && o.IsEditable()) return &p;
    }
    return nullptr;
  }

  static bool InfoKey(const char* key) {
    for (const char* k : {"entry", "list", "second-list", "third-list", "upper", "lower",
                          "enterable", "default", "filter", "entry-flags"})
      if (std::strcmp(k, key) == 0) return true;
    return false;
  }

  // ":list,item" in a choice or a text must name an item that exists.
  bool CheckListReference(const LayoutObject& o, const char* key, int line) {
    if (!lists_) return true;
    std::string text;
    if (std::strcmp(key, "choice") == 0) {
      const auto& e = static_cast<const EditableObject&>(o);
      text.assign(reinterpret_cast<const char*>(e.choiceText + 1), e.choiceText[0]);
    } else if (std::strcmp(key, "text") == 0) {
      const auto& t = static_cast<const TextObject&>(o);
      if (t.text)
        text = std::string(static_cast<const char*>(TbxHandleDeref(t.text)),
                           size_t(TbxHandleGetSize(t.text)));
    } else {
      return true;
    }
    if (text.size() < 2 || text[0] != ':') return true;
    int list = 0, item = 0;
    if (std::sscanf(text.c_str() + 1, "%d,%d", &list, &item) != 2) return true;
    if (lists_(int16_t(list), int16_t(item))) return true;
    return p_.Fail("string list " + std::to_string(list) + " has no item " + std::to_string(item),
                   line);
  }

  Parser& p_;
  const FormSourceListCheck& lists_;
  LayoutEditor& editor_;
};

// --- Printing -----------------------------------------------------------------

void PrintObject(const LayoutObject& o, int indent, std::string& out) {
  const uint32_t chunk = ChunkOfObject(o);
  const char* word = WordOfChunk(chunk);
  if (!word) return;
  const std::string pad(size_t(indent), ' ');
  out += pad + word + " " + QuoteP(o.name) + " " + N(o.rect.top) + " " + N(o.rect.left) + " " +
         N(o.rect.bottom) + " " + N(o.rect.right);
  LayoutEditor scratch(0, 0, 0);
  std::unique_ptr<LayoutObject> fresh(NewLayoutObjectForChunk(chunk, &scratch));
  std::string body;
  for (const Prop& p : kProps) {
    const Text v = p.get(o);
    if (!v) continue;
    const Text d = p.get(*fresh);
    if (!p.always && d && *d == *v) continue;
    body += pad + "  " + SourceKey(p.key) + (v->empty() ? "" : " " + *v) + "\n";
  }
  for (const LayoutObject* m = o.firstSubObject; o.IsGroup() && m; m = m->next)
    PrintObject(*m, indent + 2, body);
  out += body.empty() ? "\n" : " {\n" + body + pad + "}\n";
}

}  // namespace

bool CompileFormSource(std::string_view text, const std::string& path,
                       const FormSourceListCheck& lists, LayoutEditor& editor, std::string* error) {
  error->clear();
  editor.Clear();
  std::vector<Token> tokens;
  std::string lexError;
  Lexer lexer(text, &lexError);
  if (!lexer.Run(&tokens)) {
    *error = path + ":" + lexError;
    return false;
  }
  Parser parser(tokens, path, error);
  Compiler compiler(parser, lists, editor);
  return compiler.Run();
}

int16_t WriteCompiledForm(LayoutEditor& editor, TbxHandle* out) {
  TbxHandle first;
  if (const int16_t err = WriteFormLayout(editor, &first)) return err;
  LayoutEditor read(editor.form_number(), 0, 0);
  const int16_t err = ReadFormLayout(read, static_cast<const uint8_t*>(TbxHandleDeref(first)),
                                     TbxHandleGetSize(first));
  TbxHandleDispose(first);
  if (err != 0) return err;
  return WriteFormLayout(read, out);
}

std::string PrintFormSource(const LayoutEditor& editor) {
  std::string out = "# A form of QzTools (doc/formats/form_source.md).\nform {\n";
  const LayoutFormSettings& s = editor.settings;
  const LayoutEditor fresh(0, 0, 0);
  const LayoutFormSettings& d = fresh.settings;
  out += "  version " + N(editor.version) + "\n";
  out += "  pages " + N(editor.PageCount()) + "\n";
  if (s.formOption != d.formOption) out += "  form-option " + N(s.formOption) + "\n";
  if (s.sizeOption != d.sizeOption) out += "  size-option " + N(s.sizeOption) + "\n";
  if (s.widthRule != d.widthRule || s.heightRule != d.heightRule)
    out += "  size-rules " + N(s.widthRule) + " " + N(s.heightRule) + "\n";
  if (s.widthFixed != d.widthFixed || s.heightFixed != d.heightFixed)
    out += "  fixed " + N(s.widthFixed) + " " + N(s.heightFixed) + "\n";
  if (s.minWidth != d.minWidth || s.minHeight != d.minHeight || s.maxWidth != d.maxWidth ||
      s.maxHeight != d.maxHeight)
    out += "  limits " + N(s.minWidth) + " " + N(s.minHeight) + " " + N(s.maxWidth) + " " +
           N(s.maxHeight) + "\n";
  if (s.eventMask[0] || s.eventMask[1]) out += "  events " + EventList(s.eventMask) + "\n";
  if (s.noMirroring) out += "  no-mirroring " + N(s.noMirroring) + "\n";
  if (s.cornerObject[0]) out += "  corner " + QuoteP(s.cornerObject) + "\n";
  if (s.inheritedTable || s.inheritedName[0])
    out += "  inherit " + N(s.inheritedTable) + " " + QuoteP(s.inheritedName) + "\n";
  if (editor.currentLayer) out += "  current-layer " + N(editor.currentLayer) + "\n";
  for (int i = 0; i < 10; ++i) {
    const LayoutLayer &l = editor.layers[i], &f = fresh.layers[i];
    if (l.flag1 != f.flag1 || l.flag2 != f.flag2 || PNameEq(l.name, f.name) == false)
      out +=
          "  layer " + N(i + 1) + " " + N(l.flag1) + " " + N(l.flag2) + " " + QuoteP(l.name) + "\n";
  }
  for (size_t i = 0; i < editor.pageNames.size(); ++i) {
    const auto& n = editor.pageNames[i];
    if (!n.empty() && n[0])
      out += "  page-name " + N(int64_t(i) + 1) + " " + QuoteP(n.data()) + "\n";
  }
  out += "}\n";
  for (int16_t page = 0; page <= editor.PageCount(); ++page) {
    if (!editor.PageFirst(page)) continue;
    out += "page " + N(page) + " {\n";
    for (const LayoutObject* o = editor.PageFirst(page); o; o = o->next) PrintObject(*o, 2, out);
    out += "}\n";
  }
  return out;
}
