// The clipboard and the text-edit records of the platform layer, recorded.
//
// The clipboard calls go to the scrap of flavours (tbx_clipboard.h): at most
// one block of data per four-character flavour ('TEXT', 'PICT', ...) and a
// change count that every clear and every put raises.  Text-edit
// records keep a text and a selection; cutting and copying go to the text
// edit's own scrap, which TbxTextEditToScrap hands to the clipboard.
// Not thread-safe (one program thread).
#pragma once

#include <cstdint>
#include <string>

#include "platform/tbx_text_edit.h"
#include "platform/tbx_types.h"

// No data of that flavour on the clipboard.
constexpr OSErr kNoTypeErr = -102;

// The length of the flavour's data, or kNoTypeErr.
int32_t TbxScrapDataLength(OSType type);
// Copies the flavour's data into destination (resized to it); the length, or
// kNoTypeErr (destination untouched), or kMemFullErr when it cannot grow.
int32_t TbxScrapGetData(TbxHandle destination, OSType type);
// Empties the clipboard.
OSErr TbxScrapClear();
// Puts length bytes of data as the flavour (replacing data of that flavour);
// kParamErr for a negative length or null data with a length.
OSErr TbxScrapPutData(int32_t length, OSType type, const void* data);
// The clipboard's change count.
int32_t TbxScrapChangeCount();

namespace tbx {

// Forgets the clipboard, its count, the text-edit records and their scrap.
void ResetScrap();

}  // namespace tbx
