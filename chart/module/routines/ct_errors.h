// The chart's error codes (CtError) and the last error of each host
// process.
//
// Every routine answers a 16-bit code, 0 for success; codes 1 to 66 have
// texts, items 1 to 67 of 'STR#' 14521.  The dispatcher keeps the code of the
// routine that ran last in CtGlobals::lastError and, per host process, the
// last code that was not 0 in the error table (CtGlobals::errorTable): a
// handle holding CtErrorTable, a count followed by {process, error} entries.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum CtError : int16_t {
  kCtOk = 0,
  kCtErrNoArea = 1,
  kCtErrBadCommand = 3,
  kCtErrCommandDisabled = 4,
  kCtErrBadTable = 6,
  kCtErrBadField = 7,
  kCtErrNoHandle = 8,
  kCtErrBadObjectReference = 11,
  kCtErrNoSuchObject = 12,
  kCtErrWrongKind = 13,
  kCtErrIndexRange = 14,
  kCtErrNothingSelected = 15,
  kCtErrNoObjects = 16,
  kCtErrShortDocument = 17,
  kCtErrOldDocument = 18,
  kCtErrNewDocument = 19,
  kCtErrCancelled = 20,
  kCtErrRowsTooWide = 25,
  kCtErrSeriesCategories = 27,
  kCtErrPathTooLong = 53,
  kCtErrNotPictureField = 54,
  kCtErrNotSupported = 55,
  kCtErrNoPageSetup = 59,
  kCtErrOffscreen = 60,
  kCtErrBadDisplayOption = 62,
  kCtErrStack = -10000,
  kCtErrMemory = -9996,
};

constexpr int16_t kCtErrorTextsList = 14521;
constexpr int16_t kCtLastErrorText = 67;

struct CtErrorEntry {
  int32_t process;
  int16_t error;
};

struct CtErrorTable {
  int32_t count;
  CtErrorEntry entries[1];  // count entries
};

// A new empty error table; null when memory is short.
TbxHandle CtNewErrorTable();
// Records error as the last error of the running host process (service
// 91): an entry takes it, or goes when it is 0; a missing entry is added
// for an error that is not 0.  Nothing when the host cannot tell the
// process, the table is missing or memory is short.
void CtRecordError(int16_t error);
// The running process's entry of the table, else lastError.
int16_t CtProcessLastError();
// The text of a code: item code of 'STR#' 14521 for 1 to 66, else empty.
void CtErrorText(int16_t code, TbxPString out);
// Routine 13: params[0] addresses a 256-byte string buffer, which gets the
// code's text; *result the code.  Changes no last error.
void CtLastError(void** params, int32_t* result);
// When errorMethod names a method the host knows, runs it with three
// parameters: the current area's handle, the code and the code's text.
void CtCallErrorMethod(int16_t error);
// The user's choice after a failed automatic store ("ct_AutoSaveError"):
// 1 store the picture only, 2 the data only, 4 save into a file, 0 stop.
// Bit 0 of tried: the picture was tried, bit 1 the data, bit 2 a file.
int16_t CtAutoSaveErrorDialog(int16_t tried);
