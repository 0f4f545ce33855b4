// The program's file-type table as the layer keeps it: which four-character
// file type each three-letter extension stands for, with its description.
//
// The program hands the table over once at start-up as stored records of 40
// bytes: the type as a 32-bit little-endian value, the extension's three
// characters (no dot, no terminator), a zero-terminated description padded
// with zeros; a record of type 0 ends it.  The layer reads it defensively (a
// description without its terminator, a zero extension byte or a table
// without its end record ends the reading there) and keeps a copy.  A file
// whose type no attribute records and whose extension the layer's own list
// does not know takes its type from the table (tbx_files.h TbxFileGetInfo).
// Not thread-safe (one program thread).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"

constexpr size_t kTbxFileTypeRecordSize = 40;
// The options record handed with the table: its first 32-bit word is the
// table's flags; the layer keeps it as given.
constexpr size_t kTbxFileTypeOptionsSize = 72;

struct TbxFileTypeEntry {
  OSType type = 0;
  std::string extension;  // three characters, as stored
  std::string description;
};

// Replaces the table by the records of bytes (size bytes); options may be
// null.  kParamErr, with the table left empty, for a null table or one whose
// first record is cut short; otherwise kNoErr, keeping the records read up to
// the end record or the first damaged one.
OSErr TbxFileTypesSet(const uint8_t* bytes, size_t size, const uint8_t* options);
// The table as kept.
const std::vector<TbxFileTypeEntry>& TbxFileTypes();
// Whether type stands in the table.
bool TbxFileTypeListed(OSType type);
// The type of an extension (without dot, either case) in the table; false
// when it is not there.
bool TbxFileTypeOfExtension(const std::string& extension, OSType* type);
// The options word handed with the table (0 when none).
uint32_t TbxFileTypesOptions();
