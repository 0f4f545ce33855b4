// The plain file calls of the data file's segments beside the retrying ones
// of file_io.h: the mark and a read without retry.  Every result also lands
// in LastOSError (0 = success).
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// *position the file's mark (at most 0x7fffffff; 0 on failure).
OSErr FileGetPos(int16_t ref, int32_t* position);
// Sets the mark: mode kTbxFromStart, kTbxFromEnd or kTbxFromMark
// (platform/tbx_files.h), offset from there.
OSErr FileSetPos(int16_t ref, int16_t mode, int32_t offset);
// Reads *count bytes at the mark into buffer, once; *count returns the bytes
// moved.
OSErr FileRead(void* buffer, int32_t* count, int16_t ref);
