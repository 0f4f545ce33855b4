// Record numbers reserved by processes: a number handed out to a process (a
// new record not saved yet, a record taken from the deleted-record chain) is
// reserved until the process saves or drops it, so that no other process is
// given the same number.  The list of a table is TableListEntry::reserved
// ({record, process}, in the order reserved).
//
// Numbers from 18000000 are records created inside a transaction: each
// process numbers its own from there, so such a number matches only the
// current process's reservations.
#pragma once

#include <cstdint>
#include <vector>

// Appends (record, current process) to the table's list; false for an
// unknown table or when the list cannot grow.
bool ReserveRecord(int16_t table, int32_t record);
// Drops the last reservation of the number (for a number from 18000000, the
// current process's last) when the current process holds it; -3 (a new record
// without a number) does nothing.
void ReleaseReservedRecord(int16_t table, int32_t record);
// Drops every reservation of the process in the table.
void ReleaseProcessReservations(int16_t table, int16_t process);
// True when some process (for a number from 18000000: the current process)
// has reserved the number.
bool IsRecordReserved(int16_t table, int32_t record);

struct ReservedRecordItem {
  int32_t record = 0;
  int16_t table = 0;
};
// Replaces *out by one item per reservation below 18000000, table by table
// (empty when the list cannot be had).
void ListReservedRecords(std::vector<ReservedRecordItem>* out);
