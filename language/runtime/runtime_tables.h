// The tables and fields the commands offer to the user: the visible ones, in
// the order the structure keeps them (tables and fields by number; this
// system keeps no other order, so the order flags choose the same one).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A new handle of 16-bit field numbers: every field of the table whose
// invisible bit is clear.  *count gets their number; null (count 0) for an
// unknown table or when memory is short.
void VisibleFieldList(int16_t table, TbxHandle* list, int16_t* count, bool useFieldOrder);
// A new handle of 8-byte entries {int16 table, int16 field count, field list
// handle}: the visible tables that have a visible field and do not consist of
// subtable fields only.  Free it with FreeTableFieldLists.
void VisibleTableList(TbxHandle* list, int16_t* count, bool useTableOrder);
// Frees the field list of each entry, then the list.
void FreeTableFieldLists(TbxHandle list, int16_t count);
// True when every field of the table is a subtable field or invisible.
bool TableHasOnlySubtables(int16_t table);
// Frees each of the |count| handles of the array, then the array; the memory
// error of the last free stays in LastOSError; both variables are cleared.
void HandleArrayDispose(TbxHandle* array, int32_t* count);
