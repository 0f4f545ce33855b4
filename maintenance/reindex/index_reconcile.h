// After a data file has been rebuilt or compacted, its index descriptors and
// the structure's field definitions agree again: every indexed field names
// the descriptor that indexes it; a field whose index is gone is marked as
// missing it (flag 0x0200, index number -1) and its index is created again.
//
// Field words used (engine descriptors, native order): the flags word at 48
// (0x8000 indexed, 0x0200 index missing) and the index number at 38 (-1
// none).  While the descriptors are compared, an index number is kept
// complemented (~n) to mean "not confirmed yet".
#pragma once

#include <cstdint>

#include "platform/tbx_memory.h"

// Reconciles every table with the open data file's index descriptors.  With
// recreateAll, no field is confirmed: every indexed field is marked missing
// and every index queued for creation.  Changed field lists are written back
// to the structure; the fields marked missing of the indexable types are
// queued for creation (the pending index list, fill 50).  Clears the engine's
// error flags.  The number of creations queued.
int32_t ReconcileIndexTable(int32_t ignored, uint8_t recreateAll);

// Complements the index number of every indexed field without the missing
// flag whose number is not -1 (through subtables).
void InvertFieldIndexNumbers(TbxHandle fieldList);
// Every indexed field without the missing flag whose number is still
// complemented gets the missing flag and -1; each list changed so (the
// table's or a subtable's) is passed to changed.
using ChangedFieldList = void (*)(TbxHandle fieldList, void* user);
void MarkMissingIndexes(TbxHandle fieldList, ChangedFieldList changed, void* user);
