// Conversion of the settings that structures of older versions kept in the
// structure's companion resource file into resources of the structure
// itself, and the small steps of the structure version check.
//
// Read from the companion ("RSR", platform resource file), values in host
// order (the platform's swappers turn 'CUST' and 'INQz' around):
//   'WEDD' 0   the pairing text          -> structure 'WEDD' -1
//   'STR ' 13000 the remembered data path -> 'DTPT' -1
//   'CUST' 0   byte 70                    -> 'PRPG' -1
//              int16 26, 28, 30, 32, 34   -> 'SHCW' -1: 0 when they are
//                                            2, -1, -1, 1, 1 (the default
//                                            page set-up), else 1
//              int16 54                   -> 'DICS' -1
//              int16 62                   -> 'SHDT' 1
//              six int16 6 .. 16          -> 'KEYS' -1 (12 bytes)
//   'TBar' 128 (default int16 1)          -> 'TBar' -128 and 'TBa2' -128
//   'BBOX' 0   removed (an alert when it held anything)
// and in the structure: 'wsla' -1, 'wsla' -101, 'FEc3' -1 = 1; the cache
// settings 'mem!' -2 (default 0x6400000) clamped to 0x1000000..0x7D000000
// and -3 (default 0x1000000) to 0x400000..0x40000000, then -8 = 1,
// -5 = 0x8000000, -6 = 50; words 14 and 15 of the program's own 'INT4' 0
// (when it holds them) -> 'ZRNT' 1; the 'MEN4' item sizes of this version;
// and 'PAQz' 0 and 1 longer than 32767 bytes, which older versions stored
// unscrambled, scrambled with the account scrambler.
#pragma once

#include <cstdint>

// Moves the settings above; the companion's 'WEDD' 0 and 'STR ' 13000 are
// removed once stored, 'CUST' 0, 'INT4' 0 and 'BBOX' 0 removed, and the
// companion updated.  0, or the first resource error (the steps after it
// still run: each setting stands alone).  Requires: the structure open and
// current, its companion open (gDatabaseFiles.structureCompanionRef).
int16_t ConvertStructureSettings();

// In the structure's companion: when 'INQz' 1 begins with 6 and 'INQz' 0
// with 5, 'INQz' 0 is replaced by the content of 'INQz' 1.  True when it
// was.
bool MoveINQzOneToZero();

// A structure too old to open: the structure file's creator becomes 'Qz06',
// the attention alert 'STR#' 8011 item 1 is shown and the last platform
// error is set to 4.
void OldStructureAlert();
