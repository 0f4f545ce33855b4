// The shell's global record that the host services read and set: the
// palette flags of the next window, the two flags plug-ins raise, a 16-bit
// setting and the designated-process word.  Plain data, one record for the
// whole program (it does not switch with the processes).  Services 159 and
// 163 hand plug-ins the record's id in the host object registry, so its
// layout is fixed:
//
//   0  paletteFlags[2]   (byte each) set by service 357's selector, the first
//                        also by 134
//   2  raisedWord        (i16) set to 1 by service 114
//   4  raisedByte        (byte) set to 1 by service 114
//   5  reserved          (byte, 0)
//   6  setting           (i16) read by service 426; 0 at start
//   8  designatedProcess (i16) the process events posted to "-2" go to, and
//                        the process that sees hidden tables: the engine's
//                        design process, which nothing in this program sets
//                        (0)
//  10  reserved2         (i16, 0)
#pragma once

#include <cstdint>

struct ShellGlobals {
  uint8_t paletteFlags[2] = {0, 0};
  int16_t raisedWord = 0;
  uint8_t raisedByte = 0;
  uint8_t reserved = 0;
  int16_t setting = 0;
  int16_t designatedProcess = 0;
  int16_t reserved2 = 0;
};
static_assert(sizeof(ShellGlobals) == 12);

// The program's record (never null).
ShellGlobals* GetShellGlobals();
// Back to the start values (start-up, tests).
void ResetShellGlobals();
