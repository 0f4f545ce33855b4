// File reads and writes with one retry after an input/output error.
//
// Both calls work at the file's current mark, as the platform's TbxFileRead and
// TbxFileWrite do.  When the first attempt fails with -36 (kIOErr) they wait 10
// ticks on the platform clock (a fake clock in tests just advances), put the
// mark back where it was and try once more.  Every result also lands in
// LastOSError (0 = success).  Not thread-safe: the program runs on one thread.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Reads and writes that succeeded on their retry, since start-up.
extern int32_t IORetrySuccessCount;

// Reads *count bytes at the mark into buffer; *count returns the bytes moved
// (fewer only together with an error, kEofErr at the end of the file).
// Returns the code of the last attempt.
OSErr FileReadRetry(void* buffer, int32_t* count, int16_t ref);
// Writes *count bytes from buffer at the mark; a count of 0 writes nothing and
// returns 0.  *count returns the bytes moved.  Returns the code of the last
// attempt.
OSErr FileWriteRetry(const void* buffer, int32_t* count, int16_t ref);
