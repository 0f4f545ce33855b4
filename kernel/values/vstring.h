// The framework's string values.
//
// VString is a VValue whose content is text in one of three encodings: UTF-16
// (VText, VStrInMem, VStr<N>), ANSI (VAnsiText, VAnsiStrInMem, VAnsiStr<N>) or
// Mac Roman (VMacText, VMacStrInMem, VMacStr<N>).  The concrete class decides
// where the characters live:
//   - growable (VText, VTextPath, VAnsiText, VMacText): a memory-manager handle
//     of exactly length + 1 units, the last one zero; capacity 2147483647;
//   - over a caller's buffer (V*StrInMem): the string never owns the buffer;
//   - VStr<N>, VMacStr<N>, VAnsiStr<N>: the same buffer inside the object.
//
// Buffer layouts of the InMem classes (and of the templates):
//   UTF-16: 16-bit length, capacity units, a 16-bit zero   (2 x capacity + 4 bytes)
//   bytes:  length byte,   capacity bytes, a zero byte     (capacity + 2 bytes,
//           capacity at most 255)
//
// Conventions of every operation:
//   - positions are 1-based; a read outside 1..length gives its default (0, an
//     empty text), a write outside it does nothing;
//   - text that does not fit in the capacity is dropped without an error;
//   - conversions go through a VIntlMgr (kernel/intl/intl_mgr.h): byte input
//     into a UTF-16 string through the string's own manager when it has one,
//     everything else through the global one (GetGlobalIntlMgr), unless an
//     operation takes a manager argument;
//   - comparisons go through the international layer, never raw code units.
//
// Characters of a growable string move whenever its handle is unlocked: an
// address from LockText is valid only until UnlockText.  Not thread-safe.
//
// Sources: storage and factory vstring.cc, conversions and comparison
// vstring_convert.cc, editing and searching vstring_edit.cc, value operations
// vstring_value.cc, text forms of numbers, dates and times
// vstring_text_forms.cc (conventions in vstring_text_forms.h), stream form
// vstring_stream.cc.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "kernel/values/vvalue.h"
#include "platform/tbx_types.h"

class VIntlMgr;
class VStream;
struct DateRec;

using UniChar = uint16_t;

// The encoding of a string's characters.  As an argument, kEncodingOwn means the
// string's own encoding; the block operations (FromBlock, ToBlock) also take
// kEncodingUtf8.
enum VCharEncoding : int32_t {
  kEncodingOwn = -1,
  kEncodingMacRoman = 0,
  kEncodingAnsi = 1,
  kEncodingUtf16 = 2,
  kEncodingUtf8 = 3,
};

// The kind of a string class, as the stream form and NewString know it.
enum VStringKind : int32_t {
  kStringKindUniInMem = 1,   // VStrInMem and every VStr<N>
  kStringKindText = 2,       // VText and VTextPath
  kStringKindMacInMem = 3,   // VMacStrInMem and every VMacStr<N>
  kStringKindMacText = 4,    // VMacText
  kStringKindAnsiInMem = 5,  // VAnsiStrInMem and every VAnsiStr<N>
  kStringKindAnsiText = 6,   // VAnsiText
};

constexpr int32_t kGrowableStringCapacity = 2147483647;

// Modes of VString::ConvertCase.
enum VCaseMode : int32_t {
  kCaseLower = 0,
  kCaseUpper = 1,
};

// One argument of VString::FormatArgs: "%S" takes a string, "%d" an integer,
// "%s" a zero-terminated Mac Roman text.
struct VFormatArg {
  enum Kind : uint8_t { kNumber, kString, kMacCString };
  VFormatArg(int32_t number) : kind(kNumber), number(number) {}  // NOLINT: implicit on purpose
  VFormatArg(const VString* string) : kind(kString), string(string) {}   // NOLINT
  VFormatArg(const VString& string) : kind(kString), string(&string) {}  // NOLINT
  VFormatArg(const char* text) : kind(kMacCString), text(text) {}        // NOLINT
  Kind kind;
  int32_t number = 0;
  const VString* string = nullptr;
  const char* text = nullptr;
};

class VResourceFile;

class VString : public VValueSingle {
 public:
  ~VString() override;

  // The string's own converter: SetIntlMgr takes the VIntlMgr of a Windows
  // language (GetIntlMgr) and releases the former one.  GetOwnIntlMgr is null
  // when the string uses the global manager.  ConverterOrGlobal: the one to use.
  void SetIntlMgr(int32_t language);
  VIntlMgr* GetOwnIntlMgr() const { return converter_; }
  VIntlMgr* ConverterOrGlobal() const;

