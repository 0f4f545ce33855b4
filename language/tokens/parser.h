// The tokenizer of method text held as Unicode (UTF-16): CParser reads a
// text through its lexer CLex and makes at the same time a CodeLine of
// tokens, a marked-up copy of the text in which each token is preceded by its
// style marker (token_text.h), and a CToken for each token tying it to its
// place in that copy.  The marked-up text has the form CTokens2Text writes,
// so a rendered line parses back to the same tokens; the markers are skipped.
// Built-in commands and procedures are not looked up here.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kernel/values/object.h"
#include "language/tokens/token_format.h"
#include "platform/tbx_types.h"

// A set of count bits, all clear at first; bit n is bit n & 7 of byte n / 8.
class CBitMask : public VObject {
 public:
  explicit CBitMask(int32_t count);
  void SetRange(int32_t first, int32_t count);
  bool Test(int32_t bit) const;

 private:
  int32_t count_;
  std::vector<uint8_t> data_;
};

// One token: its place in the marked-up text, its record and characters.
class CToken : public VObject {
 public:
  CToken(int32_t start, int32_t end, const TokenRecord& record, const std::u16string& text);
  int32_t start;
  int32_t end;
  std::u16string text;  // empty: none
  TokenRecord record;
};

class CTokenArray : public VObject {
 public:
  ~CTokenArray() override { Clear(); }
  void Add(std::unique_ptr<CToken> token) { tokens_.push_back(std::move(token)); }
  // Deletes the tokens from the last to the first.
  void Clear();
  int32_t Count() const { return int32_t(tokens_.size()); }
  const CToken& At(int32_t i) const { return *tokens_[size_t(i)]; }

 private:
  std::vector<std::unique_ptr<CToken>> tokens_;
};

// Reads a text by characters; units below 5 start a style marker: a unit u
// and the u + 1 units after it are skipped as a whole.
class CLex : public VObject {
 public:
  explicit CLex(const std::u16string& text) : text_(text) {}
  // The next character at or after skip characters from here (markers
  // passed over) into *out; the distance in units to it, 0 at the end.
  int32_t PeekChar(char16_t* out, int32_t skip) const;
  int32_t Advance(int32_t count);
  // The character after composition: a "?" before "?", "-" or "+" stays;
  // otherwise the composed operators apply (their results in Unicode).
  char16_t NextSymbol(char16_t c);
  bool IsNameDelimiter(char16_t c, int32_t position) const;
  int32_t position() const { return pos_; }
  bool AtEnd() const;
  // The next character (markers skipped), advancing past it; 0 at the end.
  char16_t Read();

 private:
  int32_t SkipMarkers(int32_t at) const;
  const std::u16string& text_;
  int32_t pos_ = 0;
};

class CParser : public VObject {
 public:
  CParser() = default;
  ~CParser() override;
  CParser(const CParser&) = delete;
  CParser& operator=(const CParser&) = delete;

  enum : int32_t { kSound = 0, kStrayQuestion = 1, kUnresolvedTable = 2, kNameTooLong = 3 };

  // Parses text (tree: the default table's descriptor, may be null).  The
  // status: 0, or the last of 1 a stray "?", 2 a bracketed table not found or
  // not closed, 3 a name too long for a variable.
  int32_t Parse(TbxHandle tree, const std::u16string& text, bool noPluginCommands);
  TbxHandle codeLine() const { return line_; }
  const std::u16string& markedUp() const { return output_; }
  const CTokenArray& tokens() const { return tokens_; }

 private:
  void AddToken(const TokenRecord& record);
  void Simple(uint8_t code);
  void Operator(uint8_t op);
  void StringLiteral();
  void Comment();
  void DateOrTime(char16_t delimiter, bool time);
  void Reference();
  void ScanName(char16_t first);
  void ClassifyName(const std::u16string& name, TokenRecord* out);
  bool FieldPath(const std::u16string& name, TokenRecord* out);
  bool TableField(const std::u16string& name, TokenRecord* out);
  // The character, or kClass + a class for a two-character form.
  int32_t Symbol(char16_t c);

  std::u16string source_;
  std::u16string output_;
  bool noPlugins_ = false;
  std::unique_ptr<CLex> lex_;
  TbxHandle tree_;
  TbxHandle line_;
  int32_t written_ = 0;  // source position up to which output_ holds the text
  int32_t status_ = 0;
  CTokenArray tokens_;
};
