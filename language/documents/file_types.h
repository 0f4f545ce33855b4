// The file-type table: which three-letter extension and which description
// each four-character file type has, built from the 'ExtW' resources of the
// open resource files (the program's own file holds the system's types) and
// handed to the platform layer, which knows files by their extensions.
//
// The table is one locked handle of 40-byte records, ended by a record of
// type 0 whose extension is "???":
//   offset  size  field
//   0       4     file type (a native 32-bit value, first character in the
//                 high byte)
//   4       3     extension, three characters
//   7       33    description, zero-terminated
// An 'ExtW' resource holds such records back to back, without an end record.
// A size that is not a multiple of 40 loses only its partial last record; a
// record of type 0 or with a zero byte in its extension would end the
// layer's reading there and is passed over; a description is always ended
// within its 33 bytes.  Descriptions stay in the system's character set (Mac
// Roman), the one the layer's dialogs and texts use.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr TbxResType kFileTypeResourceType = TbxFourCC("ExtW");
constexpr int32_t kFileTypeRecordSize = 40;
constexpr int32_t kFileTypeExtension = 4;
constexpr int32_t kFileTypeDescription = 7;
constexpr int32_t kFileTypeDescriptionMax = 32;

// Empties the table (or makes it), appends the records of every 'ExtW'
// resource from the last found to the first (one that cannot be appended
// for want of memory is passed over), the end record, and hands the table to
// the layer with the options word it was given at start-up.
void BuildFileTypeTable();
// The first record (the table is built first when there is none); null only
// when no memory could be had for it.  Valid until the table changes.
const uint8_t* GetFileTypeTable();
// The records of the table, its end record included (none when memory ran
// short before it could be made).
int32_t FileTypeRecordCount();
// Whether type has a record; its extension (three characters and a zero)
// and its description (at most 32 characters and a zero) go to the outputs
// given.  Type 0 is never found.
bool FindFileType(OSType type, char extension[4], char description[33]);
// Adds a record for type unless it has one: three characters of extension
// and at most 32 of description; the table goes to the layer again.  Without
// memory for it nothing changes.
void AddFileType(OSType type, const char extension[3], const char* description);
// Frees the table (the layer keeps its copy).
void DisposeFileTypeTable();
