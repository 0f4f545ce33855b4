#include "tools/rescomp/resource_source.h"

#include <cctype>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/mac_roman.h"
#include "platform/tbx_png.h"
#include "platform/tbx_resources.h"
#include "tools/rescomp/png_resources.h"

namespace rescomp {
namespace {

enum class TokenKind { kEnd, kWord, kNumber, kString, kType, kOpen, kClose };

struct Token {
  TokenKind kind = TokenKind::kEnd;
  std::string text;  // word, number text, or the string's bytes (Mac Roman after escapes)
  int line = 0;
};

// Splits the source into tokens; strings and type codes are converted to Mac
// Roman here, so that every later step sees stored bytes.
class Lexer {
 public:
  Lexer(std::string_view text, const std::string& path) : text_(text), path_(path) {}

  bool Next(Token* token, std::string* error) {
    SkipSpaceAndComments();
    token->line = line_;
    token->text.clear();
    if (at_ >= text_.size()) {
      token->kind = TokenKind::kEnd;
      return true;
    }
    const char c = text_[at_];
    if (c == '{' || c == '}') {
      token->kind = c == '{' ? TokenKind::kOpen : TokenKind::kClose;
      ++at_;
      return true;
    }
    if (c == '"' || c == '\'') return Quoted(token, error);
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') {
      const size_t start = at_;
      while (at_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[at_])) ||
                                    text_[at_] == '-' || text_[at_] == '_')) {
        ++at_;
      }
      token->text = std::string(text_.substr(start, at_ - start));
      token->kind = (std::isdigit(static_cast<unsigned char>(c)) || c == '-') ? TokenKind::kNumber
                                                                              : TokenKind::kWord;
      return true;
    }
    return Fail(error, std::string("unexpected character '") + c + "'");
  }

  bool Fail(std::string* error, const std::string& message) const {
    *error = path_ + ":" + std::to_string(line_) + ": " + message;
    return false;
  }

 private:
  void SkipSpaceAndComments() {
    while (at_ < text_.size()) {
      const char c = text_[at_];
      if (c == '\n') {
        ++line_;
        ++at_;
      } else if (c == '#') {
        while (at_ < text_.size() && text_[at_] != '\n') ++at_;
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at_;
      } else {
        break;
      }
    }
  }

  // A "string" or a 'type': UTF-8 text made Mac Roman, with escapes giving bytes.
  bool Quoted(Token* token, std::string* error) {
    const char quote = text_[at_++];
    token->kind = quote == '"' ? TokenKind::kString : TokenKind::kType;
    std::string run;  // UTF-8 text not converted yet
    auto flush = [&]() {
      std::string mac;
      if (!tbx::Utf8ToMacRoman(run, &mac)) return false;
      token->text += mac;
      run.clear();
      return true;
    };
    while (true) {
      if (at_ >= text_.size() || text_[at_] == '\n') return Fail(error, "unterminated text");
      const char c = text_[at_++];
      if (c == quote) break;
      if (c != '\\') {
        run += c;
        continue;
      }
      if (!flush()) return Fail(error, "text not representable in Mac Roman");
      if (at_ >= text_.size()) return Fail(error, "unterminated text");
      const char e = text_[at_++];
      switch (e) {
        case '\\': token->text += '\\'; break;
        case '"': token->text += '"'; break;
        case '\'': token->text += '\''; break;
        case 'n': token->text += '\x0A'; break;
        case 'r': token->text += '\x0D'; break;
        case 't': token->text += '\x09'; break;
        case 'x': {
          unsigned value = 0;
          if (at_ + 2 > text_.size() ||
              std::from_chars(text_.data() + at_, text_.data() + at_ + 2, value, 16).ptr !=
                  text_.data() + at_ + 2) {
            return Fail(error, "\\x needs two hex digits");
          }
          at_ += 2;
          token->text += char(value);
          break;
        }
        default: return Fail(error, std::string("unknown escape \\") + e);
      }
    }
    if (!flush()) return Fail(error, "text not representable in Mac Roman");
    return true;
  }

  std::string_view text_;
  const std::string& path_;
  size_t at_ = 0;
  int line_ = 1;
};

// Attribute words of a resource header.
struct AttributeWord {
  const char* word;
  int16_t bit;
};
constexpr AttributeWord kAttributeWords[] = {
    {"sysheap", kTbxResSysHeap},     {"purgeable", kTbxResPurgeable}, {"locked", kTbxResLocked},
    {"protected", kTbxResProtected}, {"preload", kTbxResPreload},
};

