// The engine's error state: the last engine error of the running process and
// its failed flag.
//
// Both are plain globals that belong to the running process: the process layer
// copies them out when a process switches out and back in when it runs again
// (it registers the copy with its per-process globals), so the engine reads and
// writes them as ordinary globals.  Codes are 16-bit: 55034 and -10502 are the
// same value.
#pragma once

#include <cstdint>

// Codes the storage layer sets (16-bit; messages show the unsigned spelling
// given in the comments).
enum : int16_t {
  kEngineErrNotDataFile = 3,                // not a data file, wrong version, too many segments
  kEngineErrNoRoom = 9999,                  // no room for the record in the data file
  kEngineErrBlockDamaged = int16_t(55034),  // -10502
  // 55033 and -10503 are one 16-bit value: a block that cannot be read, and a
  // record number outside the table.
  kEngineErrBlockUnreadable = int16_t(55033),
  kEngineErrBadRecordNumber = -10503,
  kEngineErrBadIndexPage = -10504,
  kEngineErrDataFull = int16_t(55537),  // -9999
  kEngineErrNumbersExhausted = int16_t(55539),
  kEngineErrNoReadAccess = int16_t(55545),
  kEngineErrRecordInUse = int16_t(55550),
  kEngineErrBadBlockSize = int16_t(55584),      // -9952
  kEngineErrBadSegmentNumber = int16_t(55586),  // -9950
  kEngineErrNoAccess = -9991,
  kEngineErrDuplicateKey = -9998,
  kEngineErrTableBusy = -9985,
  kEngineErrInUseElsewhere = -9986,
  kEngineErrRelatedExist = -9987,
  kEngineErrPictureElsewhere = int16_t(61536),  // -4000
  kEngineErrLocked = -117,
  kEngineErrMemory = -108,
  // An inner routine of the engine was not installed (engine_inner.h).
  kEngineErrNotAvailable = -4,
  kEngineErrEof = -39,
  kEngineErrDiskFull = -34,
  kEngineErrIO = -36,
};

extern int16_t LastEngineError;
// Set by every failure; cleared by EngineClearError.
extern uint8_t EngineFailed;
// Reads and retries that succeeded on their second attempt (record loads and
// data file reads).
extern int32_t EngineRetryCount;

// Sets LastEngineError; a non-zero code also sets EngineFailed.  Returns code.
int16_t EngineSetError(int16_t code);
// Clears both.
void EngineClearError();
