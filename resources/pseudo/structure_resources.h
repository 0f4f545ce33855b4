// The resources that lay out the tables of a structure file, and the
// operations that create or change them.
//
// All integers below are in native order in memory (the pseudo layer converts
// each type when it reads and writes the file).
//
// 'PRQz' 0, the table directory:
//   offset size  meaning
//   0      2     table count
//   2..77        head values (a new structure gets the values of
//                kTableDirectoryHead in structure_resources.cc)
//   78     14*n  one entry per table k (1-based): 16-bit 'FIQz' id, 10 zero
//                bytes, 1 byte "added with the visibility flag clear", 1 zero
// 'WNQz' 0, table names: one 32-byte slot per table, a length-prefixed string
//   of at most 31 characters.
// 'FIQz' n, a table descriptor (30-byte head, then 66 bytes per field):
//   0 field count; 2 method number; 4 forms list ('TFQz' id); 6 table number
//   (0 for a subtable); 8 data size; 14 the box (TbxRect); 26 has-external;
//   27 has-subrecords.
// A field (66 bytes, field k at 30 + 66 * (k - 1)):
//   0 name (32-byte slot); 32 type byte; 40 related table; 42 related field;
//   48 index flags (subtable field: the subtable's 'FIQz' id); 50 relation
//   chain count; 52.. the chain's field numbers.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

constexpr TbxResType kTableDirectoryType = TbxFourCC("PRQz");
constexpr TbxResType kTableNamesType = TbxFourCC("WNQz");
constexpr TbxResType kTableDescriptorType = TbxFourCC("FIQz");
constexpr TbxResType kTableFormsType = TbxFourCC("TFQz");

constexpr int32_t kTableDirectoryHeadSize = 78;
constexpr int32_t kTableDirectoryEntrySize = 14;
constexpr int32_t kTableNameSlotSize = 32;
constexpr int32_t kTableDescriptorHeadSize = 30;
constexpr int32_t kFieldDescriptorSize = 66;
constexpr int16_t kMaxStructureTables = 255;

// Byte offsets inside a table descriptor and inside one field.
enum : int32_t {
  kDescFieldCount = 0,
  kDescTableNumber = 6,
  kDescBox = 14,
  kFieldType = 32,
  kFieldRelatedTable = 40,
  kFieldRelatedField = 42,
  kFieldIndexFlags = 48,
  kFieldSubtableId = 48,
  kFieldChainCount = 50,
  kFieldChain = 52,
};

enum : uint8_t { kFieldTypeText = 2, kFieldTypePicture = 3, kFieldTypeSubtable = 7 };
enum : uint16_t { kIndexFlagIndexed = 0x8000, kIndexFlagPending = 0x0200 };

enum : OSErr {
  kStructErrTables = 4001,  // directory full, or a table number outside 1..count
  kStructErrField = 4003,   // no such field, or a field type that cannot start a relation
};

// Layout defaults of the structure window; 0 until CreateStructureDefaults
// has run in this process.
struct StructureLayoutDefaults {
  int16_t fieldRowHeight = 0;  // 13
  int16_t titleHeight = 0;     // 16
  int16_t others[4] = {0, 0, 0, 0};
};
const StructureLayoutDefaults& GetStructureLayoutDefaults();

