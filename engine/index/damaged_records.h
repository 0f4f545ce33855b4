// Deleting a record whose stored image cannot be read: the person agreed to
// it in the error dialog.  Its keys cannot be read either, so instead of
// removing its index entries every index of its table is marked for rebuild.
#pragma once

#include <cstdint>

// Deletes record number of the table when its address entry can be read and
// it is not deleted already: the tag at the start of its block is cleared
// (two zero bytes, so a repair by record tags no longer takes the block for
// a record), its number pushed on the deleted-record chain, its cache entry
// removed, its blocks freed and the address noted, the table's live count
// lowered, the record left out of the process's selection, the table marked
// changed, and every index of the table marked for rebuild.  Outside a
// transaction only.  True when the record was deleted.  May yield.
bool DeleteDamagedRecord(int16_t table, int32_t number);
