// The check log: a text file beside the structure file that every check of
// the utility appends to, the line writer the data check and the table sort
// share, the error limit that stops a check, and the utility's preferences
// that hold that limit.
//
// The log file is named by 'STR#' 8006 item 1, type 'TEXT', creator 'ttxt',
// in the structure file's folder.  It is never truncated: every opening
// appends.  Each line is converted from the program's character set (Mac
// Roman) to the native one (UTF-8), cut to at most 253 bytes (never inside a
// character) and ended by CR LF.
//
// ToolPreferences, 'TOOL' 128 of the utility's resource file (26 bytes, in
// the order the preferences dialog writes it, i.e. host order here):
//   0  int16  1618 in the built-in default
//   2  int32  opening check: 2 checks the structure when a database opens
//   6  int32  error limit, 0 no limit
//   10 16     zero
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_types.h"

// The record in memory (read from the 26 stored bytes).
struct ToolPreferences {
  int16_t word = 1618;
  int32_t openingCheck = 1;
  int32_t errorLimit = 0;
};
constexpr int32_t kToolPreferencesBytes = 26;

constexpr TbxResType kToolPreferencesType = TbxFourCC("TOOL");
constexpr int16_t kToolPreferencesId = 128;
// The data check's on-screen list stops at this many lines ("..." instead).
constexpr int32_t kCheckListLines = 256;
constexpr int32_t kCheckLogLineBytes = 253;

extern ToolPreferences gToolPreferences;

// Reads 'TOOL' 128 (the current resource chain) into gToolPreferences; the
// built-in default while the Shift key is held, or when the resource is
// missing or shorter than 26 bytes.
void LoadToolPreferences();

// Opens the log beside the structure file (gDatabaseFiles.structureSpec),
// creating it when missing, and writes its header: two empty lines, 'STR#'
// 8006 item 2 with the structure's name, ", ", the long date, " " and the
// time with seconds, then an empty line.  On failure the log stays closed and
// the code is left in LastOSError (and returned); nothing is shown.  A log
// already open is kept (0).
int16_t OpenCheckLog();
// Closes the log when open.
void CloseCheckLog();
bool CheckLogIsOpen();

// Starts a run: the problem count goes back to 0 and the limit in force
// becomes the preferences' limit (0 = none).
void CheckLogStartRun();
// The limit in force for the running check; a repair sets 0 for its run.
int32_t CheckLogErrorLimit();
void SetCheckLogErrorLimit(int32_t limit);
// Problem lines written since the run started.
int32_t CheckLogErrorCount();

// Writes one problem line.  With a limit L > 0 the line L + 1 becomes the
// limit notice ('STR#' 8021 item 45) and sets OperationInterrupted; later
// lines are dropped.  The line also goes to the data check's list while one
// is open: lines below 256, "..." at 256, nothing after (the limit notice is
// always added).
void CheckLogWriteLine(TbxConstPString text);
// Writes a line that is not a problem (a header, a summary, the stop line):
// not counted, never replaced by the limit notice; it goes to the list while
// one is open.
void CheckLogWriteNote(TbxConstPString text);

// The two status texts of the maintenance report (null leaves a text as it
// is; errors, the report's error list, stays the caller's).  No window shows
// the report yet: the texts are kept, for CheckStatusText.
void ShowCheckStatus(TbxConstPString first, TbxConstPString second, const void* errors);
// Status text 1 or 2 as last shown.
std::string CheckStatusText(int which);

// The data check's list of lines (CR after each), open while it runs.
void CheckLogBeginList();
// Ends the list and hands its text over.
std::string CheckLogEndList();
bool CheckLogListOpen();