  // The capacity: the largest length the string accepts.
  int32_t GetCapacity() const { return capacity_; }

  // --- Class facts ---------------------------------------------------------
  virtual bool IsUnicode() const = 0;
  virtual bool IsAnsi() const = 0;
  virtual bool IsMacRoman() const = 0;
  virtual bool IsDynamic() const = 0;
  virtual VCharEncoding GetEncoding() const = 0;
  virtual int32_t GetCharSize() const = 0;
  virtual VStringKind GetStringKind() const = 0;

  // --- Storage -------------------------------------------------------------
  // Length 0.  Growable strings cut their handle to one zero unit when release
  // is set (else only the length changes); buffer strings always write a zero
  // first unit.  The null flag is not touched.
  virtual void MakeEmpty(bool release) = 0;
  virtual int32_t GetLength() const = 0;
  // Writes the zero unit after the last character.
  virtual void SetTerminator() = 0;
  // Address of the first character (UniChar* for UTF-16, uint8_t* otherwise);
  // a growable string keeps its handle locked until UnlockText.  Locks are
  // counted: the handle stays locked until the last of nested UnlockText calls.
  // Nothing may change the length while the text is locked.
  virtual void* LockText() const = 0;
  virtual void UnlockText() const = 0;
  virtual bool IsAvailable() const { return true; }
  // Takes length n (n + 1 units, the last one zero).  False, with nothing
  // changed, when n exceeds the capacity or the handle cannot be resized.
  virtual bool SetLength(int32_t n) = 0;

  // --- Text in -------------------------------------------------------------
  // Replaces the text by count UTF-16 units from units + start; byte strings
  // convert them through converter (null: the global one).  A failed
  // conversion leaves the string as it was.  The null flag is not touched.
  virtual void FromUniBlock(const UniChar* units, int32_t start, int32_t count,
                            VIntlMgr* converter = nullptr);
  // Replaces the text by count bytes from bytes + start in an encoding.
  // UTF-16 strings take Mac Roman, ANSI and UTF-8 (through converter, null:
  // the global one) and ignore any other encoding; byte strings copy their own
  // (kEncodingOwn too), take UTF-8, and read any other encoding as the other
  // byte encoding.  Clears the null flag after a successful conversion; a
  // failed one leaves the string as it was.
  virtual void FromBlock(const void* bytes, int32_t start, int32_t count, int32_t encoding,
                         VIntlMgr* converter = nullptr);
  // Appenders.  Each cuts what it appends to capacity - length.  In a UTF-16
  // string an encoding of kEncodingOwn reads as ANSI.
  virtual void AppendUniCString(const UniChar* units);
  virtual void AppendUniPString(const UniChar* units);  // 16-bit count, then units
  virtual void AppendPString(const uint8_t* bytes, int32_t encoding);
  virtual void AppendCString(const char* bytes, int32_t encoding);  // null: nothing
  virtual void AppendChar(uint8_t byte, int32_t encoding);
  virtual void AppendUniChar(UniChar unit);

  // --- Editing -------------------------------------------------------------
  // Keeps count characters from start (count cut to what exists); a start
  // beyond the length clears the string (Clear: empty, not null).
  virtual void KeepSubString(int32_t start, int32_t count);
  // Inserts the other's text before position (clamped to 1..length + 1),
  // converted to this encoding; the former tail is shortened to fit.
  virtual void Insert(const VString& other, int32_t position);
  // Inserts one character before position (1..length + 1, else nothing).
  virtual void InsertUniChar(UniChar unit, int32_t position);
  // Removes count characters at start and inserts the other's text there;
  // nothing when start lies beyond the length.
  virtual void Replace(const VString& other, int32_t start, int32_t count);
  // Removes count characters from start; nothing when start is outside 1..length.
  virtual void Remove(int32_t start, int32_t count);

  // --- Searching -----------------------------------------------------------
  // Position of the first occurrence of other at or after start, 0 when none.
  // Candidates compare through CompareText (case ignored unless exact; the
  // wildcard rule of the international layer applies).
  virtual int32_t Find(const VString& other, int32_t start, bool exact) const;
  virtual bool BeginsWith(const VString& other, bool exact) const;
  virtual bool EndsWith(const VString& other, bool exact) const;
  // Position of a character from start, forwards or backwards; 0 when absent.
  virtual int32_t FindUniChar(UniChar unit, int32_t start, bool backwards) const;
  // The character at position as UTF-16, 0 outside 1..length.
  virtual UniChar GetUniChar(int32_t position) const;
  // Stores a character (converted for byte strings); ignored outside 1..length.
  virtual void SetUniChar(int32_t position, UniChar unit);

