// The conversion tables of one converter index (a pair of code pages: the
// "Mac" one of the language's script and its Windows "ANSI" one), and the
// one-character conversions over them.
//
// Tables come from a converter file (magic 'UCVT', intl_converter_file.cc) in
// the folder "Qz Extensions/Language Support" beside the program, or, when no
// file fits or its tables are incomplete, from the resources 'macu', 'umac',
// 'winu', 'uwin' of the open resource files (id = converter index).  A
// converter that has neither converts through the built-in Western tables
// (Mac Roman and code page 1252, intl_tables.h).
//
// Converter file layout (all numbers big-endian):
//   offset size  meaning
//   0      4     magic "UCVT"
//   4      4     not read
//   8      4     converter index the file serves
//   12     4     offset of the Mac-to-Unicode table from the file start
//   16     4     offset of the Unicode-to-Mac table
//   20     4     offset of the ANSI-to-Unicode table
//   24     4     offset of the Unicode-to-ANSI table
//   28     16    not read
// Each table: a 12-byte header whose 16-bit word at byte 8 is the kind (1
// single-byte, 2 double-byte; the converter's kind is that of the
// Unicode-to-Mac table), then the body:
//   to Unicode,   kind 1: 256 16-bit units, one per byte             (512)
//   to Unicode,   kind 2: 256 lead-byte flags, a 256-byte second table,
//                         65536 16-bit units indexed by the byte or by
//                         the two-byte code, first byte high           (131584)
//   from Unicode, kind 1: 65536 bytes, one per UTF-16 unit (0 = none)  (65536)
//   from Unicode, kind 2: 65536 16-bit codes (0 = none; from 256 up
//                         two bytes, high byte first)                  (131072)
//
// Resource tables (16-bit words in the machine's order: the platform's swap
// routine turns them around when it reads them):
//   'macu', 'winu' (to Unicode): word 0 the code length n.  n = 1: words
//     1-256 the units of bytes 0-255.  Otherwise word 1 the entry count and
//     from byte 4 the entries, sorted by their code bytes: a 16-bit unit, then
//     n code bytes padded to an even count (a zero byte ends a shorter code).
//   'umac', 'uwin' (from Unicode): word 0 the code length n, word 1 the range
//     count, then the ranges in ascending order: first unit, last unit, and
//     per unit of the range n code bytes padded to even (zero ends a shorter
//     code).  The converter's kind is word 0 of 'umac'.
// Every count, offset and length is checked against the table's size before
// use; a range or entry that does not fit ends the table there.
//
// Reference-counted (IRefCountable): the root's cache and every manager of
// the index hold one reference each.  Not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/values/object.h"

using UniChar = uint16_t;

// What VIntlManagerRoot::GetConverterTables hands out: the file-tables-complete
// byte and the four tables (each from its 12-byte header for file tables, the
// resource data for resource tables), in the converter's field order, with
// the bytes of each (Mac to Unicode, Unicode to Mac, Unicode to ANSI, ANSI
// to Unicode; 0 for a table that is missing).
struct VIntlConverterTables {
  uint8_t fileTablesComplete = 0;
  const uint8_t* macToUnicode = nullptr;
  const uint8_t* unicodeToMac = nullptr;
  const uint8_t* unicodeToAnsi = nullptr;
  const uint8_t* ansiToUnicode = nullptr;
  int32_t sizes[4] = {};
};

class VIntlConverterData : public VObject, public IRefCountable {
 public:
  // Where the tables came from.
  enum class Source : uint8_t { kNone, kFile, kResources };

  // Loads the tables of converter index (0-16): the converter file, else the
  // resources.  A converter with neither has Source kNone.
  explicit VIntlConverterData(int32_t index);
  ~VIntlConverterData() override;

  int32_t GetIndex() const { return index_; }
  Source GetSource() const { return source_; }
  bool FileTablesComplete() const { return fileTablesComplete_; }
  // The converter kind: 1 or 2 bytes per character at most (1 without tables).
  int16_t GetCharWidth() const { return kind_; }
  void GetTables(VIntlConverterTables* out) const;

  // One character of byte text to UTF-16.  Reads from *source, never at or
  // past end (end > *source), and advances it by the bytes the character
  // takes; writes the unit to *unit and answers 1, or answers 0 when the
  // bytes have no character (resource tables: the byte is skipped).
  int32_t ToUnicode(const uint8_t** source, const uint8_t* end, bool ansi, UniChar* unit) const;
  // One UTF-16 unit to byte text: writes its 0 to 2 bytes (a resource table
  // code may take more, at most kMaxCodeBytes) into bytes and answers how
  // many.  Unmapped units give '?' with file and built-in tables and nothing
  // with resource tables.
  int32_t FromUnicode(UniChar unit, bool ansi, uint8_t* bytes) const;
  static constexpr int32_t kMaxCodeBytes = 8;

  // True when byte begins a two-byte character of the Mac (or ANSI) side of
  // a double-byte file converter; false for every other converter.
  bool IsLeadByte(uint8_t byte, bool ansi) const;

 private:
  struct ResourceTable;
  bool LoadFile();
  bool LoadResources();

  int32_t ResourceToUnicode(const ResourceTable& table, const uint8_t** source, const uint8_t* end,
                            UniChar* unit) const;
  int32_t ResourceFromUnicode(const ResourceTable& table, UniChar unit, uint8_t* bytes) const;

  int32_t index_;
  Source source_ = Source::kNone;
  bool fileTablesComplete_ = false;
  int16_t kind_ = 1;
  // File tables: each table's bytes from its 12-byte header, copied out of
  // the file.  Order: Mac to Unicode, Unicode to Mac, Unicode to ANSI, ANSI
  // to Unicode.
  std::vector<uint8_t> fileTables_[4];
  // Resource tables, same order, each a copy of its resource's data with the
  // ranges of a from-Unicode table indexed once at load.
  struct RangeRef {
    UniChar first;
    UniChar last;
    uint32_t offset;  // of the first unit's code in the table's data
  };
  struct ResourceTable {
    std::vector<uint8_t> data;
    int32_t codeLength = 0;        // n
    int32_t entrySize = 0;         // to Unicode, n > 1: 2 + n rounded up to even
    int32_t entryCount = 0;        // to Unicode, n > 1: the entries that fit
    std::vector<RangeRef> ranges;  // from Unicode
  };
  ResourceTable resourceTables_[4];
};

namespace intl {

// The folder the converter files are looked for in: "Qz Extensions/Language
// Support" in the program's folder, each name found without regard to case;
// empty when it does not exist.
std::string ConverterFolder();
// Test control: the converter files are looked for in folder (a native path)
// instead; an empty folder goes back to the one beside the program.
void SetConverterFolderOverride(const std::string& folder);

// Table positions in VIntlConverterData's order.
enum ConverterTable : int32_t {
  kMacToUnicode = 0,
  kUnicodeToMac = 1,
  kUnicodeToAnsi = 2,
  kAnsiToUnicode = 3,
};

// Reads the tables of the converter file that serves index into tables
// (each from its 12-byte header; empty when the file lacks it).  Candidates:
// the files of the folder (sorted by name) whose first 44 bytes carry the
// magic and the index; of several, the first whose name begins with "win_"
// (without regard to case), else the first.  False when no file serves the
// index (tables untouched).  *kind gets the converter kind (1 or 2) when the
// kind is known; with an unknown kind every table is left empty.
bool ReadConverterFile(int32_t index, std::vector<uint8_t> (&tables)[4], int16_t* kind);

}  // namespace intl
