// Alternate titles of tables and fields: what the Order By dialog and the
// other field lists show instead of the structure's names.
//
// Two lists, made empty at start-up (TitleListsInit): the table-title records
// and the field-list title records, each a list of record handles.  A title
// record (native order):
//   0   uint32  id of the field-descriptor handle it belongs to
//   4   32      the table's title, length-prefixed (at most 31 characters)
//   36  int16   count of field titles; -1: none (the fields keep their names)
//   38  34 x n  {32-byte length-prefixed title, int16 field number}
// Records are read defensively: a count beyond the record's bytes is cut to
// what it holds.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/tbx_types.h"

// Two empty lists (freeing any earlier records).
void TitleListsInit();
// Adds a record to the list (fieldList: the field-list titles).  fields null
// gives the count -1.  False when memory is short.
bool TitleRecordAdd(bool fieldList, TbxHandle descriptor, const std::string& tableTitle,
                    const std::vector<std::pair<int16_t, std::string>>* fields);
// The title record of the table whose descriptor handle this is; null when none.
TbxHandle TitleTableFind(TbxHandle descriptor, bool fieldList);
// Its 1-based position, -1 when absent.
int32_t TitleTableIndex(TbxHandle descriptor, bool fieldList);
// The number of records of the list (0: no alternate titles), and the
// descriptor handle of the record at a 1-based position (null outside).
int32_t TitleRecordCount(bool fieldList);
TbxHandle TitleRecordDescriptor(int32_t position, bool fieldList);
// The field numbers of the record at a position, in title order; false when
// the record keeps every field (count -1) or there is no such record.
bool TitleRecordFields(int32_t position, bool fieldList, std::vector<int16_t>* fields);
// The field's alternate title (a field without an entry in a record with
// titles gets an empty one: it is hidden from the lists), else its name; at
// most 31 characters, length-prefixed.
void FieldTitleGet(TbxHandle descriptor, int16_t field, unsigned char out[32], bool fieldList);
// The table's title when its record has one, else its name (through the
// name routine); at most 31 characters.
void TableTitleGet(TbxHandle descriptor, unsigned char out[32], bool fieldList);

// The list's length and its record at 1-based position (null outside).
int32_t TitleListLength(bool fieldList);
TbxHandle TitleListAt(bool fieldList, int32_t position);
// What a record holds: the descriptor handle it belongs to, the table's
// title, and the field titles with their field numbers (count -1: none, the
// fields keep their names), cut to what the record's bytes hold.  False for
// a record too short for its head.
struct TitleRecordContents {
  TbxHandle descriptor;
  unsigned char title[32] = {};
  int16_t count = -1;
  std::vector<std::pair<int16_t, std::string>> fields;
};
bool TitleRecordRead(TbxHandle record, TitleRecordContents* out);

// Where table names come from (the structure's 'WNQz' list); absent: empty.
using TableNameProc = void (*)(int16_t table, unsigned char out[32]);
void SetTableNameProc(TableNameProc proc);
