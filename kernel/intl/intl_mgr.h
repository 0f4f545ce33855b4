// The international manager of one Windows language: conversions between the
// framework's encodings (Mac Roman, ANSI, UTF-16, UTF-8), the comparison of
// names and keys, and case conversion.
//
// Encodings:
//   Mac Roman  the system's internal byte encoding (platform/mac_roman.h);
//   ANSI       the Windows code page of the manager's language.  This manager
//              carries the Western code page (1252) as fixed tables; bytes
//              0x81, 0x8D, 0x8F, 0x90 and 0x9D, which that page leaves
//              unassigned, map to the control characters of the same value;
//   UTF-16     one unit per character of the Basic Multilingual Plane;
//   UTF-8      for byte blocks (up to six-byte sequences are decoded).
// Units that a byte encoding lacks become '?'.  U+2028 and U+2029 become CR in
// Mac Roman and CR LF in ANSI.
//
// Comparison of names and keys (CompareChar, CompareUniText): units up to 192
// compare by a fixed weight table (each weighs itself, except a-z, which weigh
// as A-Z unless the exact flag is set, and 192, which weighs 256); any other
// pair of different units goes to the locale's collator one character at a
// time, ignoring width and kana type, and case unless exact.  Accents always
// count.  A second value ending in the wildcard character ('@') makes a prefix
// test when the wildcard is enabled.
//
// A manager is reference-counted (IRefCountable, counting from 1): whoever
// gets one from GetIntlMgr releases it.  Not thread-safe.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VString;
struct UCollator;

using UniChar = uint16_t;

class VIntlMgr : public VObject, public IRefCountable {
 public:
  VIntlMgr();
  ~VIntlMgr() override;

  // Stores the language and resolves it: -2 and 0 become the user's default
  // language, -1 the system's.  Sets the script flags.  Returns 0.
  int32_t Init(int32_t language);
  // The resolved Windows language id.
  int32_t GetLanguage() const { return language_; }
  int32_t GetPrimaryLanguage() const { return language_ & 0x3FF; }
  bool IsComplexScript() const { return complex_script_; }
  bool IsRightToLeft() const { return right_to_left_; }

  // ----- Conversions.  Each advances *source and *destination, never writes
  // at or past destinationEnd, and answers true when the whole count was
  // consumed (false when the destination filled first). -----
  bool MacRomanToUni(const uint8_t** source, UniChar** destination,
                     const UniChar* destinationEnd, int32_t count) const;
  bool AnsiToUni(const uint8_t** source, UniChar** destination,
                 const UniChar* destinationEnd, int32_t count) const;
  bool UniToMacRoman(const UniChar** source, uint8_t** destination,
                     const uint8_t* destinationEnd, int32_t count) const;
  bool UniToAnsi(const UniChar** source, uint8_t** destination,
                 const uint8_t* destinationEnd, int32_t count) const;
  // As UniToMacRoman up to a zero unit (true; the zero is not converted) or
  // the destination end (false).
  bool UniToMacRomanCString(const UniChar** source, uint8_t** destination,
                            const uint8_t* destinationEnd) const;
  UniChar TranslateChar(uint8_t macRoman) const;
  UniChar TranslateAnsiChar(uint8_t ansi) const;
  uint8_t UniCharToMacRoman(UniChar unit) const;
  uint8_t UniCharToAnsi(UniChar unit) const;

  // UTF-8 to UTF-16.  Stops (successfully) before a sequence the input does
  // not hold entirely or when the destination is full; false on a value above
  // U+10FFFF.  *consumed and *produced tell how far it got.
  static bool Utf8ToUni(const uint8_t* bytes, int32_t length, int32_t* consumed,
                        UniChar* destination, int32_t capacity, int32_t* produced);
  // UTF-16 to UTF-8.  A high surrogate is joined with the unit after it; stops
  // before a character whose bytes do not fit and before a high surrogate that
  // is the last unit.  Always true.
  static bool UniToUtf8(const UniChar* units, int32_t count, int32_t* consumed,
                        uint8_t* destination, int32_t capacity, int32_t* produced);

  // Cuts a length-prefixed string to maximum characters (single-byte text: a
  // character is never split).
  void TruncatePString(TbxPString text, int32_t maximum) const;

  // ----- Comparison: -1, 0, 1 (the first sorts before, equal, after). -----
  // -2 when the locale's comparison failed.
  int32_t CompareChar(UniChar a, UniChar b, bool exact) const;
  // Two runs of UTF-16 units (a zero unit ends a run early).  Nulls are the
  // caller's (CompareUniText below).
  int32_t CompareUniUnits(const UniChar* a, int32_t aLength, const UniChar* b,
                          int32_t bLength, bool exact) const;
  // Two UTF-16 strings; a null value sorts first, two nulls are equal.
  int32_t CompareUniText(const VString& a, const VString& b, bool exact) const;
  // Two strings of any encodings, compared as UTF-16.
  int32_t CompareText(const VString& a, const VString& b, bool exact) const;

  UniChar GetWildcardChar() const { return wildcard_char_; }
  bool IsWildcardEnabled() const { return wildcard_enabled_; }
  void SetWildcardEnabled(bool on) { wildcard_enabled_ = on; }

  // ----- Case: in place over count units. -----
  // Lower case (variant 0 and 1 alike).
  void ConvertCase(UniChar* units, int32_t count, int32_t variant) const;
  // Upper case (variant 0 and 1 alike).
  void ToUpper(UniChar* units, int32_t count, int32_t variant) const;

 private:
  UCollator* Collator(bool exact) const;

  int32_t language_ = -2;
  int16_t script_code_ = 0;
  bool complex_script_ = false;
  bool right_to_left_ = false;
  UniChar wildcard_char_ = 64;  // '@'
  bool wildcard_enabled_ = true;
  mutable UCollator* collator_ = nullptr;        // case ignored
  mutable UCollator* exact_collator_ = nullptr;  // case counts
  mutable bool collator_failed_ = false;
};

// Byte-to-byte conversions between ANSI and Mac Roman.  For the Western
// languages (1030, 1031, 1033, 1036, 1040, 1044, 1053, 2070, 3082) each byte
// goes through a fixed table; for 1028, 1041, 1042 and 2052 bytes are copied;
// for any other language they go through UTF-16.  The language is the global
// manager's.  Cursors and result as for the VIntlMgr conversions.
bool AnsiToMacRoman(const uint8_t** source, uint8_t** destination,
                    const uint8_t* destinationEnd, int32_t count);
bool MacRomanToAnsi(const uint8_t** source, uint8_t** destination,
                    const uint8_t* destinationEnd, int32_t count);

// The global manager: the one every string uses unless it carries its own.
// Never null: until one is set, a manager for language 1033 is made on first
// use.  Not retained for the caller.
VIntlMgr* GetGlobalIntlMgr();
// Makes manager the global one (retained; the former one released).  Null
// goes back to the built-in one.
void SetGlobalIntlMgr(VIntlMgr* manager);

// The manager of a Windows language (a negative id counts as 0, the default
// language), retained for the caller, who releases it.  Managers are kept per
// language until ReleaseIntlMgrs.
VIntlMgr* GetIntlMgr(int32_t language);
// Releases the managers kept per language and the global one.
void ReleaseIntlMgrs();
