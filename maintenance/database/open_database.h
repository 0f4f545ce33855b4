// Opening and closing the database: the structure file, its companion
// resource file, the login, the version checks, the data file, the engine's
// tables and the settings the engine reads.
//
// 'PRQz' 0, the database description (native order as the pseudo layer gives
// it), the bytes read here:
//   0  int16 table count        4  byte version: 15 current, 9 an old one
//   10 int16 format mark, 4444  78 the table entries (engine/records/table_list_load.h)
// 'VEQz' 128 of the structure's companion resource file: two 16-bit values,
//   the lowest and highest application version number that may open it.
// 'Look' 128 (structure): one byte, the appearance; 3 when made at opening.
// 'cmps' -1 / -2 (structure): the comparison setting the indexes were built
//   with / the current one (32-bit each; 0 when missing).
// 'WFSH' -1 (structure): byte, show the cache flush's progress window
//   (default 1).
#pragma once

#include <cstdint>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_types.h"

// 1 while a database is fully open.
extern int16_t DatabaseOpen;

// This program's version number, compared with 'VEQz' 128 (6.7.0).
constexpr int16_t kApplicationVersionNumber = 0x0670;

// The codes an opening ends with besides those of the layers below.
enum : int16_t {
  kOpenRefused = 3,     // no login, unreadable accounts, refused version, no data file
  kOpenOldFormat = 4,   // structure outside 'VEQz' 128's range
  kOpenOldVersion = 5,  // a structure of version 9
  kOpenBadFormatMark = -9989,
};

// Opens the database of structure (ignored: unused).  0 with DatabaseOpen
// set, the structure open and current (gDatabaseFiles), the data file open in
// the engine and the engine's tables loaded; otherwise the code (also in
// LastOSError), already told to the person through Questions() unless it is
// 3, and nothing left open (CloseDatabaseAfterFailure).  Requires: the pseudo
// resource manager runs.  May yield (flushing the cache).
int16_t OpenDatabase(uint8_t ignored, const TbxFileSpec& structure);

// True when the last OpenDatabase refused its structure for damage (its
// refusal named the damage and the repair): the unattended run's outcome
// line has nothing to add.
bool StructureRefusedForDamage();

// Undoes a partial opening: logs the security layer out, closes the data
// file and its segments, the structure's companion resource file and the
// structure (without writing it), forgets the engine's tables.  Nothing
// opened is written, so the files stay as they were.
void CloseDatabaseAfterFailure();

// A file the close could not bring up to date: the data file (its cache
// could not be written) or the structure (its changes could not be written),
// and the code.  Code 0: every file was written.
struct DatabaseCloseFailure {
  TbxFileSpec file;
  int16_t code = 0;
  bool structure = false;
};

// Closes the open database for good: flushes the engine's cache, closes the
// data file, the companion resource file and the structure (writing its
// changes), logs the security layer out.  Everything is closed however the
// writes went; the first file that could not be written is returned and
// kept in DatabaseCloseFailures.  May yield.
DatabaseCloseFailure CloseDatabase();

// Every file a CloseDatabase could not write since the start (or the last
// ClearDatabaseCloseFailures): the program's exit status reports them.
const std::vector<DatabaseCloseFailure>& DatabaseCloseFailures();
void ClearDatabaseCloseFailures();

// The engine's loaded field list of 'FIQz' id (a table's or a subtable's,
// loaded at opening; the engine's handle, not the caller's).  0; 3 with the
// engine's failed flag set when the structure has no such list.
int16_t LoadTableFields(TbxHandle* out, int16_t id);

// Makes the structure's 'Look' 128 (one byte, 3) when it is missing.
void EnsureLookResource();

// Whether 'cmps' -1 and -2 differed when the database was opened (the
// indexes were built with another comparison).
bool ComparisonSettingsDiffered();

// Whether the data file's opening asked for its indexes to be rebuilt (its
// layout word was corrected, or the re-index question was accepted).
bool DatabaseIndexesToRebuild();
