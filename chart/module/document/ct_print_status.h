// The dialog printing shows while it runs: 'DLOG' 14514, shown at once
// (nothing in it waits for the user) and titled with the document's name;
// its first item names the document, or in a merge the record being
// printed.  May yield: no.
#pragma once

#include <cstdint>

#include "chart/module/document/ct_area.h"
#include "platform/tbx_windows.h"

constexpr int16_t kCtPrintStatusDialog = 14514;

// The dialog shown in front; 0 when it cannot be made (printing goes on
// without it).
TbxNativeWindow CtOpenPrintStatus(CtArea* area);
// Its text: record of count in a merge, the document alone for count 0.
void CtShowPrintStatus(TbxNativeWindow dialog, CtArea* area, int32_t record, int32_t count);
// Disposes the dialog and drops the clicks and keys that came while it was
// up (event mask 62), so none reaches the window under it afterwards.
void CtClosePrintStatus(TbxNativeWindow dialog);
