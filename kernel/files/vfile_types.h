// The table of file types: each row joins a four-character type (the type that
// files and resources carry) to its filter code (the type under which file
// dialogs ask for it), its extension code and a flag.  The table ends with a
// sentinel row whose type and filter code are '????' and whose extension is 0;
// rows added later follow the sentinel and are found all the same.
//
// Extension codes.  An extension of up to four characters is kept as a
// four-character code, first character in the high byte, unused bytes zero:
// ".QzD" is 'QZD\0'.  Codes are normalised before they are stored or looked up:
// a leading '.' is dropped, trailing blanks become zero bytes, and a code with
// any character other than '0'-'9' and 'A'-'Z' before its first zero byte is
// upper-cased through the global international manager.  File names are
// matched without regard to case, so "base.QZD" still finds "base.QzD".
//
// Where the rows come from.  LoadFileTypeMap reads the 'FMAP' resources of the
// open resource-file chain (the program's own resource file among them):
//
//   offset  size  meaning
//   0       2     entry count n
//   2       14*n  entries: type (4), filter code (4), extension code (4),
//                 a flag byte whose bit 7 is the row's flag, one byte not read
//
// The numbers come as the resource layer delivers them: in host order once a
// swap routine for 'FMAP' is installed, else in the file's big-endian order.
// The order is taken from the count: the one in which the n entries fit the
// resource (the delivered order when both do).  A resource that fits in
// neither is skipped.  When the chain holds no 'FMAP' rows, the built-in rows
// of the system's own files are used:
//   'BAS5' QZB  structure file        'dat5' QZD  data file
//   'BASY' QZC  compiled structure    'dax5' QZS  data segment
//   'TEXT' TXT  text
// each with its type as the filter code and the flag clear.  A new table (and
// the global one until LoadFileTypeMap runs) holds the built-in rows.
//
// Not thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

class VString;

constexpr OSType kAnyFileType = 0x3F3F3F3F;  // '????'

struct VFileTypeRow {
  OSType type = 0;
  OSType filterCode = 0;
  uint32_t extension = 0;  // normalised extension code
  bool flag = false;
};

class VFileTypeMap {
 public:
  // The built-in rows, then the sentinel.
  VFileTypeMap();

  // The normalisation above, in place.
  static void NormalizeExtension(uint32_t* code);
  // The extension code of a path or name: the first '.' among its sixth- to
  // second-last characters and the up to four characters after it,
  // normalised; 0 when there is no such '.'.
  static uint32_t GetExtensionCode(const VString& text);

  // Replaces the rows by those of every 'FMAP' resource of the resource chain
  // (the built-in rows when there are none), then the sentinel.  Returns the
  // number of rows taken from resources.
  int32_t LoadFileTypeMap();

  // Appends a row (flag clear, extension normalised) unless the type has one.
  void AddFileType(OSType type, uint32_t extension, OSType filterCode);
  // Removes the type's first row; nothing when it has none.
  void RemoveFileType(OSType type);
  bool IsRegisteredType(OSType type) const;
  // The type's extension code; '????' is answered unchanged; 0 when unknown.
  uint32_t GetExtensionForType(OSType type) const;
  // The type of the first row with that extension (normalised first); '????'
  // unchanged; 0 when unknown.
  OSType GetTypeForExtension(uint32_t extension) const;
  // The filter code of the type's row; '????' unchanged; 0 when unknown.
  OSType GetTypeFlags(OSType type) const;

  int32_t GetRowCount() const { return int32_t(rows_.size()); }
  // The row at a 0-based index (the caller keeps within GetRowCount()).
  const VFileTypeRow& GetRow(int32_t index) const { return rows_[std::size_t(index)]; }

 private:
  const VFileTypeRow* FindType(OSType type) const;
  void AddBuiltInRows();
  void AddSentinel();
  // Appends the rows of one 'FMAP' resource's data; the rows taken.
  int32_t AddResourceRows(const uint8_t* data, int32_t size);

  std::vector<VFileTypeRow> rows_;
};

// The program's one table (built on first use with the built-in rows).
VFileTypeMap& GetFileTypeMap();