  // Replaces up to count occurrences of find (not exact) from start onwards.
  void ReplaceAll(const VString& find, const VString& replacement, int32_t start, int32_t count);
  // Removes the last "." and everything after it; nothing without a ".".
  void RemoveExtension();
  // Substitutes "%S" (a string), "%d" (an integer) and "%s" (a Mac Roman
  // zero-terminated text) from args in order.  "%%" stays and takes no
  // argument; "%" with any other character stays and drops one argument.  An
  // argument of the wrong kind, or a missing one, substitutes nothing.
  void FormatArgs(std::initializer_list<VFormatArg> args);
  void FormatArgs(const VFormatArg* args, int32_t count);

  // --- Conversion in (empty, append, not null) -----------------------------
  void FromChar(uint8_t byte, int32_t encoding);
  void FromUniChar(UniChar unit);
  void FromUniPString(const UniChar* units);
  void FromUniCString(const UniChar* units);
  void FromCString(const char* bytes, int32_t encoding);
  void FromPString(const uint8_t* bytes, int32_t encoding);
  // Item `item` of a 'STR#' list of the resource file; with a list name the
  // list's id is first looked up by name among the file's 'STR#' resources.
  // Empties the string (not null) first.  Returns the list id used, -1 when
  // the named list is absent (the string then stays empty).
  int16_t FromResourceString(VResourceFile* file, int16_t listId, int16_t item,
                             const VValue* listName = nullptr);
  void FromMacPString(const uint8_t* bytes);
  void FromMacCString(const char* bytes);  // leaves the null flag as it was
  void FromAnsiCString(const char* bytes);
  void FromLongFormatted(int32_t value, int32_t format);
  void FromLong8Formatted(int64_t value, int32_t format);
  void FromRealFormatted(double value, int32_t format);
  // Clear, then the date's text by the date format (as Mac Roman).
  void FromDateFormatted(const DateRec& date, int32_t format);
  // Appends (without emptying) the text of the date of a date value.
  void FromDateValue(const VValue& dateValue, int32_t format);
  // Clear, then the text of a time of seconds by the time format.
  void FromHourValue(int32_t seconds, int32_t format);
  // Empty, then the text of the time (GetHour) or the date (GetDate) of a
  // value in a format.
  void SetFromTime(const VValue& value, int32_t format);
  void SetFromDate(const VValue& value, int32_t format);

  // Appends the other's characters; returns the other's length.
  int32_t AppendString(const VString& other);
  // Takes the other's null flag and, when not null, its text.
  void AssignString(const VString& other);

  // Appends the text of value in format (see vstring_text_forms.cc).
  void FormatLong(int32_t value, int32_t format);
  void FormatLong8(int64_t value, int32_t format);
  void FormatReal(double value, int32_t format);

  // --- Conversion out ------------------------------------------------------
  // A length-prefixed string of at most max characters (max <= 255) in
  // encoding 0 or 1 (kEncodingOwn: the string's own byte encoding; ANSI for
  // UTF-16 strings).  buffer holds max + 1 bytes.
  void ToPString(uint8_t* buffer, int32_t max, int32_t encoding) const;
  // Zero-terminated bytes in encoding 0 or 1 in a buffer of size bytes (at
  // most size - 1 characters).  Nothing for size < 1.
  void ToCString(char* buffer, int32_t size, int32_t encoding, VIntlMgr* converter = nullptr) const;
  // A 16-bit count and at most max UTF-16 units (buffer of max + 1 units).
  void ToUniPString(UniChar* buffer, int32_t max) const;
  // Zero-terminated UTF-16 in size units (at most size - 1 characters).
  void ToUniCString(UniChar* buffer, int32_t size) const;
  // UTF-16 units without terminator; returns how many were written.
  int32_t ToUniBuffer(UniChar* buffer, int32_t capacity, VIntlMgr* converter = nullptr) const;
  // The characters without terminator in encoding 0, 1, 3 (UTF-8) or 2
  // (UTF-16 units in host order; kEncodingOwn: the string's own), at most
  // size bytes and never a part of a character; returns how many were written.
  int32_t ToBlock(void* buffer, int32_t size, int32_t encoding) const;
  // Writes the text zero-terminated in encoding 0, 1 or 2 (kEncodingOwn: the
  // string's own) into handle, then sizes the handle to the text (plus the
  // terminator when terminate is set).  Nothing when the first resize fails.
  void ToHandle(TbxHandle handle, int32_t encoding, bool terminate) const;
  // A new handle (the caller owns it) filled by ToHandle; null on failure.
  TbxHandle NewHandleWithText(int32_t encoding, bool terminate) const;
  // The first four characters in ANSI, first in the high byte; missing
  // characters count as 0.
  uint32_t ToFourCharCode() const;

