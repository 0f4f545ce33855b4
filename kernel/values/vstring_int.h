// Helpers shared by the string sources of kernel/values only.
#pragma once

#include <cstdint>

#include "kernel/values/vstring.h"

namespace vstr {

// A temporary block: on the stack up to kInlineBytes, else a fixed block of
// the memory manager (freed with the object).  ok() is false when the block
// could not be had; a converting operation then does nothing.
class ScratchBlock {
 public:
  static constexpr int32_t kInlineBytes = 1024;
  ScratchBlock() = default;
  explicit ScratchBlock(int64_t bytes) { Allocate(bytes); }
  ~ScratchBlock();
  // Gets the block (once); false when it cannot be had.
  bool Allocate(int64_t bytes);
  ScratchBlock(const ScratchBlock&) = delete;
  ScratchBlock& operator=(const ScratchBlock&) = delete;
  bool ok() const { return data_ != nullptr; }
  void* data() const { return data_; }

 private:
  alignas(8) uint8_t inline_[kInlineBytes];
  void* heap_ = nullptr;
  void* data_ = nullptr;
};

// count units of text in one encoding (0, 1, 2 or 3), converted to another.
// Same encodings: the source itself, or a copy when copy is set (for text
// that lives in the string being changed).  Byte text converts to and from
// UTF-16 through converter; Mac Roman and ANSI into each other by the byte
// tables; UTF-8 through UTF-16.  ok() is false when the conversion failed or
// no block could be had.
class ConvertedText {
 public:
  ConvertedText(const void* source, int32_t count, int32_t from, int32_t to,
                const VIntlMgr* converter, bool copy = false);
  ~ConvertedText();
  ConvertedText(const ConvertedText&) = delete;
  ConvertedText& operator=(const ConvertedText&) = delete;

  bool ok() const { return ok_; }
  const void* data() const { return data_; }
  int32_t count() const { return count_; }  // units of the target encoding

 private:
  bool Convert(const void* source, int32_t count, int32_t from, int32_t to,
               const VIntlMgr* converter);

  ScratchBlock block_;
  ConvertedText* stage_ = nullptr;  // the UTF-16 stage of UTF-8 conversions
  const void* data_ = nullptr;
  int32_t count_ = 0;
  bool ok_ = false;
};

// Units of the string's own encoding appended, cut to capacity - length.
// units must not point into the string's own storage.
void AppendUnits(VString& s, const void* units, int32_t count);
// Text in an encoding appended after conversion (nothing when it fails).
void AppendConverted(VString& s, const void* units, int32_t count, int32_t encoding,
                     const VIntlMgr* converter);
// The encoding of an Append argument: -1 is the string's own for byte
// strings and ANSI for UTF-16 strings.
int32_t AppendEncoding(const VString& s, int32_t encoding);
// The converter for byte input into s: a UTF-16 string's own, else the global.
const VIntlMgr* InputConverter(const VString& s);

// The string's characters, read-locked for the object's lifetime.
class TextLock {
 public:
  explicit TextLock(const VString& s) : s_(s), p_(s.LockText()) {}
  ~TextLock() { s_.UnlockText(); }
  TextLock(const TextLock&) = delete;
  TextLock& operator=(const TextLock&) = delete;
  const void* data() const { return p_; }
  const UniChar* units() const { return static_cast<const UniChar*>(p_); }
  const uint8_t* bytes() const { return static_cast<const uint8_t*>(p_); }

 private:
  const VString& s_;
  void* p_;
};

// The string's text as UTF-16 (its own units when it is a UTF-16 string).
class UniView {
 public:
  explicit UniView(const VString& s);
  bool ok() const { return ok_; }
  const UniChar* units() const { return units_; }
  int32_t length() const { return length_; }

 private:
  TextLock lock_;
  ConvertedText converted_;
  const UniChar* units_ = nullptr;
  int32_t length_ = 0;
  bool ok_ = false;
};

// A real truncated toward zero into 32 bits; NaN gives 0, values beyond the
// range the nearest end.
int32_t TruncateToLong(double value);

}  // namespace vstr
