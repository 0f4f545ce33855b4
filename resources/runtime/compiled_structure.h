// The structure's change stamp and the test for a structure compiled
// without its code, over the pseudo resource files.
//
//   'QzQz' 2   the stamp: a 4-byte counter
//   'VART' 0   present in every compiled structure
//   'CCQz'     compiled code;  'MX86' native code
//   'QzQz' 3   read (not kept) when the compiled state is tested
//
// Nothing here yields.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// The stamp of the current pseudo resource file: created holding 0 when
// missing, else widened to 4 bytes when shorter (zeros added) and raised by
// 1; written back.  0 or the resource or memory code (the stamp then as it
// was); -4 without a current file.
OSErr TouchStructureStamp();

enum : int16_t {
  kNotCompiled = 0,          // no 'VART' 0, or compiled code without native code
  kCompiledWithoutCode = 1,  // 'VART' 0 but no 'CCQz'
  kCompiledNativeCode = 2,   // 'CCQz' and 'MX86'
};
// The compiled state of pseudo file ref (made current for the look-up; the
// file current before is current again after); 0 for a file that is not
// open.
int16_t GetCompiledCodeKind(int16_t ref);
// Whether the current pseudo file is compiled without its code; 'QzQz' 3 of
// that file is loaded on the way (its handle not kept, the resource error as
// the load leaves it).
bool IsStructureCompiledWithoutCode();
