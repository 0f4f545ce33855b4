// The record-lock owners of every table and the alert shown when a record is
// in use by another process.
//
// Lock-owner table (TableListEntry::lockOwnerPages): a handle of 32-bit page
// handle ids (0 = page not made), each page 512 int16 entries indexed by
// record & 0x1ff, the page by record >> 9.  An entry is a process number (its
// absolute value names the process; 0 = no owner, -1 = owner unknown).
// Nothing in the engine enters owners; the table is made empty when the
// database opens and freed at quit.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kLockOwnersPerPage = 512;

// Makes the table's lock-owner table (empty); false without memory.
bool RecordLockOwnersCreate(int16_t table);
// Frees the table's lock-owner pages and table.
void RecordLockOwnersFree(int16_t table);
// The stored owner of the record (see above); 0 when there is none, the
// table or page is missing, or the record is outside 0 .. record count - 1.
int16_t RecordLockOwner(int16_t table, int32_t record);

// What the alerts show through (the forms layer installs it).  Every routine
// is optional; absent ones show nothing.
struct RecordAlertHooks {
  // The attention dialog with one text; entry is its 'STR#' 176 item.
  void (*attention)(int16_t entry, TbxConstPString text) = nullptr;
  // The form "messdejaoccupe2": message in its object "mess0", the owner's
  // process name in "mess3"; shown until it is closed.
  void (*record_in_use_form)(TbxConstPString message, TbxConstPString processName) = nullptr;
  // The name of a process into out (256 bytes); absent: empty.
  void (*process_name)(int16_t process, TbxPString out) = nullptr;
};
void SetRecordAlertHooks(const RecordAlertHooks& hooks);

constexpr int16_t kRecordAlertStringList = 176;
constexpr char kRecordInUseForm[] = "messdejaoccupe2";

// Tells the user why the current record of the table cannot be changed:
// 'STR#' 176 item 2 in the attention dialog when the table is read-only for
// the process; item 3 in the record-in-use form when the record has an owner
// (other than -1) or has no owner but a valid address; item 4 otherwise.
void RecordLockedAlert(int16_t table);
// Shows the record-in-use form with the message and the name of the process.
void ShowRecordInUseDialog(TbxConstPString message, int16_t process);
