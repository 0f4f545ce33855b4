// The record of another table that a record reaches through an automatic
// many-to-one relation: the record whose related field holds the value of
// the relating field, found through the related field's index.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The record of otherTable related to the loaded record (a RecordBuffer of
// table): the first field of table with an automatic many-to-one relation to
// otherTable decides.  -1 when there is no such relation, the related field
// is not indexed (or its index cannot be taken now), or no record matches.
int32_t FindRelatedOneRecord(int16_t table, TbxHandle record, int16_t otherTable);
