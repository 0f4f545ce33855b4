// WString: a plain value-type UTF-16 string whose buffers are shared between
// copies and copied on the first change (copy on write).
//
// It is apart from the framework's VString family: no virtual operations and no
// encoding of its own.  Token texts of the language, texts handed to plug-ins
// and the texts of the notification-area icon live in it.
//
// A WString is one pointer to the first character of its buffer.  A buffer is
// one fixed block of the global memory manager (kernel/containers/memory_mgr.h):
//
//   offset  size  meaning
//   0       4     reference count: WString values sharing the buffer (signed)
//   4       4     length: characters in use, terminator not counted (signed)
//   8       4     capacity: characters that fit, terminator not counted (signed)
//   12      ...   the UTF-16 characters, then a zero terminator
//
// Invariants: the character at position length is always 0; a buffer whose
// reference count is above 1 is never changed in place.  Every empty string
// made by Clear (or from an empty text) shares one static empty buffer that is
// never counted, changed or freed.
//
// Positions and counts are 32-bit and count characters from 0.  Positions out
// of range never reach outside the buffer: reads answer their default (0, -1,
// an empty string), changes do nothing.
//
// Memory: a new buffer comes from the global memory manager (NewPtr), so a
// non-empty string needs CreateGlobalMemoryMgr first.  When no block can be had
// the operations that change the string answer false and leave it as it was;
// those that make a new string give an empty one.  A conversion into a string
// reserves 2 x length + 40 characters and keeps what it produced.
//
// Conversions from and to Mac Roman and ANSI go through the global
// international manager (GetGlobalIntlMgr, kernel/intl/intl_mgr.h): units a
// byte encoding lacks become '?', U+2028 and U+2029 become CR in Mac Roman and
// CR LF in ANSI.
//
// Not thread-safe: reference counts are plain counters (one program thread).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A UTF-16 code unit, as the framework's strings keep it.
using UniChar = uint16_t;
// The framework's character encodings (kernel/values/vstring.h): 0 Mac Roman,
// 1 ANSI, 2 UTF-16.
enum VCharEncoding : int32_t;

class WString {
 public:
  // The empty string (the static empty buffer; allocates nothing).
  WString();
  // The zero-terminated UTF-16 text; null or empty gives the empty string.
  explicit WString(const UniChar* text);
  // Shares other's buffer (its count + 1).
  WString(const WString& other);
  // The zero-terminated ANSI text, converted; null gives the empty string.
  explicit WString(const char* ansi);
  // Gives up the buffer: count - 1, the block freed when the count was 1.
  ~WString();

  // Assign: shares other's buffer (nothing when it is already the same one).
  WString& operator=(const WString& other);
  void Assign(const WString& other);

  // Replace the whole content.  Each answers false when no buffer could be had
  // (the string keeps its old content).  The source may lie inside this string.
  // AssignUniCString: a zero-terminated UTF-16 text (null: empty).
  bool AssignUniCString(const UniChar* text);
  // AssignCString: a zero-terminated ANSI text, converted (null: empty).
  bool AssignCString(const char* ansi);
  // AssignMacPString: a Mac Roman length-prefixed string, converted (null: empty).
  bool AssignMacPString(TbxConstPString text);
  // AssignText: length bytes of text in encoding 0 (Mac Roman), 1 (ANSI) or
  // 2 (UTF-16 units in the machine's byte order, copied unchanged; an odd last
  // byte is ignored).  A negative length counts as 0.  Any other encoding
  // makes the string empty and answers false.
  bool AssignText(const void* text, int32_t length, VCharEncoding encoding);
  // SetChar: the string becomes the one character c.
  bool SetChar(UniChar c);
  // Clear: the empty string; the buffer is given up.
  void Clear();

  // Append.  Each answers false when no buffer could be had (the string keeps
  // its old content).  The source may be this string or lie inside it.
  bool AppendChar(UniChar c);
  bool Append(const WString& other);
  // A zero-terminated UTF-16 text; null appends nothing.
  bool AppendUniCString(const UniChar* text);
  // A zero-terminated ANSI text, converted; null appends nothing.
  bool AppendCString(const char* ansi);

  // Removes count characters at position.  A negative position counts as 0;
  // count is cut to the end; nothing happens for count <= 0 or a position at or
  // past the end.  False only when a shared buffer could not be copied (the
  // string is unchanged then).
  bool Remove(int32_t position, int32_t count);

