// The language's way to the chart module: command 297 runs one chart routine
// through the chart's entry (the neighbour table's NeighbourChartMain).
#pragma once

#include <cstdint>

struct CommandFrame;

// Command 297: parameter 1 the routine number (2 to 32767; any other number
// runs nothing, so a method can neither start nor stop the module nor fake a
// host event); parameters 2 and after are variables, each handed to the
// routine as storage of its kind (a long integer or time as 32 bits, an
// integer as 16, a real as a double, a string or text as a length-prefixed
// string of up to 255 characters, a picture or BLOB as its handle; an
// undefined variable as a long integer) and given back what the routine
// left there.  Every slot is 256 bytes and the routine finds at least 32 of
// them, zeroed past the ones given, so a routine that reads or writes more
// than the method passed touches only the command's own storage.  The result
// is the routine's 32-bit result (0 without the module).
void CmdChartRoutine(CommandFrame* f, int16_t selector);
