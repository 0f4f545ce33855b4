// Stepping through byte text of a manager's converter one character at a
// time: one byte per character for single-byte converters, one or two bytes
// (by the converter's lead-byte flags) for double-byte ones.
#pragma once

#include <cstdint>

class VIntlMgr;

class VIntlCharIterator {
 public:
  // Over length bytes at start (the caller's, read only), through the Mac
  // tables or (ansi) the ANSI tables of mgr's converter.
  VIntlCharIterator(const VIntlMgr& mgr, const uint8_t* start, int32_t length, bool ansi);

  bool AtEnd() const { return offset_ >= length_; }
  // Byte offset of the current character.
  int32_t GetOffset() const { return offset_; }
  // Bytes of the current character: 1, or 2 for a lead byte followed by
  // another byte of the text; 0 at the end.
  int32_t GetCharBytes() const;
  // Moves to the next character; false (and nothing moves) at the end.
  bool Next();

  // The index (from 0) of the character holding the byte at byteOffset, a
  // two-byte character counting once; the character count for the offset of
  // the end.  False for an offset outside 0 to length.  Without a double-byte
  // converter the index is the offset itself.
  bool ByteOffsetToCharIndex(int32_t byteOffset, int32_t* index) const;

 private:
  const VIntlMgr& mgr_;
  const uint8_t* start_;
  int32_t length_;
  bool ansi_;
  int32_t offset_ = 0;
};
