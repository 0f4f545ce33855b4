// The record every built-in command receives (CommandFrame), the two shapes
// a parameter can have, and the accessors through which a command reads its
// Nth parameter (1-based) and writes its result and its variable parameters.
//
// The frame lives in memory only, for one call; its parameter array holds
// pointer-wide slots.  For the commands 1 to 971 each slot points at either
//   - a value parameter: a ValueCell holding the evaluated argument
//     (byte 0 its type, byte 1 = 0, payload from byte 2), or
//   - a reference parameter: a CommandRefParam (byte 0 the reference kind,
//     byte 1 = 1), something the command may assign or name.
// The internal commands 2049 to 2065 read each slot as a pointer or as a
// 32-bit word, as each of them says.
//
// No accessor reads past the parameter count: a missing parameter reads as
// an undefined value (a plain accessor) or as absent (an optional one), so a
// damaged token stream can never make a command read beyond the array.
//
// Runtime errors go through CmdReportError: with the host's request routine
// installed, or inside a method, they stop the running method
// (RuntimeErrorCode); with neither nothing is reported.
#pragma once

#include <cstdint>

#include "kernel/values/vvalue.h"
#include "language/runtime/command_params.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

struct MethodExecContext;

struct CommandFrame {
  int16_t command = 0;          // the number being run; positive
  ValueCell* result = nullptr;  // receives the command's result
  // Free for the implementation (command 201 keeps its resolved table,
  // record and field here); pointer-wide.
  uintptr_t work1 = 0;
  uintptr_t work2 = 0;
  uintptr_t work3 = 0;
  MethodExecContext* caller = nullptr;  // restored into CurrentMethodContext by who changes it
  void* const* params = nullptr;        // parameter N is params[N - 1]
  int16_t count = 0;
  // Set while the command runs inside the default-folder scope: its relative
  // file names resolve against the structure file's folder (default_folder.h).
  uint8_t in_default_folder = 0;
};

// The date-time record of the accessors.
struct CmdDateTime {
  int16_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, day_of_week = 0;
};

// ---- parameters in their raw shapes ----
// Slot N as a pointer; null when N is outside 1..count.
const void* CmdParam(const CommandFrame* f, int16_t n);
// Parameter N as a value cell: a value parameter's cell; an undefined cell
// for a reference parameter or a missing one.
const ValueCell* CmdValueParam(const CommandFrame* f, int16_t n);
// Parameter N as a reference, null when it is none (or missing).
const CommandRefParam* CmdRefParam(const CommandFrame* f, int16_t n);
// True when parameter N exists and is the object-name marker.
bool CmdIsNameMarker(const CommandFrame* f, int16_t n);

// ---- error reporting and state checks ----
// Reports runtime error n (see above).  The dialog's answer (0).
int16_t CmdReportError(int16_t error, const CommandFrame* f);
// True when the running process's list-drawing flag is clear; otherwise
// reports runtime error 79 and answers false.
bool CmdCheckNotDrawingList(const CommandFrame* f);

// ---- results ----
// A fixed-string result cell receives the string cut to its capacity; any
// other becomes a text.
void CmdSetResultPString(CommandFrame* f, TbxConstPString s);
// A fixed-string result takes at most 80 bytes of the handle, cut to its
// capacity; any other cell becomes a text with a copy of the handle's bytes
// (length 0 when memory is short; null gives an empty text).
void CmdSetResultTextHandle(CommandFrame* f, TbxHandle h);
// A number result: a long integer when the result cell is one, else a real.
void CmdSetResultNumber(CommandFrame* f, double value);
void CmdSetResultLong(CommandFrame* f, int32_t value);
void CmdSetResultBoolean(CommandFrame* f, bool value);
// The OK variable of the running process: 1 or 0, published at once.
void CmdSetOK(bool ok);

// ---- value parameters ----
void CmdGetParamPString(const CommandFrame* f, int16_t n, unsigned char out[256]);
bool CmdGetOptionalParamPString(const CommandFrame* f, int16_t n, unsigned char out[256]);
// A new handle of the characters of a text or fixed-string parameter (the
// caller owns it); null for other types or when memory is short.
TbxHandle CmdGetParamTextHandle(const CommandFrame* f, int16_t n);
// Long integer and time as stored; anything else as a real made integral in
// the current rounding direction.
int32_t CmdGetParamLong(const CommandFrame* f, int16_t n);
bool CmdGetOptionalParamLong(const CommandFrame* f, int16_t n, int32_t* out);
// A time parameter fills hour, minute and second; other types leave *out.
void CmdGetParamTime(const CommandFrame* f, int16_t n, CmdDateTime* out);
bool CmdGetOptionalParamTime(const CommandFrame* f, int16_t n, CmdDateTime* out);
// True when parameter N exists; year, month and day are filled only for a date.
bool CmdGetOptionalParamDate(const CommandFrame* f, int16_t n, CmdDateTime* out);
// The parameter as a real: real, long integer, time and integer; 0 otherwise.
double CmdGetParamReal(const CommandFrame* f, int16_t n);

// ---- variable parameters (the fetch-then-store protocol) ----
// Makes variable parameter N the current reference and reads the variable
// into the process's fetched-value cell.  The parameter, or null (no
// parameter N, or it is not a variable: runtime error 30).
const CommandRefParam* CmdFetchVarParam(const CommandFrame* f, int16_t n);
// Makes a variable parameter the process's current reference (its kind and
// element index; second index -1).
void CmdMakeCurrentRef(const CommandRefParam* p);
// The process's two work cells: what is to be stored, what was fetched.
ValueCell* CmdStoreCell();
ValueCell* CmdFetchedCell();
// Assigns the store cell to the parameter's variable (taken over: the store
// cell is left undefined), then releases the fetched value unless an element
// index is set and the fetched value is an array.  False when memory was
// short: the variable keeps its value and the stored one is released.
bool CmdStoreVarParam(const CommandRefParam* p);
// A real is truncated toward zero; long integer and time as stored; false
// for other types, a missing parameter or error 30.
bool CmdGetVarParamLong(const CommandFrame* f, int16_t n, int32_t* out);
// A long integer into a long-integer variable, else a real.
void CmdSetVarParamLong(const CommandFrame* f, int16_t n, int32_t value);
void CmdSetVarParamBoolean(const CommandFrame* f, int16_t n, bool value);
void CmdSetVarParamTime(const CommandFrame* f, int16_t n, const CmdDateTime& t);
void CmdSetVarParamDate(const CommandFrame* f, int16_t n, const CmdDateTime& d);
// A long-integer variable receives the value truncated toward zero.
void CmdSetVarParamReal(const CommandFrame* f, int16_t n, double value);
// The present value's type decides: a fixed string stays one, else a text.
void CmdSetVarParamPString(const CommandFrame* f, int16_t n, TbxConstPString s);
// Assigns a copy of the cell to variable parameter N.  False when it is no
// variable (error 30) or the variable could not take the value (memory short).
bool CmdAssignVarParam(const CommandFrame* f, int16_t n, const ValueCell* value);
