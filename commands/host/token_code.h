// Tokenized code as the host hands it to plug-ins and takes it back: a
// handle holding one line of tokens (a CodeLine, language/tokens/code_line.h)
// after a 32-byte header, or a bare CodeLine without one.
//
//   off size  header
//   0   4     0x544F4B4E (read as 0x4E4B4F54: written in the other byte order)
//   4   4     the token format version (its low 16 bits)
//   8   4     0x5854524E
//   12  20    zero
//
// A bare line's version is 1280 (the older layout) when the resource
// 'QzT5' 128 is in the resource chain, else 0.  Lines of a version below
// kTokenCodeVersion are in the older layout and are converted before use:
// each token read with TokenStreamReadOld and appended to a new line that
// keeps the old line's header.  Of a header written in the other byte order
// only the version is read swapped; the line after it is taken as it lies.
//
// Damage (-50): a handle too short for its header and line header, a used
// length that runs past the handle, a token whose size runs past the used
// length or that no layout knows.  A compiled line (used length -1) holds no
// tokens and passes unchanged.
//
// Not thread-safe; nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

enum : int32_t {
  kTokenCodeHeaderSize = 32,
  kTokenCodeVersion = 1616,     // the token format this host reads and writes
  kTokenCodeOldVersion = 1280,  // a bare line while 'QzT5' 128 exists
};

enum : uint32_t {
  kTokenCodeMagic = 0x544F4B4E,
  kTokenCodeMagicSwapped = 0x4E4B4F54,
  kTokenCodeMagic2 = 0x5854524E,
};

enum : int16_t {
  kTokenCodeDamaged = -50,
  kTokenCodeNoMemory = -108,
  kTokenCodeNoHandle = -109,
};

struct TokenCodeLayout {
  bool header = false;   // the 32-byte header is there
  bool foreign = false;  // written in the other byte order
  int32_t version = 0;   // its low 16 bits, in this machine's order
};

// The layout of the bytes of a tokenized-code handle (size bytes).  Reads
// nothing beyond size.  A bare stream's version comes from bareVersion.
TokenCodeLayout ReadTokenCodeLayout(const uint8_t* bytes, int32_t size, int32_t bareVersion);
// The version a bare line has now: 1280 when 'QzT5' 128 exists, else 0.
int32_t BareTokenCodeVersion();

// A new line in the current format (the caller's) from the code of handle
// code, which is left as it is; 0 or the error above (*line null then).
int16_t TokenCodeToLine(TbxHandle code, TbxHandle* line);
// Brings the code of handle code into the current format in place: a header it had is kept (its
// version then the current one), a bare line stays bare.  A current sound stream is left unchanged.
// 0 or the error above; on an error the handle is as it was.
int16_t ConvertTokenCode(TbxHandle code);
// A new handle (the caller's) holding the header of the current version and
// a copy of line; null when memory is short or line is no line.
TbxHandle NewTokenCode(TbxHandle line);
