// How the language's values and variables report what goes wrong: one small
// reporting call, which the runtime errors of the interpreter implement (the
// error window, the error method).  Until they install theirs, the recording
// reporter below keeps what was reported, so that callers and tests can see it.
//
// Reports:
//   runtime error  code 52 (an element index on what is no array, or on an
//                  element that is an array), 53 (index out of range), 54 (a
//                  value the array does not take), 62 (no memory for an
//                  array); the running method stops (RuntimeErrorCode).
//   memory error   message 53 (creating a variable) or 54 (resizing one) of
//                  the error string list 91, with the memory error code; it
//                  leaves the pending runtime error 10001.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int16_t {
  kRuntimeErrNotArrayElement = 52,
  kRuntimeErrIndexRange = 53,
  kRuntimeErrElementType = 54,
  kRuntimeErrArrayMemory = 62,
  kRuntimeErrMemoryPending = 10001,
};
enum : int16_t {
  kMemoryMessageCreate = 53,
  kMemoryMessageResize = 54,
};
constexpr int16_t kMemoryErrorList = 91;

struct LanguageErrorReport {
  enum Kind : uint8_t { kRuntime = 0, kMemory = 1 } kind = kRuntime;
  int16_t code = 0;       // the runtime error code (for kMemory: 10001)
  int16_t message = 0;    // kMemory: the item of list 91
  OSErr memoryError = 0;  // kMemory, and 62: the memory error code
};

// The installed reporter; null puts the recording one back.
using LanguageErrorReporter = void (*)(const LanguageErrorReport& report);
void SetLanguageErrorReporter(LanguageErrorReporter reporter);

// The running method's pending runtime error (0 none); it switches with the
// running process.
extern int16_t RuntimeErrorCode;

// Reports a runtime error of the running method (memoryError for 62).
void ReportRuntimeError(int16_t code, OSErr memoryError = 0);
// Reports a memory shortage of the variables (message 53 or 54 of list 91).
void ReportVariableMemoryError(int16_t message, OSErr memoryError);

// What the recording reporter kept: the reports since the last clear, at most
// the last 16, oldest first.
int32_t RecordedLanguageErrorCount();
LanguageErrorReport RecordedLanguageError(int32_t i);
void ClearRecordedLanguageErrors();
