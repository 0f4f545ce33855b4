// The international manager of one Windows language: conversions between the
// framework's encodings (Mac Roman, ANSI, UTF-16, UTF-8), the comparison of
// names and keys, and case conversion.
//
// Encodings:
//   Mac Roman  the system's internal byte encoding: the "Mac" code page of
//              the language's converter (Mac Roman itself for the Western
//              languages);
//   ANSI       the Windows code page of the language's converter;
//   UTF-16     one unit per character of the Basic Multilingual Plane;
//   UTF-8      for byte blocks (up to six-byte sequences are decoded).
// The tables come from the converter of the language (intl_converter.h):
// a converter file, else resources, else the built-in Western tables (Mac
// Roman and code page 1252, where bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D map
// to the control characters of the same value).  Units that a byte encoding
// lacks become '?' (dropped with resource tables).  U+2028 and U+2029 become
// CR in Mac Roman and CR LF in ANSI.
//
// Comparison of names and keys (CompareChar, CompareUniText): units up to 255
// and Mac Roman's characters beyond compare by a fixed weight table
// (intl_weights.h: each weighs itself, except a-z, which weigh as A-Z unless
// the exact flag is set, and the accented letters, which sort with their
// base letter); they sort before every other unit, and two other units go to
// the collator of the user's default locale (ICU) one character at a time,
// ignoring width and kana type, and case unless exact.  Accents always
// count.  The order is total.  A second value ending in the wildcard
// character ('@') makes a prefix test when the wildcard is enabled.
//
// Case: through the language's case tables ('lwrn', 'lwra', 'uprn', 'upra'
// resources, loaded by Init); a table that could not be loaded is stood in
// for by the Unicode simple case mapping (ICU).
//
// A manager is reference-counted (IRefCountable, counting from 1): whoever
// gets one from GetIntlMgr releases it.  Not thread-safe.
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VIntlConverterData;
class VString;
struct UCollator;

using UniChar = uint16_t;

// Init's answer when a case or 'uset' table is missing.
constexpr int32_t kIntlMissingTable = -8232;

class VIntlMgr : public VObject, public IRefCountable {
 public:
  // The twelve table slots: four this layer never fills, the four case
  // tables, and the 'uset' tables 0-3.
  enum TableSlot : int32_t {
    kTableLowerN = 4,  // 'lwrn'
    kTableLowerA = 5,  // 'lwra'
    kTableUpperN = 6,  // 'uprn'
    kTableUpperA = 7,  // 'upra'
    kTableUset0 = 8,   // 'uset' 0 to 3 in slots 8 to 11
    kTableCount = 12,
  };

  VIntlMgr();
  ~VIntlMgr() override;

  // Sets the manager up for a language: stores the id and resolves it (-2
  // and 0 become the user's default language, -1 the system's); takes the
  // converter of its index (through the root's cache when there is a root),
  // the script code from 'XDLC' 128 and the script flags; loads the case
  // tables 'lwrn', 'lwra', 'uprn', 'upra' (id = language, else 0) and 'uset'
  // 0-3 from the open resource files, each as a copy the manager owns.  A
  // table already loaded stays.  Returns 0, or kIntlMissingTable when a table
  // is missing (the tables that loaded stay).  May be called again.
  int32_t Init(int32_t language);

  // The resolved Windows language id.
  int32_t GetLanguage() const { return language_; }
  int32_t GetPrimaryLanguage() const { return language_ & 0x3FF; }
  int16_t GetScriptCode() const { return scriptCode_; }
  bool IsComplexScript() const { return complexScript_; }
  bool IsRightToLeft() const { return rightToLeft_; }
  // The converter data (not retained for the caller); null for a language
  // without a converter index.
  VIntlConverterData* GetConverterData() const { return converter_; }
  // True when the converter has two-byte characters.
  bool IsDoubleByte() const;
  // True when byte begins a two-byte character of the Mac (or ANSI) text of
  // a double-byte converter; false for single-byte converters.
  bool IsLeadByte(uint8_t byte, bool ansi) const;
  // The handle of a table slot (owned by the manager), null when not loaded.
  TbxHandle GetTable(int32_t slot) const;

  // ----- Conversions.  Each advances *source and *destination, never writes
  // at or past destinationEnd, and answers true when the whole count was
  // consumed (false when the destination filled first: a character whose
  // bytes do not all fit is not begun). -----
  bool MacRomanToUni(const uint8_t** source, UniChar** destination, const UniChar* destinationEnd,
                     int32_t count) const;
  bool AnsiToUni(const uint8_t** source, UniChar** destination, const UniChar* destinationEnd,
                 int32_t count) const;
  bool UniToMacRoman(const UniChar** source, uint8_t** destination, const uint8_t* destinationEnd,
                     int32_t count) const;
  bool UniToAnsi(const UniChar** source, uint8_t** destination, const uint8_t* destinationEnd,
                 int32_t count) const;
  // As UniToMacRoman up to a zero unit (true; the zero is not converted) or
  // the destination end (false).
  bool UniToMacRomanCString(const UniChar** source, uint8_t** destination,
                            const uint8_t* destinationEnd) const;
  // One byte's unit (a lead byte alone gives its table's value; 0 when the
  // byte has no character).
  UniChar TranslateChar(uint8_t macRoman) const;
  UniChar TranslateAnsiChar(uint8_t ansi) const;
  // The single byte of a unit; '?' when it has none (or needs two bytes).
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

