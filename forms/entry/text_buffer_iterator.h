// Stepping through the bytes of a text by the characters of a language:
// with a double-byte language a lead byte and the byte after it are one
// character.  A method names a selection in byte offsets of the object's
// text; the entry edit counts characters, and this converts the one into
// the other.
#pragma once

#include <cstdint>
#include <string>

#include "kernel/values/object.h"

class VIntlConverterData;

class VTextBufferIterator : public VObject {
 public:
  // Over length bytes of text from start.  The language's converter is kept
  // (retained) only when it has two-byte characters.
  VTextBufferIterator(const uint8_t* text, int32_t length, int32_t start, int32_t language);
  ~VTextBufferIterator() override;
  VTextBufferIterator(const VTextBufferIterator&) = delete;
  VTextBufferIterator& operator=(const VTextBufferIterator&) = delete;

  // The state word from the converter's lead-byte test at the position: -1
  // when a two-byte character begins there, else 0 (also without a text or
  // a converter).
  virtual void UpdateCharState();

  // The index of the character that begins at byte offset (counted from the
  // start; the length itself gives the count of characters); false when the
  // offset lies outside the text or inside a character.
  bool CharIndexOfOffset(int32_t offset, int32_t* index);

  int32_t position() const { return position_; }
  int32_t state() const { return state_; }

 private:
  const uint8_t* text_;
  int32_t length_;
  int32_t start_;
  VIntlConverterData* converter_ = nullptr;
  int32_t position_;
  int32_t state_ = 0;
};

// The text of units as the bytes of language (its Mac side).
std::string LanguageBytesOfUnits(const std::u16string& units, int32_t language);

// start and end, byte offsets of the text of units in language, become
// character indexes; false (both kept) when either conversion fails.
bool ByteOffsetsToCharIndexes(const std::u16string& units, int32_t language, int32_t* start,
                              int32_t* end);
