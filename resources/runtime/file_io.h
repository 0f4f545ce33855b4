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

// ---- small file helpers of the data file's segments ----

// *size the file's logical length (at most 0x7fffffff); the code, also in
// LastOSError.  *size is 0 on failure.
OSErr FileGetEOF(int16_t ref, int32_t* size);
// Sets the logical length (TbxFileSetLength); the code, also in LastOSError.
OSErr FileSetEOF(int16_t ref, int32_t size);
// Write a 32-bit or 16-bit value at the mark with FileWriteRetry: big-endian
// unless native (then in host order).  The caller's value is not changed.
OSErr FileWriteLong(int32_t value, int16_t ref, bool native);
OSErr FileWriteShort(int16_t value, int16_t ref, bool native);
// Closes the file (TbxFileClose); the code, also in LastOSError.
OSErr FileCloseChecked(int16_t ref);
// Grows a file to size bytes: when it is shorter, the missing part is written
// at its end in 512-byte blocks of 0xFF (in one piece when more than one
// block is needed and that much memory can be had), then the length is set to
// size exactly (also when the file was long enough: a longer file is cut).
// The first failing code is returned and left in LastOSError; the file may
// then have grown part of the way.
OSErr FileExtend(int16_t ref, int32_t size);