  // Cuts a length-prefixed string (Mac text) to at most maximum bytes when
  // it is at least that long; with a double-byte converter one byte more when
  // the last kept byte begins a two-byte character (by the platform's byte
  // classification or the converter's lead bytes).
  void TruncatePString(TbxPString text, int32_t maximum) const;

  // ----- Comparison: -1, 0, 1 (the first sorts before, equal, after). -----
  // -2 when the locale's comparison failed.
  int32_t CompareChar(UniChar a, UniChar b, bool exact) const;
  // Two runs of UTF-16 units (a zero unit ends a run early).  Nulls are the
  // caller's (CompareUniText below).
  int32_t CompareUniUnits(const UniChar* a, int32_t aLength, const UniChar* b, int32_t bLength,
                          bool exact) const;
  // The same comparison with the wildcard never counting, whatever its
  // switch: a strict order, for keeping names sorted (and reading no switch
  // another thread may flip).
  int32_t CompareUniUnitsLiteral(const UniChar* a, int32_t aLength, const UniChar* b,
                                 int32_t bLength, bool exact) const;
  // Two UTF-16 strings; a null value sorts first, two nulls are equal.
  int32_t CompareUniText(const VString& a, const VString& b, bool exact) const;
  // Two strings of any encodings, compared as UTF-16.
  int32_t CompareText(const VString& a, const VString& b, bool exact) const;

  UniChar GetWildcardChar() const { return wildcardChar_; }
  bool IsWildcardEnabled() const { return wildcardEnabled_; }
  void SetWildcardEnabled(bool on) { wildcardEnabled_ = on; }

  // ----- Case: in place over count units. -----
  // Lower case through 'lwrn' (variant 0) or 'lwra' (variant 1).
  void ConvertCase(UniChar* units, int32_t count, int32_t variant) const;
  // Upper case through 'uprn' (variant 0) or 'upra' (variant 1).
  void ToUpper(UniChar* units, int32_t count, int32_t variant) const;

 private:
  int32_t CompareUnits(const UniChar* a, int32_t aLength, const UniChar* b, int32_t bLength,
                       bool exact, bool wildcard) const;

  struct Table {
    TbxHandle handle;
    void* locked = nullptr;  // never set by this layer: tables are locked per call
  };

  // One character each way through the converter (built-in tables without
  // one); see VIntlConverterData::ToUnicode and FromUnicode.
  int32_t CharToUni(const uint8_t** source, const uint8_t* end, bool ansi, UniChar* unit) const;
  int32_t UniToChar(UniChar unit, bool ansi, uint8_t* bytes) const;
  bool BytesToUni(const uint8_t** source, UniChar** destination, const UniChar* destinationEnd,
                  int32_t count, bool ansi) const;
  bool UniToBytes(const UniChar** source, uint8_t** destination, const uint8_t* destinationEnd,
                  int32_t count, bool ansi) const;
  void LoadScriptCode();
  int32_t LoadTables();
  void ApplyCaseTable(int32_t slot, UniChar* units, int32_t count, bool upper) const;
  void ReleaseConverter();
  UCollator* Collator(bool exact) const;

  VIntlConverterData* converter_ = nullptr;  // one reference, or null
  int32_t converterIndex_ = -1;
  int32_t language_ = -2;
  int16_t scriptCode_ = 0;
  bool complexScript_ = false;
  bool rightToLeft_ = false;
  UniChar wildcardChar_ = 64;  // '@'
  bool wildcardEnabled_ = true;
  Table tables_[kTableCount];
  mutable UCollator* collator_ = nullptr;       // case ignored
  mutable UCollator* exactCollator_ = nullptr;  // case counts
  mutable bool collatorFailed_ = false;
};

// Byte-to-byte conversions between ANSI and Mac Roman, by the global
// manager's language (1033 without one): for 1030, 1031, 1033, 1036, 1040,
// 1044, 1053, 2070 and 3082 each byte goes through a fixed table; for 1028,
// 1041, 1042 and 2052 bytes are copied; for any other language they go
// through UTF-16 with the manager's tables.  Cursors and result as for the
// VIntlMgr conversions.
bool AnsiToMacRoman(const uint8_t** source, uint8_t** destination, const uint8_t* destinationEnd,
                    int32_t count);
bool MacRomanToAnsi(const uint8_t** source, uint8_t** destination, const uint8_t* destinationEnd,
                    int32_t count);

// ----- The managers (intl_root.cc) -----

// The global (default) manager: the one every string uses unless it carries
// its own.  Never null: without an international root (CreateIntlManagerRoot,
// intl_root.h) a root for language 1033 is made on first use, so that code
// running without the framework started still converts.  Not retained for
// the caller.
VIntlMgr* GetGlobalIntlMgr();
// Makes manager the global one (retained; the former one released).  Null
// goes back to the root's default manager.
void SetGlobalIntlMgr(VIntlMgr* manager);
// The manager of a Windows language (a negative id counts as 0, the default
// manager), retained for the caller, who releases it; through the root (made
// for 1033 on first use when there is none, as for GetGlobalIntlMgr).
VIntlMgr* GetIntlMgr(int32_t language);
// Releases the global manager and deletes the root with every manager it
// keeps (DeleteIntlManagerRoot).
void ReleaseIntlMgrs();