// What these operations ask of the maintenance operations, installed whole by
// maintenance/app (InstallMaintenanceServices).  Absent members take the
// defaults noted.
struct StructureResourceHooks {
  // Scrambles users-and-groups data in place.  Default: the account scrambler
  // with the "AccountKey" setting (SetAccountScrambleKey, default built in).
  void (*scramble_buffer)(void* data, int32_t size) = nullptr;
  // Writes the scheduler resource 'schd' -1 with the current settings; false
  // on failure.  Default: writes nothing and succeeds.
  bool (*write_schd_resource)() = nullptr;
  // Writes the font resource 'xfon'; false on failure.  Default: nothing, success.
  bool (*save_font_settings)() = nullptr;
  // Pixel width of a name in the structure's default font, plain style.
  // Default: 6 pixels per character.
  int16_t (*name_width)(TbxConstPString name) = nullptr;
  // Queues the creation of the index of a field: the field path (subtable
  // field numbers from the top table down), the field, fill percentage, bulk
  // flag.  Default: nothing is queued.
  void (*queue_index_creation)(const std::vector<int16_t>& path, int16_t field, int16_t fill,
                               bool bulk) = nullptr;
  // The full path of the open structure file; false when none.  Default: none.
  bool (*structure_path)(TbxPString out) = nullptr;
  // The structure path kept in the preferences; false when none is kept.
  bool (*get_pref_structure_path)(TbxPString out) = nullptr;
  void (*set_pref_structure_path)(TbxConstPString path) = nullptr;
  void (*flush_all_volumes)() = nullptr;
  // The open structure file's volume and folder.  Default: 0 and 0.
  void (*structure_location)(int16_t* volume, int32_t* folder) = nullptr;
  // Reports an error by its number.  Default: nobody is told.
  void (*report_error_number)(int16_t number) = nullptr;
};
void SetStructureResourceHooks(const StructureResourceHooks& hooks);
const StructureResourceHooks& GetStructureResourceHooks();

// The security layer's accounts, installed whole by shell/app
// (InstallRuntimeServices): new handles (the caller's) holding the user and
// group records.  Absent: none (SaveUsersAndGroups writes nothing).
struct StructureAccountHooks {
  TbxHandle (*user_records)() = nullptr;
  TbxHandle (*group_records)() = nullptr;
};
void SetStructureAccountHooks(const StructureAccountHooks& hooks);
const StructureAccountHooks& GetStructureAccountHooks();

// Adds every default resource of a new, empty structure file (ref) and
// updates it; sets the layout defaults.  False at the first failure (the
// handle being added is released; what was added before stays).
bool CreateStructureDefaults(int16_t ref);

// Adds a table named name with its box at (left, top).  With noDirectory (a
// subtable) only the 'TFQz' and 'FIQz' are added and *tableNumber is the
// 'FIQz' id; otherwise the directory and the names grow and *tableNumber is
// the new count.  Result and ResErrorCode: 0, 4001 when the directory already
// holds 255 tables, or a pseudo resource code (-5 without 'WNQz' 0).  On
// any failure the file's resources are as they were: nothing is added.
OSErr AddStructureTable(int16_t ref, TbxConstPString name, bool noDirectory, bool visible,
                        int16_t left, int16_t top, int16_t* tableNumber);

// Does nothing; 0.
OSErr AddStructureField(...);

// Relates field `field` of table `table` to field `targetField` of table
// `targetTable` (tables 1-based in the directory): marks the source field
// indexed with its creation pending.  0, 4001, 4003 or a pseudo code.
OSErr AddStructureRelation(int16_t ref, int16_t table, int16_t field, int16_t targetTable,
                           int16_t targetField);

// Where field `field` of descriptor leads: *target the 'FIQz' id of the
// table (subtable) it leads to, *relatedField the field there.  False when it
// leads nowhere or a resource cannot be read.
bool ResolveRelationTarget(int16_t field, int16_t* relatedField, TbxHandle descriptor,
                           int16_t* target);

// Queues the index creation of every field of descriptor (and its
// subtables) that asks for one; path is the field path leading to it.
void QueuePendingIndexes(TbxHandle descriptor, const std::vector<int16_t>& path);

// Stores the open structure's path in the preferences when it differs.
void UpdateStructurePathPref();

// 0 and 0 when path names its own location (a '/' anywhere, or a drive ':'
// as its second character); else the open structure's volume and folder.
void PathDefaultLocation(TbxConstPString path, int16_t* volume, int32_t* folder);

// Writes the users ('PAQz' 0) and groups ('PAQz' 1) resources from the
// processes layer's records (scrambled when asked), without update.  0, or
// the code of the first resource that could not be made or written (error 9
// is then reported).  Both are made before either is written; when a write
// fails, the resources written before it get their old bytes back, so the
// file keeps the old pair (a resource that did not exist before stays).
OSErr SaveUsersAndGroups(bool scramble);
// Scrambles (or descrambles: the same step) users-and-groups bytes in place
// with the scrambler SaveUsersAndGroups uses.
void ScrambleUsersAndGroups(void* data, int32_t size);
