// Saving records: new records (a number, space, an address entry), existing
// ones (in place when the blocks still fit, else moved), records of related
// tables, and the packed image handed to the record cache for the flush.
//
// Saved records wait in the table's record cache (record_cache.h) with bit 0
// of their flags byte set and the DataAddress they are to be written at; the
// flush writes them.  Inside a transaction nothing is allocated: the image
// (prefix all zero: nothing to write) becomes the process's version of the
// record in its transaction record map (transaction_map.h), the record counts
// in the transaction, each save appends {int32 record, int32 packed size} to
// TableState::transactionRecords, and packed size + 1024 bytes are added to
// gTransactionSpacePromised (record_numbers.h).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Saves the table's loaded current record as a new record: number -3 gets
// NewRecordNumber (wanted >= 0 asks for that number).  On failure the number
// is back at -3 and the engine's last error set.  0 or the code.  May yield.
int16_t SaveNewRecord(int16_t table, int32_t wanted);

// Saves the table's loaded current record over its stored one: rewritten at
// its address when the block count stays, else moved to new space.  Needs the
// table's modify access (-9991, context 67); nothing is done for a record
// held elsewhere.  0 or the code.  May yield.
int16_t SaveExistingRecord(int16_t table);

// Saves the loaded current record (new or existing); with saveRelated the
// records of the related tables too.  0 or the code.  May yield.
int16_t FinishCurrentRecord(int16_t table, bool saveRelated);

// Marks the table in visited (a 32-byte bitmap, bit t & 7 of byte t >> 3),
// saves its current record when it is loaded and changed, then follows every
// automatic many-to-one relation to a table not yet visited.  0 or the code.
int16_t SaveRelatedRecords(int16_t table, uint8_t visited[32]);
// The same for every relation of the descriptor's fields.
int16_t SaveRelatedTables(TbxHandle tableDescriptor, uint8_t visited[32]);

// Packs record into the process's load buffer (packedSize + 6 bytes) and
// hands it to the table's record cache under *number (inside a transaction,
// or with mode 3, to the process's transaction record map instead).  target
// is the DataAddress the flush writes it at (ignored inside a transaction).  Unless
// the record is a placeholder or unique checks are off, CheckUniqueFields
// runs first.  mode is the packing mode (3 inside a transaction).  Returns the
// cache entry (owned by the cache), null on failure.
TbxHandle SaveRecordImage(TbxHandle tableDescriptor, TbxHandle record, int32_t* number,
                          int16_t table, int16_t flag, int32_t target, int32_t packedSize,
                          int16_t mode);

// Every changed field that is indexed and unique must hold a value no other
// record holds (subrecords included): -9998 reported with context 23 and the
// field.  number is the record's own.  0 or the code.
int16_t CheckUniqueFields(TbxHandle tableDescriptor, TbxHandle record, int16_t table,
                          int32_t number);

// Sets or clears each field's modified bit in record and saved by comparing
// them: fixed-type fields by value, text, picture and BLOB always marked,
// subtable fields pairing subrecords in order.
void MarkChangedFields(TbxHandle tableDescriptor, TbxHandle record, TbxHandle saved);
