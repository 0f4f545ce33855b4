// Deleting records: index keys, relations with a deletion control, the
// deleted-record chain, the record's space and the table's list of freed
// addresses.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Deletes record number of the table.  Needs the table's deletion access
// (-9991); with checkTable, a table the process works on refuses (-9985); a
// record held by another process refuses (-9986, engine error 55550 when
// report is set); relations that refuse deletion while related records exist
// refuse (-9987, context 65), others delete the related records first.
// Outside a transaction the record's keys are removed, its number pushed on
// the deleted-record chain (entry ~head, length 0), its cache entry removed,
// its blocks freed and the address noted; inside one the record only leaves
// the transaction.  The caller's record-load context is kept.  True when the
// record was deleted.  May yield.
bool RecordDelete(int16_t table, int32_t number, bool report, bool checkTable);

// For every automatic many-to-one relation with a deletion control that
// points at a field of the table: the records related to the current record
// of the table (through the index hook).  Relation refusing deletion
// (0x0004) with related records: -9987, reported with context 65.  Else
// every related record is deleted (DeleteRelatedRecords).  0 or the code.
int16_t CheckRelationsOnDelete(int16_t table, TbxHandle record);

// Deletes the related records one by one, stopping at the first error.
// 0 or the code.
int16_t DeleteRelatedRecords(int16_t relatedTable, const int32_t* records, int32_t count);

// Removes the keys of the record's indexed fields (through the record
// layer's index hooks; none installed: nothing).  number is the record's
// number, or its complement when the record is being deleted.
void DeleteRecordIndexKeys(TbxHandle tableDescriptor, TbxHandle record, int32_t number,
                           int16_t table);

// Appends a freed block's address to the table's list (32-bit entries, 512
// bytes at first, grown by 128 entries), under the table's freed-address
// lock; tables whose structure keeps no list (flag 0x02) are skipped.
void NoteFreedAddress(int16_t table, int32_t address);
