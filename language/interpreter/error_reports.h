// How errors of the engine, of the built-in commands and of the interpreter
// reach the person: a code becomes a text, one of two dialogs shows it, and
// the code is left in the running process's RuntimeErrorCode, where the
// interpreter sees it and stops the running method.
//
// The error dialog (forms "ErrorAction" and "ErrorRuntime", "1" appended for
// a full data file) shows up to four lines: "Mess0" the message of list 91,
// "Mess1" a detail, "Mess2" the code's text, "Mess3" a fourth line.  The
// runtime error window (form "s_mess") shows the message of an error in a
// method line ("mess0") and the line itself ("mess1").  Both are forms run
// through a dialog context; while the program has no dialog contexts, a
// dialog is refused with one line on standard error, as an unattended
// question is, and the code is stored as usual.
//
// A process that collects errors (an error method is installed) sees no
// dialog: the code is kept in its task record and in RuntimeErrorCode.
//
// Texts: list 90 (the texts of codes), 91 (the first line, by message
// number), 92 (1 detail, 7 table, 8 record and 9 field prefixes), 144 (3 the
// index prefix, 4-6 the fourth lines), 196, 600 and 14903 (the texts of
// codes 9750-9869), 29 and 35 (the runtime window's texts of positive and of
// zero or negative codes), 142 and 143 (a list of expected parameter types).
// Every routine runs on the one thread and may yield (a dialog runs events).
#pragma once

#include <cstdint>
#include <string>

#include "language/interpreter/error_dialogs.h"
#include "platform/tbx_types.h"

// 0 suppresses every error dialog (the repair by tags and the compaction
// clear it while they run); 1 by default.
extern int16_t ErrorReportingOn;
// Set by the record-saving host service while it runs: message 22 of list
// 91 is then replaced by message 78.
extern int16_t AlternateMessageFlag;

// The text of a code (its absolute value chooses it); an unknown code is
// list 90 item 1 followed by the code in signed decimal.
std::string ErrorCodeText(int16_t code);
// Item 3 of list 14903 with its first "%i" or "%S" replaced by the decimal
// text of |code| - 9850.
std::string FormatNumberedMessage(int16_t code);

// Shows the error dialog with the lines and the code's text; true when it
// was closed without being cancelled.  False, nothing shown, while the
// process is in a dialog context it has not stepped out of, is asked to
// abort or suppresses dialogs, and while the program cannot show it.
bool ShowErrorDialog(const std::string& line0, const std::string& line1, const std::string& line3,
                     int16_t code);

// The reporting routines: msg is the message number of list 91.  Unless said
// otherwise the code is stored at the end: in the task's collected code when
// the task collects errors, and always in RuntimeErrorCode.
// Shows msg with the code when reporting is on; stores nothing.
void ReportErrorNumber(int16_t msg, int16_t code);
// Shows msg with list 92 item 1 and text (80 characters) as line 1 when
// reporting is on; stores nothing.  ShowErrorDialog's answer.
bool ReportError(int16_t msg, int16_t code, const std::string& text);
// ReportError with a text of up to 255 characters, shown unless the task
// collects errors; stores the code.
void ReportErrorText(int16_t msg, int16_t code, const std::string& text);
// Shows msg with the code when reporting is on; RuntimeErrorCode becomes
// 10001 (the method ends without its error method), not the code.
void ReportErrorAbort(int16_t msg, int16_t code);
// SignalError with text as line 1 (its own nesting guard).
void ReportErrorDetail(int16_t msg, int16_t code, const std::string& text);
// Shows text itself as line 0, guarded like SignalError; a task that
// collects errors keeps -code; RuntimeErrorCode becomes code.
void ReportTextError(int16_t code, const std::string& text);

// The routines whose names the engine's reporting calls also bear
// (engine/context/engine_reporting.h): the engine reaches these through the
// language's EngineReporter.
namespace lang {
// Shows msg with the code unless the task collects errors, reporting is off
// or a SignalError dialog is already open; stores the code.
void SignalError(int16_t msg, int16_t code);
// The engine's report of code for a table and record (a negative record is
// none): -10504 and -10501 enter the current index in the damage register,
// -10503, -10502, -10500 and -39 the record unless quiet; then msg with the
// table and record.  9999 (the data file is full) is stored as -9999.
void HandleEngineError(int16_t msg, int16_t code, int16_t table, int32_t record, bool quiet);
// Enters the record in the damage register and reports with the fourth line
// list 144 item 5.
void HandleFileError(int16_t msg, int16_t code, int16_t table, int32_t record);
// Enters the index in the damage register and reports it by its field (the
// fourth line list 144 item 4 when asked); a yes marks it for rebuild.  The
// answer.
bool ReportFieldIndexError(int16_t msg, int16_t code, int16_t index, bool withFourthLine);

}  // namespace lang

// lang::HandleEngineError without a damage entry, the field name in line 1.
void ReportFieldError(int16_t msg, int16_t code, int16_t table, int32_t record,
                      const std::string& fieldName);
// Enters the record in the damage register, then reports with the fourth
// line list 144 item 6.
void ReportRecordError(int16_t msg, int16_t code, int16_t table, int32_t record);
// ReportRecordError for a record the register holds already.
void ReportRecordErrorRegistered(int16_t msg, int16_t code, int16_t table, int32_t record);
// A field's name in a table descriptor tree; its number when it has none.
std::string FieldNameText(TbxHandle tree, int16_t field);

// The runtime error window for an error in a method line (line may be null;
// position is the token's, -1 none; types lists the expected parameter
// types, typeCount of them).  While an error is pending nothing is shown and
// the pending code is the answer (a negative one becoming 1000 - code).  The
// code stored is code, or 1000 - code for a negative code; the window's
// "bContinue" clears it.  Answers RuntimeErrorCode after the call.
int16_t ShowRuntimeErrorDialog(int16_t code, int16_t table, TbxHandle line, int32_t position,
                               const uint8_t* types = nullptr, int16_t typeCount = 0);
// The runtime error window for code with the current execution context's
// line; without a context the code is stored as the window would store it.
void RuntimeErrorInContext(int16_t code);

// The language's reporter of its values and variables (language_errors.h):
// runtime errors through the runtime error window, memory errors through
// ReportErrorAbort.  Installed by the program at its start.
// The engine's reporter too (engine/context/engine_reporting.h).
void InstallLanguageErrorReporter();
void RemoveLanguageErrorReporter();
