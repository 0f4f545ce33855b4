// The rich-text reader of the native text edit (native_text_edit.h says
// what it takes).  It walks the buffer once, never past its end; the group
// stack is bounded, control words and parameters are cut at their limits.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "gui/text/native_text_edit.h"
#include "platform/mac_roman.h"

namespace {

constexpr int32_t kMaxDepth = 64;
constexpr int32_t kMaxWord = 32;
constexpr int32_t kMaxDigits = 10;

// Windows-1252's 0x80-0x9F; the rest of the upper half is Latin-1.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0xFFFD, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xFFFD, 0x017D, 0xFFFD, 0xFFFD, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0xFFFD, 0x017E, 0x0178};

char16_t FromCp1252(uint8_t b) {
  if (b >= 0x80 && b < 0xA0) return kCp1252High[b - 0x80];
  return char16_t(b);
}

enum class Destination : uint8_t { kText, kSkip, kFontTable, kColorTable };

struct Group {
  NativeCharFormat format;
  Destination destination = Destination::kText;
  int32_t unicodeSkip = 1;
};

class Reader {
 public:
  Reader(const uint8_t* data, int32_t length, const NativeCharFormat& base, NativeRichText* out)
      : p_(data), end_(data + length), out_(out) {
    Group g;
    g.format = base;
    stack_.push_back(g);
  }

  void Run() {
    while (p_ < end_ && !Full()) {
      const uint8_t c = *p_++;
      if (c == '{') {
        if (depth_ >= kMaxDepth) {
          SkipGroup();
          continue;
        }
        ++depth_;
        stack_.push_back(stack_.back());
        if (stack_.back().destination == Destination::kFontTable) fontName_.clear();
      } else if (c == '}') {
        if (stack_.back().destination == Destination::kFontTable) EndFont();
        if (depth_ == 0 || stack_.size() <= 1) return;  // the outer group ends
        --depth_;
        stack_.pop_back();
      } else if (c == '\\') {
        ControlWord();
      } else if (c == '\r' || c == '\n' || c == 0) {
        // Line ends of the file are not text, nor are zero bytes.
      } else {
        Char(FromCp1252(c));
      }
    }
  }

 private:
  bool Full() const { return out_->text.size() >= size_t(kNativeTextMaxChars); }
  Group& Top() { return stack_.back(); }

  // Skips to the end of the group just opened (already past its '{'),
  // counting nested braces without keeping a stack.
  void SkipGroup() {
    int64_t nested = 1;
    while (p_ < end_ && nested > 0) {
      const uint8_t c = *p_++;
      if (c == '\\' && p_ < end_) {
        ++p_;
      } else if (c == '{') {
        ++nested;
      } else if (c == '}') {
        --nested;
      }
    }
  }

  void Char(char16_t c) {
    if (pendingSkip_ > 0) {
      --pendingSkip_;
      return;
    }
    switch (Top().destination) {
      case Destination::kText:
        out_->text.push_back(c);
        out_->formats.push_back(Top().format);
        break;
      case Destination::kFontTable:
        if (c == ';') EndFont();
        else if (fontName_.size() < 64 && c < 128) fontName_.push_back(char(c));
        break;
      case Destination::kColorTable:
        if (c == ';') {
          colors_.push_back(uint32_t(red_) | uint32_t(green_) << 8 | uint32_t(blue_) << 16);
          red_ = green_ = blue_ = 0;
        }
        break;
      case Destination::kSkip: break;
    }
  }

  void EndFont() {
    if (fontNumber_ >= 0 && !fontName_.empty()) {
      while (!fontName_.empty() && fontName_.back() == ' ') fontName_.pop_back();
      fonts_.emplace_back(fontNumber_, fontName_);
    }
    fontName_.clear();
    fontNumber_ = -1;
  }

