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

// Command 298 hands the chart's entry, with each selector, the routines'
// parameter array: pointers to 256-byte slots holding the chart's 32-bit
// reference, then that selector's values (copied in and back); the slots
// past them are zeroed, so a routine that reads or writes more touches only
// the command's own storage.
constexpr int kChartSettingsSlots = 8;
// The selectors command 298 calls, in its order.
enum : int16_t {
  kChartSelectorKind = 92,
  kChartSelectorOpen = 64,
  kChartSelectorSetMode = 93,
  kChartSelectorSetFlags = 87,
  kChartSelectorGetValue = 86,
  kChartSelectorSecondScale = 41,
  kChartSelectorFirstScale = 113,
  kChartSelectorOption = 32,
  kChartSelectorText = 95,
};

// Command 298: a chart area's settings through the chart's entry.
// Parameters: 1 the chart reference (0 ends it), 2-3 the first pair of
// scale limits, 4-5 the second, 6-8 three booleans, 9 and after one text
// each.  Nothing is reported.
void CmdChartSettings(CommandFrame* f, int16_t selector);
