// The helper list dialog and the print dialog's extra check box, over the
// platform's recorded dialogs and windows.
#pragma once

#include <cstdint>

#include "platform/tbx_printing.h"
#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

constexpr int16_t kHelperDialogTemplate = 103;
constexpr int16_t kHelperDialogListBox = 1006;

// Lists the names of a record in the helper dialog (template 103, list box
// 1006).  The record, in native order: a 16-bit value, a 16-bit name count,
// then that many length-prefixed names (toolbox text); only the names that
// lie wholly inside size bytes are listed.  Result: the record's value in the
// high 16 bits, the chosen line + 1 in the low 16 bits (0 when cancelled);
// 0 for a record shorter than its value.
int32_t ShowModalHelperDialog(const uint8_t* record, int32_t size);

// The print dialog's parameters as the hook sees them: the platform's
// (platform/tbx_printing.h), whose print dialog the program's start makes
// call InstallPrintDialogHook.
using PrintDialogHookProc = TbxPrintDialogHookProc;
using PrintDialogParams = TbxPrintDialogParams;
constexpr uint32_t kPrintEnableHookFlag = kTbxPrintDialogHookFlag;
constexpr int32_t kPrintOptionCommand = 12856;
constexpr int16_t kPrintOptionList = 128;
constexpr int16_t kPrintOptionItem = 6;

// The option the print dialog's check box switches.
extern bool PrintDialogOption;
// Whether dialog hooks are enabled (the windows layer's setting; on by default).
extern bool PrintDialogHooksEnabled;
// Installs the hook into the dialog's parameters (flag 0x1000 and the
// routine) when hooks are enabled; nothing otherwise.
void InstallPrintDialogHook(PrintDialogParams* params);
// The hook: when the dialog's controls exist, adds a check box below the
// lowest of them labelled with item 6 of string list 128 and marked when the
// option is on; its command (12856) switches the option and the mark.  1 for
// the messages it handles, else 0.
intptr_t PrintDialogHook(TbxNativeWindow dialog, uint32_t message, uintptr_t wParam,
                         intptr_t lParam);
