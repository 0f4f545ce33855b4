// Mac Roman text to and from UTF-8, for the platform layer's file names.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tbx {

// Every Mac Roman byte has a Unicode character, so this never fails.
std::string MacRomanToUtf8(const unsigned char* text, size_t length);
// False when the text is not valid UTF-8 or holds a character Mac Roman lacks;
// *out is then left as it was.
bool Utf8ToMacRoman(std::string_view utf8, std::string* out);
// The Unicode code point of a Mac Roman byte.
char32_t MacRomanToUnicode(unsigned char c);
// The small letter of a Mac Roman capital (A-Z and the accented capitals, such
// as 0xCB A-grave to 0x88 a-grave); any other byte is returned as it is.  Names
// are compared without regard to case through this.
unsigned char MacRomanToLower(unsigned char c);

}  // namespace tbx