  // --- Comparison ----------------------------------------------------------
  // -1, 0, 1 through the international layer (null sorts first; exact: letters
  // with their case; accents always count; the trailing wildcard of b).
  static int32_t CompareText(const VString& a, const VString& b, bool exact);
  // CompareText with the global manager's wildcard switched off for the call.
  static int32_t CompareRaw(const VString& a, const VString& b, bool exact);
  // Compares with a zero-terminated text (encoding 0 Mac Roman, other ANSI,
  // kEncodingOwn the string's own byte encoding); 0 when equal.
  int32_t CompareToCString(const char* bytes, int32_t encoding, bool exact) const;
  // kCaseUpper or kCaseLower in place, through the global manager.
  void ConvertCase(int32_t mode);

  // The text through the runtime's number display format / alphanumeric mask
  // (both as Mac Roman, at most 255 characters); an empty format does nothing.
  void ApplyNumberFormat(const VValue* format);
  void ApplyTextMask(const VValue* format);

  // --- Value operations ----------------------------------------------------
  VValue* Clone() const override = 0;
  bool IsComparable() const override { return true; }
  void SetNull(bool flag, int32_t index = -1) override;
  void Clear(int32_t index = -1) override;
  VValueKind GetValueKind(int32_t index = -1) const override;
  bool GetBoolean(int32_t index = -1) const override;
  int16_t GetWord(int32_t index = -1) const override;
  int32_t GetLong(int32_t index = -1) const override;
  int64_t GetLong8(int32_t index = -1) const override;
  int32_t GetHour(int32_t index = -1) const override;
  double GetReal(int32_t index = -1) const override;
  void GetNumber(VValue* target, int32_t index = -1) const override;
  void GetDate(DateRec* out, int32_t index = -1) const override;
  void GetString(VString* target, const VValue* format = nullptr,
                 int32_t index = -1) const override;
  void GetValue(VValue* target, int32_t index = -1) const override;
  void FromBoolean(bool flag, int32_t index = -1) override;
  void FromWord(int16_t value, int32_t index = -1) override;
  void FromLong(int32_t value, int32_t index = -1) override;
  void FromLong8(int64_t value, int32_t index = -1) override;
  void FromHour(int32_t seconds, int32_t index = -1) override;
  void FromReal(double value, int32_t index = -1) override;
  void FromNumber(const VValue* source, int32_t index = -1) override;
  void FromDate(const DateRec& date, int32_t index = -1) override;
  void FromString(const VString* source, int32_t index = -1) override;
  void FromValue(const VValue* source, int32_t index = -1) override;
  int32_t CompareTo(const VValue* other, bool exact = false, int32_t index = -1) const override;
  const void* LoadFromPtr(const void* address, int32_t index = -1) override;
  void* WriteToPtr(void* address, int32_t index = -1) const override;
  int32_t GetSpace(int32_t index = -1) const override;

  // The real's text reader with an explicit decimal separator.
  double GetRealWith(UniChar decimalSeparator) const;

  // --- Stream form ---------------------------------------------------------
  // Written: [kind 8, string kind when tag is 'VVAL'] length (32-bit); when
  // length > 0 the encoding (32-bit) and length + 1 units (16-bit words for
  // UTF-16, bytes otherwise), the last one zero.
  int32_t ReadFromStream(VStream* stream, uint32_t tag) override;
  int32_t WriteToStream(VStream* stream, uint32_t tag) override;

 protected:
  explicit VString(int32_t capacity) : capacity_(capacity) {}
  VString(const VString& other);
  VString& operator=(const VString&) = delete;

  int32_t capacity_;
  VIntlMgr* converter_ = nullptr;  // counted reference, or null for the global one
};

// Creates an empty string of a kind: 1 VStr<255>, 2 VText, 3 VMacStr<255>,
// 4 VMacText, 5 VAnsiStr<255>, 6 VAnsiText; null for any other kind.  The caller
// owns it.
VString* NewString(int32_t kind);

// Byte-string helpers without a string object.
int32_t CStringLength(const char* bytes);
int32_t UniStringLength(const UniChar* units);
// Copies up to and including the terminator.
void CopyCString(const char* source, char* destination);
// Copies a length-prefixed string cut to size - 1 characters (nothing for
// size <= 0).
void CopyPString(const uint8_t* source, uint8_t* destination, int32_t size);
// At most size - 1 characters of a zero-terminated string into a
// length-prefixed one (nothing for size <= 0).
void CopyCStringToPString(const char* source, uint8_t* destination, int32_t size);

#include "kernel/values/vstring_kinds.h"
