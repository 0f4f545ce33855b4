// The spellings of the language's keywords, punctuation and operators, read
// from the program's resource file, and the composed-operator table.
//
//   'STR#' 34    the keywords, items 1-12 (item k gives token code
//                kKeywordCodes[k - 1])
//   'STR#' 104   punctuation and operators (item numbers in token_text.cc
//                and the double-byte tokenizer)
//   'STR#' 404   operators 18-24 (items 1-7) and the dereference (item 8)
//   'w2mT' 128   composed operators: 6-byte entries {result, unused, length
//                1-3, up to 3 source characters}, ended by a 0 byte, at most
//                60 bytes
//   the command-name list: one 'STR#' whose item n names command n (the list
//                number is the command library's; 0 while none is set)
// The lists are read on first use and kept until ResetTokenSpellings.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int16_t {
  kKeywordList = 34,
  kPunctuationList = 104,
  kOperatorList = 404,
  kComposedOperatorsId = 128,
};

// Token codes of keyword items 1-12.
extern const uint8_t kKeywordCodes[12];
// The keyword item (1-12) of a keyword token code, 0 for another code.
int16_t KeywordItemOfCode(uint8_t code);

// Item of the punctuation (104) or operator (404) list, at most 3 characters;
// empty when missing.
const unsigned char* PunctuationItem(int16_t item);
const unsigned char* OperatorItem(int16_t item);
// Keyword item 1-12.
const unsigned char* KeywordItem(int16_t item);

struct ComposedOperator {
  uint8_t result;
  uint8_t length;
  uint8_t source[3];
};
// The composed operators (empty without the resource).
const ComposedOperator* ComposedOperators(int32_t* count);

// The list of command names; 0 for none.
void SetCommandNameList(int16_t list);
int16_t CommandNameList();
// Item n of the command-name list (empty when none).
void CommandName(int16_t command, unsigned char out[256]);
// Items in the command-name list (0 when none).
int16_t CommandNameCount();

// Forgets what was read (the next use reads the lists again).
void ResetTokenSpellings();
