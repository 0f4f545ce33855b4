// Services of the host entry that lend the language's runtime to a plug-in:
// the conversion routines, the field statistics commands, and the parallel
// sort of arrays.
//
//   401  fills the table paramA (a registered buffer of six 32-bit slots)
//        with the routine ids (kind kConversionRoutine) of, in this order: text to
//        date (PStrToDate), date to text (DateToString), time to text
//        (TimeToString), text to time (PStrToTime), number to text by a
//        format (ApplyNumberFormat), text by a mask (ApplyTextMask); -1 and
//        nothing written for an unknown or smaller buffer
//   510  runs built-in command paramA (1 sum, 2 average, 3 maximum, 4
//        minimum) on the field (table number, field subNumber): real = its
//        result as a real (a real as it is, an integer or long integer
//        converted), 0 for any other paramA or result type
//   518  sorts arrays in parallel.  One criterion per array: +2 its 16-bit
//        variable kind (0 local, 1 process, 2 interprocess), or -1 for an
//        array given by its value cell, whose id is then at +8; +4 a second
//        16-bit value (kept: whole arrays are sorted); +6 the order byte (0:
//        not a key, 5 descending, any other ascending); +8 the array
//        variable's name (32 bytes, length-prefixed).  The arrays whose
//        order byte is not 0 are the keys, in criteria order; the others
//        follow the permutation.  result 0; 52 when an entry is not an array
//        (13 to 22), names no cell or variable kind, or when there is no
//        key, no criterion or more criteria than the block holds (nothing is
//        sorted then); -108 when memory is short
//
// Variable access works on the process's own variables, not a dialog's.
// May yield: 510 and 518, as the command and the sort do.
#pragma once

#include "kernel/system/plugin_param_block.h"

// 518's sort on the variables current now (a dialog's inside its context:
// service 553).
void SortArraysInCurrentVariables(PluginParamBlock* block);
