// The platform's script services as the text comparisons use them: identity,
// script comparison and the language conversion of texts.  The program runs a
// single-byte script (Mac Roman), so each byte is a character.
#pragma once

#include <cstdint>

// 0 when the two texts are identical (same length, same bytes), else 1.
int16_t TextIdentical(const unsigned char* a, const unsigned char* b, int32_t aLength,
                      int32_t bLength);

// The script comparison: -1 when a sorts before b, 0 when they are equal, 1
// when a sorts after b.  The texts are compared through the global
// international manager as UTF-16, without regard to case and with accents
// counting (its wildcard never counting); by their bytes when the
// UTF-16 copies cannot be allocated.
int16_t TextCompareScript(const unsigned char* a, const unsigned char* b, int32_t aLength,
                          int32_t bLength);

// The platform's single-byte conversion in place: letters to their capitals
// (Mac Roman's accented letters included).  The length, which a single-byte
// conversion keeps, goes in the conversion-length word.
void TextConvertSingleByte(unsigned char* text, int32_t length);

// The language conversion used before comparing and before name look-ups: on
// a single-byte system the single-byte conversion above, on a double-byte one
// the transliteration passes of text_compare_double_byte.h.
void TextConvertForLanguage(unsigned char* text, int32_t length);
