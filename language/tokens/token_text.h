// Tokens back to source text: one token into a length-prefixed string
// (TokenToPString), a whole line (LineToText, ShowLineWithToken), and a line
// into Unicode text where each token is preceded by a style marker
// (CTokens2Text), the form CParser reads back.
//
// Spellings come from the punctuation list ('STR#' 104), the operator list
// ('STR#' 404) and the keywords ('STR#' 34) of the program's resource file
// (token_spellings.h).  The space unit around some operators, comments and
// unresolved names is a non-breaking space (Mac Roman 202) under a single-byte
// script, a space under a double-byte one.
//
// Style marker: the code units 1, class + 1, 1 (TokenStyleClass below).
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/object.h"
#include "language/tokens/token_format.h"
#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

enum TokenStyleClass : int16_t {
  kStylePlain = 0,     // operators, punctuation, literals
  kStyleField = 1,     // a field whose table and field exist
  kStyleBadField = 2,  // one that does not
  kStyleProcessVariable = 3,
  kStyleMethod = 4,
  kStyleCommand = 5,
  kStyleKeyword = 6,
  kStylePlugin = 7,
  kStyleUnresolved = 8,
  kStyleComment = 9,
  kStyleLocal = 10,
  kStyleParameter = 11,
  kStyleInterprocess = 12,
  kStyleConstant = 13,
};

// The text of token into out (a buffer of capacity bytes, length byte
// included; the text cut to capacity - 1).  *insertion: 1 commands and
// keywords, 2 method calls, 3 plug-in commands, 4 constants, 0 otherwise.
// Either out value may be null.  tree: the default table's descriptor.
void TokenToPString(TbxHandle tree, const TokenRecord& token, unsigned char* out, int32_t capacity,
                    int16_t* insertion, int16_t* styleClass);
// A literal as CTokens2Text writes it: strings with their control characters
// escaped (\t \n \r \" \\ and \x0h or \x1h).  Keeps 4 bytes of the capacity free.
void LiteralText(const TokenRecord& token, unsigned char* out, int32_t capacity);
int16_t TokenStyleClassOf(const TokenRecord& token);

// The text of every token of line into a new handle *out (the caller's); when
// tokenPosition is not -1, *offset and *length locate the first token whose
// end lies at or beyond it.  False when memory is short (*out null).
bool LineToText(TbxHandle* out, TbxHandle tree, TbxHandle line, int32_t tokenPosition,
                int32_t* offset, int32_t* length);
// Shows the line in a text-edit record (made when create is set, else *edit
// is reused) with the token at tokenPosition selected, in the default form
// font (the forms set the routine that applies it to the current port).
void ShowLineWithToken(TbxTextEdit* edit, TbxHandle tree, TbxHandle line, int32_t tokenPosition,
                       bool create);
using DefaultFormFontRoutine = void (*)();
void SetDefaultFormFontRoutine(DefaultFormFontRoutine routine);
// A field reference with the tables' and fields' display titles.
void FieldReferenceText(const TokenRecord& token, TbxHandle tree, unsigned char out[256]);
// A plug-in command's or a constant's text from its plain or encoded name.
void PluginCommandText(unsigned char out[256], TbxConstPString name);
void ConstantText(unsigned char out[256], TbxConstPString name);

// Mac Roman and UTF-16 code units.
char16_t MacRomanToUnit(unsigned char c);
// The Mac Roman byte of a unit; 0 when Mac Roman has none.
unsigned char UnitToMacRoman(char16_t u);

class CTokens2Text : public VObject {
 public:
  CTokens2Text(TbxHandle line, TbxHandle tree) : line_(line), tree_(tree) {}
  ~CTokens2Text() override = default;
  virtual void SetStyle(int16_t styleClass);
  virtual void AppendText(TbxConstPString text);
  void Render();
  // Renders when not yet rendered and copies the text.
  void GetText(std::u16string* out);

 private:
  std::u16string text_;
  int16_t style_ = 0;
  TbxHandle line_;
  TbxHandle tree_;
  uint8_t rendered_ = 0;
  uint8_t commentStarted_ = 0;
};
