// The tables between the engine's own areas (the records' index updates and
// key lookups, the selections the records and the sort reach, the flush's
// index pages, the zone's and the data file's requests to the flush, the
// transactions' file and commit) are installed by EngineStart at the
// program's start.  A call through one of them that finds its routine absent
// fails: it answers kEngineErrNotAvailable (or the refusal its caller reads
// as failure) and writes "<routine> is not available" to the debug log.
// Nothing falls back to success: a record saved without its keys, or a flush
// that leaves index pages unwritten, would damage the data file.
//
// Tools and tests that run an area alone on purpose install the routines
// they need, or an explicit table that does nothing (NoRecordIndexUpdates for
// a data file whose indexes are built afterwards).
#pragma once

#include <cstdint>

// Reports the absence of an inner routine (a short description, such as
// "the records' key insertion"): the first call for each routine since the
// last ResetEngineInnerAbsencesForTests writes the debug-log line, later ones
// fail the same way without repeating it.  Returns kEngineErrNotAvailable;
// the engine's error globals are left to the caller.  May yield: no.
int16_t EngineInnerAbsent(const char* routine);

// The debug log's line writer: the log belongs to the program's shell, which
// installs it at start-up.  Absent: the line is not written (the call still
// fails).
using EngineDebugLineProc = void (*)(const char* line);
void SetEngineDebugLineProc(EngineDebugLineProc proc);

// Forgets which absences were logged (tests).
void ResetEngineInnerAbsencesForTests();
