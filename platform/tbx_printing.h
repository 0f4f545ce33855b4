// The printing service of the platform layer, a stand-in.
//
// This platform prints nothing.  The layer keeps a list of printers, one of
// them current (by default one printer, "Virtual A4", with A4 paper and one
// paper source), answers the three printer calls the commands make over it,
// and runs the print dialog as a recorded dialog window that nobody answers:
// unless a test has set an answer, it is cancelled.  Tests set the printers.
//
// Values by query code (TbxPrinterGetValues): 100 the printers' names, 101
// their ports, 102 their drivers (one zero-terminated native text each,
// entry size 0); 1 the current printer's paper names; -3 its paper sizes
// (entry size 8: width then height, 32-bit each, tenths of a millimetre); 5
// its paper source names; -6 its paper source numbers (entry size 2, 16-bit).
// Native text is UTF-8.  Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"

constexpr int16_t kTbxPrinterQueryNames = 100;
constexpr int16_t kTbxPrinterQueryPorts = 101;
constexpr int16_t kTbxPrinterQueryDrivers = 102;
constexpr int16_t kTbxPrinterQueryPaperNames = 1;
constexpr int16_t kTbxPrinterQueryPaperSizes = -3;
constexpr int16_t kTbxPrinterQuerySourceNames = 5;
constexpr int16_t kTbxPrinterQuerySourceNumbers = -6;

// Selects the printer named name (native text) when the query is 100: true
// when a printer of that name exists (it is then current).  record is the
// caller's print record; the stand-in keeps nothing in it.
bool TbxPrinterSelect(TbxHandle record, int16_t query, const char* name);
// The current printer's name as a zero-terminated native text in a new block
// (freed with TbxPtrDispose) when the query is 100; false (and *name null)
// without printers, for another query or when memory is short.
bool TbxPrinterGetCurrentName(TbxHandle record, int16_t query, char** name);
// A new block (freed with TbxPtrDispose) of *count entries of *entrySize
// bytes for the query (the table above); null, with *count 0, when the
// driver has no such list, the list is empty or memory is short.
void* TbxPrinterGetValues(TbxHandle record, int16_t query, int32_t* count, int32_t* entrySize);
// The current printer's resolution in dots per inch; false without printers.
bool TbxPrinterGetResolution(TbxHandle record, int32_t* horizontal, int32_t* vertical);

// The print dialog's parameters: flags and the hook the dialog calls with
// its messages (kNativeMsgInitDialog once its controls exist,
// kNativeMsgCommand for a control's command) when the hook flag is set.
using TbxPrintDialogHookProc = intptr_t (*)(TbxNativeWindow dialog, uint32_t message,
                                            uintptr_t wParam, intptr_t lParam);
struct TbxPrintDialogParams {
  uint32_t flags;
  TbxPrintDialogHookProc hook;
};
constexpr uint32_t kTbxPrintDialogHookFlag = 0x1000;
// What prepares every print dialog's parameters: the program sets it at its
// start (null: none).
using TbxPrintDialogSetup = void (*)(TbxPrintDialogParams* params);
void TbxSetPrintDialogSetup(TbxPrintDialogSetup setup);
// Runs the print dialog over record: a dialog window (hidden: this platform
// shows none) with the printer's name and OK and Cancel buttons, prepared
// by the setup and told its messages through the hook; true when it was
// accepted.  Nothing is printed either way.
bool TbxPrintDialogRun(TbxHandle record);

namespace tbx {

struct FakePaper {
  std::string name;
  int32_t width;  // tenths of a millimetre
  int32_t height;
};
struct FakePaperSource {
  std::string name;
  int16_t number;
};
struct FakePrinter {
  std::string name;
  std::string port;
  std::string driver;
  std::vector<FakePaper> papers;
  std::vector<FakePaperSource> sources;
  int32_t dpi = 300;
};
// The printers from now on, the first one current (none: no printer).
void SetFakePrinters(const std::vector<FakePrinter>& printers);
// The name of the current printer ("" without printers).
std::string CurrentPrinterName();
// The answer of the next print dialogs (accepted or cancelled), how many
// ran, and the titles of the last one's controls as it closed, for tests.
void SetPrintDialogAnswer(bool accept);
int32_t PrintDialogRunCount();
const std::vector<std::string>& LastPrintDialogControls();
// Back to the one "Virtual A4" printer and cancelled dialogs; the setup the
// program set stays.
void ResetPrinting();

}  // namespace tbx