  void ControlWord() {
    if (p_ >= end_) return;
    const uint8_t c = *p_;
    if (!std::isalpha(c)) {
      ++p_;
      if (c == '\'') {
        int v = 0, n = 0;
        while (n < 2 && p_ < end_ && std::isxdigit(*p_)) {
          v = v * 16 + (std::isdigit(*p_) ? *p_ - '0' : (std::tolower(*p_) - 'a' + 10));
          ++p_;
          ++n;
        }
        if (n > 0) Char(FromCp1252(uint8_t(v)));
      } else if (c == '*') {
        Top().destination = Destination::kSkip;
      } else if (c == '~') {
        Char(0x00A0);
      } else if (c == '\\' || c == '{' || c == '}') {
        Char(char16_t(c));
      } else if (c == '\r' || c == '\n') {
        Char(13);
      }
      return;
    }
    std::string word;
    while (p_ < end_ && std::isalpha(*p_)) {
      if (int32_t(word.size()) < kMaxWord) word.push_back(char(*p_));
      ++p_;
    }
    bool hasParam = false, negative = false;
    int64_t param = 0;
    if (p_ < end_ && *p_ == '-') {
      negative = true;
      ++p_;
    }
    int32_t digits = 0;
    while (p_ < end_ && std::isdigit(*p_)) {
      if (digits < kMaxDigits) param = param * 10 + (*p_ - '0');
      ++digits;
      ++p_;
      hasParam = true;
    }
    if (negative) param = -param;
    if (p_ < end_ && *p_ == ' ') ++p_;  // the delimiter
    Word(word, hasParam, int32_t(std::clamp<int64_t>(param, INT32_MIN, INT32_MAX)));
  }

  void Word(const std::string& w, bool hasParam, int32_t param) {
    Group& g = Top();
    NativeCharFormat& f = g.format;
    const bool on = !hasParam || param != 0;
    if (w == "b") f.bold = on;
    else if (w == "i") f.italic = on;
    else if (w == "ul") f.underline = on;
    else if (w == "ulnone") f.underline = false;
    else if (w == "strike") f.strikeout = on;
    else if (w == "fs") {
      if (hasParam && param > 0) f.points = int16_t(std::min(param / 2, 1638));
    } else if (w == "cf") {
      // Entry 0 of the table is the first ';' (the automatic colour).
      if (hasParam && param >= 0 && size_t(param) < colors_.size())
        f.color = colors_[size_t(param)];
      else if (hasParam && param == 0) f.color = 0;
    } else if (w == "f") {
      if (g.destination == Destination::kFontTable) fontNumber_ = param;
      else
        for (const auto& [number, name] : fonts_)
          if (number == param) f.face = name;
    } else if (w == "plain") {
      const std::string face = f.face;
      f = NativeCharFormat{};
      f.face = face;
    } else if (w == "par" || w == "line") Char(13);
    else if (w == "tab") Char(9);
    else if (w == "u") {
      if (hasParam) {
        Char(char16_t(param < 0 ? param + 65536 : param));
        pendingSkip_ = g.unicodeSkip;
      }
    } else if (w == "uc") {
      if (hasParam) g.unicodeSkip = std::clamp(param, 0, 10);
    } else if (w == "fonttbl") g.destination = Destination::kFontTable;
    else if (w == "colortbl") {
      g.destination = Destination::kColorTable;
    } else if (w == "red") red_ = uint8_t(std::clamp(param, 0, 255));
    else if (w == "green") green_ = uint8_t(std::clamp(param, 0, 255));
    else if (w == "blue") blue_ = uint8_t(std::clamp(param, 0, 255));
    else if (w == "info" || w == "stylesheet" || w == "pict" || w == "header" || w == "footer" ||
             w == "footnote" || w == "object" || w == "filetbl" || w == "listtable" ||
             w == "listoverridetable" || w == "revtbl" || w == "themedata" || w == "datastore")
      g.destination = Destination::kSkip;
    // Anything else is skipped.
  }

  const uint8_t* p_;
  const uint8_t* end_;
  NativeRichText* out_;
  std::vector<Group> stack_;
  int32_t depth_ = 0;
  int32_t pendingSkip_ = 0;
  std::vector<uint32_t> colors_;
  uint8_t red_ = 0, green_ = 0, blue_ = 0;
  std::vector<std::pair<int32_t, std::string>> fonts_;
  std::string fontName_;
  int32_t fontNumber_ = -1;
};

}  // namespace

bool ReadRichTextBuffer(const uint8_t* data, int32_t length, const NativeCharFormat& base,
                        NativeRichText* out) {
  out->text.clear();
  out->formats.clear();
  if (data == nullptr || length < 5 || std::memcmp(data, "{\\rtf", 5) != 0) return false;
  // Past the opening brace: the reader is inside the outer group.
  Reader reader(data + 1, length - 1, base, out);
  reader.Run();
  // A text that ends with the paragraph mark of the last \par keeps it, as
  // the editor shows the empty paragraph after it.
  return true;
}
