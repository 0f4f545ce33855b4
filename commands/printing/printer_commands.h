// The printer commands (785, 787, 788, 789) and the printer calls the host
// services share with them, over the platform's printing service
// (platform/tbx_printing.h) and the application's print record.
//
// Native text (the platform's printer names and lists) converts to and from
// the program's character set on the way; a name cut to a text's capacity is
// cut, never refused.
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"
#include "platform/tbx_types.h"

// The application's print record: a handle of 120 bytes, zeroed when first
// asked for and kept to the program's end; null when memory is short.
TbxHandle AppPrintRecord();
// Frees it (the program's end).
void ReleaseAppPrintRecord();

// The current printer's name in the program's character set, cut to 255
// characters; false (out empty) when the platform gives none.
bool CurrentPrinterName(unsigned char out[256]);
// Selects the printer of that name (the program's character set); true when
// it was selected.
bool SelectPrinter(TbxConstPString name);

// 787: (name) selects the printer; OK 1 when selected.
void CmdSelectPrinter(CommandFrame* f, int16_t selector);
// 788: result the current printer's name; OK 1 when one was obtained.
void CmdCurrentPrinterName(CommandFrame* f, int16_t selector);
// 789: (names array; opt. array 2; opt. array 3) the printers' names, ports
// and drivers; OK 1 when every list asked for was obtained.
void CmdPrinterList(CommandFrame* f, int16_t selector);
// 785: (option; names array; opt. array 3; opt. array 4) option 1 the paper
// names, with array 3 the papers' heights and array 4 their widths in points;
// option 5 the paper sources' numbers into array 3, then their names.  Any
// other option does nothing; OK 1 when the names were obtained.
void CmdPaperList(CommandFrame* f, int16_t selector);
