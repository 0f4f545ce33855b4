// The printer and print-settings services of the host entry, over the
// platform's printing service and the application's print record
// (commands/printing/printer_commands.h).  The current print settings are
// the block made from that record (resources/runtime/print_settings.h).
#pragma once

#include "kernel/system/plugin_param_block.h"

// 130: pointer and paramA to paramD cleared; with a print record and a
// printer: paramA, paramB = its horizontal and vertical resolution unless
// both were -2 on the call, and pointer = a new copy of the print settings
// (the caller's).
void ServePrintResolution(PluginParamBlock* block);
// 563: text = the current printer's name (empty without one).
void ServeCurrentPrinter(PluginParamBlock* block);
// 564: selects the printer named by text; result 0 when selected, else 1.
void ServeSelectPrinter(PluginParamBlock* block);
// 581: pointer = a new copy of the print settings (the caller's); result 1,
// -1 when memory is short (pointer 0), 0 without a print record.
void ServeCopyPrintSettings(PluginParamBlock* block);
// 582: the settings block at pointer becomes the print record's; result 1,
// -1 for a block too short for the record it names (nothing changed), 0
// for pointer 0.
void ServeSetPrintSettings(PluginParamBlock* block);
// 584: byte-swaps the settings block at pointer in place; result 1, -1 for
// pointer 0 or an id that names no handle.
void ServeSwapPrintSettings(PluginParamBlock* block);
