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

using TbxTextEdit = uint32_t;

// A text-edit record holding text (bytes as they are), selection at the end;
// 0 is no record.
TbxTextEdit TbxTextEditNew(const std::string& text);
void TbxTextEditDispose(TbxTextEdit edit);
// Selects bytes [start, end) (clamped to the text).
void TbxTextEditSetSelection(TbxTextEdit edit, int32_t start, int32_t end);
std::string TbxTextEditText(TbxTextEdit edit);
// Copies the selection to the text-edit scrap; Cut also removes it.
void TbxTextEditCut(TbxTextEdit edit);
void TbxTextEditCopy(TbxTextEdit edit);
// Puts the text-edit scrap on the clipboard as 'TEXT' (after clearing it).
OSErr TbxTextEditToScrap();
// Switches the record's automatic scrolling to the selection on or off.
void TbxTextEditAutoView(bool on, TbxTextEdit edit);
bool TbxTextEditAutoViewIsOn(TbxTextEdit edit);

namespace tbx {

// The text edit's own scrap.
std::string TextEditScrap();
// Forgets the clipboard, its count, the records and the text-edit scrap.
void ResetScrap();

}  // namespace tbx