  // Searches compare 16-bit units.
  // Position of the first c, or -1 (always -1 for the empty string).
  int32_t FindChar(UniChar c) const;
  // The same from position on (a negative position counts as 0); -1 when
  // position is at or past the end.
  int32_t FindCharFrom(UniChar c, int32_t position) const;
  // Position of the last c, or -1.  The scan starts at the terminator, so a
  // search for 0 answers the length.
  int32_t FindLastChar(UniChar c) const;

  // New strings of a part.  A part that covers the whole string shares its
  // buffer; an empty one is the empty string.
  // The first n characters (n < 0 counts as 0; n >= length: the whole string).
  WString Left(int32_t n) const;
  // The last n characters, likewise.
  WString Right(int32_t n) const;
  // count characters from start (negative values count as 0; cut to the end;
  // empty when start is at or past the end).
  WString Mid(int32_t start, int32_t count) const;

  // Control runs: a character of value 0-4 at a run position begins a run that
  // covers it and the value + 1 characters after it (a run begun by 2 covers 4
  // characters).  The tokenizer marks token attributes with them.
  // From position (a negative one counts as 0), skips run after run and answers
  // the first position that is in none, at most the length.
  int32_t SkipControls(int32_t position) const;
  // A new string of every character outside runs (runs are found from 0).
  WString StripControls() const;

  // Conversions out.
  // Writes the text as a Mac Roman length-prefixed string into buffer (size
  // bytes): at most size - 1 and at most 255 characters after the length byte.
  // Answers the length written; nothing is written for size < 1.
  int32_t ToMacPString(TbxPString buffer, int32_t size) const;
  // Writes the text as ANSI, zero-terminated, into buffer (size bytes): at most
  // size - 1 bytes before the zero (a CR LF that does not fit whole ends the
  // text before it); nothing is written for size < 1.
  void ToAnsiCString(char* buffer, int32_t size) const;
  // A new handle of the global memory manager holding the text in Mac Roman,
  // without terminator, sized to the text.  The caller owns it (DisposeHandle).
  // Null when there is no manager or no memory.
  TbxHandle ToHandle() const;

  // Reading.
  int32_t GetLength() const;
  bool IsEmpty() const { return GetLength() == 0; }
  // Characters that fit the buffer without a new one (0 for the empty buffer).
  int32_t GetCapacity() const;
  // WString values sharing the buffer (0 for the static empty buffer).
  int32_t GetRefCount() const;
  // The zero-terminated characters; valid until this string changes or dies.
  const UniChar* GetUniCString() const { return chars_; }
  // The character at position, 0 outside 0..length - 1.
  UniChar GetChar(int32_t position) const;

  // The 12-byte head of a buffer (defined with the code).
  struct Header;

 private:
  // Adopts a buffer reference (the count is not raised).
  explicit WString(UniChar* adopted) : chars_(adopted) {}

  // The characters of the static empty buffer.
  static UniChar* EmptyBuffer();
  static Header* HeaderOf(UniChar* chars);
  Header* GetHeader() const { return HeaderOf(chars_); }
  // True when this string is the buffer's only holder (never the static one).
  bool OwnsBuffer() const;
  // A new buffer for n characters with count 1, length n and its terminator
  // set; the static empty buffer for n <= 0; null when no block can be had.
  static UniChar* NewBuffer(int64_t n);
  static void ReleaseBuffer(UniChar* chars);
  // A new string of count characters at start (the caller has clipped them).
  WString Part(int32_t start, int32_t count) const;
  // Makes the buffer this string's own before an in-place change; false when a
  // shared buffer could not be copied.
  bool MakeOwn();
  // A buffer for a whole replacement by n characters: the own one when it is
  // not shared, big enough and does not hold the source bytes, else a new one
  // (the old one is kept until CommitReplace).  Null when none could be had.
  UniChar* BufferForReplace(int64_t n, const void* source, int64_t sourceBytes);
  // Sets the length of a buffer from BufferForReplace and makes it this
  // string's buffer (giving up the old one when it is another).
  void CommitReplace(UniChar* buffer, int32_t length);
  // Appends k units (the source may lie in this string's buffer).
  bool AppendUnits(const UniChar* units, int64_t k);
  // Replaces the content by k units (the source may lie in this string).
  bool AssignUnits(const UniChar* units, int64_t k);
  // Replaces the content by length bytes of 8-bit text converted to UTF-16.
  bool AssignBytes(const unsigned char* bytes, int32_t length, bool ansi);

  UniChar* chars_;
};
