// What saving and deleting ask of the indexes (record_save_hooks.h): the
// record, other than two given ones, that holds a key in a field's index, and
// the records of a table whose related field holds a record's value.  The
// index layer installs them (InstallIndexLayer).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_types.h"

// The number of a record of the descriptor's table, other than exceptA and
// exceptB, whose key in the index of field equals record's value of that
// field; -1 when none, when the field has no usable index, or when the index
// cannot be taken now (the process holds another).  Requires: the descriptor
// is a table's (not a subtable's).  May yield.
int32_t IndexFindOtherKey(TbxHandle descriptor, int16_t field, TbxHandle record, int32_t exceptA,
                          int32_t exceptB);

// Appends to *out the records of relatedTable whose field relatedField holds
// record's value of keyField (of keyDescriptor's table): through the related
// field's index, with the running transaction's records, when it has a usable
// one; else by reading every live record of relatedTable.  0, or the index
// query's code.  May yield.
int16_t IndexFindRelated(int16_t relatedTable, int16_t relatedField, TbxHandle keyDescriptor,
                         int16_t keyField, TbxHandle record, std::vector<int32_t>* out);