void AppendBE(std::vector<uint8_t>* data, uint32_t value, int bytes) {
  for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) {
    data->push_back(uint8_t(value >> shift));
  }
}

class Compiler {
 public:
  Compiler(std::string_view text, const std::string& path, const ReadFileFn& readFile,
           CompiledSource* out, std::string* error)
      : lexer_(text, path), path_(path), readFile_(readFile), out_(out), error_(error) {}

  bool Run() {
    if (!Advance()) return false;
    while (token_.kind != TokenKind::kEnd) {
      if (!Resource()) return false;
    }
    return true;
  }

 private:
  bool Advance() { return lexer_.Next(&token_, error_); }
  bool Fail(const std::string& message) {
    *error_ = path_ + ":" + std::to_string(token_.line) + ": " + message;
    return false;
  }
  bool IsWord(const char* word) const {
    return token_.kind == TokenKind::kWord && token_.text == word;
  }

  // A number in [low, high]: decimal, or hexadecimal after 0x; a type code in
  // single quotes stands for its 32-bit value.  *value is 0 when no number
  // was read.
  bool Number(int64_t low, int64_t high, int64_t* value) {
    *value = 0;
    if (token_.kind == TokenKind::kType && token_.text.size() == 4) {
      *value = int64_t((uint32_t(uint8_t(token_.text[0])) << 24) |
                       (uint32_t(uint8_t(token_.text[1])) << 16) |
                       (uint32_t(uint8_t(token_.text[2])) << 8) | uint8_t(token_.text[3]));
    } else if (token_.kind == TokenKind::kNumber) {
      std::string_view s = token_.text;
      const bool negative = !s.empty() && s[0] == '-';
      if (negative) s.remove_prefix(1);
      int base = 10;
      if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
      }
      uint64_t magnitude = 0;
      auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
      if (s.empty() || ec != std::errc() || end != s.data() + s.size() ||
          magnitude > (uint64_t(1) << 40)) {
        return Fail("bad number " + token_.text);
      }
      *value = negative ? -int64_t(magnitude) : int64_t(magnitude);
    } else {
      return Fail("a number is needed here");
    }
    if (*value < low || *value > high) return Fail("number out of range: " + token_.text);
    return Advance();
  }

  bool String(std::string* bytes) {
    if (token_.kind != TokenKind::kString) return Fail("a \"string\" is needed here");
    *bytes = token_.text;
    return Advance();
  }

  bool Resource() {
    if (!IsWord("resource")) return Fail("'resource' expected");
    const int line = token_.line;
    if (!Advance()) return false;
    tbx::ResourceFileItem item;
    if (token_.kind != TokenKind::kType || token_.text.size() != 4) {
      return Fail("a four-character type such as 'STR#' is needed");
    }
    int64_t value;
    if (!Number(0, 0xFFFFFFFF, &value)) return false;
    item.type = TbxResType(value);
    if (!Number(-32768, 32767, &value)) return false;
    item.id = int16_t(value);
    currentId_ = item.id;
    if (token_.kind == TokenKind::kString) {
      item.hasName = true;
      if (!String(&item.name)) return false;
      if (item.name.size() > 255) return Fail("a name is at most 255 bytes");
    }
    while (token_.kind == TokenKind::kWord) {
      bool known = false;
      for (const AttributeWord& a : kAttributeWords) {
        if (token_.text == a.word) {
          item.attributes |= uint8_t(a.bit);
          known = true;
        }
      }
      if (!known) return Fail("unknown attribute " + token_.text);
      if (!Advance()) return false;
    }
    if (token_.kind != TokenKind::kOpen) return Fail("'{' expected");
    if (!Advance()) return false;
    while (token_.kind != TokenKind::kClose) {
      if (token_.kind == TokenKind::kEnd) return Fail("'}' missing");
      if (!Field(item.type, &item.data)) return false;
    }
    if (!Advance()) return false;
    for (const tbx::ResourceFileItem& other : out_->items) {
      if (other.type == item.type && other.id == item.id) {
        *error_ = path_ + ":" + std::to_string(line) + ": resource defined twice";
        return false;
      }
    }
    out_->items.push_back(std::move(item));
    return true;
  }

  bool Field(TbxResType type, std::vector<uint8_t>* data) {
    if (token_.kind != TokenKind::kWord) return Fail("a field such as int16 is needed");
    const std::string kind = token_.text;
    if (!Advance()) return false;
    int64_t value;
    std::string bytes;
    if (kind == "int8" || kind == "int16" || kind == "int32") {
      const int size = kind == "int8" ? 1 : kind == "int16" ? 2 : 4;
      const int64_t span = int64_t(1) << (8 * size);
      if (!Number(-span / 2, span - 1, &value)) return false;
      AppendBE(data, uint32_t(value), size);
      return true;
    }
    if (kind == "pstring") {
      if (!String(&bytes)) return false;
      return PString(bytes, data);
    }
    if (kind == "cstring") {
      if (!String(&bytes)) return false;
      if (bytes.find('\0') != std::string::npos) return Fail("a cstring holds no zero byte");
      data->insert(data->end(), bytes.begin(), bytes.end());
      data->push_back(0);
      return true;
    }
    if (kind == "hex") {
      if (!String(&bytes)) return false;
      return Hex(bytes, data);
    }
    if (kind == "include") {
      if (!String(&bytes)) return false;
      return Include(bytes, data);
    }
    if (kind == "png") {
      if (!String(&bytes)) return false;
      return Png(bytes, type, data);
    }
    if (kind == "strings") return StringList(data);
    if (kind == "menu") return Menu(data);
    if (kind == "dialog") return Dialog(data);
    if (kind == "alert") return Alert(data);
    if (kind == "items") return ItemList(data);
    return Fail("unknown field " + kind);
  }

  bool PString(const std::string& bytes, std::vector<uint8_t>* data) {
    if (bytes.size() > 255) return Fail("a pstring is at most 255 bytes");
    data->push_back(uint8_t(bytes.size()));
    data->insert(data->end(), bytes.begin(), bytes.end());
    return true;
  }

  bool Hex(const std::string& text, std::vector<uint8_t>* data) {
    int high = -1;
    for (char c : text) {
      if (std::isspace(static_cast<unsigned char>(c))) continue;
      if (!std::isxdigit(static_cast<unsigned char>(c))) return Fail("not a hex digit in hex");
      const int digit = std::isdigit(static_cast<unsigned char>(c))
                            ? c - '0'
                            : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
      if (high < 0) {
        high = digit;
      } else {
        data->push_back(uint8_t(high * 16 + digit));
        high = -1;
      }
    }
    if (high >= 0) return Fail("hex needs an even number of digits");
    return true;
  }

  // Reads the file a field names, its path relative to the source's folder,
  // and lists it among the includes.
  bool ReadNamed(const std::string& macPath, std::vector<uint8_t>* bytes, std::string* shown) {
    const std::string name =
        tbx::MacRomanToUtf8(reinterpret_cast<const unsigned char*>(macPath.data()), macPath.size());
    std::filesystem::path path(name);
    if (path.is_relative()) path = std::filesystem::path(path_).parent_path() / path;
    *shown = path.string();
    if (!readFile_(path.string(), bytes)) return Fail("cannot read " + path.string());
    out_->includes.push_back(path.string());
    return true;
  }

  bool Include(const std::string& macPath, std::vector<uint8_t>* data) {
    std::vector<uint8_t> bytes;
    std::string path;
    if (!ReadNamed(macPath, &bytes, &path)) return false;
    data->insert(data->end(), bytes.begin(), bytes.end());
    return true;
  }

  // png "path": the image made into a resource of the resource's type.
  bool Png(const std::string& macPath, TbxResType type, std::vector<uint8_t>* data) {
    std::vector<uint8_t> bytes;
    std::string path, error;
    if (!ReadNamed(macPath, &bytes, &path)) return false;
    TbxRaster image;
    if (TbxPngDecode(bytes.data(), bytes.size(), &image) != kNoErr) {
      return Fail(path + " is not a readable PNG image");
    }
    if (!PngResource(type, image, data, &error)) return Fail(path + ": " + error);
    return true;
  }

  // strings { "a" "b" ... }: a 16-bit count, then each as a pstring.
  bool StringList(std::vector<uint8_t>* data) {
    if (token_.kind != TokenKind::kOpen) return Fail("'{' expected after strings");
    if (!Advance()) return false;
    std::vector<uint8_t> list;
    uint32_t count = 0;
    while (token_.kind != TokenKind::kClose) {
      std::string bytes;
      if (!String(&bytes) || !PString(bytes, &list)) return false;
      if (++count > 0xFFFF) return Fail("a string list holds at most 65535 strings");
    }
    if (!Advance()) return false;
    AppendBE(data, count, 2);
    data->insert(data->end(), list.begin(), list.end());
    return true;
  }

  bool Open(const char* after) {
    if (token_.kind != TokenKind::kOpen) return Fail(std::string("'{' expected after ") + after);
    return Advance();
  }
  bool Int16(std::vector<uint8_t>* data) {
    int64_t value;
    if (!Number(-32768, 32767, &value)) return false;
    AppendBE(data, uint32_t(value), 2);
    return true;
  }
  // A box: top, left, bottom, right.
  bool Box(std::vector<uint8_t>* data) {
    for (int i = 0; i < 4; ++i) {
      if (!Int16(data)) return false;
    }
    return true;
  }
  bool Byte(std::vector<uint8_t>* data) {
    std::string bytes;
    if (token_.kind == TokenKind::kString) {
      if (!String(&bytes)) return false;
      if (bytes.size() != 1) return Fail("one character is needed here");
      data->push_back(uint8_t(bytes[0]));
      return true;
    }
    int64_t value;
    if (!Number(0, 255, &value)) return false;
    data->push_back(uint8_t(value));
    return true;
  }

  // menu "title" [disabled] { item "text" [key "K"] [mark "c"] [icon N]
  // [style N] [submenu ID] [disabled] ... }: the layout of 'MENU', its id
  // the resource's.
  bool Menu(std::vector<uint8_t>* data) {
    std::string title;
    if (!String(&title)) return false;
    uint32_t flags = 1;
    if (IsWord("disabled")) {
      flags = 0;
      if (!Advance()) return false;
    }
    if (!Open("the menu's title")) return false;
    std::vector<uint8_t> items;
    uint32_t count = 0;
    while (token_.kind != TokenKind::kClose) {
      if (!IsWord("item")) return Fail("'item' expected");
      if (!Advance()) return false;
      std::string text;
      if (!String(&text) || !PString(text, &items)) return false;
      std::vector<uint8_t> bytes = {0, 0, 0, 0};  // icon, key, mark, style
      bool enabled = true;
      while (token_.kind == TokenKind::kWord && !IsWord("item")) {
        const std::string word = token_.text;
        if (!Advance()) return false;
        std::vector<uint8_t> one;
        if (word == "disabled") {
          enabled = false;
          continue;
        }
        const int at = word == "icon"      ? 0
                       : word == "key"     ? 1
                       : word == "mark"    ? 2
                       : word == "style"   ? 3
                       : word == "submenu" ? 4
                                           : -1;
        if (at < 0) return Fail("unknown menu item option " + word);
        if (!Byte(&one)) return false;
        if (at == 4) {
          bytes[1] = 0x1B;  // the key byte that makes the mark a submenu's id
          bytes[2] = one[0];
        } else {
          bytes[size_t(at)] = one[0];
        }
      }
      items.insert(items.end(), bytes.begin(), bytes.end());
      if (++count <= 31 && enabled) flags |= 1u << count;
    }
    if (!Advance()) return false;
    AppendBE(data, uint32_t(currentId_), 2);
    AppendBE(data, 0, 4);  // width, height
    AppendBE(data, 0, 4);  // definition, filler
    AppendBE(data, flags, 4);
    if (!PString(title, data)) return false;
    data->insert(data->end(), items.begin(), items.end());
    data->push_back(0);
    return true;
  }

  // dialog { bounds T L B R [proc N] [visible] [goaway] [refcon N]
  // [items ID] [title "text"] }: the layout of 'DLOG'.
  bool Dialog(std::vector<uint8_t>* data) {
    if (!Open("dialog")) return false;
    std::vector<uint8_t> bounds, proc = {0, 1}, refCon = {0, 0, 0, 0}, items = {0, 0};
    uint8_t visible = 0, goAway = 0;
    std::string title;
    while (token_.kind != TokenKind::kClose) {
      if (token_.kind != TokenKind::kWord) return Fail("a dialog option such as bounds is needed");
      const std::string word = token_.text;
      if (!Advance()) return false;
      int64_t value;
      bool ok = true;
      if (word == "bounds") bounds.clear(), ok = Box(&bounds);
      else if (word == "proc") proc.clear(), ok = Int16(&proc);
      else if (word == "items") items.clear(), ok = Int16(&items);
      else if (word == "visible") visible = 1;
      else if (word == "goaway") goAway = 1;
      else if (word == "title") ok = String(&title);
      else if (word == "refcon") {
        ok = Number(-2147483648LL, 0xFFFFFFFFLL, &value);
        if (ok) {
          refCon.clear();
          AppendBE(&refCon, uint32_t(value), 4);
        }
      } else {
        return Fail("unknown dialog option " + word);
      }
      if (!ok) return false;
    }
    if (bounds.empty()) return Fail("a dialog needs its bounds");
    if (!Advance()) return false;
    data->insert(data->end(), bounds.begin(), bounds.end());
    data->insert(data->end(), proc.begin(), proc.end());
    data->insert(data->end(), {visible, 0, goAway, 0});
    data->insert(data->end(), refCon.begin(), refCon.end());
    data->insert(data->end(), items.begin(), items.end());
    return PString(title, data);
  }

  // alert { bounds T L B R items ID [stages N] }: the layout of 'ALRT'.
  bool Alert(std::vector<uint8_t>* data) {
    if (!Open("alert")) return false;
    std::vector<uint8_t> bounds, items, stages = {0x55, 0x55};
    while (token_.kind != TokenKind::kClose) {
      if (token_.kind != TokenKind::kWord) return Fail("an alert option such as bounds is needed");
      const std::string word = token_.text;
      if (!Advance()) return false;
      int64_t value;
      bool ok = true;
      if (word == "bounds") bounds.clear(), ok = Box(&bounds);
      else if (word == "items") items.clear(), ok = Int16(&items);
      else if (word == "stages") {
        ok = Number(0, 0xFFFF, &value);
        if (ok) stages = {uint8_t(value >> 8), uint8_t(value)};
      } else {
        return Fail("unknown alert option " + word);
      }
      if (!ok) return false;
    }
    if (bounds.empty() || items.empty()) return Fail("an alert needs its bounds and items");
    if (!Advance()) return false;
    data->insert(data->end(), bounds.begin(), bounds.end());
    data->insert(data->end(), items.begin(), items.end());
    data->insert(data->end(), stages.begin(), stages.end());
    return true;
  }

  // items { KIND T L B R [TEXT or ID] [disabled] ... }: the layout of 'DITL'.
  bool ItemList(std::vector<uint8_t>* data) {
    struct Kind {
      const char* word;
      uint8_t code;
      bool text, id;
    };
    static const Kind kKinds[] = {
        {"button", 4, true, false},  {"checkbox", 5, true, false}, {"radio", 6, true, false},
        {"control", 7, false, true}, {"text", 8, true, false},     {"edit", 16, true, false},
        {"icon", 32, false, true},   {"picture", 64, false, true}, {"user", 0, false, false},
    };
    if (!Open("items")) return false;
    std::vector<uint8_t> list;
    uint32_t count = 0;
    while (token_.kind != TokenKind::kClose) {
      const Kind* kind = nullptr;
      for (const Kind& k : kKinds) {
        if (IsWord(k.word)) kind = &k;
      }
      if (!kind) return Fail("an item such as button is needed");
      if (!Advance()) return false;
      AppendBE(&list, 0, 4);
      if (!Box(&list)) return false;
      const size_t kindAt = list.size();
      list.push_back(kind->code);
      std::vector<uint8_t> payload;
      std::string text;
      if (kind->text && (!String(&text) || !PString(text, &payload))) return false;
      if (kind->id) {
        payload.push_back(2);
        if (!Int16(&payload)) return false;
      }
      if (payload.empty()) payload.push_back(0);
      if (payload.size() % 2 == 0) payload.push_back(0);  // the data padded to even
      list.insert(list.end(), payload.begin(), payload.end());
      if (IsWord("disabled")) {
        list[kindAt] |= 0x80;
        if (!Advance()) return false;
      }
      if (++count > 0x8000) return Fail("an item list holds at most 32768 items");
    }
    if (count == 0) return Fail("an item list needs an item");
    if (!Advance()) return false;
    AppendBE(data, count - 1, 2);
    data->insert(data->end(), list.begin(), list.end());
    return true;
  }

  Lexer lexer_;
  int16_t currentId_ = 0;
  const std::string& path_;
  const ReadFileFn& readFile_;
  CompiledSource* out_;
  std::string* error_;
  Token token_;
};

}  // namespace

bool CompileSource(std::string_view text, const std::string& sourcePath, const ReadFileFn& readFile,
                   CompiledSource* out, std::string* error) {
  return Compiler(text, sourcePath, readFile, out, error).Run();
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

}  // namespace rescomp
