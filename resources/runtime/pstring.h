// Length-prefixed strings (TbxPString): a length byte 0-255, then that many
// Mac Roman bytes, in a caller-owned buffer.
//
// Buffers are 256 bytes for general text (TbxStr255), 81 for numbers and dates,
// 64, 32 and 16 for short names.  Where a call takes a capacity, it counts the
// whole buffer including the length byte, so the result holds at most
// capacity - 1 characters; every other output buffer must hold 256 bytes.
// Positions are 1-based.  Out-of-range positions and counts clamp or do nothing
// as each call says; no call writes outside its buffers, and none allocates.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "platform/tbx_types.h"

// Set at start-up when the system runs a double-byte script: a character is
// then one or two bytes, classified by TbxCharByteType.  This program runs a
// single-byte script, so it stays false; the double-byte paths below keep the
// behaviour for when it is set.
extern bool DoubleByteScript;

// Copies at most capacity - 1 characters of source to destination; nothing at
// all for capacity <= 0.  The two may overlap.
void PStrCopyMax(TbxConstPString source, TbxPString destination, int32_t capacity);
// The length byte.
inline uint8_t PStrLength(TbxConstPString s) { return s[0]; }
// out = count bytes of bytes from offset (count cut to 0-255).
void PStrFromBytes(TbxPString out, const void* bytes, int32_t offset, int32_t count);
// out = at most count characters of source from position start (below 1 counts
// as 1), cut to the source's end (empty when start is past it) and to
// capacity - 1; nothing for capacity <= 0.  out may be source.
void PStrSubstring(TbxPString out, int32_t capacity, TbxConstPString source, int32_t start,
                   int32_t count);
// out = a followed by b, cut to 255 characters.  out may be a or b.
void PStrConcat(TbxPString out, TbxConstPString a, TbxConstPString b);
// The same for three and four parts; out may be any of them.
void PStrConcat3(TbxPString out, TbxConstPString a, TbxConstPString b, TbxConstPString c);
void PStrConcat4(TbxPString out, TbxConstPString a, TbxConstPString b, TbxConstPString c,
                 TbxConstPString d);

// One item of PStrConcatList: a character code (0-255) or a string.
struct PStrListItem {
  TbxConstPString string = nullptr;  // null: the item is the character
  int32_t code = 0;                  // -1 ends the list
};
// Joins count items into out: a character is appended while room is left, a
// string is cut to the room left; at most capacity - 1 (and 255) characters;
// the list ends early at an item with code -1 and no string.  Characters
// outside 0-255 are skipped.  out may be one of the items.  Nothing for
// capacity <= 0.
void PStrConcatItems(TbxPString out, int32_t capacity, const PStrListItem* items, int32_t count);
// PStrConcatList(out, capacity, item, ..., -1): each item is a string (a
// length-prefixed buffer) or an integer character code; -1 ends the list.
template <typename... Items>
void PStrConcatList(TbxPString out, int32_t capacity, Items... items) {
  auto item = [](auto v) {
    using T = decltype(v);
    if constexpr (std::is_integral_v<T>) {
      PStrListItem i;
      i.code = std::is_same_v<T, char> ? static_cast<unsigned char>(v) : static_cast<int32_t>(v);
      return i;
    } else {
      static_assert(std::is_convertible_v<T, TbxConstPString>,
                    "an item is a length-prefixed string or a character code");
      PStrListItem i;
      i.string = v;
      return i;
    }
  };
  const std::array<PStrListItem, sizeof...(Items)> list = {item(items)...};
  PStrConcatItems(out, capacity, list.data(), int32_t(list.size()));
}

// Inserts insert before position (below 1 counts as 1, beyond the end appends);
// when the sum would pass 255 only 255 - length characters of insert are
// taken.  insert may be string itself.
void PStrInsert(TbxConstPString insert, TbxPString string, int32_t position);
// Removes count characters at position, or everything from position when fewer
// remain; nothing when position is outside 1..length or count <= 0.
void PStrDelete(TbxPString string, int32_t position, int32_t count);
// Compares the common prefix as unsigned bytes: -1 when a's byte is smaller, 1
// when larger; with an equal prefix length(a) - length(b).  0 when equal.
int16_t PStrCompare(TbxConstPString a, TbxConstPString b);
// 1-based position of the first byte-exact occurrence of pattern in string, 0
// when absent; an empty pattern gives 1.
int16_t PStrFind(TbxConstPString pattern, TbxConstPString string);
// As PStrFind, but an empty pattern gives 0, equal strings give 1, and under a
// double-byte script a match counts only where the string's byte class equals
// that of the pattern's first byte.
int16_t PStrPos(TbxConstPString pattern, TbxConstPString string);
// out = templ with its first "^" replaced by text, cut to 255; templ as it is
// when it holds no "^".  out may be templ or text.
void PStrSubstituteCaret(TbxPString out, TbxConstPString templ, TbxConstPString text);
// When the length is at least n (below 0 counts as 0), sets it to n; under a
// double-byte script to n - 1 when byte n is the first byte of a pair.
void PStrTruncate(TbxPString string, int32_t n);
// Upper-cases length bytes of text in place (Mac Roman letters with their
// accents, through the platform's mode 1).
void PStrUpcase(unsigned char* text, int32_t length);

// The prefix of interprocess names that the marker byte 0xD7 stands for; "<>"
// until the command library sets the one of its resources.  Copied (cut to
// 255).
void PStrSetPrefixString(TbxConstPString prefix);
// When the length is above 1 and the first character is 0xD7, replaces that
// character by the prefix string (the result cut to 255).
void PStrExpandPrefixMarker(TbxPString string);

// Turns the buffer into a zero-terminated string of the same characters (moved
// down one byte) and returns it.
char* PStrToCStrInPlace(TbxPString string);
// True when the zero-terminated cstr holds exactly string's characters.
bool PStrEqualsCStr(const char* cstr, TbxConstPString string);
// The code of the first character: one byte, or for a double-byte character
// two bytes with the first in the high byte; 0 for an empty string.
uint16_t PStrFirstCharCode(TbxConstPString string);
// The code of the character at byte offset position (-1 counts as 0) of a text
// of length bytes; its byte count goes to *byteCount (may be null).  One byte,
// or under a double-byte script the first byte and the second bytes that
// follow it (up to 4 bytes, first byte highest).  0 and count 0 when the
// position is outside the text; a code 0 read at an explicit position is
// returned as 1.
uint32_t TextCharCodeAt(const unsigned char* text, int32_t position, int32_t length,
                        int16_t* byteCount);
// out = the bytes of value, most significant first, without leading zero bytes
// (a four-character code becomes its four characters); empty for 0.
void LongToCharsPString(TbxPString out, int32_t value);
// out = a in decimal, "$", b in decimal and ".sel" (the spill file of a
// selection), at most 63 characters (a 64-byte buffer holds it).
void SelectionFileName(int32_t a, int32_t b, TbxPString out);
