// The clipboard and the text-edit scrap for windows, forms and the chart code,
// over the platform's clipboard (platform/tbx_scrap.h).
#pragma once

#include <cstdint>

#include "platform/tbx_scrap.h"
#include "platform/tbx_types.h"

// The length of the clipboard data of a flavour ('TEXT', 'PICT'), a negative
// code when there is none.
int32_t ScrapDataLength(OSType type);
// Copies the flavour's data into handle (resized to it); the length or a
// negative code.
int32_t ScrapGet(TbxHandle handle, OSType type);
// True when the flavour's length is above 0.
bool ScrapHasType(OSType type);
OSErr ScrapClear();
OSErr ScrapPut(int32_t length, OSType type, const void* data);

// The clipboard's change count as ScrapRememberChangeCount kept it (16 bits).
extern int16_t ScrapKeptChangeCount;
void ScrapRememberChangeCount();
// True when the clipboard changed since the count was kept (compared in 16
// bits, as it is kept).
bool ScrapChanged();

// TbxTextEditCut when cut is set, else TbxTextEditCopy.
void TextEditCutOrCopy(TbxTextEdit edit, bool cut);
// The text-edit scrap to the clipboard; its code.
OSErr TextEditScrapExport();
// Switches the record's automatic scrolling on.
void TextEditAutoViewOn(TbxTextEdit edit);
