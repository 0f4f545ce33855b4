// The names of the open structure's tables, from its 'WNQz' 0 list (one
// 32-byte slot per table, a length-prefixed name of at most 31 characters).
#pragma once

#include <cstdint>

// Table t's name into out (32 bytes, length-prefixed); "Table t" when the
// list has no name for it.
void StructureTableName(int16_t table, unsigned char out[32]);
