// Record address tables and index page address tables.
//
// AddressTableDirectory: 0x4000 bytes per table, 4096 DataAddresses of address
// pages (0 beyond the page count).  AddressTablePage: 0x8000 bytes, 4096
// entries {int32 DataAddress of the record block, int32 stored length}; record
// n lives in page n >> 12 at slot n & 0xfff.  A deleted record's entry holds
// ~(next number of the deleted-record chain) and length 0; 0 is no record.
// IndexPageAddressTable: the same shape with 512 entries of a 4096-byte page;
// index page p lives in address page p >> 9 at slot p & 0x1ff.  Foreign-order
// files swap both as arrays of 32-bit values.
#pragma once

#include <cstdint>

#include "engine/datafile/data_file.h"

// The record's address and stored length; -2 on error (engine failed flag;
// -10503 for a number outside the table, reported with context 20).
DataAddress GetRecordAddress(int32_t record, int16_t table, int32_t* length);
// Stores an entry; the number may be at most the record count.  0 or the code.
int16_t SetRecordAddress(int32_t record, int16_t table, DataAddress address, int32_t length);
// Stores the entries {address, length} of records first .. first + count - 1,
// all in one address page, as count calls of SetRecordAddress in that order
// would, with one lookup of the page: for a file filled in number order.
int16_t SetRecordAddressRun(int32_t first, int16_t table, const int32_t* entries, int32_t count);
// Test fault point: the n-th record address store from now (1 = the next
// call of SetRecordAddress or SetRecordAddressRun) fails with code before
// anything is stored, as a store that cannot reach the file would.  n <= 0
// cancels; ResetDataFileForTests cancels too.
void FailRecordAddressStore(int64_t n, int16_t code);
// Live records: the record count less the deleted chain's length (cached).
int32_t RecordsInTable(int16_t table);
// The index page's entry: its first value (the page address), the second in
// *second; -2 on error.
int32_t GetIndexPageAddress(int32_t page, int16_t index, int32_t* second);
int16_t SetIndexPageAddress(int32_t page, int16_t index, int32_t first, int32_t second);
// Frees a table's cached address pages and their array, written or not (the
// table is being closed).
void ReleaseTableAddressCaches(int16_t table);
// Adds a table to the data file: a zero directory of 0x4000 bytes (written at
// once) and a table header block one entry longer, placed anew.  The new block
// is allocated before the old one is freed and written before the header that
// points to it, so a failure or a crash between the writes leaves the header
// naming a complete block (the old one or the new one).  On failure the
// tables are as before and the code is returned; 0 on success.  The engine's
// table list grows to the new count.
int16_t DataFileAddTable();
